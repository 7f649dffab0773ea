// Sub-report objects: their look, their record, copying, and the deletion
// of the page they show.
#include "model/SubReportView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EngineScope.h"
#include "ReportFileTestSupport.h"
#include "ViewRecordingSupport.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Report.h"
#include "platform/Canvas.h"
#include "platform/Stream.h"

namespace zn {
namespace {

// The fixture notes three globals of the engine and puts them back, so a test may set them freely
// without affecting the next one. Members are built in the order they are declared: the engine
// scope is set up before the values are read, and the destructor body restores them while that
// scope still exists.
class SubReportTest : public ::testing::Test {
protected:
    SubReportTest() : savedVersion_(FileVersion), savedDocument_(DocumentMode), savedFirst_(FirstPass) {}
    ~SubReportTest() override
    {
        FileVersion = savedVersion_;
        DocumentMode = savedDocument_;
        FirstPass = savedFirst_;
    }

    EngineScope engine;

private:
    uint8_t savedVersion_;
    uint8_t savedDocument_;
    uint8_t savedFirst_;
};

TEST_F(SubReportTest, CaptionNumbersThePageFromOne)
{
    EXPECT_EQ(SubReportCaption(2), "SottoReport in pagina 3");
    EXPECT_EQ(SubReportCaption(0), "SottoReport in pagina 1");
    // For the largest 32-bit index the addition must happen in a wider type, or it would overflow
    // instead of giving 2147483648.
    EXPECT_EQ(SubReportCaption(2147483647), "SottoReport in pagina 2147483648");
}

TEST_F(SubReportTest, DrawsAWhiteBoxAndItsCaptionClippedInsideIt)
{
    TznSubReportView view(nullptr);
    view.X = 10;
    view.Y = 20;
    view.Width = 100;
    view.Height = 30;
    view.SubPage = 2;
    // The box always has a one-pixel frame, whatever the object had.
    view.FrameWidth = 5;
    view.FrameSides = 15;
    // Drawn in every situation: report output, first pass, hidden.
    DocumentMode = 1;
    FirstPass = 1;
    view.Visible = false;

    // DrawSubReport writes to the view as well as to the canvas: it forces the frame width to 1
    // and fills InnerRect, so both are checked after the drawing.
    const auto records = test::RecordDrawing([&](TCanvas& canvas) { DrawSubReport(view, canvas); });
    EXPECT_EQ(view.FrameWidth, 1);
    // Right and bottom lie one pixel past the size: 10 + 100 + 1 = 111 and 20 + 30 + 1 = 51. The
    // same rectangle is expected again as the drawn box and as the clip of the caption.
    EXPECT_EQ(view.InnerRect, Rect(10, 20, 111, 51));

    const auto rectangles = test::OfType(records, emf::EMR_RECTANGLE);
    ASSERT_EQ(rectangles.size(), 1u);
    // Offset 8 skips the type and size fields that open an EMF record; the box comes right after
    // them.
    EXPECT_EQ(rectangles[0]->rectAt(8), Rect(10, 20, 111, 51));
    EXPECT_EQ(rectangles[0]->state.pen.width, 1);
    EXPECT_EQ(rectangles[0]->state.pen.color, 0x000000u);
    EXPECT_EQ(rectangles[0]->state.brush.style, 0u); // solid
    EXPECT_EQ(rectangles[0]->state.brush.color, 0xFFFFFFu);

    const auto texts = test::OfType(records, emf::EMR_EXTTEXTOUTW);
    ASSERT_EQ(texts.size(), 1u);
    const auto text = emf::ReadTextRecord(texts[0]->record());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->units, u"SottoReport in pagina 3");
    // The caption starts two pixels in from the corner of the box: 10 + 2 and 20 + 2.
    EXPECT_EQ(text->reference, (TPoint{12, 22}));
    EXPECT_NE(text->options & ETO_CLIPPED, 0u);
    EXPECT_EQ(text->options & ETO_OPAQUE, 0u); // the brush is clear by then
    EXPECT_EQ(text->rect, Rect(10, 20, 111, 51));
    EXPECT_EQ(texts[0]->state.font.FaceName, "Arial");
    // A negative height asks GDI for a character height of 11 units instead of a cell height.
    EXPECT_EQ(texts[0]->state.font.Height, -11);
    EXPECT_EQ(texts[0]->state.font.Weight, FW_NORMAL);
    EXPECT_EQ(texts[0]->state.font.Italic, 0);
    EXPECT_EQ(texts[0]->state.textColor, 0x000000u);

    // The box comes first, the caption over it.
    EXPECT_LT(rectangles[0], texts[0]);
}

// Common record of a sub-report object at (10, 20), 100 x 30, version 29.
constexpr std::string_view CommonRecord = "0A000000 14000000 64000000 1E000000"
                                          "0000 0000 01000000 00000000 0000 FFFFFF1F 2C020000"
                                          "0100 0000" // empty format string
                                          "0000"      // no memo lines
                                          "01 0A 'SubReport1'";

TEST_F(SubReportTest, RecordIsTheCommonRecordThenThePageIndex)
{
    FileVersion = 29;
    // The page index takes four bytes, low byte first, so 02000000 is 2. The closing FF is not
    // part of the record and must stay unread.
    const std::string bytes = test::Hex(std::string(CommonRecord) + "02000000" + "FF");
    TMemoryStream stream;
    stream.WriteBytes(bytes);
    stream.SetPosition(0);
    TznSubReportView view(nullptr);
    LoadSubReportFromStream(view, stream);
    EXPECT_EQ(view.SubPage, 2);
    EXPECT_EQ(view.Width, 100);
    EXPECT_EQ(view.Name, "SubReport1");
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(bytes.size()) - 1);

    TMemoryStream written;
    SaveSubReportToStream(view, written);
    // Saving under the same file version must give back the loaded bytes, less the FF that was
    // never part of the record.
    EXPECT_SAME_BYTES(std::string(reinterpret_cast<const char*>(written.Memory()), written.Size()),
                      bytes.substr(0, bytes.size() - 1));
}

TEST_F(SubReportTest, RecordCutBeforeThePageIndexKeepsThePage)
{
    FileVersion = 29;
    TMemoryStream stream;
    // Only two of the four index bytes are present.
    stream.WriteBytes(test::Hex(std::string(CommonRecord) + "0200"));
    stream.SetPosition(0);
    TznSubReportView view(nullptr);
    // The two bytes that are there would read as 2, so a start value of 7 shows whether a partial
    // index was taken over.
    view.SubPage = 7;
    LoadSubReportFromStream(view, stream);
    EXPECT_EQ(view.SubPage, 7);
}

TEST_F(SubReportTest, AssignTakesThePageOfTheSource)
{
    TznSubReportView source(nullptr);
    source.SubPage = 4;
    source.X = 33;
    TznSubReportView copy(nullptr);
    AssignSubReport(copy, source);
    EXPECT_EQ(copy.SubPage, 4);
    EXPECT_EQ(copy.X, 33);
    EXPECT_EQ(copy.ObjectType, okSubReport);
}

TEST_F(SubReportTest, FreeingTheObjectDeletesItsPageUnlessMarked)
{
    TznReport report;
    report.Pages->AddPage();
    // A new report already holds one page, so this one is the third, at index 2, the value SubPage
    // gets below.
    TznPage* third = report.Pages->AddPage();

    auto* sub = new TznSubReportView(&report);
    sub->SubPage = 2;
    delete sub;
    ASSERT_EQ(report.Pages->Count(), 2);
    // The page is gone by now, so its address is only compared and not followed.
    EXPECT_EQ(std::find(report.Pages->List.begin(), report.Pages->List.end(), third), report.Pages->List.end());

    auto* marked = new TznSubReportView(&report);
    marked->SubPage = 1;
    // The mark makes the destructor leave the page alone: index 1 exists, yet the count stays at
    // 2.
    marked->Deleting = 1;
    delete marked;
    EXPECT_EQ(report.Pages->Count(), 2);
}

TEST_F(SubReportTest, EmptyingTheReportFreesEveryPageOnce)
{
    TznReport report;
    report.Pages->AddPage();
    report.Pages->AddPage();
    // The pages form a chain: page 0 holds the object that shows page 1, and page 1 holds the one
    // that shows page 2. Destroying such an object deletes its page, so pages can vanish while the
    // reset is still emptying the report.
    auto* first = new TznSubReportView(&report);
    first->SubPage = 1;
    report.Pages->Items(0)->AddObject(first);
    auto* second = new TznSubReportView(&report);
    second->SubPage = 2;
    report.Pages->Items(1)->AddObject(second);

    report.ResetReport();
    // A reset leaves one empty page, not a report without pages.
    EXPECT_EQ(report.Pages->Count(), 1);
    EXPECT_TRUE(report.Pages->Items(0)->Objects.empty());
}

} // namespace
} // namespace zn
