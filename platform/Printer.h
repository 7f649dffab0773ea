#pragma once
// The printer object of print jobs: documents of sheets drawn through a
// painter, on the system's default printer or into PDF files (printing to a
// file, and the tests, which read the files back). It offers what a print
// job asks of a printer: begin a document, a new sheet, end or abandon the
// document, its title, the paper by its size and turn, and the device's
// metrics in printer pixels (resolution, unprintable offsets, printable
// area). The painter's origin is the corner of the printable area, as on a
// printer's device; the sheet's corner lies at minus the offsets.
// For the preview and platform code (the canvas is a QPainter).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace zn {

class TPrinter {
public:
    // The system's default printer.
    TPrinter();
    // Prints into PDF files at dotsPerInch: the first document into
    // fileName, each later one into the same name with "-2", "-3", ...
    // before the extension. A document is written under a temporary name
    // beside its file and renamed over it when it ends; an abandoned
    // document leaves no file and an existing file untouched.
    static std::unique_ptr<TPrinter> PdfPrinter(const std::string& fileName, int32_t dotsPerInch = 600);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Starts a document titled Title on the current paper, one copy of
    // every sheet drawn; raises zn::Exception when the printer cannot start
    // one.
    void BeginDoc();
    // Ends the sheet being drawn and starts the next one.
    void NewPage();
    // Ends the document (it goes to the printer or its file); raises
    // zn::Exception when it could not be completed.
    void EndDoc();
    // Abandons the open document; nothing when none is open. Never raises.
    void Abort();
    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    // Sheets of the open (or last) document.
    int32_t PageNumber() const { return pageNumber_; }

    std::string Title;
    // The printer offered: the default printer, the only one listed.
    int32_t PrinterIndex() const { return 0; }

    // The canvas of the open document; raises zn::Exception when none is open.
    QPainter& Canvas();

    // The paper by its size, in tenths of a millimetre with the sheet
    // upright, turned when landscape. A change during a document applies
    // from the next sheet. False (the paper unchanged) for a size the
    // printer cannot take.
    bool SetPaper(int32_t widthTenthsMm, int32_t lengthTenthsMm, bool landscape);
    void SetOrientation(bool landscape);
    int32_t PaperWidth() const;  // upright, tenths of a millimetre
    int32_t PaperLength() const;
    bool Landscape() const;

    // Device metrics in printer pixels, for the current paper.
    int32_t PixelsPerInchX() const;
    int32_t PixelsPerInchY() const;
    int32_t PhysicalOffsetX() const; // from the sheet's corner to the printable area
    int32_t PhysicalOffsetY() const;
    int32_t PageWidth() const;       // the printable area
    int32_t PageHeight() const;

    // From now on documents go into PDF files, numbered from fileName as
    // PdfPrinter's are, starting again from fileName itself. A file chosen
    // in the print dialog (Device) is taken the same way when the next
    // document begins. Raises zn::Exception during a document.
    void SetPdfOutput(const std::string& fileName);
    // PDF output: the files of the documents ended since then, in order.
    const std::vector<std::string>& OutputFiles() const { return outputFiles_; }
    bool PdfOutput() const { return !pdfFileName_.empty(); }

    // The device itself, for the print dialog's settings (printer, paper
    // tray, a file to print to); copies and page range are the job's.
    QPrinter& Device() { return *printer_; }

private:
    std::string NextPdfFileName() const;
    void DiscardTemporaryFile();

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::string pdfFileName_;       // empty: the system's printer
    std::string documentFile_;      // PDF output: the file of the open document
    std::string temporaryFile_;     // ... and where it is written until it ends
    std::string lastTemporaryFile_; // the device's file name as the last document left it
    std::vector<std::string> outputFiles_;
    bool printing_ = false;
    bool aborted_ = false;
    int32_t pageNumber_ = 0;
};

// The printer object of print jobs: the one put in place, else the
// system's default printer (made when first asked for).
TPrinter& Printer();
// Puts printer in the place of the printer object (null: the default
// printer again) and answers the one that was put there before (null for
// the default). The caller keeps ownership.
TPrinter* SetPrinterObject(TPrinter* printer);

} // namespace zn
