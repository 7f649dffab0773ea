// Exported RTF read back by the programs people open it with: LibreOffice
// Writer (converted to PDF, then read with pdfinfo and pdftotext), pandoc
// and unrtf. One prepared page must come out as one sheet of the report's
// paper, and every text of every page must come back, accents and the euro
// sign included. The readers come with scripts/install-deps.sh: a missing
// one fails the test.
//
// The documents are exported through the main window's "Export" button, on
// the sample report and on the same report over a long list.
#include <QCheckBox>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "app/MainWindow.h"
#include "build/EMFPages.h"
#include "build/RecordedPageSupport.h"
#include "export/RichFilterForm.h"
#include "model/Report.h"
#include "platform/DataSet.h"
#include "platform/Metafile.h"
#include "platform/ModalSeam.h"
#include "platform/PrinterTestSupport.h"

namespace zn {
namespace {

using printtest::PdfPageSizes;
using printtest::PdfPageTexts;
using printtest::RunTool;

// Runs of white space (a tab, a line end, the spaces of a layout) as one
// space, so that a text is found however a reader spaces its cells.
std::string Squeezed(const std::string& text)
{
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space = true;
            continue;
        }
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The text of unrtf's HTML: tags dropped, the entities it writes for the
// characters of our texts decoded.
std::string HtmlText(const std::string& html)
{
    static const std::map<std::string, std::string> entities{
        {"agrave", "\xC3\xA0"}, {"egrave", "\xC3\xA8"}, {"eacute", "\xC3\xA9"}, {"ograve", "\xC3\xB2"},
        {"ugrave", "\xC3\xB9"}, {"igrave", "\xC3\xAC"}, {"euro", "\xE2\x82\xAC"}, {"nbsp", " "},
        {"amp", "&"},           {"lt", "<"},            {"gt", ">"},            {"quot", "\""}};
    const size_t bodyAt = html.find("<body");
    std::string out;
    for (size_t i = bodyAt == std::string::npos ? 0 : bodyAt; i < html.size(); ++i) {
        if (html[i] == '<') {
            const size_t end = html.find('>', i);
            if (end == std::string::npos)
                break;
            const std::string tag = html.substr(i, end - i);
            if (tag.rfind("<br", 0) == 0 || tag.rfind("<p", 0) == 0)
                out += ' ';
            i = end;
        } else if (html[i] == '&') {
            const size_t end = html.find(';', i);
            const auto found =
                end == std::string::npos ? entities.end() : entities.find(html.substr(i + 1, end - i - 1));
            if (found == entities.end()) {
                out += '&';
                continue;
            }
            out += found->second;
            i = end;
        } else {
            out += html[i];
        }
    }
    return out;
}

// A reader the install script provides; its absence is a failure.
bool HasReader(const char* program)
{
    const bool found = !QStandardPaths::findExecutable(program).isEmpty();
    EXPECT_TRUE(found) << program << " is missing: run scripts/install-deps.sh";
    return found;
}

// What the three readers make of one RTF file.
struct ReadBack {
    std::vector<printtest::PdfPageSize> sheets; // LibreOffice's PDF, one entry per sheet
    std::vector<std::string> sheetTexts;        // pdftotext, per sheet, squeezed
    std::string pandoc;                         // plain text, squeezed
    std::string unrtf;                          // the text of its HTML, squeezed
};

ReadBack ReadWithAllReaders(const std::string& rtfPath, const QTemporaryDir& work)
{
    ReadBack back;
    if (!HasReader("soffice") || !HasReader("pandoc") || !HasReader("unrtf") || !HasReader("pdftotext") ||
        !HasReader("pdfinfo"))
        return back;

    // A profile of its own: no first-start dialogs, no clash with a running office.
    QProcess office;
    office.start("soffice", {"-env:UserInstallation=file://" + work.filePath("profile"), "--headless",
                             "--convert-to", "pdf", "--outdir", work.path(), QString::fromStdString(rtfPath)});
    EXPECT_TRUE(office.waitForFinished(240000));
    EXPECT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    const std::string pdf =
        work.filePath(QString::fromStdString(std::filesystem::path(rtfPath).stem().string()) + ".pdf").toStdString();
    back.sheets = PdfPageSizes(pdf);
    for (const std::string& sheet : PdfPageTexts(pdf))
        back.sheetTexts.push_back(Squeezed(sheet));

    back.pandoc =
        Squeezed(RunTool("pandoc", {"-f", "rtf", "-t", "plain", "--wrap=none", QString::fromStdString(rtfPath)}));
    back.unrtf = Squeezed(HtmlText(RunTool("unrtf", {"--html", QString::fromStdString(rtfPath)})));
    EXPECT_FALSE(back.pandoc.empty());
    EXPECT_FALSE(back.unrtf.empty());
    return back;
}

class RtfReadersTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CopySample();
        form_ = CreateMainForm();
        ASSERT_TRUE(form_);
        ASSERT_TRUE(work_.isValid());
    }
    void TearDown() override
    {
        form_.reset();
        AppFixture::TearDown();
    }

    // The sample's list grown by `rows` records, texts with accents and the euro sign among them.
    void GrowList(int rows)
    {
        for (int i = 1; i <= rows; ++i)
            form_->Table1->AppendRecord({"Caff\xC3\xA8 n. " + std::to_string(i) + (i % 3 == 0 ? " (\xE2\x82\xAC)" : ""),
                                         i % 50, 0.25 * i});
    }

    // "Export" with the options dialog confirmed; keepLines ticks "no blank paragraphs".
    std::string Export(bool keepLines = false)
    {
        ScopedModalResponder dialogs(QDialog::Accepted, [keepLines](QDialog& dialog) {
            if (auto* options = dynamic_cast<TRichFilterForm*>(&dialog)) {
                EXPECT_TRUE(options->PageBreak->isChecked());
                options->KeepLines->setChecked(keepLines);
            }
        });
        form_->ButtonExport->click();
        EXPECT_EQ(dialogs.Count(), 1);
        return InFolder("znReport.rtf");
    }

    int PreparedPages() const { return form_->znReport->EMFPages->Count(); }

    std::vector<recordedpage::Text> TextsOfPage(int page) const
    {
        return recordedpage::TextsOf(form_->znReport->EMFPages->Items(page)->Metafile->Bytes());
    }

    // Every sheet has the prepared pages' paper, and sheet i holds every
    // text of prepared page i; pandoc and unrtf read every text too.
    void ExpectOneSheetPerPageWithEveryText(const ReadBack& back, bool withPandocAndUnrtf)
    {
        const int pages = PreparedPages();
        EXPECT_EQ(static_cast<int>(back.sheets.size()), pages) << "sheets in LibreOffice";
        ASSERT_EQ(back.sheetTexts.size(), back.sheets.size());
        for (int page = 0; page < pages && page < static_cast<int>(back.sheets.size()); ++page) {
            const TMetafile& metafile = *form_->znReport->EMFPages->Items(page)->Metafile;
            EXPECT_NEAR(back.sheets[page].width, metafile.Width() * 72.0 / 96.0, 1.0) << "sheet " << page + 1;
            EXPECT_NEAR(back.sheets[page].height, metafile.Height() * 72.0 / 96.0, 1.0) << "sheet " << page + 1;
            const std::vector<recordedpage::Text> texts = TextsOfPage(page);
            ASSERT_FALSE(texts.empty());
            std::string missing[3]; // LibreOffice's sheet, pandoc, unrtf
            for (const recordedpage::Text& text : texts) {
                const std::string wanted = Squeezed(text.text);
                if (back.sheetTexts[page].find(wanted) == std::string::npos)
                    missing[0] += " \"" + wanted + "\"";
                if (withPandocAndUnrtf && back.pandoc.find(wanted) == std::string::npos)
                    missing[1] += " \"" + wanted + "\"";
                if (withPandocAndUnrtf && back.unrtf.find(wanted) == std::string::npos)
                    missing[2] += " \"" + wanted + "\"";
            }
            EXPECT_EQ(missing[0], "") << "not on sheet " << page + 1 << ":\n" << back.sheetTexts[page];
            EXPECT_EQ(missing[1], "") << "not read by pandoc, page " << page + 1;
            EXPECT_EQ(missing[2], "") << "not read by unrtf, page " << page + 1;
        }
    }

    std::unique_ptr<TForm1> form_;
    QTemporaryDir work_;
};

TEST_F(RtfReadersTest, SampleOpensOnA4AsOneSheetAndEveryReaderReadsItsTexts)
{
    const ReadBack back = ReadWithAllReaders(Export(), work_);
    ASSERT_EQ(PreparedPages(), 1);
    ASSERT_FALSE(back.sheets.empty());
    for (const char* word : {"Quantit\xC3\xA0", "Caff\xC3\xA8", "Prezzo (\xE2\x82\xAC)"}) {
        EXPECT_NE(back.sheetTexts[0].find(word), std::string::npos) << "LibreOffice: " << word;
        EXPECT_NE(back.pandoc.find(word), std::string::npos) << "pandoc: " << word << "\n" << back.pandoc;
        EXPECT_NE(back.unrtf.find(word), std::string::npos) << "unrtf: " << word << "\n" << back.unrtf;
    }
    EXPECT_NEAR(back.sheets[0].width, 595.3, 1.0); // A4: 210 x 297 mm
    EXPECT_NEAR(back.sheets[0].height, 841.9, 1.0);
    ExpectOneSheetPerPageWithEveryText(back, true);
}

TEST_F(RtfReadersTest, ListOfTwentyPagesGivesTwentySheets)
{
    GrowList(850);
    const ReadBack back = ReadWithAllReaders(Export(), work_);
    ASSERT_EQ(PreparedPages(), 20);
    ExpectOneSheetPerPageWithEveryText(back, true);
}

// "Elimina interlinee" ticked, page breaks kept: the lines of a page close
// up, and each page still starts a sheet of its own.
TEST_F(RtfReadersTest, ListWithoutBlankParagraphsKeepsOneSheetPerPage)
{
    GrowList(850);
    const ReadBack back = ReadWithAllReaders(Export(true), work_);
    ASSERT_EQ(PreparedPages(), 20);
    ExpectOneSheetPerPageWithEveryText(back, false);
}

} // namespace
} // namespace zn
