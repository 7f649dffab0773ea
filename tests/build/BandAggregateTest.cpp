// Band aggregates over in-memory data sets: running values record by
// record, restarts at the first record and at group breaks by level, AVG
// with a count of its own per cell, MIN and MAX over no records, a total
// over all records in the report footer, one evaluation of an argument
// shared by neighbouring cells, and the data-source event.
#include "expr/AggregateTestSupport.h"

#include <string>
#include <vector>

namespace zn::aggtest {
namespace {

class BandAggregateTest : public AggregateFixture {
protected:
    BandAggregateTest() : master(Band(bkMasterData)) {}

    // One record of the level after the first: a plain step, or a group
    // break at `level` as the page builder makes it.
    void Step(int breakLevel = -1)
    {
        master.DataSet->Next();
        CurrentBand = &master;
        if (breakLevel < 0) {
            DoAggregate(master, opNext);
        } else {
            ResetAggregates(master, static_cast<uint8_t>(breakLevel));
            AccumulateAggregates(master);
        }
    }

    void First()
    {
        CurrentBand = &master;
        master.DataSet->First();
        DoAggregate(master, opFirst);
    }

    TznBand& master;
};

TEST_F(BandAggregateTest, EveryRecordUpdatesTheRunningValues)
{
    Bind(master, Data("Orders", {{2, ""}, {4, ""}, {6, ""}}));
    TznMemoView& view = Text(bkMasterFooter, "Totali");
    for (const char* call : {"SUM([V])", "AVG([V])", "MIN([V])", "MAX([V])"})
        ASSERT_EQ(Register(view, call), Variant(1)) << call;

    std::vector<std::vector<Variant>> seen;
    Walk(master, [&] {
        std::vector<Variant> values;
        for (const char* call : {"SUM([V])", "AVG([V])", "MIN([V])", "MAX([V])"})
            values.push_back(Answer(view, call).value_or(Variant()));
        seen.push_back(values);
    });

    const std::vector<std::vector<Variant>> expected = {
        {Variant(2), Variant(2.0), Variant(2), Variant(2)},
        {Variant(6), Variant(3.0), Variant(2), Variant(4)},
        {Variant(12), Variant(4.0), Variant(2), Variant(6)},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(master.RecordCount, 3);
    EXPECT_EQ(master.ResetCount, 1);
    EXPECT_EQ(BuildFailed, 0);
}

TEST_F(BandAggregateTest, AnEmptyTextCountsAsZeroAndAsARecord)
{
    // Numbers held as texts in the "Group" field; the second is empty.
    Bind(master, Data("Orders", {{0, "6"}, {0, ""}, {0, "3"}}));
    TznMemoView& view = Text(bkMasterFooter, "Testi");
    Register(view, "SUM([Group])");
    Register(view, "AVG([Group])");
    Walk(master);
    EXPECT_EQ(Printed(view, "SUM([Group])"), "9");
    EXPECT_EQ(Printed(view, "AVG([Group])"), "3");
}

TEST_F(BandAggregateTest, OverNoRecordsMinAndMaxPrintNothingAndSumAndAvgZero)
{
    Bind(master, Data("Orders", {}));
    TznMemoView& view = Text(bkMasterFooter, "Vuoto");
    for (const char* call : {"SUM([V])", "AVG([V])", "MIN([V])", "MAX([V])"})
        Register(view, call);
    Walk(master);
    EXPECT_EQ(Printed(view, "MIN([V])"), "");
    EXPECT_EQ(Printed(view, "MAX([V])"), "");
    EXPECT_EQ(Printed(view, "SUM([V])"), "0");
    EXPECT_EQ(Printed(view, "AVG([V])"), "0");
    EXPECT_EQ(master.RecordCount, 0);
    EXPECT_EQ(master.ResetCount, 1);
}

TEST_F(BandAggregateTest, GroupBreaksRestartTheirLevelAndTheLevelsInsideIt)
{
    // Group footers: the inner one (level 0) first, the outer one (level 1)
    // after it in the chain.
    TznBand& inner = Band(bkGroupFooter);
    auto* outer = new TznBand(bkGroupFooter, page);
    inner.Next = outer; // freed with the chain
    outer->Prev = &inner;
    inner.GroupLevel = 0;
    outer->GroupLevel = 1;

    Bind(master, Data("Orders", {{2, ""}, {4, ""}, {6, ""}, {8, ""}, {10, ""}}));
    TznMemoView& innerSum = TextIn(inner, "Interno");
    TznMemoView& outerSum = TextIn(*outer, "Esterno");
    TznMemoView& masterSum = Text(bkMasterFooter, "Piede");
    TznMemoView& grand = Text(bkReportFooter, "Generale");
    Register(innerSum, "SUM([V])");
    Register(outerSum, "SUM([V])");
    Register(outerSum, "AVG([V])");
    Register(masterSum, "SUM([V])");
    Register(grand, "SUM([V])");

    const auto values = [&] {
        return std::vector<Variant>{Answer(innerSum, "SUM([V])").value_or(Variant()),
                                    Answer(outerSum, "SUM([V])").value_or(Variant()),
                                    Answer(outerSum, "AVG([V])").value_or(Variant()),
                                    Answer(masterSum, "SUM([V])").value_or(Variant()),
                                    Answer(grand, "SUM([V])").value_or(Variant())};
    };

    First();  // 2
    Step();   // 4
    Step(0);  // 6: the inner group breaks
    // The outer group's cells go on over the inner break; its AVG counts
    // its own three records.
    EXPECT_EQ(values(), (std::vector<Variant>{Variant(6), Variant(12), Variant(4.0), Variant(6), Variant(12)}));
    Step(1);  // 8: the outer group breaks, and so the inner one
    Step();   // 10
    EXPECT_EQ(values(), (std::vector<Variant>{Variant(18), Variant(18), Variant(9.0), Variant(18), Variant(30)}));
    EXPECT_EQ(master.RecordCount, 2);
    EXPECT_EQ(master.ResetCount, 3);
}

TEST_F(BandAggregateTest, TheFirstRecordRestartsEveryLevel)
{
    Band(bkGroupFooter).GroupLevel = 1;
    Bind(master, Data("Orders", {{2, ""}, {4, ""}, {6, ""}}));
    TznMemoView& outer = Text(bkGroupFooter, "Esterno");
    TznMemoView& grand = Text(bkReportFooter, "Generale");
    Register(outer, "SUM([V])");
    Register(outer, "MIN([V])");
    Register(grand, "MAX([V])");

    Walk(master);
    Walk(master); // the source runs again, as for a second sub-report record
    EXPECT_EQ(Answer(outer, "SUM([V])"), Variant(12));
    EXPECT_EQ(Answer(outer, "MIN([V])"), Variant(2));
    EXPECT_EQ(Answer(grand, "MAX([V])"), Variant(6));
    EXPECT_EQ(master.ResetCount, 2);
}

TEST_F(BandAggregateTest, TheFirstPassNeitherRestartsNorAccumulates)
{
    Bind(master, Data("Orders", {{2, ""}, {4, ""}}));
    TznMemoView& view = Text(bkMasterFooter, "Somma");
    Register(view, "SUM([V])");
    Register(view, "MIN([V])");
    FirstPass = 1;
    Walk(master);
    ResetAggregates(master, 0);
    FirstPass = 0;
    EXPECT_EQ(Cell(bkMasterData, PlainAggregateKey("SUM", "[V]", "Somma", 0)), Variant(0));
    EXPECT_TRUE(Cell(bkMasterData, PlainAggregateKey("MIN", "[V]", "Somma", 0)).isNull());
    EXPECT_EQ(master.RecordCount, 0);
    EXPECT_EQ(master.ResetCount, 0);
}

TEST_F(BandAggregateTest, NothingIsTakenInAtTheEndOfTheSourceOrWithoutOne)
{
    TznMemoView& view = Text(bkMasterFooter, "Somma");
    Register(view, "SUM([V])");
    AccumulateAggregates(master); // no source
    EXPECT_EQ(master.RecordCount, 0);

    Bind(master, Data("Orders", {{5, ""}}));
    Walk(master); // ends on the end of the source
    AccumulateAggregates(master);
    EXPECT_EQ(Answer(view, "SUM([V])"), Variant(5));
    EXPECT_EQ(master.RecordCount, 1);
}

TEST_F(BandAggregateTest, FieldNamesInArgumentsBelongToTheCellsBand)
{
    // The detail level runs between master records, so an object of the
    // detail band is the one drawn last when the master source steps on.
    TMemDataSet& lines = Data("Righe", {{100, ""}});
    Bind(master, Data("Orders", {{2, ""}, {4, ""}}));
    Bind(Band(bkDetailData), lines);
    TznMemoView& total = Text(bkMasterFooter, "Totale");
    TznMemoView& line = Text(bkDetailData, "Riga");
    Register(total, "SUM([V])");

    First();
    CurrentView = &line;
    Step();
    EXPECT_EQ(CurrentView, &line);
    EXPECT_EQ(Answer(total, "SUM([V])"), Variant(6));
}

TEST_F(BandAggregateTest, NeighbouringCellsWithTheSameArgumentEvaluateItOncePerRecord)
{
    int calls = 0;
    report->OnUserFunction = [&](const std::string& name, const Variant&, const Variant&, const Variant&,
                                 Variant& value) {
        if (name == "CONTA") {
            ++calls;
            value = Variant(calls);
        }
    };
    Bind(master, Data("Orders", {{0, ""}, {0, ""}, {0, ""}}));
    TznMemoView& view = Text(bkMasterFooter, "Conta");
    Register(view, "AVG(CONTA())");
    Register(view, "SUM(CONTA())");
    Walk(master);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Answer(view, "SUM(CONTA())"), Variant(6)); // 1 + 2 + 3
    EXPECT_EQ(Answer(view, "AVG(CONTA())"), Variant(2.0));
    report->OnUserFunction = nullptr;
}

// --- The data-source event ---

class DataSetWorkTest : public BandAggregateTest {
protected:
    struct Call {
        std::string bandName;
        TDataSet* dataSet;
        int32_t recordCount;
        TznDataSetOperation operation;
        bool operator==(const Call&) const = default;
    };

    DataSetWorkTest()
    {
        report->OnDataSetWork = [this](const std::string& bandName, TDataSet* dataSet, int32_t& recordCount,
                                       TznDataSetOperation operation) {
            calls.push_back({bandName, dataSet, recordCount, operation});
            if (operation == opInit && setCount >= 0)
                recordCount = setCount;
        };
    }

    std::vector<Call> calls;
    int32_t setCount = -1;
};

TEST_F(DataSetWorkTest, TheHandlerHearsEveryStepAndMayFixTheLengthOfACountedRange)
{
    auto* lines = new TznDataset(form);
    lines->SetName("Righe");
    lines->RangeEnd = reCount;
    lines->RangeEndCount = 2;
    BandObject(bkMasterData, "BandaRighe", "Righe");
    setCount = 4;

    master.InitDataSet("Righe"); // the band's binding raises opInit
    ASSERT_EQ(master.DataSet, lines);
    EXPECT_EQ(lines->RangeEndCount, 4);
    int records = 0;
    Walk(master, [&] { ++records; });
    EXPECT_EQ(records, 4);

    DoDataSetWork(master, opFirst);
    page->Bands[bkMasterData] = new TznBand(bkMasterData, page);
    delete &master; // freeing the band gives the source back: opExit
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (Call{"BandaRighe", nullptr, 2, opInit}));
    EXPECT_EQ(calls[1], (Call{"BandaRighe", nullptr, 4, opFirst}));
    EXPECT_EQ(calls[2], (Call{"BandaRighe", nullptr, 4, opExit}));
}

TEST_F(DataSetWorkTest, ABoundSourceHandsItsDataSet)
{
    TMemDataSet& orders = Data("Orders", {{1, ""}});
    TznDBDataSet& source = Bind(master, orders);
    BandObject(bkMasterData, "BandaOrdini", source.Name());
    DoBandDataSetWork(master, opNext);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (Call{"BandaOrdini", &orders, 0, opNext}));
}

TEST_F(DataSetWorkTest, TheBandObjectMustNameTheSourceExactlyAndHaveTheBandsKind)
{
    auto* lines = new TznDataset(form);
    lines->SetName("Righe");
    master.DataSet = lines;
    BandObject(bkMasterData, "Maiuscole", "RIGHE");
    BandObject(bkDetailData, "Dettaglio", "Righe");
    DoBandDataSetWork(master, opFirst);
    EXPECT_TRUE(calls.empty());

    BandObject(bkMasterData, "Giusta", "Righe");
    DoBandDataSetWork(master, opFirst);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].bandName, "Giusta");
    master.DataSet = nullptr;
}

} // namespace
} // namespace zn::aggtest
