// Sub-report objects in real builds: the shown page's data levels drawn
// inside the band that holds the object, side by side, on into a second
// column and a further page, group breaks, a band taller than an empty
// page, and the page indexes that are build errors.
#include "PageBuildTestSupport.h"

#include <string>
#include <vector>

#include "build/SubReports.h"
#include "model/SubReportView.h"

namespace zn::pagetest {
namespace {

class SubReportBuild : public PageBuildFixture {
protected:
    SubReportBuild() { InstallSubReportModule(); }

    TznSubReportView& AddSubReport(int32_t x, int32_t y, int32_t subPage, TznPage* on = nullptr)
    {
        auto* view = new TznSubReportView(report);
        view->SetName("SottoReport" + std::to_string(subPage + 1));
        view->X = x;
        view->Y = y;
        view->Width = 200;
        view->Height = 20;
        view->SubPage = subPage;
        (on ? on : page)->AddObject(view);
        return *view;
    }

    // Page 0: a title band holding only sub-report objects, and a report
    // footer "Fine" below it. Returns the page the first object shows, with
    // a master data band "Voce [N]" over `records` records.
    TznPage* ParentWithItems(int records, int32_t rowHeight = 20)
    {
        AddBand(bkReportTitle, 10, 30);
        AddSubReport(100, 10, 1);
        AddBand(bkReportFooter, 100, 20);
        AddText(10, 102, 200, 18, {"Fine"});

        TznPage* shown = AddPage();
        AddSource("Items", Numbers(records));
        AddBand(bkMasterData, 50, rowHeight, "ItemsSource", shown);
        AddText(10, 52, 200, 18, {"Voce [N]"}, shown);
        return shown;
    }

    // "Voce n" from `from` to `to` at x, the first at y, 20 pixels apart.
    static Texts Items(int from, int to, int32_t x, int32_t y)
    {
        Texts items;
        for (int n = from; n <= to; ++n, y += 20)
            items.push_back({"Voce " + std::to_string(n), x, y});
        return items;
    }

    std::vector<std::string> Strings(int index) const
    {
        std::vector<std::string> strings;
        for (const Text& text : TextsOf(index))
            strings.push_back(text.text);
        return strings;
    }
};

TEST_F(SubReportBuild, SideBySideSubReportsDrawTheirPagesInTheBandAndThePageGoesOnBelowTheLowest)
{
    ParentWithItems(3);
    AddSubReport(400, 10, 2);
    TznPage* other = AddPage();
    AddSource("Others", Numbers(1));
    AddBand(bkMasterData, 50, 20, "OthersSource", other);
    AddText(10, 52, 200, 18, {"Altro [N]"}, other);

    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 1);
    // The shown pages move right by the objects' x; the title band is 30
    // high, but "Fine" comes below the lower sub-report.
    Texts expected = Items(1, 3, 112, 43);
    expected.push_back({"Altro 1", 412, 43});
    expected.push_back({"Fine", 12, 103});
    EXPECT_EQ(TextsOf(0), expected);
}

TEST_F(SubReportBuild, ASubReportLongerThanThePageGoesOnAtTheTopOfTheNextPage)
{
    ParentWithItems(20);
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(TextsOf(0), Items(1, 18, 112, 43));
    Texts second = Items(19, 20, 112, 43);
    second.push_back({"Fine", 12, 83});
    EXPECT_EQ(TextsOf(1), second);
}

TEST_F(SubReportBuild, ATwoColumnSubReportFillsItsSecondColumnBeforeANewPage)
{
    TznPage* shown = ParentWithItems(20);
    shown->ColumnCount = 2;
    shown->ColumnGap = 10;
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 2);
    // Column width (740 - 40) / 2 = 350; the second column starts again at
    // the object's y, 360 pixels to the right. The page goes on below the
    // bottom of the first column, so "Fine" needs a new page.
    Texts first = Items(1, 18, 112, 43);
    for (const Text& text : Items(19, 20, 472, 43))
        first.push_back(text);
    EXPECT_EQ(TextsOf(0), first);
    EXPECT_EQ(TextsOf(1), (Texts{{"Fine", 12, 43}}));
}

TEST_F(SubReportBuild, BandsShownAtAGroupBreakShowTheRecordsOfTheirOwnGroup)
{
    AddBand(bkReportTitle, 10, 30);
    AddSubReport(100, 10, 1);
    TznPage* shown = AddPage();
    AddSource("Items", {{1, "A"}, {2, "A"}, {3, "B"}});
    AddBand(bkGroupHeader, 30, 20, "[G]", shown);
    AddText(10, 32, 200, 18, {"Gruppo [G]"}, shown);
    AddBand(bkMasterData, 50, 20, "ItemsSource", shown);
    AddText(10, 52, 200, 18, {"Voce [N]"}, shown);
    AddBand(bkGroupFooter, 70, 20, "", shown);
    AddText(10, 72, 200, 18, {"Chiude [G] dopo [N]"}, shown);

    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(Strings(0), (std::vector<std::string>{"Gruppo A", "Voce 1", "Voce 2", "Chiude A dopo 2", "Gruppo B",
                                                     "Voce 3", "Chiude B dopo 3"}));
}

TEST_F(SubReportBuild, ABandTallerThanAnEmptyPageIsDrawnOnceAndTheBuildEnds)
{
    ParentWithItems(2, 500);
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    // Nothing fits below the title; on the fresh page the record is drawn
    // past the bottom, each on a page of its own, then "Fine".
    ASSERT_EQ(PageCount(), 4);
    EXPECT_EQ(TextsOf(0), Texts{});
    EXPECT_EQ(TextsOf(1), Items(1, 1, 112, 43));
    EXPECT_EQ(TextsOf(2), Items(2, 2, 112, 43));
    EXPECT_EQ(TextsOf(3), (Texts{{"Fine", 12, 43}}));
}

struct BadPageCase {
    const char* name;
    int32_t subPage;     // shown by the object on page 0
    bool backReference;  // page 1 shows page 0 again
    const char* message;
};

class SubReportPageErrors : public SubReportBuild, public ::testing::WithParamInterface<BadPageCase> {};

TEST_P(SubReportPageErrors, AreBuildErrorsNamingTheObject)
{
    const BadPageCase& c = GetParam();
    AddBand(bkReportTitle, 10, 30);
    AddSubReport(100, 10, c.subPage).SetName("SottoReport");
    TznPage* second = AddPage();
    AddBand(bkReportTitle, 10, 30, "", second);
    if (c.backReference)
        AddSubReport(100, 10, 0, second);
    AddText(10, 12, 100, 18, {"Seconda"}, second);

    BuildReport();

    ASSERT_TRUE(BuildFailed);
    EXPECT_NE(BuildErrorText.find(c.message), std::string::npos) << BuildErrorText;
    EXPECT_NE(BuildErrorText.find("Oggetto: SottoReport"), std::string::npos) << BuildErrorText;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubReportPageErrors,
    ::testing::Values(BadPageCase{"OutOfRange", 5, false, "Pagina del sottoreport inesistente: 6"},
                      BadPageCase{"Negative", -1, false, "Pagina del sottoreport inesistente: 0"},
                      BadPageCase{"OwnPage", 0, false, "Il sottoreport mostra la sua stessa pagina: 1"},
                      BadPageCase{"Cycle", 1, true, "Sottoreport in ciclo sulla pagina: 2"}),
    [](const ::testing::TestParamInfo<BadPageCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace zn::pagetest
