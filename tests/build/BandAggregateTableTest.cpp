// Table cells of the band aggregates: one cell per table record of a row,
// kept over the rows of a build pass, new cells for records beyond the
// longest row, AVG of a column with its own count, and the totals across a
// row drawn after the last master record.
#include "expr/AggregateTestSupport.h"

#include <string>
#include <vector>

namespace zn::aggtest {
namespace {

// Master rows that each draw a row of table cells. The value of a table
// record is CIFRA(): values[row][record], both from 0.
class TableAggregateTest : public AggregateFixture {
protected:
    TableAggregateTest() : master(Band(bkMasterData)), table(Band(bkTableData))
    {
        Place(bkTableData, 100, 0, 60, 20);
        Place(bkMasterFooter, 0, 500, 700, 40);
        report->OnUserFunction = [this](const std::string& name, const Variant&, const Variant&, const Variant&,
                                        Variant& value) {
            if (name != "CIFRA")
                return;
            const auto row = static_cast<size_t>(masterSource->RecordNo);
            const auto record = static_cast<size_t>(tableSource->RecordNo);
            value = values.at(row).at(record);
        };
        cell = &Text(bkTableData, "Cella", 100, 300, 60, 20);
        total = &Text(bkTableFooter, "Totale", 300, 510, 60, 20);
    }

    ~TableAggregateTest() override { report->OnUserFunction = nullptr; }

    // The rows of the build: the master source walks its rows and each
    // row walks the table source across, as the row band draws its cells.
    // Answers the cell's call for every table record drawn, row by row.
    std::vector<std::vector<Variant>> Rows(const std::string& call)
    {
        masterSource = &Counted(master, static_cast<int32_t>(values.size()));
        tableSource = &Counted(table, 0);
        std::vector<std::vector<Variant>> drawn;
        Walk(master, [&] {
            tableSource->RangeEndCount = static_cast<int32_t>(values.at(static_cast<size_t>(masterSource->RecordNo)).size());
            drawn.push_back(Row(call));
            CurrentBand = &master;
        });
        return drawn;
    }

    // One row of table cells drawn in the master data band.
    std::vector<Variant> Row(const std::string& call)
    {
        std::vector<Variant> row;
        CurrentBand = &master;
        tableSource->First();
        DoAggregate(table, opFirst);
        for (CrossRecordNo = 1; (!tableSource->Eof() && !masterSource->Eof()) ||
                                (masterSource->Eof() && CrossRecordNo <= table.MaxRecordCount);
             ++CrossRecordNo) {
            row.push_back(Answer(*cell, call, &master).value_or(Variant()));
            tableSource->Next();
            DoAggregate(table, opNext);
        }
        return row;
    }

    TznBand& master;
    TznBand& table;
    TznMemoView* cell = nullptr;
    TznMemoView* total = nullptr;
    TznDataset* masterSource = nullptr;
    TznDataset* tableSource = nullptr;
    std::vector<std::vector<Variant>> values;
};

TEST_F(TableAggregateTest, EachTableRecordHasItsCellAndTheCellsAddUpOverTheRows)
{
    values = {{2, 20}, {4, 40}};
    Register(*cell, "SUM(CIFRA())");
    const std::vector<std::vector<Variant>> expected = {{Variant(2), Variant(20)}, {Variant(6), Variant(60)}};
    EXPECT_EQ(Rows("SUM(CIFRA())"), expected);
    EXPECT_EQ(table.MaxRecordCount, 2);
    EXPECT_EQ(table.ResetCount, 2); // once per row
    EXPECT_EQ(BuildFailed, 0) << BuildErrorText;
}

TEST_F(TableAggregateTest, TheAverageOfAColumnGoesRowByRow)
{
    values = {{2}, {4}, {6}};
    Register(*cell, "AVG(CIFRA())");
    const std::vector<std::vector<Variant>> expected = {{Variant(2.0)}, {Variant(3.0)}, {Variant(4.0)}};
    EXPECT_EQ(Rows("AVG(CIFRA())"), expected);
}

TEST_F(TableAggregateTest, AColumnsAverageCountsOnlyTheRowsThatReachedIt)
{
    // The second row has one table record: the third column averages its
    // two values, 3 and 9.
    values = {{1, 2, 3}, {5}, {1, 2, 9}};
    Register(*cell, "AVG(CIFRA())");
    const std::vector<std::vector<Variant>> rows = Rows("AVG(CIFRA())");
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[2].size(), 3u);
    EXPECT_EQ(rows[2][2], Variant(6.0));
    EXPECT_EQ(rows[2][0], Variant(7.0 / 3));
}

TEST_F(TableAggregateTest, ARecordBeyondTheLongestRowGetsANewCellWithItsStartValue)
{
    values = {{8}, {9, 7}};
    Register(*cell, "MIN(CIFRA())");
    const std::vector<std::vector<Variant>> expected = {{Variant(8)}, {Variant(8), Variant(7)}};
    EXPECT_EQ(Rows("MIN(CIFRA())"), expected);
    const TAggregateCells* cells = table.CrossAggregates.ObjectAs<TAggregateCells>(0);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->size(), 2u);
}

TEST_F(TableAggregateTest, AFooterRowAfterTheLastRecordShowsTheColumnsAndTheirTotal)
{
    values = {{2, 4}, {4, 6, 2}};
    Register(*cell, "SUM(CIFRA())");
    Register(*total, "SUM(CIFRA())");
    Register(*total, "MAX(CIFRA())");
    ASSERT_EQ(total->CrossTotal, 1);
    Rows("SUM(CIFRA())");

    // The master source is at its end: the footer row draws as many cells
    // as the longest row had, each with its column's total.
    EXPECT_EQ(Row("SUM(CIFRA())"), (std::vector<Variant>{Variant(6), Variant(10), Variant(2)}));
    EXPECT_EQ(Answer(*total, "SUM(CIFRA())", &Band(bkMasterFooter)), Variant(18));
    EXPECT_EQ(Answer(*total, "MAX(CIFRA())", &Band(bkMasterFooter)), Variant(6));
    EXPECT_EQ(BuildFailed, 0);
}

TEST_F(TableAggregateTest, RowsDrawnOutsideTheMasterDataBandLeaveTheTableCellsAlone)
{
    values = {{2}};
    Register(*cell, "SUM(CIFRA())");
    masterSource = &Counted(master, 1);
    tableSource = &Counted(table, 1);
    masterSource->First();
    CurrentBand = &Band(bkDetailData);
    tableSource->First();
    DoAggregate(table, opFirst);
    const TAggregateCells* cells = table.CrossAggregates.ObjectAs<TAggregateCells>(0);
    ASSERT_NE(cells, nullptr);
    EXPECT_TRUE(cells->empty());
    EXPECT_EQ(table.RecordCount, 1);
    EXPECT_EQ(table.MaxRecordCount, 0);
}

} // namespace
} // namespace zn::aggtest
