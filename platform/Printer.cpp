/*
 * Runs one document at a time through a QPainter opened on a QPrinter, either on the system's
 * printer or into PDF files. BeginDoc opens the painter, Canvas hands it out, NewPage advances the
 * sheet, and EndDoc or Abort closes it; calls outside that order raise, except Abort, which then
 * does nothing. PDF output goes to a ".part" file that EndDoc renames to its final name, while
 * Abort and failures delete it. Print jobs reach the object through Printer(), which prefers one
 * put in place by SetPrinterObject to a default created on first use.
 */
#include "platform/Printer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <filesystem>
#include <system_error>

#include "platform/Exception.h"
#include "platform/Rounding.h"

namespace zn {

namespace {

// Beyond this a side is no paper any printer takes (tenths of a millimetre:
// 100 m); it also keeps the millimetre sizes far from overflowing.
constexpr int32_t MaxPaperSide = 1000000;

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int32_t ToInt(double value) { return static_cast<int32_t>(Round(value)); }

} // namespace

TPrinter::TPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Puts the painter's origin at the corner of the printable area, which the offsets below are
    // measured against.
    printer_->setFullPage(false);
}

std::unique_ptr<TPrinter> TPrinter::PdfPrinter(const std::string& fileName, int32_t dotsPerInch)
{
    std::unique_ptr<TPrinter> printer(new TPrinter());
    printer->SetPdfOutput(fileName);
    printer->printer_->setResolution(dotsPerInch > 0 ? dotsPerInch : 600);
    return printer;
}

void TPrinter::SetPdfOutput(const std::string& fileName)
{
    if (printing_)
        throw Exception("Stampa già in corso");
    if (fileName.empty())
        throw Exception("Nome del file di stampa mancante");
    printer_->setOutputFormat(QPrinter::PdfFormat);
    pdfFileName_ = fileName;
    // The length of this list drives the numbering, so emptying it makes the next document use
    // fileName itself.
    outputFiles_.clear();
}

TPrinter::~TPrinter() { Abort(); }

std::string TPrinter::NextPdfFileName() const
{
    // Counts completed documents only, so an abandoned one gives its number back. With
    // "out/report.pdf" and one file done, n is 1 and the answer is "out/report-2.pdf".
    const size_t n = outputFiles_.size();
    if (n == 0)
        return pdfFileName_;
    const std::filesystem::path path(pdfFileName_);
    std::filesystem::path numbered = path;
    numbered.replace_filename(path.stem().string() + "-" + std::to_string(n + 1) + path.extension().string());
    return numbered.string();
}

void TPrinter::DiscardTemporaryFile()
{
    if (temporaryFile_.empty())
        return;
    // The error_code form reports failure without throwing, which Abort and the destructor depend
    // on.
    std::error_code ignored;
    std::filesystem::remove(temporaryFile_, ignored);
    temporaryFile_.clear();
}

void TPrinter::BeginDoc()
{
    if (printing_)
        throw Exception("Stampa già in corso");
    aborted_ = false;
    pageNumber_ = 0;
    printer_->setDocName(QString::fromStdString(Title));
    // Print jobs make their copies and choose their pages themselves; what a
    // print dialog left in the device would print them again or drop some.
    printer_->setCopyCount(1);
    printer_->setCollateCopies(false);
    printer_->setPrintRange(QPrinter::AllPages);
    printer_->setFromTo(0, 0);
    // A file chosen in the print dialog: its documents are written as ours are.
    const QString chosenFile = printer_->outputFileName();
    // The device still holds the ".part" name an earlier BeginDoc gave it. Without the two
    // comparisons that name would pass for a file chosen in the dialog, and the numbering would
    // restart from it.
    if (printer_->outputFormat() == QPrinter::PdfFormat && !chosenFile.isEmpty() &&
        chosenFile.toStdString() != temporaryFile_ && chosenFile.toStdString() != lastTemporaryFile_)
        SetPdfOutput(chosenFile.toStdString());
    if (PdfOutput()) {
        documentFile_ = NextPdfFileName();
        temporaryFile_ = documentFile_ + ".part";
        lastTemporaryFile_ = temporaryFile_;
        printer_->setOutputFileName(QString::fromStdString(temporaryFile_));
    } else if (printer_->outputFormat() != QPrinter::NativeFormat || !printer_->isValid()) {
        // Without an installed printer the device would quietly write a file.
        throw Exception("Nessuna stampante disponibile");
    }
    painter_ = std::make_unique<QPainter>();
    // printing_ is still false here, so Abort would do nothing; a failed start has to clean up
    // after itself.
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        DiscardTemporaryFile();
        throw Exception(PdfOutput() ? "Impossibile creare il file di stampa: " + documentFile_
                                    : std::string("Impossibile avviare la stampa"));
    }
    printing_ = true;
    pageNumber_ = 1;
}

void TPrinter::NewPage()
{
    if (!printing_)
        throw Exception("Stampa non in corso");
    if (!printer_->newPage())
        throw Exception("Errore durante la stampa");
    ++pageNumber_;
}

void TPrinter::EndDoc()
{
    if (!printing_)
        throw Exception("Stampa non in corso");
    // Cleared before anything can fail, so the document counts as closed even when this raises.
    // Each failure path below therefore removes the temporary file itself.
    printing_ = false;
    // Completes the output, so it must come before the rename.
    const bool ended = painter_->end();
    painter_.reset();
    if (!ended) {
        DiscardTemporaryFile();
        throw Exception("Errore durante la stampa");
    }
    if (!PdfOutput())
        return;
    std::error_code error;
    // Both names share a folder, and the rename replaces a file already there.
    std::filesystem::rename(temporaryFile_, documentFile_, error);
    if (error) {
        DiscardTemporaryFile();
        throw Exception("Impossibile creare il file di stampa: " + documentFile_);
    }
    temporaryFile_.clear();
    // Recorded only after the rename succeeded; this also advances the number for the next
    // document.
    outputFiles_.push_back(documentFile_);
}

void TPrinter::Abort()
{
    if (!printing_)
        return;
    printing_ = false;
    aborted_ = true;
    // The destructor calls Abort, so nothing may escape from here.
    try {
        // A device that cannot withdraw a document completes it here; the
        // file of PDF output is dropped all the same.
        printer_->abort();
        if (painter_ && painter_->isActive())
            painter_->end();
    } catch (...) {
    }
    painter_.reset();
    DiscardTemporaryFile();
}

// The reference lasts only until EndDoc or Abort, which destroy the painter.
QPainter& TPrinter::Canvas()
{
    if (!printing_ || !painter_)
        throw Exception("Stampa non in corso");
    return *painter_;
}

bool TPrinter::SetPaper(int32_t widthTenthsMm, int32_t lengthTenthsMm, bool landscape)
{
    if (widthTenthsMm <= 0 || lengthTenthsMm <= 0 || widthTenthsMm > MaxPaperSide || lengthTenthsMm > MaxPaperSide)
        return false;
    // A4 arrives as 2100 by 2970 and becomes 210.0 by 297.0 mm.
    const QPageSize size(QSizeF(widthTenthsMm / 10.0, lengthTenthsMm / 10.0), QPageSize::Millimeter);
    // The orientation is touched only once the size is accepted, so a refusal leaves the whole
    // paper setting as it was.
    if (!size.isValid() || !printer_->setPageSize(size))
        return false;
    SetOrientation(landscape);
    return true;
}

void TPrinter::SetOrientation(bool landscape)
{
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Reads the page size rather than the turned layout, so A4 gives 2100 in landscape too.
int32_t TPrinter::PaperWidth() const
{
    return ToInt(printer_->pageLayout().pageSize().size(QPageSize::Millimeter).width() * 10);
}

int32_t TPrinter::PaperLength() const
{
    return ToInt(printer_->pageLayout().pageSize().size(QPageSize::Millimeter).height() * 10);
}

bool TPrinter::Landscape() const { return printer_->pageLayout().orientation() == QPageLayout::Landscape; }

int32_t TPrinter::PixelsPerInchX() const { return printer_->resolution(); }

int32_t TPrinter::PixelsPerInchY() const { return printer_->resolution(); }

// With the sheet's left edge at 0 and the printable area starting at pixel 100, the answer is 100.
int32_t TPrinter::PhysicalOffsetX() const
{
    return ToInt(printer_->pageRect(QPrinter::DevicePixel).left() - printer_->paperRect(QPrinter::DevicePixel).left());
}

int32_t TPrinter::PhysicalOffsetY() const
{
    return ToInt(printer_->pageRect(QPrinter::DevicePixel).top() - printer_->paperRect(QPrinter::DevicePixel).top());
}

int32_t TPrinter::PageWidth() const { return ToInt(printer_->pageRect(QPrinter::DevicePixel).width()); }

int32_t TPrinter::PageHeight() const { return ToInt(printer_->pageRect(QPrinter::DevicePixel).height()); }

namespace {

// Borrowed from the caller and not deleted here, unlike defaultPrinter, which FreeDefaultPrinter
// deletes.
TPrinter* placedPrinter = nullptr;
TPrinter* defaultPrinter = nullptr;

// The default printer holds platform objects that must go before the
// application does.
void FreeDefaultPrinter()
{
    delete defaultPrinter;
    defaultPrinter = nullptr;
}

} // namespace

TPrinter& Printer()
{
    if (placedPrinter)
        return *placedPrinter;
    if (!defaultPrinter) {
        // The device draws text with the application's fonts.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            throw Exception("Nessuna stampante disponibile");
        defaultPrinter = new TPrinter();
        // Registered along with each creation, so Qt frees the printer while the application shuts
        // down.
        qAddPostRoutine(FreeDefaultPrinter);
    }
    return *defaultPrinter;
}

TPrinter* SetPrinterObject(TPrinter* printer)
{
    // Handing this answer back to a later call restores the earlier state, null included.
    TPrinter* previous = placedPrinter;
    placedPrinter = printer;
    return previous;
}

} // namespace zn
