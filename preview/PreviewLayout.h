#pragma once
// The preview's page layout in screen pixels of the page panel (page sizes
// at a zoom, rows, the left edge and the top of every page, the scroll
// offset that brings a page to the top, the vertical extent), the zoom of
// each zoom mode, and the texts of the zoom box and the page label. Painting,
// navigation and the search share it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/GraphicsTypes.h"

namespace zn {

// 0: the zoom is what was typed or chosen; 1 page width; 2 one page; 3 two pages side by side.
enum TZoomMode : uint8_t { zmPercent = 0, zmPageWidth = 1, zmOnePage = 2, zmTwoPages = 3 };

// Screen pixels per tenth of a millimetre at a zoom of 100 %.
inline constexpr double ScreenPixelsPerTenthMm = 794.0 / 2100.0;

// Pixels between the panel's top and the first row, and between rows.
inline constexpr int32_t PageMargin = 10;
inline constexpr int32_t RowGap = 12;

// The zoom box accepts 1 to 1000 %.
inline constexpr double MinTypedZoom = 1;
inline constexpr double MaxTypedZoom = 1000;

// A prepared page's paper, tenths of a millimetre.
struct TPageSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

// Nearest integer (halves to even), kept within a range that pixel sums
// cannot overflow.
int64_t RoundPixels(double value);

class TPageLayout {
public:
    TPageLayout(std::vector<TPageSize> pages, double zoom, uint8_t zoomMode, int32_t panelWidth,
                int32_t vScrollPos, int32_t hScrollPos);

    int32_t Count() const { return static_cast<int32_t>(pages_.size()); }
    // Page size at the zoom, screen pixels (real numbers).
    double PageW(int32_t index) const;
    double PageH(int32_t index) const;
    // Whether the row of page index ends with it: always, but in two-page
    // mode after an odd index or the last page.
    bool RowEndsWith(int32_t index) const;
    // The index of the first page of the row of page index.
    int32_t RowStart(int32_t index) const;
    // The largest Round(PageH) of the pages of the row of page index.
    int64_t RowHeight(int32_t index) const;
    // Left edge of page index, the horizontal scroll position subtracted.
    int64_t PageLeft(int32_t index) const;
    // Top of the row of page index, the vertical scroll position subtracted.
    int64_t RowTop(int32_t index) const;
    // (left edge, top of its row).
    TPoint Origin(int32_t index) const;
    // The vertical scroll position that puts the row of page n (from 1) at the top.
    int64_t ShowPageOffset(int32_t n) const;
    // 10 + the sum of (row height + 12) over all rows.
    int64_t TotalHeight() const;

private:
    std::vector<TPageSize> pages_;
    double zoom_;
    uint8_t mode_;
    int32_t panelWidth_;
    int32_t vScrollPos_;
    int32_t hScrollPos_;
};

// Round(Width x 794/2100) and Round(Height x 794/2100) of the widest and
// the tallest page; 0 without pages.
int32_t MaxPageWidthAt100(const std::vector<TPageSize>& pages);
int32_t MaxPageHeightAt100(const std::vector<TPageSize>& pages);

// The zoom that mode gives in a panel of that size. Mode 0 keeps the zoom;
// without pages, or in a panel too small for a page, every mode keeps it.
double ZoomForMode(uint8_t mode, double zoom, int32_t panelWidth, int32_t panelHeight, int32_t maxPageWidth,
                   int32_t maxPageHeight);

// A typed zoom ("150", "150%", "75,5%" under a comma separator): the first
// "%" is dropped when it is the last character, the first decimal separator
// becomes the point. None for a text that is not a number or lies outside
// 1 to 1000.
std::optional<double> ParseZoomText(const std::string& text, const std::string& decimalSeparator);

// The zoom box's text for a zoom: one decimal at most, "%" after it
// (63.456 gives "63,5%" under a comma separator, 99.96 "100%").
std::string ZoomText(double zoom);

// The page label: "1 di 5" in the bottom bar; "Pagina 1 di 5" and ten
// spaces in the full-screen box.
std::string PageLabelText(int32_t shownPage, int32_t pageCount, bool fullScreen);

} // namespace zn
