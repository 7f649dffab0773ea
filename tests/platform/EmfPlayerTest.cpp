// Playback of recorded pages into images at different scales: fills and
// frame lines on the pixels GDI puts them, glyphs at the advances of their
// text record, and a placeable WMF written by hand.
#include "platform/EmfPlayer.h"
#include "platform/EmfRecorder.h"
#include "platform/Metafile.h"
#include "platform/PainterCanvas.h"

#include "EmfTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace zn {
namespace {

using emftest::FromWords;
using emftest::RecordPage;

QImage play(const TMetafile& metafile, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_TRUE(EmfPlayer::play(painter, metafile, QRectF(0, 0, width, height)));
    painter.end();
    return image;
}

bool isColor(const QImage& image, int x, int y, QRgb rgb) { return (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF); }

// A 200 x 200 page: a red fill (20,30)-(60,50) and a black frame with a
// clear brush (100,100)-(150,140).
TMetafile shapesPage()
{
    return RecordPage(200, 200, [](TMetafileCanvas& canvas) {
        canvas.Brush().SetColor(clRed);
        canvas.FillRect({20, 30, 60, 50});
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.Rectangle(100, 100, 150, 140);
        canvas.Pen().SetColor(clBlue);
        canvas.MoveTo(10, 180);
        canvas.LineTo(60, 180);
    });
}

struct Probe {
    int x, y;
    QRgb rgb;
};

void expectColors(const QImage& image, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
        EXPECT_TRUE(isColor(image, p.x, p.y, p.rgb)) << p.x << "," << p.y << " is " << std::hex << image.pixel(p.x, p.y);
}

TEST(EmfPlayback, ShapesLandOnTheirPixelsAtOneHundredPercent)
{
    expectColors(play(shapesPage(), 200, 200), {
        {20, 30, 0xFF0000}, {59, 49, 0xFF0000}, {60, 49, 0xFFFFFF}, {59, 50, 0xFFFFFF}, {19, 30, 0xFFFFFF},
        // frame: columns 100 and 149, rows 100 and 139; inside left clear
        {100, 100, 0}, {149, 139, 0}, {125, 100, 0}, {100, 120, 0}, {150, 120, 0xFFFFFF}, {125, 140, 0xFFFFFF},
        {125, 120, 0xFFFFFF}, {101, 101, 0xFFFFFF},
        // line: from 10 up to 59 on row 180, the end point not drawn
        {10, 180, 0x0000FF}, {59, 180, 0x0000FF}, {60, 180, 0xFFFFFF}, {30, 181, 0xFFFFFF}});
}

TEST(EmfPlayback, ShapesScaleWithTheTargetAtTwoHundredPercent)
{
    expectColors(play(shapesPage(), 400, 400), {
        {40, 60, 0xFF0000}, {119, 99, 0xFF0000}, {120, 99, 0xFFFFFF}, {119, 100, 0xFFFFFF}, {39, 60, 0xFFFFFF},
        // a pen of width 1 covers two device pixels
        {200, 200, 0}, {201, 201, 0}, {202, 202, 0xFFFFFF}, {298, 278, 0}, {299, 279, 0}, {300, 279, 0xFFFFFF},
        {297, 250, 0xFFFFFF}, {250, 280, 0xFFFFFF},
        {20, 360, 0x0000FF}, {119, 361, 0x0000FF}, {120, 360, 0xFFFFFF}, {60, 362, 0xFFFFFF}});
}

// Left edges of the dark runs along a row band.
std::vector<int> glyphStarts(const QImage& image, int top, int bottom)
{
    std::vector<int> starts;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        bool dark = false;
        for (int y = top; y < bottom && !dark; ++y)
            dark = qGray(image.pixel(x, y)) < 128;
        if (dark && !inside)
            starts.push_back(x);
        inside = dark;
    }
    return starts;
}

TEST(EmfPlayback, GlyphsSitAtTheRecordedAdvancesAtEveryScale)
{
    const TMetafile metafile = RecordPage(200, 60, [&](TMetafileCanvas& canvas) {
        canvas.Font().SetName("Arial");
        canvas.Font().SetHeight(-20);
        canvas.Font().SetColor(clBlack);
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        const int32_t dx[] = {40, 40, 40, 40};
        canvas.ExtTextOut(10, 10, 0, nullptr, "IIII", dx);
    });
    const QImage one = play(metafile, 200, 60);
    const QImage two = play(metafile, 400, 120);
    const std::vector<int> a = glyphStarts(one, 10, 40);
    const std::vector<int> b = glyphStarts(two, 20, 80);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_NEAR(a[i] - a[i - 1], 40, 1);
        EXPECT_NEAR(b[i] - b[i - 1], 80, 1);
    }
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(b[i], 2 * a[i], 2);
    EXPECT_GE(a[0], 10);
    EXPECT_LE(a[0], 14);
}

TEST(EmfPlayback, RotatedTextReadsUpwardsFromItsReferencePoint)
{
    const TMetafile metafile = RecordPage(100, 200, [&](TMetafileCanvas& canvas) {
        canvas.Font().SetName("Arial");
        canvas.Font().SetHeight(-20);
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        TLogFont rotated = canvas.Font().LogFont();
        rotated.Escapement = 900;
        rotated.Orientation = 900;
        canvas.SelectFont(rotated);
        canvas.TextOut(50, 180, "MMMMMM");
    });
    const QImage image = play(metafile, 100, 200);
    int top = 200, bottom = -1, left = 100, right = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The cell lies to the right of x = 50 (its top faces left) and above y = 180.
    EXPECT_GE(left, 50);
    EXPECT_LE(right, 50 + 23);
    EXPECT_LE(bottom, 180);
    EXPECT_GT(bottom - top, 60);  // six wide letters run along the height
}

TEST(EmfPlayback, OpaqueBackgroundFillsTheTextCell)
{
    FontMetricsRegistry::installTestFont("ZnFixed");
    const TMetafile metafile = RecordPage(100, 50, [&](TMetafileCanvas& canvas) {
        canvas.Font().SetName("ZnFixed");
        canvas.Font().SetHeight(-10);
        canvas.Brush().SetColor(clYellow);  // solid: the text background is painted
        canvas.TextOut(10, 10, "    ");     // four spaces: 40 x 10 pixels of background
    });
    const QImage image = play(metafile, 100, 50);
    EXPECT_TRUE(isColor(image, 10, 10, 0xFFFF00));
    EXPECT_TRUE(isColor(image, 49, 19, 0xFFFF00));
    EXPECT_TRUE(isColor(image, 50, 15, 0xFFFFFF));
    EXPECT_TRUE(isColor(image, 30, 20, 0xFFFFFF));
}

TEST(EmfPlayback, HookSeesEveryRecordAndCanChangeColoursOrStop)
{
    const TMetafile metafile = shapesPage();
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    std::vector<uint32_t> types;
    EmfPlayer::play(painter, metafile, QRectF(0, 0, 200, 200), [&](EmfPlayRecord& r) {
        types.push_back(r.type());
        if (r.type() == emf::EMR_RECTANGLE)
            return false;  // stop before the frame
        r.play();
        return true;
    });
    painter.end();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), emf::EMR_HEADER);
    EXPECT_EQ(types.back(), emf::EMR_RECTANGLE);
    EXPECT_TRUE(isColor(image, 30, 40, 0xFF0000));
    EXPECT_TRUE(isColor(image, 100, 120, 0xFFFFFF));
}

TEST(EmfPlayback, ClippingAndSavedStatesAreHonoured)
{
    const TMetafile metafile = RecordPage(100, 100, [&](TMetafileCanvas& canvas) {
        const int saved = canvas.SaveDC();
        canvas.IntersectClipRect(10, 10, 30, 30);
        canvas.Brush().SetColor(clGreen);
        canvas.FillRect({0, 0, 100, 100});
        canvas.RestoreDC(saved);
        canvas.Brush().SetColor(clBlue);
        canvas.FillRect({50, 50, 60, 60});
    });
    const QImage image = play(metafile, 100, 100);
    EXPECT_TRUE(isColor(image, 10, 10, 0x008000));
    EXPECT_TRUE(isColor(image, 29, 29, 0x008000));
    EXPECT_TRUE(isColor(image, 30, 30, 0xFFFFFF));
    EXPECT_TRUE(isColor(image, 5, 5, 0xFFFFFF));
    EXPECT_TRUE(isColor(image, 55, 55, 0x0000FF));  // the clip ended with the saved state
}

// A damaged page may clip far beyond any device: the clip is kept, not lost
// (its width would overflow an int, its edges at 400 % lie beyond the int range).
TEST(EmfPlayback, ClipFarBeyondTheDeviceStillShowsTheDrawing)
{
    const TMetafile metafile = RecordPage(100, 100, [&](TMetafileCanvas& canvas) {
        canvas.IntersectClipRect(-2000000000, -2000000000, 2000000000, 2000000000);
        canvas.Brush().SetColor(clGreen);
        canvas.FillRect({0, 0, 100, 100});
    });
    for (const int side : {100, 400}) {
        SCOPED_TRACE(side);
        const QImage image = play(metafile, side, side);
        EXPECT_TRUE(isColor(image, side / 2, side / 2, 0x008000));
    }
}

TEST(EmfPlayback, BitmapRecordsShowTheirPixels)
{
    TBitmap bitmap(2, 1);
    bitmap.SetPixelColor(0, 0, clRed);
    bitmap.SetPixelColor(1, 0, clBlue);
    const TMetafile metafile = RecordPage(40, 20, [&](TMetafileCanvas& canvas) {
        canvas.StretchDraw({0, 0, 40, 20}, bitmap);
    });
    const QImage image = play(metafile, 40, 20);
    EXPECT_TRUE(isColor(image, 5, 10, 0xFF0000));
    EXPECT_TRUE(isColor(image, 35, 10, 0x0000FF));
}

TEST(PainterCanvas, DrawsFramesOnAPainterAndIntoABitmap)
{
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        canvas.Rectangle(5, 5, 20, 15);
    }
    EXPECT_TRUE(isColor(image, 5, 5, 0));
    EXPECT_TRUE(isColor(image, 19, 14, 0));
    EXPECT_TRUE(isColor(image, 20, 14, 0xFFFFFF));

    TBitmap bitmap(10, 10);
    bitmap.Canvas().Brush().SetColor(clRed);
    bitmap.Canvas().FillRect({2, 2, 4, 4});
    bitmap.ReleaseCanvas();
    EXPECT_EQ(bitmap.PixelColor(2, 2), clRed);
    EXPECT_EQ(bitmap.PixelColor(3, 3), clRed);
    EXPECT_EQ(bitmap.PixelColor(4, 4), clWhite);
}

// A placeable WMF written from the format tables: a black pen, a solid
// green brush and a rectangle, 100 x 50 logical units at 1440 per inch.
std::vector<uint8_t> handWrittenWmf()
{
    std::vector<uint16_t> w = {
        0xCDD7, 0x9AC6,  // key
        0x0000,          // handle
        0, 0, 100, 50,   // bounding box
        1440,            // units per inch
        0, 0,            // reserved
        0,               // checksum (not checked)
        // METAHEADER: type 1, header 9 words, version 0x300, size, objects 2, max record, no parameters
        1, 9, 0x0300, 0, 0, 2, 7, 0, 0,
        // SETWINDOWORG 0,0 and SETWINDOWEXT 50,100 (y, x)
        5, 0, 0x020B, 0, 0,
        5, 0, 0x020C, 50, 100,
        // CREATEPENINDIRECT: solid, width 0, black
        8, 0, 0x02FA, 0, 0, 0, 0, 0,
        // CREATEBRUSHINDIRECT: solid, colour 0x00008000 (green), hatch 0
        7, 0, 0x02FC, 0, 0x8000, 0x0000, 0,
        // SELECTOBJECT 0 (pen), SELECTOBJECT 1 (brush)
        4, 0, 0x012D, 0,
        4, 0, 0x012D, 1,
        // RECTANGLE bottom, right, top, left: (10,10)-(90,40)
        7, 0, 0x041B, 40, 90, 10, 10,
        // EOF
        3, 0, 0x0000};
    const uint32_t words = static_cast<uint32_t>(w.size() - 11);
    w[11 + 3] = static_cast<uint16_t>(words);
    w[11 + 4] = static_cast<uint16_t>(words >> 16);
    return FromWords(w);
}

TEST(WmfPlayback, PlaceableMetafileFillsTheTarget)
{
    TMetafile metafile;
    metafile.LoadFromBytes(handWrittenWmf());
    EXPECT_FALSE(metafile.Enhanced());
    // 100 units at 1440 per inch are 100 * 96 / 1440 = 6.67 -> 7 pixels.
    EXPECT_EQ(metafile.Width(), 7);
    EXPECT_EQ(metafile.Height(), 3);
    const QImage image = play(metafile, 200, 100);  // 2 pixels per unit
    EXPECT_TRUE(isColor(image, 20, 20, 0));         // the frame's corner
    EXPECT_TRUE(isColor(image, 100, 50, 0x008000)); // inside
    EXPECT_TRUE(isColor(image, 10, 10, 0xFFFFFF));
    EXPECT_TRUE(isColor(image, 185, 50, 0xFFFFFF));
}

} // namespace
} // namespace zn
