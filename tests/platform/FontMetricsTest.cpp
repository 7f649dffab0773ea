// Text metrics as a 96-dpi screen gives them, worked out by hand from the
// OS/2 and hhea tables of Liberation Sans 2 (the face behind Arial):
//   unitsPerEm 2048, usWinAscent 1854, usWinDescent 434, xAvgCharWidth 1187,
//   hhea ascender 1854, descender -434, lineGap 67.
// Rule: S(v) = floor(v * ppem / 2048 + 1/2); ascent S(1854), descent S(434),
// height = ascent + descent, internal leading = height - ppem,
// external leading = S(67 - (2288 - 2288)) = S(67), average width S(1187).
#include "platform/FontMetrics.h"

#include "platform/EmfRecorder.h"
#include "platform/Metafile.h"

#include <gtest/gtest.h>

#include <string>

namespace zn {
namespace {

TLogFont arial(int32_t height, int32_t weight = FW_NORMAL)
{
    TLogFont lf;
    lf.FaceName = "Arial";
    lf.Height = height;
    lf.Weight = weight;
    return lf;
}

struct MetricCase {
    int32_t height;
    int32_t ascent, descent, cell, internal, external, average;
};

class ArialMetrics : public ::testing::TestWithParam<MetricCase> {};

TEST_P(ArialMetrics, FollowTheWindowsMetricsOfTheFont)
{
    const MetricCase c = GetParam();
    const TTextMetric tm = FontMetricsRegistry::get(arial(c.height))->textMetric();
    EXPECT_EQ(tm.Ascent, c.ascent);
    EXPECT_EQ(tm.Descent, c.descent);
    EXPECT_EQ(tm.Height, c.cell);
    EXPECT_EQ(tm.InternalLeading, c.internal);
    EXPECT_EQ(tm.ExternalLeading, c.external);
    EXPECT_EQ(tm.AveCharWidth, c.average);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, ArialMetrics,
    ::testing::Values(
        // ppem 11: 1854*11/2048 = 9.958 -> 10; 434*11/2048 = 2.331 -> 2; 12 - 11 = 1;
        //          67*11/2048 = 0.360 -> 0; 1187*11/2048 = 6.375 -> 6
        MetricCase{-11, 10, 2, 12, 1, 0, 6},
        // ppem 13: 11.768 -> 12; 2.755 -> 3; 15 - 13 = 2; 0.425 -> 0; 7.535 -> 8
        MetricCase{-13, 12, 3, 15, 2, 0, 8},
        // ppem 16: 14.484 -> 14; 3.391 -> 3; 17 - 16 = 1; 0.523 -> 1; 9.273 -> 9
        MetricCase{-16, 14, 3, 17, 1, 1, 9},
        // a positive height is the cell: ppem = MulDiv(2048, 15, 2288) = 13.43 -> 13, as for -13
        MetricCase{15, 12, 3, 15, 2, 0, 8}),
    [](const ::testing::TestParamInfo<MetricCase>& param) {
        const int32_t h = param.param.height;
        return (h < 0 ? "Minus" : "Plus") + std::to_string(h < 0 ? -h : h);
    });

TEST(FontMetrics, TextWidthIsTheSumOfItsCharacterWidths)
{
    const auto m = FontMetricsRegistry::get(arial(-13));
    const std::string text = "Totale fattura: 1.234,50 \xE2\x82\xAC";  // ends in the euro sign
    int32_t sum = 0;
    for (char32_t ch : std::u32string(U"Totale fattura: 1.234,50 \u20AC"))
        sum += m->charWidth(ch);
    EXPECT_EQ(m->textWidth(text), sum);
    EXPECT_GT(sum, 0);
    // Hinted advances stay within a pixel of the scaled design widths:
    // 'A' 1366 units -> 1366*13/2048 = 8.67, 'i' 455 units -> 2.89.
    EXPECT_NEAR(m->charWidth(U'A'), 8.67, 1.0);
    EXPECT_NEAR(m->charWidth(U'i'), 2.89, 1.0);
}

TEST(FontMetrics, BoldIsWiderThanRegular)
{
    const auto regular = FontMetricsRegistry::get(arial(-13));
    const auto bold = FontMetricsRegistry::get(arial(-13, FW_BOLD));
    EXPECT_NE(regular->filePath(), bold->filePath());
    EXPECT_GT(bold->textWidth("Intestazione del report"), regular->textWidth("Intestazione del report"));
}

TEST(FontMetrics, ShippedConfigurationMapsTheTemplateFaces)
{
    const struct {
        const char* face;
        const char* file;
    } cases[] = {{"MS Sans Serif", "LiberationSans-Regular"},
                 {"Arial", "LiberationSans-Regular"},
                 {"Times New Roman", "LiberationSerif-Regular"},
                 {"Courier New", "LiberationMono-Regular"}};
    for (const auto& c : cases)
        EXPECT_NE(FontMetricsRegistry::fontFile(c.face, FW_NORMAL, false).find(c.file), std::string::npos) << c.face;
    EXPECT_NE(FontMetricsRegistry::fontFile("Arial", FW_BOLD, true).find("LiberationSans-BoldItalic"), std::string::npos);
}

TEST(FontMetrics, MonospacedFaceHasOneAdvanceForEveryCharacter)
{
    TLogFont lf;
    lf.FaceName = "Courier New";
    lf.Height = -13;
    const auto m = FontMetricsRegistry::get(lf);
    const int32_t w = m->charWidth(U'M');
    for (char32_t ch : std::u32string(U"il.,WM 0"))
        EXPECT_EQ(m->charWidth(ch), w);
}

TEST(FontMetrics, InstalledTestFontAnswersForItsFace)
{
    FontMetricsRegistry::installTestFont("ZnFixed");
    TLogFont lf;
    lf.FaceName = "znfixed";  // any case
    lf.Height = -13;
    const auto m = FontMetricsRegistry::get(lf);
    EXPECT_EQ(m->textWidth("abc de"), 60);
    EXPECT_EQ(m->textMetric().Height, 13);
    EXPECT_EQ(m->textMetric().Ascent + m->textMetric().Descent, 13);

    FontMetricsRegistry::installTestFont("ZnFixed", TestFontSpec{7, {}});
    EXPECT_EQ(FontMetricsRegistry::get(lf)->textWidth("abc"), 21);
    FontMetricsRegistry::installTestFont("ZnFixed");
}

// Metrics kept by a font object or a canvas answer for the font as it is now.
class KeptMetrics : public ::testing::Test {
protected:
    void SetUp() override { FontMetricsRegistry::installTestFont("ZnKept", TestFontSpec{10, {}}); }
    void TearDown() override { FontMetricsRegistry::removeTestFont("ZnKept"); }
};

TEST_F(KeptMetrics, AFontsMetricsFollowEveryChangeOfItsProperties)
{
    TFont font;
    font.SetName("ZnKept");
    font.SetHeight(-13);
    EXPECT_EQ(font.Metrics()->textMetric().Height, 13);
    font.SetHeight(-20);
    EXPECT_EQ(font.Metrics()->textMetric().Height, 20);
    TFont other;
    other.SetName("ZnKept");
    other.SetHeight(-9);
    font.Assign(other);
    EXPECT_EQ(font.Metrics()->textMetric().Height, 9);
    const TFont copy(font);
    EXPECT_EQ(copy.Metrics()->textMetric().Height, 9);
}

TEST_F(KeptMetrics, AFontAndACanvasSeeATestFontInstalledAfterTheyMeasured)
{
    TFont font;
    font.SetName("ZnKept");
    font.SetHeight(-13);
    EXPECT_EQ(font.Metrics()->textWidth("abc"), 30);

    TMetafile page;
    page.SetWidth(100);
    page.SetHeight(100);
    TMetafileCanvas canvas(page);
    canvas.Font().Assign(font);
    canvas.TextOut(0, 0, "abc");  // the canvas realises the font and keeps its metrics
    EXPECT_EQ(canvas.TextWidth("abc"), 30);

    FontMetricsRegistry::installTestFont("ZnKept", TestFontSpec{7, {}});
    EXPECT_EQ(font.Metrics()->textWidth("abc"), 21);
    EXPECT_EQ(canvas.TextWidth("abc"), 21);
    canvas.Font().Assign(font);  // equal: the realised font stays
    EXPECT_EQ(canvas.TextWidth("abc"), 21);
    TLogFont rotated = font.LogFont();
    rotated.Escapement = 900;
    canvas.SelectFont(rotated);
    FontMetricsRegistry::installTestFont("ZnKept", TestFontSpec{4, {}});
    EXPECT_EQ(canvas.TextWidth("abc"), 12);
    canvas.RestoreFont();
    EXPECT_EQ(canvas.TextWidth("abc"), 12);
}

} // namespace
} // namespace zn
