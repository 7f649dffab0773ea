/*
 * Checks how paper and printer choices turn into sizes, page metrics, selection lists and device
 * mode writes. Outside a print job, a code with a table entry takes its size from the table, while
 * other codes keep the size passed in. During a job the passed size is used and goes to the
 * printer through GetDeviceMode and SetDeviceMode. FakePrinter records those writes, and
 * PrintJobScope raises the global PrintJobActive flag that separates the two paths. Tests that
 * expect a write call SetPrinter first, then open the scope, then call SetPaper.
 */
#include "model/PrinterSettings.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/EngineState.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

namespace zn {

namespace {

// A print job's printer whose driver announces the given fields.
class FakePrinter : public TPrinterDevice {
public:
    explicit FakePrinter(uint32_t fields, bool hasMode = true) : hasMode_(hasMode) { mode_.Fields = fields; }
    bool GetDeviceMode(TDeviceMode& mode) override
    {
        // Returning false leaves the caller's mode untouched and stands for a driver that supplies
        // no device mode.
        if (!hasMode_)
            return false;
        mode = mode_;
        return true;
    }
    void SetDeviceMode(const TDeviceMode& mode) override
    {
        // The written mode replaces the stored one, so a later GetDeviceMode returns it, while the
        // list keeps every write for counting.
        mode_ = mode;
        written.push_back(mode);
    }
    std::vector<TDeviceMode> written;

private:
    bool hasMode_;
    TDeviceMode mode_;
};

// Holds the global flag for one block, so it is cleared even when an ASSERT returns early and
// later tests start outside a job. The destructor sets 0 instead of restoring the earlier value,
// so scopes must not be nested.
class PrintJobScope {
public:
    PrintJobScope() { PrintJobActive = 1; }
    ~PrintJobScope() { PrintJobActive = 0; }
};

void ExpectPaper(const TPrinterSettings& s, int32_t size, int32_t width, int32_t height, uint8_t orientation)
{
    EXPECT_EQ(s.PaperSize, size);
    EXPECT_EQ(s.PaperWidth, width);
    EXPECT_EQ(s.PaperHeight, height);
    EXPECT_EQ(s.Orientation, orientation);
}

} // namespace

TEST(PrinterSettings, PageMetricsOfStandardPapers)
{
    TPrinterSettings s;
    TPageMetrics m;
    m.PrinterWidth = 4961; // the printer part is left alone
    s.SetPaper(9, 0, 0, 0);
    ExpectPaper(s, 9, 2100, 2970, 0);
    s.GetPageMetrics(m);
    // Sizes are tenths of a millimetre and metrics are 96 per inch: 2100 x 96 / 254 = 793.7, with
    // the fraction dropped. The printable area loses 18 on each side, so 793 - 36 = 757.
    EXPECT_EQ(m.Width, 793);
    EXPECT_EQ(m.Height, 1122);
    EXPECT_EQ(m.PrintableLeft, 18);
    EXPECT_EQ(m.PrintableTop, 18);
    EXPECT_EQ(m.PrintableWidth, 757);
    EXPECT_EQ(m.PrintableHeight, 1086);
    EXPECT_EQ(m.PrinterWidth, 4961);

    s.SetPaper(1, 0, 0, 0);
    s.GetPageMetrics(m);
    EXPECT_EQ(m.Width, 816);
    EXPECT_EQ(m.Height, 1056);
    EXPECT_EQ(m.PrintableWidth, 780);
    EXPECT_EQ(m.PrintableHeight, 1020);
}

TEST(PrinterSettings, LandscapeSwapsTheTableSize)
{
    TPrinterSettings s;
    s.SetPaper(9, 0, 0, 1);
    ExpectPaper(s, 9, 2970, 2100, 1);
    TPageMetrics m;
    s.GetPageMetrics(m);
    EXPECT_EQ(m.Width, 1122);
    EXPECT_EQ(m.Height, 793);
}

TEST(PrinterSettings, CustomSizeIsKeptAndAStandardCodeReplacesIt)
{
    TPrinterSettings s;
    s.SetPaper(256, 1500, 1000, 0);
    ExpectPaper(s, 256, 1500, 1000, 0);
    s.SetPaper(256, 1600, 1000, 0); // custom: the size counts
    ExpectPaper(s, 256, 1600, 1000, 0);
    // The passed 1500 x 1000 is ignored because code 9 has a table entry.
    s.SetPaper(9, 1500, 1000, 0);
    ExpectPaper(s, 9, 2100, 2970, 0);
}

TEST(PrinterSettings, StandardCodeWithOtherSizesIsTheSamePaper)
{
    TPrinterSettings s;
    s.SetPaper(9, 0, 0, 0);
    // For a table code, only code and orientation decide: 1 x 2 still matches, but orientation 1
    // does not, even with the exact table size.
    EXPECT_TRUE(s.SamePaper(9, 1, 2, 0));
    EXPECT_FALSE(s.SamePaper(9, 2100, 2970, 1));
    s.SetPaper(9, 1, 2, 0);
    ExpectPaper(s, 9, 2100, 2970, 0);
}

TEST(PrinterSettings, CodeWithoutTableEntryIsComparedBySize)
{
    TPrinterSettings s;
    s.SetPaper(300, 1500, 1000, 0);
    ExpectPaper(s, 300, 1500, 1000, 0);
    EXPECT_FALSE(s.SamePaper(300, 1200, 800, 0));
    s.SetPaper(300, 1200, 800, 0);
    ExpectPaper(s, 300, 1200, 800, 0);
    // Orientation 1 does not swap a size that came from the caller: 500 x 700 stays as passed,
    // unlike the table size of code 9.
    s.SetPaper(0, 500, 700, 1);
    ExpectPaper(s, 0, 500, 700, 1);
}

TEST(PrinterSettings, PaperListAndPrinterList)
{
    TPrinterSettings s;
    s.SetPrinter(nullptr);
    ASSERT_EQ(s.PrinterList->Count(), 1);
    EXPECT_EQ(s.PrinterList->Strings(0), "Stampante predefinita");
    EXPECT_EQ(s.PrinterIndex, 0);
    s.SetPaper(9, 0, 0, 0);
    ASSERT_EQ(s.PaperList->Count(), 67);
    EXPECT_EQ(s.PaperList->Strings(0), "Lettera, 8 1/2 x 11\"");
    EXPECT_EQ(s.PaperList->Strings(66), "Personalizzato");
    EXPECT_EQ(s.PaperIDs[0], 1);
    EXPECT_EQ(s.PaperIDs[65], 66);
    EXPECT_EQ(s.PaperIDs[66], 256);
    // One past the last of the 67 entries, the ID reads 0.
    EXPECT_EQ(s.PaperIDs[67], 0);
    EXPECT_EQ(s.PaperCount, 67);
}

TEST(PrinterSettings, PrintJobWritesTheCustomSizeIntoTheDeviceMode)
{
    TPrinterSettings s;
    FakePrinter printer(DM_PAPERSIZE | DM_ORIENTATION);
    s.SetPrinter(&printer);
    PrintJobScope job;
    s.SetPaper(256, 1500, 1000, 0);
    ASSERT_EQ(printer.written.size(), 1u);
    const TDeviceMode& mode = printer.written[0];
    // The length and width bits are added to the two the driver announced, marking the custom size
    // as valid in the mode.
    EXPECT_EQ(mode.Fields, DM_PAPERSIZE | DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH);
    EXPECT_EQ(mode.PaperLength, 1000);
    EXPECT_EQ(mode.PaperWidth, 1500);
    EXPECT_EQ(mode.PaperSize, 256);
    EXPECT_EQ(mode.Orientation, DMORIENT_PORTRAIT);
}

TEST(PrinterSettings, PrintJobGivesEveryPaperByItsUprightSize)
{
    TPrinterSettings s;
    FakePrinter printer(DM_ORIENTATION);
    s.SetPrinter(&printer);
    PrintJobScope job;
    // During a job the table is not consulted: the sizes are the page's own,
    // already laid out for landscape.
    s.SetPaper(9, 2970, 2100, 1);
    ExpectPaper(s, 9, 2970, 2100, 1);
    ASSERT_EQ(printer.written.size(), 1u);
    const TDeviceMode& mode = printer.written[0];
    // The landscape page is 2970 wide and 2100 high, so the two are exchanged for the device mode
    // and the turn is expressed by Orientation alone.
    EXPECT_EQ(mode.PaperWidth, 2100);
    EXPECT_EQ(mode.PaperLength, 2970);
    EXPECT_EQ(mode.Orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode.PaperSize, 0); // the driver announces no paper code
}

TEST(PrinterSettings, NothingIsWrittenWithoutADeviceModeOrOutsideAJob)
{
    TPrinterSettings s;
    FakePrinter none(DM_PAPERSIZE, false);
    s.SetPrinter(&none);
    {
        // The inner block ends the job before the second half, which needs a printer with a device
        // mode but no active job.
        PrintJobScope job;
        s.SetPaper(256, 1500, 1000, 0);
        EXPECT_TRUE(none.written.empty());
    }
    FakePrinter printer(DM_PAPERSIZE);
    s.SetPrinter(&printer);
    s.SetPaper(9, 0, 0, 0);
    EXPECT_TRUE(printer.written.empty());
}

} // namespace zn
