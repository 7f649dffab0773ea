// The prepared-report format against hand-written bytes, the file-name rule,
// and damaged files, which must leave the report as it was.
#include "build/EMFPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PreparedPageTestSupport.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/ReportFileTestSupport.h"
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "platform/TempDir.h"

namespace zn {

namespace {

using test::Hex;

// Lowest byte first, whatever the byte order of the machine: 2100 is 0x834 and becomes 34 08 00
// 00.
std::string Le32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

// Takes the whole content from the start of the buffer, regardless of the current position of the
// stream.
std::string Bytes(const TMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.Memory()), stream.Bytes().size());
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Fixture that builds real pages, writes them to a memory stream or a file in a temporary folder,
// and compares or rereads the bytes. The engine scope is declared before the report, so it is set
// up earlier and outlives it. Tests assemble the expected bytes by hand around the EMF returned by
// BuildPage, which keeps the check of the framing independent of the writer.
class PreparedFileTest : public ::testing::Test {
protected:
    EngineScope engine;
    TznReport report;
    test::TempDir dir;

    TznEMFPages& Pages() { return *report.EMFPages; }

    // Builds one page for a template page of the given paper and scale with
    // the platform recorder, closed; answers its EMF bytes.
    std::string BuildPage(int32_t size, int32_t width, int32_t height, uint8_t orientation, int32_t scale = 100)
    {
        TznPage templatePage(size, width, height, orientation);
        // The scale changes the stored paper: at 50 an A4 page of 2100 x 2970 becomes 1050 x 1485
        // and is kept as custom paper 256.
        templatePage.ScaleX = scale;
        templatePage.ScaleY = scale;
        // Adding a page also makes its canvas the global PageCanvas, through which the next two
        // lines draw.
        Pages().AddPage(templatePage);
        PageCanvas->Rectangle(40, 40, 300, 120);
        PageCanvas->TextOut(50, 60, "Pagina");
        TPreparedPage& page = *Pages().Items(Pages().Count() - 1);
        // Releasing the canvas ends the recording, so the metafile bytes must not be taken before
        // this. The global is cleared right after, as the canvas it referred to is gone.
        page.Canvas.reset();
        PageCanvas = nullptr;
        return Bytes(page.Metafile->Bytes());
    }

    void ReadBytes(const std::string& bytes)
    {
        TMemoryStream stream;
        stream.WriteBytes(bytes);
        // Writing leaves the position at the end, and reading starts at the current position.
        stream.SetPosition(0);
        Pages().ReadFromStream(stream);
    }

    std::string Written()
    {
        TMemoryStream stream;
        Pages().WriteToStream(stream);
        return Bytes(stream);
    }
};

TEST_F(PreparedFileTest, EmptyReportIsSixBytesAndReadsAsNoPages)
{
    // Two bytes for the empty string-list block and four for the page count 0.
    EXPECT_SAME_BYTES(Written(), Hex("0000 00000000"));

    // With a page already present, the read has to replace the list; an empty file that merely
    // added nothing would leave the count at 1.
    BuildPage(9, 2100, 2970, 0);
    ASSERT_EQ(Pages().Count(), 1);
    ReadBytes(Hex("0000 00000000"));
    EXPECT_EQ(Pages().Count(), 0);
}

TEST_F(PreparedFileTest, OnePageIsWrittenAsTheFormatSays)
{
    const std::string emf = BuildPage(9, 2100, 2970, 0);
    // block (2) + count (4) + end position (4) + paper (2) + width (4) + height (4) + orientation + flag
    const uint32_t end = 22 + static_cast<uint32_t>(emf.size());
    const std::string expected = Hex("0000"          // empty string-list block
                                     "01000000") +   // one page
                                 Le32(end) +         // end position: just after the metafile
                                 Hex("0900"          // paper 9 (A4)
                                     "34080000"      // 2100
                                     "9A0B0000"      // 2970
                                     "00"            // portrait
                                     "01") +         // page flag
                                 emf;
    const std::string written = Written();
    EXPECT_SAME_BYTES(written, expected);
    // The single page is also the last one, so its end position equals the length of the whole
    // stream.
    EXPECT_EQ(end, written.size());
}

TEST_F(PreparedFileTest, OnePageIsReadWithMetricsFromItsPaper)
{
    const std::string emf = BuildPage(9, 2100, 2970, 0);
    // Empties the list so that the page checked below can come from the bytes alone.
    Pages().Clear();
    ReadBytes(Hex("0000 01000000") + Le32(22 + static_cast<uint32_t>(emf.size())) +
              Hex("0900 34080000 9A0B0000 00 01") + emf);

    ASSERT_EQ(Pages().Count(), 1);
    const TPreparedPage& p = *Pages().Items(0);
    preparedtest::ExpectA4PortraitPage(p);
    EXPECT_EQ(p.Metrics.PrinterOffsetX, 0);
    // A page that was read is not being recorded: it has a metafile but no canvas.
    EXPECT_FALSE(p.Canvas);
    ASSERT_TRUE(p.Metafile);
    EXPECT_SAME_BYTES(Bytes(p.Metafile->Bytes()), emf);
    EXPECT_TRUE(p.Metafile->Enhanced());
}

TEST_F(PreparedFileTest, PagesAreReadInOrderAndTheLastOneSetsThePrinterPaper)
{
    const std::string emf = BuildPage(9, 2100, 2970, 0);
    const uint32_t first = 22 + static_cast<uint32_t>(emf.size());
    // A further page adds 16 bytes of framing before its metafile: end position 4, paper 2, width
    // 4, height 4, orientation 1, flag 1. The first page has 6 more for the block and the count,
    // which makes 22.
    const uint32_t second = first + 16 + static_cast<uint32_t>(emf.size());
    const uint32_t third = second + 16 + static_cast<uint32_t>(emf.size());
    Pages().Clear();
    ReadBytes(Hex("0000 03000000") +
              Le32(first) + Hex("0900 34080000 9A0B0000 01 01") + emf +  // A4 landscape, sizes from the table
              Le32(second) + Hex("0000 01000000 01000000 00 07") + emf + // paper 0: stored sizes, flag kept
              Le32(third) + Hex("0001 1A040000 CD050000 00 01") + emf);  // custom 1050 x 1485

    ASSERT_EQ(Pages().Count(), 3);
    // A4 turned: 2970 x 2100 from the table, 1122 x 793 page pixels.
    EXPECT_EQ(Pages().Items(0)->Orientation, 1);
    // 2970 * 96 div 254 = 1122 and 2100 * 96 div 254 = 793, both rounded down. The file stores
    // 2100 x 2970 even though the page is landscape, so the turned size comes from the known paper
    // and not from the stored numbers.
    EXPECT_EQ(Pages().Items(0)->Metrics.Width, 1122);
    EXPECT_EQ(Pages().Items(0)->Metrics.Height, 793);
    EXPECT_EQ(Pages().Items(1)->PageFlag, 7);
    // Custom: 1050 * 96 div 254 = 396, 1485 * 96 div 254 = 561.
    const TPreparedPage& last = *Pages().Items(2);
    EXPECT_EQ(last.PaperSize, 256);
    EXPECT_EQ(last.Metrics.Width, 396);
    EXPECT_EQ(last.Metrics.Height, 561);
    // The printable area is 36 pixels smaller than the page in each direction: 396 - 36 = 360 and
    // 561 - 36 = 525.
    EXPECT_EQ(last.Metrics.PrintableWidth, 360);
    EXPECT_EQ(last.Metrics.PrintableHeight, 525);
    EXPECT_EQ(PrinterSettings->PaperSize, 256);
    EXPECT_EQ(PrinterSettings->PaperWidth, 1050);
    EXPECT_EQ(PrinterSettings->PaperHeight, 1485);
}

TEST_F(PreparedFileTest, EndPositionsAreAbsoluteInTheStream)
{
    const std::string emf = BuildPage(9, 2100, 2970, 0, 50);
    TMemoryStream stream;
    // Three foreign bytes in front shift the page. Its end position must be 3 + 22 + the metafile
    // size, counted from the start of the stream and not from where the report begins.
    stream.WriteBytes("abc");
    Pages().WriteToStream(stream);
    EXPECT_SAME_BYTES(Bytes(stream), "abc" + Hex("0000 01000000") + Le32(3 + 22 + static_cast<uint32_t>(emf.size())) +
                                         Hex("0001 1A040000 CD050000 00 01") + emf);

    Pages().Clear();
    // The reader starts behind the foreign bytes and must take the end position as absolute too;
    // read as relative, it would point 3 bytes too far.
    stream.SetPosition(3);
    Pages().ReadFromStream(stream);
    ASSERT_EQ(Pages().Count(), 1);
    EXPECT_EQ(Pages().Items(0)->Width, 1050);
    EXPECT_SAME_BYTES(Bytes(Pages().Items(0)->Metafile->Bytes()), emf);
}

TEST_F(PreparedFileTest, PageStillRecordingIsWrittenAsABlankReadablePage)
{
    TznPage templatePage(9, 2100, 2970, 0);
    // The canvas is left open on purpose, so the page has no finished metafile when it is written.
    Pages().AddPage(templatePage);
    const std::string written = Written();

    Pages().Clear();
    ReadBytes(written);
    ASSERT_EQ(Pages().Count(), 1);
    // The writer must still produce a metafile that can be read back, with the full page width of
    // 793 pixels, although nothing was drawn.
    EXPECT_FALSE(Pages().Items(0)->Metafile->Empty());
    EXPECT_EQ(Pages().Items(0)->Metafile->Width(), 793);
}

TEST_F(PreparedFileTest, FileNameWithoutAnyDotGetsTheExtension)
{
    BuildPage(9, 2100, 2970, 0);
    namespace fs = std::filesystem;

    // The extension is added only if the whole path has no dot. The check below therefore also
    // relies on the path of the temporary folder having none.
    report.SavePreparedFile(dir.File("report"));
    EXPECT_TRUE(fs::exists(dir.File("report.znp")));
    EXPECT_FALSE(fs::exists(dir.File("report")));

    report.SavePreparedFile(dir.File("report.old"));
    EXPECT_TRUE(fs::exists(dir.File("report.old")));
    EXPECT_FALSE(fs::exists(dir.File("report.old.znp")));

    // A dot in the folder part counts too.
    fs::create_directory(dir.File("dati.2"));
    report.SavePreparedFile(dir.File("dati.2/report"));
    EXPECT_TRUE(fs::exists(dir.File("dati.2/report")));
    EXPECT_FALSE(fs::exists(dir.File("dati.2/report.znp")));

    // Opening follows the same rule, and nothing but the targets was left.
    Pages().Clear();
    // Given without extension, the name must lead to report.znp, since no file named just "report"
    // exists.
    report.OpenPreparedFile(dir.File("report"));
    EXPECT_EQ(Pages().Count(), 1);
    // The three entries are report.znp, report.old and the folder dati.2; the file inside that
    // folder is not counted.
    EXPECT_EQ(dir.EntryCount(), 3);
}

TEST_F(PreparedFileTest, OpenReplacesPagesAndMarksThemNotBuiltFromTemplate)
{
    const std::string emf = BuildPage(9, 2100, 2970, 0);
    report.SavePreparedFile(dir.File("uno.znp"));
    EXPECT_EQ(dir.Read("uno.znp"), Written());

    // Makes the report differ from the file in number of pages and in paper, so that appending
    // instead of replacing would show.
    BuildPage(9, 2100, 2970, 0, 50);
    ASSERT_EQ(Pages().Count(), 2);
    report.BuiltFromTemplate = 1;
    // A value set beforehand that opening a prepared file must leave alone, whereas
    // BuiltFromTemplate has to change to 0.
    FileVersion = 25;

    report.OpenPreparedFile(dir.File("uno.znp"));
    EXPECT_EQ(Pages().Count(), 1);
    EXPECT_SAME_BYTES(Bytes(Pages().Items(0)->Metafile->Bytes()), emf);
    EXPECT_EQ(report.BuiltFromTemplate, 0);
    EXPECT_EQ(FileVersion, 25);
}

struct DamageCase {
    const char* name;
    std::string bytes;
    const char* says; // part of the error text
};

// Each file is damaged in one way; the valid page is `emf` with framing.
std::vector<DamageCase> DamagedFiles(const std::string& emf)
{
    const auto size = static_cast<uint32_t>(emf.size());
    const std::string framing = Hex("0900 34080000 9A0B0000 00 01");
    const std::string truncated = emf.substr(0, emf.size() - 20); // without its EOF record
    // Has the length of the real metafile, so count and end position are valid and the contents
    // alone cause the error.
    const std::string notEmf(emf.size(), '\x55');
    // The count is refused up front when the remaining bytes cannot hold the framing of that many
    // pages. "framing cut" has 4 bytes left where one page needs 16. "more pages than present"
    // passes this check, because the metafile bytes leave enough room, and fails later at page 2.
    const char* const count = "numero di pagine non valido";
    // For the first page the end must lie beyond 22, where its metafile starts, and not beyond the
    // end of the file. So 22 itself is refused, as is 22 + size + 1; 0x80000000 is negative as a
    // signed number.
    const char* const end = "pagina 1: posizione di fine non valida";
    return {
        {"empty file", "", "manca il numero di pagine"},
        {"no page count", Hex("0000 0100"), "manca il numero di pagine"},
        {"huge page count", Hex("0000 FFFFFF7F") + Le32(22 + size) + framing + emf, count},
        {"negative page count", Hex("0000 FFFFFFFF"), count},
        {"framing cut", Hex("0000 01000000") + Le32(22 + size), count},
        {"more pages than present", Hex("0000 02000000") + Le32(22 + size) + framing + emf,
         "pagina 2: dati della pagina troncati"},
        {"end before the page starts", Hex("0000 01000000") + Le32(6) + framing + emf, end},
        {"end where the metafile starts", Hex("0000 01000000") + Le32(22) + framing + emf, end},
        {"end past the end", Hex("0000 01000000") + Le32(22 + size + 1) + framing + emf, end},
        {"negative end", Hex("0000 01000000") + Le32(0x80000000u) + framing + emf, end},
        {"truncated metafile", Hex("0000 01000000") + Le32(22 + size - 20) + framing + truncated,
         "pagina 1: Metafile non valido"},
        {"metafile longer than its page", Hex("0000 01000000") + Le32(22 + size - 4) + framing + emf,
         "pagina 1: Metafile non valido"},
        {"not a metafile", Hex("0000 01000000") + Le32(22 + size) + framing + notEmf, "pagina 1: Metafile non valido"},
    };
}

TEST_F(PreparedFileTest, DamagedFileRaisesAndLeavesTheReportAsItWas)
{
    const std::string emf = BuildPage(9, 2100, 2970, 0);
    for (const DamageCase& c : DamagedFiles(emf)) {
        SCOPED_TRACE(c.name);
        Pages().Clear();
        // Each case starts from a single custom page, unlike the A4 page in the files, so a page
        // taken over from a damaged file would be noticed.
        BuildPage(9, 2100, 2970, 0, 50);
        // Comparing the address later proves that the same page object is still in place, not an
        // equal copy put back after the error.
        const TMetafile* keptMetafile = Pages().Items(0)->Metafile.get();
        report.BuiltFromTemplate = 1;
        FileVersion = 25;
        PrinterSettings->SetPaper(11, 1480, 2100, 0); // A5, unlike every page of the files
        dir.Write("bad.znp", c.bytes);

        try {
            report.OpenPreparedFile(dir.File("bad.znp"));
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            // The error text must begin with this prefix; the detail for the case may stand
            // anywhere after it.
            EXPECT_EQ(error.message().rfind("Report preparato danneggiato: ", 0), 0u) << error.message();
            EXPECT_NE(error.message().find(c.says), std::string::npos) << error.message();
        }
        ASSERT_EQ(Pages().Count(), 1);
        EXPECT_EQ(Pages().Items(0)->Metafile.get(), keptMetafile);
        EXPECT_EQ(Pages().Items(0)->PaperSize, 256);
        EXPECT_EQ(report.BuiltFromTemplate, 1);
        EXPECT_EQ(FileVersion, 25);
        // A successful read sets the printer paper from its last page. A failed one must not, even
        // if an earlier page was valid, as in "more pages than present".
        EXPECT_EQ(PrinterSettings->PaperSize, 11);
        EXPECT_EQ(PrinterSettings->PaperWidth, 1480);
    }
}

TEST_F(PreparedFileTest, MissingFileRaisesAndLeavesTheReportAsItWas)
{
    BuildPage(9, 2100, 2970, 0);
    report.BuiltFromTemplate = 1;
    FileVersion = 27;
    // Fails when the file is opened, before a byte is read, and must keep the report's state just
    // as damaged contents do.
    EXPECT_THROW(report.OpenPreparedFile(dir.File("nessuno")), Exception);
    EXPECT_EQ(Pages().Count(), 1);
    EXPECT_EQ(report.BuiltFromTemplate, 1);
    EXPECT_EQ(FileVersion, 27);
}

} // namespace

} // namespace zn
