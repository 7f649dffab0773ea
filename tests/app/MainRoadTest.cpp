// The program's two roads from the main window, on the sample report:
// "Export" (options accepted) writes znReport.rtf in the current directory,
// "Open" shows the prepared pages in the preview.
//
// The expected RTF is worked out by hand from the sample's layout:
//   page: A4, 1122 page pixels high, margins 38 (top, left) and 57 (bottom);
//   title band at y 38 (48 high), page header at 86 (28), data rows at
//   114 + 22 n (22 each), page footer at 1122 - 57 - 28 = 1037;
//   texts at object x + 2 and object y + 1 (frame width 1);
//   Arial heights: 16 pt -21, 10 pt -13, 9 pt -12; line heights (cell
//   height plus external leading of the font's Windows metrics, 2048 units
//   per em, ascent 1854, descent 434, line gap 67): 24, 15 and 14 pixels;
//   tab stops: x 40, 402, 562 give 600, 6028, 8428 twips, less the left
//   margin of 567: 33, 5461, 7861;
//   spacing: first line at 43, 43 - 567 twips (37.81 px) = 5 pixels; the
//   gaps 24, 11, 7 (between rows) and 822 pixels to the page footer;
//   exact heights: lines of 24, 15 and 14 pixels are 360, 225 and 210
//   twips, blank paragraphs of 16, 11, 7, 6 and 5 pixels 240, 165, 105, 90
//   and 75 twips (Round(pixels * 11907 / 794));
//   paper: the A4 page of 793 x 1122 pixels is 11892 x 16826 twips.
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppFixture.h"
#include "app/MainWindow.h"
#include "build/EMFPages.h"
#include "model/Report.h"
#include "platform/DataSet.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ModalSeam.h"
#include "preview/Preview.h"

namespace zn {
namespace {

std::string Repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

std::string DataRow(const std::string& article, const std::string& quantity, const std::string& price)
{
    return "\\pard\\sl-225\\slmult0\\tx33\\tx5461\\tx7861{{\\tab\\f0\\fs20\\cf1 " + article +
           "}{\\tab\\f0\\fs20\\cf1 " + quantity + "}{\\tab\\f0\\fs20\\cf1 " + price + "}\\par}\r\n";
}

// The document, byte for byte (Windows-1252 escapes: \'e0 is "à", \'e8 "è", \'80 "€").
std::string ExpectedRtf()
{
    std::string rtf = "{\\rtf1\\ansi\r\n"
                      "\\margl567\\margr567\\margt567\\margb850\\paperw11892\\paperh16826\r\n"
                      "{\\fonttbl{\\f0 Arial}}\r\n"
                      "{\\colortbl;\\red0\\green0\\blue0;}\r\n";
    rtf += "{\\f0\\fs6\\sl-75\\slmult0 \\par}\r\n"; // 5 pixels above the title
    rtf += "\\pard\\sl-360\\slmult0\\tx33{{\\tab\\f0\\fs32\\b\\cf1 Listino prezzi (esempio)}\\par}\r\n";
    rtf += "{\\f0\\fs20\\sl-240\\slmult0 \\par}\r\n{\\f0\\fs10\\sl-105\\slmult0 \\par}\r\n"; // 24 = 16 + 7 (+ 1)
    rtf += "\\pard\\sl-225\\slmult0\\tx33\\tx5461\\tx7861{{\\tab\\f0\\fs20\\b\\cf1 Articolo}"
           "{\\tab\\f0\\fs20\\b\\cf1 Quantit\\'e0}{\\tab\\f0\\fs20\\b\\cf1 Prezzo (\\'80)}\\par}\r\n";
    rtf += "{\\f0\\fs14\\sl-165\\slmult0 \\par}\r\n"; // 11
    rtf += DataRow("Penne rigate 500 g", "24", "0,89");
    rtf += "{\\f0\\fs10\\sl-105\\slmult0 \\par}\r\n"; // 7
    rtf += DataRow("Olio extravergine di oliva 1 l", "6", "7,50");
    rtf += "{\\f0\\fs10\\sl-105\\slmult0 \\par}\r\n";
    rtf += DataRow("Parmigiano Reggiano 1 kg", "2", "18,90");
    rtf += "{\\f0\\fs10\\sl-105\\slmult0 \\par}\r\n";
    rtf += DataRow("Caff\\'e8 macinato 250 g", "10", "3,20");
    rtf += "{\\f0\\fs10\\sl-105\\slmult0 \\par}\r\n";
    rtf += DataRow("Pomodori pelati 400 g", "36", "0,65");
    // 822 = 51 x 16 + 6
    rtf += Repeat("{\\f0\\fs20\\sl-240\\slmult0 \\par}\r\n", 51) + "{\\f0\\fs8\\sl-90\\slmult0 \\par}\r\n";
    // The last paragraph's line end becomes the document's closing.
    rtf += "\\pard\\sl-210\\slmult0\\tx7861{{\\tab\\f0\\fs18\\cf1 Pagina 1}\\par}}";
    return rtf;
}

class MainRoadTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CopySample();
        form_ = CreateMainForm();
        ASSERT_TRUE(form_);
        form_->znReport->OnBeginDoc = [this] { ++preparations_; };
    }
    void TearDown() override
    {
        form_.reset();
        AppFixture::TearDown();
    }

    std::unique_ptr<TForm1> form_;
    int preparations_ = 0;
};

TEST_F(MainRoadTest, ExportWritesTheSampleAsRtfInTheCurrentDirectory)
{
    ScopedMessageBoxRecorder boxes;
    ScopedModalResponder dialogs(QDialog::Accepted);
    form_->ButtonExport->click();

    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(dialogs.Count(), 1); // the RTF options
    EXPECT_EQ(preparations_, 1);
    EXPECT_EQ(ReadWholeFile(InFolder("znReport.rtf")), ExpectedRtf());
}

TEST_F(MainRoadTest, SecondExportWritesTheSamePagesWithoutPreparingAgain)
{
    ScopedMessageBoxRecorder boxes;
    ScopedModalResponder dialogs(QDialog::Accepted);
    form_->ButtonExport->click();
    const std::string first = ReadWholeFile(InFolder("znReport.rtf"));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(InFolder("znReport.rtf"))));
    ASSERT_EQ(form_->znReport->EMFPages->Count(), 1); // the pages stay after an export

    form_->ButtonExport->click();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(dialogs.Count(), 2);
    EXPECT_EQ(preparations_, 1);
    EXPECT_EQ(ReadWholeFile(InFolder("znReport.rtf")), first);
    EXPECT_EQ(first, ExpectedRtf());
}

TEST_F(MainRoadTest, OpenShowsThePreparedPagesAndFreesThemAfterwards)
{
    ScopedMessageBoxRecorder boxes;
    int pagesShown = -1;
    TznReport* shownReport = nullptr;
    ScopedModalResponder dialogs(QDialog::Rejected, [&](QDialog& dialog) {
        if (auto* preview = dynamic_cast<TznPreview*>(&dialog)) {
            shownReport = preview->Report;
            pagesShown = preview->Report ? preview->Report->EMFPages->Count() : -1;
        }
    });
    form_->ButtonOpen->click();

    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Titles()[0], "Anteprima");
    EXPECT_EQ(shownReport, form_->znReport); // modal: the report itself
    EXPECT_EQ(pagesShown, 1);
    EXPECT_EQ(preparations_, 1);
    EXPECT_EQ(form_->znReport->EMFPages->Count(), 0);
    EXPECT_FALSE(form_->Table1->Active()); // the build gave the table back as it found it
}

} // namespace
} // namespace zn
