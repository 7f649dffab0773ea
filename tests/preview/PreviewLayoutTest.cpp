// The preview's page layout, the zoom of the zoom modes and the texts of the
// zoom box and the page label, with numbers worked out by hand from the
// layout rules (an A4 page, 2100 x 2970 tenths of a millimetre, is
// 794 x 1122.94 screen pixels at 100 %).
#include "preview/PreviewLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/FormatSettings.h"

namespace zn {

namespace {

const TPageSize A4{2100, 2970};
const TPageSize A4Landscape{2970, 2100};

TPageLayout LayoutOf(std::vector<TPageSize> pages, double zoom, uint8_t mode, int32_t panelWidth, int32_t vPos = 0,
                     int32_t hPos = 0)
{
    return TPageLayout(std::move(pages), zoom, mode, panelWidth, vPos, hPos);
}

} // namespace

TEST(PreviewLayout, PageSizeFollowsTheZoom)
{
    const TPageLayout at100 = LayoutOf({A4}, 100, zmPercent, 1000);
    EXPECT_DOUBLE_EQ(at100.PageW(0), 794.0);
    EXPECT_NEAR(at100.PageH(0), 1122.94, 0.01);
    EXPECT_EQ(RoundPixels(at100.PageH(0)), 1123);
    EXPECT_EQ(at100.RowHeight(0), 1123);

    const TPageLayout at50 = LayoutOf({A4}, 50, zmPercent, 1000);
    EXPECT_DOUBLE_EQ(at50.PageW(0), 397.0);
    EXPECT_EQ(RoundPixels(at50.PageH(0)), 561);  // 561.47

    const TPageLayout at200 = LayoutOf({A4}, 200, zmPercent, 1000);
    EXPECT_DOUBLE_EQ(at200.PageW(0), 1588.0);
    EXPECT_EQ(RoundPixels(at200.PageH(0)), 2246);  // 2245.88
}

TEST(PreviewLayout, WidestAndTallestPageAt100)
{
    EXPECT_EQ(MaxPageWidthAt100({A4, A4Landscape}), 1123);
    EXPECT_EQ(MaxPageHeightAt100({A4, A4Landscape}), 1123);
    EXPECT_EQ(MaxPageWidthAt100({A4}), 794);
    EXPECT_EQ(MaxPageHeightAt100({A4Landscape}), 794);
    EXPECT_EQ(MaxPageWidthAt100({}), 0);
    EXPECT_EQ(MaxPageHeightAt100({}), 0);
}

TEST(PreviewLayout, OnePageInAWidePanelIsCentred)
{
    // Round((1000 - 794 - 22) / 2) + 10 = 102; the first row starts at 10.
    const TPageLayout layout = LayoutOf({A4}, 100, zmPercent, 1000);
    EXPECT_EQ(layout.Origin(0), (TPoint{102, 10}));
    // An odd remainder rounds half to even: (1001 - 816) / 2 = 92.5 gives 92.
    EXPECT_EQ(LayoutOf({A4}, 100, zmPercent, 1001).PageLeft(0), 102);
    EXPECT_EQ(LayoutOf({A4}, 100, zmPercent, 1003).PageLeft(0), 104);  // 93.5 gives 94
}

TEST(PreviewLayout, APageWiderThanThePanelStartsAtTen)
{
    EXPECT_EQ(LayoutOf({A4}, 100, zmPercent, 700).PageLeft(0), 10);
    EXPECT_EQ(LayoutOf({A4}, 100, zmPercent, 700, 0, 30).PageLeft(0), -20);
    // Round(794 - 794) = 0 is not wider: centred, Round(-22 / 2) + 10 = -1.
    EXPECT_EQ(LayoutOf({A4}, 100, zmPercent, 794).PageLeft(0), -1);
}

TEST(PreviewLayout, RowsAreTwelvePixelsApart)
{
    const TPageLayout layout = LayoutOf({A4, A4, A4}, 100, zmPercent, 1000);
    EXPECT_EQ(layout.RowTop(0), 10);
    EXPECT_EQ(layout.RowTop(1), 10 + 1123 + 12);
    EXPECT_EQ(layout.RowTop(2), 10 + 2 * 1135);
    EXPECT_EQ(layout.TotalHeight(), 10 + 3 * 1135);
    // Scrolled by 300: every row moves up.
    EXPECT_EQ(LayoutOf({A4, A4, A4}, 100, zmPercent, 1000, 300).RowTop(1), 1145 - 300);
}

TEST(PreviewLayout, TwoPagesShareARow)
{
    // Three pages in two-page mode: 0 and 1 side by side, 2 alone below.
    const TPageLayout layout = LayoutOf({A4, A4, A4}, 100, zmTwoPages, 2000);
    EXPECT_FALSE(layout.RowEndsWith(0));
    EXPECT_TRUE(layout.RowEndsWith(1));
    EXPECT_TRUE(layout.RowEndsWith(2));
    EXPECT_EQ(layout.RowTop(0), 10);
    EXPECT_EQ(layout.RowTop(1), 10);
    EXPECT_EQ(layout.RowTop(2), 1145);
    EXPECT_EQ(layout.TotalHeight(), 10 + 2 * 1135);
    // Left page Round((1000 - 794 - 2) / 2) = 102, right page 102 + 1000.
    EXPECT_EQ(layout.PageLeft(0), 102);
    EXPECT_EQ(layout.PageLeft(1), 1102);
    EXPECT_EQ(layout.PageLeft(2), 102);
}

TEST(PreviewLayout, ARowIsAsTallAsItsTallestPage)
{
    const TPageLayout layout = LayoutOf({A4Landscape, A4, A4Landscape}, 100, zmTwoPages, 3000);
    EXPECT_EQ(layout.RowHeight(0), 1123);
    EXPECT_EQ(layout.RowHeight(1), 1123);
    EXPECT_EQ(layout.RowHeight(2), 794);
    EXPECT_EQ(layout.RowTop(2), 10 + 1123 + 12);
}

TEST(PreviewLayout, ShowPageOffsetBringsTheRowToTheTop)
{
    const TPageLayout single = LayoutOf({A4, A4, A4, A4, A4}, 100, zmPercent, 1000);
    EXPECT_EQ(single.ShowPageOffset(1), 0);
    EXPECT_EQ(single.ShowPageOffset(2), 1135);
    EXPECT_EQ(single.ShowPageOffset(5), 4 * 1135);

    // Both pages of a row give the same offset.
    const TPageLayout pairs = LayoutOf({A4, A4, A4, A4, A4}, 100, zmTwoPages, 2000);
    EXPECT_EQ(pairs.ShowPageOffset(1), 0);
    EXPECT_EQ(pairs.ShowPageOffset(2), 0);
    EXPECT_EQ(pairs.ShowPageOffset(3), 1135);
    EXPECT_EQ(pairs.ShowPageOffset(4), 1135);
    EXPECT_EQ(pairs.ShowPageOffset(5), 2 * 1135);

    // Scrolled there, the row starts at 10.
    EXPECT_EQ(LayoutOf({A4, A4, A4}, 100, zmPercent, 1000, 2270).RowTop(2), 10);
}

TEST(PreviewLayout, ZoomOfEachMode)
{
    // Page width: (814 - 20) / 794 x 100.
    EXPECT_DOUBLE_EQ(ZoomForMode(zmPageWidth, 75, 814, 300, 794, 1123), 100);
    // One page: the width would give 100 %, but 1123 > 600 - 20, so 580 / 1123.
    EXPECT_DOUBLE_EQ(ZoomForMode(zmOnePage, 75, 814, 600, 794, 1123), 580.0 / 1123 * 100);
    // One page that fits by its width.
    EXPECT_DOUBLE_EQ(ZoomForMode(zmOnePage, 75, 417, 2000, 794, 1123), 50);
    // Two pages: (1608 - 20) / (2 x 794).
    EXPECT_DOUBLE_EQ(ZoomForMode(zmTwoPages, 75, 1608, 2000, 794, 1123), 100);
    EXPECT_DOUBLE_EQ(ZoomForMode(zmTwoPages, 75, 1608, 581, 794, 1123), 561.0 / 1123 * 100);
    EXPECT_DOUBLE_EQ(ZoomForMode(zmPercent, 75, 1608, 581, 794, 1123), 75);
}

TEST(PreviewLayout, ZoomModesWithoutPagesOrRoomKeepTheZoom)
{
    for (uint8_t mode : {zmPageWidth, zmOnePage, zmTwoPages}) {
        SCOPED_TRACE(static_cast<int>(mode));
        EXPECT_EQ(ZoomForMode(mode, 75, 800, 600, 0, 0), 75);   // no pages
        EXPECT_EQ(ZoomForMode(mode, 75, 20, 600, 794, 1123), 75);  // no width left
        EXPECT_EQ(ZoomForMode(mode, 75, 5, 600, 794, 1123), 75);
    }
    EXPECT_EQ(ZoomForMode(zmOnePage, 75, 800, 20, 794, 1123), 75);  // no height left
    EXPECT_EQ(ZoomForMode(zmTwoPages, 75, 800, 10, 794, 1123), 75);
    // Page width does not look at the height.
    EXPECT_DOUBLE_EQ(ZoomForMode(zmPageWidth, 75, 814, 10, 794, 1123), 100);
}

TEST(PreviewLayout, TypedZoomTexts)
{
    struct Case {
        const char* text;
        const char* separator;
        std::optional<double> zoom;
    };
    const Case cases[] = {
        {"150", ",", 150},      {"150%", ",", 150},     {"75,5%", ",", 75.5},  {"75,5", ",", 75.5},
        {"75.5%", ",", 75.5},   {"75.5", ".", 75.5},    {"1", ",", 1},         {"1000%", ",", 1000},
        {"0%", ",", std::nullopt},   {"0", ",", std::nullopt},     {"1001", ",", std::nullopt},
        {"0,5%", ",", std::nullopt}, {"1000,5", ",", std::nullopt}, {"-50", ",", std::nullopt},
        {"", ",", std::nullopt},     {"%", ",", std::nullopt},     {"abc", ",", std::nullopt},
        {"1%50", ",", std::nullopt}, {"150%%", ",", std::nullopt}, {"1e9", ",", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseZoomText(c.text, c.separator), c.zoom);
    }
}

TEST(PreviewLayout, ZoomBoxTextShowsOneDecimal)
{
    EXPECT_EQ(ZoomText(63.456), "63,5%");
    EXPECT_EQ(ZoomText(100), "100%");
    EXPECT_EQ(ZoomText(99.96), "100%");
    EXPECT_EQ(ZoomText(75.5), "75,5%");
    EXPECT_EQ(ZoomText(150), "150%");
    EXPECT_EQ(ZoomText(51.6474), "51,6%");
    // Halves of the tenth go to the even neighbour: 0.25 gives 0.2.
    EXPECT_EQ(ZoomText(10.25), "10,2%");
    FormatSettingsGuard guard;
    formatSettings().DecimalSeparator = ".";
    EXPECT_EQ(ZoomText(63.456), "63.5%");
}

TEST(PreviewLayout, PageLabelTexts)
{
    EXPECT_EQ(PageLabelText(1, 5, false), "1 di 5");
    EXPECT_EQ(PageLabelText(12, 12, false), "12 di 12");
    EXPECT_EQ(PageLabelText(0, 0, false), "0 di 0");
    EXPECT_EQ(PageLabelText(3, 12, true), "Pagina 3 di 12" + std::string(10, ' '));
}

} // namespace zn
