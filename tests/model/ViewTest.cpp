// The report object base: defaults, default names, gaps and inner
// rectangle, clip rectangle, copying, and what background and frame leave on
// a recorded page in each drawing situation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/EngineScope.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/PictureView.h"
#include "model/Report.h"
#include "model/View.h"
#include "platform/EmfRecorder.h"
#include "platform/EmfRecords.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/Metafile.h"

namespace zn {
namespace {

// An object of a given class name, for the naming rule.
class NamedView : public TznView {
public:
    // The base class derives both ClassName() and the default name from the string given here.
    NamedView(TznReport* report, std::string_view className) : TznView(report, className) {}
};

// The engine flags of the drawing situations, put back after each test.
class DrawFlags {
public:
    // Keeps the three globals as they were before the test. The setters below write the globals
    // directly and save nothing, so a test needs an instance of this class to undo them.
    DrawFlags() : document_(DocumentMode), first_(FirstPass), view_(CurrentView) {}
    // Also puts CurrentView back, which BeginDraw points at the test's own object.
    ~DrawFlags()
    {
        DocumentMode = document_;
        FirstPass = first_;
        CurrentView = view_;
    }
    // A copy would put the same values back a second time, at the end of its own life.
    DrawFlags(const DrawFlags&) = delete;
    DrawFlags& operator=(const DrawFlags&) = delete;

    static void ReportOutput() { DocumentMode = 1, FirstPass = 0; }
    static void Design() { DocumentMode = 0, FirstPass = 0; }
    static void FirstPassOfTwo() { DocumentMode = 1, FirstPass = 1; }

private:
    uint8_t document_;
    uint8_t first_;
    TznView* view_;
};

// ---- defaults and names ----

TEST(ViewTest, DefaultsOfANewObject)
{
    EngineScope engine;
    // Taken before the test changes the decimal separator further down.
    FormatSettingsGuard settings;
    NamedView view(nullptr, "TznMemoView");
    EXPECT_EQ(view.Name, "Memo1");
    EXPECT_EQ(view.Report, nullptr);
    EXPECT_EQ(view.Band, nullptr);
    EXPECT_EQ(view.Canvas, nullptr);
    EXPECT_EQ(view.DesignX, 0);
    EXPECT_EQ(view.DesignHeight, -1);
    EXPECT_EQ(view.DesignWidth, 0);
    EXPECT_EQ(view.FrameSides, 0);
    EXPECT_EQ(view.FrameWidth, 1);
    EXPECT_EQ(view.FrameColor, clBlack);
    // This value stands for no fill: with it and without sides, report output paints nothing.
    EXPECT_EQ(view.FillColor, 0x1FFFFFFF);
    EXPECT_EQ(view.Format, 0x22Cu); // text, 2 decimals, ","
    EXPECT_TRUE(view.FormatString.empty());
    EXPECT_EQ(view.Memo.Count(), 0);
    EXPECT_EQ(view.DisplayLines.Count(), 0);
    EXPECT_TRUE(view.Visible);
    EXPECT_FALSE(view.IsDataBand());
    EXPECT_EQ(view.ClassName(), "TznMemoView");

    // The low byte of the default Format is the separator's character code, 2C for "," and 2E for
    // ".". It is taken when the object is constructed, so a new object is needed to see the
    // change.
    formatSettings().DecimalSeparator = ".";
    NamedView dotted(nullptr, "TznMemoView");
    EXPECT_EQ(dotted.Format, 0x22Eu);
}

TEST(ViewTest, DefaultNamesDropThreeAndFourCharactersOfTheClassName)
{
    // The first three and last four characters go: "TznMemoView" leaves "Memo", and the number is
    // appended. "TznView" leaves nothing, and "Tzn" is too short for both cuts, so those two give
    // the bare number.
    EXPECT_EQ(DefaultViewName("TznMemoView", 1), "Memo1");
    EXPECT_EQ(DefaultViewName("TznPictureView", 12), "Picture12");
    EXPECT_EQ(DefaultViewName("TznBandView", 3), "Band3");
    EXPECT_EQ(DefaultViewName("TznSubReportView", 1), "SubReport1");
    EXPECT_EQ(DefaultViewName("TznView", 2), "2");
    EXPECT_EQ(DefaultViewName("Tzn", 1), "1");

    EngineScope engine;
    TznReport report;
    TznSubReportView sub(&report);
    EXPECT_EQ(sub.Name, "SubReport1");
    EXPECT_EQ(sub.ObjectType, okSubReport);
}

TEST(ViewTest, TheFactoryMakesEachKindWithItsNameAndFormat)
{
    EngineScope engine;
    FormatSettingsGuard settings;
    TznReport report;
    // CreateViewObject is given no report, so the names below depend on the new report having made
    // itself the current one.
    ASSERT_EQ(CurrentReport, &report);
    struct Case {
        uint8_t kind;
        const char* name;
        uint32_t format;
    };
    // A band object starts with Format 0, not with the text format of the other kinds.
    const Case cases[] = {{okMemo, "Memo1", 0x22C}, {okPicture, "Picture1", 0x22C}, {okBand, "Band1", 0}};
    for (const Case& c : cases) {
        TznView* view = CreateViewObject(c.kind, "");
        ASSERT_NE(view, nullptr) << int(c.kind);
        // The page takes ownership, and from here on the name counts for the objects made later.
        report.Pages->Items(0)->AddObject(view);
        EXPECT_EQ(view->ObjectType, c.kind);
        EXPECT_EQ(view->Name, c.name);
        EXPECT_EQ(view->Format, c.format) << c.name;
    }
    // Objects keep the order in which they were added, so the indexes follow the table above.
    const std::vector<TznView*>& objects = report.Pages->Items(0)->Objects;
    EXPECT_NE(dynamic_cast<TznMemoView*>(objects[0]), nullptr);
    EXPECT_NE(dynamic_cast<TznPictureView*>(objects[1]), nullptr);
    EXPECT_NE(dynamic_cast<TznBandView*>(objects[2]), nullptr);

    // "Memo1" lies on the page, hence "Memo2". This object is not placed, so the test owns it and
    // has to free it.
    std::unique_ptr<TznView> memo(CreateViewObject(okMemo, ""));
    EXPECT_EQ(memo->Name, "Memo2");
    std::unique_ptr<TznView> sub(CreateViewObject(okSubReport, ""));
    ASSERT_NE(dynamic_cast<TznSubReportView*>(sub.get()), nullptr);
    EXPECT_EQ(sub->ObjectType, okSubReport);
    EXPECT_EQ(sub->Name, "SubReport1");
    EXPECT_EQ(sub->Format, 0x22Cu);
    static_cast<TznSubReportView*>(sub.get())->SubPage = -1; // shows no page, so frees none
}

class ViewNamesTest : public ::testing::Test {
protected:
    // Creates an object and puts it on the given page.
    TznView* Place(int page = 0, std::string_view className = "TznMemoView")
    {
        // The constructor chooses the name before the object is on the page, so it looks at the
        // earlier objects alone.
        auto* view = new NamedView(&report, className);
        report.Pages->Items(page)->AddObject(view);
        return view;
    }
    // The object first takes a default name and loses it again by the rename, which frees that
    // number for the next object.
    TznView* PlaceNamed(const std::string& name, int page = 0)
    {
        TznView* view = Place(page);
        view->SetName(name);
        return view;
    }

    EngineScope engine;
    TznReport report;
};

TEST_F(ViewNamesTest, EachNewObjectTakesTheFirstFreeNumber)
{
    EXPECT_EQ(Place()->Name, "Memo1");
    EXPECT_EQ(Place()->Name, "Memo2");
    EXPECT_EQ(Place()->Name, "Memo3");
    // Other classes count on their own.
    EXPECT_EQ(Place(0, "TznPictureView")->Name, "Picture1");
}

TEST_F(ViewNamesTest, ANameTakenInAnotherCaseIsSkipped)
{
    // Number 2 is taken in lower case, so the new objects get 1 and then 3.
    PlaceNamed("memo2");
    EXPECT_EQ(Place()->Name, "Memo1");
    EXPECT_EQ(Place()->Name, "Memo3");
}

TEST_F(ViewNamesTest, AGapLeftByAFreedObjectIsFilledAgain)
{
    // "Memo1" goes on page 0, "Memo2" and "Memo3" on page 1. The free number is sought over both
    // pages.
    report.Pages->AddPage();
    Place(0);
    TznView* second = Place(1);
    Place(1);
    // The removed object belongs to the caller again, hence the delete that follows.
    EXPECT_EQ(report.Pages->Items(1)->RemoveObject(0), second);
    delete second;
    // The new object fills the gap at 2. The next one has to pass "Memo3", which is still on the
    // other page, and gets 4.
    EXPECT_EQ(Place(0)->Name, "Memo2");
    EXPECT_EQ(Place(0)->Name, "Memo4");
}

TEST_F(ViewNamesTest, OnlyTheExactDecimalCandidatesCount)
{
    // None of these is "Memo1", "Memo2" or "Memo3" once case is ignored.
    for (const char* name : {"Memo01", "Memo1 ", " Memo1", "Memo1x", "Memo", "Memo-2", "Memox3", "Mem1", "Memo+3",
                             "MemoMemo1", "Memo3.0"})
        PlaceNamed(name);
    // These two do count, because case is ignored. They take 2 and 1 and leave 3 as the first free
    // number.
    PlaceNamed("MEMO2");
    PlaceNamed("mEmO1");
    // Numbers beyond what the objects could take do not matter either.
    PlaceNamed("Memo99999999999999999999");
    EXPECT_EQ(Place()->Name, "Memo3");
}

TEST_F(ViewNamesTest, TheObjectItselfNeverCollidesWithItsOwnName)
{
    TznView* first = Place();
    // With the object itself left out, its own number 1 is free to it. A null report has no
    // objects, so the last check gives 1 as well.
    EXPECT_EQ(FirstFreeViewName(&report, "TznMemoView", first), "Memo1");
    EXPECT_EQ(FirstFreeViewName(&report, "TznMemoView", nullptr), "Memo2");
    EXPECT_EQ(FirstFreeViewName(nullptr, "TznMemoView", nullptr), "Memo1");
}

TEST_F(ViewNamesTest, TheResultIsWhatAFreeNameSearchByNameFinds)
{
    // The literal rule: count up until no other object has the candidate.
    auto searched = [this](std::string_view className, const TznView* exclude) {
        // The slow search, used as the reference: it looks up each candidate by name until one is
        // not found.
        for (int32_t n = 1;; ++n)
            if (!FindObjectByName(&report, DefaultViewName(className, n), exclude))
                return DefaultViewName(className, n);
    };
    report.Pages->AddPage();
    const char* names[] = {"Band2", "memo4", "MEMO1", "Memo007", "Picture1", "memo3", "Band1",
                           "Memo6", "x",     "Memo2", "memo5",   "Band10",   "MeMo8"};
    int page = 0;
    // The names go to the two pages in turn, starting with page 0, so that page already has a
    // first object to leave out in the first round. The comparison runs after each name, so a
    // failure shows which one caused it.
    for (const char* name : names) {
        PlaceNamed(name, page);
        page = 1 - page;
        for (const char* cls : {"TznMemoView", "TznBandView", "TznPictureView", "TznView"}) {
            EXPECT_EQ(FirstFreeViewName(&report, cls, nullptr), searched(cls, nullptr)) << cls << " after " << name;
            const TznView* first = report.Pages->Items(0)->Objects.front();
            EXPECT_EQ(FirstFreeViewName(&report, cls, first), searched(cls, first)) << cls << " after " << name;
        }
    }
}

// ---- gaps, inner and clip rectangles ----

TEST(ViewTest, GapsAndInnerRectangleByFrameWidth)
{
    struct Case {
        int32_t frameWidth;
        int32_t gapX, gapY;
        TRect allSides; // for X 100, Y 200, Width 108, Height 54
    };
    // With h = width div 2 and q = (width - 1) div 2, the gaps are h + 2 and h div 2 + 1. Left and
    // top move in by q, right and bottom by h. For width 4, h is 2 and q is 1: the left side is
    // 100 + 1, the right side 209 - 2 = 207.
    const Case cases[] = {
        {1, 2, 1, {100, 200, 209, 255}},
        {2, 3, 1, {100, 200, 208, 254}},
        {4, 4, 2, {101, 201, 207, 253}},
        {5, 4, 2, {102, 202, 207, 253}}, // (X + 2, Y + 2, X + W - 1, Y + H - 1)
    };
    for (const Case& c : cases) {
        TznView view(nullptr);
        view.X = 100;
        view.Y = 200;
        view.Width = 108;
        view.Height = 54;
        view.FrameWidth = c.frameWidth;
        view.FrameSides = frAllSides;
        view.CalcGaps();
        EXPECT_EQ(view.GapX, c.gapX) << c.frameWidth;
        EXPECT_EQ(view.GapY, c.gapY) << c.frameWidth;
        EXPECT_EQ(view.InnerRect, c.allSides) << c.frameWidth;

        // Without sides the rectangle is the object's plus one pixel.
        view.FrameSides = 0;
        // The second call must start from the object's own box again and not from the rectangle
        // shrunk before. The gaps depend on the frame width alone and stay the same.
        view.CalcGaps();
        EXPECT_EQ(view.GapX, c.gapX);
        EXPECT_EQ(view.InnerRect, Rect(100, 200, 209, 255)) << c.frameWidth;
    }
}

TEST(ViewTest, InnerRectangleMovesOnlyTheSidesThatAreSet)
{
    TznView view(nullptr);
    view.X = 10;
    view.Y = 20;
    view.Width = 30;
    view.Height = 40;
    view.FrameWidth = 5; // h 2, q 2
    view.FrameSides = frLeft | frBottom;
    view.CalcGaps();
    // Left is 10 + 2 and bottom 61 - 2; top 20 and right 41 belong to sides that are not set and
    // stay at the box plus one pixel.
    EXPECT_EQ(view.InnerRect, Rect(12, 20, 41, 59));
    view.FrameSides = frTop | frRight;
    view.CalcGaps();
    EXPECT_EQ(view.InnerRect, Rect(10, 22, 39, 61));
}

TEST(ViewTest, ClipRectangleHoldsTheFrame)
{
    TznView view(nullptr);
    view.X = 100;
    view.Y = 200;
    view.Width = 108;
    view.Height = 54;
    view.FrameWidth = 4; // outwards 2 to the left and top, 1 to the right and bottom
    // The frame width counts only where a side is set. Without sides the result is the box plus
    // one pixel, whatever the width.
    EXPECT_EQ(view.GetClipRgn(false), Rect(100, 200, 209, 255));
    view.FrameSides = frAllSides;
    EXPECT_EQ(view.GetClipRgn(false), Rect(98, 198, 210, 256));
    // The argument true widens the rectangle by 10 pixels on each side: 98 becomes 88 and 210
    // becomes 220.
    EXPECT_EQ(view.GetClipRgn(true), Rect(88, 188, 220, 266));
    view.FrameSides = frLeft;
    EXPECT_EQ(view.GetClipRgn(false), Rect(98, 200, 209, 255));
}

TEST(ViewTest, CoordinatesNearTheLimitsStayInRange)
{
    TznView view(nullptr);
    // X + Width is 2147484600, above the 32-bit maximum of 2147483647. The right edge has to stop
    // at the maximum, since wrapping around would make it negative.
    view.X = 2147483600;
    view.Width = 1000;
    view.FrameSides = frAllSides;
    view.FrameWidth = 5;
    view.CalcGaps();
    EXPECT_EQ(view.InnerRect.Right, 2147483647);
    EXPECT_EQ(view.GetClipRgn(true).Right, 2147483647);
}

TEST(ViewTest, TheMostNegativeFrameWidthGivesItsExactGaps)
{
    // A damaged file's frame width of -2147483648: h = -1073741824 and
    // q = -2147483649 div 2 = -1073741824 (truncated toward zero).
    TznView view(nullptr);
    view.X = 100;
    view.Y = 200;
    view.Width = 108;
    view.Height = 54;
    view.FrameSides = frAllSides;
    // Width - 1 no longer fits 32 bits here, so the calculation needs a wider type to reach the
    // exact q. The results themselves fit, although the clip rectangle comes out with its left
    // edge to the right of its right edge.
    view.FrameWidth = INT32_MIN;
    view.CalcGaps();
    EXPECT_EQ(view.GapX, -1073741822);
    EXPECT_EQ(view.GapY, -536870911);
    // (100 + q, 200 + q, 209 - h, 255 - h)
    EXPECT_EQ(view.InnerRect, Rect(-1073741724, -1073741624, 1073742033, 1073742079));
    // (100 - h, 200 - h, 209 + q, 255 + q)
    EXPECT_EQ(view.GetClipRgn(false), Rect(1073741924, 1073742024, -1073741615, -1073741569));
}

// ---- copying ----

TEST(ViewTest, AssignCopiesTheStoredFieldsAndAFreeName)
{
    EngineScope engine;
    TznReport report;
    auto* source = new NamedView(&report, "TznMemoView");
    report.Pages->Items(0)->AddObject(source);
    // The numeric fields from X to Format get the values 1 to 11, so a field copied into the wrong
    // place shows up in the checks.
    source->ObjectType = okPicture;
    source->Pending = 1;
    source->X = 1;
    source->Y = 2;
    source->Width = 3;
    source->Height = 4;
    source->Flags = 5;
    source->FrameSides = 6;
    source->FrameWidth = 7;
    source->FrameColor = 8;
    source->FrameStyle = 9;
    source->FillColor = 10;
    source->Format = 11;
    source->FormatString = "#,##0";
    source->Memo.Add("uno");
    source->Memo.Add("due");
    source->Visible = false;
    // Working fields, set to values other than 0 so that copying them by mistake would be noticed.
    source->DesignX = 12;
    source->GapX = 13;

    NamedView copy(&report, "TznMemoView");
    ASSERT_EQ(copy.Name, "Memo2");
    // An old line that must be gone afterwards: the memo lines are replaced, not added to.
    copy.Memo.Add("vecchia");
    copy.Assign(*source);
    EXPECT_EQ(copy.ObjectType, okPicture);
    EXPECT_EQ(copy.Pending, 1);
    EXPECT_EQ(copy.X, 1);
    EXPECT_EQ(copy.Y, 2);
    EXPECT_EQ(copy.Width, 3);
    EXPECT_EQ(copy.Height, 4);
    EXPECT_EQ(copy.Flags, 5);
    EXPECT_EQ(copy.FrameSides, 6);
    EXPECT_EQ(copy.FrameWidth, 7);
    EXPECT_EQ(copy.FrameColor, 8);
    EXPECT_EQ(copy.FrameStyle, 9);
    EXPECT_EQ(copy.FillColor, 10);
    EXPECT_EQ(copy.Format, 11u);
    EXPECT_EQ(copy.FormatString, "#,##0");
    ASSERT_EQ(copy.Memo.Count(), 2);
    EXPECT_EQ(copy.Memo.Strings(0), "uno");
    EXPECT_EQ(copy.Memo.Strings(1), "due");
    EXPECT_FALSE(copy.Visible);
    // Working state is not copied.
    EXPECT_EQ(copy.DesignX, 0);
    EXPECT_EQ(copy.GapX, 0);
    // The source is in the report under that name: the copy keeps its own.
    EXPECT_EQ(copy.Name, "Memo2");

    // A name no other object has is taken.
    source->SetName("Totale");
    // In this second report no object is called "Totale", so the copy can take the name.
    TznReport other;
    NamedView foreign(&other, "TznMemoView");
    foreign.Assign(*source);
    EXPECT_EQ(foreign.Name, "Totale");
}

// ---- drawing ----

TEST(ViewTest, BeginDrawMakesTheObjectCurrentAndItsEndForgetsIt)
{
    // BeginDraw changes CurrentView, and this puts it back when the test ends.
    DrawFlags flags;
    TMetafile metafile;
    TMetafileCanvas canvas(metafile);
    {
        // The inner block destroys the view before CurrentView is checked. Were it not reset, it
        // would point at an object that is gone.
        TznView view(nullptr);
        view.BeginDraw(canvas);
        EXPECT_EQ(view.Canvas, &canvas);
        EXPECT_EQ(CurrentView, &view);
        try {
            view.Draw(canvas);
            // Reached only if Draw returns. The base class has no drawing of its own, so a derived
            // class has to supply one.
            ADD_FAILURE() << "the base draw raised nothing";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Abstract Error");
        }
    }
    EXPECT_EQ(CurrentView, nullptr);
}

// What the drawing records of a page say, in order: pens, solid brushes,
// rectangles, fills and lines (a move and the line to the next point).
std::vector<std::string> Drawn(const std::vector<uint8_t>& emfBytes)
{
    std::vector<std::string> out;
    emf::RecordReader reader(emfBytes);
    emf::Record r;
    // The current point, as a line record holds just its end. A move sets the point without any
    // output, and each line leaves it at its end, so connected lines need no move between them.
    int32_t px = 0, py = 0;
    char text[96];
    while (reader.next(r)) {
        switch (r.type) {
        case emf::EMR_CREATEPEN:
            // Offsets count from the start of the record, whose first 8 bytes are its type and
            // size. Style is at 12, width at 16 and colour at 24.
            std::snprintf(text, sizeof text, "pen style %u width %d color %06X", r.u32(12), r.i32(16), r.u32(24));
            out.emplace_back(text);
            break;
        case emf::EMR_CREATEBRUSHINDIRECT:
            if (r.u32(12) == 0) { // BS_SOLID
                std::snprintf(text, sizeof text, "brush color %06X", r.u32(16));
                out.emplace_back(text);
            }
            break;
        case emf::EMR_RECTANGLE:
            std::snprintf(text, sizeof text, "rectangle %d %d %d %d", r.i32(8), r.i32(12), r.i32(16), r.i32(20));
            out.emplace_back(text);
            break;
        // The record holds width and height, and the text gives the right and bottom edges, so a
        // fill can be compared with a rectangle directly.
        case emf::EMR_BITBLT: // a fill: destination x, y, width, height
            std::snprintf(text, sizeof text, "fill %d %d %d %d", r.i32(24), r.i32(28), r.i32(24) + r.i32(32),
                          r.i32(28) + r.i32(36));
            out.emplace_back(text);
            break;
        case emf::EMR_MOVETOEX:
            px = r.i32(8);
            py = r.i32(12);
            break;
        case emf::EMR_LINETO:
            std::snprintf(text, sizeof text, "line %d %d %d %d", px, py, r.i32(8), r.i32(12));
            out.emplace_back(text);
            px = r.i32(8);
            py = r.i32(12);
            break;
        default:
            break;
        }
    }
    // The loop also ends when the reader meets a damaged record, so a cut-off list must not pass
    // for a complete one.
    EXPECT_FALSE(reader.damaged());
    return out;
}

// Lists the type of each record, including those that Drawn leaves out, so two pages compare equal
// only if nothing at all was added.
std::vector<uint32_t> RecordTypes(const std::vector<uint8_t>& emfBytes)
{
    std::vector<uint32_t> types;
    emf::RecordReader reader(emfBytes);
    emf::Record r;
    while (reader.next(r))
        types.push_back(r.type);
    return types;
}

class ViewDrawingTest : public ::testing::Test {
protected:
    ViewDrawingTest()
    {
        view.X = 100;
        view.Y = 200;
        view.Width = 108;
        view.Height = 54;
        // A colour other than black, which tells the frame's pen from the black one of the corner
        // marks.
        view.FrameColor = clRed; // 0x0000FF: red in the low byte
    }

    // Background and frame as a text object draws them, on a new page.
    std::vector<uint8_t> Record()
    {
        TMetafile metafile;
        metafile.SetWidth(794);
        metafile.SetHeight(1123);
        {
            // The block ends the canvas before the metafile's bytes are taken.
            TMetafileCanvas canvas(metafile);
            view.BeginDraw(canvas);
            // Must come before the background, which fills the inner rectangle in design mode.
            view.CalcGaps();
            view.DrawBackground();
            view.DrawFrame();
        }
        // The view outlives the canvas, so the pointer that BeginDraw stored must not stay behind.
        view.Canvas = nullptr;
        return metafile.Bytes();
    }

    // A page of the same size on which nothing is drawn, for comparison with Record().
    static std::vector<uint8_t> EmptyPage()
    {
        TMetafile metafile;
        metafile.SetWidth(794);
        metafile.SetHeight(1123);
        { TMetafileCanvas canvas(metafile); }
        return metafile.Bytes();
    }

    // Declared before the view and so destroyed after it: the globals are put back once the view
    // is gone.
    DrawFlags flags;
    TznView view{nullptr};
};

TEST_F(ViewDrawingTest, AllFourSidesAreOneRectangle)
{
    DrawFlags::ReportOutput();
    view.FrameSides = frAllSides;
    view.FrameWidth = 2;
    // GDI's Rectangle leaves out its right and bottom edge. The corner 209, 255 therefore puts the
    // frame at 208 and 254, where the single side lines run as well.
    EXPECT_EQ(Drawn(Record()), (std::vector<std::string>{"pen style 0 width 2 color 0000FF",
                                                          "rectangle 100 200 209 255"}));
}

TEST_F(ViewDrawingTest, SomeSidesAreLinesInTheirOrder)
{
    DrawFlags::ReportOutput();
    view.FrameSides = frLeft | frBottom;
    // The pen is set once and serves both lines. They run along X, Y, X + Width and Y + Height.
    EXPECT_EQ(Drawn(Record()), (std::vector<std::string>{"pen style 0 width 1 color 0000FF",
                                                          "line 100 200 100 254", "line 100 254 208 254"}));

    // Right, left, bottom, top.
    view.FrameSides = frTop | frBottom | frRight;
    EXPECT_EQ(Drawn(Record()), (std::vector<std::string>{"pen style 0 width 1 color 0000FF",
                                                          "line 208 200 208 254", "line 100 254 208 254",
                                                          "line 100 200 208 200"}));
}

TEST_F(ViewDrawingTest, ReportOutputWithoutSidesOrFillPaintsNothing)
{
    DrawFlags::ReportOutput();
    // Bits above the four sides (where a band object keeps its kind) are no sides.
    view.FrameSides = 0x0130;
    // Comparing record types shows that not even a pen or brush is created when there is nothing
    // to paint.
    EXPECT_EQ(RecordTypes(Record()), RecordTypes(EmptyPage()));
}

TEST_F(ViewDrawingTest, ReportOutputFillsTheObjectsBox)
{
    DrawFlags::ReportOutput();
    view.FillColor = 0x00FFFF; // yellow
    view.FrameSides = frAllSides;
    // The fill ends at X + Width and Y + Height, one pixel short of the inner rectangle. It comes
    // before the frame, which is thus drawn on top of it.
    EXPECT_EQ(Drawn(Record()), (std::vector<std::string>{"brush color 00FFFF", "fill 100 200 208 254",
                                                          "pen style 0 width 1 color 0000FF",
                                                          "rectangle 100 200 209 255"}));
}

TEST_F(ViewDrawingTest, FirstPassPaintsNothingEvenWhenSet)
{
    // Fill and sides are both set, so it is the first pass alone that keeps the page empty.
    DrawFlags::FirstPassOfTwo();
    view.FillColor = 0x00FFFF;
    view.FrameSides = frAllSides;
    EXPECT_EQ(RecordTypes(Record()), RecordTypes(EmptyPage()));
}

TEST_F(ViewDrawingTest, DesignDrawingFillsTheInnerRectangleAndMarksCorners)
{
    DrawFlags::Design();
    // A width of 3 with no sides set must change nothing: the fill covers the whole box plus one
    // pixel, 209 by 255, and the marks keep their one-pixel pen. They lie at X and Y and at X +
    // Width - 1 = 207 and Y + Height - 1 = 253, two short lines to a corner.
    view.FrameWidth = 3;
    // No fill: white inside; no sides: a black one-pixel pen draws the corner marks.
    EXPECT_EQ(Drawn(Record()), (std::vector<std::string>{
                                   "brush color FFFFFF", "fill 100 200 209 255", "pen style 0 width 1 color 000000",
                                   "line 100 203 100 200", "line 100 200 104 200", "line 100 250 100 253",
                                   "line 100 253 104 253", "line 204 200 207 200", "line 207 200 207 204",
                                   "line 204 253 207 253", "line 207 253 207 249"}));
}

TEST_F(ViewDrawingTest, DrawingWithoutACanvasDoesNothing)
{
    DrawFlags::ReportOutput();
    view.FrameSides = frAllSides;
    view.FillColor = clWhite;
    // BeginDraw was not called, so Canvas is still null. Both methods must return before they use
    // it, though fill and sides are set.
    view.DrawBackground();
    view.DrawFrame();
    SUCCEED();
}

} // namespace
} // namespace zn
