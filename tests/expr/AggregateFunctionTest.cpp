// The aggregate functions through the resolver: the keys of their cells,
// registration in the aggregate pre-pass, the answers while drawing (plain
// cells, table cells and totals across a table row), COUNT, and the error
// texts.
#include "AggregateTestSupport.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace zn::aggtest {
namespace {

using ::testing::HasSubstr;

// Exercises aggregate calls in two phases that share global engine state. Register runs the
// pre-pass, which creates a cell under a key built from function, argument, object name and, for
// plain cells, level. Answer or Printed then evaluates the same expression as if drawing and looks
// that key up again. No record loop runs here, so SetCell and SetCells put values into the cells
// between the phases, and they need the key to be registered first. A refused call records a build
// error and yields Null, while a call that finds no cell fails its evaluation and yields nullopt.
class AggregateFunctionTest : public AggregateFixture {
protected:
    // After a build error every name is Null: nothing else is raised.
    static Variant Refused() { return Variant::Null(); }

    // The error line of the recorded build error: the message followed by
    // the next line.
    void ExpectError(const std::string& message)
    {
        // Exactly one error must be recorded. The carriage return after the message makes the
        // match reach the end of the line, so an expected text ending in SUM fails if more
        // characters follow the name.
        EXPECT_EQ(BuildFailed, 1);
        EXPECT_THAT(BuildErrorText, HasSubstr(message + "\r")) << BuildErrorText;
    }

    void ClearError()
    {
        // Both values are globals that outlast a single call. A test that provokes several errors
        // has to reset them between cases, or the next ExpectError would judge the text left by
        // the previous one.
        BuildFailed = 0;
        BuildErrorText.clear();
    }

    // Fills the cell list of a cross key by hand, as table rows would.
    void SetCells(const std::string& key, const TAggregateCells& cells)
    {
        // The key must have been registered, because the assignment replaces the contents of an
        // existing list and adds none. A failed ASSERT leaves just this helper, and the calling
        // test runs on.
        TStringList& list = Band(bkTableData).CrossAggregates;
        const int index = list.IndexOf(key);
        ASSERT_GE(index, 0) << "no cells for the key";
        *list.ObjectAs<TAggregateCells>(index) = cells;
    }

    void SetCell(uint8_t servingKind, const std::string& key, const Variant& value)
    {
        // Find gives the position through index, which is meaningful here only when it returns
        // true; hence the ASSERT before the cell is written.
        int index = 0;
        ASSERT_TRUE(Band(servingKind).Aggregates.Find(key, index)) << "no cell for the key";
        *Band(servingKind).Aggregates.ObjectAs<Variant>(index) = value;
    }
};

// --- Keys ---

TEST_F(AggregateFunctionTest, KeysCarryTheNamesLengthAndThePlainOnesTheLevel)
{
    // "SUM(" "[Amount]" ")" "Memo1", the length 5 and the level 0.
    EXPECT_EQ(PlainAggregateKey("SUM", "[Amount]", "Memo1", 0), std::string("SUM([Amount])Memo1\x05\x00", 20));
    // The argument keeps its blanks, and a cross key stops after the length character, with no
    // level: nine characters of text plus one make 10. The sizes are given explicitly because keys
    // may hold zero bytes, at which a string built from a bare literal would end.
    EXPECT_EQ(CrossAggregateKey("AVG", " x ", "T"), std::string("AVG( x )T\x01", 10));
    EXPECT_EQ(PlainAggregateKey("MAX", "a", "", 3), std::string("MAX(a)\x00\x03", 8));
    // A name longer than the length character can say is cut at 255 bytes.
    const std::string longName(300, 'N');
    // For 300 characters the key keeps the first 255, and its length character is 0xFF, matching
    // what was kept and not the full name.
    EXPECT_EQ(CrossAggregateKey("MIN", "a", longName), "MIN(a)" + std::string(255, 'N') + "\xFF");
}

// --- Registration ---

TEST_F(AggregateFunctionTest, ACallInAGroupFooterRegistersInTheMasterDataBandWithTheFootersLevel)
{
    // The level becomes the last character of the key, so 2 here is the \x02 expected below.
    Band(bkGroupFooter).GroupLevel = 2;
    TznMemoView& total = Text(bkGroupFooter, "Totale");

    // During the pre-pass a call answers 1 in place of a result. The lower-case name is registered
    // as SUM, so the spelling in the expression does not split cells.
    EXPECT_EQ(Register(total, "sum([V])"), Variant(1));

    const TStringList& cells = Band(bkMasterData).Aggregates;
    ASSERT_EQ(cells.Count(), 1);
    EXPECT_EQ(cells.Strings(0), std::string("SUM([V])Totale\x06\x02", 16));
    // SUM starts from 0 and not from Null, so a total over no records is still a number.
    EXPECT_EQ(*cells.ObjectAs<Variant>(0), Variant(0));
    EXPECT_EQ(Band(bkMasterData).CrossAggregates.Count(), 0);
    EXPECT_EQ(BuildFailed, 0);
}

TEST_F(AggregateFunctionTest, EveryObjectHasItsOwnCellAndACallRepeatedInOneObjectHasOne)
{
    TznMemoView& first = Text(bkMasterFooter, "Primo");
    TznMemoView& second = Text(bkMasterFooter, "Secondo");
    // Both calls have the same function, argument, object and level, hence the same key. The four
    // calls of this test therefore leave three cells.
    Register(first, "SUM([V]) + SUM([V])");
    Register(second, "SUM([V])");
    Register(second, "MIN([V])");

    const TStringList& cells = Band(bkMasterData).Aggregates;
    ASSERT_EQ(cells.Count(), 3);
    // Sorted: MIN before SUM.
    EXPECT_EQ(cells.Strings(0), std::string("MIN([V])Secondo\x07\x00", 17));
    EXPECT_EQ(cells.Strings(1), std::string("SUM([V])Primo\x05\x00", 15));
    EXPECT_EQ(cells.Strings(2), std::string("SUM([V])Secondo\x07\x00", 17));
    // MIN and MAX hold nothing until they have seen a record.
    EXPECT_TRUE(cells.ObjectAs<Variant>(0)->isNull());
}

// Kinds that share a serving band do not disturb each other, because each view's name contains its
// kind and so gives a key of its own.
TEST_F(AggregateFunctionTest, EachDataLevelServesItsOwnBands)
{
    struct Case {
        uint8_t kind;
        uint8_t serving;
    };
    const std::vector<Case> cases = {
        {bkReportFooter, bkMasterData},  {bkPageFooter, bkMasterData},    {bkMasterData, bkMasterData},
        {bkMasterFooter, bkMasterData},  {bkColumnFooter, bkMasterData},  {bkGroupFooter, bkMasterData},
        {bkDetailData, bkDetailData},    {bkDetailFooter, bkDetailData},  {bkSubDetailData, bkSubDetailData},
        {bkSubDetailFooter, bkSubDetailData}, {bkTableFooter, bkTableData},
    };
    for (const Case& c : cases) {
        TznMemoView& view = Text(c.kind, "T" + std::to_string(c.kind));
        EXPECT_EQ(Register(view, "MAX([V])"), Variant(1)) << int(c.kind);
        // The report footer has a level constant of its own; the other kinds use 0 here, the group
        // footer included, as this test gives it no GroupLevel.
        const uint8_t level = c.kind == bkReportFooter ? ReportFooterLevel : 0;
        int index = 0;
        EXPECT_TRUE(Band(c.serving).Aggregates.Find(PlainAggregateKey("MAX", "[V]", view.Name, level), index))
            << int(c.kind);
    }
    EXPECT_EQ(BuildFailed, 0);
}

TEST_F(AggregateFunctionTest, ReportFooterCellsLieAboveEveryGroupLevel)
{
    TznMemoView& total = Text(bkReportFooter, "Generale");
    Register(total, "SUM([V])");
    ASSERT_EQ(Band(bkMasterData).Aggregates.Count(), 1);
    // The cast is needed where char is signed: the byte 0xFF would otherwise widen to -1 and
    // differ from 255.
    EXPECT_EQ(static_cast<unsigned char>(Band(bkMasterData).Aggregates.Strings(0).back()), 0xFF);
}

TEST_F(AggregateFunctionTest, BandsWithoutADataLevelRefuseAggregates)
{
    for (uint8_t kind : {bkReportTitle, bkPageHeader, bkMasterHeader, bkDetailHeader, bkSubDetailHeader, bkOverlay,
                         bkColumnHeader, bkGroupHeader, bkTableHeader, bkNone}) {
        // Every round needs a clean state, since ExpectError demands a count of exactly 1.
        ClearError();
        TznMemoView& view = Text(kind, "Oggetto" + std::to_string(kind));
        EXPECT_EQ(Register(view, "avg([V])"), Refused()) << int(kind);
        ExpectError(BandError + "AVG");
        // The fixture passes the bkNone band as collecting band for these kinds, so a cell
        // registered despite the refusal would turn up there.
        EXPECT_EQ(Band(bkNone).Aggregates.Count(), 0);
    }
}

TEST_F(AggregateFunctionTest, AWrongArgumentCountIsTheCountError)
{
    TznMemoView& view = Text(bkMasterFooter, "Conta");
    // COUNT is tried with two arguments only, because it accepts both none and one. The error
    // gives the name in capitals even when the call was written as Min.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"SUM()", "SUM"}, {"Min(1, 2)", "MIN"}, {"COUNT(1, 2)", "COUNT"}};
    for (const auto& [text, name] : cases) {
        ClearError();
        EXPECT_EQ(Register(view, text), Refused()) << text;
        ExpectError(CountError + name);
    }
    EXPECT_EQ(Band(bkMasterData).Aggregates.Count(), 0);
}

TEST_F(AggregateFunctionTest, TableDataObjectsRegisterCellListsAndTableFootersInAFooterRowTotals)
{
    // The footer covers the rows from 500 to 540. An object at 510 with height 20 ends at 530 and
    // lies inside; one at 100 lies far above it.
    Place(bkMasterFooter, 0, 500, 700, 40);
    TznMemoView& cell = Text(bkTableData, "Cella", 200, 300);
    TznMemoView& total = Text(bkTableFooter, "Totale", 300, 510);      // inside the master footer's rows
    TznMemoView& plain = Text(bkTableFooter, "Semplice", 300, 100);    // in no footer band

    EXPECT_EQ(Register(cell, "SUM([V])"), Variant(1));
    EXPECT_EQ(Register(total, "SUM([V])"), Variant(1));
    EXPECT_EQ(Register(plain, "SUM([V])"), Variant(1));

    // Cross keys carry no level, so the first is 8 characters of call, 5 of name and the length
    // character: 14. The table data cell and the footer-row total both land in this list.
    const TStringList& lists = Band(bkTableData).CrossAggregates;
    ASSERT_EQ(lists.Count(), 2);
    EXPECT_EQ(lists.Strings(0), std::string("SUM([V])Cella\x05", 14));
    EXPECT_EQ(lists.Strings(1), std::string("SUM([V])Totale\x06", 15));
    EXPECT_TRUE(lists.ObjectAs<TAggregateCells>(0)->empty());
    // CrossTotal marks just the table footer object that lies in a footer row. The table data cell
    // also has a cell list but is no total, so the flag and not the list tells them apart.
    EXPECT_EQ(cell.CrossTotal, 0);
    EXPECT_EQ(total.CrossTotal, 1);
    EXPECT_EQ(plain.CrossTotal, 0);
    ASSERT_EQ(Band(bkTableData).Aggregates.Count(), 1);
    EXPECT_EQ(Band(bkTableData).Aggregates.Strings(0), std::string("SUM([V])Semplice\x08\x00", 18));
}

// --- Answers ---

TEST_F(AggregateFunctionTest, ADrawnCallAnswersItsCellAndAnUnregisteredOneHasNoValue)
{
    // The level has to be set before Register, as it goes into the key; the SetCell below asks for
    // level 1.
    Band(bkGroupFooter).GroupLevel = 1;
    TznMemoView& group = Text(bkGroupFooter, "Gruppo");
    TznMemoView& detail = Text(bkDetailFooter, "Dettaglio");
    Register(group, "SUM([V])");
    Register(detail, "SUM([V])");
    SetCell(bkMasterData, PlainAggregateKey("SUM", "[V]", "Gruppo", 1), 42);
    SetCell(bkDetailData, PlainAggregateKey("SUM", "[V]", "Dettaglio", 0), 7);

    EXPECT_EQ(Answer(group, "Sum([V])"), Variant(42));
    // The lookup leaves AggregateBand at the band that holds the cells, not at the footer in which
    // the object is drawn.
    EXPECT_EQ(AggregateBand, &Band(bkMasterData));
    EXPECT_EQ(Answer(detail, "SUM([V]) + 1"), Variant(8.0)); // literals are reals
    EXPECT_EQ(AggregateBand, &Band(bkDetailData));
    // Another argument text, or another function, is another cell.
    EXPECT_EQ(Answer(group, "SUM( [V])"), std::nullopt);
    // A missing cell ends the evaluation with an exception, which Answer turns into nullopt. It
    // records no build error, so BuildFailed is still 0 below.
    EXPECT_EQ(Answer(group, "AVG([V])"), std::nullopt);
    EXPECT_EQ(BuildFailed, 0);
}

TEST_F(AggregateFunctionTest, MinAndMaxOverNoRecordsPrintNothing)
{
    TznMemoView& view = Text(bkMasterFooter, "Estremi");
    Register(view, "MIN([V])");
    Register(view, "MAX([V])");
    Register(view, "SUM([V])");
    // The Null of an untouched MIN or MAX cell prints as empty text, whereas the start value of
    // SUM prints as a zero.
    EXPECT_EQ(Printed(view, "MIN([V])"), "");
    EXPECT_EQ(Printed(view, "MAX([V])"), "");
    EXPECT_EQ(Printed(view, "SUM([V])"), "0");
    EXPECT_EQ(BuildFailed, 0);
}

TEST_F(AggregateFunctionTest, ACallThePrePassMetOnlyInsideIfIsRefusedWhenDrawnInABandWithoutDataLevel)
{
    TznMemoView& header = Text(bkPageHeader, "Testata");
    // A bare aggregate in such a band is refused at registration, but inside IF the pre-pass lets
    // it through and answers 1. The refusal comes only when drawing reaches the SUM.
    EXPECT_EQ(Register(header, "IF(1, SUM([V]), 0)"), Variant(1));
    EXPECT_EQ(BuildFailed, 0);
    EXPECT_EQ(Answer(header, "IF(1, SUM([V]), 0)"), Refused());
    ExpectError(BandError + "SUM");
}

TEST_F(AggregateFunctionTest, ATableDataCellAnswersTheCellOfTheRecordBeingDrawn)
{
    // Band and cell share the same horizontal range, 100 to 160, as a cell in its table column
    // does.
    Place(bkTableData, 100, 0, 60, 20);
    TznMemoView& cell = Text(bkTableData, "Cella", 100, 300, 60, 20);
    Register(cell, "SUM([V])");
    SetCells(CrossAggregateKey("SUM", "[V]", "Cella"), {Variant(2), Variant(4), Variant(6), Variant(8)});

    // Drawn as a cell of a master data row.
    for (int32_t record = 1; record <= 4; ++record) {
        // CrossRecordNo counts from 1: record 3 reads the third cell, which holds 6. The values 5
        // and 0 tried after the loop lie just outside the four cells and give no value, without a
        // build error.
        CrossRecordNo = record;
        EXPECT_EQ(Answer(cell, "SUM([V])", &Band(bkMasterData)), Variant(2 * record));
        EXPECT_EQ(AggregateBand, &Band(bkTableData));
    }
    CrossRecordNo = 5;
    EXPECT_EQ(Answer(cell, "SUM([V])", &Band(bkMasterData)), std::nullopt);
    CrossRecordNo = 0;
    EXPECT_EQ(Answer(cell, "SUM([V])", &Band(bkMasterData)), std::nullopt);
    EXPECT_EQ(BuildFailed, 0);
}

TEST_F(AggregateFunctionTest, ATotalAcrossTheRowCombinesAsManyCellsAsTheLongestRow)
{
    Place(bkMasterFooter, 0, 500, 700, 40);
    TznMemoView& total = Text(bkTableFooter, "Totale", 300, 510);
    for (const char* function : {"SUM", "AVG", "MIN", "MAX"}) {
        // Each function has its own key and list. Register must come first, because SetCells fills
        // existing lists only.
        Register(total, std::string(function) + "([V])");
        SetCells(CrossAggregateKey(function, "[V]", "Totale"), {Variant(4), Variant(2), Variant(6), Variant(100)});
    }
    Band(bkTableData).MaxRecordCount = 3; // the fourth cell is beyond the longest row

    // With three cells taken, SUM is 4 + 2 + 6 = 12, AVG is 12 / 3 = 4, MIN is 2 and MAX is 6. Had
    // the fourth cell been read, SUM would be 112 and MAX 100.
    EXPECT_EQ(Answer(total, "SUM([V])", &Band(bkMasterFooter)), Variant(12));
    EXPECT_EQ(Answer(total, "AVG([V])", &Band(bkMasterFooter)), Variant(4.0));
    EXPECT_EQ(Answer(total, "MIN([V])", &Band(bkMasterFooter)), Variant(2));
    EXPECT_EQ(Answer(total, "MAX([V])", &Band(bkMasterFooter)), Variant(6));

    // Lists shorter than the longest row have no total.
    Band(bkTableData).MaxRecordCount = 5;
    // The lists hold four cells and five are asked for. The call fails instead of giving a total
    // over the cells that exist.
    EXPECT_EQ(Answer(total, "SUM([V])", &Band(bkMasterFooter)), std::nullopt);

    // No table record yet: the start values, MIN and MAX without a value.
    Band(bkTableData).MaxRecordCount = 0;
    EXPECT_EQ(Answer(total, "SUM([V])", &Band(bkMasterFooter)), Variant(0));
    EXPECT_EQ(Answer(total, "AVG([V])", &Band(bkMasterFooter)), Variant(0));
    EXPECT_EQ(Printed(total, "MIN([V])"), "");
    EXPECT_EQ(BuildFailed, 0);
}

TEST_F(AggregateFunctionTest, ATableFooterCellDrawnInAGroupFooterRowFindsItsCell)
{
    Place(bkTableFooter, 400, 0, 80, 20);
    // This level belongs to the band of the row, while the cell is keyed with level 0. A lookup
    // that took the level from the drawing band would miss it.
    Band(bkGroupFooter).GroupLevel = 1;
    TznMemoView& cell = Text(bkTableFooter, "Piede", 400, 100, 80, 20);
    Register(cell, "MAX([V])");
    SetCell(bkTableData, PlainAggregateKey("MAX", "[V]", "Piede", 0), 9);
    EXPECT_EQ(Answer(cell, "MAX([V])", &Band(bkGroupFooter)), Variant(9));
    EXPECT_EQ(AggregateBand, &Band(bkTableData));
}

// --- COUNT ---

TEST_F(AggregateFunctionTest, CountWithoutArgumentReadsTheCountersOfTheServingBand)
{
    // The counters all differ, so a wrong band shows in the answer. The table band has two: a
    // table footer must give the ResetCount of 4, not the RecordCount of 11.
    Band(bkMasterData).RecordCount = 7;
    Band(bkDetailData).RecordCount = 3;
    Band(bkSubDetailData).RecordCount = 5;
    Band(bkTableData).RecordCount = 11;
    Band(bkTableData).ResetCount = 4;
    struct Case {
        uint8_t kind;
        int32_t count;
    };
    const std::vector<Case> cases = {
        {bkReportFooter, 7}, {bkPageFooter, 7},    {bkMasterData, 7},      {bkMasterFooter, 7},
        {bkColumnFooter, 7}, {bkGroupFooter, 7},   {bkDetailData, 3},      {bkDetailFooter, 3},
        {bkSubDetailData, 5}, {bkSubDetailFooter, 5}, {bkTableFooter, 4},
    };
    for (const Case& c : cases) {
        TznMemoView& view = Text(c.kind, "C" + std::to_string(c.kind));
        // The same in the pre-pass and while drawing; nothing is registered.
        EXPECT_EQ(Register(view, "COUNT()"), Variant(c.count)) << int(c.kind);
        EXPECT_EQ(Answer(view, "count()"), Variant(c.count)) << int(c.kind);
    }
    // COUNT() reads a counter directly, so it needs no cell and its answer in the pre-pass is
    // already the real number, not the 1 of the other functions.
    EXPECT_EQ(Band(bkMasterData).Aggregates.Count(), 0);
    EXPECT_EQ(BuildFailed, 0);
}

TEST_F(AggregateFunctionTest, CountInTheTableDataBandNeedsTheTablesWidth)
{
    Place(bkTableData, 100, 0, 60, 20);
    Band(bkTableData).ResetCount = 4;
    // This object spans 100 to 160, exactly the band's width. The one below starts at 90, ten
    // pixels to the left of the band, and is refused although it belongs to the same band.
    TznMemoView& inside = Text(bkTableData, "Dentro", 100, 0, 60, 20);
    EXPECT_EQ(Answer(inside, "COUNT()", &Band(bkMasterData)), Variant(4));

    TznMemoView& outside = Text(bkTableData, "Fuori", 90, 0, 60, 20);
    EXPECT_EQ(Answer(outside, "COUNT()"), Refused());
    ExpectError(BandError + "COUNT");

    for (uint8_t kind : {bkPageHeader, bkMasterHeader, bkGroupHeader, bkNone}) {
        ClearError();
        TznMemoView& view = Text(kind, "H" + std::to_string(kind));
        EXPECT_EQ(Answer(view, "COUNT()"), Refused()) << int(kind);
        ExpectError(BandError + "COUNT");
    }
}

TEST_F(AggregateFunctionTest, CountWithAnArgumentGivesTheRecordCountOfADataSet)
{
    TMemDataSet& orders = Data("Orders", {{1, "a"}, {2, "a"}, {3, "b"}});
    TMemDataSet& clients = Data("Clienti", {{1, "x"}, {2, "y"}});
    // The binding is what lets the undotted names below be answered from Orders with its three
    // records.
    Bind(Band(bkMasterData), orders);
    TznMemoView& view = Text(bkMasterFooter, "Conta");

    EXPECT_EQ(Answer(view, "COUNT(Orders)"), Variant(3));
    // A name without a full stop is the current data band's data set.
    EXPECT_EQ(Answer(view, "COUNT(Qualsiasi)"), Variant(3));
    // The blanks around a data set name are ignored, unlike those in the argument of SUM, which
    // make a different key.
    EXPECT_EQ(Answer(view, "COUNT( Form1.Clienti )"), Variant(2));
    EXPECT_EQ(BuildFailed, 0);

    // A dotted name that finds no data set is a format error. A data set that exists but is closed
    // gives the parameter type error below, which also quotes the argument.
    EXPECT_EQ(Answer(view, "COUNT(Form1.Manca)"), Refused());
    ExpectError(FormatError + "COUNT");

    ClearError();
    clients.Close();
    EXPECT_EQ(Answer(view, "COUNT(Form1.Clienti)"), Refused());
    ExpectError("\rTipi di parametri errati nella funzione: COUNT (Form1.Clienti)");
}

} // namespace
} // namespace zn::aggtest
