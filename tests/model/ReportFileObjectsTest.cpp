// Report files with objects, in the current layout and in the older ones
// (terminated string lists, scaled coordinates, no names, no version byte).
// Fixtures are written by hand from the record layouts.
#include <gtest/gtest.h>

#include <string>

#include "EngineScope.h"
#include "ReportFileTestSupport.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/Values.h"
#include "model/View.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"

namespace zn {
namespace {

using test::A4;
using test::DamageText;
using test::Hex;
using test::ReadDamaged;
using test::ReadReport;
using test::WriteReport;

// Version 29: a declared source, a master data band naming it, a text
// object and a value.
const std::string ObjectsFile = Hex(
    "1D 01000000 00 05 'Conta' 00 02 0000 03000000"
    "0000 0000 0000"
    "FF" + A4() +
    // band object on page 0
    "02 00"
    "00000000 14000000 10030000 28000000" // x 0, y 20, 784 x 40
    "0000 0500"                           // no flags; band kind 5 (master data)
    "01000000 00000000 0000 FFFFFF1F"     // frame width 1, black, style 0; no fill
    "00000000"                            // format 0
    "0100 0500 'Conta'"                   // data source name
    "0000"                                // no lines
    "01 05 'Band1'"                       // visible, name
    // text object on page 0
    "00 00"
    "0A000000 18000000 C8000000 14000000" // x 10, y 24, 200 x 20
    "0200 0F00"                           // word wrap; all four sides
    "02000000 FF000000 0000 FFFFFF00"     // frame width 2, red; white fill
    "2C020000"                            // text, 2 decimals, ","
    "0100 0000"                           // format string: one empty line
    "0200 0F00 'Totale: [Somma]' 0400 'Per' F2"
    "01 06 'Totale'"
    "0100 0500 'Arial'"                   // font name
    "0C000000 0300 00008000"              // 12 points, italic and bold, navy
    "02000000"                            // centred
    "0600 FF000000 FFFF0000"              // highlight: bold and underline, red on yellow
    "FFFF"                                // highlight on
    "0100 0900 '[Somma]>0'"
    "FE 01000000 02 01000000 00 05 '[A]+1' 05 'Somma'"
    "0000");

// Version 25: declarations without filter, the terminated string-list form.
const std::string Version25File = Hex(
    "19"
    "01000000 01 0C 'Form1.Orders' 06 'Ordini' 00 00 0000 00000000"
    "0000"                                // reserved
    "0100 0000 0000"                      // two passes 1
    "'vecchia' 0D 'lista' 00"             // old string list, not kept
    "FF 09000000 34080000 9A0B0000 26000000 26000000 26000000 39000000 00"
    "FFFF FFFF 0000 0000 0000"            // options, reserved
    "00000000 00000000 50000000 64000000" // columns, gap, scale 80 %, 100 %
    "02 00"
    "00000000 14000000 10030000 28000000 0000 0500"
    "01000000 00000000 0000 FFFFFF1F 00000000"
    "'Ordini' 00"                         // data source name
    "00"                                  // no lines
    "01 05 'Band1'"
    "00 00"
    "0A000000 18000000 C8000000 14000000 0000 0F00"
    "01000000 00000000 0000 FFFFFF1F 2C020000"
    "00"                                  // empty format string
    "'Totale: [Somma]' 0D 0D 'Per' F2 0D 00" // three lines, the middle one empty
    "01 05 'Memo1'"
    "'Arial' 00 0A000000 0000 00000000 00000000"
    "0200 00000000 FFFFFF00 0000"
    "00"                                  // no highlight condition
    "FE 01000000 01 00000000 0C 'Form1.Orders' 07 'Importo' 06 'Totale'"
    "'uno' 0D 'due' 00");

// Version 21 has no version byte: its first byte (15) is data.
const std::string Version21File = Hex(
    "0F00"                                // reserved
    "0100"                                // two passes 1
    "00"                                  // empty old string list
    "FF 09000000 34080000 9A0B0000 26000000 26000000 26000000 39000000 00"
    "FFFF FFFF 0000 0000 0000 00000000 00000000" // no scale
    "02 00"
    "00000000 20030000 10030000 20000000 0000 0500" // y 800, 784 x 32
    "01000000 00000000 0000 FFFFFF1F 00000000"
    "'Conta' 00 00"                       // no visibility, no name
    "00 00"
    "60060000 20020000 6C000000 36000000 0000 0000" // x 1632, y 544, 108 x 54
    "01000000 00000000 0000 FFFFFF1F 2C020000"
    "00 'Totale: [Somma]' 00"
    "'Arial' 00 0A000000 0000 00000000 00000000"
    "0200 00000000 FFFFFF00 0000 00"
    "00 00"
    "00000000 00000000 64000000 14000000 0000 0000"
    "01000000 00000000 0000 FFFFFF1F 2C020000"
    "00 'B' 00 'Arial' 00 0A000000 0000 00000000 00000000 0200 00000000 FFFFFF00 0000 00"
    "FE 01000000 02 01000000 00 05 '[A]+1' 05 'Somma'"
    "00");

class ReportFileObjectsTest : public ::testing::Test {
protected:
    ReportFileObjectsTest()
    {
        form1.SetName("Form1");
        Screen().AddForm(&form1);
        orders = new TMemDataSet(&form1);
        orders->SetName("Orders");
    }
    ~ReportFileObjectsTest() override { Screen().RemoveForm(&form1); }

    const std::vector<TznView*>& Objects(int page = 0) { return report.Pages->Items(page)->Objects; }

    EngineScope engine;
    TComponent form1;
    TMemDataSet* orders = nullptr;
    ScopedMessageBoxRecorder boxes;
    TznReport report;
};

TEST_F(ReportFileObjectsTest, Version29TextBandAndValueReadAndWriteBack)
{
    ReadReport(report, ObjectsFile);
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(report.Pages->Count(), 1);
    ASSERT_EQ(Objects().size(), 2u);

    const TznView* band = Objects()[0];
    EXPECT_EQ(band->ObjectType, okBand);
    EXPECT_EQ(band->ClassName(), "TznBandView");
    EXPECT_EQ(band->X, 0);
    EXPECT_EQ(band->Y, 20);
    EXPECT_EQ(band->Width, 784);
    EXPECT_EQ(band->Height, 40);
    EXPECT_EQ(band->FrameSides, bkMasterData);
    EXPECT_EQ(band->FillColor, clNone);
    EXPECT_EQ(band->FormatString, "Conta");
    EXPECT_EQ(band->Memo.Count(), 0);
    EXPECT_EQ(band->Name, "Band1");

    auto* text = dynamic_cast<const TznMemoView*>(Objects()[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->ObjectType, okMemo);
    EXPECT_EQ(text->X, 10);
    EXPECT_EQ(text->Y, 24);
    EXPECT_EQ(text->Width, 200);
    EXPECT_EQ(text->Height, 20);
    EXPECT_EQ(text->Flags, mfWordWrap);
    EXPECT_EQ(text->FrameSides, frAllSides);
    EXPECT_EQ(text->FrameWidth, 2);
    EXPECT_EQ(text->FrameColor, 0xFF);
    EXPECT_EQ(text->FillColor, 0xFFFFFF);
    EXPECT_EQ(text->Format, 0x22Cu);
    EXPECT_EQ(text->FormatString, "");
    ASSERT_EQ(text->Memo.Count(), 2);
    EXPECT_EQ(text->Memo.Strings(0), "Totale: [Somma]");
    EXPECT_EQ(text->Memo.Strings(1), "Però");
    EXPECT_TRUE(text->Visible);
    EXPECT_EQ(text->Name, "Totale");
    EXPECT_EQ(text->Font.Name(), "Arial");
    EXPECT_EQ(text->Font.Size(), 12);
    EXPECT_EQ(text->Font.Style(), fsBold | fsItalic);
    EXPECT_EQ(text->Font.Color(), 0x800000);
    EXPECT_EQ(text->Alignment, maCenter);
    EXPECT_EQ(text->Highlight.FontStyle, fsBold | fsUnderline);
    EXPECT_EQ(text->Highlight.FontColor, 0xFF);
    EXPECT_EQ(text->Highlight.FillColor, 0xFFFF);
    EXPECT_EQ(text->HighlightActive, -1);
    EXPECT_EQ(text->HighlightCondition, "[Somma]>0");

    ASSERT_EQ(report.Values->Count(), 1);
    EXPECT_EQ(report.Values->Names(0), "Somma");
    ASSERT_EQ(report.DataSets->Count(), 1);
    EXPECT_EQ(report.DataSets->Strings(0), "Conta");

    EXPECT_SAME_BYTES(WriteReport(report), ObjectsFile);
}

TEST_F(ReportFileObjectsTest, Version25UsesTerminatedStringLists)
{
    ReadReport(report, Version25File);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(FileVersion, 25);
    EXPECT_EQ(report.TwoPass, 1);

    ASSERT_EQ(report.DataSets->Count(), 1);
    auto* bound = dynamic_cast<TznDBDataSet*>(report.DataSets->ObjectAs<TznDataset>(0));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->Name(), "Ordini");
    EXPECT_EQ(bound->GetDataSet(), orders);
    EXPECT_FALSE(bound->Filtered);

    ASSERT_EQ(report.Pages->Count(), 1);
    EXPECT_EQ(report.Pages->Items(0)->ScaleX, 80);
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_EQ(Objects()[0]->FormatString, "Ordini");
    EXPECT_EQ(Objects()[0]->Y, 20); // version 24 on: not scaled
    auto* text = dynamic_cast<const TznMemoView*>(Objects()[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Flags, 0);
    EXPECT_EQ(text->FormatString, "");
    ASSERT_EQ(text->Memo.Count(), 3);
    EXPECT_EQ(text->Memo.Strings(0), "Totale: [Somma]");
    EXPECT_EQ(text->Memo.Strings(1), "");
    EXPECT_EQ(text->Memo.Strings(2), "Però");
    EXPECT_EQ(text->Name, "Memo1");
    EXPECT_EQ(text->Font.Name(), "Arial");
    EXPECT_EQ(text->Font.Size(), 10);
    EXPECT_EQ(text->HighlightCondition, "");

    ASSERT_EQ(report.Values->Count(), 1);
    EXPECT_EQ(report.Values->Names(0), "Totale");
    EXPECT_EQ(report.Values->Items(0)->DataSetName, "Form1.Orders");
    ASSERT_EQ(report.StoredStrings->Count(), 2);
    EXPECT_EQ(report.StoredStrings->Strings(1), "due");
}

TEST_F(ReportFileObjectsTest, Version21HasNoVersionByteAndScaledCoordinates)
{
    ReadReport(report, Version21File);
    EXPECT_EQ(FileVersion, 21);
    EXPECT_EQ(report.TwoPass, 1);
    EXPECT_EQ(report.InterleavePages, 0);
    EXPECT_EQ(report.DataSets->Count(), 0);
    // The band's data source is looked for beside the report: a report
    // without owner finds none.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Non è stato trovato il znDataset: Conta");
    EXPECT_EQ(boxes.Last().caption, "Attenzione");
    EXPECT_EQ(boxes.Last().icon, MessageIcon::Warning);

    ASSERT_EQ(report.Pages->Count(), 1);
    EXPECT_EQ(report.Pages->Items(0)->ScaleX, 100);
    ASSERT_EQ(Objects().size(), 3u);
    const TznView* band = Objects()[0];
    EXPECT_EQ(band->Y, 826);   // 800 x 1123 / 1088 = 825.7
    EXPECT_EQ(band->Width, 809);
    EXPECT_EQ(band->Height, 33);
    EXPECT_EQ(band->Name, "Band1");
    EXPECT_TRUE(band->Visible);

    auto* text = dynamic_cast<const TznMemoView*>(Objects()[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->X, 1684);  // 1684.5, half to even
    EXPECT_EQ(text->Y, 562);   // 561.5, half to even
    EXPECT_EQ(text->Width, 111);
    EXPECT_EQ(text->Height, 56);
    EXPECT_EQ(text->Flags, mfWordWrap); // every text of a version-21 file wraps
    ASSERT_EQ(text->Memo.Count(), 1);
    EXPECT_EQ(text->Memo.Strings(0), "Totale: [Somma]");
    EXPECT_EQ(text->Name, "Memo1");
    EXPECT_EQ(Objects()[2]->Name, "Memo2");
    EXPECT_EQ(Objects()[2]->Flags, mfWordWrap);

    ASSERT_EQ(report.Values->Count(), 1);
    EXPECT_EQ(report.Values->Items(0)->FieldName, "[A]+1");
    EXPECT_EQ(report.StoredStrings->Count(), 0);
}

TEST_F(ReportFileObjectsTest, OldBandSourcesAreLookedForBesideTheReport)
{
    TznReport owned(&form1);
    auto* source = new TznDataset(&form1);
    source->SetName("Conta");
    ReadReport(owned, Version21File);
    EXPECT_EQ(boxes.Count(), 0);
    delete source;

    // A component of that name that is no data source is an error of the caller's.
    std::string file = Version21File;
    const std::string conta = "Conta";
    file.replace(file.find(conta), conta.size(), "Order"); // same length
    auto* other = new TMemDataSet(&form1);
    other->SetName("Order");
    EXPECT_THROW(ReadReport(owned, file), Exception);
    EXPECT_GE(owned.Pages->Count(), 1);
}

TEST_F(ReportFileObjectsTest, ATextWithoutFontNameIsDamage)
{
    ReadReport(report, Hex("1D 00000000 0000 0000 0000 FF" + A4() +
                           "00 00 0A000000 18000000 C8000000 14000000 0000 0000"
                           "01000000 00000000 0000 FFFFFF1F 2C020000 0100 0000 0000 01 00"
                           "0000" // font name: no line
                           "0A000000 0000 00000000 00000000 0200 00000000 FFFFFF00 0000 0000"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, DamageText);
    ASSERT_EQ(report.Pages->Count(), 1);
    EXPECT_TRUE(Objects().empty());
}

// An object class of the application, registered as an add-in.
class TMyView : public TznView {
public:
    explicit TMyView(TznReport* report) : TznView(report, "TMyView") {}
    void Draw(TCanvas&) override {}
};

TEST_F(ReportFileObjectsTest, AddInObjectsCarryTheirClassName)
{
    struct Registration {
        Registration()
        {
            AddInRegistry[0].ObjectClass = {"TMyView", [](TznReport* r) -> TznView* { return new TMyView(r); }};
            AddInCount = 1;
        }
        ~Registration()
        {
            AddInRegistry[0] = TznAddInObjectInfo{};
            AddInCount = 0;
        }
    } registration;

    const std::string file = Hex("1D 00000000 0000 0000 0000 FF" + A4() +
                                 "0A 0100 0700 'TMyView' 00" // class name, page 0
                                 "05000000 06000000 07000000 08000000 0000 0000"
                                 "01000000 00000000 0000 FFFFFF1F 2C020000"
                                 "0100 0000 0100 0300 'abc' 01 06 'Extra1'"
                                 "FE 00000000 0000");
    ReadReport(report, file);
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(Objects().size(), 1u);
    const TznView* view = Objects()[0];
    EXPECT_NE(dynamic_cast<const TMyView*>(view), nullptr);
    EXPECT_EQ(view->ObjectType, okAddIn);
    EXPECT_EQ(view->Name, "Extra1");
    EXPECT_EQ(view->Height, 8);
    EXPECT_SAME_BYTES(WriteReport(report), file);
}

// ---- Damaged files with objects ----

TEST_F(ReportFileObjectsTest, EveryTruncationOfAFileWithObjectsIsReadSafely)
{
    for (const std::string& file : {ObjectsFile, Version25File, Version21File})
        for (size_t length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(length);
            ReadDamaged(report, boxes, file.substr(0, length));
        }
}

TEST_F(ReportFileObjectsTest, EveryByteOfAFileWithObjectsMayBeDamaged)
{
    for (const std::string& file : {ObjectsFile, Version25File})
        for (size_t at = 0; at < file.size(); ++at)
            for (const char value : {'\x00', '\x0D', '\x7F', '\x80', '\xFF'}) {
                SCOPED_TRACE(at);
                std::string damaged = file;
                damaged[at] = value;
                ReadDamaged(report, boxes, damaged);
            }
}

} // namespace
} // namespace zn
