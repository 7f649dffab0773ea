// Run-time bands drawing onto recorded pages: placement at the page's y and
// column, the draw events and their order, invisible and empty bands, fit
// tests with columns and new pages, stretching to the tallest object,
// footers showing the previous record, chained data bands, fixed bands,
// empty rows, group values and the expansion before group footers.
#include "BandTestSupport.h"

#include <string>
#include <vector>

#include "model/DataSource.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/Variant.h"

namespace zn::bandtest {
namespace {

// Both tests that check a build error start from this text. One compares the whole message and the
// other only its beginning, so the closing carriage return is part of what must match.
const std::string Prefix = "Si è verificato un errore durante la fase di preparazione\r";

using TextList = std::vector<Text>;

// Adds an event log to the shared fixture. The log stays empty until a test calls LogEvents, so
// tests that only look at recorded pages or positions can leave it out.
class Drawing : public BandFixture {
protected:
    // Logs the draw events: "+name" before an object draws, "-name" after,
    // each with the number of records on the page at that moment.
    void LogEvents()
    {
        // Assigning here replaces any handler already set. A test with a handler of its own
        // therefore calls LogEvents first, then overrides one of the two events.
        report->OnDrawObject = [this](TznView* view) { Log("+", view); };
        report->OnDrawedObject = [this](TznView* view) { Log("-", view); };
    }
    // events and records grow together, so an index means the same moment in both. The count is 0
    // when the page canvas is not a recording one.
    void Log(const std::string& sign, TznView* view)
    {
        events.push_back(sign + view->Name);
        auto* canvas = dynamic_cast<TMetafileCanvas*>(PageCanvas);
        records.push_back(canvas ? canvas->RecordCount() : 0);
        // Band objects and after-draw events add no mode, so an index into modes does not match
        // the same index in events.
        if (auto* text = dynamic_cast<TznCustomMemoView*>(view); text && sign == "+")
            modes.push_back(text->DrawMode);
    }

    std::vector<std::string> events;
    std::vector<uint32_t> records;
    std::vector<uint8_t> modes;
};

TEST_F(Drawing, ObjectsAreDrawnAtTheBandsPageYAndColumnAndPutBackAfterwards)
{
    // The memo's position is relative to the band. With the band at page y 100 the text lands at
    // 100 + 2 + 1 = 103, and at x 50 + 2 = 52. The design values, including the band's own Y of
    // 300, must be back after Draw, or a second draw would start from shifted positions.
    TznBand& band = Band(bkMasterData);
    GiveView(bkMasterData, 300, 20);
    TznMemoView& memo = AddMemo(band, 50, 2, 100, 17, {"abc"});
    Build().CurY = 100;
    EXPECT_EQ(band.Draw(), 0);
    EXPECT_EQ(Build().CurY, 120);
    EXPECT_EQ(band.Y, 300);
    EXPECT_EQ(memo.X, 50);
    EXPECT_EQ(memo.Y, 2);

    // In the second of two columns everything moves by the column's offset.
    page->ColumnCount = 2;
    page->ColumnWidth = 300;
    page->ColumnGap = 20;
    // The column is entered by hand, so the index and the x position have to be set together. The
    // offset is the column width plus the gap, 300 + 20 = 320.
    Build().CurColumn = 1;
    Build().CurX = LeftX + 320;
    // The first draw left CurY at 120, so this copy lands at y 120 + 2 + 1 = 123 and x 50 + 320 +
    // 2 = 372.
    band.Draw();
    EXPECT_EQ(Texts(0), (TextList{{"abc", 52, 103}, {"abc", 372, 123}}));
}

TEST_F(Drawing, ObjectsOutsideBandsAndFixedBandsKeepTheirDesignPosition)
{
    AddMemo(Band(bkNone), 100, 500, 100, 17, {"free"});
    GiveView(bkOverlay, 200, 40);
    AddMemo(Band(bkOverlay), 40, 5, 100, 17, {"overlay"});
    GiveView(bkPageFooter, 900, 30);
    AddMemo(Band(bkPageFooter), 40, 3, 100, 17, {"footer"});
    SetBottom(1000); // the footer band now has objects: the limit is 970
    ASSERT_EQ(Build().BottomLimit, 970);
    Build().CurY = 333;

    Band(bkNone).Draw();
    Band(bkOverlay).Draw();
    Band(bkPageFooter).Draw();
    // None of the three bands may advance the fill position, since they are placed independently
    // of the data flow. The footer text lands at 970 + 3 + 1 = 974 and the overlay text at 200 + 5
    // + 1 = 206, neither of them related to 333.
    EXPECT_EQ(Build().CurY, 333);
    // The page footer is drawn at the bottom limit, the others where they lie.
    EXPECT_EQ(Texts(0), (TextList{{"free", 102, 501}, {"overlay", 42, 206}, {"footer", 42, 974}}));
}

TEST_F(Drawing, TheDrawEventsEncloseEachDrawAndTheBandObjectsEncloseItsObjects)
{
    GiveView(bkMasterData, 0, 40).SetName("Dati");
    AddMemo(Band(bkMasterData), 40, 0, 100, 17, {"a"}, "A");
    AddMemo(Band(bkMasterData), 40, 20, 100, 17, {"b"}, "B");
    LogEvents();
    Band(bkMasterData).Draw();

    EXPECT_EQ(events, (std::vector<std::string>{"+Dati", "+A", "-A", "+B", "-B", "-Dati"}));
    // Each object's records are made between its two events.
    EXPECT_LT(records[1], records[2]);
    // Indexes 1 to 4 are +A, -A, +B and -B. Equal counts at 2 and 3 show that nothing is recorded
    // between the end of one object and the start of the next.
    EXPECT_EQ(records[2], records[3]);
    EXPECT_LT(records[3], records[4]);
    EXPECT_EQ(modes, (std::vector<uint8_t>{dmNormal, dmNormal}));
}

TEST_F(Drawing, MeasuringDrawsOfAStretchedBandRaiseTheEventsToo)
{
    GiveView(bkMasterData, 0, 40).SetName("Dati");
    Band(bkMasterData).Stretched = 1;
    // The band and the object each carry their own stretch setting, and the test sets both. A
    // handler on such a band must expect several calls per object for one visible draw: here three
    // for A, but one pair for the band object around them all.
    AddMemo(Band(bkMasterData), 40, 0, 100, 17, {"a"}, "A").Flags = mfStretched;
    LogEvents();
    Band(bkMasterData).Draw();

    // The fit test measures, the drawing measures again, then draws.
    EXPECT_EQ(events, (std::vector<std::string>{"+Dati", "+A", "-A", "+A", "-A", "+A", "-A", "-Dati"}));
    EXPECT_EQ(modes, (std::vector<uint8_t>{dmMeasure, dmMeasure, dmAfterMeasure}));
}

TEST_F(Drawing, ABandObjectHiddenByTheHandlerDrawsNothingAndCountsAsDone)
{
    TznBandView& view = GiveView(bkMasterData, 0, 40);
    view.SetName("Dati");
    AddMemo(Band(bkMasterData), 40, 0, 100, 17, {"a"}, "A");
    LogEvents();
    // This replaces the before-draw handler from LogEvents, so it has to call Log itself to keep
    // the "+" entries. The after-draw handler stays in place and still logs "-Dati".
    report->OnDrawObject = [this, &view](TznView* drawn) {
        Log("+", drawn);
        if (drawn == &view)
            view.Visible = false;
    };
    Build().CurY = 100;

    // The result 0 and the unchanged CurY mean that a hidden band takes no space, although its
    // height is 40.
    EXPECT_EQ(Band(bkMasterData).Draw(), 0);
    EXPECT_EQ(Build().CurY, 100);
    EXPECT_EQ(events, (std::vector<std::string>{"+Dati", "-Dati"}));
    EXPECT_EQ(DrawingRecords(0), 0);
}

TEST_F(Drawing, ABandWithoutObjectsIsNeverDrawnButAColumnHeaderStillSetsTheColumnTop)
{
    // Both bands get a height and a band object, but no entry in their Objects list. That list
    // decides whether a band is drawn, so neither 40 nor 30 is added to CurY and not even the band
    // object raises an event.
    GiveView(bkMasterData, 0, 40);
    GiveView(bkColumnHeader, 0, 30);
    LogEvents();
    Build().CurY = 77;
    EXPECT_EQ(Band(bkMasterData).Draw(), 0);
    EXPECT_EQ(Band(bkColumnHeader).Draw(), 0);
    EXPECT_EQ(Build().CurY, 77);
    EXPECT_EQ(Build().ColumnTopY, 77);
    EXPECT_TRUE(events.empty());
}

TEST_F(Drawing, AFailingDrawIsABuildErrorNamingTheObjectAndStopsTheRest)
{
    GiveView(bkMasterData, 0, 40);
    TznMemoView& a = AddMemo(Band(bkMasterData), 40, 0, 100, 17, {"a"}, "A");
    AddMemo(Band(bkMasterData), 40, 20, 100, 17, {"b"}, "B");
    // The exception comes from the after-draw event, when A's text is already recorded. That is
    // why page 0 still holds "a" while B is missing.
    report->OnDrawedObject = [&a](TznView* view) {
        if (view == &a)
            throw Exception("guasto");
    };
    Build().CurY = 100;
    Band(bkMasterData).Draw();

    EXPECT_EQ(BuildErrorText, Prefix + "Errore. guasto\rOggetto: A\rBanda: Dati principali\rPagina: 1");
    EXPECT_EQ(Texts(0), (TextList{{"a", 42, 101}}));
    // The design position must come back on the failure path too, not just after a successful
    // draw.
    EXPECT_EQ(a.X, 40);
    EXPECT_EQ(a.Y, 0);
}

TEST_F(Drawing, ABandThatDoesNotFitIsDrawnOnTheNextPage)
{
    GiveView(bkMasterData, 0, 20);
    AddMemo(Band(bkMasterData), 40, 0, 100, 17, {"x"});
    Build().CurY = 990;
    // 990 + 20 passes the limit of 1000. The result is 1 although the band has been drawn, because
    // the move to the new page came from its own fit test.
    EXPECT_EQ(Band(bkMasterData).Draw(), 1);
    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(Build().CurY, TopY + 20);
    EXPECT_TRUE(Texts(0).empty());
    EXPECT_EQ(Texts(1), (TextList{{"x", 42, TopY + 1}}));
}

TEST_F(Drawing, OnlyThePageBreakTestKeepsTheColumnFooterFree)
{
    GiveView(bkColumnFooter, 0, 30); // a column footer band object without objects
    GiveView(bkMasterData, 0, 20);
    AddMemo(Band(bkMasterData), 40, 0, 100, 17, {"x"});
    // 960 + 20 passes the band's own fit test (1000) but not the page
    // break test (1000 - 30): the band breaks while it is drawn.
    Build().CurY = 960;
    // The result is 0 here, unlike a break caused by the fit test: 980 is within 1000, and the
    // page changes only once drawing is under way, because 980 is beyond 970.
    EXPECT_EQ(Band(bkMasterData).Draw(), 0);
    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(Texts(1), (TextList{{"x", 42, TopY + 1}}));
}

TEST_F(Drawing, ABandThatDoesNotFitMovesToTheNextColumnThenToANewPage)
{
    page->ColumnCount = 2;
    page->ColumnWidth = 300;
    page->ColumnGap = 20;
    // No column header has been drawn yet to record the column top, so it is set by hand. The next
    // column starts at this y: 100 plus 20 for the header and 20 for the band gives the 140
    // expected below.
    Build().ColumnTopY = 100;
    GiveView(bkColumnHeader, 0, 20);
    AddMemo(Band(bkColumnHeader), 40, 0, 100, 17, {"CH"});
    GiveView(bkColumnFooter, 0, 20);
    AddMemo(Band(bkColumnFooter), 40, 0, 100, 17, {"CF"});
    GiveView(bkMasterData, 0, 20);
    AddMemo(Band(bkMasterData), 40, 0, 100, 17, {"D"});

    Build().CurY = 985;
    Band(bkMasterData).Draw();
    EXPECT_EQ(Build().CurColumn, 1);
    EXPECT_EQ(Build().CurY, 140);
    EXPECT_EQ(newPages, 0);

    // Column 1 is the last of the two, so the same overflow, 985 + 20 = 1005, now opens a page and
    // returns to column 0. The first move only went 320 pixels to the right, which puts its texts
    // at x 40 + 320 + 2 = 362.
    Build().CurY = 985;
    Band(bkMasterData).Draw();
    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(Build().CurColumn, 0);
    // The column footer is drawn where the column ends, even below the limit.
    EXPECT_EQ(Texts(0), (TextList{{"CF", 42, 986}, {"CH", 362, 101}, {"D", 362, 121}, {"CF", 362, 986}}));
    EXPECT_EQ(Texts(1), (TextList{{"CH", 42, 41}, {"D", 42, 61}}));
}

TEST_F(Drawing, ABandTallerThanAnEmptyPageLeavesAnEmptyPageAndRunsPastTheBottom)
{
    // The page body is 200 - 40 = 160 pixels, so a band of 300 fits on no page. The number of page
    // changes has to be bounded, or the draw would never end; after the second one the band runs
    // from 40 to 340.
    SetBottom(200);
    GiveView(bkMasterData, 0, 300);
    AddMemo(Band(bkMasterData), 40, 0, 100, 17, {"T"});
    Build().CurY = 100;
    Band(bkMasterData).Draw();
    EXPECT_EQ(newPages, 2);
    EXPECT_TRUE(Texts(1).empty());
    EXPECT_EQ(Texts(2), (TextList{{"T", 42, TopY + 1}}));
    EXPECT_EQ(Build().CurY, TopY + 300);
}

TEST_F(Drawing, APageHeaderTallerThanThePageBodyIsDrawnOnceAndTheBuildGoesOn)
{
    // The header alone fills 40 to 1240, beyond the bottom of 1000. While a page change is drawing
    // it, it must not ask for another page, or each new page would open the next one. The data
    // text then follows at 1240 + 1 = 1241.
    GiveView(bkPageHeader, 0, 1200);
    AddMemo(Band(bkPageHeader), 40, 0, 100, 17, {"PH"});
    GiveView(bkMasterData, 0, 20);
    AddMemo(Band(bkMasterData), 40, 0, 100, 17, {"D"});
    Build().CurY = 990;
    Band(bkMasterData).Draw();

    // Every new page shows its header once; the band then runs past the bottom.
    EXPECT_EQ(newPages, 2);
    EXPECT_EQ(Texts(1), (TextList{{"PH", 42, 41}}));
    EXPECT_EQ(Texts(2), (TextList{{"PH", 42, 41}, {"D", 42, 1241}}));
}

TEST_F(Drawing, AFixedBandShownOutsideAPageChangeStillMovesToANewPage)
{
    // As at the start of a template page appended low on the previous one.
    GiveView(bkPageHeader, 0, 20);
    AddMemo(Band(bkPageHeader), 40, 0, 100, 17, {"PH"});
    Build().CurY = 990;
    Band(bkPageHeader).Draw();
    EXPECT_EQ(newPages, 1);
    EXPECT_TRUE(Texts(0).empty());
    // The fixture's page change draws the page header as well, so the test asks only that the new
    // page has text and not how many copies.
    EXPECT_FALSE(Texts(1).empty());
}

TEST_F(Drawing, AnObjectBelowStretchedTextsMovesByTheirGrowthsAndComesBack)
{
    TznBand& band = Band(bkMasterData);
    GiveView(bkMasterData, 500, 50);
    band.Stretched = 1;
    AddMemo(band, 40, 0, 100, 20, Lines(3)).Flags = mfStretched;  // grows to 47: +27
    AddMemo(band, 130, 0, 100, 20, Lines(5)).Flags = mfStretched; // grows to 77: +57
    // "Below" depends on horizontal overlap as well as on y. The stretched texts span x 40 to 140
    // and 130 to 230. C at 40 to 90 lies under the first, D at 200 to 220 under the second, and E
    // at 135 to 155 under both, so E moves by 27 + 57 = 84.
    TznMemoView& c = AddMemo(band, 40, 30, 50, 17, {"C"});        // below the first
    TznMemoView& e = AddMemo(band, 135, 30, 20, 17, {"E"});       // below both
    TznMemoView& d = AddMemo(band, 200, 30, 20, 17, {"D"});       // below the second
    Build().CurY = 100;
    band.Draw();

    // The band takes the height of its lowest object: E at 30 + 27 + 57, 17 high.
    EXPECT_EQ(band.CalculatedHeight, 131);
    EXPECT_EQ(Build().CurY, 231);
    const TextList texts = Texts(0);
    // Three lines, five lines and three single texts make 11, in the order the objects were added.
    // Index 2 is therefore the last line of the first text, and index 7 the last line of the
    // second.
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts[2], (Text{"L3", 42, 131}));
    EXPECT_EQ(texts[7], (Text{"L5", 132, 161}));
    EXPECT_EQ(texts[8], (Text{"C", 42, 158}));
    EXPECT_EQ(texts[9], (Text{"E", 137, 215}));
    EXPECT_EQ(texts[10], (Text{"D", 202, 188}));
    for (TznMemoView* moved : {&c, &e, &d}) {
        EXPECT_EQ(moved->Y, 30);
        // -1 marks an object with no saved position. A value left behind would show that the move
        // had not been fully undone.
        EXPECT_EQ(moved->StretchSavedY, -1);
    }
    EXPECT_EQ(band.Y, 500);
}

TEST_F(Drawing, AStretchedBandThatDoesNotFitGoesWholeToTheNextPage)
{
    TznBand& band = Band(bkMasterData);
    GiveView(bkMasterData, 0, 20);
    band.Stretched = 1;
    AddMemo(band, 40, 0, 100, 17, Lines(4)).Flags = mfStretched; // 62 high
    // At its design height of 20 the band would fit here, since 950 + 20 is below 1000. The
    // measured text ends at 950 + 62 = 1012, so the fit test has to use the stretched height.
    Build().CurY = 950;
    band.Draw();
    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(Build().CurY, TopY + 64);
    EXPECT_EQ(Texts(1).size(), 4u);
}

TEST_F(Drawing, ChainedDataBandsWithoutTheirOwnSourceAreDrawnAndMeasuredWithTheFirst)
{
    TznBand& first = Band(bkMasterData);
    GiveView(bkMasterData, 0, 20);
    AddMemo(first, 40, 0, 100, 17, {"a"});
    // The chain is linked by hand in both directions, with LastOfKind on the first band. The
    // second band has neither a band object nor a data source, so its height is set directly and
    // it is drawn as part of the first band's Draw.
    auto* second = new TznBand(bkMasterData, page);
    first.Next = second;
    second->Prev = &first;
    first.LastOfKind = second;
    second->Height = 30;
    AddMemo(*second, 40, 0, 100, 17, {"b"});

    EXPECT_EQ(first.CalcBandHeight(), 50);
    Build().CurY = 960; // 960 + 20 would fit, 960 + 50 does not
    first.Draw();
    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(Texts(1), (TextList{{"a", 42, 41}, {"b", 42, 61}}));
    EXPECT_EQ(Build().CurY, TopY + 50);
}

TEST_F(Drawing, AForcedNewPageFollowsATitleButNotADataBand)
{
    GiveView(bkReportTitle, 0, 20);
    AddMemo(Band(bkReportTitle), 40, 0, 100, 17, {"T"});
    Band(bkReportTitle).ForceNewPage = 1;
    GiveView(bkMasterData, 0, 20);
    AddMemo(Band(bkMasterData), 40, 0, 100, 17, {"D"});
    Band(bkMasterData).ForceNewPage = 1; // the record loop forces it

    Band(bkReportTitle).Draw();
    EXPECT_EQ(newPages, 1);
    // The title's page change has already happened, so D starts at the top of page 1. The count
    // stays at 1 because Draw leaves a data band's forced page to the record loop.
    Band(bkMasterData).Draw();
    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(Texts(1), (TextList{{"D", 42, 41}}));
}

// --- footers and data sources ---------------------------------------------------

class Footers : public Drawing {
protected:
    // Builds a source with three records, N = 1 to 3, and binds it to the master data band. The
    // binding goes by name, so the source is named and given its data set before InitDataSet runs.
    Footers()
    {
        orders = new TMemDataSet(form);
        orders->SetName("Orders");
        orders->AddField("N", ftInteger);
        for (int i = 1; i <= 3; ++i)
            orders->AppendRecord({i});
        auto* source = new TznDBDataSet(form);
        source->SetName("OrdersSource");
        source->SetDataSet(orders);
        Band(bkMasterData).InitDataSet("OrdersSource");
        data = Band(bkMasterData).DataSet;
        // The hook only records the step; the band moves the source itself. The lambda captures
        // nothing and reaches the fixture through current, which must be set before anything is
        // drawn.
        BandEngine.DoDataSetWork = [](TznBand& band, TznDataSetOperation operation) {
            current->steps.push_back({band.BandKind, operation});
        };
        current = this;
    }
    // Runs before the base destructor deletes the bands and the form, so no late call of the hook
    // can reach a fixture that is already gone.
    ~Footers() override
    {
        BandEngine.DoDataSetWork = nullptr;
        current = nullptr;
    }

    struct Step {
        // The kind of the band handed to the hook. When a footer is drawn this is the data band
        // that has the source, not the footer.
        uint8_t kind;
        TznDataSetOperation operation;
        bool operator==(const Step&) const = default;
    };
    inline static Footers* current = nullptr;
    std::vector<Step> steps;
    // The form owns this data set and its source, and deletes them with itself; the fixture just
    // keeps the pointers.
    TMemDataSet* orders = nullptr;
    TznDataset* data = nullptr;
};

TEST_F(Footers, AFooterAtAGroupBreakShowsThePreviousRecordAndTheSourceStepsForwardAgain)
{
    GiveView(bkMasterFooter, 0, 20);
    AddMemo(Band(bkMasterFooter), 40, 0, 100, 17, {"[Orders.N]"});
    ASSERT_NE(data, nullptr);
    data->First();
    data->Next(); // the next group's first record: 2
    // Drops whatever positioning may have logged, so that the comparison below sees the steps of
    // Draw alone.
    steps.clear();

    Build().CurY = 100;
    Band(bkMasterFooter).Draw();
    EXPECT_EQ(orders->FindField("N")->AsInteger(), 2);
    EXPECT_EQ(steps, (std::vector<Step>{{bkMasterData, opPrior}, {bkMasterData, opNext}}));

    // At the source's end the footer shows the last record as it stands.
    data->Next();
    // The first of the two calls reaches record 3, the second runs into the end with 3 still
    // current. A step back from here would print 2, which is why no step may be logged.
    data->Next();
    ASSERT_TRUE(data->Eof());
    steps.clear();
    Band(bkMasterFooter).Draw();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(Texts(0), (TextList{{"1", 42, 101}, {"3", 42, 121}}));
}

TEST_F(Footers, OnASubReportPageABandThatDoesNotFitIsNotDrawnAndAsksToBeRetried)
{
    Build().IsSubReportPage = 1;
    TznBandView& view = GiveView(bkMasterFooter, 0, 20);
    view.SetName("Piede");
    AddMemo(Band(bkMasterFooter), 40, 0, 100, 17, {"[Orders.N]"});
    data->First();
    data->Next();
    steps.clear();
    LogEvents();

    Build().CurY = 990;
    // Here 1 means that nothing was drawn. The source is stepped forward again even so, leaving
    // record 2 current, so a retry can step back to record 1 just as this attempt did.
    EXPECT_EQ(Band(bkMasterFooter).Draw(), 1);
    EXPECT_EQ(newPages, 0);
    EXPECT_EQ(Build().CurY, 990);
    EXPECT_EQ(orders->FindField("N")->AsInteger(), 2);
    EXPECT_EQ(steps, (std::vector<Step>{{bkMasterData, opPrior}, {bkMasterData, opNext}}));
    // No after-draw event for the band object.
    EXPECT_EQ(events.front(), "+Piede");
    EXPECT_NE(events.back(), "-Piede");
    EXPECT_EQ(DrawingRecords(0), 0);
}

// --- empty rows --------------------------------------------------------------

TEST_F(Drawing, EmptyRowsAreFramesOnThePageBeingFilledDownToTheReservedSpace)
{
    GiveView(bkMasterData, 0, 20);
    TznMemoView& memo = AddMemo(Band(bkMasterData), 40, 0, 100, 20, {"x"});
    memo.FrameSides = frAllSides;
    Band(bkMasterData).Draw(); // the object's canvas is now page 0's
    // The object still holds the canvas of page 0 from the draw above. Empty rows must go to the
    // page now being filled, which the single rectangle left on page 0 confirms.
    OpenPage();

    Build().CurY = 900;
    Band(bkMasterData).DrawEmptyRows(30);
    EXPECT_EQ(Build().CurY, 960);
    EXPECT_EQ(Band(bkMasterData).FillingEmptyRows, 0);
    EXPECT_TRUE(Texts(1).empty());
    const std::vector<TRect> rows = Rectangles(1);
    // The rows may reach 1000 - 30 = 970. They start at 900, 920 and 940; a fourth would end at
    // 980 and is left out, so CurY stops at 960.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (TRect{40, 900, 141, 921}));
    EXPECT_EQ(rows[2].Top, 940);
    EXPECT_EQ(Rectangles(0).size(), 1u);
}

TEST_F(Drawing, EmptyRowsStopWhenARowDoesNotAdvance)
{
    TznBandView& view = GiveView(bkMasterData, 0, 0);
    AddMemo(Band(bkMasterData), 40, 0, 100, 20, {"x"}).FrameSides = frAllSides;
    Build().CurY = 900;
    // The rows are repeated until the limit is reached, so a row that leaves CurY unchanged would
    // repeat forever. Both cases here, no height and an invisible band, have to end the loop at
    // once.
    Band(bkMasterData).DrawEmptyRows(0); // a height of 0
    EXPECT_EQ(Build().CurY, 900);

    Band(bkMasterData).Height = 20;
    view.Visible = false;
    Band(bkMasterData).DrawEmptyRows(0); // an invisible band
    EXPECT_EQ(Build().CurY, 900);
}

// --- groups and expansion ------------------------------------------------------

TEST_F(Drawing, GroupValuesAreStoredFromTheHeaderInwardEvenAfterAFailure)
{
    TznBand& outer = Band(bkGroupHeader);
    auto* middle = new TznBand(bkGroupHeader, page);
    auto* inner = new TznBand(bkGroupHeader, page);
    outer.Next = middle;
    middle->Next = inner;
    outer.GroupCondition = "1 + 1";
    // This condition cannot be evaluated. The failure is reported as a build error, but the chain
    // must go on, so the inner header still gets 2 * 3 = 6.
    middle->GroupCondition = "[NoSuchName]";
    inner->GroupCondition = "2 * 3";
    outer.InitGroupValues();

    EXPECT_EQ(VarCompare(outer.GroupValue, Variant(2)), 0);
    EXPECT_EQ(VarCompare(inner->GroupValue, Variant(6)), 0);
    // rfind with position 0 checks that the message starts with this text. The wording of the
    // cause after it is left open.
    EXPECT_EQ(BuildErrorText.rfind(Prefix + "Errore. ", 0), 0u) << BuildErrorText;
    EXPECT_NE(BuildErrorText.find("Banda: Intestazione gruppo"), std::string::npos);
}

TEST_F(Drawing, PrecalculationExpandsTheTextsAndKeepsTheirHighlightState)
{
    TznBand& footer = Band(bkGroupFooter);
    TznMemoView& lit = AddMemo(footer, 40, 0, 100, 17, {"[1 + 2]"});
    TznMemoView& plain = AddMemo(footer, 40, 20, 100, 17, {"x[2 * 2]"});
    lit.HighlightActive = 1;
    footer.PrecalcMemos();
    EXPECT_EQ(lit.DisplayLines.Strings(0), "3");
    EXPECT_EQ(plain.DisplayLines.Strings(0), "x4");
    // An active highlight comes out as -1 rather than 1, while an inactive one stays 0, so the two
    // remain distinguishable after the expansion.
    EXPECT_EQ(lit.HighlightActive, -1);
    EXPECT_EQ(plain.HighlightActive, 0);
    // The fixture starts with no current band, so PrecalcMemos has to set it itself.
    EXPECT_EQ(CurrentBand, &footer);
}

} // namespace
} // namespace zn::bandtest
