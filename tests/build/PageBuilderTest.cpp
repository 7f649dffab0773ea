// The page-building engine on whole template pages: title, page header,
// master data over an in-memory data set and page footer across prepared
// pages; the overlay and the objects outside bands; columns; forced new
// pages; bands taller than the page; empty rows; appending to the previous
// template page; recording for a sub-report. Every expected position is
// worked out from the page geometry of PageBuildTestSupport.h.
#include "PageBuildTestSupport.h"

#include <string>
#include <vector>

#include "model/Kinds.h"

namespace zn::pagetest {
namespace {

class PageBuilding : public PageBuildFixture {
protected:
    // Title, page header, master data ("Riga [N]"), page footer ("Piede
    // [PAGE#]"), an overlay and an object outside every band.
    void StandardTemplate(int records)
    {
        AddSource("Orders", Numbers(records));
        AddBand(bkReportTitle, 10, 30);
        AddText(10, 12, 200, 18, {"Titolo"});
        AddBand(bkPageHeader, 50, 20);
        AddText(10, 52, 200, 18, {"Intestazione"});
        AddBand(bkMasterData, 80, 20, "OrdersSource");
        AddText(10, 82, 200, 18, {"Riga [N]"});
        AddBand(bkPageFooter, 200, 30);
        AddText(10, 202, 200, 18, {"Piede [PAGE#]"});
        AddBand(bkOverlay, 300, 20);
        AddText(600, 305, 100, 18, {"Sfondo"});
        AddText(500, 250, 100, 18, {"Libero"});
    }

    // "Riga n" for n from `from` to `to`, the first at y, 20 pixels apart.
    static Texts Rows(int from, int to, int32_t y)
    {
        Texts rows;
        for (int n = from; n <= to; ++n, y += 20)
            rows.push_back({"Riga " + std::to_string(n), 12, y});
        return rows;
    }

    static Texts Join(std::initializer_list<Texts> parts)
    {
        Texts all;
        for (const Texts& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_F(PageBuilding, ATitleHeaderMasterDataAndFooterFillOnePage)
{
    StandardTemplate(3);
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(TextsOf(0), Join({{{"Sfondo", 602, 306}, {"Libero", 502, 251}, {"Titolo", 12, 43},
                                 {"Intestazione", 12, 73}},
                                Rows(1, 3, 93),
                                {{"Piede 1", 12, 373}}}));
}

TEST_F(PageBuilding, RecordsThatDoNotFitContinueOnANewPageWithOverlayHeaderAndFooter)
{
    StandardTemplate(20);
    std::vector<int32_t> progress;
    report->OnProgress = [&](int32_t n) { progress.push_back(n); };
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 2);
    // Rows from y 90 while they end at 370 at the latest (the footer's 30
    // pixels are kept free): 14 rows.
    EXPECT_EQ(TextsOf(0), Join({{{"Sfondo", 602, 306}, {"Libero", 502, 251}, {"Titolo", 12, 43},
                                 {"Intestazione", 12, 73}},
                                Rows(1, 14, 93),
                                {{"Piede 1", 12, 373}}}));
    // No title and no objects outside bands on a later page.
    EXPECT_EQ(TextsOf(1), Join({{{"Sfondo", 602, 306}, {"Intestazione", 12, 43}},
                                Rows(15, 20, 63),
                                {{"Piede 2", 12, 373}}}));
    EXPECT_EQ(progress, (std::vector<int32_t>{1})); // the page being completed
    EXPECT_EQ(PageBuild(*page).CurrentNo, 21);
}

TEST_F(PageBuilding, ThePreparationBuildsTheSamePages)
{
    StandardTemplate(20);
    std::vector<int32_t> progress;
    report->OnProgress = [&](int32_t n) { progress.push_back(n); };
    report->Prepare();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(TextsOf(1), Join({{{"Sfondo", 602, 306}, {"Intestazione", 12, 43}},
                                Rows(15, 20, 63),
                                {{"Piede 2", 12, 373}}}));
    // At the start, at the new page, after the template page and at the end.
    EXPECT_EQ(progress, (std::vector<int32_t>{1, 1, 2, 2}));
}

TEST_F(PageBuilding, WithoutHeaderOnTheFirstPageOrFooterOnTheLastOnlyTheOthersGetThem)
{
    StandardTemplate(20);
    page->PrintHeaderOnFirstPage = 0;
    page->PrintFooterOnLastPage = 0;
    BuildReport();

    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(TextsOf(0), Join({{{"Sfondo", 602, 306}, {"Libero", 502, 251}, {"Titolo", 12, 43}},
                                Rows(1, 15, 73),
                                {{"Piede 1", 12, 373}}}));
    EXPECT_EQ(TextsOf(1), Join({{{"Sfondo", 602, 306}, {"Intestazione", 12, 43}}, Rows(16, 20, 63)}));
}

TEST_F(PageBuilding, ACancelEndsTheRecordLoopAfterTheCurrentRecord)
{
    StandardTemplate(20);
    int rows = 0;
    report->OnDrawedObject = [&](TznView* view) {
        if (view->Memo.Count() > 0 && view->Memo.Strings(0) == "Riga [N]" && ++rows == 2)
            report->Terminated = 1;
    };
    BuildReport();

    ASSERT_EQ(PageCount(), 1);
    std::vector<std::string> texts;
    for (const Text& t : TextsOf(0))
        texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Sfondo", "Libero", "Titolo", "Intestazione", "Riga 1", "Riga 2",
                                               "Piede 1"}));
}

TEST_F(PageBuilding, APageWithoutBandObjectsShowsItsObjectsOnceAtTheirDesignPlaces)
{
    AddText(100, 200, 100, 18, {"Uno"});
    AddText(300, 50, 100, 18, {"Due"});
    BuildReport();

    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(TextsOf(0), (Texts{{"Uno", 102, 201}, {"Due", 302, 51}}));
}

TEST_F(PageBuilding, ASourceWithoutRecordsShowsNeitherTheLevelsHeaderNorItsFooter)
{
    AddSource("Orders", {});
    AddBand(bkReportTitle, 10, 30);
    AddText(10, 12, 200, 18, {"Titolo"});
    AddBand(bkMasterHeader, 50, 20);
    AddText(10, 52, 200, 18, {"Testata"});
    AddBand(bkMasterData, 80, 20, "OrdersSource");
    AddText(10, 82, 200, 18, {"Riga"});
    AddBand(bkMasterFooter, 110, 20);
    AddText(10, 112, 200, 18, {"Chiusura"});
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(TextsOf(0), (Texts{{"Titolo", 12, 43}}));
}

TEST_F(PageBuilding, ASecondColumnStartsAtTheColumnHeadersTopBeforeANewPage)
{
    AddSource("Orders", Numbers(20));
    page->ColumnCount = 2;
    page->ColumnGap = 10;
    AddBand(bkColumnHeader, 10, 20);
    AddText(10, 12, 100, 18, {"Colonna"});
    AddBand(bkMasterData, 80, 20, "OrdersSource");
    AddText(10, 82, 200, 18, {"Riga [N]"});
    BuildReport();

    ASSERT_EQ(PageCount(), 1);
    // Column width (740 - 40) div 2 = 350; the second column starts 360
    // pixels further right. 17 rows from y 60 end at 400.
    Texts second = Rows(18, 20, 63);
    for (Text& t : second)
        t.x += 360;
    EXPECT_EQ(TextsOf(0), Join({{{"Colonna", 12, 43}}, Rows(1, 17, 63), {{"Colonna", 372, 43}}, second}));
}

TEST_F(PageBuilding, ADataBandThatForcesNewPagesStartsNoneAfterItsLastRecord)
{
    AddSource("Orders", Numbers(3));
    AddBand(bkReportTitle, 10, 30);
    AddText(10, 12, 200, 18, {"Titolo"});
    TznBandView& data = AddBand(bkMasterData, 80, 20, "OrdersSource");
    data.Flags = bfForceNewPage;
    AddText(10, 82, 200, 18, {"Riga [N]"});
    BuildReport();

    ASSERT_EQ(PageCount(), 3);
    EXPECT_EQ(TextsOf(0), (Texts{{"Titolo", 12, 43}, {"Riga 1", 12, 73}}));
    EXPECT_EQ(TextsOf(1), (Texts{{"Riga 2", 12, 43}}));
    EXPECT_EQ(TextsOf(2), (Texts{{"Riga 3", 12, 43}}));
}

TEST_F(PageBuilding, ADataBandTallerThanThePageIsDrawnPastTheBottomAndTheBuildEnds)
{
    AddSource("Orders", Numbers(2));
    AddBand(bkMasterData, 80, 500, "OrdersSource");
    AddText(10, 82, 200, 18, {"Riga [N]"});
    BuildReport();

    // Each record breaks twice: once for the fit test, once more on the
    // empty page, where it then runs past the bottom.
    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 5);
    EXPECT_TRUE(TextsOf(0).empty());
    EXPECT_TRUE(TextsOf(1).empty());
    EXPECT_EQ(TextsOf(2), (Texts{{"Riga 1", 12, 43}}));
    EXPECT_TRUE(TextsOf(3).empty());
    EXPECT_EQ(TextsOf(4), (Texts{{"Riga 2", 12, 43}}));
}

TEST_F(PageBuilding, APageHeaderTallerThanThePageIsDrawnOncePerPage)
{
    AddSource("Orders", Numbers(1));
    AddBand(bkPageHeader, 10, 500);
    AddText(10, 12, 200, 18, {"Intestazione"});
    AddBand(bkMasterData, 600, 20, "OrdersSource");
    AddText(10, 602, 200, 18, {"Riga [N]"});
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    // The header leaves no room on any page: the row breaks on the first
    // page and once more on the next, and is drawn below the header there.
    ASSERT_EQ(PageCount(), 3);
    EXPECT_EQ(TextsOf(0), (Texts{{"Intestazione", 12, 43}}));
    EXPECT_EQ(TextsOf(1), (Texts{{"Intestazione", 12, 43}}));
    EXPECT_EQ(TextsOf(2), (Texts{{"Intestazione", 12, 43}, {"Riga 1", 12, 543}}));
}

TEST_F(PageBuilding, EmptyRowsFillTheSpaceDownToTheFootersOfTheLastRecord)
{
    AddSource("Orders", Numbers(3));
    TznBandView& data = AddBand(bkMasterData, 80, 20, "OrdersSource");
    data.Flags = bfFillList;
    TznMemoView& cell = AddText(10, 82, 100, 16, {"Riga [N]"});
    cell.FrameSides = frAllSides;
    AddBand(bkMasterFooter, 110, 20);
    AddText(10, 112, 200, 18, {"Fine"});
    BuildReport();

    ASSERT_EQ(PageCount(), 1);
    // Three records from y 40, then empty rows while 400 - y - 20 (the
    // footer) still holds 20: at 100, 120, ... 360; the footer at 380.
    const std::vector<TRect> frames = RectanglesOf(0);
    ASSERT_EQ(frames.size(), 17u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].Top, 42 + 20 * static_cast<int32_t>(i)) << i;
    EXPECT_EQ(TextsOf(0), Join({Rows(1, 3, 43), {{"Fine", 12, 383}}}));
}

TEST_F(PageBuilding, EmptyRowsStopWhenARowDoesNotAdvance)
{
    AddSource("Orders", Numbers(2));
    struct Case {
        const char* name;
        bool visible;
        int32_t height; // a band of height 0 holds no objects
    };
    for (const Case& c : {Case{"invisible band", false, 20}, Case{"band of height 0", true, 0}}) {
        SCOPED_TRACE(c.name);
        while (!page->Objects.empty())
            delete page->RemoveObject(0);
        TznBandView& data = AddBand(bkMasterData, 80, c.height, "OrdersSource");
        data.Flags = bfFillList;
        data.Visible = c.visible;
        if (c.height > 0)
            AddText(10, 80, 100, 16, {"Riga [N]"}).FrameSides = frAllSides;
        AddBand(bkMasterFooter, 110, 20);
        AddText(10, 112, 200, 18, {"Fine"});
        BuildReport();

        ASSERT_FALSE(BuildFailed) << BuildErrorText;
        ASSERT_EQ(PageCount(), 1);
        EXPECT_TRUE(RectanglesOf(0).empty());
        EXPECT_EQ(TextsOf(0), (Texts{{"Fine", 12, 43}}));
    }
}

class Appending : public PageBuilding {
protected:
    // A first template page: title "A" and `rows` rows of `height` pixels.
    void FirstPage(int rows, int32_t height)
    {
        AddSource("Orders", Numbers(rows));
        AddBand(bkReportTitle, 10, 30);
        AddText(10, 12, 200, 18, {"A"});
        AddBand(bkMasterData, 80, height, "OrdersSource");
        AddText(10, 82, 200, 18, {"Riga [N]"});
    }
    // A second one that continues the first: title "B", an overlay and an
    // object outside every band.
    TznPage* SecondPage()
    {
        TznPage* second = AddPage();
        second->AppendToPrevious = -1;
        AddBand(bkReportTitle, 10, 30, "", second);
        AddText(10, 12, 200, 18, {"B"}, second);
        AddBand(bkOverlay, 300, 20, "", second);
        AddText(600, 305, 100, 18, {"Sfondo"}, second);
        AddText(500, 250, 100, 18, {"Libero"}, second);
        return second;
    }
};

TEST_F(Appending, APageThatContinuesThePreviousOneGoesOnBelowItWithoutOverlayOrLooseObjects)
{
    FirstPage(2, 20);
    SecondPage();
    BuildReport();

    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(TextsOf(0), (Texts{{"A", 12, 43}, {"Riga 1", 12, 73}, {"Riga 2", 12, 93}, {"B", 12, 113}}));
}

TEST_F(Appending, APageThatEndedExactlyAtItsBottomLeavesNothingToAppendTo)
{
    FirstPage(11, 30); // 40 + 30 + 11 x 30 = 400
    SecondPage();
    BuildReport();

    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(TextsOf(0).size(), 12u);
    EXPECT_EQ(TextsOf(1), (Texts{{"Sfondo", 602, 306}, {"Libero", 502, 251}, {"B", 12, 43}}));
}

TEST_F(PageBuilding, ARecordedPageKeepsItsBandActionsAndDrawsNothing)
{
    TznDBDataSet* source = AddSource("Orders", Numbers(2));
    AddBand(bkReportTitle, 10, 30);
    AddText(10, 12, 200, 18, {"Titolo"});
    AddBand(bkMasterHeader, 50, 20);
    AddText(10, 52, 200, 18, {"Testata"});
    AddBand(bkMasterData, 80, 20, "OrdersSource");
    AddText(10, 82, 200, 18, {"Riga [N]"});
    AddBand(bkMasterFooter, 110, 20);
    AddText(10, 112, 200, 18, {"Chiusura"});
    DocumentMode = 1;
    CurrentReport = report;
    BuildingReport = report;
    BeginBuild(*page);
    PageRun(*page).Recording = 1;
    BuildPage(*page);

    TznBand* header = page->Bands[bkMasterHeader];
    TznBand* data = page->Bands[bkMasterData];
    TznBand* footer = page->Bands[bkMasterFooter];
    std::vector<std::pair<TznBand*, uint8_t>> actions;
    for (const TBandAction& a : PageRun(*page).BandActions)
        actions.emplace_back(a.Band, a.Action);
    EXPECT_EQ(actions, (std::vector<std::pair<TznBand*, uint8_t>>{{data, baFirst},
                                                                  {header, baShow},
                                                                  {data, baShow},
                                                                  {data, baNext},
                                                                  {data, baShow},
                                                                  {data, baNext},
                                                                  {footer, baShow}}));
    EXPECT_EQ(PageCount(), 0);
    EXPECT_EQ(PageBuild(*page).CurrentNo, 1); // the replay counts
    EXPECT_TRUE(source->Eof());
    EndBuild(*page);
    EXPECT_TRUE(PageRun(*page).BandActions.empty());
}

} // namespace
} // namespace zn::pagetest
