// Table bands in real builds: the header cell, one data cell per table
// record and the footer cell across each row band, COLUMN#, a row wider
// than the page continuing on a further page (with the header cell again
// when the page repeats it), per-column totals in a row after the last
// master record, and the rows that draw no data cells.
#include "PageBuildTestSupport.h"

#include <string>

#include "build/SubReports.h"

namespace zn::pagetest {
namespace {

// Rows: a master data band at 50 ("Riga [N]" over Rows; a plain "Riga" in
// a row of another kind). Table header band
// x 100..200 ("Testa"), data band x 200..300 ("C[COLUMN#]=[N]" over Cols),
// footer band x 300..400 ("Totale"), all with their cells in the row.
class TableBandBuild : public PageBuildFixture {
protected:
    TableBandBuild() { InstallSubReportModule(); }

    void TableBand(uint8_t kind, int32_t x, const std::string& source = "")
    {
        TznBandView& band = AddBand(kind, 0, 400, source);
        band.X = x;
        band.Width = 100;
    }

    void Template(int rows, int columns, uint8_t rowKind = bkMasterData)
    {
        AddSource("Rows", Numbers(rows));
        AddSource("Cols", Numbers(columns));
        AddBand(rowKind, 50, 20, rowKind == bkMasterData ? "RowsSource" : "");
        AddText(10, 52, 80, 18, {rowKind == bkMasterData ? "Riga [N]" : "Riga"});
        TableBand(bkTableHeader, 100);
        TableBand(bkTableData, 200, "ColsSource");
        TableBand(bkTableFooter, 300);
        AddText(100, 52, 100, 18, {"Testa"});
        AddText(200, 52, 100, 18, {"C[COLUMN#]=[N]"});
        AddText(300, 52, 100, 18, {"Totale"});
    }

    // One row at y: "Riga r", the header, cells 1 to n from x 200, the footer.
    static Texts Row(int r, int n, int32_t y)
    {
        Texts row{{"Riga " + std::to_string(r), 12, y}, {"Testa", 102, y}};
        for (int c = 1; c <= n; ++c)
            row.push_back({"C" + std::to_string(c) + "=" + std::to_string(c), 102 + 100 * c, y});
        row.push_back({"Totale", 202 + 100 * n, y});
        return row;
    }
};

TEST_F(TableBandBuild, EachRowDrawsTheHeaderOneCellPerRecordAndTheFooter)
{
    Template(2, 3);
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 1);
    Texts expected = Row(1, 3, 43);
    for (const Text& text : Row(2, 3, 63))
        expected.push_back(text);
    EXPECT_EQ(TextsOf(0), expected);
}

TEST_F(TableBandBuild, WithoutTableRecordsTheHeaderAndFooterStandSideBySide)
{
    Template(1, 0);
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    EXPECT_EQ(TextsOf(0), (Texts{{"Riga 1", 12, 43}, {"Testa", 102, 43}, {"Totale", 202, 43}}));
}

TEST_F(TableBandBuild, APageWithoutMasterDataSourceDrawsNoDataCells)
{
    Template(1, 3, bkReportTitle);
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    EXPECT_EQ(TextsOf(0), (Texts{{"Riga", 12, 43}, {"Testa", 102, 43}, {"Totale", 202, 43}}));
}

TEST_F(TableBandBuild, ARowWiderThanThePageGoesOnAtTheLeftOfAFurtherPage)
{
    Template(2, 6);
    page->RepeatTableHeader = 1;
    AddBand(bkPageHeader, 10, 20);
    AddText(10, 12, 200, 18, {"Intestazione"});
    AddBand(bkOverlay, 300, 20);
    AddText(600, 305, 100, 18, {"Sfondo"});
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    ASSERT_EQ(PageCount(), 2);
    // Cells 1 to 5 end at 700; the sixth (700..800) passes the right edge
    // 740. The second page has the overlay and the page header, then each
    // row at its own height: the header cell at the left edge again, cell 6
    // and the footer.
    auto firstPart = [](int r, int32_t y) {
        Texts row{{"Riga " + std::to_string(r), 12, y}, {"Testa", 102, y}};
        for (int c = 1; c <= 5; ++c)
            row.push_back({"C" + std::to_string(c) + "=" + std::to_string(c), 102 + 100 * c, y});
        return row;
    };
    Texts first{{"Sfondo", 602, 306}, {"Intestazione", 12, 43}};
    for (const Text& text : firstPart(1, 63))
        first.push_back(text);
    for (const Text& text : firstPart(2, 83))
        first.push_back(text);
    EXPECT_EQ(TextsOf(0), first);
    EXPECT_EQ(TextsOf(1), (Texts{{"Sfondo", 602, 306},
                                 {"Intestazione", 12, 43},
                                 {"Testa", 42, 63},
                                 {"C6=6", 142, 63},
                                 {"Totale", 242, 63},
                                 {"Testa", 42, 83},
                                 {"C6=6", 142, 83},
                                 {"Totale", 242, 83}}));
}

TEST_F(TableBandBuild, ARowAfterTheLastMasterRecordShowsTheTotalOfEachColumn)
{
    // Rows 1..2 over Cols 1..3: column c adds N = c twice. The footer row
    // draws as many cells as the longest row had.
    Template(2, 3);
    AddBand(bkMasterFooter, 80, 20);
    AddText(200, 82, 100, 18, {"S[SUM([N])] #[COLUMN#]"});
    BuildReport();

    ASSERT_FALSE(BuildFailed) << BuildErrorText;
    Texts expected = Row(1, 3, 43);
    for (const Text& text : Row(2, 3, 63))
        expected.push_back(text);
    expected.push_back({"S2 #1", 202, 83});
    expected.push_back({"S4 #2", 302, 83});
    expected.push_back({"S6 #3", 402, 83});
    EXPECT_EQ(TextsOf(0), expected);
}

} // namespace
} // namespace zn::pagetest
