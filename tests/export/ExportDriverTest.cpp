// The export driver against a filter that writes down every call: the
// texts of hand-made page metafiles in order of y and x, once per point,
// with the font and colour in effect; the calling order; the output file
// replaced only by an export that went through; declined options, a build
// error, a cancel and a failing filter.
#include "export/ExportDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "build/BuildModule.h"
#include "build/EMFPages.h"
#include "export/ExportFilter.h"
#include "export/HandMadeEmf.h"
#include "export/ProgressFilterForm.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "model/Values.h"
#include "platform/Exception.h"
#include "platform/Font.h"
#include "platform/MessageBox.h"
#include "platform/Metafile.h"
#include "platform/Stream.h"

namespace zn {
namespace {

using handmade::EmfBuilder;

// What the recording filter was told, one line per call.
struct FilterLog {
    // Calls are kept in order, with the arguments written into the string, so a test can compare a
    // whole export as one list of lines.
    std::vector<std::string> calls;
    // The answer ConfirmOptions gives; a test sets it to false to play a user who declines.
    bool confirm = true;
    std::vector<std::string> labels; // the progress dialog's label at each page start
    std::function<void(int page)> afterPage;  // runs in FinishPage (page from 1)
    std::function<void()> onText;             // runs in WriteText
};

// The filter factory receives a stream and nothing else, so the recording filter reaches the log
// of the running test through this pointer. It must point to a live log whenever a filter is
// created, called or destroyed.
FilterLog* Log = nullptr;

// Stands in for a real output format. Each override first writes its line to the log and then runs
// the test's hook, if one is set, so a hook that throws still leaves the call that triggered it in
// the log.
class RecordingFilter : public TznExportFilter {
public:
    explicit RecordingFilter(TStream* stream) : TznExportFilter(stream) { Log->calls.push_back("Create"); }
    ~RecordingFilter() override { Log->calls.push_back("Destroy"); }

    static const TznExportFilterClass& Class()
    {
        // A static local, so repeated calls hand back the same class object. Registering the
        // filter and exporting with it therefore refer to one identity, which the label lookup
        // test needs.
        static const TznExportFilterClass filterClass{
            "TRecordingFilter", [](TStream* stream) -> std::unique_ptr<TznExportFilter> {
                return std::make_unique<RecordingFilter>(stream);
            }};
        return filterClass;
    }

    bool ConfirmOptions() override
    {
        Log->calls.push_back("ConfirmOptions");
        return Log->confirm;
    }
    void StartPage(int32_t width, int32_t height) override
    {
        // Pages are counted at their start, so a page that fails halfway is already included in
        // the number.
        ++pages_;
        Log->calls.push_back("StartPage " + std::to_string(width) + "x" + std::to_string(height));
        // The dialog pointer is null outside an export with a dialog, so the label is recorded
        // only while the form exists.
        if (ProgressFilterForm)
            Log->labels.push_back(ProgressFilterForm->Label1->text().toStdString());
    }
    void WriteText(int32_t x, int32_t y, const std::string& text, const TFont& font) override
    {
        // The font's style set is logged as a number after "s" and its colour after "c": "Text
        // 10,20 x | Arial -13 s0 c0" is a plain black text at x 10, y 20.
        Log->calls.push_back("Text " + std::to_string(x) + "," + std::to_string(y) + " " + text + " | " +
                             font.Name() + " " + std::to_string(font.Height()) + " s" +
                             std::to_string(font.Style()) + " c" + std::to_string(font.Color()));
        if (Log->onText)
            Log->onText();
    }
    void FinishPage() override
    {
        Log->calls.push_back("FinishPage");
        if (Log->afterPage)
            Log->afterPage(pages_);
    }
    void FinishDocument() override { Log->calls.push_back("FinishDocument"); }
    void Close() override
    {
        // The stream is written here and nowhere else in this filter, so the file's contents show
        // both that Close was reached and how many pages had been started.
        Log->calls.push_back("Close");
        Stream->WriteBytes("document of " + std::to_string(pages_) + " pages");
    }

private:
    int pages_ = 0;
};

// Installs the build module from a constructor, so that as the first member of the fixture it runs
// before the engine scope and the report are built.
struct BuildModuleInstalled {
    BuildModuleInstalled() { InstallBuildModule(); }
};

// Each test gets its own log, report and empty folder. Pages added by hand count as already
// prepared, so Export goes straight to the filter; with no pages the report is prepared first,
// which beginDocs makes visible.
class ExportDriverTest : public ::testing::Test {
protected:
    ExportDriverTest()
    {
        Log = &log;
        // Clears registrations an earlier test may have left, since the dialog's label depends on
        // them.
        ReleaseExportFilters();
        folder = std::filesystem::temp_directory_path() /
                 ("zn-export-driver-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an interrupted run would falsify the file counts, so the folder is emptied
        // before it is created again.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        target = (folder / "out.txt").string();
        report.OnBeginDoc = [this] { ++beginDocs; };
    }
    ~ExportDriverTest() override
    {
        std::filesystem::remove_all(folder);
        ReleaseExportFilters();
        // Comes last because a filter's destructor writes to the log.
        Log = nullptr;
    }

    // A prepared page whose metafile is the hand-made one.
    void AddPage(std::vector<uint8_t> emf)
    {
        auto page = std::make_unique<TPreparedPage>();
        page->Metafile = std::make_unique<TMetafile>();
        page->Metafile->SetEnhancedBytes(std::move(emf), 794, 1123);
        report.EMFPages->List.push_back(std::move(page));
    }

    // A page with one black Arial text.
    static std::vector<uint8_t> OneText(const std::string& text)
    {
        EmfBuilder emf;
        emf.Font(1, -13, 400, 0, 0, u"Arial");
        emf.Select(1);
        emf.TextA(10, 20, text);
        return emf.Bytes();
    }

    // Binary mode keeps line ends as given, so a kept file can be compared byte for byte.
    void WriteFile(const std::string& contents)
    {
        std::ofstream out(target, std::ios::binary);
        out << contents;
    }
    std::string ReadFile() const
    {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Counts all entries of the folder, not just the target, so a temporary file left behind by an
    // export shows up as one too many.
    size_t FilesInFolder() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                 std::filesystem::directory_iterator()));
    }

    void Export() { report.ExportToFile(RecordingFilter::Class(), target); }

    // Calls from the first page start on.
    std::vector<std::string> PageCalls() const
    {
        std::vector<std::string> calls;
        bool started = false;
        for (const std::string& call : log.calls) {
            started = started || call.rfind("StartPage", 0) == 0 || call == "FinishDocument";
            if (started)
                calls.push_back(call);
        }
        return calls;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the report is created after the build module and the engine scope and is gone
    // before the engine scope ends.
    BuildModuleInstalled installed;
    EngineScope engine;
    FilterLog log;
    TznReport report;
    int beginDocs = 0;
    std::filesystem::path folder;
    std::string target;
};

TEST(ExportItemKeyTest, PadsYThenXToTenCharactersEach)
{
    EXPECT_EQ(ExportItemKey(37, 120), "00000000370000000120");
    EXPECT_EQ(ExportItemKey(0, 0), "00000000000000000000");
    // The zeros go in front of the sign, so -5 becomes 00000000-5 rather than -000000005.
    EXPECT_EQ(ExportItemKey(-5, 7), "00000000-50000000007");
    // Ten characters are a minimum, not a limit: the smallest 32-bit value takes eleven with its
    // sign, and this key is 21 characters long.
    EXPECT_EQ(ExportItemKey(2147483647, -2147483647 - 1), "2147483647-2147483648");
}

TEST_F(ExportDriverTest, TextsRunByYThenXAndOnlyTheFirstAtAPointIsPassed)
{
    EmfBuilder emf;
    emf.Font(1, -13, 400, 0, 0, u"Arial");
    emf.Select(1);
    // The records are deliberately out of order. D has the smallest x but the largest y, so it
    // must come last, and the second text at (10, 50) has the same key as B and is dropped.
    emf.TextW(200, 50, u"C");
    emf.TextW(10, 50, u"B");
    emf.TextW(300, 20, u"A");
    emf.TextW(10, 50, u"later at B's point");
    emf.TextW(9, 51, u"D");
    AddPage(emf.Bytes());

    Export();

    const std::vector<std::string> expected = {
        "StartPage 794x1123",
        "Text 300,20 A | Arial -13 s0 c0",
        "Text 10,50 B | Arial -13 s0 c0",
        "Text 200,50 C | Arial -13 s0 c0",
        "Text 9,51 D | Arial -13 s0 c0",
        "FinishPage",
        "FinishDocument",
        "Close",
        "Destroy",
    };
    EXPECT_EQ(PageCalls(), expected);
    EXPECT_EQ(ReadFile(), "document of 1 pages");
}

// CompareExportPlaces has to agree with comparing the two keys as strings. The minus sign sorts
// before the digits, which gives negative places an order that differs from the numeric one.
TEST(ExportItemKeyTest, PlacesCompareAsTheirKeysDo)
{
    struct Case {
        int32_t y1, x1, y2, x2;
        int expected; // sign
    };
    const Case cases[] = {
        {10, 500, 11, 0, -1},          // a smaller y first, whatever x
        {10, 9, 10, 10, -1},           // then a smaller x
        {37, 120, 37, 120, 0},         // the same place
        {-5, 7, 3, 0, -1},             // 00000000-5 before 0000000003
        {-5, 0, -3, 0, 1},             // 00000000-3 before 00000000-5
        {-12, 0, -3, 0, -1},           // 0000000-12 before 00000000-3
        {10, -1, 10, 0, -1},           // x key 00000000-1 before 0000000000
        {10, 2147483647, 11, 0, -1},   // ten-digit keys still compare by y first
        {-100000000, 0, -1000000000, 0, -1}, // -100000000 + x key is a prefix of the longer key
        {-2147483647 - 1, 0, -2147483647 - 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Only the sign of the result is part of the contract, so it is reduced to -1, 0 or 1
        // before the comparison.
        const int got = CompareExportPlaces(c.y1, c.x1, c.y2, c.x2);
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.y1 << "," << c.x1 << " against " << c.y2 << "," << c.x2;
        // Swapping the places must flip the sign; a comparison without this symmetry could not be
        // used for ordering.
        const int back = CompareExportPlaces(c.y2, c.x2, c.y1, c.x1);
        EXPECT_EQ((back > 0) - (back < 0), -c.expected);
    }
}

TEST_F(ExportDriverTest, TextsAtNegativePlacesRunInTheOrderOfTheirKeysAsText)
{
    EmfBuilder emf;
    emf.Font(1, -13, 400, 0, 0, u"Arial");
    emf.Select(1);
    // Keys for y run 00000000-3, 00000000-5, 0000000002, so the text at -3 comes before the one at
    // -5. Within y 2 the x key 00000000-1 precedes 0000000005, which puts C before D.
    emf.TextW(5, 2, u"D");
    emf.TextW(5, -5, u"B");
    emf.TextW(-1, 2, u"C");
    emf.TextW(5, -3, u"A");
    emf.TextW(5, -5, u"later at B's point");
    AddPage(emf.Bytes());

    Export();

    const std::vector<std::string> expected = {
        "StartPage 794x1123",
        "Text 5,-3 A | Arial -13 s0 c0",
        "Text 5,-5 B | Arial -13 s0 c0",
        "Text -1,2 C | Arial -13 s0 c0",
        "Text 5,2 D | Arial -13 s0 c0",
        "FinishPage",
        "FinishDocument",
        "Close",
        "Destroy",
    };
    EXPECT_EQ(PageCalls(), expected);
}

TEST_F(ExportDriverTest, BothKindsOfTextRecordGiveTheSameText)
{
    EmfBuilder emf;
    emf.Font(1, -13, 400, 0, 0, u"Arial");
    emf.Select(1);
    // The spaces after the two hex escapes also end them; without the second one, the digit 5
    // would be read as part of the escape.
    emf.TextA(10, 10, "Caff\xE8 \x80 5");    // Windows-1252: è and the euro sign
    emf.TextW(10, 30, u"Caff\u00E8 \u20AC 5");
    emf.TextA(10, 50, "");                     // no characters: an empty text
    AddPage(emf.Bytes());

    Export();

    // Eight calls are StartPage, three texts, FinishPage, FinishDocument, Close and Destroy. The
    // check is an ASSERT because the lines below index into the list.
    ASSERT_EQ(PageCalls().size(), 8u);
    EXPECT_EQ(PageCalls()[1], "Text 10,10 Caffè € 5 | Arial -13 s0 c0");
    EXPECT_EQ(PageCalls()[2], "Text 10,30 Caffè € 5 | Arial -13 s0 c0");
    // Two spaces before the bar: the text between them is empty, yet it is passed on like any
    // other.
    EXPECT_EQ(PageCalls()[3], "Text 10,50  | Arial -13 s0 c0");
}

TEST_F(ExportDriverTest, EachTextCarriesTheFontAndColourSetBeforeIt)
{
    // Bold only at weight 700; italic and underline from their flags.
    EmfBuilder emf;
    // The style number adds 1 for bold, 2 for italic and 4 for underline. Weight 600 with italic
    // gives 2, weight 700 with underline gives 5, and weight 800 with both flags gives 6, without
    // the bold bit.
    emf.Font(1, -16, 600, 1, 0, u"Times New Roman");
    emf.Font(2, 20, 700, 0, 1, u"Courier New");
    emf.Font(3, -11, 800, 1, 1, u"Arial");
    emf.Select(1);
    emf.TextColor(0x0000FF);
    emf.TextW(10, 10, u"one");
    emf.Select(2);
    emf.TextColor(0x123456);
    emf.TextW(10, 20, u"two");
    emf.Select(3);
    // No colour is set before this text, so it keeps the one set for "two": selecting another font
    // does not reset the colour.
    emf.TextW(10, 30, u"three");
    AddPage(emf.Bytes());

    Export();

    const std::vector<std::string> calls = PageCalls();
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[1], "Text 10,10 one | Times New Roman -16 s2 c255");
    EXPECT_EQ(calls[2], "Text 10,20 two | Courier New 20 s5 c" + std::to_string(0x123456));
    EXPECT_EQ(calls[3], "Text 10,30 three | Arial -11 s6 c" + std::to_string(0x123456));
}

TEST_F(ExportDriverTest, PagesWithoutTextGetOnlyTheirStartAndFinish)
{
    EmfBuilder empty;
    AddPage(OneText("first"));
    AddPage(empty.Bytes());

    Export();

    const std::vector<std::string> expected = {
        "StartPage 794x1123", "Text 10,20 first | Arial -13 s0 c0", "FinishPage",
        "StartPage 794x1123", "FinishPage", "FinishDocument", "Close", "Destroy",
    };
    EXPECT_EQ(PageCalls(), expected);
}

// Calls RunExport directly, without ExportToFile and its file, options and dialog, to see what the
// worker does by itself.
TEST_F(ExportDriverTest, WithoutPreparedPagesTheWorkerCallsOnlyFinishDocument)
{
    TMemoryStream stream;
    RecordingFilter filter(&stream);
    report.ExportFilter = &filter;
    report.RunExport(nullptr);
    // The filter lives on this test's stack while the report belongs to the fixture and outlives
    // it, so the pointer is taken back before the filter goes away.
    report.ExportFilter = nullptr;
    // Neither Close nor Destroy appears: the worker does not close the filter, and the local
    // object is still alive at this point.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Create", "FinishDocument"}));
    EXPECT_EQ(ExportItems, nullptr);
}

TEST_F(ExportDriverTest, DeclinedOptionsLeaveAnExistingFileAndPrepareNothing)
{
    WriteFile("the old contents\r\n");
    log.confirm = false;

    Export();

    // The options are asked before anything is prepared, so declining costs no build: beginDocs
    // stays at 0 and no page exists.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Create", "ConfirmOptions", "Destroy"}));
    EXPECT_EQ(ReadFile(), "the old contents\r\n");
    EXPECT_EQ(FilesInFolder(), 1u); // no temporary file left behind
    EXPECT_EQ(beginDocs, 0);
    EXPECT_EQ(report.EMFPages->Count(), 0);
    EXPECT_EQ(report.ExportFilter, nullptr);
}

TEST_F(ExportDriverTest, ExportingTwiceExportsTheSamePagesWithoutPreparing)
{
    WriteFile("the old contents");
    AddPage(OneText("one"));
    AddPage(OneText("two"));

    Export();
    const std::vector<std::string> first = log.calls;
    EXPECT_EQ(ReadFile(), "document of 2 pages");
    // The log keeps growing across exports, so it is cleared to let the second run be compared
    // with the copy of the first.
    log.calls.clear();
    Export();

    EXPECT_EQ(log.calls, first);
    EXPECT_EQ(beginDocs, 0);
    EXPECT_EQ(report.EMFPages->Count(), 2);
    EXPECT_EQ(ReadFile(), "document of 2 pages");
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_EQ(report.ExportFilter, nullptr);
    EXPECT_EQ(ProgressFilterForm, nullptr);
}

TEST_F(ExportDriverTest, ABuildErrorIsShownAndWritesNoFile)
{
    // A value bound to a dataset that does not exist makes the preparation fail. No page is added
    // by hand, because existing pages would skip the preparation and with it the error.
    const int index = report.Values->AddValue();
    report.Values->SetName(index, "Cliente");
    report.Values->Items(index)->Kind = vkDataField;
    report.Values->Items(index)->DataSetName = "Manca";
    report.Values->Items(index)->FieldName = "Nome";
    ScopedMessageBoxRecorder boxes;

    Export();

    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().caption, "Errore");
    EXPECT_EQ(boxes.Last().icon, MessageIcon::Error);
    // A search from position 0 that returns 0 means the message starts with this text; whatever
    // follows it is left open.
    EXPECT_EQ(boxes.Last().text.rfind("Si è verificato un errore durante la fase di preparazione\r"
                                      "Non è stato trovato il znDataset: Manca\r",
                                      0),
              0u)
        << boxes.Last().text;
    // The build did begin, unlike after declined options, and failed afterwards.
    EXPECT_EQ(beginDocs, 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Create", "ConfirmOptions", "Destroy"}));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(FilesInFolder(), 0u);
    // The failure flag is down again once the export has returned, so it does not carry over into
    // a later build.
    EXPECT_EQ(BuildFailed, 0);
    EXPECT_EQ(report.EMFPages->Count(), 0);
}

TEST_F(ExportDriverTest, ABuildErrorLeavesAnExistingFileAlone)
{
    WriteFile("kept");
    const int index = report.Values->AddValue();
    report.Values->Items(index)->Kind = vkDataField;
    report.Values->Items(index)->DataSetName = "Manca";
    ScopedMessageBoxRecorder boxes;

    Export();

    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ReadFile(), "kept");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ExportDriverTest, ACancelAfterTheThirdOfTenPagesEndsTheDocumentThere)
{
    for (int i = 1; i <= 10; ++i)
        AddPage(OneText("page " + std::to_string(i)));
    log.afterPage = [](int page) {
        // The click is queued, not made at once, and takes effect when the driver next processes
        // events. Page 3 is then complete and page 4 is never started.
        if (page == 3) // pressed while the driver lets events through after this page
            QTimer::singleShot(0, ProgressFilterForm->Button1, &QPushButton::click);
    };

    Export();

    std::vector<std::string> expected;
    for (int i = 1; i <= 3; ++i) {
        expected.push_back("StartPage 794x1123");
        expected.push_back("Text 10,20 page " + std::to_string(i) + " | Arial -13 s0 c0");
        expected.push_back("FinishPage");
    }
    // A cancel is not an error: the document is finished and closed as usual, and the file is
    // written.
    expected.insert(expected.end(), {"FinishDocument", "Close", "Destroy"});
    EXPECT_EQ(PageCalls(), expected);
    EXPECT_EQ(ExportCancelled, 1);
    // The pages passed before the cancel make the document.
    EXPECT_EQ(ReadFile(), "document of 3 pages");
}

// Counts the paints of the widget it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The base class returns false, so the event goes on to the widget and counting does not
        // suppress the painting.
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(ExportDriverTest, TheProgressBarFollowsEveryPageButIsPaintedOnATimeBudget)
{
    constexpr int Pages = 300;
    for (int i = 0; i < Pages; ++i)
        AddPage(OneText("pagina " + std::to_string(i + 1)));
    PaintCounter counter;
    std::vector<int> positions; // the bar when each page is finished
    QElapsedTimer clock;
    log.afterPage = [&](int page) {
        // The dialog exists only during the export, so the first finished page is the earliest
        // hook at which to attach the counter. The clock starts at the same moment, so paints and
        // time cover the same span.
        if (page == 1) {
            ProgressFilterForm->ProgressBar1->installEventFilter(&counter);
            clock.start();
        }
        positions.push_back(ProgressFilterForm->ProgressBar1->value());
    };

    Export();

    ASSERT_EQ(positions.size(), static_cast<size_t>(Pages));
    // The bar moves after FinishPage returns: while page 1 is finishing it still shows 0, and at
    // page 300 it shows 299.
    for (int i = 0; i < Pages; ++i)
        EXPECT_EQ(positions[static_cast<size_t>(i)], i) << "page " << i + 1;
    // Whole repaint intervals that fit in the elapsed time. The division drops a started interval,
    // and the 3 added below leaves room for that and for paints outside the rhythm, while one
    // paint per page would soon exceed the limit on a fast run.
    const qint64 budgets = clock.elapsed() / TProgressFilterForm::RepaintIntervalMs;
    EXPECT_LE(counter.paints, budgets + 3) << "over " << clock.elapsed() << " ms";
    EXPECT_GE(counter.paints, 1); // the end is shown
}

TEST_F(ExportDriverTest, TheDialogIsLabelledWithTheFirstRegistrationOfTheFilter)
{
    AddPage(OneText("x"));
    Export();
    ASSERT_EQ(log.labels.size(), 1u);
    EXPECT_EQ(log.labels[0], ""); // not registered

    // The labels are collected across exports, so the first run's empty label must go before the
    // count of one is checked again.
    log.labels.clear();
    RegisterExportFilter(RecordingFilter::Class(), "Prova (*.prv)", "*.prv");
    RegisterExportFilter(RecordingFilter::Class(), "Seconda", "*.sec");
    Export();
    ASSERT_EQ(log.labels.size(), 1u);
    EXPECT_EQ(log.labels[0], "Prova (*.prv)");
}

TEST_F(ExportDriverTest, AFailingFilterIsShownAndKeepsTheOldFile)
{
    WriteFile("kept");
    AddPage(OneText("x"));
    AddPage(OneText("y"));
    log.onText = [] {
        // The dialog stays open after the error until its cancel button is pressed.
        QTimer::singleShot(0, ProgressFilterForm->Button1, &QPushButton::click);
        throw Exception("guasto del filtro");
    };
    ScopedMessageBoxRecorder boxes;

    Export();

    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "guasto del filtro");
    EXPECT_EQ(boxes.Last().caption, "Errore");
    // The first text breaks off the run: its page gets no FinishPage, the second page is not
    // started, and the filter is destroyed without FinishDocument or Close.
    const std::vector<std::string> expected = {"StartPage 794x1123", "Text 10,20 x | Arial -13 s0 c0", "Destroy"};
    EXPECT_EQ(PageCalls(), expected);
    EXPECT_EQ(ReadFile(), "kept");
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_EQ(report.ExportFilter, nullptr);
    EXPECT_EQ(ExportItems, nullptr);
}

TEST_F(ExportDriverTest, ADialogLeftOpenByAnErrorShowsThePositionReached)
{
    for (const char* text : {"x", "y", "z"})
        AddPage(OneText(text));
    // Both start at values the final checks reject, so the test also fails if the queued function
    // never runs.
    bool updatesEnabled = false;
    int position = -1;
    log.onText = [&] {
        // Counted from Create: Create and ConfirmOptions are 2 calls, two full pages add 3 each to
        // make 8, and the third page's StartPage and Text bring the size to 10. The text is logged
        // before this hook runs, so the throw falls on the third page.
        if (log.calls.size() < 10) // the texts of the first two pages go through
            return;
        QTimer::singleShot(0, ProgressFilterForm->Button1, [&] {
            // The bar is read before the click, because the click lets the dialog close and the
            // form is gone after the export.
            updatesEnabled = ProgressFilterForm->ProgressBar1->updatesEnabled();
            position = ProgressFilterForm->ProgressBar1->value();
            ProgressFilterForm->Button1->click();
        });
        throw Exception("guasto del filtro");
    };
    ScopedMessageBoxRecorder boxes;

    Export();

    ASSERT_EQ(boxes.Count(), 1);
    // Two of three pages were finished when the error came. Updates must be enabled as well, since
    // a Qt widget with updates disabled would hold the value without painting it.
    EXPECT_EQ(position, 2);
    EXPECT_TRUE(updatesEnabled);
}

// The output is opened before the filter is made, so the error reaches the caller as an exception
// and the log stays empty, without even a "Create".
TEST_F(ExportDriverTest, AnOutputFileThatCannotBeCreatedRaisesBeforeAnyFilterExists)
{
    const std::string missing = (folder / "no-such-folder" / "out.txt").string();
    try {
        report.ExportToFile(RecordingFilter::Class(), missing);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), "Cannot create file " + missing);
    }
    EXPECT_TRUE(log.calls.empty());
}

} // namespace
} // namespace zn
