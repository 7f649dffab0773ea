#pragma once
// Template pages and the report's list of them.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/Kinds.h"
#include "model/PrinterSettings.h"
#include "model/ViewNameIndex.h"

namespace zn {

class TStream;
class TznBand;
class TznReport;
class TznView;

class TznPage {
public:
    // An empty page on the given paper (sizes in tenths of a millimetre).
    TznPage(int32_t size, int32_t width, int32_t height, uint8_t orientation);
    // Frees the page's objects, last first.
    ~TznPage();
    TznPage(const TznPage&) = delete;
    TznPage& operator=(const TznPage&) = delete;

    // Sets the paper through the printer settings and takes back what they
    // accepted; a paper they refuse is retried as custom size.
    void ApplyPaper(int32_t size, int32_t width, int32_t height, uint8_t orientation);

    // Page record of the report file (read and written with the report file).
    void ReadHeader(TStream& stream);
    void WriteHeader(TStream& stream) const;

    // Appends an object, which the page then owns. An object lies on one
    // page at most: a null object or one already on a page raises
    // zn::Exception.
    void AddObject(TznView* view);
    // Takes the object at `index` off the page and hands it to the caller;
    // an index outside 0 to Objects.size() - 1 raises the list index error.
    TznView* RemoveObject(int32_t index);

    // Run-time bands of a build, by kind; not owned (the build frees them).
    std::array<TznBand*, BandKindCount> Bands{};

    int32_t PaperSize = 9;
    int32_t PaperWidth = 0;    // tenths of a millimetre
    int32_t PaperHeight = 0;
    int32_t ScaleX = 100;      // percent
    int32_t ScaleY = 100;
    int32_t MarginLeft = 38;   // page pixels; 0 is the printable edge
    int32_t MarginTop = 38;
    int32_t MarginRight = 38;
    int32_t MarginBottom = 57;
    uint8_t Orientation = 0;   // 0 portrait, 1 landscape
    // Options: -1 true, 0 false; any non-zero value counts as true.
    int16_t PrintHeaderOnFirstPage = -1;
    int16_t PrintFooterOnLastPage = -1;
    int16_t RepeatTableHeader = 0;
    int16_t AppendToPrevious = 0;
    TPageMetrics Metrics;
    int32_t ColumnCount = 0;   // 0 counts as one column
    int32_t ColumnWidth = 0;   // page pixels
    int32_t ColumnGap = 0;     // page pixels
    // Owned, in drawing order. Changed only by AddObject and RemoveObject,
    // which keep the report's name index.
    const std::vector<TznView*>& Objects = objects_;

private:
    friend class TznPages;
    friend class TznView;

    std::vector<TznView*> objects_;
    TViewNameIndex* names_ = nullptr; // of the page list that holds the page
};

class TznPages {
public:
    explicit TznPages(TznReport* report);
    ~TznPages();
    TznPages(const TznPages&) = delete;
    TznPages& operator=(const TznPages&) = delete;

    int32_t Count() const { return static_cast<int32_t>(List.size()); }
    // Raises the list index error for an index outside 0 to Count - 1.
    TznPage* Items(int32_t index) const;
    // Appends an empty A4 portrait page.
    TznPage* AddPage();
    // Removes and frees one page; sub-report objects that show it go with
    // it, and those that show later pages follow the renumbering.
    void DeletePage(int32_t index);
    void Clear();

    // The first number n from 1 up for which no object on the pages other
    // than `exclude` is named `prefix` followed by n (ASCII case ignored).
    int64_t FirstFreeNameNumber(std::string_view prefix, const TznView* exclude) const;

    // Body of the report file (read and written with the report file).
    void ReadFromStream(TStream& stream);
    void WriteToStream(TStream& stream) const;

    TznReport* Report;
    // Owned. Changed only by AddPage, DeletePage and Clear, which keep the
    // name index.
    const std::vector<TznPage*>& List = list_;

private:
    // Detaches a page leaving the list: its objects' names go.
    void Release(TznPage& page);

    std::vector<TznPage*> list_;
    TViewNameIndex names_; // names of the objects on all pages of the list
};

} // namespace zn
