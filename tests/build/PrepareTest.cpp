// Preparation: one and two passes under the progress dialog and without
// it, its caption and labels, the events of both passes, cancelling in
// either pass, TOTALPAGES, the interleaved page order, value binding and
// its build errors, appending to the previous page, and the state left
// when an exception leaves the build.
#include "build/Prepare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/BandEngine.h"
#include "build/ProgressForm.h"
#include "build/ReportBuildSupport.h"
#include "model/Values.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"

namespace zn {
namespace {

using buildtest::ProgramModulesScope;
using buildtest::PreparedTexts;
using buildtest::ReportOnForm;

// The base of these tests: `t` holds one report on a form with a template page 0 already in place,
// and `r` is shorthand for that report. Tests set options and handlers on `r`, call Prepare() and
// then read the prepared texts and the global build state.
class PrepareTest : public ::testing::Test {
protected:
    PrepareTest() : r(*t.report) {}

    // Three template pages, each with one text object outside any band.
    void ThreePages(const std::string& a, const std::string& b, const std::string& c)
    {
        t.AddMemo(t.Page(0), 100, 100, a);
        t.AddMemo(t.AddTemplatePage(), 100, 100, b);
        t.AddMemo(t.AddTemplatePage(), 100, 100, c);
    }

    // A template page whose master data band shows `records` records, one
    // prepared page each, with the text prefix + LINE#.
    void DataPage(TznPage& page, const std::string& source, int32_t records, const std::string& prefix)
    {
        // With bfForceNewPage each record after the first starts a new page, so 3 records give 3
        // prepared pages and no empty one at the end. The text stands at the band's own top, 100,
        // which puts it inside the band and makes it repeat per record.
        t.AddCountedSource(source, records);
        t.AddBand(page, bkMasterData, 100, 20, bfForceNewPage, source);
        t.AddMemo(page, 100, 100, prefix + "[LINE#]");
    }

    std::string Label() const { return ProgressForm->LabelText(); }

    // The declaration order matters: members are built from top to bottom and destroyed in
    // reverse, so `modules` exists before the report and outlives it. `r` is bound to *t.report in
    // the constructor, which needs `t` to be built already.
    ProgramModulesScope modules;
    ReportOnForm t;
    TznReport& r;
};

TEST_F(PrepareTest, AOnePassBuildRunsInTheDialog)
{
    r.Title = "Vendite";
    t.AddMemo(t.Page(0), 100, 100, "Totale");
    std::string caption, label;
    bool visible = false;
    // The dialog is hidden again once Prepare() returns, so its caption, label and visibility have
    // to be captured from a handler while the build runs.
    r.OnBeginDoc = [&] {
        caption = ProgressForm->Caption();
        label = Label();
        visible = ProgressForm->Visible();
    };
    // A leftover value, so that the 0 expected afterwards shows that the build reset it. The build
    // with its own progress handler leaves such a value alone.
    TotalPages = 9;

    EXPECT_TRUE(r.Prepare());

    EXPECT_TRUE(visible);
    EXPECT_EQ(caption, "Report in preparazione - Vendite");
    EXPECT_EQ(label, "Pagina in costruzione:  1");
    EXPECT_FALSE(ProgressForm->Visible());
    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"Totale"}));
    // The state a build leaves.
    EXPECT_EQ(TotalPages, 0);
    EXPECT_EQ(FirstPass, 0);
    EXPECT_EQ(r.Terminated, 0);
    EXPECT_EQ(r.Preparing, 0);
    EXPECT_EQ(r.FinalPass, 1);
    EXPECT_EQ(r.BuiltFromTemplate, 1);
    EXPECT_EQ(DocumentMode, 1);
    EXPECT_EQ(PrepareStream, nullptr);
    // Both globals still point to the report after the build; they are not cleared the way
    // CurrentBand and PrepareStream are.
    EXPECT_EQ(BuildingReport, &r);
    EXPECT_EQ(CurrentReport, &r);
    EXPECT_EQ(CurrentBand, nullptr);
    // The finished page no longer has a canvas, so nothing more can be drawn on it through that
    // pointer.
    EXPECT_EQ(r.EMFPages->Items(0)->Canvas, nullptr);
}

TEST_F(PrepareTest, AnEmptyTitleGivesThePlainCaption)
{
    std::string caption;
    // No title is set on this report, so the caption ends before the separator " - " instead of
    // showing it with nothing behind it.
    r.OnBeginDoc = [&] { caption = ProgressForm->Caption(); };
    r.Prepare();
    EXPECT_EQ(caption, "Report in preparazione");
}

TEST_F(PrepareTest, AProgressHandlerGetsEveryStepAndNoDialogIsShown)
{
    ThreePages("A", "B", "C");
    std::vector<int32_t> steps;
    // Starts as true so that the false expected below can only come from the handler having run.
    bool visible = true;
    // Setting this handler is enough to keep the dialog away; ShowProgress is not touched here.
    r.OnProgress = [&](int32_t n) { steps.push_back(n); };
    r.OnBeginDoc = [&] { visible = ProgressForm->Visible(); };
    TotalPages = 77;

    EXPECT_TRUE(r.Prepare());

    EXPECT_FALSE(visible);
    // Start, after each template page, at the end.
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 1, 2, 3, 3}));
    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(TotalPages, 77); // a one-pass build without the dialog leaves it
}

TEST_F(PrepareTest, ATwoPassBuildCountsThePagesFirstAndShowsTheTotal)
{
    ThreePages("[TOTALPAGES]", "[TOTALPAGES]", "[TOTALPAGES]");
    // Any value other than 0 turns the option on; the checks after a build compare with 0 for the
    // same reason.
    r.TwoPass = -1;
    std::vector<std::string> begins, ends;
    std::vector<int32_t> beginPages, endPages;
    // FirstPass is put in front of the label, so each entry tells which pass raised the event as
    // well as what the dialog showed at that moment.
    r.OnBeginDoc = [&] { begins.push_back(std::to_string(FirstPass) + " " + Label()); };
    r.OnEndDoc = [&] { ends.push_back(std::to_string(FirstPass) + " " + Label()); };
    r.OnBeginPage = [&](int32_t pg) { beginPages.push_back(pg); };
    r.OnEndPage = [&](int32_t pg) { endPages.push_back(pg); };

    EXPECT_TRUE(r.Prepare());

    EXPECT_EQ(begins, (std::vector<std::string>{"1 Esecuzione 1° passo:  1", "0 Pagina in costruzione:  1"}));
    // The total appears only in the final pass, after the first has counted the pages: "3" at the
    // end of the first, "3 di 3" at the end of the second. At the start of the final pass the
    // label still has no total.
    EXPECT_EQ(ends, (std::vector<std::string>{"1 Esecuzione 1° passo:  3", "0 Pagina in costruzione:  3 di 3"}));
    // The two page events do not count alike. OnBeginPage gets 0, 1, 2 and starts again at 0 in
    // the final pass, while OnEndPage gets 1 for each of these one-page template pages.
    EXPECT_EQ(beginPages, (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(endPages, (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"3", "3", "3"}));
    EXPECT_EQ(TotalPages, 3);
    EXPECT_NE(r.TwoPass, 0);
    EXPECT_EQ(FirstPass, 0);
    EXPECT_EQ(PrepareStream, nullptr);
}

TEST_F(PrepareTest, ATwoPassBuildWithoutTheDialogRunsBothPassesDirectly)
{
    ThreePages("[TOTALPAGES]", "B", "C");
    r.TwoPass = -1;
    // Without the dialog there is no label to look at, so the handler records FirstPass alone: 1
    // for the counting pass, then 0 for the final one.
    r.ShowProgress = false;
    std::vector<int> passes;
    r.OnBeginDoc = [&] { passes.push_back(FirstPass); };

    EXPECT_TRUE(r.Prepare());

    EXPECT_EQ(passes, (std::vector<int>{1, 0}));
    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"3", "B", "C"}));
    EXPECT_NE(r.TwoPass, 0);
}

TEST_F(PrepareTest, ACancelStopsAOnePassBuildAndKeepsItsPages)
{
    ThreePages("A", "B", "C");
    // The cancel arrives when the first page has just ended, so "A" is complete and stays, while
    // "B" and "C" are never started.
    r.OnEndPage = [](int32_t) { ProgressForm->Button1Click(); };

    EXPECT_FALSE(r.Prepare());

    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"A"}));
    // The cancel flag is cleared when the build is over, so it does not carry over into the next
    // one; the return value is what tells the caller of the cancel.
    EXPECT_EQ(r.Terminated, 0);
    EXPECT_FALSE(ProgressForm->Visible());
}

TEST_F(PrepareTest, ACancelInTheFirstPassStillRunsTheFinalPassInFull)
{
    ThreePages("[TOTALPAGES]", "[TOTALPAGES]", "[TOTALPAGES]");
    r.TwoPass = -1;
    // The check on FirstPass limits the cancel to the counting pass. Without it the final pass
    // would be cancelled too and would not reach its third page.
    r.OnEndPage = [](int32_t) {
        if (FirstPass)
            ProgressForm->Button1Click();
    };
    std::vector<std::string> ends;
    r.OnEndDoc = [&] { ends.push_back(Label()); };

    // A cancel in the first pass does not make the result false, because the final pass runs to
    // its end.
    EXPECT_TRUE(r.Prepare());

    // The final pass shows no total; TOTALPAGES is what the first pass had built.
    EXPECT_EQ(ends.back(), "Pagina in costruzione:  3");
    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"1", "1", "1"}));
    // The first pass stopped after one page, so the total is 1 although three pages are prepared.
    // FirstPassTerminated stays set after the build and tells such a total from a full count.
    EXPECT_EQ(TotalPages, 1);
    EXPECT_EQ(FirstPassTerminated, 1);
    EXPECT_NE(r.TwoPass, 0);
}

TEST_F(PrepareTest, InterleavingDealsThePagesRoundRobinWithTheirPaper)
{
    // The order has to come out the same with one pass and with two. Each turn uses a report of
    // its own, so no pages or sources of the first turn are left in the second.
    for (const int16_t twoPass : {int16_t{0}, int16_t{-1}}) {
        SCOPED_TRACE(twoPass);
        ReportOnForm local;
        TznReport& report = *local.report;
        TznPage& a = local.Page(0);
        TznPage& b = local.AddTemplatePage();
        b.ApplyPaper(11, 0, 0, 0); // A5: the paper goes with its pages
        local.AddCountedSource("RigheA", 3);
        local.AddBand(a, bkMasterData, 100, 20, bfForceNewPage, "RigheA");
        local.AddMemo(a, 100, 100, "A[LINE#]");
        local.AddCountedSource("RigheB", 2);
        local.AddBand(b, bkMasterData, 100, 20, bfForceNewPage, "RigheB");
        local.AddMemo(b, 100, 100, "B[LINE#]");
        report.InterleavePages = -1;
        report.TwoPass = twoPass;

        report.Prepare();

        EXPECT_EQ(PreparedTexts(report), (std::vector<std::string>{"A1", "B1", "A2", "B2", "A3"}));
        std::vector<int> papers;
        for (int i = 0; i < report.EMFPages->Count(); ++i)
            papers.push_back(report.EMFPages->Items(i)->PaperSize);
        // 9 is the paper that page `a` starts with and 11 the one given to `b`, so alternating
        // values show that paper and content moved together.
        EXPECT_EQ(papers, (std::vector<int>{9, 11, 9, 11, 9}));
        // Entry i holds the build index of the page that goes to place i. `a` built 0 to 2 and `b`
        // built 3 and 4, so the deal is 0, 3, 1, 4 and then 2, as `b` has run out. Only the first
        // five entries belong to this build.
        EXPECT_EQ((std::vector<uint16_t>(PageOrder.begin(), PageOrder.begin() + 5)),
                  (std::vector<uint16_t>{0, 3, 1, 4, 2}));
    }
}

TEST_F(PrepareTest, WithoutInterleavingThePagesStayInBuildOrder)
{
    DataPage(t.Page(0), "RigheA", 2, "A");
    DataPage(t.AddTemplatePage(), "RigheB", 2, "B");
    r.Prepare();
    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"A1", "A2", "B1", "B2"}));
}

TEST_F(PrepareTest, APageThatAppendsContinuesTheOpenPreparedPage)
{
    t.AddMemo(t.Page(0), 100, 100, "A");
    TznPage& second = t.AddTemplatePage();
    second.AppendToPrevious = -1;
    // The text of an appending page has to stand in a band, since objects outside bands are not
    // drawn when a page continues the previous one. PreparedTexts puts "|" between texts of the
    // same prepared page, so "A|B" means one page and not two.
    t.AddBand(second, bkReportTitle, 50, 20);
    t.AddMemo(second, 100, 50, "B");

    r.Prepare();

    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"A|B"}));
}

TEST_F(PrepareTest, ATemplateWithoutPagesGivesNoPreparedPages)
{
    // With no template page at all the build still counts as successful; it yields no prepared
    // page and the label shows 0.
    r.Pages->Clear();
    EXPECT_TRUE(r.Prepare());
    EXPECT_EQ(r.EMFPages->Count(), 0);
    EXPECT_EQ(Label(), "Pagina in costruzione:  0");
}

TEST_F(PrepareTest, AMissingFieldOfABoundValueIsABuildErrorWithoutObjectLine)
{
    auto* clienti = new TMemDataSet(t.form);
    clienti->SetName("Clienti");
    clienti->AddField("Codice", ftInteger);
    // The data set must be open for the missing field to count as an error; the next test leaves
    // it closed and gets none.
    clienti->Open();
    const int index = r.Values->AddValue();
    r.Values->SetName(index, "NomeCliente");
    r.Values->Items(index)->Kind = vkDataField;
    r.Values->Items(index)->DataSetName = "Clienti";
    r.Values->Items(index)->FieldName = "Nome";
    t.AddMemo(t.Page(0), 100, 100, "Totale");

    r.Prepare();

    ASSERT_EQ(BuildFailed, 1);
    const std::string expected =
        "Si è verificato un errore durante la fase di preparazione\r"
        "Non è stato possibile reperire il campo: Clienti.Nome\r";
    // rfind with start position 0 matches only at the beginning of the string, so this is a test
    // for a prefix and whatever follows the two lines is left open.
    EXPECT_EQ(BuildErrorText.rfind(expected, 0), 0u) << BuildErrorText;
    // The failure comes from binding the values and not from drawing an object, so there is no
    // object to name, and no page has been prepared either.
    EXPECT_EQ(BuildErrorText.find("Oggetto"), std::string::npos);
    EXPECT_EQ(r.EMFPages->Count(), 0);
    EXPECT_FALSE(r.Values->Sorted());
}

TEST_F(PrepareTest, AValueOfAClosedDataSetIsNotBoundAndRecordsNoError)
{
    // The field "Nome" is missing here as well, but the data set is never opened. The value then
    // gets its DataSet while Field stays null, and the page is built as usual.
    auto* clienti = new TMemDataSet(t.form);
    clienti->SetName("Clienti");
    clienti->AddField("Codice", ftInteger);
    const int index = r.Values->AddValue();
    r.Values->Items(index)->Kind = vkDataField;
    r.Values->Items(index)->DataSetName = "Clienti";
    r.Values->Items(index)->FieldName = "Nome";
    t.AddMemo(t.Page(0), 100, 100, "Totale");

    r.Prepare();

    EXPECT_EQ(BuildFailed, 0);
    EXPECT_EQ(r.Values->Items(index)->DataSet, clienti);
    EXPECT_EQ(r.Values->Items(index)->Field, nullptr);
    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"Totale"}));
}

TEST_F(PrepareTest, AnErrorInsideAPageIsRecordedAndEndsTheBuild)
{
    // The expression on the second page is incomplete, so evaluating it fails after the first page
    // is done. The page number in the error text counts from 1, hence 2.
    ThreePages("A", "[1 +]", "C");
    EXPECT_FALSE(r.Prepare());
    ASSERT_EQ(BuildFailed, 1);
    EXPECT_NE(BuildErrorText.find("\rPagina: 2"), std::string::npos) << BuildErrorText;
}

// The bands of every begun page are freed, and a data set that a source
// opened is closed again, however the build ends.
class PrepareExceptionTest : public PrepareTest {
protected:
    // Sets up a source whose data set is left closed, so that the build has to open it, and a
    // second template page, so that a handler can throw after the first page has been built.
    PrepareExceptionTest()
    {
        data = new TMemDataSet(t.form);
        data->SetName("Tabella");
        data->AddField("Codice", ftInteger);
        data->AppendRecord({Variant(int64_t{1})});
        auto* source = new TznDBDataSet(t.form);
        source->SetName("Fonte");
        source->SetDataSet(data);
        t.AddBand(t.Page(0), bkMasterData, 100, 20, 0, "Fonte");
        t.AddMemo(t.Page(0), 100, 100, "riga");
        t.AddMemo(t.AddTemplatePage(), 100, 100, "B");
    }

    // Run after an exception has left the build, whichever pass or event raised it. It checks the
    // bands of all template pages, the data set, the sorting of the values, the drawing globals
    // and the canvases of the pages prepared so far.
    void ExpectCleanState()
    {
        for (int p = 0; p < r.Pages->Count(); ++p)
            for (TznBand* band : t.Page(p).Bands)
                EXPECT_EQ(band, nullptr);
        EXPECT_FALSE(data->Active());
        EXPECT_FALSE(r.Values->Sorted());
        EXPECT_EQ(CrossDrawing, 0);
        EXPECT_EQ(PrepareStream, nullptr);
        EXPECT_EQ(CurrentBand, nullptr);
        for (int i = 0; i < r.EMFPages->Count(); ++i)
            EXPECT_EQ(r.EMFPages->Items(i)->Canvas, nullptr);
    }

    TMemDataSet* data = nullptr;
};

TEST_F(PrepareExceptionTest, WithoutTheDialogTheExceptionReachesTheCaller)
{
    r.ShowProgress = false;
    r.TwoPass = -1;
    // The counting pass goes through untouched; the exception comes at the second page of the
    // final pass, when the first page and its bands have already been in use.
    r.OnBeginPage = [](int32_t pg) {
        if (pg == 1 && !FirstPass)
            throw Exception("pagina rifiutata");
    };

    EXPECT_THROW(r.Prepare(), Exception);

    ExpectCleanState();
    // Two-pass mode must survive the exception and FirstPass must be back at 0, or the next build
    // of this report would run differently.
    EXPECT_NE(r.TwoPass, 0);
    EXPECT_EQ(FirstPass, 0);
}

TEST_F(PrepareExceptionTest, InTheDialogTheExceptionIsShownAndTheDialogCloses)
{
    r.OnBeginPage = [](int32_t pg) {
        if (pg == 1)
            throw Exception("pagina rifiutata");
    };
    // Has to be in place before Prepare(), because the message box comes up inside that call. In
    // the dialog the exception ends there: the caller gets false and no exception.
    ScopedMessageBoxRecorder boxes;

    EXPECT_FALSE(r.Prepare());

    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "pagina rifiutata");
    EXPECT_EQ(boxes.Last().caption, "Errore");
    EXPECT_FALSE(ProgressForm->Visible());
    ExpectCleanState();
}

TEST_F(PrepareExceptionTest, AnExceptionInTheFinalPassKeepsTheTwoPassOption)
{
    r.TwoPass = -1;
    // Throws at the very end of the final pass, with the pages already built, so the clean-up is
    // also checked for a failure outside any page.
    r.OnEndDoc = [] {
        if (!FirstPass)
            throw Exception("fine rifiutata");
    };
    ScopedMessageBoxRecorder boxes;

    r.Prepare();

    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_NE(r.TwoPass, 0);
    EXPECT_FALSE(ProgressForm->Visible());
    ExpectCleanState();
}

TEST_F(PrepareTest, DocumentStartFailuresAreDropped)
{
    t.AddMemo(t.Page(0), 100, 100, "Totale");
    // Unlike the page and end events, a failing start event does not stop the build: no box, no
    // recorded error, and the page is prepared.
    r.OnBeginDoc = [] { throw Exception("inizio rifiutato"); };
    ScopedMessageBoxRecorder boxes;

    EXPECT_TRUE(r.Prepare());

    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(BuildFailed, 0);
    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"Totale"}));
}

TEST_F(PrepareTest, DrawEventsFrameEveryObjectDrawn)
{
    TznMemoView& memo = t.AddMemo(t.Page(0), 100, 100, "Totale");
    std::vector<std::string> events;
    r.OnDrawObject = [&](TznView* view) { events.push_back("before " + view->Name); };
    r.OnDrawedObject = [&](TznView* view) { events.push_back("after " + view->Name); };

    // Called directly, without a build: each of the two methods raises its own event with the
    // object passed to it.
    r.DoDrawObject(&memo);
    r.DoDrawedObject(&memo);

    EXPECT_EQ(events, (std::vector<std::string>{"before " + memo.Name, "after " + memo.Name}));
}

TEST_F(PrepareTest, AFontChangedByADrawHandlerIsTheFontOfThatText)
{
    t.AddCountedSource("Righe", 3);
    t.AddBand(t.Page(0), bkMasterData, 100, 40, 0, "Righe");
    TznMemoView& memo = t.AddMemo(t.Page(0), 100, 100, "[LINE#]", 0, 200, 40);
    // The second line larger and bold, the third as the first again.
    int draws = 0;
    // Other objects may raise the event too, so they are filtered out; otherwise `draws` would no
    // longer match the record number. Height and style are set at each draw, so the third line
    // does not depend on what the second left behind.
    r.OnDrawObject = [&](TznView* view) {
        if (view != &memo)
            return;
        ++draws;
        memo.Font.SetHeight(draws == 2 ? -20 : -13);
        memo.Font.SetStyle(draws == 2 ? fsBold : 0);
    };
    r.ShowProgress = false;

    ASSERT_TRUE(r.Prepare());

    ASSERT_EQ(r.EMFPages->Count(), 1);
    std::vector<std::string> fonts;
    // Reads the fonts back from the recorded metafile: for each record that carries text, the font
    // selected at that point. This shows what was drawn, where memo.Font would only show the last
    // value set.
    emf::Enumerate(r.EMFPages->Items(0)->Metafile->Bytes(), [&](const emf::Record& record, const emf::DcState& state) {
        if (const std::optional<std::string> text = emf::RecordText(record))
            fonts.push_back(*text + " " + std::to_string(state.font.Height) + " " + std::to_string(state.font.Weight));
        return true;
    });
    // Each entry is text, height and weight. Bold comes out as weight 700 and the plain style as
    // 400, so the second record gives "2 -20 700".
    EXPECT_EQ(fonts, (std::vector<std::string>{"1 -13 400", "2 -20 700", "3 -13 400"}));
}

// --- The page order on its own ---

TEST(PageOrderTest, SweepsTheTemplatePagesRoundRobin)
{
    // A built pages 0 to 2, a sub-report page nothing, B pages 3 and 4.
    ASSERT_TRUE(ComputePageOrder({0, 0, 3}, {3, 0, 2}, 5));
    // The arguments are the first built page of each template page, how many it built, and the
    // total. The first sweep takes 0, skips the empty one and takes 3; the second takes 1 and 4;
    // the third takes 2.
    EXPECT_EQ((std::vector<uint16_t>(PageOrder.begin(), PageOrder.begin() + 5)),
              (std::vector<uint16_t>{0, 3, 1, 4, 2}));
}

TEST(PageOrderTest, CountsThatDoNotCoverThePagesGiveNoOrder)
{
    EXPECT_FALSE(ComputePageOrder({0, 2}, {2, 1}, 4));      // three pages counted, four built
    EXPECT_FALSE(ComputePageOrder({0, 3}, {2, 2}, 4));      // an index beyond the pages
    // One page more than the order table can hold is refused.
    EXPECT_FALSE(ComputePageOrder({0}, {1001}, PageOrderSize + 1));
    // Zero pages are valid and give an empty order, so a template without pages is no failure.
    EXPECT_TRUE(ComputePageOrder({0}, {0}, 0));
}

TEST(PageOrderTest, OnlyAPermutationIsApplied)
{
    // The pages are made by hand, with the paper size serving as a label that shows where each one
    // ends up.
    TznEMFPages pages(nullptr);
    for (int16_t paper : {int16_t{1}, int16_t{2}, int16_t{3}}) {
        auto page = std::make_unique<TPreparedPage>();
        page->PaperSize = paper;
        page->Metafile = std::make_unique<TMetafile>();
        pages.List.push_back(std::move(page));
    }
    auto papers = [&pages] {
        std::vector<int> result;
        for (int i = 0; i < pages.Count(); ++i)
            result.push_back(pages.Items(i)->PaperSize);
        return result;
    };

    // 2 appears twice and 1 is missing. Applying this order would use one page twice and lose
    // another, so ApplyPageOrder leaves the list as it is.
    PageOrder[0] = 2;
    PageOrder[1] = 2;
    PageOrder[2] = 0;
    EXPECT_FALSE(PageOrderIsPermutation(pages));
    ApplyPageOrder(pages);
    EXPECT_EQ(papers(), (std::vector<int>{1, 2, 3}));

    // The order is now 2, 1, 0, a true permutation. Place 0 takes the page at index 2, so papers
    // 1, 2, 3 become 3, 2, 1.
    PageOrder[1] = 1;
    PageOrder[2] = 0;
    PageOrder[0] = 2;
    ApplyPageOrder(pages);
    EXPECT_EQ(papers(), (std::vector<int>{3, 2, 1}));
    // The metafiles are held by unique_ptr, so they can only be moved; each page must still have
    // one after the reordering.
    for (int i = 0; i < pages.Count(); ++i)
        EXPECT_NE(pages.Items(i)->Metafile, nullptr);
}

} // namespace
} // namespace zn
