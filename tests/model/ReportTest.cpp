/*
 * Checks how a report behaves around its file contents: creation, finding and reopening files,
 * ownership of data sources, pages and views, and the stored entries for strings and resolution.
 * The file tests put one-byte files on disk, open them through SetAutoLoad or OpenReportFile, and
 * compare the path, the date or the exact error text. The ownership tests use subclasses whose
 * destructors count themselves. Much of the state is global, such as the current directory,
 * CurrentReport, BuildingReport and the expression callback, so tests put back what they change.
 */
#include "model/Report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "EngineScope.h"
#include "expr/Expr.h"
#include "model/DataSource.h"
#include "model/Page.h"
#include "model/Values.h"
#include "model/View.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Stream.h"

namespace zn {

namespace fs = std::filesystem;

namespace {

// Creates the missing folders, then the file with a single byte; an existing file is overwritten.
// Callers pass a path with a folder part. One byte is enough because opening such a file raises
// nothing, and these tests look at paths and dates, not at contents. The stream is a temporary, so
// the file is closed when the statement ends.
void Touch(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "x";
}

// The text of the exception that `call` raises, or "" when it raises none.
template <typename F>
std::string RaisedText(F call)
{
    // Only the platform's Exception is caught; another type would leave the helper and fail the
    // test. An exception with an empty message would look the same as none.
    try {
        call();
    } catch (const Exception& error) {
        return error.message();
    }
    return "";
}

// The full text is compared, so the line break, the "E'" and the two spaces before the folder all
// count. The folder has to be given just as the test set it, with or without a trailing slash.
std::string Refusal(const std::string& pathName, const std::string& reportDir)
{
    return "Si è tentato di caricare il report \"" + pathName +
           "\" da una cartella non valida.\r\nE' possibile caricare il report solo dalla cartella:  \"" +
           reportDir + "\"";
}

// The path name is empty for a report without name and owner. The file name is the one searched
// for, after the extension was added.
std::string Missing(const std::string& pathName, const std::string& fileName)
{
    return "Si è tentato di caricare da disco il report '" + pathName + "'. \r\nMa il file '" + fileName +
           "' è inesistente";
}

// A fresh folder that is also the current directory for one test.
class ReportTest : public ::testing::Test {
protected:
    ReportTest()
    {
        // mkdtemp writes the unique letters into the buffer it is given, so the pattern has to be
        // a string that can be changed. Several tests compare the folder with GetCurrentDir(), so
        // it is kept in expanded form.
        std::string pattern = (fs::temp_directory_path() / "zn-report-XXXXXX").string();
        dir = ExpandFileName(mkdtemp(pattern.data()));
        SetCurrentDir(dir);
    }
    ~ReportTest() override
    {
        // The process leaves the folder before it is deleted. The guard's own destructor would
        // come too late for this, since members are destroyed only after this body has run.
        SetCurrentDir(cwd.Saved());
        fs::remove_all(dir);
    }

    // The guard is built before the constructor's body changes the directory, so it holds the one
    // the process started in.
    EngineScope engine;
    CurrentDirGuard cwd;
    std::string dir;
};

} // namespace

// Creating a report makes it the current one, and destroying it clears that pointer and takes it
// off its form. PathName is the owner's name, a dot and the report's own name. The page values are
// the same as those of a report just reset.
TEST_F(ReportTest, CreationMakesTheCurrentReportWithOneEmptyA4Page)
{
    TComponent form;
    form.SetName("Form1");
    auto* report = new TznReport(&form);
    report->SetName("znReport");
    EXPECT_EQ(CurrentReport, report);
    EXPECT_EQ(report->PathName(), "Form1.znReport");
    EXPECT_EQ(report->PixelsPerInch, 96);
    EXPECT_TRUE(report->Scaled);
    EXPECT_TRUE(report->ShowProgress);
    EXPECT_TRUE(report->ModalPreview);
    EXPECT_TRUE(report->DisableDataSetControls);
    EXPECT_EQ(report->DesignerOptions, doSaveConfirm);
    EXPECT_EQ(report->AutoLoad(), "");
    ASSERT_EQ(report->Pages->Count(), 1);
    const TznPage* page = report->Pages->Items(0);
    EXPECT_EQ(page->PaperSize, 9);
    EXPECT_EQ(page->PaperWidth, 2100);
    EXPECT_EQ(page->PaperHeight, 2970);
    EXPECT_EQ(page->MarginLeft, 38);
    EXPECT_EQ(page->MarginTop, 38);
    EXPECT_EQ(page->MarginRight, 38);
    EXPECT_EQ(page->MarginBottom, 57);
    EXPECT_EQ(page->ScaleX, 100);
    EXPECT_EQ(page->ScaleY, 100);
    // Sorting is on from the start. It sets the order in which sources are written and goes with
    // keeping a single entry per name.
    EXPECT_TRUE(report->DataSets->Sorted());
    EXPECT_EQ(report->Values->Count(), 0);
    delete report; // before the form: the report is freed and forgotten
    EXPECT_EQ(CurrentReport, nullptr);
    EXPECT_EQ(form.ComponentCount(), 0);
}

// There is one callback slot, and whoever installs last holds it. The second argument is a token
// for the holder, and removal works only with the matching token. A report takes the slot when
// created and gives it up when destroyed, but only if it still holds it.
TEST_F(ReportTest, DestroyedReportRemovesOnlyItsOwnCallback)
{
    Variant value;
    int calls = 0;
    const auto install = [&calls] {
        SetExprValueHandler(
            [&calls](const std::string&, const std::vector<std::string>*, Variant& v) {
                ++calls;
                v = Variant(7);
            },
            &calls);
    };
    {
        TznReport report;
        install();
        {
            TznReport second; // takes the callback, and removes it when freed
        }
        // The second report replaced the test's callback and then removed its own. The earlier one
        // does not come back, so [X] has no handler and the evaluation raises.
        EXPECT_THROW(EvaluateExpression("[X]", value), Exception);
        EXPECT_EQ(calls, 0);
        install();
    } // the first report did not own the callback at its end
    EvaluateExpression("[X]", value);
    EXPECT_EQ(value, Variant(7));
    EXPECT_EQ(calls, 1);
    // The callback refers to a local of this test and would outlive it in the global slot if it
    // were not removed here.
    RemoveExprValueHandler(&calls);
}

// MIN starts very high and MAX very low, so that the first real value replaces the start. Names
// are matched with their case: "sum" is not SUM and gets -1e200, as does an empty name.
TEST_F(ReportTest, AggregateStartValues)
{
    TznReport report;
    struct Case { const char* name; Variant expected; };
    const Case cases[] = {{"SUM", Variant(0)}, {"AVG", Variant(0)}, {"MIN", Variant(1e200)},
                          {"MAX", Variant(-1e200)}, {"sum", Variant(-1e200)}, {"", Variant(-1e200)}};
    for (const Case& c : cases) {
        Variant value;
        report.AggregateStart(c.name, value);
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

// The dot is looked for in the whole text, folders included: "rep.d/a" counts as having one and is
// opened as it stands, while "rep/a" becomes "rep/a.znf", which does not exist.
TEST_F(ReportTest, ExtensionIsAddedOnlyToANameWithoutAnyDot)
{
    Touch(dir + "/Reporrt.znf");
    Touch(dir + "/rep.d/a");
    TznReport report;
    report.SetAutoLoad("Reporrt");
    EXPECT_EQ(report.AutoLoadedPath, "Reporrt.znf");
    EXPECT_EQ(report.AutoLoadedDate, FileLastWriteTime(dir + "/Reporrt.znf"));
    EXPECT_NE(report.AutoLoadedDate, 0);
    report.SetAutoLoad("rep.d/a");
    EXPECT_EQ(report.AutoLoadedPath, "rep.d/a");
    EXPECT_EQ(RaisedText([&] { report.SetAutoLoad("rep/a"); }), Missing("", "rep/a.znf"));
}

// With ReportDir set, a file is opened only when its folder, once resolved, is that very folder;
// one below it does not count. The refused x.znf files all exist, so it is the folder that turns
// them away and not a missing file.
TEST_F(ReportTest, ReportFolderRule)
{
    const std::string rep = dir + "/Rep";
    Touch(rep + "/x.znf");
    Touch(rep + "/Sub/x.znf");
    Touch(dir + "/rep/x.znf");
    Touch(dir + "/x.znf");
    // Link leads to Rep, so comparing the two paths as plain text would wrongly refuse it.
    fs::create_directory_symlink(rep, dir + "/Link");

    TComponent form;
    form.SetName("Form1");
    // The form owns this report and frees it, so there is no delete here.
    TznReport& report = *new TznReport(&form);
    report.SetName("znReport");
    report.ReportDir = rep; // no trailing "/"

    struct Case { std::string file; bool allowed; };
    // A bare name is taken from ReportDir, but a name with a folder is relative to the current
    // directory. This is why "x.znf" means the one in Rep although the current directory has an
    // x.znf too, and why "Rep/x.znf" is not searched for in Rep/Rep.
    const Case cases[] = {
        {rep + "/x.znf", true},
        {rep + "/x", true},                // gets ".znf"
        {rep + "/./x.znf", true},          // folders compared resolved
        {rep + "/Sub/../x.znf", true},
        {dir + "/Link/x.znf", true},       // the same folder through a link
        {"x.znf", true},                   // taken from ReportDir, not from here
        {"Rep/x.znf", true},               // relative to the current directory
        {rep + "/Sub/x.znf", false},
        {dir + "/rep/x.znf", false},       // another folder on this system
        {dir + "/x.znf", false},
        {rep + "/..", false},              // no plain file name
        {rep + "/.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string raised = RaisedText([&] { report.OpenReportFile(c.file); });
        if (c.allowed)
            EXPECT_EQ(raised, "");
        else
            EXPECT_EQ(raised, Refusal("Form1.znReport", rep));
        // The directory has to be the same after a refusal as after a success.
        EXPECT_EQ(GetCurrentDir(), dir);
    }

    // The file is opened inside the permitted folder, by its plain name.
    report.SetAutoLoad("x.znf");
    // Both the current directory and Rep hold an x.znf, and the full path shows which was taken.
    EXPECT_EQ(report.AutoLoadedPath, rep + "/x.znf");

    // The text quotes ReportDir exactly as set.
    report.ReportDir = rep + "/";
    EXPECT_EQ(RaisedText([&] { report.OpenReportFile(dir + "/x.znf"); }), Refusal("Form1.znReport", rep + "/"));

    // Without an owner the report's own name stands alone.
    TznReport alone;
    alone.SetName("znReport");
    alone.ReportDir = rep;
    EXPECT_EQ(RaisedText([&] { alone.OpenReportFile(dir + "/x.znf"); }), Refusal("znReport", rep));
}

// The message gives the name with its extension, even though "nessuno" was asked for without one.
// A failed opening leaves the current directory as it was and the report with its page.
TEST_F(ReportTest, MissingFileNamesTheReportAndTheFile)
{
    TznReport report;
    report.SetName("znReport");
    EXPECT_EQ(RaisedText([&] { report.OpenReportFile("nessuno"); }), Missing("znReport", "nessuno.znf"));
    EXPECT_EQ(GetCurrentDir(), dir);
    ASSERT_EQ(report.Pages->Count(), 1);

    // Opening raised, yet AutoLoad keeps the new value.
    EXPECT_THROW(report.SetAutoLoad("nessuno.znf"), Exception);
    EXPECT_EQ(report.AutoLoad(), "nessuno.znf");

    TComponent form;
    form.SetName("Form1");
    auto* owned = new TznReport(&form);
    owned->SetName("znReport");
    EXPECT_EQ(RaisedText([&] { owned->SetAutoLoad("Reporrt.znf"); }), Missing("Form1.znReport", "Reporrt.znf"));
}

// When the file turns up in the program folder, the report keeps the full path and not the name it
// was given, because later date checks need to find the same file again. The process id in the
// name avoids clashes in that folder, which is not private to the test.
TEST_F(ReportTest, FileFoundInTheProgramFolderKeepsItsFullPath)
{
    const std::string name = "zn-fallback-" + std::to_string(getpid()) + ".znf";
    const std::string inProgram = ProgramFolder() + "/" + name;
    Touch(inProgram);
    TznReport report;
    report.SetAutoLoad(name);
    EXPECT_EQ(GetCurrentDir(), dir);
    EXPECT_EQ(report.AutoLoadedPath, inProgram);
    EXPECT_EQ(report.AutoLoadedDate, FileLastWriteTime(inProgram));

    // The date check looks at that same file, not at one of the same name
    // in the current directory, so nothing is reloaded.
    Touch(dir + "/" + name);
    // The hour makes sure that the two dates differ, so a check made on the bare name would see a
    // change.
    fs::last_write_time(dir + "/" + name, fs::last_write_time(inProgram) + std::chrono::hours(1));
    report.ReloadIfChanged();
    EXPECT_EQ(report.AutoLoadedPath, inProgram);
    // The fixture deletes only its own temporary folder, so files put elsewhere have to be removed
    // by hand.
    fs::remove(inProgram);
}

// PathFromExe names a folder below the program folder and takes its place in the search. The file
// "only" lies directly in the program folder and is therefore not found, neither with an existing
// subfolder nor with one that does not exist; both cases end in the usual message for a missing
// file.
TEST_F(ReportTest, PathFromExeIsSearchedInsteadOfTheProgramFolder)
{
    const std::string sub = "zn-reports-" + std::to_string(getpid());
    const std::string name = "zn-sub-" + std::to_string(getpid()) + ".znf";
    const std::string only = "zn-only-" + std::to_string(getpid()) + ".znf";
    Touch(ProgramFolder() + "/" + sub + "/" + name);
    Touch(ProgramFolder() + "/" + only);
    TznReport report;
    report.PathFromExe = sub;
    report.SetAutoLoad(name);
    EXPECT_EQ(report.AutoLoadedPath, ProgramFolder() + "/" + sub + "/" + name);
    EXPECT_EQ(GetCurrentDir(), dir);
    EXPECT_EQ(RaisedText([&] { report.OpenReportFile(only); }), Missing("", only));
    EXPECT_EQ(GetCurrentDir(), dir);
    report.PathFromExe = "zn-no-such-folder";
    EXPECT_EQ(RaisedText([&] { report.OpenReportFile(only); }), Missing("", only));
    fs::remove_all(ProgramFolder() + "/" + sub);
    fs::remove(ProgramFolder() + "/" + only);
}

TEST_F(ReportTest, AutoLoadSameValueDoesNothingAndEmptyResets)
{
    Touch(dir + "/a.znf");
    TznReport report;
    report.SetAutoLoad("a.znf");
    // With the file gone, opening it again would raise, so the quiet second call shows that the
    // same value is not acted on.
    fs::remove(dir + "/a.znf");
    EXPECT_NO_THROW(report.SetAutoLoad("a.znf")); // not opened again

    // Everything a reset has to clear is given some other value first: a second page, a stored
    // line, a value, a source and the three options.
    report.Pages->AddPage();
    report.StoredStrings->Add("riga");
    report.Values->AddValue();
    report.TwoPass = -1;
    report.InterleavePages = -1;
    report.InterleavedPageNumbers = -1;
    // The source has no owner, so the report frees it when the empty AutoLoad clears the list. The
    // pointer is not to be used after that.
    auto* source = new TznDataset(nullptr);
    report.DataSets->AddObject("Clienti", source);

    report.SetAutoLoad("");
    EXPECT_EQ(report.AutoLoad(), "");
    ASSERT_EQ(report.Pages->Count(), 1);
    EXPECT_EQ(report.Pages->Items(0)->PaperSize, 9);
    EXPECT_TRUE(report.Pages->Items(0)->Objects.empty());
    EXPECT_EQ(report.StoredStrings->Count(), 0);
    EXPECT_EQ(report.Values->Count(), 0);
    EXPECT_EQ(report.DataSets->Count(), 0);
    EXPECT_EQ(report.TwoPass, 0);
    EXPECT_EQ(report.InterleavePages, 0);
    EXPECT_EQ(report.InterleavedPageNumbers, 0);
}

// The date noted at loading is compared with the file's present one. The same date does nothing, a
// different one loads the file again and notes the new date, and without an AutoLoad there is
// nothing to compare.
TEST_F(ReportTest, ReloadOnlyWhenTheDateChanged)
{
    Touch(dir + "/a.znf");
    TznReport report;
    report.ReloadIfChanged(); // no AutoLoad: nothing
    report.SetAutoLoad("a.znf");
    const TDateTime first = report.AutoLoadedDate;
    report.ReloadIfChanged();
    EXPECT_EQ(report.AutoLoadedDate, first);

    // The date is set directly, because writing the file twice in quick succession could leave
    // both dates equal.
    fs::last_write_time(dir + "/a.znf", fs::last_write_time(dir + "/a.znf") + std::chrono::hours(1));
    report.ReloadIfChanged();
    EXPECT_NE(report.AutoLoadedDate, first);
    EXPECT_EQ(report.AutoLoadedDate, FileLastWriteTime(dir + "/a.znf"));

    fs::remove(dir + "/a.znf"); // date 0: changed, and the reopening fails
    EXPECT_EQ(RaisedText([&] { report.ReloadIfChanged(); }), Missing("", "a.znf"));
}

namespace {
// Points to the running test's counts, or is null when nothing is counted. The map lives in the
// test, so the pointer has to be cleared before the test ends.
std::map<std::string, int>* freedSources = nullptr;
class TrackedSource : public TznDataset {
public:
    TrackedSource(TComponent* owner, const std::string& name) : TznDataset(owner) { SetName(name); }
    ~TrackedSource() override
    {
        // Name() still works here, since the base part of the object is destroyed only after this
        // body.
        if (freedSources)
            ++(*freedSources)[Name()];
    }
};
} // namespace

// Ownership decides what is freed: sources without an owner belong to the report, while one placed
// on a form is only listed. Both clearing the list and destroying the report follow this rule.
TEST_F(ReportTest, ClearDataSetsFreesOnlyTheReportsOwnSources)
{
    std::map<std::string, int> freed;
    freedSources = &freed;
    TComponent form;
    auto* formSource = new TrackedSource(&form, "Ordini");
    {
        TznReport report;
        report.DataSets->AddObject("Clienti", new TrackedSource(nullptr, "Clienti"));
        report.DataSets->AddObject("Ordini", formSource);
        // The list compares names without case and ignores the second one. Had the null entry
        // replaced the first, "Clienti" would not be freed by the clearing below.
        report.DataSets->AddObject("CLIENTI", nullptr); // one entry per name
        EXPECT_EQ(report.DataSets->Count(), 2);
        EXPECT_EQ(report.DataSets->Strings(0), "Clienti");

        TznReport other; // now current: clearing does not depend on it
        report.ClearDataSets();
        EXPECT_EQ(report.DataSets->Count(), 0);
        EXPECT_EQ(freed, (std::map<std::string, int>{{"Clienti", 1}}));

        report.DataSets->AddObject("Fatture", new TrackedSource(nullptr, "Fatture"));
    } // the report's destruction frees its own sources too
    EXPECT_EQ(freed, (std::map<std::string, int>{{"Clienti", 1}, {"Fatture", 1}}));
    // The form still has its component, and "Ordini" appears in neither count.
    EXPECT_EQ(form.ComponentCount(), 1);
    // The form and its source are destroyed after this line, when the counter is already off.
    freedSources = nullptr;
}

namespace {
// Works like the counter for sources, but for views, whose name is a field and not a method.
std::map<std::string, int>* freedViews = nullptr;
class TrackedSub : public TznSubReportView {
public:
    // SubPage is the index of the page that belongs to the sub-report. Freeing the view on its own
    // deletes that page, which the next two tests rely on.
    TrackedSub(TznReport* report, const std::string& name, int32_t subPage) : TznSubReportView(report)
    {
        SetName(name);
        SubPage = subPage;
    }
    ~TrackedSub() override
    {
        if (freedViews)
            ++(*freedViews)[Name];
    }
};
class TrackedView : public TznView {
public:
    TrackedView(TznReport* report, const std::string& name) : TznView(report) { SetName(name); }
    ~TrackedView() override
    {
        if (freedViews)
            ++(*freedViews)[Name];
    }
};
} // namespace

// S sits on page 1 and refers to page 2, and T sits on page 2 and refers to page 0. If freeing
// them deleted those pages during a reset, as it does otherwise, V2 or V0 could be freed twice. A
// count of 1 for each view shows that the reset frees every page itself.
TEST_F(ReportTest, ResetFreesEveryPageOnceAndDeletesNoPage)
{
    std::map<std::string, int> freed;
    freedViews = &freed;
    TznReport report;
    report.Pages->AddPage();
    report.Pages->AddPage();
    report.Pages->Items(0)->AddObject(new TrackedView(&report, "V0"));
    report.Pages->Items(1)->AddObject(new TrackedSub(&report, "S", 2));
    report.Pages->Items(2)->AddObject(new TrackedSub(&report, "T", 0));
    report.Pages->Items(2)->AddObject(new TrackedView(&report, "V2"));
    report.ResetReport();
    EXPECT_EQ(report.Pages->Count(), 1);
    EXPECT_EQ(freed, (std::map<std::string, int>{{"S", 1}, {"T", 1}, {"V0", 1}, {"V2", 1}}));
    freedViews = nullptr;
}

// The three pages have indexes 0 to 2. Deleting the sub-report removes page 1 together with V1,
// and the last page moves from index 2 to 1. An index without a page, such as 9, is passed over.
TEST_F(ReportTest, SubReportFreedOnItsOwnDeletesItsPage)
{
    std::map<std::string, int> freed;
    freedViews = &freed;
    TznReport report;
    report.Pages->AddPage();
    report.Pages->AddPage();
    TznPage* last = report.Pages->Items(2);
    report.Pages->Items(1)->AddObject(new TrackedView(&report, "V1"));
    // The view is not added to any page, so the delete below is the only one it gets.
    auto* sub = new TrackedSub(&report, "S", 1);
    delete sub;
    EXPECT_EQ(report.Pages->Count(), 2);
    EXPECT_EQ(report.Pages->Items(1), last);
    EXPECT_EQ(freed, (std::map<std::string, int>{{"S", 1}, {"V1", 1}}));

    auto* stray = new TrackedSub(&report, "Stray", 9); // no such page
    delete stray;
    EXPECT_EQ(report.Pages->Count(), 2);
    freedViews = nullptr;
}

namespace {
// Notes how many pages its report still lists while it is freed.
class ListingView : public TznView {
public:
    ListingView(TznReport* report, std::vector<int>* log) : TznView(report), log_(log) {}
    // Asks the report for its pages in the middle of a deletion, so the list itself has to be
    // usable at that moment.
    ~ListingView() override { log_->push_back(Report->Pages->Count()); }

private:
    std::vector<int>* log_;
};
} // namespace

// DeletePage(1) takes one of three pages off the list and then frees its objects, so the view sees
// 2; in the opposite order it would see 3. Clear empties the list first and frees afterwards, so
// both remaining views see 0.
TEST_F(ReportTest, PagesLeaveTheListBeforeTheirObjectsAreFreed)
{
    std::vector<int> log;
    TznReport report;
    report.Pages->AddPage();
    report.Pages->AddPage();
    report.Pages->Items(1)->AddObject(new ListingView(&report, &log));
    report.Pages->DeletePage(1);
    report.Pages->Items(0)->AddObject(new ListingView(&report, &log));
    report.Pages->Items(1)->AddObject(new ListingView(&report, &log));
    report.Pages->Clear();
    EXPECT_EQ(log, (std::vector<int>{2, 0, 0}));
    // Clear leaves no page at all, unlike ResetReport, so one is put back.
    report.Pages->AddPage();
}

// This entry has a four-byte count and one length byte per line, unlike the 16-bit numbers of the
// report file. A line is cut at 255 bytes, the most that a length byte can hold.
TEST_F(ReportTest, StoredDataEntry)
{
    TznReport report;
    EXPECT_FALSE(report.HasStoredData());
    report.StoredStrings->Add("ab");
    report.StoredStrings->Add("è");
    report.StoredStrings->Add(std::string(300, 'z'));
    EXPECT_TRUE(report.HasStoredData());
    TMemoryStream written;
    report.WriteStoredData(written);
    // The literals are split because a hex escape takes in every hex digit that follows: "\x02ab"
    // would be one escape and not a 2 and two letters. The length 9 keeps the zero bytes. With the
    // cut line's 1 + 255 bytes the entry has 265, and the "è" takes one byte, E8.
    std::string expected = std::string("\x03\x00\x00\x00" "\x02" "ab" "\x01\xE8", 9) + "\xFF" + std::string(255, 'z');
    ASSERT_EQ(written.Size(), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.Memory()), expected.size()), expected);

    TMemoryStream fixture;
    fixture.WriteBytes(std::string("\x02\x00\x00\x00" "\x03" "uno" "\x00", 9));
    fixture.SetPosition(0);
    // The two lines read take the place of the three added above.
    report.ReadStoredData(fixture);
    ASSERT_EQ(report.StoredStrings->Count(), 2);
    EXPECT_EQ(report.StoredStrings->Strings(0), "uno");
    EXPECT_EQ(report.StoredStrings->Strings(1), "");

    // An entry cut short, or with a count beyond its bytes, leaves the list.
    for (const std::string& bytes : {std::string("\x02\x00\x00\x00" "\x03" "uno" "\x05" "ab", 11),
                                    std::string("\xFF\xFF\xFF\x7F" "\x01" "a", 6),
                                    std::string("\xFF\xFF\xFF\xFF", 4)}) {
        TMemoryStream damaged;
        damaged.WriteBytes(bytes);
        damaged.SetPosition(0);
        // The first case holds a good line "uno" before the part cut short. Filling the list while
        // reading would leave one line in it, so a count of 2 shows that the list changes only
        // once the whole entry is read. The second announces 2147483647 lines.
        EXPECT_THROW(report.ReadStoredData(damaged), Exception);
        EXPECT_EQ(report.StoredStrings->Count(), 2);
    }
}

TEST_F(ReportTest, StoredPixelsPerInchEntry)
{
    TznReport report;
    TMemoryStream stream;
    report.WriteStoredPixelsPerInch(stream);
    ASSERT_EQ(stream.Size(), 4);
    // The number is a little-endian 32-bit one: 0x60 is 96, the default, and 0x78 in the entry
    // below is 120.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 4), std::string("\x60\x00\x00\x00", 4));
    TMemoryStream fixture;
    fixture.WriteBytes(std::string("\x78\x00\x00\x00", 4));
    fixture.SetPosition(0);
    report.ReadStoredPixelsPerInch(fixture);
    EXPECT_EQ(report.PixelsPerInch, 120);
}

// SetBuildError takes no report; it reaches the one being built through the global BuildingReport
// and stops it by setting Terminated.
TEST_F(ReportTest, BuildErrorStopsTheReportBeingBuilt)
{
    TznReport report;
    BuildingReport = &report;
    BuildFailed = 0;
    TemplatePageNo = 1;
    SetBuildError("x");
    EXPECT_EQ(report.Terminated, 1);
    // The report ends with this test, and later tests share these globals, so the pointer and the
    // error state are cleared.
    BuildingReport = nullptr;
    BuildFailed = 0;
    BuildErrorText.clear();
}

// A report being destroyed clears BuildingReport only if it is the one named there. Otherwise the
// pointer would be left dangling in the first case, or a build still running for another report
// would lose it in the second.
TEST_F(ReportTest, AReportThatIsGoneIsNoLongerTheOneBeingBuilt)
{
    TznReport other;
    {
        TznReport report;
        BuildingReport = &report;
    }
    EXPECT_EQ(BuildingReport, nullptr);
    BuildingReport = &other;
    {
        TznReport unrelated;
    }
    EXPECT_EQ(BuildingReport, &other);
    BuildingReport = nullptr;
}

} // namespace zn
