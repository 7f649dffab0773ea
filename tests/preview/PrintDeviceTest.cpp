// The printer's device settings as the paper settings write them during a
// print job: the paper by width and length, turned by the orientation; the
// paper code kept but never given to the printer.
#include "preview/PrintDevice.h"

#include <gtest/gtest.h>

#include "model/EngineState.h"
#include "model/PrinterSettings.h"
#include "platform/Printer.h"
#include "platform/TempDir.h"

namespace zn {
namespace {

class PrintDeviceTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::unique_ptr<TPrinter> printer = TPrinter::PdfPrinter(dir.File("p.pdf"));
    TPrintDevice device{*printer};
};

TEST_F(PrintDeviceTest, AnnouncesEverySettingWithThePrintersPaper)
{
    ASSERT_TRUE(printer->SetPaper(1480, 2100, true));
    TDeviceMode mode;
    ASSERT_TRUE(device.GetDeviceMode(mode));
    EXPECT_EQ(mode.Fields, DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
    EXPECT_EQ(mode.Orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode.PaperWidth, 1480);
    EXPECT_EQ(mode.PaperLength, 2100);
}

TEST_F(PrintDeviceTest, TakesThePaperBySizeAndTurn)
{
    struct Case {
        uint32_t fields;
        int16_t orientation;
        int32_t width, length, code;
        int32_t expectWidth, expectLength;
        bool expectLandscape;
    };
    // The printer starts on upright A4.
    const Case cases[] = {
        {DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, DMORIENT_LANDSCAPE, 1000, 1500, 256, 1000,
         1500, true},
        // The code names no paper of the printer: A3's code with A5's size gives A5.
        {DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, DMORIENT_PORTRAIT, 1480, 2100, 8, 1480, 2100, false},
        // Without the size fields only the turn changes.
        {DM_ORIENTATION, DMORIENT_LANDSCAPE, 1000, 1500, 0, 2100, 2970, true},
        // A size no printer takes leaves the paper; the turn still applies.
        {DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH, DMORIENT_LANDSCAPE, 0, -5, 0, 2100, 2970, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.length));
        ASSERT_TRUE(printer->SetPaper(2100, 2970, false));
        TDeviceMode mode;
        mode.Fields = c.fields;
        mode.Orientation = c.orientation;
        mode.PaperWidth = c.width;
        mode.PaperLength = c.length;
        mode.PaperSize = c.code;
        device.SetDeviceMode(mode);
        EXPECT_EQ(printer->PaperWidth(), c.expectWidth);
        EXPECT_EQ(printer->PaperLength(), c.expectLength);
        EXPECT_EQ(printer->Landscape(), c.expectLandscape);
    }
}

TEST_F(PrintDeviceTest, ThePaperSettingsWriteTheJobsPaperIntoIt)
{
    // As the paper settings do while a print job runs: a turned A4 page of
    // the report reaches the printer as the upright sheet, turned.
    PrinterModuleStart();
    PrinterSettings->SetPrinter(&device);
    PrintJobActive = 1;
    PrinterSettings->SetPaper(9, 2970, 2100, 1);
    PrintJobActive = 0;
    EXPECT_EQ(printer->PaperWidth(), 2100);
    EXPECT_EQ(printer->PaperLength(), 2970);
    EXPECT_TRUE(printer->Landscape());
    EXPECT_EQ(device.PaperCode(), 9);
    PrinterModuleEnd();
}

} // namespace
} // namespace zn
