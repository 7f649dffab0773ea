// Band objects: the flag table by kind, the kind in the low byte of the
// frame sides, the record, the release of data sources and the designer look.
#include "model/BandView.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineScope.h"
#include "ReportFileTestSupport.h"
#include "ViewRecordingSupport.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Report.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "platform/Stream.h"

namespace zn {
namespace {

// Which flags count for a kind, as the table by kind lists them.
struct KindFlags {
    int kind;
    // The rows below are filled by position and these are all bool, so a changed order here would
    // compile and silently shift the meaning of the table.
    bool stretched, forceNewPage, printIfDetailEmpty, allowSplit, fillList, dataBand;
};

// The kind is a byte, so the rows go past the real kinds up to 255. Kind 40 guards the range
// check: 40 modulo 32 is 8, a kind for which each flag counts, so a set test that wrapped its bit
// number at 32 would answer true where false is expected.
constexpr KindFlags ByKind[] = {
    {0, true, true, false, true, false, false},    {1, true, true, false, true, false, false},
    {2, true, false, false, false, false, false},  {3, false, false, false, false, false, false},
    {4, true, false, false, true, false, false},   {5, true, true, true, true, true, true},
    {6, true, true, false, true, false, false},    {7, true, false, false, true, false, false},
    {8, true, true, true, true, true, true},       {9, true, true, false, true, false, false},
    {10, true, false, false, true, false, false},  {11, true, true, false, true, true, true},
    {12, true, true, false, true, false, false},   {13, false, false, false, false, false, false},
    {14, false, false, false, false, false, false}, {15, false, false, false, false, false, false},
    {16, true, true, false, true, false, false},   {17, true, false, false, true, false, false},
    {18, true, false, false, false, false, false}, {19, false, false, false, false, false, true},
    {20, false, false, false, false, false, false}, {21, false, false, false, false, false, false},
    // Kinds no file should hold: above 31 none belongs to any set.
    {22, false, false, false, false, false, false}, {31, false, false, false, false, false, false},
    {40, false, false, false, false, false, false}, {255, false, false, false, false, false, false},
};

TEST(BandViewFlags, EachFlagCountsOnlyForTheKindsOfItsSet)
{
    TznBandView band(nullptr);
    for (const KindFlags& k : ByKind) {
        SCOPED_TRACE("kind " + std::to_string(k.kind));
        band.FrameSides = static_cast<uint16_t>(k.kind);
        // With all bits set, a getter can answer false only because of the kind.
        band.Flags = 0xFFFF;
        EXPECT_EQ(band.GetBandType(), k.kind);
        EXPECT_EQ(band.GetStretched(), k.stretched);
        EXPECT_EQ(band.GetForceNewPage(), k.forceNewPage);
        EXPECT_EQ(band.GetPrintIfDetailEmpty(), k.printIfDetailEmpty);
        EXPECT_EQ(band.GetAllowSplit(), k.allowSplit);
        EXPECT_EQ(band.GetFillList(), k.fillList);
        EXPECT_EQ(band.IsDataBand(), k.dataBand);

        band.Flags = 0;
        // With no bits set, the kind alone must not turn a flag on, not even for kinds 5 and 8,
        // which allow all five.
        EXPECT_FALSE(band.GetStretched() || band.GetForceNewPage() || band.GetPrintIfDetailEmpty() ||
                     band.GetAllowSplit() || band.GetFillList());
    }
}

TEST(BandViewFlags, EachGetterReadsItsOwnBit)
{
    TznBandView band(nullptr);
    band.FrameSides = bkMasterData; // every flag counts for kind 5
    // One bit is set per round, so exactly one getter may answer true. With flag 4, for example,
    // only GetPrintIfDetailEmpty does; two getters sharing a bit or swapping bits would fail.
    for (const uint16_t flag : {1, 2, 4, 8, 16}) {
        SCOPED_TRACE(flag);
        band.Flags = flag;
        EXPECT_EQ(band.GetStretched(), flag == 1);
        EXPECT_EQ(band.GetForceNewPage(), flag == 2);
        EXPECT_EQ(band.GetPrintIfDetailEmpty(), flag == 4);
        EXPECT_EQ(band.GetAllowSplit(), flag == 8);
        EXPECT_EQ(band.GetFillList(), flag == 16);
    }
}

TEST(BandViewFlags, PageFooterIsNeverStretchedPageHeaderIs)
{
    TznBandView band(nullptr);
    band.Flags = bfStretched;
    band.FrameSides = bkPageFooter;
    EXPECT_FALSE(band.GetStretched());
    // The flag word stays as it was and only the kind changes, so the answer must be worked out
    // from the current kind at each call.
    band.FrameSides = bkPageHeader;
    EXPECT_TRUE(band.GetStretched());
}

// Being a data band does not imply the fill-list flag: kinds 5, 8 and 11 have both, this one does
// not. Code that needs the flag has to ask GetFillList and not IsDataBand.
TEST(BandViewFlags, TableDataIsADataBandWithoutEmptyRowsSplitOrStretch)
{
    TznBandView band(nullptr);
    band.FrameSides = bkTableData;
    band.Flags = bfStretched | bfAllowSplit | bfFillList;
    EXPECT_TRUE(band.IsDataBand());
    EXPECT_FALSE(band.GetFillList());
    EXPECT_FALSE(band.GetAllowSplit());
    EXPECT_FALSE(band.GetStretched());
}

TEST(BandViewFlags, TheKindIsOnlyTheLowByteOfTheFrameSides)
{
    TznBandView band(nullptr);
    // The low byte of 0x0305 is 5. Taken whole, the value would be 773, which is no kind in the
    // table, and the checks below would fail.
    band.FrameSides = 0x0305; // kind 5; the high byte is not part of it
    band.Flags = bfFillList;
    EXPECT_EQ(band.GetBandType(), bkMasterData);
    EXPECT_TRUE(band.GetFillList());
    EXPECT_TRUE(band.IsDataBand());
}

// Loading and saving depend on the global file version, so the fixture restores it after a test
// sets it. The engine scope is declared first and therefore outlives the destructor body that does
// this.
class BandViewTest : public ::testing::Test {
protected:
    BandViewTest() : savedVersion_(FileVersion) {}
    ~BandViewTest() override { FileVersion = savedVersion_; }

    EngineScope engine;

private:
    uint8_t savedVersion_;
};

TEST_F(BandViewTest, NewBandHasKindZeroFormatZeroAndABandName)
{
    TznReport report;
    TznBandView band(&report);
    EXPECT_EQ(band.ObjectType, okBand);
    EXPECT_EQ(band.Format, 0u);
    // Zero is a real kind, the report title, so a new band counts as one until its frame sides are
    // set.
    EXPECT_EQ(band.GetBandType(), bkReportTitle);
    EXPECT_EQ(band.Name, "Band1");
}

TEST_F(BandViewTest, RecordIsTheCommonRecordOnly)
{
    FileVersion = 29;
    // Numbers are stored low byte first: 2C010000 is 0x12C = 300, and 1000 is 0x0010 = 16, the
    // fill-list bit. The flags and the kind use the two words that follow the four coordinates.
    // The source name has a two-byte length, 0600 for six characters, while the band name has a
    // one-byte length, 05.
    const std::string bytes = test::Hex("0A000000 14000000 2C010000 28000000" // 10, 20, 300 x 40
                                        "1000 0500"                           // flags: fill list; kind 5
                                        "01000000 00000000 0000 FFFFFF1F 00000000"
                                        "0100 0600 'Ordini'" // data source
                                        "0000"               // no memo lines
                                        "01 05 'Band7'"
                                        "FF"); // the next record
    TMemoryStream stream;
    stream.WriteBytes(bytes);
    stream.SetPosition(0);
    TznBandView band(nullptr);
    band.LoadFromStream(stream);
    // Loading must stop right before the FF. A band adds no field after the common record, unlike
    // a sub-report with its page index, so reading more would eat into the next record.
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(bytes.size()) - 1);
    EXPECT_EQ(band.GetBandType(), bkMasterData);
    EXPECT_TRUE(band.GetFillList());
    // For a band the format string holds the name of its data source.
    EXPECT_EQ(band.FormatString, "Ordini");
    EXPECT_EQ(band.Name, "Band7");

    TMemoryStream written;
    band.SaveToStream(written);
    // Writing the loaded band must reproduce the record exactly, without the FF that follows it.
    EXPECT_SAME_BYTES(std::string(reinterpret_cast<const char*>(written.Memory()), written.Size()),
                      bytes.substr(0, bytes.size() - 1));
}

// A data source that notes its destruction.
class TrackedSource : public TznDataset {
public:
    TrackedSource(TComponent* owner, bool& freed) : TznDataset(owner), freed_(freed) {}
    ~TrackedSource() override { freed_ = true; }

private:
    bool& freed_;
};

// When a data band is destroyed, the entry it names leaves the report's list. What happens to the
// source depends on its owner: one without an owner is freed, one that belongs to a component is
// only taken off the list.
TEST_F(BandViewTest, DestroyingADataBandReleasesTheSourceItNames)
{
    TznReport report;
    bool declaredFreed = false;
    bool componentFreed = false;
    // Declared after the two flags, the form is destroyed before them, so a source that goes with
    // it can still set its flag.
    TComponent form;
    auto* declared = new TrackedSource(nullptr, declaredFreed);
    auto* component = new TrackedSource(&form, componentFreed);
    report.DataSets->AddObject("Ordini", declared);
    report.DataSets->AddObject("Clienti", component);
    // An entry may have a name and no object; it serves below as the one that must stay.
    report.DataSets->AddObject("Righe", nullptr);

    {
        // The inner block ends the band's life before the checks, since the release happens in its
        // destructor.
        TznBandView band(&report);
        band.FrameSides = bkMasterData;
        band.FormatString = "ORDINI"; // names compare without regard to case
    }
    EXPECT_TRUE(declaredFreed);
    EXPECT_EQ(report.DataSets->IndexOf("Ordini"), -1);

    {
        TznBandView band(&report);
        band.FrameSides = bkTableData;
        band.FormatString = "Clienti";
    }
    EXPECT_FALSE(componentFreed);
    EXPECT_EQ(report.DataSets->IndexOf("Clienti"), -1);
    // Reading the owner also relies on the source still being alive.
    EXPECT_EQ(component->Owner(), &form);

    // Not a data band, an unknown name, no name: nothing is released.
    for (const auto& [kind, name] : {std::pair{bkMasterHeader, "Righe"}, {bkDetailData, "Altro"}, {bkDetailData, ""}}) {
        // The three rounds fail on different conditions: the first names an existing entry but has
        // a header kind, the second has a data kind but an unknown name, the third has a data kind
        // and no name.
        TznBandView band(&report);
        band.FrameSides = kind;
        band.FormatString = name;
    }
    // The entry left is "Righe"; the other two were removed above.
    EXPECT_EQ(report.DataSets->Count(), 1);
}

TEST_F(BandViewTest, BandReleasesFromItsOwnReportWhileAnotherIsCurrent)
{
    TznReport own;
    bool freed = false;
    auto* source = new TrackedSource(nullptr, freed);
    own.DataSets->AddObject("Ordini", source);
    // The band is tied to its report here, at construction, and must use that link later instead
    // of the global current report.
    auto* band = new TznBandView(&own);
    band->FrameSides = bkMasterData;
    band->FormatString = "Ordini";

    TznReport other; // now the current report, with a source of the same name
    // Constructing a report makes it the current one. The test depends on this: if own were still
    // current, a release through the global would go unnoticed.
    ASSERT_EQ(CurrentReport, &other);
    bool otherFreed = false;
    auto* otherSource = new TrackedSource(nullptr, otherFreed);
    other.DataSets->AddObject("Ordini", otherSource);

    delete band;
    EXPECT_TRUE(freed);
    EXPECT_EQ(own.DataSets->Count(), 0);
    EXPECT_FALSE(otherFreed);
    ASSERT_EQ(other.DataSets->Count(), 1);
    EXPECT_EQ(other.DataSets->Objects(0), otherSource);
}

TEST_F(BandViewTest, DestroyingTheReportFreesItsDeclaredSourceOnce)
{
    // Declared outside the block, the flag still exists when the report's destructor sets it and
    // when the check reads it.
    bool freed = false;
    {
        TznReport report;
        report.DataSets->AddObject("Ordini", new TrackedSource(nullptr, freed));
        auto* band = new TznBandView(&report);
        band->FrameSides = bkMasterData;
        band->FormatString = "Ordini";
        // Two paths now lead to the source: the band on the page, which releases it by name, and
        // the report's own list. Taking the entry off the list on release keeps the second path
        // from freeing it again.
        report.Pages->Items(0)->AddObject(band);
    }
    EXPECT_TRUE(freed);
}

// The test font gives text a fixed width, so positions can be worked out by hand. The base fixture
// is built first and destroyed last, so the font is installed and removed while the engine scope
// exists.
class BandLookTest : public BandViewTest {
protected:
    BandLookTest() { FontMetricsRegistry::installTestFont("Arial"); } // 10 pixels a character
    ~BandLookTest() override { FontMetricsRegistry::removeTestFont("Arial"); }
};

TEST_F(BandLookTest, HorizontalBandSpansThePageWithItsTabAbove)
{
    TznReport report;
    TznPage* page = report.Pages->Items(0);
    auto* band = new TznBandView(&report);
    page->AddObject(band);
    band->FrameSides = bkMasterData;
    // X and Width are set to values that drawing must replace with 0 and the page width; Y and
    // Height are kept.
    band->X = 50;
    band->Y = 200;
    band->Width = 100;
    band->Height = 40;

    const auto records = test::RecordDrawing([&](TCanvas& canvas) { band->Draw(canvas); });
    EXPECT_EQ(band->X, 0);
    EXPECT_EQ(band->Width, page->Metrics.Width);
    EXPECT_EQ(band->Y, 200);

    const auto texts = test::OfType(records, emf::EMR_EXTTEXTOUTW);
    ASSERT_EQ(texts.size(), 1u);
    const auto text = emf::ReadTextRecord(texts[0]->record());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->units, u"Dati principali");
    // The tab text sits 17 pixels above the band's top edge: 200 - 17 = 183.
    EXPECT_EQ(text->reference, (TPoint{4, 183}));
    EXPECT_EQ(texts[0]->state.font.FaceName, "Arial");
    EXPECT_EQ(texts[0]->state.font.Height, -11);

    const auto rectangles = test::OfType(records, emf::EMR_RECTANGLE);
    ASSERT_EQ(rectangles.size(), 1u);
    // The far edges are one pixel past the size: the page width + 1, and 200 + 40 + 1 = 241.
    EXPECT_EQ(rectangles[0]->rectAt(8), Rect(0, 200, page->Metrics.Width + 1, 241));
}

TEST_F(BandLookTest, TableBandIsAVerticalStripWithRotatedName)
{
    TznReport report;
    TznPage* page = report.Pages->Items(0);
    auto* band = new TznBandView(&report);
    page->AddObject(band);
    band->FrameSides = bkTableData;
    // Here the axes change roles: Y and Height are replaced by 0 and the page height, while X is
    // kept.
    band->X = 300;
    band->Y = 70;
    band->Width = 60;
    band->Height = 10;

    const auto records = test::RecordDrawing([&](TCanvas& canvas) { band->Draw(canvas); });
    EXPECT_EQ(band->Y, 0);
    EXPECT_EQ(band->Height, page->Metrics.Height);
    EXPECT_EQ(band->X, 300);

    const auto texts = test::OfType(records, emf::EMR_EXTTEXTOUTW);
    ASSERT_EQ(texts.size(), 1u);
    const auto text = emf::ReadTextRecord(texts[0]->record());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->units, u"Dati Tabella");
    // The name stands 15 pixels left of the strip, 300 - 15 = 285. Rotated text runs upwards, so
    // it starts at the bottom, at its full length of 12 x 10 = 120 below a margin of 4, and ends
    // near the top.
    EXPECT_EQ(text->reference, (TPoint{285, 4 + 120})); // 12 characters of 10 pixels
    // Escapement counts tenths of a degree counterclockwise, so 900 is a quarter turn.
    EXPECT_EQ(texts[0]->state.font.Escapement, 900);
}

} // namespace
} // namespace zn
