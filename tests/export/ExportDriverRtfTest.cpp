// The whole export road with the RTF filter: a small report prepared from
// its template and written as RTF, compared with the document worked out
// by hand; declined options; a second export of the same pages.
#include <gtest/gtest.h>

#include <QDialog>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "build/ReportBuildSupport.h"
#include "export/RichExportFilter.h"
#include "platform/ModalSeam.h"

namespace zn {
namespace {

using buildtest::ProgramModulesScope;
using buildtest::ReportOnForm;

class ExportDriverRtfTest : public ::testing::Test {
protected:
    ExportDriverRtfTest() : r(*t.report)
    {
        folder = std::filesystem::temp_directory_path() /
                 (std::string("zn-export-rtf-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        target = (folder / "znReport.rtf").string();
        r.OnBeginDoc = [this] { ++builds; };

        // Texts at (102, 101), (302, 101) and (102, 141): each text object
        // draws 2 pixels right of and 1 pixel below its corner.
        t.AddMemo(t.Page(0), 100, 100, "Vendite", fsBold);
        t.AddMemo(t.Page(0), 300, 100, "2024");
        t.AddMemo(t.Page(0), 100, 140, "Totale {1}");
    }
    ~ExportDriverRtfTest() override { std::filesystem::remove_all(folder); }

    std::string ReadFile() const
    {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void Export() { r.ExportToFile(TznRichExportFilter::Class(), target); }

    // A blank paragraph of the spacing table with its exact height in twips.
    static std::string Spacing(int fs, int twips)
    {
        return "{\\f0\\fs" + std::to_string(fs) + "\\sl-" + std::to_string(twips) + "\\slmult0 \\par}\r\n";
    }

    // The document for the default options (10, 10, 10, 15 mm; page
    // breaks; spacing paragraphs):
    // - margins 567, 567, 567 and 850 twips; the A4 page of 793 x 1122
    //   pixels is Round(793 * 11907 / 794) = 11892 by 16826 twips;
    // - the first line at y 101 lies 101 - 567 * 794 / 11907 = 63.19
    //   pixels below the top margin: 63 = 16 + 16 + 16 + 15, blank
    //   paragraphs of 240, 240, 240 and 225 twips;
    // - tab stops Round(102 * 11907 / 794) - 567 = 963 and
    //   Round(302 * 11907 / 794) - 567 = 3962;
    // - the line height of the 13-pixel font is 13: y 141 is past
    //   Round(101 + 6.5 - 1) = 106, so it starts a line 141 - 114 = 27
    //   pixels lower: 27 = 16 + 11 (240 and 165 twips); each line is
    //   exactly 13 pixels high: 195 twips;
    // - font 1 is the test font, size 2 * 9.75 rounded = 20; colour 1 black.
    static std::string Expected()
    {
        return "{\\rtf1\\ansi\r\n"
               "\\margl567\\margr567\\margt567\\margb850\\paperw11892\\paperh16826\r\n"
               "{\\fonttbl{\\f0 Arial}{\\f1 ZnFixed}}\r\n"
               "{\\colortbl;\\red0\\green0\\blue0;}\r\n" +
               Spacing(20, 240) + Spacing(20, 240) + Spacing(20, 240) + Spacing(18, 225) +
               "\\pard\\sl-195\\slmult0\\tx963\\tx3962{{\\tab\\f1\\fs20\\b\\cf1 Vendite}{\\tab\\f1\\fs20\\cf1 "
               "2024}\\par}\r\n" +
               Spacing(20, 240) + Spacing(14, 165) +
               "\\pard\\sl-195\\slmult0\\tx963{{\\tab\\f1\\fs20\\cf1 Totale \\{1\\}}\\par}}";
    }

    ProgramModulesScope modules;
    ReportOnForm t;
    TznReport& r;
    int builds = 0;
    std::filesystem::path folder;
    std::string target;
};

TEST_F(ExportDriverRtfTest, ASmallReportBecomesTheDocumentWorkedOutByHand)
{
    ScopedModalResponder options(QDialog::Accepted);

    Export();

    EXPECT_EQ(options.Titles(), (std::vector<std::string>{"Esportazione in formato RTF."}));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(ReadFile(), Expected());
    EXPECT_EQ(r.EMFPages->Count(), 1); // the prepared pages stay
}

TEST_F(ExportDriverRtfTest, ASecondExportWritesTheSamePagesWithoutBuildingAgain)
{
    ScopedModalResponder options(QDialog::Accepted);
    Export();
    std::filesystem::remove(target);

    Export();

    EXPECT_EQ(builds, 1);
    EXPECT_EQ(ReadFile(), Expected());
}

TEST_F(ExportDriverRtfTest, DeclinedOptionsLeaveTheFileByteForByte)
{
    std::string old = "{\\rtf1 an older export}\r\n";
    old += '\0';
    old += '\xff';
    {
        std::ofstream out(target, std::ios::binary);
        out << old;
    }
    ScopedModalResponder options(QDialog::Rejected);

    Export();

    EXPECT_EQ(options.Count(), 1);
    EXPECT_EQ(ReadFile(), old);
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(r.EMFPages->Count(), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

} // namespace
} // namespace zn
