#pragma once
// Playing a prepared page record by record for the preview window: the
// record numbers that drawing and searching share, the records whose bounds
// decide whether they meet the area being painted, and that test.
#include <cstdint>

#include "platform/GraphicsTypes.h"

namespace zn {

class TStandardPreview;

// One DrawPage call.
struct TPageDrawContext {
    int32_t PageIndex = 0;  // from 0
    int32_t RecordNo = 0;   // the header is PageIndex x 10000, each record after it one more
    TRect DestRect;
    double XScale = 0;      // screen pixels per metafile unit at the zoom
    double YScale = 0;
    TStandardPreview* Preview = nullptr;
    bool OtherDC = false;   // not the page panel's canvas (a printer, an image)
};

// The record numbers of a page start here.
inline constexpr int32_t RecordsPerPage = 10000;

// Records whose bytes 8 to 23 hold their bounds (or box), which the
// culling and the found-text highlight apply to.
bool IsBoundedRecordType(uint32_t type);

// Whether a record's bounds (metafile units), widened for the current pen
// (width div 2 + 4 on every side), scaled by the context's scales and moved
// to its destination, meet clip (device pixels, already widened by 1 on
// every side). Touching counts as meeting.
bool RecordVisible(const TRect& bounds, const TRect& clip, int32_t penWidth, const TPageDrawContext& context);

} // namespace zn
