/*
 * Carries out the open, save and print commands in one pattern: apply the zoom text, stop without
 * a report, run a modal dialog on settings kept in the window, then pass the work on. A cancelled
 * dialog ends the command before the report is touched. The helpers turn "|" separated filters
 * into Qt's file types, translate between Qt's filter names and an index from 1, and work out the
 * names of the files written.
 */
#include "preview/PreviewFileCommands.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

#include "build/EMFPages.h"
#include "export/ExportFilter.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "platform/Codec.h"
#include "platform/FileSystem.h"
#include "platform/MessageLoop.h"
#include "platform/Metafile.h"
#include "platform/ModalSeam.h"
#include "platform/Printer.h"
#include "preview/FindForm.h"
#include "preview/Print.h"
#include "preview/StandardPreview.h"

namespace zn {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Keeps empty parts, so n bars always give n + 1 parts: "A|*.a|" gives "A", "*.a" and "". The
// pairing of descriptions with masks relies on that.
std::vector<std::string> SplitAtBars(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return parts;
        start = bar + 1;
    }
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string PreviewSaveFilter()
{
    std::string filter = "Report file (*.znp)|*.znp|Enhanced Meta File - File Grafico (*.emf)|*.emf";
    for (int32_t k = 0; k < FilterCount; ++k)
        filter += "|" + FilterRegistry[k].Description + "|" + FilterRegistry[k].FileMask;
    return filter;
}

std::vector<std::string> FileDialogTypes(const std::string& filter)
{
    std::vector<std::string> types;
    if (filter.empty())
        return types;
    const std::vector<std::string> parts = SplitAtBars(filter);
    // Parts go in pairs; a last description without a mask gets an empty one and is listed alone.
    for (size_t i = 0; i < parts.size(); i += 2) {
        const std::string& description = parts[i];
        std::string mask = i + 1 < parts.size() ? parts[i + 1] : std::string();
        // Several masks are separated by ";" in the filter, by spaces in the dialog.
        std::replace(mask.begin(), mask.end(), ';', ' ');
        // "Report file (*.znp)" with mask "*.znp" stays as it is, while "Text" with "*.a;*.b"
        // becomes "Text (*.a *.b)".
        if (mask.empty() || EndsWith(description, "(" + mask + ")"))
            types.push_back(description);
        else
            types.push_back(description + " (" + mask + ")");
    }
    return types;
}

std::optional<std::string> ExecuteFileDialog(QWidget* owner, TFileDialogSettings& settings, bool save)
{
    QFileDialog dialog(owner, Q(settings.Title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Saving over an existing file asks nothing, as the commands always did.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    std::string suffix = settings.DefaultExt;
    // The setting may be written "*.znp", ".znp" or "znp"; all three end as "znp".
    while (!suffix.empty() && (suffix.front() == '*' || suffix.front() == '.'))
        suffix.erase(suffix.begin());
    if (!suffix.empty())
        dialog.setDefaultSuffix(Q(suffix));

    QStringList types;
    for (const std::string& type : FileDialogTypes(settings.Filter))
        types << Q(type);
    if (!types.isEmpty()) {
        dialog.setNameFilters(types);
        // FilterIndex counts from 1 and the list from 0; an index outside the list selects the
        // first type.
        const int index = settings.FilterIndex >= 1 && settings.FilterIndex <= types.size() ? settings.FilterIndex : 1;
        dialog.selectNameFilter(types.at(index - 1));
    }

    if (RunModalDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    if (!types.isEmpty()) {
        // indexOf answers -1 when the selected filter is not in the list, and the index then falls
        // back to 1. Callers read it to learn which format was chosen.
        const int chosen = static_cast<int>(types.indexOf(dialog.selectedNameFilter()));
        settings.FilterIndex = chosen >= 0 ? chosen + 1 : 1;
    }
    return files.front().toStdString();
}

bool ExecutePrintDialog(QWidget* owner, TPrintDialogSettings& settings)
{
    QPrinter& printer = Printer().Device();
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, settings.AllowPageNumbers);
    dialog.setMinMax(settings.MinPage, settings.MaxPage);
    // The dialog works on this same printer object, so the proposed values are put on it before
    // the dialog runs and the chosen ones are read back afterwards.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(settings.FromPage, settings.ToPage);
    printer.setCopyCount(settings.Copies);
    printer.setCollateCopies(settings.Collate);

    if (RunModalDialog(dialog) != QDialog::Accepted)
        return false;
    // With all pages chosen the settings keep the range the caller proposed. A first page of 0
    // means that no range was set, so it is not copied either.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        settings.FromPage = printer.fromPage();
        settings.ToPage = printer.toPage();
    }
    settings.Copies = printer.copyCount();
    settings.Collate = printer.collateCopies();
    return true;
}

std::string EmfFileName(const std::string& fileName)
{
    // Only the comparison uses upper case: "Page.Emf" is returned unchanged and "page" becomes
    // "page.emf".
    return EndsWith(UpperCase(fileName), ".EMF") ? fileName : fileName + ".emf";
}

std::string ExportFileName(const std::string& fileName, const std::string& fileMask)
{
    // The test for an empty mask is needed because substr(1) throws on an empty string.
    const std::string extension = fileMask.empty() ? std::string() : fileMask.substr(1);
    const std::string name = ExtractFileName(fileName);
    const size_t dot = name.rfind('.');
    // The dot is searched in the file name alone, so one in a folder name is not taken for an
    // extension. For "out.v2/list.txt" the name has 8 characters with its dot at 4, so the last 4
    // are cut, leaving "out.v2/list".
    const std::string base =
        dot == std::string::npos ? fileName : fileName.substr(0, fileName.size() - (name.size() - dot));
    return base + extension;
}

void OpenPreparedReport(TStandardPreview& window)
{
    window.ApplyZoomText();
    if (!window.Report)
        return;
    const CurrentDirGuard currentDir;
    const std::optional<std::string> fileName = ExecuteFileDialog(&window, window.OpenDialog, false);
    if (!fileName)
        return;
    ProcessMessages();
    // The match and the match count belong to the pages being replaced.
    EndFoundHighlight(window);
    window.LastMatch = 0;
    window.MatchCount = 0;
    window.Report->OpenPreparedFile(*fileName);
    window.PrevZoom = 0;  // the next zoom change repaints in full
    window.FormShow();
}

void SavePreparedReport(TStandardPreview& window)
{
    window.ApplyZoomText();
    if (!window.Report)
        return;
    const CurrentDirGuard currentDir;
    // Built anew for each save, so the dialog's types match the registry's current entries, on
    // which the index arithmetic below depends.
    window.SaveDialog.Filter = PreviewSaveFilter();
    window.SaveDialog.FilterIndex = 1;
    const std::optional<std::string> fileName = ExecuteFileDialog(&window, window.SaveDialog, true);
    if (!fileName)
        return;
    ProcessMessages();
    // ExecuteFileDialog has replaced the preset 1 with the type the user chose.
    const int index = window.SaveDialog.FilterIndex;
    if (index == 1) {
        window.Report->SavePreparedFile(*fileName);
    } else if (index == 2) {
        // The page at the top of the view, alone.
        const TPreparedPage* page = window.Report->EMFPages->Items(window.ShownPage - 1);
        page->Metafile->SaveToFile(EmfFileName(*fileName));
    } else {
        // Types 1 and 2 are built in, so index 5 is registry entry 2. An index beyond the registry
        // ends the command without writing.
        const int32_t k = index - 3;
        if (k < 0 || k >= FilterCount)
            return;
        const TznExportFilterInfo& entry = FilterRegistry[k];
        window.Report->ExportToFile(entry.FilterClass, ExportFileName(*fileName, entry.FileMask));
    }
}

void PrintPreparedReport(TStandardPreview& window)
{
    window.ApplyZoomText();
    if (!window.Report)
        return;
    TPrintDialogSettings& dialog = window.PrintDialog;
    // Proposing the whole document matters: when the user picks all pages, ExecutePrintDialog
    // leaves this range as it is and it becomes the range printed.
    dialog.MinPage = 1;
    dialog.MaxPage = window.PageCount();
    dialog.FromPage = 1;
    dialog.ToPage = window.PageCount();
    dialog.Copies = 1;
    if (!ExecutePrintDialog(&window, dialog))
        return;
    ProcessMessages();
    // The job makes the copies itself; the printer is asked for one.
    const int32_t copies = dialog.Copies;
    dialog.Copies = 1;
    // The dialog left the user's number on this printer object. Were it kept, 3 copies made by the
    // job could each be printed 3 times.
    Printer().Device().setCopyCount(1);
    PrintPages(*window.Report, dialog.FromPage, dialog.ToPage, copies, dialog.Collate);
}

} // namespace zn
