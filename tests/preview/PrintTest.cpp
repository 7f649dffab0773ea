// Printing prepared pages into PDF files, read back with poppler: the
// sheets of a range with copies collated or not, the paper of each page (a
// paper change ends the document and begins another), the printer metrics,
// the title, the range refused before the job starts, cancel (silent) and
// errors (shown), the events, and the hidden window of the job.
#include "preview/Print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "build/EMFPages.h"
#include "build/ProgressForm.h"
#include "build/ReportBuildSupport.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/PrinterSettings.h"
#include "model/Report.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/PrinterTestSupport.h"
#include "platform/TempDir.h"
#include "preview/Preview.h"
#include "preview/PreviewTestSupport.h"

namespace zn {
namespace {

using buildtest::ProgramModulesScope;
using buildtest::ReportOnForm;
using printtest::PdfInfo;
using printtest::PdfInfoField;
using printtest::PdfPageSizes;
using printtest::PdfPageTexts;
using printtest::ScopedPdfPrinter;

// A4 in points, 210 x 297 mm (the printer's A4 is 595 x 842).
constexpr double A4ShortPt = 595.3;
constexpr double A4LongPt = 841.9;

bool IsPortraitA4(const printtest::PdfPageSize& size)
{
    return std::abs(size.width - A4ShortPt) < 1.5 && std::abs(size.height - A4LongPt) < 1.5;
}
bool IsLandscapeA4(const printtest::PdfPageSize& size)
{
    return std::abs(size.width - A4LongPt) < 1.5 && std::abs(size.height - A4ShortPt) < 1.5;
}

// Page n of the tests carries a black square in slot n (page pixels
// 100 n to 100 n + 50 across, 400 to 450 down): the slot each printed page
// of a file shows, 0 for none. Rendered at 24 dpi, a quarter of the page
// pixels.
constexpr int MarkSlots = 5;

std::vector<int> PageMarks(const std::string& file)
{
    std::vector<int> marks;
    const int pages = printtest::PdfPageCount(file);
    for (int page = 1; page <= pages; ++page) {
        const printtest::GrayImage image = printtest::RenderPdfPage(file, page, 24);
        int mark = 0;
        for (int n = 1; n <= MarkSlots && mark == 0; ++n)
            if (image.At((100 * n + 25) / 4, 425 / 4) < 128)
                mark = n;
        marks.push_back(mark);
    }
    return marks;
}

// The hidden windows a report owns.
int OwnedPreviews(const TznReport& report)
{
    int n = 0;
    for (int i = 0; i < report.ComponentCount(); ++i)
        if (dynamic_cast<TznPreview*>(report.Components(i)))
            ++n;
    return n;
}

class PrintTest : public ::testing::Test {
protected:
    // The engine still names the report built last, which an earlier test
    // may have freed; the progress step of printing reads it.
    PrintTest() : r(*t.report) { BuildingReport = nullptr; }

    // Prepared page n (from 1) with its mark and the text "Pagina<n>", A4
    // upright or turned.
    void AddPages(int count, std::function<bool(int)> landscape = [](int) { return false; })
    {
        for (int n = 1; n <= count; ++n) {
            const bool turned = landscape(n);
            previewtest::AddPage(r, turned ? 2970 : 2100, turned ? 2100 : 2970, [n](TMetafileCanvas& canvas) {
                canvas.Brush().SetColor(clBlack);
                canvas.FillRect(TRect{100 * n, 400, 100 * n + 50, 450});
                canvas.Font().SetName("Liberation Sans");
                canvas.Font().SetHeight(-24);
                canvas.TextOut(100, 100, "Pagina" + std::to_string(n));
            });
            TPreparedPage& page = *r.EMFPages->List.back();
            page.PaperSize = 9; // A4, upright or turned
            page.Orientation = turned ? 1 : 0;
        }
    }

    ProgramModulesScope modules;
    ReportOnForm t;
    TznReport& r;
    test::TempDir dir;
    std::string file = dir.File("stampa.pdf");
    ScopedPdfPrinter printer{file, 600};
    std::vector<int> progress;
    int before = 0;
    int after = 0;
};

TEST_F(PrintTest, ATwoPageReportOnTwoPapersPrintsAsTwoDocumentsWithTheirPagesAndTexts)
{
    // Built by the engine: A4 upright, then A4 turned.
    r.Title = "Vendite";
    t.AddMemo(t.Page(0), 96, 192, "Prima");
    TznPage& second = t.AddTemplatePage();
    second.ApplyPaper(9, 2100, 2970, 1);
    t.AddMemo(second, 96, 192, "Seconda");
    ASSERT_TRUE(r.Prepare());
    ASSERT_EQ(r.EMFPages->Count(), 2);
    const int components = r.ComponentCount();

    std::vector<std::string> labels;
    r.OnAfterPrint = [&] {
        ++after;
        labels.push_back(ProgressForm->Caption());
        labels.push_back(ProgressForm->LabelText());
    };
    PrintPages(r, 1, 2, 1, false);

    const std::string turned = dir.File("stampa-2.pdf");
    ASSERT_EQ(printer->OutputFiles(), (std::vector<std::string>{file, turned}));
    const auto firstSizes = PdfPageSizes(file);
    const auto secondSizes = PdfPageSizes(turned);
    ASSERT_EQ(firstSizes.size(), 1u);
    ASSERT_EQ(secondSizes.size(), 1u);
    EXPECT_TRUE(IsPortraitA4(firstSizes[0]));
    EXPECT_TRUE(IsLandscapeA4(secondSizes[0]));
    EXPECT_EQ(PdfInfoField(PdfInfo(file), "Title"), "VelmorReport- Vendite");
    EXPECT_EQ(PdfInfoField(PdfInfo(turned), "Title"), "VelmorReport- Vendite");

    // The second sheet turned the printer's device settings.
    EXPECT_EQ(PrinterSettings->DevMode.Orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(PrinterSettings->DevMode.PaperWidth, 2100);
    EXPECT_EQ(PrinterSettings->DevMode.PaperLength, 2970);
    EXPECT_TRUE(printer->Landscape());

    // The dialog showed the job, then closed; the job left nothing behind.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0], "Report in preparazione - Vendite");
    EXPECT_EQ(labels[1], "Pagina in stampa:  2");
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(ProgressForm->Visible());
    EXPECT_EQ(PrintJobActive, 0);
    EXPECT_EQ(r.Terminated, 0);
    EXPECT_EQ(r.ComponentCount(), components);
}

// A real face: the fixed-width test font spreads letters so far apart that
// a PDF reader takes the gaps for word breaks.
TEST_F(PrintTest, TheTextsOfPrintedPagesAreFoundInThePdf)
{
    t.AddMemo(t.Page(0), 96, 192, "Prima").Font.SetName("Arial");
    TznPage& second = t.AddTemplatePage();
    second.ApplyPaper(9, 2100, 2970, 1);
    t.AddMemo(second, 96, 192, "Seconda").Font.SetName("Arial");
    ASSERT_TRUE(r.Prepare());
    r.ShowProgress = false;
    PrintPages(r, 1, 2, 1, false);
    ASSERT_EQ(printer->OutputFiles().size(), 2u);
    EXPECT_NE(PdfPageTexts(file).at(0).find("Prima"), std::string::npos);
    EXPECT_NE(PdfPageTexts(dir.File("stampa-2.pdf")).at(0).find("Seconda"), std::string::npos);
    // The text 98 page pixels from the left edge (the object at 96, its
    // text 2 further) is 73.5 points in.
    double left = 0, top = 0;
    ASSERT_TRUE(printtest::PdfWordPosition(file, 1, "Prima", left, top));
    EXPECT_NEAR(left, 73.5, 1.5);
}

TEST_F(PrintTest, ThePageLiesOnTheSheetWithItsCornerOnTheSheetsCorner)
{
    // An inch square one inch from the left and two from the top of the
    // page, drawn past the printer's unprintable border, where it stands on
    // the page: at 72 dpi from pixel 72 to 144 across and 144 to 216 down.
    previewtest::AddPage(r, previewtest::A4Width, previewtest::A4Height, [](TMetafileCanvas& canvas) {
        canvas.Brush().SetColor(clBlack);
        canvas.FillRect(TRect{96, 192, 192, 288});
    });
    ASSERT_GT(printer->PhysicalOffsetX(), 0);
    r.ShowProgress = false;
    PrintPages(r, 1, 1, 1, true);
    const printtest::GrayImage image = printtest::RenderPdfPage(file, 1, 72);
    ASSERT_GT(image.width, 0);
    for (const auto& [x, y] : {std::pair{75, 180}, {141, 180}, {108, 147}, {108, 213}})
        EXPECT_LT(image.At(x, y), 128) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{69, 180}, {147, 180}, {108, 141}, {108, 219}})
        EXPECT_GT(image.At(x, y), 128) << x << ", " << y;
}

TEST_F(PrintTest, PrintedPagesGetTheirPrinterMetrics)
{
    // 793 x 1122 page pixels at 600 dpi: 4956 x 7012 (7012.5 to the even neighbour).
    AddPages(2, [](int n) { return n == 2; });
    r.OnProgress = [](int32_t) {};
    PrintPages(r, 1, 2, 1, true);
    const TPageMetrics& upright = r.EMFPages->Items(0)->Metrics;
    EXPECT_EQ(upright.Width, 793);
    EXPECT_EQ(upright.Height, 1122);
    EXPECT_EQ(upright.PrinterWidth, 4956);
    EXPECT_EQ(upright.PrinterHeight, 7012);
    EXPECT_EQ(upright.PrinterOffsetX, printer->PhysicalOffsetX());
    EXPECT_EQ(upright.PrinterOffsetY, printer->PhysicalOffsetY());
    const TPageMetrics& turned = r.EMFPages->Items(1)->Metrics;
    EXPECT_EQ(turned.Width, 1122);
    EXPECT_EQ(turned.Height, 793);
    EXPECT_EQ(turned.PrinterWidth, 7012);
    EXPECT_EQ(turned.PrinterHeight, 4956);
}

TEST_F(PrintTest, CopiesCollatedOrNotGiveTheirSheetOrderAndPercentages)
{
    // Pages 2 to 3 of 5, two copies.
    struct Case {
        bool collate;
        std::vector<int> sheets;
        std::vector<int> progress;
    };
    const Case cases[] = {
        {true, {2, 3, 2, 3}, {2, 25, 3, 50, 2, 75, 3, 100}},
        {false, {2, 2, 3, 3}, {2, 25, 2, 50, 3, 75, 3, 100}},
    };
    AddPages(5);
    r.OnProgress = [this](int32_t n) { progress.push_back(n); };
    r.OnBeforePrint = [this](bool&) { ++before; };
    r.OnAfterPrint = [this] { ++after; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collate ? "collated" : "not collated");
        progress.clear();
        ScopedPdfPrinter own(dir.File(c.collate ? "c.pdf" : "n.pdf"));
        PrintPages(r, 2, 3, 2, c.collate);
        ASSERT_EQ(own->OutputFiles().size(), 1u);
        EXPECT_EQ(PageMarks(own->OutputFiles()[0]), c.sheets);
        EXPECT_EQ(progress, c.progress);
    }
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
}

TEST_F(PrintTest, ALastPageBeyondTheReportPrintsUpToTheLastPage)
{
    AddPages(3);
    r.ShowProgress = false;
    PrintPages(r, 2, 99, 1, true);
    ASSERT_EQ(printer->OutputFiles().size(), 1u);
    EXPECT_EQ(PageMarks(file), (std::vector<int>{2, 3}));
}

TEST_F(PrintTest, APageRangeWithoutItsFirstPageIsRefusedBeforeTheJobStarts)
{
    struct Case {
        int pages, from, to, copies;
    };
    const Case cases[] = {{3, 0, 2, 1}, {3, -1, 3, 1}, {3, 4, 5, 1}, {3, 1, 3, 0}, {0, 1, 1, 1}};
    r.OnBeforePrint = [this](bool&) { ++before; };
    r.OnAfterPrint = [this] { ++after; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " of " + std::to_string(c.pages) +
                     ", copies " + std::to_string(c.copies));
        r.EMFPages->Clear();
        AddPages(c.pages);
        EXPECT_THROW(PrintPages(r, c.from, c.to, c.copies, true), Exception);
        EXPECT_THROW(RunPrintJob(r, c.from, c.to, c.copies, true), Exception);
        EXPECT_EQ(PrintJobActive, 0);
        EXPECT_FALSE(ProgressForm->Visible());
    }
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(printer->OutputFiles().empty());
    EXPECT_EQ(dir.EntryCount(), 0);
}

TEST_F(PrintTest, AFirstPageAfterTheLastPrintsNoSheetButRaisesTheEvents)
{
    AddPages(5);
    r.ShowProgress = false;
    r.OnBeforePrint = [this](bool&) { ++before; };
    r.OnAfterPrint = [this] { ++after; };
    PrintPages(r, 3, 2, 1, true);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(printer->OutputFiles().empty());
    EXPECT_EQ(dir.EntryCount(), 0);
}

TEST_F(PrintTest, EachPapersSheetsFormADocumentAndTheJobStartsOnTheFirstPagesPaper)
{
    // Page 1 upright, pages 2 and 3 turned, page 4 upright.
    AddPages(4, [](int n) { return n == 2 || n == 3; });
    r.ShowProgress = false;

    PrintPages(r, 2, 3, 1, true); // no upright document before the turned one
    ASSERT_EQ(printer->OutputFiles().size(), 1u);
    const auto sizes = PdfPageSizes(file);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_TRUE(IsLandscapeA4(sizes[0]));
    EXPECT_TRUE(IsLandscapeA4(sizes[1]));
    EXPECT_EQ(PageMarks(file), (std::vector<int>{2, 3}));

    ScopedPdfPrinter all(dir.File("tutte.pdf"));
    PrintPages(r, 1, 4, 1, true);
    const std::vector<std::string>& files = all->OutputFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(PageMarks(files[0]), (std::vector<int>{1}));
    EXPECT_EQ(PageMarks(files[1]), (std::vector<int>{2, 3}));
    EXPECT_EQ(PageMarks(files[2]), (std::vector<int>{4}));
    EXPECT_TRUE(IsPortraitA4(PdfPageSizes(files[0]).at(0)));
    EXPECT_TRUE(IsLandscapeA4(PdfPageSizes(files[1]).at(1)));
    EXPECT_TRUE(IsPortraitA4(PdfPageSizes(files[2]).at(0)));
}

TEST_F(PrintTest, EachPageReachesThePrinterByTheSizeOfItsPaper)
{
    // Custom size, the table's A5, and a code whose printer-list number
    // would name another paper (50: 296.9 x 457.2 mm); each paper its own document.
    struct Case {
        int16_t code;
        int32_t width, height;
        double widthPt, heightPt;
    };
    const Case cases[] = {
        {256, 1000, 1500, 283.5, 425.2},
        {11, 1480, 2100, 419.5, 595.3},
        {50, 2969, 4572, 841.6, 1296.0},
    };
    for (const Case& c : cases) {
        TPreparedPage& page = previewtest::AddPage(r, c.width, c.height);
        page.PaperSize = c.code;
        page.Orientation = 0;
    }
    r.ShowProgress = false;
    PrintPages(r, 1, 3, 1, true);
    ASSERT_EQ(printer->OutputFiles().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].code);
        const auto sizes = PdfPageSizes(printer->OutputFiles()[i]);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_NEAR(sizes[0].width, cases[i].widthPt, 1);
        EXPECT_NEAR(sizes[0].height, cases[i].heightPt, 1);
    }
}

TEST_F(PrintTest, AnUntitledReportSpoolsWithoutAName)
{
    AddPages(1);
    r.ShowProgress = false;
    PrintPages(r, 1, 1, 1, true);
    EXPECT_EQ(PdfInfoField(PdfInfo(file), "Title"), "VelmorReport- Nessun nome");
}

TEST_F(PrintTest, TheJobDrawsThroughAHiddenWindowOfTheReportFreedWhenItEnds)
{
    AddPages(2);
    const int components = r.ComponentCount();
    bool sawWindow = false;
    r.OnBeforePrint = [&](bool& continuePrinting) {
        EXPECT_EQ(PrintJobActive, 1);
        for (int i = 0; i < r.ComponentCount(); ++i) {
            auto* preview = dynamic_cast<TStandardPreview*>(r.Components(i));
            if (!preview)
                continue;
            sawWindow = true;
            EXPECT_FALSE(preview->isVisible());
            EXPECT_EQ(preview->Report, &r);
            EXPECT_TRUE(!OpenPreviews ||
                        std::find(OpenPreviews->begin(), OpenPreviews->end(), preview) == OpenPreviews->end());
        }
        continuePrinting = false;
    };
    r.OnAfterPrint = [this] { ++after; };
    PrintPages(r, 1, 2, 1, true);
    EXPECT_TRUE(sawWindow);
    // Not continued: nothing spooled, no OnAfterPrint.
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(printer->OutputFiles().empty());
    EXPECT_EQ(dir.EntryCount(), 0);
    EXPECT_EQ(PrintJobActive, 0);
    EXPECT_EQ(r.ComponentCount(), components);
    EXPECT_EQ(OwnedPreviews(r), 0);
}

TEST_F(PrintTest, CancelInTheDialogAbandonsTheJobSilently)
{
    AddPages(3);
    ScopedMessageBoxRecorder boxes;
    r.OnBeforePrint = [](bool&) {
        // Pressed while the first sheet is drawn; seen when its step lets events through.
        QMetaObject::invokeMethod(
            ProgressForm, [] { ProgressForm->Button1->click(); }, Qt::QueuedConnection);
    };
    r.OnAfterPrint = [this] { ++after; };
    PrintPages(r, 1, 3, 1, true);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(printer->Aborted());
    EXPECT_TRUE(printer->OutputFiles().empty());
    EXPECT_EQ(dir.EntryCount(), 0);
    EXPECT_FALSE(ProgressForm->Visible());
    EXPECT_EQ(r.Terminated, 0);
    EXPECT_EQ(PrintJobActive, 0);
    EXPECT_EQ(OwnedPreviews(r), 0);
}

TEST_F(PrintTest, AStopRequestedByTheProgressHandlerEndsTheJobAfterThatSheet)
{
    AddPages(3);
    r.OnProgress = [this](int32_t n) {
        progress.push_back(n);
        r.Terminated = 1;
    };
    r.OnAfterPrint = [this] { ++after; };
    PrintPages(r, 1, 3, 1, true);
    EXPECT_EQ(progress, (std::vector<int>{1, 33})); // one sheet
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(printer->OutputFiles().empty());
    EXPECT_EQ(r.Terminated, 0);
}

TEST_F(PrintTest, AnErrorThatStopsTheJobIsShownAndTheDialogCloses)
{
    // The printer cannot start its document: its file's folder is missing.
    AddPages(2);
    ScopedPdfPrinter nowhere(dir.File("manca/stampa.pdf"));
    ScopedMessageBoxRecorder boxes;
    r.OnAfterPrint = [this] { ++after; };
    PrintPages(r, 1, 2, 1, true);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().caption, "Errore");
    EXPECT_NE(boxes.Last().text.find("manca/stampa.pdf"), std::string::npos);
    EXPECT_FALSE(ProgressForm->Visible());
    EXPECT_EQ(after, 0);
    EXPECT_EQ(PrintJobActive, 0);
    EXPECT_EQ(OwnedPreviews(r), 0);
}

TEST_F(PrintTest, AnErrorBetweenSheetsAbandonsTheDocumentAndReachesTheCaller)
{
    AddPages(3);
    r.OnProgress = [](int32_t n) {
        if (n == 2)
            throw Exception("guasto");
    };
    r.OnAfterPrint = [this] { ++after; };
    try {
        PrintPages(r, 1, 3, 1, true);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), "guasto");
    }
    EXPECT_TRUE(printer->Aborted());
    EXPECT_TRUE(printer->OutputFiles().empty());
    EXPECT_EQ(dir.EntryCount(), 0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(PrintJobActive, 0);
    EXPECT_EQ(r.Terminated, 0);
    EXPECT_EQ(OwnedPreviews(r), 0);
}

} // namespace
} // namespace zn
