#pragma once
// The prepared pages of a report: one recorded enhanced metafile per output
// page with the paper of that page, and the prepared-report file (".znp")
// that holds them.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/PrinterSettings.h" // TPageMetrics
#include "platform/EmfRecorder.h"
#include "platform/Metafile.h"

namespace zn {

class TStream;
class TznPage;
class TznReport;

struct TPreparedPage {
    int16_t PaperSize = 0;    // paper code; 256 (custom) for a scaled template page
    int32_t Width = 0;        // paper width in tenths of a millimetre, scaled
    int32_t Height = 0;       // paper height in tenths of a millimetre, scaled
    uint8_t Orientation = 0;  // 0 portrait, 1 landscape
    uint8_t PageFlag = 0;     // 1 for every built page; kept in the file, read by nothing
    TPageMetrics Metrics;
    std::unique_ptr<TMetafile> Metafile;
    // Recording canvas while the page is open; freeing it completes the
    // metafile. Declared after Metafile so that it goes first.
    std::unique_ptr<TMetafileCanvas> Canvas;
};

class TznEMFPages {
public:
    explicit TznEMFPages(TznReport* report);
    ~TznEMFPages();
    TznEMFPages(const TznEMFPages&) = delete;
    TznEMFPages& operator=(const TznEMFPages&) = delete;

    int32_t Count() const { return static_cast<int32_t>(List.size()); }
    // Raises the list index error for an index outside 0 to Count - 1.
    TPreparedPage* Items(int32_t index) const;
    // Frees every page, closing a recording canvas that is still open first.
    void Clear();
    // Appends a page for the template page and makes its recording canvas
    // PageCanvas. A scale of 0 or less raises zn::Exception before a page is
    // added.
    void AddPage(const TznPage& templatePage);

    // The prepared-report format, at the stream's position. Reading builds a
    // new list and replaces the pages only when the whole stream was sound;
    // on damage it raises zn::Exception and the pages stay as they were.
    void WriteToStream(TStream& stream) const;
    void ReadFromStream(TStream& stream);

    TznReport* Report;
    std::vector<std::unique_ptr<TPreparedPage>> List; // index 0 is the first page
};

} // namespace zn
