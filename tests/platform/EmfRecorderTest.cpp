// A recorded page against the EMF layout, read with plain offsets here
// (not with the program's own reader), and every record through libuemf's
// record checker.
#include "platform/Bitmap.h"
#include "platform/EmfRecorder.h"
#include "platform/Metafile.h"

#include "EmfTestSupport.h"

#include <gtest/gtest.h>
#include <uemf_safe.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zn {
namespace {

using namespace emftest;

class RecordedPage : public ::testing::Test {
protected:
    void SetUp() override { FontMetricsRegistry::installTestFont("ZnFixed"); }

    // A page of 794 x 1123 pixels: a rectangle, a line and two texts in the
    // 10-pixel test font at -13 (10 points).
    std::vector<uint8_t> record()
    {
        const TMetafile metafile = RecordPage(794, 1123, [&](TMetafileCanvas& canvas) {
            canvas.Font().SetName("ZnFixed");
            canvas.Font().SetSize(10);
            canvas.Rectangle(10, 20, 110, 70);
            canvas.MoveTo(10, 100);
            canvas.LineTo(200, 100);
            canvas.Brush().SetStyle(TBrushStyle::bsClear);
            canvas.TextOut(10, 120, "Ab");
            canvas.TextOut(10, 140, "Cde");
        });
        EXPECT_EQ(metafile.Width(), 794);
        return metafile.Bytes();
    }
};

TEST_F(RecordedPage, HeaderHoldsSizesCountsAndTheReferenceDevice)
{
    const std::vector<uint8_t> b = record();
    // Sizes by hand: header 108, pen 28 + select 12, brush 24 + select 12,
    // rectangle 24, move 16, line 16, font 104 + select 12, null brush 24 +
    // select 12 + delete 12, background colour 12, background mode 12, text
    // "Ab" 76 + 4 + 8 = 88, text "Cde" 76 + 8 (6 bytes padded) + 12 = 96, end 20.
    const uint32_t total = 108 + 28 + 12 + 24 + 12 + 24 + 16 + 16 + 104 + 12 + 24 + 12 + 12 + 12 + 12 + 88 + 96 + 20;
    ASSERT_EQ(total, 632u);
    ASSERT_EQ(b.size(), total);
    EXPECT_EQ(U32(b, 0), 1u);      // EMR_HEADER
    EXPECT_EQ(U32(b, 4), 108u);    // header size with both extensions
    EXPECT_EQ(0, std::memcmp(b.data() + 40, " EMF", 4));
    EXPECT_EQ(U32(b, 44), 0x10000u);
    EXPECT_EQ(U32(b, 48), total);
    EXPECT_EQ(U32(b, 52), 18u);    // records, header and end included
    EXPECT_EQ(U16(b, 56), 5u);     // handles 1 to 4 and the reserved 0
    // Bounds (inclusive): rectangle 10,20-109,69; line 10,100-200,100;
    // texts 10,120-29,132 and 10,140-39,152.
    EXPECT_EQ(I32(b, 8), 10);
    EXPECT_EQ(I32(b, 12), 20);
    EXPECT_EQ(I32(b, 16), 200);
    EXPECT_EQ(I32(b, 20), 152);
    // Frame in 0.01 mm: 794 * 2540 / 96 = 21008.3, 1123 * 2540 / 96 = 29712.7.
    EXPECT_EQ(I32(b, 24), 0);
    EXPECT_EQ(I32(b, 28), 0);
    EXPECT_EQ(I32(b, 32), 21008);
    EXPECT_EQ(I32(b, 36), 29713);
    // 1920 x 1440 pixels at 96 per inch are 508 x 381 mm.
    EXPECT_EQ(I32(b, 72), 1920);
    EXPECT_EQ(I32(b, 76), 1440);
    EXPECT_EQ(I32(b, 80), 508);
    EXPECT_EQ(I32(b, 84), 381);
    EXPECT_EQ(U32(b, 88), 0u);     // no pixel format
    EXPECT_EQ(U32(b, 96), 0u);     // no OpenGL
    EXPECT_EQ(I32(b, 100), 508000);
    EXPECT_EQ(I32(b, 104), 381000);
}

TEST_F(RecordedPage, RecordSequenceRealisesStateOnlyWhereADrawingNeedsIt)
{
    const std::vector<uint8_t> b = record();
    const std::vector<RecordAt> recs = Records(b);
    const std::vector<uint32_t> expected = {1,  38, 37, 39, 37, 43, 27, 54, 82,
                                            37, 39, 37, 40, 25, 18, 84, 84, 14};
    std::vector<uint32_t> types;
    for (const RecordAt& r : recs)
        types.push_back(r.type);
    EXPECT_EQ(types, expected);
    for (const RecordAt& r : recs) {
        EXPECT_EQ(r.size % 4, 0u);
        EXPECT_EQ(U_emf_record_safe(reinterpret_cast<const char*>(b.data() + r.offset)), 1) << "type " << r.type;
    }
    ASSERT_EQ(recs.size(), expected.size());
    // pen: handle 1, solid, width 1, black
    EXPECT_EQ(U32(b, recs[1].offset + 8), 1u);
    EXPECT_EQ(U32(b, recs[1].offset + 12), 0u);
    EXPECT_EQ(I32(b, recs[1].offset + 16), 1);
    EXPECT_EQ(U32(b, recs[1].offset + 24), 0u);
    // brush: handle 2, solid white
    EXPECT_EQ(U32(b, recs[3].offset + 8), 2u);
    EXPECT_EQ(U32(b, recs[3].offset + 12), 0u);
    EXPECT_EQ(U32(b, recs[3].offset + 16), 0xFFFFFFu);
    // rectangle box as given
    EXPECT_EQ(I32(b, recs[5].offset + 8), 10);
    EXPECT_EQ(I32(b, recs[5].offset + 20), 70);
    // font: handle 3, height -13, weight 400, face "ZnFixed"
    const size_t font = recs[8].offset;
    EXPECT_EQ(U32(b, font + 8), 3u);
    EXPECT_EQ(I32(b, font + 12), -13);
    EXPECT_EQ(I32(b, font + 28), 400);
    EXPECT_EQ(U16(b, font + 40), 'Z');
    EXPECT_EQ(U16(b, font + 52), 'd');
    EXPECT_EQ(U16(b, font + 54), 0);
    // the clear brush replaces the white one, which is then deleted
    EXPECT_EQ(U32(b, recs[10].offset + 12), 1u);  // BS_NULL
    EXPECT_EQ(U32(b, recs[11].offset + 8), 4u);
    EXPECT_EQ(U32(b, recs[12].offset + 8), 2u);
    // a clear brush leaves the text background transparent
    EXPECT_EQ(U32(b, recs[14].offset + 8), 1u);
}

TEST_F(RecordedPage, TextRecordCarriesPointOptionsRectangleBoundsAndAdvances)
{
    const std::vector<uint8_t> b = record();
    const std::vector<RecordAt> recs = Records(b);
    const size_t t = recs[16].offset;  // "Cde"
    EXPECT_EQ(recs[16].size, 96u);
    EXPECT_EQ(I32(b, t + 8), 10);   // bounds: 3 x 10 pixels wide, 13 high
    EXPECT_EQ(I32(b, t + 12), 140);
    EXPECT_EQ(I32(b, t + 16), 39);
    EXPECT_EQ(I32(b, t + 20), 152);
    EXPECT_EQ(U32(b, t + 24), 1u);  // GM_COMPATIBLE
    EXPECT_EQ(I32(b, t + 36), 10);  // reference point
    EXPECT_EQ(I32(b, t + 40), 140);
    EXPECT_EQ(U32(b, t + 44), 3u);  // characters
    EXPECT_EQ(U32(b, t + 48), 76u); // string offset
    EXPECT_EQ(U32(b, t + 52), 0u);  // options
    EXPECT_EQ(I32(b, t + 56), 0);   // no rectangle: 0, 0, -1, -1
    EXPECT_EQ(I32(b, t + 64), -1);
    EXPECT_EQ(U32(b, t + 72), 84u); // advances after the padded string
    EXPECT_EQ(U16(b, t + 76), 'C');
    EXPECT_EQ(U16(b, t + 80), 'e');
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(I32(b, t + 84 + 4 * i), 10);
}

TEST(MetafileCanvas, FillsClippedTextAndBitmapsAreRecordedAsGdiDoes)
{
    FontMetricsRegistry::installTestFont("ZnFixed");
    const TMetafile metafile = RecordPage(100, 100, [&](TMetafileCanvas& canvas) {
        canvas.Font().SetName("ZnFixed");
        canvas.Font().SetHeight(-10);
        canvas.Brush().SetColor(clRed);
        canvas.FillRect({5, 5, 15, 25});
        const TRect clip{0, 0, 25, 20};
        canvas.ExtTextOut(2, 3, ETO_CLIPPED, &clip, "xyz");
        TBitmap bitmap(2, 2);
        canvas.SetStretchBltMode(HALFTONE);
        canvas.StretchDraw({40, 40, 60, 50}, bitmap);
    });
    const std::vector<uint8_t>& b = metafile.Bytes();
    const std::vector<RecordAt> recs = Records(b);
    std::vector<uint32_t> types;
    for (const RecordAt& r : recs) {
        types.push_back(r.type);
        EXPECT_EQ(U_emf_record_safe(reinterpret_cast<const char*>(b.data() + r.offset)), 1) << "type " << r.type;
    }
    // header, red brush + select, background colour red, blit;
    // font + select, text; stretch mode, DIB; end
    const std::vector<uint32_t> expected = {1, 39, 37, 25, 76, 82, 37, 84, 21, 81, 14};
    EXPECT_EQ(types, expected);
    const size_t blt = recs[4].offset;
    EXPECT_EQ(recs[4].size, 100u);             // no source bitmap
    EXPECT_EQ(U32(b, blt + 40), 0x00F00021u);  // PATCOPY
    EXPECT_EQ(I32(b, blt + 32), 10);           // width
    EXPECT_EQ(I32(b, blt + 36), 20);           // height
    EXPECT_EQ(U32(b, blt + 96), 0u);
    const size_t text = recs[7].offset;
    EXPECT_EQ(U32(b, text + 52), ETO_CLIPPED);
    EXPECT_EQ(I32(b, text + 64), 25);          // the clip rectangle as given
    EXPECT_EQ(I32(b, text + 16), 24);          // bounds cut at the clip: 2 + 30 - 1 = 31 -> 24
    const size_t dib = recs[9].offset;
    EXPECT_EQ(I32(b, dib + 72), 20);           // destination 20 x 10
    EXPECT_EQ(I32(b, dib + 76), 10);
    EXPECT_EQ(I32(b, dib + 40), 2);            // source 2 x 2
    EXPECT_EQ(U32(b, dib + 60), 2u * 2 * 4);   // 32-bit pixels
}

TEST(MetafileCanvas, LazyStateRecordsNothingUntilADrawingNeedsIt)
{
    TMetafile metafile;
    metafile.SetWidth(10);
    metafile.SetHeight(10);
    TMetafileCanvas canvas(metafile);
    canvas.Font().SetName("Arial");
    canvas.Font().SetName("Times New Roman");
    canvas.Pen().SetWidth(3);
    canvas.Brush().SetColor(clBlue);
    EXPECT_GT(canvas.TextWidth("abc"), 0);  // measuring realises nothing
    EXPECT_EQ(canvas.RecordCount(), 1u);     // the header slot only
    canvas.MoveTo(1, 1);
    EXPECT_EQ(canvas.RecordCount(), 1u);
    canvas.LineTo(5, 1);                     // pen, select, move, line
    EXPECT_EQ(canvas.RecordCount(), 5u);
    canvas.Pen().SetWidth(3);                // no change
    canvas.LineTo(5, 5);                     // the position is already there
    EXPECT_EQ(canvas.RecordCount(), 6u);
}

TEST(Brush, AColourOnAClearBrushMakesItSolid)
{
    TBrush brush;
    brush.SetStyle(TBrushStyle::bsClear);
    brush.SetColor(clRed);
    EXPECT_EQ(brush.Style(), TBrushStyle::bsSolid);
    EXPECT_EQ(brush.Color(), clRed);
}

TEST(MetafileCanvas, SaveAndRestoreKeepTheClippingBoxAndObjects)
{
    const TMetafile metafile = RecordPage(100, 100, [&](TMetafileCanvas& canvas) {
        const int saved = canvas.SaveDC();
        EXPECT_EQ(saved, 1);
        canvas.IntersectClipRect(10, 10, 50, 40);
        EXPECT_EQ(canvas.ClipRect(), (TRect{10, 10, 50, 40}));
        canvas.Brush().SetColor(clGreen);
        canvas.FillRect({0, 0, 100, 100});
        EXPECT_TRUE(canvas.RestoreDC(saved));
        EXPECT_FALSE(canvas.RestoreDC(saved));
        EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 1920, 1440}));
        canvas.FillRect({0, 0, 5, 5});
    });
    const std::vector<uint8_t>& b = metafile.Bytes();
    // The fill inside the clip has bounds cut to it.
    bool sawClippedFill = false;
    for (const RecordAt& r : Records(b)) {
        EXPECT_EQ(U_emf_record_safe(reinterpret_cast<const char*>(b.data() + r.offset)), 1);
        if (r.type == 76 && I32(b, r.offset + 16) == 49)
            sawClippedFill = true;
    }
    EXPECT_TRUE(sawClippedFill);
}

} // namespace
} // namespace zn

namespace zn {
namespace {

TEST(MetafileCanvas, RotatedFontOfItsOwnStaysUntilRestored)
{
    FontMetricsRegistry::installTestFont("ZnFixed");
    const TMetafile metafile = RecordPage(200, 200, [&](TMetafileCanvas& canvas) {
        canvas.Font().SetName("ZnFixed");
        canvas.Font().SetHeight(-10);
        TLogFont rotated = canvas.Font().LogFont();
        rotated.Escapement = 900;
        rotated.Orientation = 900;
        canvas.SelectFont(rotated);
        EXPECT_EQ(canvas.TextWidth("abcd"), 40);
        canvas.TextOut(100, 150, "abcd");  // reads upwards from (100, 150)
        canvas.RestoreFont();
        canvas.TextOut(10, 10, "ab");
    });
    const std::vector<uint8_t>& b = metafile.Bytes();
    std::vector<size_t> fonts, texts;
    for (const RecordAt& r : Records(b)) {
        if (r.type == 82)
            fonts.push_back(r.offset);
        if (r.type == 84)
            texts.push_back(r.offset);
    }
    ASSERT_EQ(fonts.size(), 2u);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(I32(b, fonts[0] + 20), 900);  // escapement
    EXPECT_EQ(I32(b, fonts[1] + 20), 0);
    // Rotated by 90 degrees the 40 x 10 cell covers x 100..109, y 110..149.
    EXPECT_EQ(I32(b, texts[0] + 8), 100);
    EXPECT_EQ(I32(b, texts[0] + 12), 110);
    EXPECT_EQ(I32(b, texts[0] + 16), 109);
    EXPECT_EQ(I32(b, texts[0] + 20), 149);
}

TEST(MetafileCanvas, TextRectIsClippedAndOpaqueUnlessTheBrushIsClear)
{
    FontMetricsRegistry::installTestFont("ZnFixed");
    const TMetafile metafile = RecordPage(100, 100, [&](TMetafileCanvas& canvas) {
        canvas.Font().SetName("ZnFixed");
        canvas.TextRect({0, 0, 50, 20}, 2, 2, "uno");
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.TextRect({0, 30, 50, 50}, 2, 32, "due");
    });
    const std::vector<uint8_t>& b = metafile.Bytes();
    std::vector<uint32_t> options;
    for (const RecordAt& r : Records(b))
        if (r.type == 84)
            options.push_back(U32(b, r.offset + 52));
    EXPECT_EQ(options, (std::vector<uint32_t>{ETO_CLIPPED | ETO_OPAQUE, ETO_CLIPPED}));
}

TEST(Metafile, SavedFileHoldsTheRecordedBytes)
{
    const TMetafile metafile = RecordPage(50, 50, [&](TMetafileCanvas& canvas) {
        canvas.Rectangle(1, 1, 20, 20);
    });
    const std::string path = ::testing::TempDir() + "/zn_page.emf";
    metafile.SaveToFile(path);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> back(metafile.Bytes().size() + 10);
    const size_t n = std::fread(back.data(), 1, back.size(), f);
    std::fclose(f);
    back.resize(n);
    EXPECT_EQ(back, metafile.Bytes());
    std::remove(path.c_str());
}

} // namespace
} // namespace zn

namespace zn {
namespace {

TEST(MetafileCanvas, PatternBrushIsADibPatternRecord)
{
    const TMetafile metafile = RecordPage(20, 20, [&](TMetafileCanvas& canvas) {
        canvas.Brush().SetBitmap(MakeCheckerBitmap());
        canvas.FillRect({0, 0, 16, 16});
    });
    const std::vector<uint8_t>& b = metafile.Bytes();
    bool sawPattern = false;
    for (const RecordAt& r : Records(b)) {
        EXPECT_EQ(U_emf_record_safe(reinterpret_cast<const char*>(b.data() + r.offset)), 1) << "type " << r.type;
        if (r.type == 94) {
            sawPattern = true;
            EXPECT_EQ(I32(b, r.offset + U32(b, r.offset + 16) + 4), 8);  // an 8-pixel-wide DIB
        }
    }
    EXPECT_TRUE(sawPattern);
}

} // namespace
} // namespace zn

namespace zn {
namespace {

// Save; a red pen (2) replaces the black one (1); restore brings back 1,
// so 2 is deleted at once and its slot serves the blue pen after it.
TEST(MetafileCanvas, ObjectsSelectedBetweenSaveAndRestoreAreDeletedAfterIt)
{
    const TMetafile metafile = RecordPage(100, 100, [](TMetafileCanvas& canvas) {
        canvas.MoveTo(0, 0);
        canvas.LineTo(10, 0);
        const int saved = canvas.SaveDC();
        canvas.Pen().SetColor(clRed);
        canvas.LineTo(20, 0);
        canvas.RestoreDC(saved);
        canvas.Pen().SetColor(clBlue);
        canvas.LineTo(30, 0);
    });
    const std::vector<uint8_t>& b = metafile.Bytes();
    std::vector<uint32_t> deleted, created;
    for (const RecordAt& r : Records(b)) {
        if (r.type == 40)
            deleted.push_back(U32(b, r.offset + 8));
        if (r.type == 38)
            created.push_back(U32(b, r.offset + 8));
    }
    EXPECT_EQ(created, (std::vector<uint32_t>{1, 2, 2}));
    EXPECT_EQ(deleted, (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(U16(b, 56), 3u);  // handles 0 to 2
}

} // namespace
} // namespace zn
