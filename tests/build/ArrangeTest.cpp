// Band arranging: the 22 bands of a template page, objects joining the band
// that holds their top, chains by top, table cells, leftovers outside every
// band, group pairing, columns, sub-report pages, binding the data sources,
// the aggregate pre-pass and giving the design geometry back.
#include "PageBuildTestSupport.h"

#include <string>
#include <vector>

#include "expr/Expr.h"
#include "model/Kinds.h"
#include "platform/Variant.h"

namespace zn::pagetest {
namespace {

// Start of the text expected in BuildErrorText. It ends with a carriage return because the source,
// band and page parts follow, each on its own line.
const std::string Prefix = "Si è verificato un errore durante la fase di preparazione\r";

// The tests call BeginBuild and EndBuild on single pages themselves, so the build's global state
// has to be set up here. Google Test makes a new fixture object for each test, so these three
// values are set afresh every time.
class Arranging : public PageBuildFixture {
protected:
    Arranging()
    {
        DocumentMode = 1;
        BuildingReport = report;
        TemplatePageNo = 1;
    }

    // Gives the head of the chain for one kind; further bands of that kind are reached through
    // Next. Use it between BeginBuild and EndBuild, since EndBuild leaves every slot null.
    TznBand* Bands(uint8_t kind) const { return page->Bands[kind]; }
};

TEST_F(Arranging, APageWithoutBandObjectsHasTwentyTwoEmptyBandsAndEveryObjectOutsideThem)
{
    // The lower text is added first on purpose: the leftovers must come out in the page's own
    // order (tops 200, 50), not sorted by top.
    TznMemoView& a = AddText(100, 200, 50, 20, {"a"});
    TznMemoView& b = AddText(300, 50, 60, 25, {"b"});
    BeginBuild(*page);

    // A kind without a band object still gets a TznBand, so a null View, not a null slot, tells
    // that the page has no such band.
    for (int kind = 0; kind < BandKindCount; ++kind) {
        TznBand* band = page->Bands[static_cast<size_t>(kind)];
        ASSERT_NE(band, nullptr) << kind;
        EXPECT_EQ(band->BandKind, kind);
        EXPECT_EQ(band->View, nullptr);
        EXPECT_EQ(band->Next, nullptr);
        // bkNone is left out because it collects the objects that no band holds, here both texts.
        if (kind != bkNone) {
            EXPECT_TRUE(band->Objects.empty()) << kind;
        }
    }
    EXPECT_EQ(Bands(bkNone)->Objects, (std::vector<TznView*>{&a, &b}));
    EXPECT_EQ(a.Band, Bands(bkNone));
    EXPECT_EQ(a.Y, 200); // absolute design position
    EXPECT_EQ(a.ParentBandKind, bkNone);
    EXPECT_FALSE(BuildFailed);

    EndBuild(*page);
    for (TznBand* band : page->Bands)
        EXPECT_EQ(band, nullptr);
    EXPECT_EQ(a.Band, nullptr);
    EXPECT_EQ(CurrentBand, nullptr);
}

TEST_F(Arranging, ObjectsJoinTheBandThatHoldsTheirTopButNotItsLastPixelRow)
{
    // The data band takes tops from 100 to 118 and the footer tops from 130 to 148; the last row
    // of each is already outside.
    AddBand(bkMasterData, 100, 20);
    AddBand(bkMasterFooter, 130, 20);
    TznMemoView& inside = AddText(10, 100, 50, 10, {"in"});
    TznMemoView& lastRow = AddText(10, 119, 50, 10, {"last"}); // 100 + 20 - 1
    TznMemoView& below = AddText(10, 149, 50, 10, {"below"});  // the footer's last row
    TznMemoView& next = AddText(10, 135, 50, 10, {"footer"});
    BeginBuild(*page);

    EXPECT_EQ(Bands(bkMasterData)->Objects, (std::vector<TznView*>{&inside}));
    EXPECT_EQ(inside.Y, 0);
    EXPECT_EQ(inside.ParentBandKind, bkMasterData);
    EXPECT_EQ(Bands(bkMasterFooter)->Objects, (std::vector<TznView*>{&next}));
    // A joined object's Y is counted from its band's top: 135 - 130 = 5. The leftovers below keep
    // their page position.
    EXPECT_EQ(next.Y, 5);
    EXPECT_EQ(Bands(bkNone)->Objects, (std::vector<TznView*>{&lastRow, &below}));
    EXPECT_EQ(lastRow.Y, 119);

    EndBuild(*page);
    EXPECT_EQ(inside.Y, 100);
    EXPECT_EQ(next.Y, 135);
}

TEST_F(Arranging, BandsOfOneKindAreChainedByTopAndObjectsJoinTheFirstBandObjectThatHoldsThem)
{
    // Listed lower band first; the two overlap from 110 to 129.
    TznBandView& lower = AddBand(bkMasterHeader, 110, 40);
    TznBandView& upper = AddBand(bkMasterHeader, 60, 70);
    TznBandView& third = AddBand(bkMasterHeader, 300, 10);
    TznMemoView& shared = AddText(10, 115, 50, 10, {"x"});
    TznMemoView& top = AddText(10, 60, 50, 10, {"y"});
    BeginBuild(*page);

    // The chain runs by top, 60, 110, 300, although the page lists the bands as 110, 60, 300.
    TznBand* first = Bands(bkMasterHeader);
    ASSERT_EQ(first->View, &upper);
    ASSERT_NE(first->Next, nullptr);
    EXPECT_EQ(first->Next->View, &lower);
    ASSERT_NE(first->Next->Next, nullptr);
    EXPECT_EQ(first->Next->Next->View, &third);
    EXPECT_EQ(first->Next->Next->Next, nullptr);
    EXPECT_EQ(first->Prev, nullptr);
    EXPECT_EQ(first->Next->Prev, first);
    // LastOfKind on the head leads straight to the end of the chain, here the third band.
    EXPECT_EQ(first->LastOfKind, first->Next->Next);
    EXPECT_EQ(first->Y, 60);
    EXPECT_EQ(first->Height, 70);

    // The lower band object comes first in the page's list, so it takes the
    // object in the overlap.
    EXPECT_EQ(first->Next->Objects, (std::vector<TznView*>{&shared}));
    // 115 - 110 = 5 shows that the lower band took the text; counted from the upper band it would
    // be 55.
    EXPECT_EQ(shared.Y, 5);
    EXPECT_EQ(first->Objects, (std::vector<TznView*>{&top}));
    EndBuild(*page);
}

TEST_F(Arranging, TableCellsBelongToTheirTableBandAndToTheRowBandThatHoldsTheirTop)
{
    AddBand(bkMasterData, 100, 30);
    // A table band is a vertical strip crossing the row bands. X and Width are set by hand because
    // AddBand takes only top and height; the strip then covers x 200 to 299.
    TznBandView& table = AddBand(bkTableData, 0, 1000);
    table.X = 200;
    table.Width = 100;
    auto* sub = new TznSubReportView(report);
    sub->X = 10;
    sub->Y = 105;
    sub->Width = 50;
    sub->Height = 10;
    sub->SubPage = 5; // no such page: nothing is marked
    page->AddObject(sub);
    TznMemoView& cell = AddText(220, 110, 50, 10, {"cell"});
    TznMemoView& plain = AddText(10, 102, 50, 10, {"plain"});
    TznMemoView& loose = AddText(230, 500, 50, 10, {"loose"}); // in the table, in no row
    BeginBuild(*page);

    TznBand* row = Bands(bkMasterData);
    // Plain objects first, then table cells, then sub-report objects.
    EXPECT_EQ(row->Objects, (std::vector<TznView*>{&plain, &cell, sub}));
    // A cell stands in two object lists, but its Band is the table band. Its position mixes both:
    // X from the table (220 - 200 = 20), Y from the row (110 - 100 = 10).
    EXPECT_EQ(cell.Band, Bands(bkTableData));
    EXPECT_EQ(cell.X, 20);
    EXPECT_EQ(cell.Y, 10);
    EXPECT_EQ(cell.ParentBandKind, bkTableData);
    EXPECT_EQ(sub->Band, row);
    EXPECT_EQ(Bands(bkTableData)->X, 200);
    EXPECT_EQ(Bands(bkTableData)->Width, 100);
    // The table's list keeps the loose cell too, although that cell's Band is bkNone, so being in
    // this list does not prove that an object's Band is the table.
    EXPECT_EQ(Bands(bkTableData)->Objects, (std::vector<TznView*>{&cell, &loose}));
    // Outside every row band: drawn once at its design place.
    EXPECT_EQ(loose.Band, Bands(bkNone));
    EXPECT_EQ(loose.X, 230);
    EXPECT_EQ(loose.Y, 500);

    EndBuild(*page);
    EXPECT_EQ(cell.X, 220);
    EXPECT_EQ(cell.Y, 110);
}

TEST_F(Arranging, GroupHeadersPairWithGroupFootersFromTheInnermostOut)
{
    // Pairing starts at the header nearest the data and the footer nearest the data: 90 with 150,
    // then 70 with 170. The header at 50 finds no footer left.
    TznBandView& outer = AddBand(bkGroupHeader, 50, 10, "[G]");
    TznBandView& middle = AddBand(bkGroupHeader, 70, 10, "[H]");
    TznBandView& inner = AddBand(bkGroupHeader, 90, 10, "[N]");
    TznBandView& footer1 = AddBand(bkGroupFooter, 150, 10);
    TznBandView& footer2 = AddBand(bkGroupFooter, 170, 10);
    AddBand(bkMasterData, 110, 10);
    BeginBuild(*page);

    TznBand* h = Bands(bkGroupHeader);
    ASSERT_EQ(h->View, &outer);
    EXPECT_EQ(h->GroupCondition, "[G]");
    EXPECT_EQ(h->GroupFooter, nullptr); // more headers than footers: the outer one has none
    // Level 0 also belongs to the innermost pair, so a level alone does not identify a group; the
    // missing footer tells the two apart.
    EXPECT_EQ(h->GroupLevel, 0);
    ASSERT_EQ(h->Next->View, &middle);
    EXPECT_EQ(h->Next->GroupFooter->View, &footer2);
    EXPECT_EQ(h->Next->GroupLevel, 1);
    ASSERT_EQ(h->Next->Next->View, &inner);
    EXPECT_EQ(h->Next->Next->GroupFooter->View, &footer1);
    EXPECT_EQ(h->Next->Next->GroupLevel, 0);
    EXPECT_EQ(Bands(bkGroupFooter)->GroupLevel, 0);
    EXPECT_EQ(Bands(bkGroupFooter)->Next->GroupLevel, 1);
    EndBuild(*page);
}

TEST_F(Arranging, ColumnsOfZeroCountAsOneAndTheColumnWidthSharesThePage)
{
    page->ColumnCount = 0;
    BeginBuild(*page);
    // BeginBuild writes the corrected count into the page itself, so the division for the column
    // width has no zero divisor.
    EXPECT_EQ(page->ColumnCount, 1);
    EXPECT_EQ(page->ColumnWidth, RightX - LeftX);
    EndBuild(*page);

    page->ColumnCount = 3;
    BeginBuild(*page);
    // The division rounds down, so three columns cover 699 of the 700 pixels.
    EXPECT_EQ(page->ColumnWidth, 233); // 700 div 3
    EndBuild(*page);
}

TEST_F(Arranging, ZeroMarginsUseThePrintableArea)
{
    // With all four margins at zero the page edges come from the printer metrics instead, here 18
    // pixels in from each side.
    page->MarginTop = page->MarginLeft = page->MarginRight = page->MarginBottom = 0;
    BeginBuild(*page);
    EXPECT_EQ(PageTopY(*page), 18);
    EXPECT_EQ(PageLeftX(*page), 18);
    EXPECT_EQ(PageRightX(*page), page->Metrics.Width - 18);
    EXPECT_EQ(PageBottomY(*page), page->Metrics.Height - 18);
    EndBuild(*page);
}

TEST_F(Arranging, APageShownByASubReportOfAnEarlierPageLosesNewPagesAndSplitting)
{
    TznPage* second = AddPage();
    TznPage* third = AddPage();
    auto* sub = new TznSubReportView(report);
    // SubPage counts from zero: 1 is the second page, and 0 below is the first.
    sub->SubPage = 1;
    sub->Y = 500;
    page->AddObject(sub);
    // The third page shows the first, which is arranged before it.
    auto* back = new TznSubReportView(report);
    back->SubPage = 0;
    third->AddObject(back);
    // Both pages get the same flags, so any difference after the build comes from the order of
    // arranging alone.
    for (TznPage* p : {page, second}) {
        TznBandView& band = AddBand(bkMasterData, 100, 20, "", p);
        band.Flags = bfForceNewPage | bfAllowSplit;
    }
    // The marks are cleared before the first BeginBuild, because arranging one page marks another.
    // Clearing the second page's mark after the first page is arranged would lose it.
    PageBuild(*page).IsSubReportPage = 0;
    PageBuild(*second).IsSubReportPage = 0;
    // The order matters. The first page marks the second before the second's bands are made, so
    // those lose both flags. The third marks the first too late: its mark is set, but its finished
    // bands keep theirs.
    BeginBuild(*page);
    BeginBuild(*second);
    BeginBuild(*third);

    EXPECT_EQ(PageBuild(*second).IsSubReportPage, 1);
    EXPECT_EQ(second->Bands[bkMasterData]->ForceNewPage, 0);
    EXPECT_EQ(second->Bands[bkMasterData]->AllowSplit, 0);
    EXPECT_EQ(PageBuild(*page).IsSubReportPage, 1);
    EXPECT_EQ(page->Bands[bkMasterData]->ForceNewPage, 1);
    EXPECT_EQ(page->Bands[bkMasterData]->AllowSplit, 1);

    EndBuild(*third);
    EndBuild(*second);
    EndBuild(*page);
}

TEST_F(Arranging, DataBandsAreBoundToTheirSourcesAndCountersStartAtOne)
{
    // The band refers to the source as "OrdersSource", not by the name "Orders" given here.
    TznDBDataSet* source = AddSource("Orders", Numbers(3));
    AddBand(bkMasterData, 100, 20, "OrdersSource");
    // A stale value, so that the 1 expected below proves that BeginBuild resets the counter.
    PageBuild(*page).CurrentNo = 7;
    BeginBuild(*page);
    EXPECT_EQ(Bands(bkMasterData)->DataSet, source);
    EXPECT_TRUE(source->InitDone);
    EXPECT_EQ(PageBuild(*page).CurrentNo, 1);
    EXPECT_EQ(PageBuild(*page).ColumnNo, 1);
    EXPECT_EQ(PageRun(*page).Prepared, 1);
    EXPECT_EQ(CurrentView, nullptr); // the scratch object is gone
    EndBuild(*page);
    EXPECT_FALSE(source->InitDone); // given back with its band
    EXPECT_EQ(PageRun(*page).Prepared, 0);
}

TEST_F(Arranging, AnUnknownSourceIsABuildErrorAndTheGeometryStillComesBack)
{
    AddBand(bkDetailData, 100, 20, "Clienti");
    // This aggregate would be evaluated by the pre-pass, which must not start once binding has
    // failed.
    TznMemoView& text = AddText(10, 105, 50, 10, {"[SUM([N])]"});
    BeginBuild(*page);

    // BeginBuild returns normally and leaves the error in BuildFailed and BuildErrorText, so a
    // caller has to test the flag and still call EndBuild.
    EXPECT_TRUE(BuildFailed);
    EXPECT_EQ(BuildErrorText, Prefix + "Non è stato trovato il znDataset: Clienti\rBanda: Dati dettagli\rPagina: 1");
    EXPECT_EQ(PageRun(*page).Prepared, 0); // the pre-pass did not run
    // 105 - 100 = 5: the objects were already moved to band positions when binding failed, which
    // is why EndBuild is still needed.
    EXPECT_EQ(text.Y, 5);
    EndBuild(*page);
    EXPECT_EQ(text.Y, 105);
    EXPECT_EQ(text.Band, nullptr);
}

TEST_F(Arranging, TheAggregatePrePassRegistersCellsWithTheDataBandThatServesTheObject)
{
    AddSource("Orders", Numbers(3));
    AddBand(bkMasterData, 100, 20, "OrdersSource");
    AddBand(bkGroupFooter, 150, 20);
    AddBand(bkDetailData, 200, 20);
    AddText(10, 152, 80, 15, {"[SUM([N])]"});      // group footer: master data
    AddText(10, 202, 80, 15, {"[MAX([N])]"});      // detail data
    AddBand(bkMasterFooter, 250, 20);
    AddText(10, 252, 80, 15, {"[MIN([N])]"});      // master footer: master data
    // The count of 3 for the master data band includes this AVG, so the failing first line must
    // not stop the rest of the memo from being registered.
    AddText(10, 102, 80, 15, {"[G * 2]", "[AVG([N])]"}); // a failing operator gives 0 here
    FirstPass = 1;
    BeginBuild(*page);

    EXPECT_FALSE(BuildFailed) << BuildErrorText;
    EXPECT_EQ(Bands(bkMasterData)->Aggregates.Count(), 3);
    EXPECT_EQ(Bands(bkDetailData)->Aggregates.Count(), 1);
    // No band is left collecting once the pre-pass is over.
    EXPECT_EQ(CollectBand, nullptr);
    EXPECT_EQ(FirstPass, 1); // put back
    // Expression errors raise again after the pre-pass.
    Variant value;
    EXPECT_THROW(EvaluateExpression("'A' * 2", value), Exception);
    EndBuild(*page);
}

} // namespace
} // namespace zn::pagetest
