// Data sources walking records: ranges, filters, events, errors, and the
// data set put back as it was found.
#include "model/DataSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/Expr.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"

namespace zn {
namespace {

// One message covers every way a filter fails below: an unknown name, text that is no number, a
// division by zero.
const char* const FilterError = "Errore nell'espressione del filtro della banda.";

// N equals the record number, so the values collected by a walk can be read directly as record
// positions.
void FillNumbers(TMemDataSet& ds, int count)
{
    ds.AddField("N", ftInteger);
    for (int i = 1; i <= count; ++i)
        ds.AppendRecord({i});
}

// The records a data band would walk: First, then Next until Eof.
std::vector<int> Walk(TznDataset& source, const TDataSet& ds)
{
    std::vector<int> seen;
    source.First();
    // The guard ends the loop after 100 records, so a source that never reports Eof fails the
    // comparison instead of hanging the test. A full walk leaves the data set at its end, which
    // later tests rely on.
    for (int guard = 0; !source.Eof() && guard < 100; ++guard) {
        seen.push_back(ds.FindField("N")->AsInteger());
        source.Next();
    }
    return seen;
}

using Ints = std::vector<int>;

// The form owns both the data set and the source and frees them with itself. The expression
// handler is registered under this fixture's address and must be removed in TearDown, since it
// captures the fixture and would otherwise outlive it.
class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        orders = new TMemDataSet(&form);
        orders->SetName("Orders");
        FillNumbers(*orders, 5);
        source = new TznDBDataSet(&form);
        source->SetName("Source");
        source->SetDataSet(orders);
    }
    void TearDown() override { RemoveExprValueHandler(this); }

    void StandOn(int recNo)
    {
        orders->Open();
        orders->SetRecNo(recNo);
    }

    // Names in filters: [N] is the current record's N, [X] is Null.
    void InstallFieldHandler()
    {
        // A name other than N or X leaves value untouched, which is what makes a filter such as
        // [Unknown] fail.
        SetExprValueHandler(
            [this](const std::string& name, const std::vector<std::string>*, Variant& value) {
                if (name == "N")
                    value = orders->FindField("N")->Value();
                else if (name == "X")
                    value = Variant::Null();
            },
            this);
    }

    TComponent form;
    TMemDataSet* orders = nullptr;
    TznDBDataSet* source = nullptr;
};

struct RangeCase {
    TRangeBegin begin;
    TRangeEnd end;
    int32_t count;
    Ints fromRecord3; // open, standing on record 3
    Ints fromClosed;  // closed: opened on record 1
};

// The record at a reCurrent end is still part of the range: first to current gives 1, 2, 3 from
// record 3. Current with a count of 2 gives 3, 4 there, but 1, 2 on a closed data set, because
// opening it stands on record 1.
const RangeCase RangeCases[] = {
    {rbFirst, reLast, 0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    {rbFirst, reCurrent, 0, {1, 2, 3}, {1}},
    {rbFirst, reCount, 2, {1, 2}, {1, 2}},
    {rbCurrent, reLast, 0, {3, 4, 5}, {1, 2, 3, 4, 5}},
    {rbCurrent, reCurrent, 0, {3}, {1}},
    {rbCurrent, reCount, 2, {3, 4}, {1, 2}},
};

TEST_F(DataSourceTest, SixRangesOnARecordThreeOfFive)
{
    for (const RangeCase& c : RangeCases) {
        SCOPED_TRACE(testing::Message() << "begin " << int(c.begin) << " end " << int(c.end));
        StandOn(3);
        source->RangeBegin = c.begin;
        source->RangeEnd = c.end;
        source->RangeEndCount = c.count;

        source->Init();
        EXPECT_EQ(source->LastError, "");
        EXPECT_TRUE(source->InitDone);
        // The position is saved at Init and not at First, so it is known before any walk moves the
        // data set.
        EXPECT_EQ(source->SavedRecNo, 3);
        EXPECT_TRUE(orders->ControlsDisabled());
        // The walk runs to its end, then First must go back to the start fixed at Init. If it
        // started from wherever the data set stands, an rbCurrent range would replay from the
        // wrong record.
        EXPECT_EQ(Walk(*source, *orders), c.fromRecord3);
        // A second walk (a replay) sees the same records.
        EXPECT_EQ(Walk(*source, *orders), c.fromRecord3);
        source->Exit();

        EXPECT_FALSE(source->InitDone);
        EXPECT_TRUE(orders->Active());
        EXPECT_EQ(orders->RecNo(), 3);
        EXPECT_FALSE(orders->ControlsDisabled());
    }
}

TEST_F(DataSourceTest, SixRangesOnAClosedDataSet)
{
    for (const RangeCase& c : RangeCases) {
        SCOPED_TRACE(testing::Message() << "begin " << int(c.begin) << " end " << int(c.end));
        orders->Close();
        source->RangeBegin = c.begin;
        source->RangeEnd = c.end;
        source->RangeEndCount = c.count;

        source->Init();
        EXPECT_EQ(source->LastError, "");
        // WasActive records that the source had to open the data set itself, and this is why Exit
        // closes it again.
        EXPECT_FALSE(source->WasActive);
        EXPECT_TRUE(orders->Active());
        EXPECT_EQ(Walk(*source, *orders), c.fromClosed);
        source->Exit();

        EXPECT_FALSE(orders->Active());
        EXPECT_FALSE(orders->ControlsDisabled());
    }
}

// The count is an upper limit. Zero gives no records, and a count of 3 over two records stops at
// the data set's end after 2.
TEST_F(DataSourceTest, RecordCountRanges)
{
    const struct {
        int records;
        int32_t count;
        Ints walked;
    } cases[] = {{5, 0, {}}, {5, 3, {1, 2, 3}}, {2, 3, {1, 2}}};
    for (const auto& c : cases) {
        TMemDataSet ds;
        FillNumbers(ds, c.records);
        source->SetDataSet(&ds);
        source->RangeEnd = reCount;
        source->RangeEndCount = c.count;
        source->Init();
        EXPECT_EQ(Walk(*source, ds), c.walked);
        source->Exit();
        source->SetDataSet(nullptr);
    }
}

// Exit must not switch on controls that were already off before Init, because whoever disabled
// them is still relying on it. ControlsWereDisabled carries that fact from Init to Exit.
TEST_F(DataSourceTest, ControlsAlreadyOffStayOff)
{
    StandOn(2);
    orders->DisableControls();
    source->Init();
    EXPECT_TRUE(source->ControlsWereDisabled);
    source->Exit();
    EXPECT_TRUE(orders->ControlsDisabled());
    orders->EnableControls();
    EXPECT_FALSE(orders->ControlsDisabled());

    // A source told not to touch the controls leaves them on.
    source->DisableControls = false;
    source->Init();
    EXPECT_FALSE(orders->ControlsDisabled());
    source->Exit();
}

TEST_F(DataSourceTest, NoDataSetAssigned)
{
    TznDBDataSet unbound(&form);
    unbound.SetName("Src");
    // A missing data set is reported through LastError and not by an exception, and InitDone stays
    // false.
    unbound.Init();
    EXPECT_EQ(unbound.LastError, "Dataset non assegnato: Src");
    EXPECT_FALSE(unbound.InitDone);
    EXPECT_EQ(unbound.GetDataSet(), nullptr);
    // Without a data set, a count or a handler the walk has no records.
    EXPECT_TRUE(unbound.Eof());
    // With a count the walk needs no data set. First puts the source at 0 and each Next adds one,
    // so Eof comes after 2 steps.
    unbound.RangeEnd = reCount;
    unbound.RangeEndCount = 2;
    unbound.First();
    int steps = 0;
    while (!unbound.Eof() && steps < 10) {
        unbound.Next();
        ++steps;
    }
    EXPECT_EQ(steps, 2);
    unbound.Exit();
}

// A closed data set is still returned by GetDataSet. It counts as an error only between Init and
// Exit, and Exit does not reopen it even though it was open at Init.
TEST_F(DataSourceTest, DataSetClosedWhileInUse)
{
    orders->Close();
    EXPECT_EQ(source->GetDataSet(), orders);
    EXPECT_EQ(source->LastError, ""); // closed before Init: nothing to say

    StandOn(4);
    source->Init();
    orders->Close();
    EXPECT_EQ(source->GetDataSet(), orders);
    EXPECT_EQ(source->LastError, "Dataset chiuso: Orders");
    source->Exit();
    EXPECT_FALSE(orders->ControlsDisabled());
    EXPECT_FALSE(orders->Active());

    orders->Open();
    // The call itself refreshes LastError, so the old message disappears once the data set is
    // found open.
    source->GetDataSet();
    EXPECT_EQ(source->LastError, "");
}

// Failing to open is not raised to the caller: Init catches the exception and puts its text after
// the data set's name in LastError. A failing filter, in contrast, does raise from Init.
TEST_F(DataSourceTest, DataSetThatCannotBeOpened)
{
    struct Refusing : TMemDataSet {
        using TMemDataSet::TMemDataSet;
        void InternalOpen() override { throw Exception("connessione rifiutata"); }
    };
    auto* refusing = new Refusing(&form);
    refusing->SetName("Remote");
    source->SetDataSet(refusing);
    EXPECT_NO_THROW(source->Init());
    EXPECT_EQ(source->LastError, "Non è stato possibile aprire il Dataset: Remote\r\nconnessione rifiutata");
    EXPECT_FALSE(source->InitDone);
    // Controls must not stay disabled after the failed opening, because InitDone is false and no
    // later Exit is bound to restore them.
    EXPECT_FALSE(refusing->ControlsDisabled());
    source->Exit();
    EXPECT_FALSE(refusing->Active());
}

// A record is skipped when the filter's value is zero, be it a number, the text '0' or a false
// comparison. With [N] MOD 2, record 4 gives 0 and is skipped while record 5 gives 1 and stays.
TEST_F(DataSourceTest, FilterSkipsRecordsWhoseValueIsZero)
{
    InstallFieldHandler();
    source->Filtered = true;
    const struct {
        const char* filter;
        Ints walked;
    } cases[] = {
        {"0", {}},
        {"'0'", {}},
        {"1=2", {}},
        {"", {1, 2, 3, 4, 5}},   // the empty text is Null
        {"[X]", {1, 2, 3, 4, 5}}, // Null lets every record pass
        {"[N] MOD 2", {1, 3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        StandOn(1);
        source->Filter = c.filter;
        source->Init();
        EXPECT_EQ(Walk(*source, *orders), c.walked);
        source->Exit();
    }
    // Unfiltered, the same expression is not looked at.
    source->Filtered = false;
    source->Filter = "0";
    source->Init();
    EXPECT_EQ(Walk(*source, *orders).size(), 5u);
    source->Exit();
}

TEST_F(DataSourceTest, FilterBackwardAndCurrentRangePastAFilteredRecord)
{
    InstallFieldHandler();
    source->Filtered = true;
    source->Filter = "[N] MOD 2";
    StandOn(1);
    source->Init();
    source->First();
    // Moves the data set behind the source's back, so RecordNo stays at the 0 set by First. Prior
    // then passes over record 4, where 4 MOD 2 is 0, and stops on 3. The skipped record is not
    // counted, so RecordNo drops by one to -1.
    orders->SetRecNo(5);
    source->Prior();
    EXPECT_EQ(orders->RecNo(), 3);
    EXPECT_EQ(source->RecordNo, -1);
    source->Exit();

    // The record current at Init is filtered away: a reCurrent range then
    // runs to the end.
    source->Filter = "[N] - 3";
    source->RangeEnd = reCurrent;
    StandOn(3);
    source->Init();
    EXPECT_EQ(orders->RecNo(), 4); // Init stands on the first record that passes
    EXPECT_EQ(Walk(*source, *orders), (Ints{1, 2, 4, 5}));
    source->Exit();
    // Exit returns to the record found before Init, even though the filter hides it and Init had
    // moved on to record 4.
    EXPECT_EQ(orders->RecNo(), 3);
}

// Init evaluates the filter while looking for the first record that passes, so a bad expression
// raises there. It must undo its own work before the exception leaves, since InitDone stays false
// and Exit will then do nothing.
TEST_F(DataSourceTest, AFailingFilterRaisesAndLeavesTheDataSetAsFound)
{
    InstallFieldHandler();
    source->Filtered = true;
    for (const char* filter : {"[Unknown]", "'abc'", "1/0"}) {
        SCOPED_TRACE(filter);
        source->Filter = filter;

        StandOn(3);
        try {
            source->Init();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), FilterError);
        }
        EXPECT_FALSE(source->InitDone);
        EXPECT_EQ(orders->RecNo(), 3);
        EXPECT_FALSE(orders->ControlsDisabled());
        source->Exit(); // after a failed Init this changes nothing
        EXPECT_EQ(orders->RecNo(), 3);

        orders->Close();
        // Here Init opened the data set itself before the filter failed, so it also has to close
        // it again.
        EXPECT_THROW(source->Init(), Exception);
        EXPECT_FALSE(orders->Active());
        EXPECT_FALSE(orders->ControlsDisabled());
    }
}

TEST_F(DataSourceTest, AFilterFailingDuringTheWalkRaisesTheFilterError)
{
    // Fails only on record 4.
    SetExprValueHandler(
        [this](const std::string& name, const std::vector<std::string>*, Variant& value) {
            // Record 4 gets no value for N, so the expression cannot be evaluated there. Records 1
            // to 3 evaluate to 1 and pass.
            if (name == "N" && orders->FindField("N")->AsInteger() != 4)
                value = 1;
        },
        this);
    source->Filtered = true;
    source->Filter = "[N]";
    StandOn(1);
    source->Init();
    source->First();
    source->Next();
    source->Next();
    try {
        // Init and First stand on record 1 and two moves lead to 3, so this third Next is the one
        // that meets record 4.
        source->Next();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), FilterError);
    }
    // The failure came after a successful Init, so the source is still in use and this Exit is
    // needed to restore the position and the controls.
    source->Exit();
    EXPECT_EQ(orders->RecNo(), 1);
    EXPECT_FALSE(orders->ControlsDisabled());
}

// The handler is asked once per Eof call: at RecordNo 0 and 1 it lets the walk go on, and at 2 it
// ends it. That makes three calls for two records.
TEST_F(DataSourceTest, CheckEofHandler)
{
    int calls = 0;
    source->OnCheckEOF = [&](TComponent* sender, bool& eof) {
        EXPECT_EQ(sender, source);
        ++calls;
        if (source->RecordNo >= 2)
            eof = true;
    };
    StandOn(1);
    source->Init();
    EXPECT_EQ(Walk(*source, *orders), (Ints{1, 2}));
    EXPECT_EQ(calls, 3);
    source->Exit();

    // Saying "not yet" cannot walk past the data set's end.
    source->OnCheckEOF = [](TComponent*, bool& eof) { eof = false; };
    source->Init();
    EXPECT_EQ(Walk(*source, *orders), (Ints{1, 2, 3, 4, 5}));
    source->Exit();
}

// Each event fires after the move is complete. The handler for Next already sees RecordNo 1 and
// the data set on record 2, and going back brings RecordNo to 0 again.
TEST_F(DataSourceTest, MoveEventsFollowTheMove)
{
    std::vector<std::string> events;
    source->OnFirst = [&](TComponent*) { events.push_back("first " + std::to_string(source->RecordNo)); };
    source->OnNext = [&](TComponent*) {
        events.push_back("next " + std::to_string(source->RecordNo) + " on " +
                         std::to_string(orders->RecNo()));
    };
    source->OnPrior = [&](TComponent*) { events.push_back("prior " + std::to_string(source->RecordNo)); };
    StandOn(1);
    source->Init();
    source->First();
    source->Next();
    source->Prior();
    source->Exit();
    EXPECT_EQ(events, (std::vector<std::string>{"first 0", "next 1 on 2", "prior 0"}));
}

// Init and Exit come in pairs. Only the outermost Init saves the state, so SavedRecNo stays 1
// although the data set stands on 2 at the inner call, and only the last Exit closes and
// re-enables.
TEST_F(DataSourceTest, NestedInitSavesOnceAndRestoresAtTheLastExit)
{
    orders->Close();
    source->Init();
    orders->SetRecNo(2);
    source->Init(); // inside the first use
    EXPECT_EQ(source->SavedRecNo, 1);
    EXPECT_TRUE(source->InitDone);
    source->Exit();
    EXPECT_TRUE(source->InitDone);
    EXPECT_TRUE(orders->Active());
    EXPECT_TRUE(orders->ControlsDisabled());
    source->Exit();
    EXPECT_FALSE(source->InitDone);
    EXPECT_FALSE(orders->Active());
    EXPECT_FALSE(orders->ControlsDisabled());
    source->Exit(); // one too many changes nothing
    EXPECT_FALSE(orders->Active());
}

// Covers an open and a closed data set with both orders of leaving. The state to restore is the
// one found by the first source in, whichever source is the last out.
TEST_F(DataSourceTest, TwoSourcesOnOneDataSetLeaveItAsFound)
{
    auto* other = new TznDBDataSet(&form);
    other->SetName("Other");
    other->SetDataSet(orders);
    other->RangeBegin = rbCurrent;
    for (bool wasOpen : {true, false}) {
        for (bool firstOutFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "open " << wasOpen << " first out first " << firstOutFirst);
            if (wasOpen)
                StandOn(3);
            else
                orders->Close();
            const int start = wasOpen ? 3 : 1;

            source->Init();
            EXPECT_EQ(Walk(*source, *orders).size(), 5u); // leaves the data set at its end
            other->Init();
            // The second source saves what it sees, which is record 5 where the first walk ended.
            // Its rbCurrent range therefore holds that one record.
            EXPECT_EQ(other->SavedRecNo, 5);
            EXPECT_TRUE(other->WasActive); // opened by the first
            EXPECT_EQ(Walk(*other, *orders), (Ints{5}));

            TznDBDataSet* out1 = firstOutFirst ? source : other;
            TznDBDataSet* out2 = firstOutFirst ? other : source;
            out1->Exit();
            // Still held by the other source: open, controls off, not moved.
            EXPECT_TRUE(orders->Active());
            EXPECT_TRUE(orders->ControlsDisabled());
            EXPECT_EQ(orders->RecNo(), 5);
            out2->Exit();

            // When the second source leaves last, its own saved values say record 5 and open. The
            // data set must nevertheless return to record 3, or be closed, as it was before either
            // Init.
            EXPECT_EQ(orders->Active(), wasOpen);
            // A closed data set has no position worth comparing.
            if (wasOpen) {
                EXPECT_EQ(orders->RecNo(), start);
            }
            EXPECT_FALSE(orders->ControlsDisabled());
        }
    }
}

// The source must drop its pointer when the data set is destroyed, whether or not they share an
// owner. Otherwise GetDataSet would return freed memory.
TEST_F(DataSourceTest, ForgetsADataSetThatIsFreed)
{
    // Owned by another owner: the source hears of it by its own request.
    TComponent module;
    auto* customers = new TMemDataSet(&module);
    customers->SetName("Customers");
    FillNumbers(*customers, 2);
    source->SetDataSet(customers);
    delete customers;
    EXPECT_EQ(source->GetDataSet(), nullptr);
    EXPECT_EQ(source->LastError, "Dataset non assegnato: Source");

    // Owned by the same form.
    source->SetDataSet(orders);
    delete orders;
    // Clears the fixture's own pointer too, as it now refers to a deleted object.
    orders = nullptr;
    EXPECT_EQ(source->GetDataSet(), nullptr);
}

TEST_F(DataSourceTest, ADataSetFreedWhileInUse)
{
    TComponent module;
    auto* customers = new TMemDataSet(&module);
    FillNumbers(*customers, 2);
    source->SetDataSet(customers);
    source->Init();
    delete customers;
    // Exit has no data set left to restore, but it must still end the use, so that the next Init
    // counts as a first one.
    EXPECT_NO_THROW(source->Exit());
    EXPECT_FALSE(source->InitDone);

    // The source goes on working with a new data set.
    source->SetDataSet(orders);
    orders->Close();
    source->Init();
    EXPECT_EQ(Walk(*source, *orders).size(), 5u);
    source->Exit();
    // Shows that no count was left over from the freed data set: a single Exit is enough to close
    // the new one.
    EXPECT_FALSE(orders->Active());
}

// Deleting a source without calling Exit must release its hold, otherwise the data set would stay
// open with its controls disabled.
TEST_F(DataSourceTest, ASourceFreedWhileInUseGivesItsDataSetBack)
{
    orders->Close();
    auto* transient = new TznDBDataSet(&form);
    transient->SetDataSet(orders);
    transient->Init();
    EXPECT_TRUE(orders->Active());
    delete transient;
    EXPECT_FALSE(orders->Active());
    EXPECT_FALSE(orders->ControlsDisabled());
}

// With no data set at all, RecordNo alone drives the walk. It is 0 on the first record and equals
// the count, 3, once Eof is reached, and Prior takes it back by one.
TEST(PlainDataSourceTest, WalksItsCountOnly)
{
    TznDataset plain;
    plain.RangeEnd = reCount;
    plain.RangeEndCount = 3;
    plain.Init();
    int records = 0;
    plain.First();
    EXPECT_EQ(plain.RecordNo, 0);
    while (!plain.Eof() && records < 100) {
        ++records;
        plain.Next();
    }
    EXPECT_EQ(records, 3);
    EXPECT_EQ(plain.RecordNo, 3);
    plain.Prior();
    EXPECT_EQ(plain.RecordNo, 2);
    plain.Exit();
}

// Neither reLast nor reCurrent can end a walk that has no records beneath it, so Eof is true at
// once unless a handler decides. With the handler, RecordNo 0 to 3 are walked and 4 ends it.
TEST(PlainDataSourceTest, WithoutCountOrHandlerThereAreNoRecords)
{
    for (TRangeEnd end : {reLast, reCurrent}) {
        TznDataset plain;
        plain.RangeEnd = end;
        plain.First();
        EXPECT_TRUE(plain.Eof());

        // A handler decides the end.
        plain.OnCheckEOF = [&plain](TComponent*, bool& eof) { eof = plain.RecordNo >= 4; };
        int records = 0;
        plain.First();
        while (!plain.Eof() && records < 100) {
            ++records;
            plain.Next();
        }
        EXPECT_EQ(records, 4);
    }
}

TEST(PlainDataSourceTest, NamesAndDefaults)
{
    TznDataset plain;
    // A source without an owner is named after its own address, written in decimal after an N. One
    // with an owner starts with an empty name.
    EXPECT_EQ(plain.Name(), "N" + std::to_string(reinterpret_cast<uintptr_t>(&plain)));
    EXPECT_EQ(plain.RangeBegin, rbFirst);
    EXPECT_EQ(plain.RangeEnd, reLast);
    EXPECT_EQ(plain.RangeEndCount, 0);

    TComponent form;
    auto* owned = new TznDataset(&form);
    EXPECT_EQ(owned->Name(), "");

    TznDBDataSet bound;
    EXPECT_EQ(bound.GetDataSet(), nullptr);
    EXPECT_TRUE(bound.DisableControls);
    EXPECT_FALSE(bound.InitDone);
    EXPECT_FALSE(bound.Filtered);
    EXPECT_EQ(bound.Filter, "");
    EXPECT_EQ(bound.Name().substr(0, 1), "N");
}

} // namespace
} // namespace zn
