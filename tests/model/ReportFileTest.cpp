// The report file at file level: version byte, data-source declarations,
// body header, page records, values block, stored strings, damage handling
// and the writer's limits. Fixtures are written by hand from the format.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "EngineScope.h"
#include "ReportFileTestSupport.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/Values.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/Stream.h"

namespace zn {
namespace {

using test::A4;
using test::DamageText;
using test::Hex;
using test::ReadReport;
using test::WriteReport;

// The file of a report just reset: one empty A4 page and nothing else.
const std::string ResetFile = Hex("1D"                   // version 29
                                  "00000000"             // no data-set declarations
                                  "0000 0000 0000"       // two passes, interleaving, interleaved numbers
                                  "FF" + A4() +          // page record
                                  "FE 00000000"          // values block without values
                                  "0000");               // stored strings: no lines

// Two pages, report options, two values and two stored strings, texts in
// Windows-1252 (0x80 the euro sign, 0xF2 o grave).
const std::string ValuesFile =
    Hex("1D 00000000"
        "0100 FFFF 0000"                                // two passes 1, interleave -1, numbers 0
        "FF" + A4() +
        "FF 09000000 9A0B0000 34080000"                 // A4 landscape: 2970 x 2100
        "0A000000 14000000 1E000000 28000000"           // margins 10, 20, 30, 40
        "01"                                            // landscape
        "0000 FFFF FFFF 0100"                           // options 0, -1, -1, 1
        "02000000 0C000000"                             // 2 columns, gap 12
        "5A000000 6E000000"                             // scale 90 %, 110 %
        "FE 02000000"
        "01 00000000 0C 'Form1.Orders' 07 'Importo' 07 'Totale' 80"
        "02 01000000 00 05 '[A]+1' 05 'Somma'"
        "0200 0400 'Per' F2 0300 'abc'");

// Gives each test an engine, a form registered with the screen, a recorder for message boxes and a
// fresh report. Declared paths such as "Form1.Orders" resolve against this form. The form holds
// one data set and one component that is no data set, so both a path that binds and one that
// cannot are at hand.
class ReportFileTest : public ::testing::Test {
protected:
    ReportFileTest()
    {
        // The paths in the fixtures start with the form's name, so the form must be named and
        // registered before a test reads a report. The two components are created with form1 as
        // owner, and the fixture never deletes them itself.
        form1.SetName("Form1");
        Screen().AddForm(&form1);
        orders = new TMemDataSet(&form1);
        orders->SetName("Orders");
        label = new TComponent(&form1);
        label->SetName("Label1");
    }
    // The body of a destructor runs before the members are destroyed, so the screen lets go of the
    // form while it still exists.
    ~ReportFileTest() override { Screen().RemoveForm(&form1); }

    // A failed ASSERT returns from this helper only, and the calling test runs on. The bottom
    // margin is the one looked at because 57 differs from the 38 of the other three.
    void ExpectOneEmptyA4Page()
    {
        ASSERT_EQ(report.Pages->Count(), 1);
        const TznPage* page = report.Pages->Items(0);
        EXPECT_EQ(page->PaperSize, 9);
        EXPECT_EQ(page->PaperWidth, 2100);
        EXPECT_EQ(page->PaperHeight, 2970);
        EXPECT_EQ(page->Orientation, 0);
        EXPECT_EQ(page->MarginBottom, 57);
        EXPECT_TRUE(page->Objects.empty());
    }

    // Members are destroyed in reverse order: the report goes first, while the form whose data
    // sets it may list and the engine are still there.
    EngineScope engine;
    TComponent form1;
    TMemDataSet* orders = nullptr;
    TComponent* label = nullptr;
    ScopedMessageBoxRecorder boxes;
    TznReport report;
};

// The size adds up as version 1, declaration count 4, body header 6, page marker and record 1 +
// 53, values marker and count 1 + 4, and stored-string count 2, which makes 72.
TEST_F(ReportFileTest, ResetReportIsWrittenAsThe72ByteFile)
{
    ASSERT_EQ(ResetFile.size(), 72u);
    EXPECT_SAME_BYTES(WriteReport(report), ResetFile);
    EXPECT_EQ(FileVersion, 29);
}

TEST_F(ReportFileTest, The72ByteFileReadsAsOneEmptyA4Page)
{
    // The report is filled first, so the zeros and empty lists checked below can only come from
    // the read replacing what was there, not from a new report's defaults.
    report.TwoPass = 1;
    report.StoredStrings->Add("vecchia");
    report.Values->AddValue();
    ReadReport(report, ResetFile);

    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(FileVersion, 29);
    ExpectOneEmptyA4Page();
    const TznPage* page = report.Pages->Items(0);
    EXPECT_EQ(page->MarginLeft, 38);
    EXPECT_EQ(page->MarginTop, 38);
    EXPECT_EQ(page->MarginRight, 38);
    // FFFF in the file is a signed 16-bit -1, the form in which these options are switched on. An
    // option stored as 1 stays 1, as AppendToPrevious in the next test shows, so the number itself
    // has to survive and not just whether it is zero.
    EXPECT_EQ(page->PrintHeaderOnFirstPage, -1);
    EXPECT_EQ(page->PrintFooterOnLastPage, -1);
    EXPECT_EQ(page->ScaleX, 100);
    EXPECT_EQ(page->ScaleY, 100);
    EXPECT_EQ(report.TwoPass, 0);
    EXPECT_EQ(report.Values->Count(), 0);
    EXPECT_EQ(report.StoredStrings->Count(), 0);
    EXPECT_EQ(report.DataSets->Count(), 0);
    EXPECT_SAME_BYTES(WriteReport(report), ResetFile);
}

// Reads a file in which nearly every field has a value of its own, so two swapped fields would
// show, then writes it back and compares all bytes. Numbers are little-endian: 9A0B0000 is 0x0B9A,
// or 2970, and 5A000000 is 90.
TEST_F(ReportFileTest, PagesOptionsValuesAndStoredStringsReadAndWriteBack)
{
    ReadReport(report, ValuesFile);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(report.TwoPass, 1);
    EXPECT_EQ(report.InterleavePages, -1);
    EXPECT_EQ(report.InterleavedPageNumbers, 0);

    ASSERT_EQ(report.Pages->Count(), 2);
    const TznPage* second = report.Pages->Items(1);
    EXPECT_EQ(second->PaperSize, 9);
    EXPECT_EQ(second->PaperWidth, 2970);
    EXPECT_EQ(second->PaperHeight, 2100);
    EXPECT_EQ(second->Orientation, 1);
    EXPECT_EQ(second->MarginLeft, 10);
    EXPECT_EQ(second->MarginTop, 20);
    EXPECT_EQ(second->MarginRight, 30);
    EXPECT_EQ(second->MarginBottom, 40);
    EXPECT_EQ(second->PrintHeaderOnFirstPage, 0);
    EXPECT_EQ(second->PrintFooterOnLastPage, -1);
    EXPECT_EQ(second->RepeatTableHeader, -1);
    EXPECT_EQ(second->AppendToPrevious, 1);
    EXPECT_EQ(second->ColumnCount, 2);
    EXPECT_EQ(second->ColumnGap, 12);
    EXPECT_EQ(second->ScaleX, 90);
    EXPECT_EQ(second->ScaleY, 110);
    // At 96 pixels per inch, 2970 tenths of a millimetre are 2970 * 96 / 254 = 1122.5 pixels, and
    // the whole part is expected.
    EXPECT_EQ(second->Metrics.Width, 1122); // the landscape paper reached the page metrics

    ASSERT_EQ(report.Values->Count(), 2);
    // The length byte counts the bytes in the file: six letters and 0x80 make 7. In memory the
    // euro sign is UTF-8 and takes three bytes, so the writer has to convert before it counts, or
    // the byte comparison at the end fails.
    EXPECT_EQ(report.Values->Names(0), "Totale€");
    const TznValue* total = report.Values->Items(0);
    EXPECT_EQ(total->Kind, vkDataField);
    EXPECT_EQ(total->DataSetName, "Form1.Orders");
    EXPECT_EQ(total->FieldName, "Importo");
    EXPECT_EQ(report.Values->Names(1), "Somma");
    // The record holds kind 02, index 1 in four bytes, an empty data-set name (length 00), the
    // expression and then the value's name. The expression travels in the same field that holds
    // "Importo" for a data field.
    EXPECT_EQ(report.Values->Items(1)->Kind, vkSpecial);
    EXPECT_EQ(report.Values->Items(1)->SpecialIndex, svExpression);
    EXPECT_EQ(report.Values->Items(1)->FieldName, "[A]+1");

    // Stored strings use 16-bit numbers, unlike the values with their length bytes: 0200 is two
    // lines, and 0400 is four bytes, 'Per' and 0xF2.
    ASSERT_EQ(report.StoredStrings->Count(), 2);
    EXPECT_EQ(report.StoredStrings->Strings(0), "Però");
    EXPECT_EQ(report.StoredStrings->Strings(1), "abc");

    EXPECT_SAME_BYTES(WriteReport(report), ValuesFile);
}

// Runs four declarations through one read: one binds, two cannot, and one is plain without a
// component. A declaration that cannot bind still has to be consumed up to its last field, because
// the next one starts right behind it.
TEST_F(ReportFileTest, DeclarationsBindTheirComponentsAndMissingOnesAreSkippedWithAWarning)
{
    const std::string file =
        Hex("1D 04000000"
            "01 0C 'Form1.Orders' 01 03 'X>1' 06 'Ordini' 01 02 0000 05000000" // bound, filtered, current to count 5
            "01 0C 'Form1.Table9' 00 00 07 'Tabella' 00 00 0000 00000000"      // no such component
            "01 0C 'form1.label1' 01 00 05 'Testo' 00 00 0000 00000000"        // not a data set
            "00 05 'Conta' 00 02 0000 03000000"                                // plain, 3 records
            "0000 0000 0000 FF" + A4() + "FE 00000000 0000");
    ReadReport(report, file);

    // Two boxes are one for each skipped declaration. A reader that lost its place after a skipped
    // one would go wrong in the following bytes, and the damage box would come as a third.
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Calls()[0].text, "Non è stato trovato il znDataset: Form1.Table9");
    EXPECT_EQ(boxes.Calls()[0].caption, "Attenzione");
    EXPECT_EQ(boxes.Calls()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(boxes.Calls()[1].text, "Non è stato trovato il znDataset: form1.label1");
    EXPECT_EQ(report.Pages->Count(), 1); // the rest of the file was read

    // The list is sorted, so "Conta", declared last, comes before "Ordini", declared first. The
    // write below follows this order and not that of the file, and its count falls from 4 to 2.
    ASSERT_EQ(report.DataSets->Count(), 2);
    EXPECT_EQ(report.DataSets->Strings(0), "Conta");
    EXPECT_EQ(report.DataSets->Strings(1), "Ordini");
    auto* plain = report.DataSets->ObjectAs<TznDataset>(0);
    EXPECT_EQ(dynamic_cast<TznDBDataSet*>(plain), nullptr);
    EXPECT_EQ(plain->Name(), "Conta");
    // No owner means that the report itself has to free this source when the list is cleared.
    EXPECT_EQ(plain->Owner(), nullptr);
    EXPECT_EQ(plain->RangeEnd, reCount);
    EXPECT_EQ(plain->RangeEndCount, 3);
    auto* bound = dynamic_cast<TznDBDataSet*>(report.DataSets->ObjectAs<TznDataset>(1));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->Name(), "Ordini");
    EXPECT_EQ(bound->GetDataSet(), orders);
    EXPECT_TRUE(bound->Filtered);
    EXPECT_EQ(bound->Filter, "X>1");
    EXPECT_EQ(bound->RangeBegin, rbCurrent);
    EXPECT_EQ(bound->RangeEnd, reCount);
    EXPECT_EQ(bound->RangeEndCount, 5);

    // Written back in list order, the skipped ones gone, the path as "Owner.Name".
    const std::string written = Hex("1D 02000000"
                                    "00 05 'Conta' 00 02 0000 03000000"
                                    "01 0C 'Form1.Orders' 01 03 'X>1' 06 'Ordini' 01 02 0000 05000000"
                                    "0000 0000 0000 FF" + A4() + "FE 00000000 0000");
    EXPECT_SAME_BYTES(WriteReport(report), written);
}

// The byte after the path is 02, and only 01 switches the filter on, so a test for non-zero would
// be wrong here. The filter text is kept all the same. The bytes stop right after the page record,
// with no values block, and the source is still listed, whereas a damaged body would have left
// none.
TEST_F(ReportFileTest, FilteredIsOnOnlyForOne)
{
    ReadReport(report, Hex("1D 01000000 01 0C 'Form1.Orders' 02 01 'A' 01 'D' 00 00 0000 00000000"
                           "0000 0000 0000 FF" + A4()));
    ASSERT_EQ(report.DataSets->Count(), 1);
    auto* bound = dynamic_cast<TznDBDataSet*>(report.DataSets->ObjectAs<TznDataset>(0));
    ASSERT_NE(bound, nullptr);
    EXPECT_FALSE(bound->Filtered);
    EXPECT_EQ(bound->Filter, "A");
}

// Names are compared without regard to case, so 'CONTA' meets 'Conta' and the first one stays: the
// count is 3, not 9. The second declaration is still read to its end so that the body header is
// found.
TEST_F(ReportFileTest, ASecondDeclarationOfANameIsDropped)
{
    ReadReport(report, Hex("1D 02000000"
                           "00 05 'Conta' 00 02 0000 03000000"
                           "00 05 'CONTA' 00 02 0000 09000000"
                           "0000 0000 0000 FF" + A4()));
    ASSERT_EQ(report.DataSets->Count(), 1);
    EXPECT_EQ(report.DataSets->ObjectAs<TznDataset>(0)->RangeEndCount, 3);
}

TEST_F(ReportFileTest, EveryReadStartsWithAnEmptyDataSourceList)
{
    // This source has no owner, so the report owns it through the list and the pointer must not be
    // used after the read. The one placed on the form below leaves the list too but has to stay
    // alive.
    auto* stale = new TznDataset();
    stale->SetName("Vecchio");
    report.DataSets->AddObject("Vecchio", stale);
    auto* placed = new TznDataset(&form1); // placed on a form: only listed, never freed by the report
    placed->SetName("Posato");
    report.DataSets->AddObject("Posato", placed);

    ReadReport(report, ResetFile);
    EXPECT_EQ(report.DataSets->Count(), 0);
    // Finding the same pointer under its name shows that the form still holds the component.
    EXPECT_EQ(form1.FindComponent("Posato"), placed);
}

// '1abc' starts with a digit. Unlike damage in the body, which is reported in a box, this error
// reaches the caller as an exception, and the report must be usable even then: no sources and one
// page.
TEST_F(ReportFileTest, ADeclaredNameThatIsNoIdentifierRaisesAndLeavesAPage)
{
    const std::string file = Hex("1D 01000000 00 04 '1abc' 00 00 0000 00000000 0000 0000 0000 FF" + A4());
    EXPECT_THROW(ReadReport(report, file), Exception);
    EXPECT_EQ(report.DataSets->Count(), 0);
    ExpectOneEmptyA4Page();
}

TEST_F(ReportFileTest, RecordType11EndsTheBodySilently)
{
    // Record type 0B stops the reading, and the bytes behind it would give themselves away: 07 is
    // damage and would bring a box, and FF would start another page. No box and a single page show
    // that neither was read.
    ReadReport(report, Hex("1D 00000000 0000 0000 0000"
                           "FF" + A4() +
                           "FE 01000000 00 00000000 00 00 04 'Nome' 0000"
                           "0B"                                   // end of the body
                           "07 FF FE 02000000"));                // never read
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(report.Pages->Count(), 1);
    ASSERT_EQ(report.Values->Count(), 1);
    EXPECT_EQ(report.Values->Names(0), "Nome");
}

// Damage found after a good part of the file throws away the pages and the data sources but keeps
// the header options, values and stored strings read so far. "prima" was there before the read and
// is replaced by "ok".
TEST_F(ReportFileTest, RecordType7IsDamageLeavingOneEmptyA4PageAndNoDataSources)
{
    report.StoredStrings->Add("prima");
    ReadReport(report, Hex("1D 01000000 00 05 'Conta' 00 02 0000 03000000"
                           "0100 0000 0000"
                           "FF 09000000 9A0B0000 34080000 00000000 00000000 00000000 00000000"
                           "01 0000 0000 0000 0000 00000000 00000000 64000000 64000000" // A4 landscape
                           "FF" + A4() +
                           "FE 01000000 00 00000000 00 00 04 'Nome' 0100 0200 'ok'"
                           "07 00"));

    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, DamageText);
    EXPECT_EQ(boxes.Last().caption, "Errore");
    EXPECT_EQ(boxes.Last().icon, MessageIcon::Error);
    // The first page in the file is landscape, 2970 wide. Finding 2100 and orientation 0 here
    // shows that a new page was made, not that the first one read was kept.
    ExpectOneEmptyA4Page();
    EXPECT_EQ(report.DataSets->Count(), 0);
    // What was read before the damage stays.
    EXPECT_EQ(report.TwoPass, 1);
    ASSERT_EQ(report.Values->Count(), 1);
    ASSERT_EQ(report.StoredStrings->Count(), 1);
    EXPECT_EQ(report.StoredStrings->Strings(0), "ok");
}

// Each case is well formed up to its last record. Page indexes count from 0, so with two pages
// index 3 is out of range, and with none even index 0 is. The values block announces two values
// and holds one.
TEST_F(ReportFileTest, ObjectRecordsThatCannotBePlacedAreDamage)
{
    const std::string twoPages = "1D 00000000 0000 0000 0000 FF" + A4() + "FF" + A4();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"page index 3 of two pages", Hex(twoPages + "03 03 00000000")},
        {"page index before any page", Hex("1D 00000000 0000 0000 0000 03 00 00000000")},
        {"add-in without a class name", Hex(twoPages + "0A 0000 00")},
        {"values block cut short", Hex(twoPages + "FE 02000000 00 00000000 00 00 01 'A'")},
    };
    // One report serves all cases, so each read also starts from what the last damaged one left.
    // The boxes are cleared each time because the count is per read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        ReadReport(report, c.bytes);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text, DamageText);
        ExpectOneEmptyA4Page();
    }
}

// The class name is stored like the stored strings: 0100 for one line, 0700 for its seven bytes.
// Only the name is looked for in the first box, so its wording may change, but the order of the
// boxes is fixed.
TEST_F(ReportFileTest, AnUnregisteredAddInShowsItsOwnBoxThenTheDamageBox)
{
    ReadReport(report, Hex("1D 00000000 0000 0000 0000 FF" + A4() +
                           "0A 0100 0700 'TMyView' 00"));
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_NE(boxes.Calls()[0].text.find("TMyView"), std::string::npos);
    EXPECT_EQ(boxes.Calls()[1].text, DamageText);
    ExpectOneEmptyA4Page();
}

TEST_F(ReportFileTest, ImpossibleDeclarationCountsAreDamage)
{
    // Little-endian, these are 2147483647, 16 and 2 declarations. The first must not lead to a
    // huge allocation or loop. With 2, a second declaration would take the six zero bytes as its
    // kind, empty name, range bytes and the two after them, and then find nothing left for its
    // four-byte count.
    for (const char* count : {"FFFFFF7F", "10000000", "02000000"}) {
        SCOPED_TRACE(count);
        boxes.Clear();
        // One declaration where more are announced; the body header and a
        // page follow, which a second declaration would run into.
        ReadReport(report, Hex(std::string("1D ") + count + "00 05 'Conta' 00 02 0000 03000000"
                               "0000 0000 0000"));
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text, DamageText);
        // 'Conta' itself was complete, yet it goes as well: a damaged file leaves no declared
        // source behind.
        EXPECT_EQ(report.DataSets->Count(), 0);
        ExpectOneEmptyA4Page();
    }
}

// Having no bytes at all is not treated as damage, so no box comes. There is no version byte to
// take, and FileVersion is then 21, not the 29 of the other reads.
TEST_F(ReportFileTest, AnEmptyStreamGivesOneEmptyA4PageWithoutAMessage)
{
    ReadReport(report, "");
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(FileVersion, 21);
    ExpectOneEmptyA4Page();
}

// The body goes from its header straight to the values block. This is no damage either, but a
// report must have a page, so one is supplied.
TEST_F(ReportFileTest, ABodyWithoutPagesStillLeavesOnePage)
{
    ReadReport(report, Hex("1D 00000000 0000 0000 0000 FE 00000000 0000"));
    EXPECT_EQ(boxes.Count(), 0);
    ExpectOneEmptyA4Page();
}

TEST_F(ReportFileTest, VersionsAbove29ReadAs29)
{
    std::string file = ResetFile;
    // 0x2A is 42. Only the version byte changes, so the rest is still laid out as version 29 and
    // has to be read that way.
    file[0] = '\x2A';
    ReadReport(report, file);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(FileVersion, 29);
    ExpectOneEmptyA4Page();
}

// Object records name their page in one byte, which reaches from 0 to 255, and the stored strings
// have a 16-bit count, in which 65536 would wrap to 0. The limits are checked before anything goes
// out: the stream is still empty after each refusal.
TEST_F(ReportFileTest, WriterRefusesWhatTheFormatCannotHold)
{
    for (int i = 0; i < 256; ++i)
        report.Pages->AddPage();
    TMemoryStream stream;
    EXPECT_THROW(report.WriteToStream(stream), Exception); // 257 pages
    EXPECT_EQ(stream.Size(), 0);

    // Without the reset the 257 pages would be refused again, and the second exception would say
    // nothing about the strings.
    report.ResetReport();
    for (int i = 0; i < 65536; ++i)
        report.StoredStrings->Add("x");
    EXPECT_THROW(report.WriteToStream(stream), Exception);
    EXPECT_EQ(stream.Size(), 0);
}

TEST_F(ReportFileTest, AWrittenReportWith256PagesReadsBack)
{
    // Starts at 1 because a new report already has a page, so 255 more make 256, the largest
    // number allowed.
    for (int i = 1; i < 256; ++i)
        report.Pages->AddPage();
    const std::string bytes = WriteReport(report);
    // 11 bytes are version, declaration count and body header, 54 are a page's marker and record,
    // and 7 are the empty values block and string count: 13842 in all.
    EXPECT_EQ(bytes.size(), 11u + 256u * 54u + 7u);
    TznReport other;
    ReadReport(other, bytes);
    EXPECT_EQ(other.Pages->Count(), 256);
}

TEST_F(ReportFileTest, OpeningAFileReadsItsContents)
{
    // The process id keeps test runs that share the temporary folder from using the same file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zn-report-file-" + std::to_string(getpid()) + ".znf");
    {
        // The inner block closes the stream, so all bytes are on disk before the report opens the
        // file.
        std::ofstream out(path, std::ios::binary);
        out << ValuesFile;
    }
    report.OpenReportFile(path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(report.Pages->Count(), 2);
    EXPECT_EQ(report.Values->Count(), 2);
    EXPECT_EQ(CurrentReport, &report);
}

// ---- Damaged files: none may crash, hang or leave the report without a page ----

// Reads `bytes`, which may be damaged anywhere, and checks the invariants:
// those of every damaged read, and a body found damaged keeps no declared source.
void ReadDamagedSources(TznReport& report, ScopedMessageBoxRecorder& boxes, const std::string& bytes)
{
    // Stays false when no damage box came, also when the read ended in an exception. The declared
    // sources may then still be listed, so the list is checked only after a box.
    bool damaged = false;
    test::ReadDamaged(report, boxes, bytes, &damaged);
    if (damaged) {
        ASSERT_EQ(report.DataSets->Count(), 0);
    }
}

TEST_F(ReportFileTest, EveryTruncationOfAValidFileIsReadSafely)
{
    // Puts two declarations in front of the body of ValuesFile. The substr(5) drops that file's
    // version byte and its four-byte count of zero, which the new start replaces.
    const std::string declared =
        Hex("1D 02000000 01 0C 'Form1.Orders' 01 03 'X>1' 06 'Ordini' 01 02 0000 05000000"
            "00 05 'Conta' 00 02 0000 03000000") +
        ValuesFile.substr(5);
    for (const std::string& file : {ResetFile, ValuesFile, declared}) {
        // Covers every length from 0 up to one byte short of the whole file. Some cuts fall
        // between two records and give a readable file, so a damage box is allowed but not
        // demanded.
        for (size_t length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(length);
            ReadDamagedSources(report, boxes, file.substr(0, length));
        }
    }
}

TEST_F(ReportFileTest, EveryByteOfAValidFileMayBeDamaged)
{
    for (size_t at = 0; at < ValuesFile.size(); ++at) {
        // The values reach different paths: 07 as a record type is damage, 7F and 80 make very
        // large or negative numbers in the top byte of a count, and FE and FF are the markers of
        // the values block and a page. Where a byte already has the value, the file stays valid.
        for (const char value : {'\x00', '\x07', '\x7F', '\x80', '\xFE', '\xFF'}) {
            SCOPED_TRACE(at);
            // A fresh copy for each value keeps the damage to a single byte, whatever the earlier
            // rounds changed.
            std::string file = ValuesFile;
            file[at] = value;
            ReadDamagedSources(report, boxes, file);
        }
    }
}

} // namespace
} // namespace zn
