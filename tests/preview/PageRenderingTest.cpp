// Page rendering: a recorded page drawn into an image at its scale, the
// culling of records outside the area being painted, the record numbers
// that drawing and searching share, the found-text highlight and the
// search-mode walk.
#include "preview/PageRendering.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollBar>

#include <utility>
#include <vector>

#include "PreviewTestSupport.h"
#include "platform/EmfRecords.h"
#include "platform/MessageBox.h"
#include "preview/PaintPanel.h"

namespace zn {

using namespace previewtest;

namespace {

constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Black = 0x000000;

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void BlackBox(TMetafileCanvas& canvas)
{
    canvas.Brush().SetColor(clBlack);
    canvas.FillRect({100, 100, 200, 300});
}

// A window that records what the search-mode walk hands to the text test.
class SearchProbe : public TStandardPreview {
public:
    struct Seen {
        int32_t page;
        int32_t recordNo;
        double xScale;
        int32_t penWidth;
    };
    bool TextRecordAccepted(const emf::Record&, int32_t pageIndex, double xScale, double, int32_t penWidth) override
    {
        seen.push_back({pageIndex, FoundRecord, xScale, penWidth});
        return static_cast<int>(seen.size()) == acceptAt;
    }
    std::vector<Seen> seen;
    int acceptAt = -1;
};

class PageRenderingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete window.data();
        FlushDeferredDeletes();
    }

    template <typename Window = TStandardPreview>
    Window& Shown(int width = 1000, int height = 760)
    {
        auto* w = new Window();
        window = w;
        ShowAtSize(*w, report, width, height);
        return *w;
    }

    PreviewModuleInstalled module;
    EngineScope engine;
    TznReport report;
    QPointer<TStandardPreview> window;
};

} // namespace

TEST_F(PageRenderingTest, APageIsDrawnAtItsScaleIntoAnImage)
{
    AddPage(report, A4Width, A4Height, BlackBox);
    TStandardPreview preview;  // never shown: drawing only, as printing uses it
    preview.Report = &report;
    preview.Zoom = 100;

    // The metafile's frame (793 x 1122 page pixels) onto the whole image.
    QImage image = WhiteImage(A4PixelWidth, A4PixelHeight);
    {
        QPainter painter(&image);
        preview.DrawPage(painter, 0, {0, 0, A4PixelWidth, A4PixelHeight});
    }
    EXPECT_EQ(Pixel(image, 100, 100), Black);
    EXPECT_EQ(Pixel(image, 199, 299), Black);
    EXPECT_EQ(Pixel(image, 99, 150), White);
    EXPECT_EQ(Pixel(image, 200, 150), White);
    EXPECT_EQ(Pixel(image, 150, 300), White);

    // Half the size: the box covers 50 to 100 across and 50 to 150 down.
    QImage half = WhiteImage(397, 561);
    {
        QPainter painter(&half);
        preview.DrawPage(painter, 0, {0, 0, 396, 561});
    }
    EXPECT_EQ(Pixel(half, 52, 52), Black);
    EXPECT_EQ(Pixel(half, 97, 147), Black);
    EXPECT_EQ(Pixel(half, 47, 100), White);
    EXPECT_EQ(Pixel(half, 102, 100), White);
    EXPECT_EQ(Pixel(half, 75, 152), White);

    // Shifted as the printer's offsets shift it.
    QImage shifted = WhiteImage(A4PixelWidth, A4PixelHeight);
    {
        QPainter painter(&shifted);
        preview.DrawPage(painter, 0, {-10, -20, A4PixelWidth - 10, A4PixelHeight - 20});
    }
    EXPECT_EQ(Pixel(shifted, 90, 80), Black);
    EXPECT_EQ(Pixel(shifted, 189, 279), Black);
    EXPECT_EQ(Pixel(shifted, 190, 150), White);
}

TEST_F(PageRenderingTest, ThePanelShowsThePageContentAtTheZoom)
{
    AddPage(report, A4Width, A4Height, BlackBox);
    TStandardPreview& w = Shown();
    w.SetZoom(50);
    const TPoint origin = w.GetPageOrigin(0);
    const QImage image = w.PaintPanel->grab().toImage();
    // At 50 % the page spans 397 x 561.5 pixels from its frame's corner.
    EXPECT_EQ(Pixel(image, origin.X + 52, origin.Y + 52), Black);
    EXPECT_EQ(Pixel(image, origin.X + 98, origin.Y + 148), Black);
    EXPECT_EQ(Pixel(image, origin.X + 46, origin.Y + 100), White);
    EXPECT_EQ(Pixel(image, origin.X + 104, origin.Y + 100), White);
}

TEST(RecordVisible, TouchingTheWidenedClipCounts)
{
    TPageDrawContext context;
    context.XScale = 1;
    context.YScale = 1;
    // A clip of (100, 100, 200, 200) widened by a pixel.
    const TRect clip{99, 99, 201, 201};
    struct Case {
        TRect bounds;
        int32_t pen;
        bool visible;
    };
    const Case cases[] = {
        {{205, 150, 250, 160}, 0, true},   // 205 - 4 = 201 touches the right edge
        {{206, 150, 250, 160}, 0, false},
        {{205, 150, 250, 160}, 1, true},   // 1 div 2 + 4 is still 4
        {{209, 150, 250, 160}, 9, true},   // 9 div 2 + 4 = 8
        {{210, 150, 250, 160}, 9, false},
        {{120, 50, 130, 95}, 0, true},     // bottom 95 + 4 = 99 touches the top
        {{120, 50, 130, 94}, 0, false},
        {{50, 120, 94, 130}, 0, false},    // left of it
        {{50, 120, 95, 130}, 0, true},
        {{120, 205, 130, 300}, 0, true},   // below, touching
        {{120, 206, 130, 300}, 0, false},
        {{0, 0, 1000, 1000}, 0, true},     // around it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bounds.Left << "," << c.bounds.Top << " pen " << c.pen);
        EXPECT_EQ(RecordVisible(c.bounds, clip, c.pen, context), c.visible);
    }
}

TEST(RecordVisible, BoundsAreScaledAndMovedToTheirRectangle)
{
    TPageDrawContext context;
    context.XScale = 2;
    context.YScale = 0.5;
    context.DestRect = {50, 20, 500, 500};
    const TRect clip{99, 99, 201, 201};
    // x: (70 - 4) x 2 + 50 = 182 .. (80 + 4) x 2 + 50 = 218; y: (300 - 4) / 2 + 20 = 168 .. 177.
    EXPECT_TRUE(RecordVisible({70, 300, 80, 310}, clip, 0, context));
    // x from (80 - 4) x 2 + 50 = 202: beyond.
    EXPECT_FALSE(RecordVisible({80, 300, 90, 310}, clip, 0, context));
    // y: bottom (154 + 4) / 2 + 20 = 99 touches; 153 gives Round(78.5) = 78 (halves to even) + 20 = 98.
    EXPECT_TRUE(RecordVisible({70, 100, 80, 154}, clip, 0, context));
    EXPECT_FALSE(RecordVisible({70, 100, 80, 153}, clip, 0, context));
}

TEST(RecordVisible, BoundedRecordTypes)
{
    using namespace emf;
    for (uint32_t t = 2; t <= 8; ++t)
        EXPECT_TRUE(IsBoundedRecordType(t)) << t;
    for (uint32_t t = 42; t <= 47; ++t)
        EXPECT_TRUE(IsBoundedRecordType(t)) << t;
    for (uint32_t t = 85; t <= 92; ++t)
        EXPECT_TRUE(IsBoundedRecordType(t)) << t;
    for (uint32_t t : {55u, 56u, 71u, 72u, 73u, 74u, 76u, 77u, 78u, 79u, 81u, 83u, 84u, 96u, 97u})
        EXPECT_TRUE(IsBoundedRecordType(t)) << t;
    // Always played: state records, SETPIXELV, ANGLEARC, EXTFLOODFILL, LINETO, SETDIBITSTODEVICE.
    for (uint32_t t : {1u, 9u, 14u, 15u, 24u, 37u, 41u, 53u, 54u, 75u, 80u, 82u, 93u, 95u})
        EXPECT_FALSE(IsBoundedRecordType(t)) << t;
}

TEST_F(PageRenderingTest, ARecordWhoseBoundsMissTheClipIsSkippedOnThePanelOnly)
{
    // Two lines drawn inside the top strip; the first claims bounds below it.
    TPreparedPage& page = AddPage(report);
    SpliceRecords(page, {Polyline({100, 600, 300, 610}, {{100, 50}, {300, 50}}),
                         Polyline({100, 80, 300, 80}, {{100, 80}, {300, 80}})});
    TStandardPreview& w = Shown();
    const TPoint origin = w.GetPageOrigin(0);
    const QRect strip(0, 0, w.PaintPanel->width(), 200);
    QImage image = WhiteImage(w.PaintPanel->width(), w.PaintPanel->height());
    w.PaintPanel->render(&image, QPoint(), QRegion(strip));
    const QRect culledLine(origin.X + 120, origin.Y + 48, 160, 5);
    const QRect drawnLine(origin.X + 120, origin.Y + 78, 160, 5);
    EXPECT_EQ(CountPixels(image, culledLine, Black), 0);
    EXPECT_GT(CountPixels(image, drawnLine, Black), 150);

    // Painted in full, the claimed bounds meet the clip: the line is drawn.
    const QImage full = w.PaintPanel->grab().toImage();
    EXPECT_GT(CountPixels(full, culledLine, Black), 150);

    // Into another device nothing is culled.
    QImage other = WhiteImage(A4PixelWidth, A4PixelHeight);
    {
        QPainter painter(&other);
        painter.setClipRect(QRect(0, 0, A4PixelWidth, 200));
        w.DrawPage(painter, 0, {0, 0, A4PixelWidth, A4PixelHeight});
    }
    EXPECT_GT(CountPixels(other, QRect(120, 48, 160, 5), Black), 150);
}

TEST_F(PageRenderingTest, FillsAreDrawnOnThePanelWhateverTheirBounds)
{
    // A fill is a blit without a source bitmap: never culled.
    AddPage(report, A4Width, A4Height, BlackBox);
    TStandardPreview& w = Shown();
    const TPoint origin = w.GetPageOrigin(0);
    QImage image = WhiteImage(w.PaintPanel->width(), w.PaintPanel->height());
    const QRect strip(0, origin.Y + 150, w.PaintPanel->width(), 20);
    w.PaintPanel->render(&image, strip.topLeft(), QRegion(strip));
    EXPECT_EQ(Pixel(image, origin.X + 150, origin.Y + 160), Black);
}

TEST_F(PageRenderingTest, RecordNumbersStartAtPageTimes10000)
{
    const auto twoTexts = [](TMetafileCanvas& c) {
        c.TextOut(100, 100, "primo");
        c.TextOut(100, 200, "secondo");
    };
    AddPage(report, A4Width, A4Height, twoTexts);
    TPreparedPage& second = AddPage(report, A4Width, A4Height, twoTexts);
    const std::vector<uint8_t> bytes = second.Metafile->Bytes();
    const int first = IndexOfRecord(bytes, emf::EMR_EXTTEXTOUTW, 0);
    const int next = IndexOfRecord(bytes, emf::EMR_EXTTEXTOUTW, 1);
    const int eof = IndexOfRecord(bytes, emf::EMR_EOF);
    ASSERT_GT(first, 0);
    ASSERT_GT(next, first);

    SearchProbe& w = Shown<SearchProbe>();
    w.Zoom = 150;
    w.SearchMode = true;
    w.DrawPage(w.PaintPanel->CanvasHandle(), 1, {0, 0, 10, 10});
    ASSERT_EQ(w.seen.size(), 2u);
    EXPECT_EQ(w.seen[0].page, 1);
    EXPECT_EQ(w.seen[0].recordNo, 10000 + first);
    EXPECT_EQ(w.seen[1].recordNo, 10000 + next);
    EXPECT_DOUBLE_EQ(w.seen[0].xScale, 2100 * 794.0 / 2100 / A4PixelWidth * 150 / 100);
    EXPECT_EQ(w.seen[0].penWidth, 0);  // nothing is played: the device's own pen
    EXPECT_EQ(w.FoundRecord, 10000 + eof);

    // Page 0 numbers from 0.
    w.seen.clear();
    w.DrawPage(w.PaintPanel->CanvasHandle(), 0, {0, 0, 10, 10});
    ASSERT_EQ(w.seen.size(), 2u);
    EXPECT_EQ(w.seen[0].recordNo, first);
}

TEST_F(PageRenderingTest, AnAcceptedMatchEndsTheWalkOfThePage)
{
    AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) {
        c.TextOut(100, 100, "primo");
        c.TextOut(100, 200, "secondo");
    });
    SearchProbe& w = Shown<SearchProbe>();
    w.SearchMode = true;
    w.acceptAt = 1;
    w.DrawPage(w.PaintPanel->CanvasHandle(), 0, {0, 0, 10, 10});
    ASSERT_EQ(w.seen.size(), 1u);
    EXPECT_EQ(w.FoundRecord, w.seen[0].recordNo);

    // Once a match is known, or on another device, the walk looks at nothing.
    w.seen.clear();
    w.acceptAt = -1;
    w.Found = true;
    w.DrawPage(w.PaintPanel->CanvasHandle(), 0, {0, 0, 10, 10});
    EXPECT_TRUE(w.seen.empty());
    w.Found = false;
    QImage image = WhiteImage(20, 20);
    QPainter painter(&image);
    w.DrawPage(painter, 0, {0, 0, 10, 10});
    EXPECT_TRUE(w.seen.empty());
}

TEST_F(PageRenderingTest, SearchModeDrawsNothing)
{
    AddPage(report, A4Width, A4Height, BlackBox);
    TStandardPreview& w = Shown();
    w.SearchMode = true;
    const TPoint origin = w.GetPageOrigin(0);
    const QImage image = w.PaintPanel->grab().toImage();
    // The sheets are drawn, their content is not.
    EXPECT_EQ(Pixel(image, origin.X + 150, origin.Y + 150), White);
    w.SearchMode = false;
}

TEST_F(PageRenderingTest, TheFoundTextBlinksInverted)
{
    const auto texts = [](TMetafileCanvas& c) {
        c.Brush().SetStyle(TBrushStyle::bsClear);
        c.Font().SetSize(12);
        c.TextOut(100, 100, "TOTALE");
        c.TextOut(100, 200, "TOTALE");
        c.Font().SetColor(clWhite);
        c.TextOut(100, 300, "TOTALE");
    };
    TPreparedPage& page = AddPage(report, A4Width, A4Height, texts);
    const std::vector<uint8_t> bytes = page.Metafile->Bytes();
    const int first = IndexOfRecord(bytes, emf::EMR_EXTTEXTOUTW, 0);
    const int white = IndexOfRecord(bytes, emf::EMR_EXTTEXTOUTW, 2);
    TStandardPreview& w = Shown();
    const TPoint o = w.GetPageOrigin(0);
    const QRect firstBox(o.X + 102, o.Y + 102, 50, 12);
    const QRect secondBox(o.X + 102, o.Y + 202, 50, 12);
    const QRect whiteBox(o.X + 102, o.Y + 302, 50, 12);
    const QRgb blue = qRgb(0, 0, 255);  // $FF0000 as the colour reference has it

    QImage plain = w.PaintPanel->grab().toImage();
    const int normalInk = CountDarkPixels(plain, firstBox);
    EXPECT_GT(normalInk, 0);

    w.Found = true;
    w.FoundPage = 0;
    w.FoundRecord = first;
    w.BlinkCount = 1;
    QImage lit = w.PaintPanel->grab().toImage();
    // Black background behind white letters: most of the box is dark.
    EXPECT_GT(CountDarkPixels(lit, firstBox), firstBox.width() * firstBox.height() / 2);
    EXPECT_GT(CountDarkPixels(lit, firstBox), 2 * normalInk);
    // The colours are back for the next record.
    EXPECT_EQ(CountDarkPixels(lit, secondBox), CountDarkPixels(plain, secondBox));

    w.BlinkCount = 2;  // even: drawn normally
    EXPECT_EQ(CountDarkPixels(w.PaintPanel->grab().toImage(), firstBox), normalInk);
    w.BlinkCount = 3;
    w.FoundPage = 1;   // another page's record of that number
    EXPECT_EQ(CountDarkPixels(w.PaintPanel->grab().toImage(), firstBox), normalInk);

    // White text turns blue on black.
    w.FoundPage = 0;
    w.FoundRecord = white;
    EXPECT_EQ(CountPixels(plain, whiteBox, blue), 0);
    EXPECT_GT(CountPixels(w.PaintPanel->grab().toImage(), whiteBox, blue), 0);
    w.Found = false;
    EXPECT_EQ(CountPixels(w.PaintPanel->grab().toImage(), whiteBox, blue), 0);
}

TEST_F(PageRenderingTest, ADamagedPageIsLeftUndrawnWithoutAnError)
{
    TPreparedPage& page = AddPage(report, A4Width, A4Height, BlackBox);
    std::vector<uint8_t> bytes = page.Metafile->Bytes();
    // A record size that runs past the end: playback stops there.
    const size_t at = Records(bytes)[1].offset;
    Put32(bytes, at + 4, 0x7FFFFFF0);
    page.Metafile->SetEnhancedBytes(std::move(bytes), page.Metafile->Width(), page.Metafile->Height());
    TStandardPreview& w = Shown();
    ScopedMessageBoxRecorder boxes;
    const QImage image = w.PaintPanel->grab().toImage();
    const TPoint o = w.GetPageOrigin(0);
    EXPECT_EQ(Pixel(image, o.X + 150, o.Y + 150), White);
    EXPECT_EQ(Pixel(image, o.X, o.Y + 150), Black);  // the sheet is there
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace zn
