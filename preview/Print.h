#pragma once
// Printing a report's prepared pages: a range of pages, a number of copies,
// collated or not, each page on its own paper. The job runs in the shared
// progress dialog ("Pagina in stampa:" and the page number), whose
// "&Annulla" abandons it, unless progress goes to OnProgress or is not
// shown. Pages are drawn through DrawPage of a hidden preview window of the
// registered class, owned by the report for the length of the job, into the
// printer object (platform/Printer.h).
//
// The job starts on the paper of the first page of the range; a page whose
// paper differs from that of the sheet before it ends the printer's document
// and begins a new one on its paper, so a job may reach the printer as
// several documents, all titled "VelmorReport- " and the report's title.
// Collated copies of pages 1 to 3 print 1, 2, 3, 1, 2, 3; uncollated ones
// 1, 1, 2, 2, 3, 3.
//
// The range is checked before anything starts: a report without prepared
// pages, a first page outside the prepared pages or fewer than one copy
// raise zn::Exception and nothing is printed. A first page after the last
// one prints nothing (no sheet, not even a blank one) and the job still
// raises OnBeforePrint and OnAfterPrint; a last page beyond the prepared
// pages is taken as the last prepared page.
//
// A cancel abandons the printer's document after the sheet being drawn,
// without a message and without OnAfterPrint. An error that stops the job
// (the printer, the drawing, a handler) abandons the document too and is
// shown: under the dialog in the default exception box, after which the
// dialog closes; without it the error reaches the caller. The print job
// flag (PrintJobActive) is off and the hidden window freed however the job
// ends.
//
// These are the report's printing operations; the report is their first
// argument.
#include <cstdint>

namespace zn {

class TProgressForm;
class TznReport;

// The label prefix of the progress dialog while printing.
inline constexpr const char* PrintProgressLabel = "Pagina in stampa:";

// Prints prepared pages fromPage to toPage (numbers from 1) of the report.
void PrintPages(TznReport& report, int32_t fromPage, int32_t toPage, int32_t copies, bool collate);

// The print worker: the job with the request PrintPages stored in the
// report; ends the dialog (sender, when there is one) with mrOk, also after
// a cancel or an error.
void RunPrintPass(TznReport& report, TProgressForm* sender);

// The job itself (the range checked as PrintPages checks it).
void RunPrintJob(TznReport& report, int32_t fromPage, int32_t toPage, int32_t copies, bool collate);

// Fills the printer part of prepared page pageIndex's metrics from the
// printer object: its offsets, and the page's page-pixel size at the
// printer's resolution (Round(Width x pixels per inch / 96)).
void GetPrinterMetrics(TznReport& report, int32_t pageIndex);

} // namespace zn
