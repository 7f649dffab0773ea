// The preview's file commands: the save dialog's file types from the export
// registry, the file names they make, a prepared-report file saved and
// opened again through the window, the page at the top saved as an EMF
// file, and an export through a registered filter.
#include "preview/PreviewFileCommands.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QScrollBar>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PreviewTestSupport.h"
#include "export/ExportFilter.h"
#include "export/RichExportFilter.h"
#include "platform/EmfRecords.h"
#include "platform/Exception.h"
#include "platform/ModalSeam.h"
#include "platform/Printer.h"
#include "platform/Stream.h"
#include "platform/TempDir.h"
#include "preview/FindForm.h"

namespace zn {

using namespace previewtest;

namespace {

// ---------------------------------------------------------------------------
// File names and file types.

TEST(PreviewFileNamesTest, EmfFilesEndInEmf)
{
    // The test for the ending ignores case and looks at the last extension alone; a name that has
    // it is kept letter for letter. Another extension is kept too and ".emf" is added after it, as
    // pagina.wmf becomes pagina.wmf.emf.
    EXPECT_EQ(EmfFileName("pagina"), "pagina.emf");
    EXPECT_EQ(EmfFileName("PAGINA.EMF"), "PAGINA.EMF");
    EXPECT_EQ(EmfFileName("pagina.emf"), "pagina.emf");
    EXPECT_EQ(EmfFileName("/tmp/pagina.Emf"), "/tmp/pagina.Emf");
    EXPECT_EQ(EmfFileName("pagina.emf.old"), "pagina.emf.old.emf");
    EXPECT_EQ(EmfFileName("pagina.wmf"), "pagina.wmf.emf");
}

TEST(PreviewFileNamesTest, AnExportTakesTheFiltersExtension)
{
    // Here the last extension is replaced, not added to: the mask without its star gives ".rtf",
    // so conto.tar.gz loses just ".gz".
    EXPECT_EQ(ExportFileName("conto.txt", "*.rtf"), "conto.rtf");
    EXPECT_EQ(ExportFileName("conto", "*.rtf"), "conto.rtf");
    EXPECT_EQ(ExportFileName("conto.rtf", "*.rtf"), "conto.rtf");
    EXPECT_EQ(ExportFileName("conto.tar.gz", "*.rtf"), "conto.tar.rtf");
    // A dot in a folder name is no extension.
    EXPECT_EQ(ExportFileName("/tmp/a.b/conto", "*.rtf"), "/tmp/a.b/conto.rtf");
    EXPECT_EQ(ExportFileName("/tmp/a.b/conto.txt", "*.rtf"), "/tmp/a.b/conto.rtf");
}

TEST(PreviewFileNamesTest, FileTypesOfTheDialog)
{
    // The input is pairs of description and masks parted by bars. A description that already shows
    // its mask is taken as it is; otherwise the masks are added in brackets, with semicolons
    // turned into spaces, which is the form QFileDialog expects.
    EXPECT_EQ(FileDialogTypes("Report files (*.znp)|*.znp"), (std::vector<std::string>{"Report files (*.znp)"}));
    EXPECT_EQ(FileDialogTypes("Testo|*.txt;*.csv|Tutti (*.*)|*.*"),
              (std::vector<std::string>{"Testo (*.txt *.csv)", "Tutti (*.*)"}));
    EXPECT_TRUE(FileDialogTypes("").empty());
}

// ---------------------------------------------------------------------------
// The commands of the window.

// A filter that records the name it was given and declines its options, so
// that nothing is written.
struct ProbeLog {
    std::vector<std::string> fileNames;
};
// The export code creates the filter through its registered class, so the test holds no pointer to
// it; the log is reached through this global. SetUp points it at the fixture's log and TearDown
// clears it, so a ProbeFilter may ask for its options only in between.
ProbeLog* Probe = nullptr;

class ProbeFilter : public TznExportFilter {
public:
    using TznExportFilter::TznExportFilter;
    static const TznExportFilterClass& Class()
    {
        static const TznExportFilterClass filterClass{
            "TProbeFilter",
            [](TStream* stream) -> std::unique_ptr<TznExportFilter> { return std::make_unique<ProbeFilter>(stream); }};
        return filterClass;
    }
    bool ConfirmOptions() override
    {
        Probe->fileNames.push_back(FileName);
        return false;
    }
};

// Answers the file dialogs as a person would: the file typed into the name
// box and the type picked (0: as proposed); an empty name cancels. Other
// dialogs (an export's options) are confirmed.
class FileDialogAnswers {
public:
    FileDialogAnswers(std::string fileName, int filterIndex = 0) : fileName_(std::move(fileName)), index_(filterIndex)
    {
        // The handler captures this, so the object must stay where it is while the handler is
        // installed, and copying is deleted. The handler found before is kept and put back by the
        // destructor, so nested objects must end in the reverse order of their creation.
        previous_ = SetModalDialogHandler([this](QDialog& dialog) {
            auto* files = dynamic_cast<QFileDialog*>(&dialog);
            if (!files) {
                others.push_back(dialog.windowTitle().toStdString());
                return static_cast<int>(QDialog::Accepted);
            }
            titles.push_back(files->windowTitle().toStdString());
            for (const QString& type : files->nameFilters())
                types.push_back(type.toStdString());
            // Read before a type is selected, or it would give the test's own choice instead of
            // the proposal.
            proposedType = files->selectedNameFilter().toStdString();
            saving = files->acceptMode() == QFileDialog::AcceptSave;
            // Cancelling comes after the recording, so a cancelled dialog still leaves its title
            // and types for the checks.
            if (fileName_.empty())
                return static_cast<int>(QDialog::Rejected);
            // The index counts from 1, so 2 picks element 1, the EMF type; 0 leaves the proposed
            // type.
            if (index_ > 0)
                files->selectNameFilter(files->nameFilters().at(index_ - 1));
            files->selectFile(QString::fromStdString(fileName_));
            return static_cast<int>(QDialog::Accepted);
        });
    }
    ~FileDialogAnswers() { SetModalDialogHandler(std::move(previous_)); }
    FileDialogAnswers(const FileDialogAnswers&) = delete;
    FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;

    std::vector<std::string> titles;
    std::vector<std::string> types;
    std::vector<std::string> others;
    std::string proposedType;
    bool saving = false;

private:
    std::string fileName_;
    int index_;
    ModalDialogHandler previous_;
};

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    TFileStream file(path, FileMode::fmOpenRead);
    std::vector<uint8_t> bytes(static_cast<size_t>(file.Size()));
    if (!bytes.empty())
        file.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

class PreviewFileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Probe = &probe;
        // Filters registered by an earlier test are dropped first, so each test starts with the
        // two fixed types and adds its own.
        ReleaseExportFilters();
        FindModuleStart();
        // The three pages differ in size: A4 upright, A4 on its side and 148 x 210 mm, in tenths
        // of a millimetre. That lets the tests tell which page was saved or read back.
        AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) { c.TextOut(100, 100, "Prima pagina"); });
        AddPage(report, A4Height, A4Width, [](TMetafileCanvas& c) { c.TextOut(200, 100, "Seconda pagina"); });
        AddPage(report, 1480, 2100, [](TMetafileCanvas& c) {
            c.Brush().SetColor(clBlack);
            c.FillRect({10, 10, 60, 60});
        });
        window = new TStandardPreview();
        ShowAtSize(*window, report, 1000, 760);
    }
    void TearDown() override
    {
        // The window goes first, while the filters and the find module are still there; the log
        // pointer is cleared last, after the filters have been released.
        delete window.data();
        FlushDeferredDeletes();
        ReleaseExportFilters();
        FindModuleEnd();
        Probe = nullptr;
    }

    std::string File(const std::string& name) const { return folder.File(name); }

    PreviewModuleInstalled module;
    EngineScope engine;
    TznReport report;
    QPointer<TStandardPreview> window;
    test::TempDir folder;
    ProbeLog probe;
};

TEST_F(PreviewFileCommandsTest, TheSaveDialogOffersEveryRegisteredFilter)
{
    InstallRtfExportModule();
    RegisterExportFilter(ProbeFilter::Class(), "Prova", "*.prv");
    // The two fixed types come first, then the filters in the order of their registration, so RTF
    // is type 3 and the probe type 4. Later tests pick them by these numbers.
    EXPECT_EQ(PreviewSaveFilter(), "Report file (*.znp)|*.znp|Enhanced Meta File - File Grafico (*.emf)|*.emf|"
                                   "File RTF - Word compatibile (*.rtf)|*.rtf|Prova|*.prv");

    FileDialogAnswers answers("");
    window->SaveDialog.FilterIndex = 3;  // left from an earlier save
    window->Save();
    EXPECT_EQ(answers.titles, (std::vector<std::string>{"Salva il report."}));
    EXPECT_TRUE(answers.saving);
    EXPECT_EQ(answers.types,
              (std::vector<std::string>{"Report file (*.znp)", "Enhanced Meta File - File Grafico (*.emf)",
                                        "File RTF - Word compatibile (*.rtf)", "Prova (*.prv)"}));
    // Every save proposes the prepared-report file first.
    EXPECT_EQ(answers.proposedType, "Report file (*.znp)");
    // Cancelled: nothing was written.
    EXPECT_EQ(folder.EntryCount(), 0);
}

TEST_F(PreviewFileCommandsTest, APreparedReportSavedAndOpenedAgainShowsTheSamePages)
{
    {
        FileDialogAnswers answers(File("copia"), 1);
        window->Save();
    }
    // The prepared-report file's extension is added to a name without one.
    ASSERT_TRUE(std::filesystem::exists(File("copia.znp")));
    EXPECT_EQ(folder.EntryCount(), 1);

    std::vector<std::vector<uint8_t>> saved;
    // The bytes are copied now because the report is emptied below; they are compared with what is
    // read back.
    for (int32_t i = 0; i < report.EMFPages->Count(); ++i)
        saved.push_back(report.EMFPages->Items(i)->Metafile->Bytes());

    // Another view first: page 2 at 50 %, a match blinking.
    window->ZoomMode = 0;
    window->SetZoom(50);
    window->ShowPage(2);
    window->Found = true;
    window->LastMatch = 2;
    window->BlinkCount = 3;
    window->Timer->start();
    // Leaves one page in the report, so the three pages found after opening can only come from the
    // file.
    report.EMFPages->Clear();
    AddPage(report);

    {
        FileDialogAnswers answers(File("copia.znp"));
        window->Open();
        EXPECT_EQ(answers.titles, (std::vector<std::string>{"Apre un report."}));
        EXPECT_FALSE(answers.saving);
        EXPECT_EQ(answers.types, (std::vector<std::string>{"Report files (*.znp)"}));
    }
    ASSERT_EQ(report.EMFPages->Count(), 3);
    const int32_t widths[] = {A4Width, A4Height, 1480};
    const int32_t heights[] = {A4Height, A4Width, 2100};
    for (int32_t i = 0; i < 3; ++i) {
        const TPreparedPage* page = report.EMFPages->Items(i);
        EXPECT_EQ(page->Width, widths[i]);
        EXPECT_EQ(page->Height, heights[i]);
        EXPECT_EQ(page->Metafile->Bytes(), saved[static_cast<size_t>(i)]) << i;
    }
    // Page 1 at 100 %, and the old match is gone.
    EXPECT_EQ(window->ShownPage, 1);
    EXPECT_EQ(window->Zoom, 100);
    EXPECT_EQ(window->ZoomMode, 0);
    EXPECT_EQ(window->VScroll->value(), 0);
    EXPECT_FALSE(window->Found);
    EXPECT_FALSE(window->Timer->isActive());
    EXPECT_EQ(window->LastMatch, 0);
    EXPECT_EQ(window->PageCount(), 3);
}

TEST_F(PreviewFileCommandsTest, CancellingOrFailingToOpenKeepsThePages)
{
    {
        FileDialogAnswers answers("");
        window->Open();
    }
    EXPECT_EQ(report.EMFPages->Count(), 3);

    // The length is given because the text holds zero bytes: four bytes and the seven letters of
    // garbage make 11, while a plain C string would end after the first byte.
    folder.Write("rotto.znp", std::string("\x03\x00\x00\x00garbage", 11));
    window->ShowPage(2);
    {
        FileDialogAnswers answers(File("rotto.znp"));
        // The pages and the shown page must outlive the exception, so a failed read may not change
        // them.
        EXPECT_THROW(window->Open(), Exception);
    }
    EXPECT_EQ(report.EMFPages->Count(), 3);
    EXPECT_EQ(window->ShownPage, 2);
}

TEST_F(PreviewFileCommandsTest, ThePageAtTheTopIsSavedAsAnEmfFile)
{
    window->ShowPage(2);
    ASSERT_EQ(window->ShownPage, 2);
    {
        FileDialogAnswers answers(File("pagina"), 2);
        window->Save();
    }
    ASSERT_TRUE(std::filesystem::exists(File("pagina.emf")));
    EXPECT_EQ(folder.EntryCount(), 1);  // no temporary file left behind
    const std::vector<uint8_t> bytes = ReadBytes(File("pagina.emf"));
    EXPECT_EQ(bytes, report.EMFPages->Items(1)->Metafile->Bytes());

    // The header as the format has it: type 1, its size, " EMF" at byte 40,
    // the total size at 48, and the closing EOF record (type 14) at the end.
    ASSERT_GE(bytes.size(), 108u);
    EXPECT_EQ(U32(bytes, 0), 1u);
    EXPECT_GE(U32(bytes, 4), 88u);
    // These are the bytes 20 45 4D 46 read as a little-endian number.
    EXPECT_EQ(U32(bytes, 40), 0x464D4520u);
    EXPECT_EQ(U32(bytes, 48), bytes.size());
    // The record count at byte 52 includes the header and the closing record.
    EXPECT_EQ(U32(bytes, 52), Records(bytes).size());
    EXPECT_EQ(Records(bytes).back().type, 14u);
    // A landscape A4 page: the frame is 297 x 210 mm in hundredths.
    const emf::Header header = emf::ReadHeader(bytes);
    // 297 mm are 29700 hundredths; the 30 allowed either way are 0.3 mm.
    EXPECT_NEAR(header.frame.Right - header.frame.Left, 29700, 30);
    EXPECT_NEAR(header.frame.Bottom - header.frame.Top, 21000, 30);
    EXPECT_EQ(header.bytes, bytes.size());

    // A name that ends in ".EMF" is kept; the file is replaced whole.
    window->ShowPage(3);
    {
        FileDialogAnswers answers(File("PAGINA.EMF"), 2);
        window->Save();
    }
    EXPECT_EQ(ReadBytes(File("PAGINA.EMF")), report.EMFPages->Items(2)->Metafile->Bytes());
    EXPECT_EQ(folder.EntryCount(), 2);
}

TEST_F(PreviewFileCommandsTest, AnExportGoesThroughTheChosenFilterUnderItsExtension)
{
    InstallRtfExportModule();
    RegisterExportFilter(ProbeFilter::Class(), "Prova (*.prv)", "*.prv");
    {
        FileDialogAnswers answers(File("conto.txt"), 4);
        window->Save();
    }
    EXPECT_EQ(probe.fileNames, (std::vector<std::string>{File("conto.prv")}));
    EXPECT_EQ(folder.EntryCount(), 0);  // declined options write nothing

    {
        FileDialogAnswers answers(File("conto.txt"), 3);
        window->Save();
        EXPECT_EQ(answers.others.size(), 1u);  // the RTF options, confirmed
    }
    ASSERT_TRUE(std::filesystem::exists(File("conto.rtf")));
    EXPECT_FALSE(std::filesystem::exists(File("conto.txt")));
    const std::vector<uint8_t> rtf = ReadBytes(File("conto.rtf"));
    const std::string text(rtf.begin(), rtf.end());
    // rfind with position 0 tests just the start of the text, where an RTF file has its signature.
    EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(text.find("Seconda pagina"), std::string::npos);
    // The window still shows its pages.
    EXPECT_EQ(report.EMFPages->Count(), 3);
}

TEST_F(PreviewFileCommandsTest, TheKeysReachTheFileDialogs)
{
    FileDialogAnswers answers("");
    // One object answers both dialogs and cancels them, and the titles gather in the order of the
    // keys: F10 opens, F11 saves.
    QTest::keyClick(window.data(), Qt::Key_F10);
    QTest::keyClick(window.data(), Qt::Key_F11);
    EXPECT_EQ(answers.titles, (std::vector<std::string>{"Apre un report.", "Salva il report."}));
}

// What the print dialog proposed and what the person then chose.
struct PrintAnswer {
    // The tests fill this by position, so {true, true, 2, 3, 2, true} means confirmed, pages 2 to
    // 3, two copies, collated. A new member belongs at the end.
    bool confirm = true;
    bool pageRange = false;
    int from = 0;
    int to = 0;
    int copies = 1;
    bool collate = false;
};

struct PrintProposal {
    int minPage = 0;
    int maxPage = 0;
    int from = 0;
    int to = 0;
    int copies = 0;
    bool allPages = false;
    bool rangeAllowed = false;
};

class PreviewFilePrintTest : public PreviewFileCommandsTest {
protected:
    void SetUp() override
    {
        PreviewFileCommandsTest::SetUp();
        printer = TPrinter::PdfPrinter(output.File("stampa.pdf"), 72);
        // The printer object is global; the one found here is put back in TearDown before the
        // fixture's own is destroyed.
        previousPrinter = SetPrinterObject(printer.get());
        // Progress to a handler: the page number of every sheet, then the percentage.
        report.OnProgress = [this](int32_t n) { progress.push_back(n); };
    }
    void TearDown() override
    {
        SetPrinterObject(previousPrinter);
        PreviewFileCommandsTest::TearDown();
    }

    PrintProposal Print(const PrintAnswer& answer)
    {
        PrintProposal proposal;
        ScopedModalResponder responder(answer.confirm ? QDialog::Accepted : QDialog::Rejected, [&](QDialog& dialog) {
            // The cast to a reference throws if another kind of dialog appears.
            auto& print = dynamic_cast<QPrintDialog&>(dialog);
            QPrinter& device = *print.printer();
            // Copied in the order of PrintProposal's members, and before the answers are written,
            // since both use the same QPrinter.
            proposal = {print.minPage(), print.maxPage(), device.fromPage(), device.toPage(), device.copyCount(),
                        device.printRange() == QPrinter::AllPages,
                        print.testOption(QAbstractPrintDialog::PrintPageRange)};
            // Without a page range the device keeps the range and the pages it was offered with.
            if (answer.pageRange) {
                device.setPrintRange(QPrinter::PageRange);
                device.setFromTo(answer.from, answer.to);
            }
            device.setCopyCount(answer.copies);
            device.setCollateCopies(answer.collate);
        });
        window->Print();
        EXPECT_EQ(responder.Count(), 1);
        return proposal;
    }

    // Declared before the printer and so destroyed after it: the folder is still there while the
    // printer is taken down. It is kept apart from the base fixture's folder, whose entries other
    // checks count.
    test::TempDir output;
    std::unique_ptr<TPrinter> printer;
    TPrinter* previousPrinter = nullptr;
    std::vector<int32_t> progress;
};

TEST_F(PreviewFilePrintTest, AllPagesOnce)
{
    const PrintProposal proposal = Print({});
    EXPECT_EQ(proposal.minPage, 1);
    EXPECT_EQ(proposal.maxPage, 3);
    EXPECT_EQ(proposal.from, 1);
    EXPECT_EQ(proposal.to, 3);
    EXPECT_EQ(proposal.copies, 1);
    EXPECT_TRUE(proposal.allPages);
    EXPECT_TRUE(proposal.rangeAllowed);
    // Each sheet reports its page number and then the share done, cut to a whole percentage: 1 of
    // 3 gives 33, 2 of 3 gives 66.
    EXPECT_EQ(progress, (std::vector<int32_t>{1, 33, 2, 66, 3, 100}));
    EXPECT_FALSE(printer->OutputFiles().empty());
}

TEST_F(PreviewFilePrintTest, CopiesAreMadeByTheJobCollatedOrNot)
{
    Print({true, true, 2, 3, 2, true});
    // Pages 2 and 3 twice are four sheets of 25 percent each. Collated, the whole range is
    // repeated, 2 3 2 3; without collating each page is, 2 2 3 3.
    EXPECT_EQ(progress, (std::vector<int32_t>{2, 25, 3, 50, 2, 75, 3, 100}));
    // The printer itself makes one copy.
    EXPECT_EQ(printer->Device().copyCount(), 1);
    EXPECT_EQ(window->PrintDialog.Copies, 1);

    progress.clear();
    // The next dialog proposes every page again, once.
    const PrintProposal proposal = Print({true, true, 2, 3, 2, false});
    EXPECT_EQ(proposal.from, 1);
    EXPECT_EQ(proposal.to, 3);
    EXPECT_EQ(proposal.copies, 1);
    EXPECT_TRUE(proposal.allPages);
    EXPECT_EQ(progress, (std::vector<int32_t>{2, 25, 2, 50, 3, 75, 3, 100}));
}

TEST_F(PreviewFilePrintTest, CancelPrintsNothing)
{
    Print({false});
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(printer->OutputFiles().empty());
    // The PDF file must not be created ahead of the job, so after a cancel the folder is still
    // empty.
    EXPECT_EQ(output.EntryCount(), 0);
}

} // namespace

} // namespace zn
