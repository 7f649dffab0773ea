#pragma once
// Placeable Windows metafiles (the older picture form of picture objects):
// the header, and playback onto a QPainter into a target rectangle. Every
// record is checked against the data before use; a damaged one ends the
// playback.
#include "platform/GraphicsTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

class QPainter;
class QRectF;

namespace zn::wmf {

struct Placeable {
    TRect bbox;               // logical units of the metafile
    uint16_t inch = 1440;     // logical units per inch
    size_t totalBytes = 0;    // placeable header and metafile
    int32_t widthPixels = 0;  // at 96 per inch
    int32_t heightPixels = 0;
};

// Raises zn::Exception when the data is not a placeable metafile or its
// stated size runs past the data.
Placeable ReadPlaceable(std::span<const uint8_t> data);

// False when the playback stopped at a damaged record.
bool Play(QPainter& painter, std::span<const uint8_t> placeable, const QRectF& target);

} // namespace zn::wmf
