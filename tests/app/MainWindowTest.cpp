// The main window as its form description builds it, and the start-up
// failures: a missing report file ends the start before the window exists,
// damage inside the file is reported and the window opens all the same.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppFixture.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "export/RichExportFilter.h"
#include "model/DataSource.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/Report.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ModalSeam.h"

namespace zn {
namespace {

// The start-up failure for a missing "Reporrt.znf", as the box shows it.
const std::string MissingFileText = "Error reading znReport.AutoLoad: Si è tentato di caricare da disco il report "
                                    "'Form1.znReport'. \r\nMa il file 'Reporrt.znf' è inesistente";

bool AnyTopLevelForm1()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "Form1")
            return true;
    return false;
}

class MainWindowTest : public AppFixture {};

TEST_F(MainWindowTest, WindowHasTheLayoutAndCaptionsOfItsForm)
{
    CopySample();
    ScopedMessageBoxRecorder boxes;
    std::unique_ptr<TForm1> form = CreateMainForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(boxes.Count(), 0);

    EXPECT_EQ(form->windowTitle(), "Form1");
    EXPECT_EQ(form->geometry(), QRect(327, 212, 193, 81));
    EXPECT_EQ(form->font().family(), "MS Sans Serif");
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_FALSE(form->font().bold());
    EXPECT_FALSE(form->font().italic());

    ASSERT_TRUE(form->ButtonOpen && form->ButtonExport);
    EXPECT_EQ(form->ButtonOpen->text(), "Open");
    EXPECT_EQ(form->ButtonOpen->geometry(), QRect(16, 8, 75, 25));
    EXPECT_EQ(form->ButtonExport->text(), "Export");
    EXPECT_EQ(form->ButtonExport->geometry(), QRect(96, 8, 75, 25));
    EXPECT_EQ(form->ButtonOpen->nextInFocusChain(), form->ButtonExport); // tab order 0, 1

    // The components, in the order the form makes them (the demo table first).
    ASSERT_EQ(form->ComponentCount(), 3);
    EXPECT_EQ(form->Components(0), form->Table1);
    EXPECT_EQ(form->Components(1), form->znReport);
    EXPECT_EQ(form->Components(2), form->znRichExport);
    EXPECT_EQ(form->znReport->Name(), "znReport");
    EXPECT_EQ(form->znRichExport->Name(), "znRichExport");
    EXPECT_EQ(form->znReport->AutoLoad(), "Reporrt.znf");
    EXPECT_EQ(form->znReport->PixelsPerInch, 96);
    EXPECT_EQ(form->znReport->PathName(), "Form1.znReport");
    EXPECT_EQ(FindComponentByPath("Form1.Table1"), form->Table1);
}

TEST_F(MainWindowTest, SampleReportIsReadWithItsDeclarationBoundToTheWindowsTable)
{
    CopySample();
    ScopedMessageBoxRecorder boxes;
    std::unique_ptr<TForm1> form = CreateMainForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(boxes.Count(), 0);

    TznReport& report = *form->znReport;
    ASSERT_EQ(report.DataSets->Count(), 1);
    EXPECT_EQ(report.DataSets->Strings(0), "Articoli");
    auto* source = dynamic_cast<TznDBDataSet*>(report.DataSets->ObjectAs<TznDataset>(0));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetDataSet(), form->Table1);

    // One page: four bands, eight texts.
    ASSERT_EQ(report.Pages->Count(), 1);
    EXPECT_EQ(report.Pages->Items(0)->Objects.size(), 12u);

    // The table stays closed until a build opens it.
    EXPECT_FALSE(form->Table1->Active());
    EXPECT_EQ(form->Table1->FieldCount(), 3);
}

TEST_F(MainWindowTest, FreeingTheWindowTakesItOffTheScreen)
{
    CopySample();
    std::unique_ptr<TForm1> form = CreateMainForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(FindGlobalComponent("Form1"), form.get());
    form.reset();
    EXPECT_EQ(FindGlobalComponent("Form1"), nullptr);
    EXPECT_EQ(FindComponentByPath("Form1.Table1"), nullptr);
}

// Damage inside the file: the reader's box, then the window opens on an
// empty A4 page.
TEST_F(MainWindowTest, DamagedReportIsReportedAndTheWindowStillOpens)
{
    static const char file[] = "\x1D"             // version 29
                               "\x00\x00\x00\x00" // no declarations
                               "\x00\x00"         // TwoPass
                               "\x00\x00"         // InterleavePages
                               "\x00\x00"         // InterleavedPageNumbers
                               "\x07";            // a record type that is no object kind
    WriteWholeFile(InFolder("Reporrt.znf"), std::string(file, sizeof file - 1));

    ScopedMessageBoxRecorder boxes;
    std::unique_ptr<TForm1> form = CreateMainForm();
    ASSERT_TRUE(form);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().caption, "Errore");
    EXPECT_EQ(boxes.Last().text, "Non è stato possibile terminare la fase di caricamento del report.\n\r"
                                 "Probabilmente il report è corrotto, o contiene componenti non inseriti "
                                 "all'interno del progetto.");
    ASSERT_EQ(form->znReport->Pages->Count(), 1);
    EXPECT_TRUE(form->znReport->Pages->Items(0)->Objects.empty());
    EXPECT_EQ(form->znReport->PixelsPerInch, 96);
}

// A declaration of a component the window does not have is skipped with a
// warning; the window's own table, made before the report, is found.
TEST_F(MainWindowTest, DeclarationOfAnUnknownComponentIsSkippedWithAWarning)
{
    static const char file[] = "\x1D"             // version 29
                               "\x02\x00\x00\x00" // two declarations
                               // 1: bound to Form1.Table9, named Lost
                               "\x01" "\x0C" "Form1.Table9" "\x00" "\x00" "\x04" "Lost"
                               "\x00\x00" "\x00\x00" "\x00\x00\x00\x00"
                               // 2: bound to Form1.Table1, named Articoli
                               "\x01" "\x0C" "Form1.Table1" "\x00" "\x00" "\x08" "Articoli"
                               "\x00\x00" "\x00\x00" "\x00\x00\x00\x00"
                               "\x00\x00\x00\x00\x00\x00"; // body header
    static_assert(sizeof file - 1 == 1 + 4 + 29 + 33 + 6);
    WriteWholeFile(InFolder("Reporrt.znf"), std::string(file, sizeof file - 1));

    ScopedMessageBoxRecorder boxes;
    std::unique_ptr<TForm1> form = CreateMainForm();
    ASSERT_TRUE(form);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().caption, "Attenzione");
    EXPECT_EQ(boxes.Last().text, "Non è stato trovato il znDataset: Form1.Table9");
    ASSERT_EQ(form->znReport->DataSets->Count(), 1);
    EXPECT_EQ(form->znReport->DataSets->Strings(0), "Articoli");
    auto* source = dynamic_cast<TznDBDataSet*>(form->znReport->DataSets->ObjectAs<TznDataset>(0));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetDataSet(), form->Table1);
}

// Removes the copy of the sample from the test program's folder however
// the test ends.
class ProgramFolderCopy {
public:
    ProgramFolderCopy() : path_(PathJoin(ProgramFolder(), "Reporrt.znf")) {}
    ~ProgramFolderCopy() { QFile::remove(QString::fromStdString(path_)); }
    ProgramFolderCopy(const ProgramFolderCopy&) = delete;
    ProgramFolderCopy& operator=(const ProgramFolderCopy&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Both folders in one test: the missing-file case must not see the copy
// that the program-folder case puts beside the test program.
TEST_F(MainWindowTest, ReportFileComesFromTheCurrentDirectoryOrTheProgramsFolder)
{
    ProgramFolderCopy copy;
    ASSERT_FALSE(FileExists(copy.Path())) << "a stray " << copy.Path() << " hides the missing-file case";

    {
        // Neither folder has it: the error ends the start, no window is left.
        ScopedMessageBoxRecorder boxes;
        std::unique_ptr<TForm1> form = CreateMainForm();
        EXPECT_FALSE(form);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text, MissingFileText);
        EXPECT_EQ(boxes.Last().caption, "Errore");
        EXPECT_EQ(boxes.Last().icon, MessageIcon::Error);
        EXPECT_FALSE(AnyTopLevelForm1());
        EXPECT_EQ(FindGlobalComponent("Form1"), nullptr);
        EXPECT_EQ(GetCurrentDir(), ExpandFileName(Folder()));
    }

    // Only the program's folder has it: the window opens, and the current
    // directory is where it was.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(SampleReportPath()), QString::fromStdString(copy.Path())));
    ScopedMessageBoxRecorder boxes;
    std::unique_ptr<TForm1> form = CreateMainForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(form->znReport->DataSets->Count(), 1);
    EXPECT_EQ(form->znReport->Pages->Items(0)->Objects.size(), 12u);
    EXPECT_EQ(GetCurrentDir(), ExpandFileName(Folder()));
}

// What a handler lets escape reaches the default exception box; the window
// stays usable.
TEST_F(MainWindowTest, AnExportThatCannotWriteItsFileShowsTheErrorBox)
{
    CopySample();
    // A folder where the RTF file should go: the file cannot be made.
    ASSERT_TRUE(QDir(QString::fromStdString(Folder())).mkdir("znReport.rtf"));

    std::unique_ptr<TForm1> form = CreateMainForm();
    ASSERT_TRUE(form);
    ScopedMessageBoxRecorder boxes;
    ScopedModalResponder dialogs(QDialog::Accepted);
    form->ButtonExport->click();

    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().caption, "Errore");
    EXPECT_EQ(boxes.Last().icon, MessageIcon::Error);
    EXPECT_NE(boxes.Last().text.find("znReport.rtf"), std::string::npos) << boxes.Last().text;
    EXPECT_TRUE(DirectoryExists(InFolder("znReport.rtf")));
}

} // namespace
} // namespace zn
