/*
 * Computes where pages lie in the page panel at a zoom, which zoom fits a mode, and how zooms and
 * page numbers are read and written as text. A TPageLayout is a snapshot of page sizes, zoom,
 * panel width and scroll positions, so a change to one of them needs a new object. Sizes stay real
 * numbers until RoundPixels; rows are summed from the rounded heights, which keeps RowTop,
 * ShowPageOffset and TotalHeight in step.
 */
#include "preview/PreviewLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "platform/Rounding.h"

namespace zn {

namespace {

// Far beyond any screen, far below the overflow of the sums made from it.
constexpr double PixelLimit = 1e12;

} // namespace

int64_t RoundPixels(double value)
{
    // std::clamp would pass a NaN through, and a NaN has no integer value.
    if (std::isnan(value))
        return 0;
    return Round(std::clamp(value, -PixelLimit, PixelLimit));
}

TPageLayout::TPageLayout(std::vector<TPageSize> pages, double zoom, uint8_t zoomMode, int32_t panelWidth,
                         int32_t vScrollPos, int32_t hScrollPos)
    : pages_(std::move(pages)), zoom_(zoom), mode_(zoomMode), panelWidth_(panelWidth), vScrollPos_(vScrollPos),
      hScrollPos_(hScrollPos)
{
}

double TPageLayout::PageW(int32_t index) const
{
    // Multiplies before it divides, in doubles: a page 2100 wide gives 794 pixels at a zoom of 100
    // and 397 at 50.
    return pages_[static_cast<size_t>(index)].Width * 794.0 / 2100.0 * zoom_ / 100.0;
}

double TPageLayout::PageH(int32_t index) const
{
    return pages_[static_cast<size_t>(index)].Height * 794.0 / 2100.0 * zoom_ / 100.0;
}

bool TPageLayout::RowEndsWith(int32_t index) const
{
    if (mode_ != zmTwoPages)
        return true;
    // With five pages, index 4 is even but still ends its row, because no partner follows it.
    return index % 2 == 1 || index == Count() - 1;
}

int32_t TPageLayout::RowStart(int32_t index) const
{
    if (mode_ == zmTwoPages && index % 2 == 1)
        return index - 1;
    return index;
}

int64_t TPageLayout::RowHeight(int32_t index) const
{
    int64_t height = 0;
    for (int32_t i = RowStart(index); i < Count(); ++i) {
        height = std::max(height, RoundPixels(PageH(i)));
        if (RowEndsWith(i))
            break;
    }
    return height;
}

int64_t TPageLayout::PageLeft(int32_t index) const
{
    const double pageW = PageW(index);
    const double panelW = panelWidth_;
    int64_t left;
    // A page wider than the panel starts at the margin, so that scrolling can reach its left edge.
    // Otherwise it is centred: 794 pixels in a panel of 1000 start at (1000 - 814 - 2) / 2 + 10 =
    // 102. In two-page mode each page is centred in its half: 400 pixels wide, they start at 49
    // and 549.
    if (RoundPixels(pageW - panelW) > 0)
        left = PageMargin;
    else if (mode_ != zmTwoPages)
        left = RoundPixels((panelW - (pageW + 20) - 2) / 2) + PageMargin;
    else if (index % 2 == 0)
        left = RoundPixels((panelW / 2 - pageW - 2) / 2);
    else
        left = RoundPixels((panelW / 2 - pageW - 2) / 2 + panelW / 2);
    return left - hScrollPos_;
}

int64_t TPageLayout::RowTop(int32_t index) const { return PageMargin - vScrollPos_ + ShowPageOffset(index + 1); }

TPoint TPageLayout::Origin(int32_t index) const
{
    const auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp32(PageLeft(index)), clamp32(RowTop(index))};
}

int64_t TPageLayout::ShowPageOffset(int32_t n) const
{
    // The rows that end before page n: walk pages 0 to n - 2.
    int64_t offset = 0;
    int64_t rowHeight = 0;
    for (int32_t i = 0; i <= n - 2 && i < Count(); ++i) {
        rowHeight = std::max(rowHeight, RoundPixels(PageH(i)));
        // A row counts only once its last page has been walked. In two-page mode n = 4 walks pages
        // 0 to 2; page 2 leaves its row open, so pages 3 and 4 get the same offset.
        if (mode_ != zmTwoPages || i % 2 == 1) {
            offset += rowHeight + RowGap;
            rowHeight = 0;
        }
    }
    return offset;
}

int64_t TPageLayout::TotalHeight() const
{
    // Two one-page rows of 1123 pixels give 10 + 2 * (1123 + 12) = 2280.
    int64_t total = PageMargin;
    int64_t rowHeight = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        rowHeight = std::max(rowHeight, RoundPixels(PageH(i)));
        if (RowEndsWith(i)) {
            total += rowHeight + RowGap;
            rowHeight = 0;
        }
    }
    return total;
}

int32_t MaxPageWidthAt100(const std::vector<TPageSize>& pages)
{
    int64_t widest = 0;
    for (const TPageSize& page : pages)
        widest = std::max(widest, RoundPixels(page.Width * 794.0 / 2100.0));
    return static_cast<int32_t>(std::min<int64_t>(widest, INT32_MAX));
}

int32_t MaxPageHeightAt100(const std::vector<TPageSize>& pages)
{
    int64_t tallest = 0;
    for (const TPageSize& page : pages)
        tallest = std::max(tallest, RoundPixels(page.Height * 794.0 / 2100.0));
    return static_cast<int32_t>(std::min<int64_t>(tallest, INT32_MAX));
}

double ZoomForMode(uint8_t mode, double zoom, int32_t panelWidth, int32_t panelHeight, int32_t maxPageWidth,
                   int32_t maxPageHeight)
{
    if (mode < zmPageWidth || mode > zmTwoPages)
        return zoom;
    // No page to fit: the mode has no zoom of its own.
    if (maxPageWidth <= 0)
        return zoom;
    // Worked case: a panel of 1014 x 600 leaves 994 x 580. A page of 794 x 1123 gets about 125 %
    // in page-width mode; as one page it would then be too tall, so the height decides: 580 /
    // 1123, about 52 %.
    const double usableW = panelWidth - 20.0;
    const double usableH = panelHeight - 20.0;
    double f = mode == zmTwoPages ? usableW / (2.0 * maxPageWidth) : usableW / maxPageWidth;
    if (mode != zmPageWidth && maxPageHeight * f > usableH) {
        // Reached with a height of 0 when the panel is lower than 20 pixels; the division below
        // needs a height above 0.
        if (maxPageHeight <= 0)
            return zoom;
        f = usableH / maxPageHeight;
    }
    // A panel too small for any page leaves the zoom as it was.
    if (!std::isfinite(f) || f <= 0)
        return zoom;
    return f * 100;
}

std::optional<double> ParseZoomText(const std::string& text, const std::string& decimalSeparator)
{
    std::string number = text;
    const size_t percent = number.find('%');
    if (percent != std::string::npos && percent == number.size() - 1)
        number.erase(percent, 1);
    // Done before DecimalSeparator is overwritten below, since the parameter is a reference and
    // may be that very setting.
    if (!decimalSeparator.empty()) {
        const size_t separator = number.find(decimalSeparator);
        if (separator != std::string::npos)
            number.replace(separator, decimalSeparator.size(), ".");
    }
    double value = 0;
    {
        FormatSettingsGuard guard;
        formatSettings().DecimalSeparator = ".";
        if (!TryStrToFloat(number, value))
            return std::nullopt;
    }
    // A NaN passes both range comparisons, hence the separate test.
    if (!std::isfinite(value) || value < MinTypedZoom || value > MaxTypedZoom)
        return std::nullopt;
    return value;
}

std::string ZoomText(double zoom)
{
    // Only the fraction is rounded to tenths: 63.456 splits into 63 and 0.456, 4.56 rounds to 5,
    // and 63.5 is shown.
    const double whole = std::trunc(zoom);
    const double shown = whole + static_cast<double>(Round((zoom - whole) * 10)) / 10;
    return FloatToStr(shown) + "%";
}

std::string PageLabelText(int32_t shownPage, int32_t pageCount, bool fullScreen)
{
    if (fullScreen)
        return "Pagina " + IntToStr(shownPage) + " di " + IntToStr(pageCount) + std::string(10, ' ');
    return IntToStr(shownPage) + " di " + IntToStr(pageCount);
}

} // namespace zn
