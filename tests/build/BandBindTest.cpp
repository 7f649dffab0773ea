// Run-time bands binding their data sources: where a name is looked up, the
// build errors with their exact texts, what is given back when bands are
// freed (also after failures), and the seams through which the model and
// the resolver read the bands.
#include "BandTestSupport.h"

#include <string>
#include <vector>

#include "expr/Expr.h"
#include "model/DataSource.h"
#include "model/NameLookup.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

namespace zn::bandtest {
namespace {

// Expected error texts are compared whole: this prefix, the message, then one line each for
// object, band and page, joined by a lone \r.
const std::string Prefix = "Si è verificato un errore durante la fase di preparazione\r";

// The form holds a closed data set "Orders" and, under the separate name "OrdersSource", the
// source that wraps it. The two names must differ: one test binds "Orders" on purpose to reach a
// component of the wrong class.
class Binding : public BandFixture {
protected:
    Binding()
    {
        orders = new TMemDataSet(form);
        orders->SetName("Orders");
        orders->AddField("N", ftInteger);
        // N equals the record number, so a test that moves to record 2 expects to read 2.
        for (int i = 1; i <= 3; ++i)
            orders->AppendRecord({i});
        source = new TznDBDataSet(form);
        source->SetName("OrdersSource");
        source->SetDataSet(orders);
    }

    // A source of the report's own list (as its file declares them).
    TznDBDataSet* Declare(const std::string& name, TDataSet* dataSet)
    {
        // Created without an owner, so a search of the form's components misses it and only the
        // report's list leads to it. A test that binds a band first deletes that band and then
        // calls ClearDataSets, because the band's destructor still uses the source.
        auto* declared = new TznDBDataSet();
        declared->SetName(name);
        declared->SetDataSet(dataSet);
        report->DataSets->AddObject(name, declared);
        return declared;
    }

    // A stand-in for the arranging step's scratch object: no band.
    TznMemoView scratch{nullptr};
    TMemDataSet* orders = nullptr;  // owned by form
    TznDBDataSet* source = nullptr; // owned by form
};

TEST_F(Binding, ASourceOfTheReportsOwnerIsInitialisedAndGivenBackWhenTheBandIsFreed)
{
    // The fixture's report has this switched on, as the next test relies on without setting it.
    // Binding passes the value on to the source.
    report->DisableDataSetControls = false;
    TznBand* band = &Band(bkMasterData);
    band->InitDataSet("OrdersSource");

    ASSERT_EQ(band->DataSet, source);
    EXPECT_TRUE(orders->Active()); // opened for the build
    EXPECT_FALSE(source->DisableControls);
    EXPECT_FALSE(orders->ControlsDisabled());
    EXPECT_FALSE(BuildFailed);

    // The slot is emptied before the delete so that the page keeps no pointer to a freed band.
    page->Bands[bkMasterData] = nullptr;
    delete band;
    EXPECT_FALSE(orders->Active()); // closed again, as it was found
    EXPECT_FALSE(source->InitDone);
}

TEST_F(Binding, TheReportsSettingSwitchesTheControlsOffForTheBuild)
{
    Band(bkDetailData).InitDataSet("OrdersSource");
    EXPECT_TRUE(source->DisableControls);
    EXPECT_TRUE(orders->ControlsDisabled());
}

TEST_F(Binding, WithoutSuchAComponentTheReportsDeclaredSourcesAreSearched)
{
    TznDBDataSet* declared = Declare("Clienti", orders);
    // The list is sorted by name without regard to case.
    Band(bkMasterData).InitDataSet("CLIENTI");
    EXPECT_EQ(Band(bkMasterData).DataSet, declared);
    EXPECT_FALSE(BuildFailed);
    delete page->Bands[bkMasterData]; // gives the source back before it goes
    page->Bands[bkMasterData] = nullptr;
    report->ClearDataSets();
}

TEST_F(Binding, TheOwnersComponentWinsOverADeclaredSourceOfTheSameName)
{
    // Both sources wrap the same data set, so only the pointer compared below tells which of the
    // two was bound.
    Declare("OrdersSource", orders);
    Band(bkMasterData).InitDataSet("OrdersSource");
    EXPECT_EQ(Band(bkMasterData).DataSet, source);
    delete page->Bands[bkMasterData];
    page->Bands[bkMasterData] = nullptr;
    report->ClearDataSets();
}

TEST_F(Binding, ANameThatMatchesNothingIsABuildErrorNamingTheBandAndNoObject)
{
    // As while arranging: the scratch object is current, no band is.
    CurrentView = &scratch;
    // Supplies the "Pagina: 2" of the expected text; tests that leave it alone get page 1.
    TemplatePageNo = 2;
    Band(bkDetailData).InitDataSet("Clienti");

    EXPECT_TRUE(BuildFailed);
    // The band line comes from the band being bound, since CurrentBand is null here. No "Oggetto:"
    // line appears although CurrentView is set, because the scratch object belongs to no band.
    EXPECT_EQ(BuildErrorText, Prefix + "Non è stato trovato il znDataset: Clienti\rBanda: Dati dettagli\rPagina: 2");
    EXPECT_EQ(Band(bkDetailData).DataSet, nullptr);
    EXPECT_TRUE(report->Terminated);
    // Binding changes neither the current band nor the current object.
    EXPECT_EQ(CurrentBand, nullptr);
    EXPECT_EQ(CurrentView, &scratch);
}

TEST_F(Binding, ASourceThatCannotOpenIsABuildErrorWithItsTextAndIsNotKept)
{
    struct Refusing : TMemDataSet {
        using TMemDataSet::TMemDataSet;
        // Throws in the middle of opening, so the binding has to turn the exception into a build
        // error and leave the data set closed.
        void InternalOpen() override { throw Exception("connessione rifiutata"); }
    };
    auto* remote = new Refusing(form);
    remote->SetName("Remote");
    source->SetDataSet(remote);
    CurrentView = &scratch;
    // A current band other than the one being bound: the error must name "Dati principali", and
    // the page header must still be current afterwards.
    CurrentBand = &Band(bkPageHeader);

    Band(bkMasterData).InitDataSet("OrdersSource");

    // The message names the data set "Remote", not the source, and the exception's text follows
    // after \r\n, unlike the lone \r between the other lines.
    EXPECT_EQ(BuildErrorText, Prefix +
                                  "Non è stato possibile aprire il Dataset: Remote\r\nconnessione rifiutata\r"
                                  "Banda: Dati principali\rPagina: 1");
    EXPECT_EQ(Band(bkMasterData).DataSet, nullptr);
    EXPECT_EQ(CurrentBand, &Band(bkPageHeader));
    EXPECT_FALSE(remote->Active());
}

TEST_F(Binding, ASourceWithoutDataSetIsABuildError)
{
    // With no data set to name, the error text carries the source's name instead.
    source->SetDataSet(nullptr);
    Band(bkSubDetailData).InitDataSet("OrdersSource");
    EXPECT_EQ(BuildErrorText,
              Prefix + "Dataset non assegnato: OrdersSource\rBanda: Dati sottodettagli\rPagina: 1");
    EXPECT_EQ(Band(bkSubDetailData).DataSet, nullptr);
}

TEST_F(Binding, AnEmptyNameAndAGroupHeaderBindNothingAndReportNothing)
{
    // Neither call may touch the source: "OrdersSource" does exist, so the group header stays
    // unbound because of its kind and not because the lookup fails.
    Band(bkReportTitle).InitDataSet("");
    Band(bkGroupHeader).InitDataSet("OrdersSource"); // its text is the group condition
    EXPECT_EQ(Band(bkReportTitle).DataSet, nullptr);
    EXPECT_EQ(Band(bkGroupHeader).DataSet, nullptr);
    EXPECT_FALSE(BuildFailed);
    EXPECT_FALSE(orders->Active());
}

TEST_F(Binding, AComponentOfAnotherClassRaisesTheInvalidCast)
{
    try {
        // The name is found on the form, but the component is no data source. The failed cast
        // leaves InitDataSet as an exception, so BuildFailed stays false, unlike for a name that
        // matches nothing.
        Band(bkMasterData).InitDataSet("Orders"); // the data set itself, not a data source
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Invalid class typecast");
    }
    EXPECT_EQ(Band(bkMasterData).DataSet, nullptr);
    EXPECT_FALSE(BuildFailed);
}

TEST_F(Binding, AFailingFilterRaisesAndLeavesTheDataSetAsItWasFound)
{
    source->Filtered = true;
    // The filter names a field that does not exist, so it fails while the source is being prepared
    // and everything done up to then must be undone.
    source->Filter = "[NoSuchName] = 1";
    try {
        Band(bkMasterData).InitDataSet("OrdersSource");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Errore nell'espressione del filtro della banda.");
    }
    EXPECT_EQ(Band(bkMasterData).DataSet, nullptr);
    EXPECT_FALSE(orders->Active());
    // The report's setting would have the controls switched off for the build; a failed binding
    // must not leave them so.
    EXPECT_FALSE(orders->ControlsDisabled());
}

// --- the data-source steps and freeing ---------------------------------------

struct Step {
    TznBand* band;
    TznDataSetOperation operation;
    bool operator==(const Step&) const = default;
};
// Points at the running test's log so that the engine hook, which captures nothing, and
// CountingSource can both reach it. Null outside the Freeing tests.
std::vector<Step>* steps = nullptr;

// A plain source that counts how often it is given back.
class CountingSource : public TznDataset {
public:
    using TznDataset::TznDataset;
    // Does not call the inherited Exit; it only counts and notes whether the step log was still
    // empty.
    void Exit() override
    {
        ++exits;
        // The source is given back before its exit step is reported.
        exitedBeforeStep = steps && steps->empty();
    }
    int exits = 0;
    // Reflects the latest Exit only, and means something only if the test cleared the log after
    // binding; a leftover opInit entry would make it false.
    bool exitedBeforeStep = false;
};

class Freeing : public Binding {
protected:
    Freeing()
    {
        steps = &log;
        BandEngine.DoDataSetWork = [](TznBand& band, TznDataSetOperation operation) {
            steps->push_back({&band, operation});
        };
    }
    // Runs before the base fixture is torn down, so bands freed later no longer reach the hook,
    // which would otherwise write to a destroyed log.
    ~Freeing() override
    {
        BandEngine.DoDataSetWork = nullptr;
        steps = nullptr;
    }

    std::vector<Step> log;
};

TEST_F(Freeing, BindingReportsTheInitStepAndFreeingTheExitStepAfterTheExit)
{
    auto* counting = new CountingSource(form);
    counting->SetName("Counting");
    TznBand* band = &Band(bkMasterData);
    band->InitDataSet("Counting");
    EXPECT_EQ(log, (std::vector<Step>{{band, opInit}}));

    // Drops the opInit entry, so that an empty log at Exit shows that opExit has not been reported
    // yet.
    log.clear();
    page->Bands[bkMasterData] = nullptr;
    // Only the address is compared once the band is gone.
    const auto address = reinterpret_cast<std::uintptr_t>(band);
    delete band;
    EXPECT_EQ(counting->exits, 1);
    EXPECT_TRUE(counting->exitedBeforeStep);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(log[0].band), address);
    EXPECT_EQ(log[0].operation, opExit);
}

TEST_F(Freeing, TheFirstBandOfAKindFreesItsWholeChainGivingEverySourceBack)
{
    auto* counting = new CountingSource(form);
    counting->SetName("Counting");
    TznBand* first = &Band(bkMasterData);
    TznBand* second = new TznBand(bkMasterData, page);
    TznBand* third = new TznBand(bkMasterData, page);
    first->Next = second;
    second->Prev = first;
    second->Next = third;
    third->Prev = second;
    // The chain is linked by hand here: Next and Prev on each band, and the last band noted on the
    // first.
    first->LastOfKind = third;
    for (TznBand* band : {first, second, third})
        band->InitDataSet("Counting");
    // Removes the three opInit entries, leaving room for exactly one opExit per band below.
    log.clear();

    page->Bands[bkMasterData] = nullptr;
    // Deleting the first band also deletes the second and third, so the test must not free those
    // itself. All three share one source, which is given back once per band: three exits.
    delete first;
    EXPECT_EQ(counting->exits, 3);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Freeing, AHandlerFailingAtTheInitStepStillLeavesTheSourceToBeGivenBack)
{
    // Replaces the logging hook. It throws at opInit only, so the opExit raised when the band is
    // freed passes quietly.
    BandEngine.DoDataSetWork = [](TznBand&, TznDataSetOperation operation) {
        if (operation == opInit)
            throw Exception("gestore fallito");
    };
    TznBand* band = &Band(bkMasterData);
    EXPECT_THROW(band->InitDataSet("OrdersSource"), Exception);
    // The step is reported after the data set was opened and the source stored in the band. That
    // order lets the destructor close the data set even though InitDataSet threw.
    EXPECT_TRUE(orders->Active());

    page->Bands[bkMasterData] = nullptr;
    delete band;
    EXPECT_FALSE(orders->Active());
}

TEST_F(Freeing, AHandlerFailingAtTheExitStepDoesNotStopTheFreeing)
{
    TznBand* band = &Band(bkMasterData);
    band->InitDataSet("OrdersSource");
    // Set after binding, so that only the exit step meets the failing handler.
    BandEngine.DoDataSetWork = [](TznBand&, TznDataSetOperation) { throw Exception("gestore fallito"); };
    page->Bands[bkMasterData] = nullptr;
    // Destructors are noexcept by default, so an exception that escaped this one would end the
    // program; the band has to swallow it.
    EXPECT_NO_THROW(delete band);
    EXPECT_FALSE(orders->Active());
}

// All three globals may point at the same band, and each must be cleared, or later code would read
// freed memory.
TEST_F(Freeing, AFreedBandIsNoLongerTheCurrentOne)
{
    TznBand* band = &Band(bkMasterData);
    CurrentBand = band;
    CollectBand = band;
    AggregateBand = band;
    page->Bands[bkMasterData] = nullptr;
    delete band;
    EXPECT_EQ(CurrentBand, nullptr);
    EXPECT_EQ(CollectBand, nullptr);
    EXPECT_EQ(AggregateBand, nullptr);
}

TEST_F(Freeing, AggregateCellsAreOwnedByTheBand)
{
    // Registered as the resolver does; freeing the band disposes them
    // (checked by the sanitiser build and the leak checker).
    TznBand& band = Band(bkMasterData);
    // Ownership of the cell passes to the band, so the test deletes nothing. A plain aggregate
    // stores a single Variant under its key, a cross aggregate a list of them.
    band.Aggregates.AddObject("SUM([N])Memo1\x05", new Variant(0));
    band.CrossAggregates.AddObject("SUM([N])Memo2\x05", new TAggregateCells{Variant(1), Variant(2)});
    EXPECT_TRUE(band.Aggregates.Sorted());
    EXPECT_EQ(band.Aggregates.Count(), 1);
}

// --- what the model and the resolver read of the bands -----------------------

TEST_F(Binding, APlainFieldNameReadsTheDataSetOfTheServingDataBand)
{
    Band(bkMasterData).InitDataSet("OrdersSource");
    orders->SetRecNo(2);
    // CurrentBand is not set, so the lookup depends on the object's parent kind: a master footer
    // leads to the master data band and from there to its data set.
    scratch.ParentBandKind = bkMasterFooter; // served by the master data band
    CurrentView = &scratch;

    TDataSet* dataSet = nullptr;
    TField* field = nullptr;
    GetDataSetAndField("N", dataSet, field);
    EXPECT_EQ(dataSet, orders);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->AsInteger(), 2);
}

TEST_F(Binding, TheCountersOfTheCurrentBandAndPageAreReadByName)
{
    TznBand& band = Band(bkMasterData);
    // Four different values, so that a counter read under the wrong name shows up. The line
    // counters belong to the current band, the column and current numbers to the build.
    band.LineNo = 4;
    band.LineThroughNo = 9;
    Build().ColumnNo = 2;
    Build().CurrentNo = 5;
    CurrentBand = &band;

    auto eval = [](const std::string& text) {
        Variant value;
        EvaluateExpression(text, value);
        return value;
    };
    EXPECT_EQ(eval("LINE#"), Variant(4));
    EXPECT_EQ(eval("LINETHROUGH#"), Variant(9));
    EXPECT_EQ(eval("COLUMN#"), Variant(2));
    EXPECT_EQ(eval("CURRENT#"), Variant(5));
}

TEST_F(Binding, ANewBandCountsFromOne)
{
    // A local band that is never entered in page->Bands, so the end of the scope is all that frees
    // it.
    TznBand band(bkDetailData, page);
    EXPECT_EQ(band.LineNo, 1);
    EXPECT_EQ(band.LineThroughNo, 1);
    EXPECT_EQ(band.DataSet, nullptr);
    EXPECT_EQ(band.View, nullptr);
    EXPECT_EQ(band.Next, nullptr);
    EXPECT_EQ(band.Height, 0);
    EXPECT_TRUE(band.Objects.empty());
}

TEST_F(Binding, TheBuildErrorOfADrawNamesTheObjectAndItsBand)
{
    TznBand& band = Band(bkReportTitle);
    TznMemoView& memo = AddMemo(band, 40, 0, 100, 20, {"x"}, "Titolo");
    CurrentBand = &band;
    CurrentView = &memo;
    SetBuildError("Errore. prova");
    // Here the current object belongs to a band, so the "Oggetto:" line is added ahead of the band
    // line, in contrast to the binding errors above.
    EXPECT_EQ(BuildErrorText, Prefix + "Errore. prova\rOggetto: Titolo\rBanda: Titolo report\rPagina: 1");
}

} // namespace
} // namespace zn::bandtest
