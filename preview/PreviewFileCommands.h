#pragma once
// The preview window's file commands: open a prepared-report file into the
// window, save what it shows (as a prepared-report file, the page at the top
// of the view as an EMF file, or through any registered export filter), and
// print. Each asks the user with a common dialog run through the modal
// seam, then hands the work to the report.
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace zn {

class TStandardPreview;
struct TFileDialogSettings;
struct TPrintDialogSettings;

// The save dialog's file types: the prepared-report file, the EMF file, then
// every registered export filter's description and mask, "|" between all.
// Filter index 1 is the prepared-report file, 2 the EMF file, 3 + k the
// registry's entry k.
std::string PreviewSaveFilter();

// "Description|mask|Description|mask" as the file types of a file dialog
// ("Description (mask)", the mask added unless the description ends in it).
std::vector<std::string> FileDialogTypes(const std::string& filter);

// Runs a common file dialog (an open dialog, or a save dialog when save) with
// the settings; on confirmation answers the chosen file and sets
// settings.FilterIndex to the chosen file type (from 1).
std::optional<std::string> ExecuteFileDialog(QWidget* owner, TFileDialogSettings& settings, bool save);

// The name of the EMF file saved under fileName: ".emf" appended unless the
// name, in upper case, ends in ".EMF".
std::string EmfFileName(const std::string& fileName);

// The name of an export under fileName through a filter of that mask: the
// name's extension replaced by the mask without its first character
// ("*.rtf" gives ".rtf"), or that extension added when the name has none.
std::string ExportFileName(const std::string& fileName, const std::string& fileMask);

// Runs the print dialog over the printer object of print jobs with the
// settings (range allowed or not, minimum and maximum page, the proposed
// range, copies); on confirmation answers true and sets the chosen range
// (the proposed one when all pages were chosen), copies and collation.
bool ExecutePrintDialog(QWidget* owner, TPrintDialogSettings& settings);

// The commands of the window's "&Apri", "Sal&va" and "&Stampa".
void OpenPreparedReport(TStandardPreview& window);
void SavePreparedReport(TStandardPreview& window);
void PrintPreparedReport(TStandardPreview& window);

} // namespace zn
