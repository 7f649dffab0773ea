// The printer object over PDF output: documents and their files, paper by
// size and turn, the device metrics, abandoned documents, and the errors of
// a printer that cannot start. The files are read back with poppler.
#include "platform/Printer.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/Exception.h"
#include "platform/PrinterTestSupport.h"
#include "platform/TempDir.h"

namespace zn {
namespace {

using printtest::PdfInfo;
using printtest::PdfInfoField;
using printtest::PdfPageCount;
using printtest::PdfPageSizes;
using printtest::PdfPageTexts;

// A4 and A5 in points (1/72 inch): 210 x 297 mm and 148 x 210 mm.
constexpr double A4ShortPt = 210 / 25.4 * 72; // 595.28
constexpr double A4LongPt = 297 / 25.4 * 72;  // 841.89
constexpr double A5ShortPt = 148 / 25.4 * 72; // 419.53

void DrawWord(TPrinter& printer, const char* word)
{
    QPainter& canvas = printer.Canvas();
    QFont font("Liberation Sans");
    font.setPixelSize(100);
    canvas.setFont(font);
    canvas.drawText(200, 400, word);
}

class PrinterTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string file = dir.File("stampa.pdf");
    std::unique_ptr<TPrinter> printer = TPrinter::PdfPrinter(file, 600);
};

TEST_F(PrinterTest, EachDocumentBecomesItsOwnFileWithItsSheetsAndPaper)
{
    printer->Title = "VelmorReport- Vendite";
    ASSERT_TRUE(printer->SetPaper(2100, 2970, false));
    printer->BeginDoc();
    EXPECT_TRUE(printer->Printing());
    EXPECT_EQ(printer->PageNumber(), 1);
    DrawWord(*printer, "Alfa");
    printer->EndDoc();
    EXPECT_FALSE(printer->Printing());

    // The same sheet turned, then a plain new sheet in the second document.
    ASSERT_TRUE(printer->SetPaper(2100, 2970, true));
    printer->BeginDoc();
    DrawWord(*printer, "Beta");
    printer->NewPage();
    EXPECT_EQ(printer->PageNumber(), 2);
    DrawWord(*printer, "Gamma");
    printer->EndDoc();

    const std::string second = dir.File("stampa-2.pdf");
    ASSERT_EQ(printer->OutputFiles(), (std::vector<std::string>{file, second}));
    EXPECT_EQ(dir.EntryCount(), 2); // nothing left under a temporary name

    const auto first = PdfPageSizes(file);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0].width, A4ShortPt, 1);
    EXPECT_NEAR(first[0].height, A4LongPt, 1);
    const auto turned = PdfPageSizes(second);
    ASSERT_EQ(turned.size(), 2u);
    for (const auto& size : turned) {
        EXPECT_NEAR(size.width, A4LongPt, 1);
        EXPECT_NEAR(size.height, A4ShortPt, 1);
    }
    EXPECT_EQ(PdfInfoField(PdfInfo(file), "Title"), "VelmorReport- Vendite");
    EXPECT_EQ(PdfInfoField(PdfInfo(second), "Title"), "VelmorReport- Vendite");

    const auto texts = PdfPageTexts(second);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Beta"), std::string::npos);
    EXPECT_NE(texts[1].find("Gamma"), std::string::npos);
    EXPECT_NE(PdfPageTexts(file).at(0).find("Alfa"), std::string::npos);
}

TEST_F(PrinterTest, PaperGoesByItsSizeInMillimetres)
{
    // 100 x 150 mm has no name: the sheet keeps exactly that size.
    ASSERT_TRUE(printer->SetPaper(1000, 1500, false));
    EXPECT_EQ(printer->PaperWidth(), 1000);
    EXPECT_EQ(printer->PaperLength(), 1500);
    EXPECT_FALSE(printer->Landscape());
    printer->BeginDoc();
    printer->NewPage();
    // A change during a document applies from the next sheet.
    ASSERT_TRUE(printer->SetPaper(1480, 2100, false));
    printer->NewPage();
    printer->EndDoc();

    const auto sizes = PdfPageSizes(file);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_NEAR(sizes[0].width, 100 / 25.4 * 72, 0.5);
    EXPECT_NEAR(sizes[0].height, 150 / 25.4 * 72, 0.5);
    EXPECT_NEAR(sizes[1].width, 100 / 25.4 * 72, 0.5);
    EXPECT_NEAR(sizes[2].width, A5ShortPt, 0.5);
    EXPECT_NEAR(sizes[2].height, A4ShortPt, 0.5);
}

TEST_F(PrinterTest, ASizeThePrinterCannotTakeLeavesThePaperAsItWas)
{
    ASSERT_TRUE(printer->SetPaper(2100, 2970, true));
    for (const auto& [width, length] : {std::pair{0, 2970}, {2100, 0}, {-2100, 2970}, {2100, 2000000000}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(length));
        EXPECT_FALSE(printer->SetPaper(width, length, false));
        EXPECT_EQ(printer->PaperWidth(), 2100);
        EXPECT_EQ(printer->PaperLength(), 2970);
        EXPECT_TRUE(printer->Landscape());
    }
}

TEST_F(PrinterTest, MetricsAreThoseOfTheSheetAtThePrintersResolution)
{
    ASSERT_TRUE(printer->SetPaper(2100, 2970, false));
    EXPECT_EQ(printer->PixelsPerInchX(), 600);
    EXPECT_EQ(printer->PixelsPerInchY(), 600);
    // The printable area and the offsets on both sides make up the sheet:
    // 210 mm and 297 mm at 600 dpi are 4960.6 and 7015.7 pixels (the sheet
    // named A4 may be a few tenths of a millimetre off, 595 x 842 points).
    EXPECT_GE(printer->PhysicalOffsetX(), 0);
    EXPECT_GE(printer->PhysicalOffsetY(), 0);
    EXPECT_NEAR(printer->PageWidth() + 2 * printer->PhysicalOffsetX(), 4960.6, 3);
    EXPECT_NEAR(printer->PageHeight() + 2 * printer->PhysicalOffsetY(), 7015.7, 3);

    printer->SetOrientation(true);
    EXPECT_NEAR(printer->PageWidth() + 2 * printer->PhysicalOffsetX(), 7015.7, 3);
    EXPECT_NEAR(printer->PageHeight() + 2 * printer->PhysicalOffsetY(), 4960.6, 3);
}

TEST_F(PrinterTest, TheCanvasOriginIsThePrintableAreasCorner)
{
    // A word drawn at minus the offsets starts at the sheet's corner.
    ASSERT_TRUE(printer->SetPaper(2100, 2970, false));
    ASSERT_GT(printer->PhysicalOffsetX(), 0);
    printer->BeginDoc();
    QPainter& canvas = printer->Canvas();
    QFont font("Liberation Sans");
    font.setPixelSize(100);
    canvas.setFont(font);
    // 600 pixels right of the sheet's corner is one inch, 72 points.
    canvas.drawText(600 - printer->PhysicalOffsetX(), 1200 - printer->PhysicalOffsetY(), "Angolo");
    printer->EndDoc();
    double left = 0, top = 0;
    ASSERT_TRUE(printtest::PdfWordPosition(file, 1, "Angolo", left, top));
    EXPECT_NEAR(left, 72, 2);
}

TEST_F(PrinterTest, AnAbandonedDocumentLeavesNoFileAndTheOldOneUntouched)
{
    dir.Write("stampa.pdf", "vecchio");
    printer->BeginDoc();
    DrawWord(*printer, "Alfa");
    printer->NewPage();
    printer->Abort();
    EXPECT_FALSE(printer->Printing());
    EXPECT_TRUE(printer->Aborted());
    EXPECT_EQ(dir.Read("stampa.pdf"), "vecchio");
    EXPECT_EQ(dir.EntryCount(), 1);
    EXPECT_TRUE(printer->OutputFiles().empty());
    printer->Abort(); // nothing open: nothing happens

    // The next document goes to the file as the first one would have.
    printer->BeginDoc();
    EXPECT_FALSE(printer->Aborted());
    printer->EndDoc();
    EXPECT_EQ(PdfPageCount(file), 1);
}

TEST_F(PrinterTest, OperationsOutsideADocumentAndAPrinterThatCannotStartRaise)
{
    EXPECT_THROW(printer->Canvas(), Exception);
    EXPECT_THROW(printer->NewPage(), Exception);
    EXPECT_THROW(printer->EndDoc(), Exception);

    auto nowhere = TPrinter::PdfPrinter(dir.File("manca/stampa.pdf"));
    EXPECT_THROW(nowhere->BeginDoc(), Exception);
    EXPECT_FALSE(nowhere->Printing());
    EXPECT_THROW(nowhere->Canvas(), Exception);
    EXPECT_THROW(TPrinter::PdfPrinter(""), Exception);

    printer->BeginDoc();
    EXPECT_THROW(printer->BeginDoc(), Exception);
    EXPECT_TRUE(printer->Printing());
    printer->EndDoc();
}

TEST_F(PrinterTest, ADocumentPrintsEverySheetOnceWhateverTheDialogLeftInTheDevice)
{
    // A print dialog's copies and range are the job's to apply, not the device's.
    printer->Device().setCopyCount(3);
    printer->Device().setCollateCopies(true);
    printer->Device().setPrintRange(QPrinter::PageRange);
    printer->Device().setFromTo(2, 2);
    printer->BeginDoc();
    EXPECT_EQ(printer->Device().copyCount(), 1);
    EXPECT_EQ(printer->Device().printRange(), QPrinter::AllPages);
    DrawWord(*printer, "Alfa");
    printer->NewPage();
    DrawWord(*printer, "Beta");
    printer->EndDoc();
    const auto texts = PdfPageTexts(file);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Alfa"), std::string::npos);
    EXPECT_NE(texts[1].find("Beta"), std::string::npos);
}

TEST(PrinterDialogFileTest, AFileChosenForTheDeviceIsWrittenAsPdfOutputIs)
{
    test::TempDir dir;
    TPrinter printer;
    const std::string chosen = dir.File("scelto.pdf");
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(QString::fromStdString(chosen));
    for (int document = 0; document < 2; ++document) {
        printer.BeginDoc();
        printer.EndDoc();
    }
    EXPECT_EQ(printer.OutputFiles(), (std::vector<std::string>{chosen, dir.File("scelto-2.pdf")}));

    // Chosen again for the next job: its first document is that file again.
    printer.Device().setOutputFileName(QString::fromStdString(chosen));
    printer.BeginDoc();
    printer.EndDoc();
    EXPECT_EQ(printer.OutputFiles(), (std::vector<std::string>{chosen}));
    EXPECT_EQ(PdfPageCount(chosen), 1);
    EXPECT_EQ(dir.EntryCount(), 2);
}

TEST(PrinterObjectTest, APrinterPutInPlaceIsThePrinterObjectUntilTakenAway)
{
    test::TempDir dir;
    auto pdf = TPrinter::PdfPrinter(dir.File("a.pdf"));
    TPrinter* before = SetPrinterObject(pdf.get());
    EXPECT_EQ(&Printer(), pdf.get());
    EXPECT_EQ(SetPrinterObject(before), pdf.get());
    EXPECT_NE(&Printer(), pdf.get());
    EXPECT_EQ(Printer().PrinterIndex(), 0);
}

} // namespace
} // namespace zn
