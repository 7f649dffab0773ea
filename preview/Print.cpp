#include "preview/Print.h"

#include <algorithm>
#include <memory>
#include <string>

#include "build/EMFPages.h"
#include "build/ProgressForm.h"
#include "model/EngineState.h"
#include "model/PrinterSettings.h"
#include "model/Report.h"
#include "platform/Exception.h"
#include "platform/MessageLoop.h"
#include "platform/Printer.h"
#include "platform/Rounding.h"
#include "preview/Preview.h"
#include "preview/PrintDevice.h"

namespace zn {

namespace {

// The job runs in the shared dialog unless progress goes to a handler, is
// not shown, or no dialog can exist.
bool UsesDialog(const TznReport& report)
{
    return !report.OnProgress && report.ShowProgress && ProgressForm != nullptr;
}

std::string ProgressCaption(const TznReport& report)
{
    std::string caption = "Report in preparazione";
    if (!report.Title.empty())
        caption += " - " + report.Title;
    return caption;
}

std::string DocumentTitle(const TznReport& report)
{
    return "VelmorReport- " + (report.Title.empty() ? std::string("Nessun nome") : report.Title);
}

// Refuses, before anything starts, a job whose first page does not exist.
void CheckPrintRange(const TznReport& report, int32_t fromPage, int32_t toPage, int32_t copies)
{
    const int32_t count = report.EMFPages ? report.EMFPages->Count() : 0;
    if (count == 0)
        throw Exception("Nessuna pagina da stampare");
    if (fromPage < 1 || fromPage > count)
        throw Exception("Intervallo di stampa non valido: pagine da " + std::to_string(fromPage) + " a " +
                        std::to_string(toPage) + " di " + std::to_string(count));
    if (copies < 1)
        throw Exception("Numero di copie non valido: " + std::to_string(copies));
}

// Clears the print job flag however the job ends.
struct PrintJobScope {
    PrintJobScope() { PrintJobActive = 1; }
    ~PrintJobScope() { PrintJobActive = 0; }
    PrintJobScope(const PrintJobScope&) = delete;
    PrintJobScope& operator=(const PrintJobScope&) = delete;
};

// The sheets of one job: the hidden window that draws them and whether the
// first sheet is still to come.
class TznPrintJob {
public:
    TznPrintJob(TznReport& report, TznPreview& preview, TPrinter& printer)
        : report_(report), preview_(preview), printer_(printer)
    {
    }

    // One sheet: a new document when the page's paper differs from the
    // sheet before it, else a new page (none for the first sheet).
    void PrintOnePage(int32_t pageIndex)
    {
        TPreparedPage* page = report_.EMFPages->Items(pageIndex);
        if (!PrinterSettings->SamePaper(page->PaperSize, page->Width, page->Height, page->Orientation)) {
            printer_.EndDoc();
            PrinterSettings->SetPaper(page->PaperSize, page->Width, page->Height, page->Orientation);
            printer_.BeginDoc();
        } else if (!firstSheet_) {
            printer_.NewPage();
        }
        PrinterSettings->GetPageMetrics(page->Metrics);
        GetPrinterMetrics(report_, pageIndex);

        // The whole page at its physical size, its corner on the sheet's.
        const TPageMetrics& m = page->Metrics;
        const TRect rect{-m.PrinterOffsetX, -m.PrinterOffsetY, m.PrinterWidth - m.PrinterOffsetX,
                         m.PrinterHeight - m.PrinterOffsetY};
        preview_.DrawPage(printer_.Canvas(), pageIndex, rect);

        report_.DoProgress(pageIndex + 1);
        ProcessMessages();
        firstSheet_ = false;
    }

private:
    TznReport& report_;
    TznPreview& preview_;
    TPrinter& printer_;
    bool firstSheet_ = true;
};

int32_t Percent(int64_t done, int64_t total) { return static_cast<int32_t>(done * 100 / total); }

// Printer pixels of a page-pixel length, kept where sums of them stay in 32 bits.
int32_t PrinterPixels(int32_t pagePixels, int32_t pixelsPerInch)
{
    constexpr int64_t limit = int64_t{1} << 30;
    const int64_t pixels = Round(pagePixels * static_cast<double>(pixelsPerInch) / 96);
    return static_cast<int32_t>(std::clamp<int64_t>(pixels, -limit, limit));
}

} // namespace

void PrintPages(TznReport& report, int32_t fromPage, int32_t toPage, int32_t copies, bool collate)
{
    report.Terminated = 0;
    CheckPrintRange(report, fromPage, toPage, copies);
    report.PrintFromPage = fromPage;
    report.PrintToPage = toPage;
    report.PrintCopies = copies;
    report.PrintCollate = collate ? 1 : 0;

    try {
        if (!UsesDialog(report)) {
            ProcessMessages();
            RunPrintPass(report, nullptr);
        } else {
            ProgressForm->SetCaption(ProgressCaption(report));
            ProgressForm->FirstCaption = PrintProgressLabel;
            ProgressForm->SetLabelText(ProgressForm->FirstCaption);
            ProgressForm->OnStart = [&report](TProgressForm* sender) { RunPrintPass(report, sender); };
            ProcessMessages();
            ProgressForm->RunModal(&report);
        }
    } catch (...) {
        report.Terminated = 0;
        throw;
    }
    report.Terminated = 0;
}

void RunPrintPass(TznReport& report, TProgressForm* sender)
{
    // The dialog closes however the job ends; an error is shown first.
    try {
        ProcessMessages();
        RunPrintJob(report, report.PrintFromPage, report.PrintToPage, report.PrintCopies, report.PrintCollate != 0);
    } catch (...) {
        if (sender)
            sender->SetModalResult(mrOk);
        throw;
    }
    if (sender)
        sender->SetModalResult(mrOk);
}

void RunPrintJob(TznReport& report, int32_t fromPage, int32_t toPage, int32_t copies, bool collate)
{
    CheckPrintRange(report, fromPage, toPage, copies);
    if (!PrinterSettings)
        throw Exception("Impostazioni della stampante non disponibili");
    // The pages are drawn by a window, which needs the widget application.
    if (!WidgetsAvailable())
        throw Exception("Nessuna stampante disponibile");
    TPrinter& printer = Printer();

    // The hidden window that draws the sheets; never shown, never listed.
    std::unique_ptr<TznPreview> preview(PreviewFormClass ? PreviewFormClass(&report) : new TznPreview(&report));
    PrinterSettings->SetPrinterIndex(printer.PrinterIndex());
    const PrintJobScope jobScope;
    preview->Report = &report;

    bool continuePrinting = true;
    if (report.OnBeforePrint)
        report.OnBeforePrint(continuePrinting);
    if (!continuePrinting)
        return;

    CurrentReport = &report;
    PrinterSettings->SetPrinter(&PrintDevice());

    const int32_t first = fromPage - 1;
    const int32_t last = std::min(toPage - 1, report.EMFPages->Count() - 1);
    const int32_t count = last >= first ? last - first + 1 : 0;

    // The first sheet's paper goes to the printer even when it is the
    // settings' current paper already.
    TPreparedPage* page = report.EMFPages->Items(first);
    PrinterSettings->PaperSize = page->PaperSize;
    PrinterSettings->PaperWidth = page->Width;
    PrinterSettings->PaperHeight = page->Height;
    PrinterSettings->Orientation = page->Orientation;
    PrinterSettings->UpdatePaper();
    PrinterSettings->GetPageMetrics(page->Metrics);
    GetPrinterMetrics(report, first);

    printer.Title = DocumentTitle(report);
    // An empty range sends no document: it would come out as a blank sheet.
    if (count > 0) {
        printer.BeginDoc();
        TznPrintJob job(report, *preview, printer);
        const int64_t sheets = int64_t{copies} * count;
        try {
            for (int64_t outer = 0; outer < (collate ? copies : count); ++outer) {
                for (int64_t inner = 0; inner < (collate ? count : copies); ++inner) {
                    const int64_t j = collate ? inner : outer;
                    const int64_t done = collate ? outer * count + inner + 1 : outer * copies + inner + 1;
                    job.PrintOnePage(static_cast<int32_t>(first + j));
                    if (report.OnProgress)
                        report.OnProgress(Percent(done, sheets));
                    if (report.Terminated) {
                        printer.Abort();
                        return;
                    }
                }
            }
            printer.EndDoc();
        } catch (...) {
            printer.Abort();
            throw;
        }
    }

    if (report.OnAfterPrint)
        report.OnAfterPrint();
}

void GetPrinterMetrics(TznReport& report, int32_t pageIndex)
{
    TPreparedPage* page = report.EMFPages->Items(pageIndex);
    const TPrinter& printer = Printer();
    TPageMetrics& m = page->Metrics;
    m.PrinterOffsetX = printer.PhysicalOffsetX();
    m.PrinterOffsetY = printer.PhysicalOffsetY();
    m.PrinterWidth = PrinterPixels(m.Width, printer.PixelsPerInchX());
    m.PrinterHeight = PrinterPixels(m.Height, printer.PixelsPerInchY());
}

} // namespace zn
