// The page-building engine's data levels: groups with their headers,
// footers and counters on the master level, master records with and
// without detail records, and the deferred headers that show only with a
// record of the innermost level. Positions from the page geometry of
// PageBuildTestSupport.h; no page footer, so bands may reach y 400.
#include "PageBuildTestSupport.h"

#include <string>
#include <vector>

#include "model/Kinds.h"

namespace zn::pagetest {
namespace {

class Groups : public PageBuildFixture {
protected:
    // Records (1, A), (2, A), (3, B): a group header on G, the master data
    // with its counters, a group footer with the group's sum and a master
    // footer.
    void Template()
    {
        AddSource("Orders", {{1, "A"}, {2, "A"}, {3, "B"}});
        AddBand(bkGroupHeader, 60, 20, "[G]");
        AddText(10, 62, 200, 18, {"Gruppo [G]"});
        AddBand(bkMasterData, 90, 20, "OrdersSource");
        AddText(10, 92, 300, 18, {"[LINE#]/[LINETHROUGH#]/[CURRENT#] [N]"});
        AddBand(bkGroupFooter, 120, 20);
        AddText(10, 122, 200, 18, {"Fine [G] [SUM([N])]"});
        AddBand(bkMasterFooter, 150, 20);
        AddText(10, 152, 200, 18, {"Chiusura"});
    }
};

TEST_F(Groups, AGroupBreakShowsTheFootersOfTheOldGroupThenTheHeaderOfTheNew)
{
    Template();
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 1);
    // The footers show the last record of their group; LINE# starts again
    // in each group, LINETHROUGH# and CURRENT# run on. The level's footer
    // comes with each group break and not once more at the end.
    EXPECT_EQ(TextsOf(0), (Texts{{"Gruppo A", 12, 43},
                                 {"1/1/1 1", 12, 63},
                                 {"2/2/2 2", 12, 83},
                                 {"Chiusura", 12, 103},
                                 {"Fine A 3", 12, 123},
                                 {"Gruppo B", 12, 143},
                                 {"1/3/3 3", 12, 163},
                                 {"Chiusura", 12, 183},
                                 {"Fine B 3", 12, 203}}));
}

TEST_F(Groups, AGroupHeaderThatForcesANewPageStartsEachLaterGroupOnOne)
{
    Template();
    for (TznView* view : page->Objects)
        if (auto* band = dynamic_cast<TznBandView*>(view); band && band->GetBandType() == bkGroupHeader)
            band->Flags = bfForceNewPage;
    BuildReport();

    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(TextsOf(1), (Texts{{"Gruppo B", 12, 43}, {"1/3/3 3", 12, 63}, {"Chiusura", 12, 83},
                                 {"Fine B 3", 12, 103}}));
}

TEST_F(Groups, EmptyRowsAtAGroupBreakKeepRoomForTheLevelsFooterAndTheGroupFooters)
{
    AddSource("Orders", {{1, "A"}, {2, "B"}});
    AddBand(bkGroupHeader, 60, 20, "[G]");
    AddText(10, 62, 200, 18, {"G [G]"});
    TznBandView& data = AddBand(bkMasterData, 90, 20, "OrdersSource");
    data.Flags = bfFillList;
    AddText(10, 92, 100, 16, {"[N]"}).FrameSides = frAllSides;
    AddBand(bkGroupFooter, 120, 20);
    AddText(10, 122, 200, 18, {"/G"});
    AddBand(bkMasterFooter, 150, 20);
    AddText(10, 152, 200, 18, {"M"});
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 2);
    // 40 pixels kept for the two footers: empty rows from 80 while
    // 400 - y - 40 holds 20, so up to the one at 340; the footers at 360
    // and 380. The next group's header no longer fits.
    EXPECT_EQ(TextsOf(0), (Texts{{"G A", 12, 43}, {"1", 12, 63}, {"M", 12, 363}, {"/G", 12, 383}}));
    EXPECT_EQ(RectanglesOf(0).size(), 15u);
    // The break at the end fills the last page the same way; the level's
    // end adds nothing more.
    EXPECT_EQ(TextsOf(1), (Texts{{"G B", 12, 43}, {"2", 12, 63}, {"M", 12, 363}, {"/G", 12, 383}}));
    EXPECT_EQ(RectanglesOf(1).size(), 15u);
}

TEST_F(Groups, AnInnerGroupClosesAndOpensAgainWithItsOuterGroup)
{
    AddSource("Orders", {{1, "A"}, {1, "B"}, {2, "B"}});
    AddBand(bkGroupHeader, 40, 20, "[G]");
    AddText(10, 42, 200, 18, {"G [G]"});
    AddBand(bkGroupHeader, 60, 20, "[N]");
    AddText(10, 62, 200, 18, {"N [N] [LINE#]"});
    AddBand(bkMasterData, 90, 20, "OrdersSource");
    AddText(10, 92, 200, 18, {"[G][N]"});
    AddBand(bkGroupFooter, 120, 20); // inner: level 0
    AddText(10, 122, 200, 18, {"/N"});
    AddBand(bkGroupFooter, 150, 20); // outer: level 1
    AddText(10, 152, 200, 18, {"/G"});
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    std::vector<std::string> texts;
    for (const Text& t : TextsOf(0))
        texts.push_back(t.text);
    // (1, A) -> (1, B): the outer group breaks, so the inner one closes and
    // opens with it although N did not change; (1, B) -> (2, B): only the
    // inner group breaks.
    EXPECT_EQ(texts, (std::vector<std::string>{"G A", "N 1 1", "A1", "/N", "/G", "G B", "N 1 1", "B1", "/N",
                                               "N 2 2", "B2", "/N", "/G"}));
}

TEST_F(Groups, AnEmptyConditionEndsTheGroupCheckSoInnerGroupsNeverBreak)
{
    AddSource("Orders", {{1, "A"}, {2, "B"}});
    AddBand(bkGroupHeader, 40, 20, "");
    AddText(10, 42, 200, 18, {"Esterno"});
    AddBand(bkGroupHeader, 60, 20, "[G]");
    AddText(10, 62, 200, 18, {"G [G]"});
    AddBand(bkMasterData, 90, 20, "OrdersSource");
    AddText(10, 92, 200, 18, {"[N]"});
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    EXPECT_EQ(TextsOf(0), (Texts{{"Esterno", 12, 43}, {"G A", 12, 63}, {"1", 12, 83}, {"2", 12, 103}}));
}

class MasterDetail : public PageBuildFixture {
protected:
    // Orders 1, 2 and 3; items (1, a), (1, b), (3, c) joined by N: order 2
    // has no items.
    void Template(bool printIfDetailEmpty)
    {
        AddSource("Orders", Numbers(3));
        TznDBDataSet* items = AddSource("Items", {{1, "a"}, {1, "b"}, {3, "c"}});
        items->Filter = "[Items.N] = [Orders.N]";
        items->Filtered = true;
        TznBandView& master = AddBand(bkMasterData, 60, 20, "OrdersSource");
        if (printIfDetailEmpty)
            master.Flags = bfPrintIfDetailEmpty;
        AddText(10, 62, 200, 18, {"Ordine [N] [CURRENT#]"});
        AddBand(bkDetailHeader, 90, 20);
        AddText(10, 92, 200, 18, {"Righe"});
        AddBand(bkDetailData, 120, 20, "ItemsSource");
        AddText(20, 122, 200, 18, {"- [G] [CURRENT#]"});
        AddBand(bkDetailFooter, 150, 20);
        AddText(10, 152, 200, 18, {"Fine righe"});
        AddBand(bkMasterFooter, 180, 20);
        AddText(10, 182, 200, 18, {"Fine ordini"});
    }
};

TEST_F(MasterDetail, AMasterRecordWithoutDetailsIsNotShownAndNotCounted)
{
    Template(false);
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 1);
    // The master record and the detail header wait for the first detail.
    EXPECT_EQ(TextsOf(0), (Texts{{"Ordine 1 1", 12, 43},
                                 {"Righe", 12, 63},
                                 {"- a 1", 22, 83},
                                 {"- b 2", 22, 103},
                                 {"Fine righe", 12, 123},
                                 {"Ordine 3 4", 12, 143},
                                 {"Righe", 12, 163},
                                 {"- c 4", 22, 183},
                                 {"Fine righe", 12, 203},
                                 {"Fine ordini", 12, 223}}));
}

TEST_F(MasterDetail, AMasterRecordThatPrintsIfDetailEmptyIsShownAlone)
{
    Template(true);
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    EXPECT_EQ(TextsOf(0), (Texts{{"Ordine 1 1", 12, 43},
                                 {"Righe", 12, 63},
                                 {"- a 1", 22, 83},
                                 {"- b 2", 22, 103},
                                 {"Fine righe", 12, 123},
                                 {"Ordine 2 4", 12, 143},
                                 {"Ordine 3 5", 12, 163},
                                 {"Righe", 12, 183},
                                 {"- c 5", 22, 203},
                                 {"Fine righe", 12, 223},
                                 {"Fine ordini", 12, 243}}));
}

TEST_F(MasterDetail, WhenNothingOfALevelIsShownAllItsWaitingBandsGoAndOuterOnesStay)
{
    // Order 1 has an item without parts, order 2 an item with a part. For
    // order 1 nothing of the detail level is shown: both its headers must
    // go, the master header must stay for order 2, and order 1 itself must
    // not be left waiting.
    AddSource("Orders", Numbers(2));
    TznDBDataSet* items = AddSource("Items", {{1, "i"}, {2, "j"}});
    items->Filter = "[Items.N] = [Orders.N]";
    items->Filtered = true;
    TznDBDataSet* parts = AddSource("Parts", {{2, "p"}});
    parts->Filter = "[Parts.N] = [Items.N]";
    parts->Filtered = true;
    AddBand(bkMasterHeader, 30, 20);
    AddText(10, 32, 200, 18, {"Ordini"});
    AddBand(bkMasterData, 60, 20, "OrdersSource");
    AddText(10, 62, 200, 18, {"Ordine [N]"});
    AddBand(bkDetailHeader, 90, 20);
    AddText(10, 92, 200, 18, {"H1"});
    AddBand(bkDetailHeader, 110, 20);
    AddText(10, 112, 200, 18, {"H2"});
    AddBand(bkDetailData, 140, 20, "ItemsSource");
    AddText(20, 142, 200, 18, {"- [G]"});
    AddBand(bkSubDetailData, 170, 20, "PartsSource");
    AddText(30, 172, 200, 18, {"+ [G]"});
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    std::vector<std::string> texts;
    for (const Text& t : TextsOf(0))
        texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Ordini", "Ordine 2", "H1", "H2", "- j", "+ p"}));
}

} // namespace
} // namespace zn::pagetest
