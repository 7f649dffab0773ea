// Prepared pages: adding a page for a template page (paper, scaling,
// metrics, the recording canvas), the list's index rule and Clear.
#include "build/EMFPages.h"

#include <gtest/gtest.h>

#include "PreparedPageTestSupport.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Report.h"
#include "platform/Exception.h"

namespace zn {

namespace {

// Exercises a report's prepared-page list through AddPage, Items and Clear. A4 supplies the
// template page, AddPage turns it into a list entry with a metafile and an open canvas, and the
// global PageCanvas then points at that canvas. Engine is declared before report, so it is built
// first and destroyed last. Tests that close a canvas themselves also have to deal with
// PageCanvas, which does not own what it points at.
class EMFPagesTest : public ::testing::Test {
protected:
    EngineScope engine;
    TznReport report;

    TznEMFPages& Pages() { return *report.EMFPages; }
    // An A4 template page (2100 x 2970 tenths of a millimetre).
    TznPage& A4(int32_t scaleX = 100, int32_t scaleY = 100, uint8_t orientation = 0)
    {
        // Each call destroys the template made by the previous one, so a test may use only the
        // latest reference.
        page = std::make_unique<TznPage>(9, 2100, 2970, orientation);
        page->ScaleX = scaleX;
        page->ScaleY = scaleY;
        return *page;
    }
    std::unique_ptr<TznPage> page;
};

TEST_F(EMFPagesTest, UnscaledPageKeepsItsPaperAndMetrics)
{
    TznPage& templatePage = A4();
    // A4 in page pixels: 2100 * 96 div 254 = 793, 2970 * 96 div 254 = 1122.
    ASSERT_EQ(templatePage.Metrics.Width, 793);
    ASSERT_EQ(templatePage.Metrics.Height, 1122);

    Pages().AddPage(templatePage);

    ASSERT_EQ(Pages().Count(), 1);
    const TPreparedPage& p = *Pages().Items(0);
    preparedtest::ExpectA4PortraitPage(p);
    ASSERT_TRUE(p.Metafile);
    EXPECT_EQ(p.Metafile->Width(), 793);
    EXPECT_EQ(p.Metafile->Height(), 1122);
    ASSERT_TRUE(p.Canvas);
    EXPECT_EQ(PageCanvas, p.Canvas.get());
}

// One row of expected sizes. For 50 x 50 the paper is 2100 * 50 / 100 = 1050 wide and the metrics
// 793 * 50 / 100, rounded to 396.
struct ScaleCase {
    int32_t scaleX, scaleY;
    // 256 as soon as one factor differs from 100, as in the 100 x 50 row; an unscaled page keeps
    // 9.
    int16_t paperSize;
    int32_t width, height;                  // tenths of a millimetre
    int32_t metricsWidth, metricsHeight;    // page pixels
    int32_t printableWidth, printableHeight;
    // Matches the rounded metrics with the scale taken out again, so a pixel can be lost: 396 *
    // 100 / 50 = 792, but 1586 * 100 / 200 = 793.
    int32_t metafileWidth, metafileHeight;  // page pixels, the template's own size
};

class EMFPagesScaleTest : public EMFPagesTest, public ::testing::WithParamInterface<ScaleCase> {};

// Template metrics of A4: 793 x 1122, printable 757 x 1086. Halves go to the
// even neighbour: 793 / 2 = 396.5 gives 396, 757 / 2 = 378.5 gives 378.
INSTANTIATE_TEST_SUITE_P(Scales, EMFPagesScaleTest,
                         ::testing::Values(ScaleCase{50, 50, 256, 1050, 1485, 396, 561, 378, 543, 792, 1122},
                                           ScaleCase{200, 200, 256, 4200, 5940, 1586, 2244, 1514, 2172, 793, 1122},
                                           ScaleCase{100, 50, 256, 2100, 1485, 793, 561, 757, 543, 793, 1122},
                                           ScaleCase{25, 100, 256, 525, 2970, 198, 1122, 189, 1086, 792, 1122}));

TEST_P(EMFPagesScaleTest, ScaledPageGetsCustomPaperAndScaledSizes)
{
    const ScaleCase& c = GetParam();
    Pages().AddPage(A4(c.scaleX, c.scaleY));

    const TPreparedPage& p = *Pages().Items(0);
    EXPECT_EQ(p.PaperSize, c.paperSize);
    EXPECT_EQ(p.Width, c.width);
    EXPECT_EQ(p.Height, c.height);
    EXPECT_EQ(p.Metrics.Width, c.metricsWidth);
    EXPECT_EQ(p.Metrics.Height, c.metricsHeight);
    EXPECT_EQ(p.Metrics.PrintableWidth, c.printableWidth);
    EXPECT_EQ(p.Metrics.PrintableHeight, c.printableHeight);
    // The printable offsets stay 18 at every scale, unlike the printable size.
    EXPECT_EQ(p.Metrics.PrintableLeft, 18);
    EXPECT_EQ(p.Metrics.PrintableTop, 18);
    EXPECT_EQ(p.Metafile->Width(), c.metafileWidth);
    EXPECT_EQ(p.Metafile->Height(), c.metafileHeight);
}

TEST_F(EMFPagesTest, LandscapePageKeepsItsOrientation)
{
    // Orientation 1 swaps the sides but not the paper size, and the metafile follows: 2970 * 96
    // div 254 = 1122.
    Pages().AddPage(A4(100, 100, 1));
    const TPreparedPage& p = *Pages().Items(0);
    EXPECT_EQ(p.Orientation, 1);
    EXPECT_EQ(p.PaperSize, 9);
    EXPECT_EQ(p.Width, 2970);
    EXPECT_EQ(p.Height, 2100);
    EXPECT_EQ(p.Metafile->Width(), 1122);
}

TEST_F(EMFPagesTest, ScaleOfZeroOrBelowIsRefusedBeforeAPageIsAdded)
{
    for (const auto& [sx, sy] : {std::pair{0, 100}, std::pair{100, 0}, std::pair{-50, 100}, std::pair{100, -1}}) {
        // Cleared in each round, so a canvas set before the refusal would show.
        PageCanvas = nullptr;
        EXPECT_THROW(Pages().AddPage(A4(sx, sy)), Exception) << sx << " x " << sy;
        EXPECT_EQ(Pages().Count(), 0);
        EXPECT_EQ(PageCanvas, nullptr);
    }
}

TEST_F(EMFPagesTest, ClosingTheCanvasCompletesTheMetafile)
{
    Pages().AddPage(A4());
    PageCanvas->Rectangle(10, 10, 100, 50);
    TPreparedPage& p = *Pages().Items(0);
    // The metafile stays empty while its canvas records; destroying the canvas fills it.
    EXPECT_TRUE(p.Metafile->Empty());
    p.Canvas.reset();
    // The canvas it pointed at is gone.
    PageCanvas = nullptr;
    ASSERT_FALSE(p.Metafile->Empty());
    const std::vector<uint8_t>& bytes = p.Metafile->Bytes();
    // Stops the test before the fixed offsets below are read from too short a buffer.
    ASSERT_GE(bytes.size(), 108u);
    EXPECT_EQ(bytes[0], 1); // EMR_HEADER
    EXPECT_EQ(std::string(bytes.begin() + 40, bytes.begin() + 44), " EMF");
}

TEST_F(EMFPagesTest, ClearClosesOpenCanvasesAndForgetsPageCanvas)
{
    Pages().AddPage(A4());
    // Leaves one page with a null canvas and the next with an open one, so Clear meets both.
    Pages().Items(0)->Canvas.reset();
    Pages().AddPage(A4());
    PageCanvas->Rectangle(0, 0, 20, 20); // still recording
    ASSERT_NE(PageCanvas, nullptr);

    Pages().Clear();
    EXPECT_EQ(Pages().Count(), 0);
    EXPECT_EQ(PageCanvas, nullptr);

    // A page canvas that is not one of the list's stays.
    TMetafile other;
    // Declared after its metafile, so it is destroyed first.
    TMetafileCanvas otherCanvas(other);
    Pages().AddPage(A4());
    PageCanvas = &otherCanvas;
    Pages().Clear();
    EXPECT_EQ(PageCanvas, &otherCanvas);
    // The global must not outlive the local canvas.
    PageCanvas = nullptr;
}

TEST_F(EMFPagesTest, ItemsOutsideTheListRaiseTheIndexError)
{
    Pages().AddPage(A4());
    EXPECT_NE(Pages().Items(0), nullptr);
    // With one page only index 0 is valid; these are its neighbours on either side.
    for (int32_t index : {-1, 1}) {
        try {
            Pages().Items(index);
            ADD_FAILURE() << "no error for " << index;
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

TEST_F(EMFPagesTest, PageCharsetOtherThanOneGoesToTheCanvasFont)
{
    Pages().AddPage(A4());
    // Read before PageCharset changes, to show that 238 is not simply the font's default.
    const uint8_t ownCharset = Pages().Items(0)->Canvas->Font().Charset();

    PageCharset = 238;
    Pages().AddPage(A4());
    // Set back before the check, so the font must have taken 238 while the page was added.
    PageCharset = 1;
    EXPECT_EQ(Pages().Items(1)->Canvas->Font().Charset(), 238);
    EXPECT_NE(ownCharset, 238);
}

} // namespace

} // namespace zn
