// Text drawn by the GDI painter on a PDF printer stays text: the face is
// embedded, a reader finds the words, and each glyph stands where the
// record's advances put it, at any printer resolution.
#include "platform/GdiPainter.h"
#include "platform/Printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PrinterTestSupport.h"
#include "platform/TempDir.h"

namespace zn {
namespace {

TEST(PrintedTextTest, WordsAreFoundInThePdfAtThePlacesTheirAdvancesGive)
{
    for (const int dotsPerInch : {600, 300}) {
        SCOPED_TRACE(dotsPerInch);
        test::TempDir dir;
        const std::string file = dir.File("testo.pdf");
        {
            auto printer = TPrinter::PdfPrinter(file, dotsPerInch);
            printer->BeginDoc();
            {
                GdiPainter painter(printer->Canvas());
                // Page pixels at 96 dpi from the sheet's corner onto the
                // printer's dots from the printable area's corner.
                const double scale = dotsPerInch / 96.0;
                painter.setTransform(
                    QTransform(scale, 0, 0, scale, -printer->PhysicalOffsetX(), -printer->PhysicalOffsetY()));
                GdiTextRun run;
                run.x = 96;
                run.y = 192;
                run.font.Height = -16;
                run.font.FaceName = "Liberation Sans";
                const std::string text = "Alfa Beta";
                // About the face's own widths at 16 pixels, as a record
                // carries them.
                const std::vector<int32_t> dx{11, 4, 4, 9, 4, 11, 9, 4, 9};
                run.addCp1252({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, dx, nullptr);
                painter.text(run);
            }
            printer->EndDoc();
        }
        const std::string fonts = printtest::RunTool("pdffonts", {QString::fromStdString(file)});
        EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;

        // "Alfa" at 96 pixels is 72 points in; "Beta" 32 pixels further
        // (11 + 4 + 4 + 9 + 4) is at 128 pixels, 96 points.
        double left = 0, top = 0;
        ASSERT_TRUE(printtest::PdfWordPosition(file, 1, "Alfa", left, top));
        EXPECT_NEAR(left, 72, 0.1);
        ASSERT_TRUE(printtest::PdfWordPosition(file, 1, "Beta", left, top));
        EXPECT_NEAR(left, 96, 0.1);
    }
}

} // namespace
} // namespace zn
