// A page that uses every kind of record the recorder writes, compared byte
// for byte with a page recorded and checked once and kept beside this test:
// a change of how records are put together must not change a single byte of
// what a prepared page holds.
#include "platform/Bitmap.h"
#include "platform/EmfRecorder.h"
#include "platform/Metafile.h"

#include "EmfTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace zn {
namespace {

using namespace emftest;

const std::string FixturePath = std::string(ZN_TEST_DATA_DIR) + "/RecordedPageFixture.emf";

std::vector<uint8_t> ReadFixture()
{
    std::ifstream in(FixturePath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TBitmap Checker(int32_t side)
{
    TBitmap bitmap(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            bitmap.SetPixelColor(x, y, (x + y) % 2 ? clBlack : static_cast<TColor>(0x3366CC));
    return bitmap;
}

class RecordingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FontMetricsRegistry::installTestFont("ZnFixed");
        // Widths that differ per character, so that advances are not all alike.
        FontMetricsRegistry::installTestFont(
            "ZnNarrow", TestFontSpec{6, [](char32_t ch, int32_t ppem) { return 3 + static_cast<int32_t>(ch % 5) + ppem / 8; }});
    }
    void TearDown() override
    {
        FontMetricsRegistry::removeTestFont("ZnFixed");
        FontMetricsRegistry::removeTestFont("ZnNarrow");
    }

    static void Draw(TMetafileCanvas& canvas)
    {
        // Frames and fills: pens of several styles and widths, solid,
        // hatched, clear and pattern brushes.
        canvas.Pen().SetWidth(3);
        canvas.Pen().SetColor(static_cast<TColor>(0x0000FF));
        canvas.Rectangle(10, 10, 200, 60);
        canvas.Pen().SetStyle(TPenStyle::psDash);
        canvas.Pen().SetWidth(1);
        canvas.MoveTo(10, 70);
        canvas.LineTo(300, 70);
        canvas.LineTo(300, 90);
        canvas.Pen().SetStyle(TPenStyle::psClear);
        canvas.Brush().SetColor(static_cast<TColor>(0xCCEEFF));
        canvas.FillRect({20, 100, 220, 130});
        canvas.Brush().SetStyle(TBrushStyle::bsDiagCross);
        canvas.Rectangle(230, 100, 330, 130);
        auto pattern = std::make_shared<TBitmap>(Checker(8));
        canvas.Brush().SetBitmap(pattern);
        canvas.FillRect({340, 100, 400, 130});

        // Texts switching between fonts, styles, sizes and colours.
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.Font().SetName("ZnFixed");
        canvas.Font().SetSize(10);
        canvas.TextOut(10, 140, "Ab");
        canvas.TextOut(10, 160, "Cde");
        canvas.Font().SetName("ZnNarrow");
        canvas.Font().SetStyle(fsBold | fsItalic);
        canvas.Font().SetColor(static_cast<TColor>(0x008000));
        canvas.TextOut(100, 140, "Totale: 1.234,50");
        canvas.Font().SetName("ZnFixed");
        canvas.Font().SetStyle(fsUnderline);
        canvas.Font().SetHeight(-17);
        canvas.TextOut(100, 160, "x");
        canvas.TextOut(120, 160, "");
        canvas.Font().SetName("ZnNarrow");
        canvas.Font().SetStyle(0);
        canvas.Font().SetColor(clBlack);
        canvas.TextOut(200, 160, "caf\xC3\xA9 \xE2\x82\xAC 5 \xF0\x9F\x98\x80.");

        // Clipped and opaque text, given advances, other alignments.
        const TRect box{10, 180, 90, 200};
        const std::array<int32_t, 5> dx{7, 9, 11, 5, 8};
        canvas.ExtTextOut(12, 181, ETO_CLIPPED, &box, "Parola lunga tagliata");
        canvas.ExtTextOut(100, 181, ETO_CLIPPED, &box, "fuori");
        canvas.ExtTextOut(12, 210, 0, nullptr, "abcde", dx);
        canvas.Brush().SetColor(static_cast<TColor>(0xFFFF00));
        canvas.TextRect({100, 210, 190, 230}, 102, 211, "Sfondo");
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.SetTextAlign(TA_BASELINE | TA_RIGHT);
        canvas.TextOut(400, 240, "Destra");
        canvas.SetTextAlign(TA_BOTTOM | TA_CENTER);
        canvas.TextOut(400, 260, "Centro");
        canvas.SetTextAlign(TA_TOP | TA_LEFT);

        // Rotated text through a selected font, and back.
        TLogFont rotated = canvas.Font().LogFont();
        rotated.Escapement = 900;
        rotated.Orientation = 900;
        canvas.SelectFont(rotated);
        canvas.TextOut(500, 300, "Verticale");
        canvas.ExtTextOut(520, 300, ETO_CLIPPED, &box, "Verticale tagliato");
        canvas.RestoreFont();
        canvas.TextOut(10, 280, "Orizzontale");

        // Saved states with clipping; objects replaced inside them.
        const int saved = canvas.SaveDC();
        canvas.IntersectClipRect(0, 300, 300, 400);
        canvas.Pen().SetStyle(TPenStyle::psSolid);
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetColor(clWhite);
        canvas.Rectangle(-20, 290, 320, 420);
        canvas.Font().SetName("ZnFixed");
        canvas.Font().SetHeight(-11);
        canvas.TextOut(5, 310, "Dentro il ritaglio");
        canvas.RestoreDC(saved);
        canvas.TextOut(5, 430, "Dopo il ripristino");

        // Pictures: a bitmap, stretched, and a metafile picture.
        const TBitmap photo = Checker(5);
        canvas.Draw(20, 450, photo);
        canvas.StretchDraw({60, 450, 100, 480}, photo);
        TMetafile picture = RecordPage(40, 30, [](TMetafileCanvas& inner) {
            inner.Brush().SetColor(static_cast<TColor>(0x0000FF));
            inner.FillRect({0, 0, 20, 15});
        });
        canvas.SetStretchBltMode(HALFTONE);
        canvas.StretchDraw({120, 450, 160, 480}, picture);
    }
};

TEST_F(RecordingFixture, APageOfEveryRecordKindKeepsItsBytes)
{
    const TMetafile page = RecordPage(794, 1123, &Draw);
    const std::vector<uint8_t> expected = ReadFixture();
    ASSERT_FALSE(expected.empty()) << "missing fixture " << FixturePath;
    ASSERT_EQ(page.Bytes().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(page.Bytes()[i], expected[i]) << "first difference at byte " << i;
}

TEST_F(RecordingFixture, RecordingTwiceOnOneCanvasKindGivesTheSameBytes)
{
    // Nothing of one page's recording reaches the next page's.
    const TMetafile first = RecordPage(794, 1123, &Draw);
    const TMetafile second = RecordPage(794, 1123, &Draw);
    EXPECT_EQ(first.Bytes(), second.Bytes());
}

} // namespace
} // namespace zn
