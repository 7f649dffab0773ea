#pragma once
// The report component: one report template (pages, values, stored strings,
// declared data sources), opened from its report file by AutoLoad, and the
// object through which a report is prepared, previewed, printed and exported.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/DateTime.h"
#include "platform/StringList.h"
#include "platform/Variant.h"

namespace zn {

class TDataSet;
class TStream;
class TznEMFPages;
class TznExportFilter;
class TznPage;
class TznPages;
class TznValues;
class TznView;
class TProgressForm;
struct TExpressionName;
class TProgressFilterForm;
struct TznExportFilterClass;

enum TznDataSetOperation : uint8_t { opInit = 0, opExit = 1, opFirst = 2, opNext = 3, opPrior = 4 };

// Options of a report designer; stored, not used by this system.
using TznDsgOptions = uint32_t;
inline constexpr TznDsgOptions doSaveConfirm = 1u << 0;

using TDataSetWorkEvent = std::function<void(const std::string& bandName, TDataSet* dataSet,
                                             int32_t& recordCount, TznDataSetOperation operation)>;
using TBeginDocEvent = std::function<void()>;
using TEndDocEvent = std::function<void()>;
using TBeginPageEvent = std::function<void(int32_t pg)>;
using TEndPageEvent = std::function<void(int32_t pg)>;
using TOnDrawObject = std::function<void(TznView* view)>;
using TDetailEvent = std::function<void(const std::string& parName, Variant& parValue)>;
using TFunctionEvent = std::function<void(const std::string& name, const Variant& p1, const Variant& p2,
                                          const Variant& p3, Variant& val)>;
using TProgressEvent = std::function<void(int32_t n)>;
using TOnBeforePrint = std::function<void(bool& continuePrinting)>;
using TOnAfterPrint = std::function<void()>;

class TznReport : public TComponent {
public:
    // Becomes the current report, owns the evaluator's value callback and
    // starts with one empty A4 page.
    explicit TznReport(TComponent* owner = nullptr);
    ~TznReport() override;

    // Frees the prepared and template pages, the stored strings, the values
    // and the declared data sources, leaving one empty A4 page.
    void ResetReport();

    const std::string& AutoLoad() const { return autoLoad_; }
    // A new value opens that report file at once; the empty one resets.
    void SetAutoLoad(const std::string& value);

    // Opens a report file by the folder rules. Raises zn::Exception when the
    // file may not be opened (outside ReportDir) or does not exist.
    void OpenReportFile(const std::string& fileName);
    // Reopens the AutoLoad file when its last-write time changed.
    void ReloadIfChanged();
    // Empties DataSets, freeing the data sources that have no owner.
    void ClearDataSets();
    // Start value of an aggregate cell of FunctionName.
    void AggregateStart(const std::string& functionName, Variant& value) const;

    // The stored entry "Data" (StoredStrings): int32 line count, then per
    // line a length byte and that many Windows-1252 bytes. Present only when
    // the list is not empty. Reading replaces the list, and only when the
    // whole entry is there.
    bool HasStoredData() const;
    void ReadStoredData(TStream& stream);
    void WriteStoredData(TStream& stream) const;
    // The stored entry "PixelsPerInch": an int32, always written.
    void ReadStoredPixelsPerInch(TStream& stream);
    void WriteStoredPixelsPerInch(TStream& stream) const;

    // The evaluator's value callback while this report owns it.
    void ResolveIdentifier(const std::string& name, const std::vector<std::string>* args, Variant& value);
    // The same for a name without arguments worked out earlier.
    void ResolveIdentifier(const TExpressionName& name, Variant& value);
    // The display text of one bracketed expression (the text between the
    // brackets) of CurrentView, by its display format; in the aggregate
    // pre-pass the plain text. Result is left alone after a build error and
    // when the value fails (which records "Errore. " + its message).
    void GetFormattedValue(const std::string& text, std::string& result);
    // The same for a bracket text worked out earlier (a text object's line).
    void GetFormattedValue(const TExpressionName& text, std::string& result);
    // When BLOB fields are bound and the first line is "[name]...": loads the
    // BLOB field of that report value or data-source field into view.
    void FetchBlobField(TStringList& lines, TznView& view);

    // The report file's contents (read and written with the report file).
    void ReadFromStream(TStream& stream);
    void WriteToStream(TStream& stream);
    // The prepared pages from and to a prepared-report file (".znp" added to a name without any dot).
    void OpenPreparedFile(const std::string& fileName);
    void SavePreparedFile(const std::string& fileName);

    // "Owner.Name", or the name alone without an owner.
    std::string PathName() const;

    // Preparation: turns the template pages into prepared pages, in one or
    // two passes, under the shared progress dialog unless OnProgress is set
    // or ShowProgress is off. False only when a one-pass build in the dialog
    // was stopped (cancel or build error).
    bool Prepare();
    // The build worker (run by the dialog, or directly); Sender is not used.
    void RunBuildPass(TProgressForm* sender);
    // Builds every template page into prepared pages.
    virtual void BuildPages();
    // Makes the report current, raises OnBeginDoc and binds the values.
    void StartDocument();
    // Binds every data-field value to its data set and field.
    void BindValues();
    // Around every object drawn: OnDrawObject and OnDrawedObject.
    void DoDrawObject(TznView* view);
    void DoDrawedObject(TznView* view);
    // Progress step n (a page number from 1): OnProgress, or the dialog's label.
    void DoProgress(int32_t n);

    // Prepares, then shows the build error ("Errore") or the preview, then
    // frees the prepared pages.
    void PrepareAndPreview();
    // Creates, lists and shows a preview window of the prepared pages.
    void OpenPreviewWindow();

    // Exports the prepared pages (preparing first when there are none)
    // through a filter of that class into FileName; the file is replaced
    // only by an export that completed.
    void ExportToFile(const TznExportFilterClass& filterClass, const std::string& fileName);
    // The export worker (run by the export progress dialog); Sender is not used.
    void RunExport(TProgressFilterForm* sender);

    // Published properties (and, among them in declaration order, the two
    // fields of the AutoLoad file's date check).
    TznDsgOptions DesignerOptions = doSaveConfirm;
    std::string PathFromExe;     // folder under the program's folder searched for a missing file
    std::string AutoLoadedPath;  // not published: the file as it was opened while AutoLoad was set
    TDateTime AutoLoadedDate = 0; // not published: its last-write time then
    int32_t PixelsPerInch;       // resolution the template's fonts were laid out for
    bool Scaled = true;
    bool DisableDataSetControls = true;
    bool ModalPreview = true;
    std::unique_ptr<TznPages> Pages;           // never empty
    std::unique_ptr<TznEMFPages> EMFPages;     // prepared pages
    std::unique_ptr<TStringList> StoredStrings;
    std::unique_ptr<TznValues> Values;
    std::string Title;
    bool ShowProgress = true;
    std::string ReportDir;       // when set, the only folder report files may come from
    std::string TemplateDir;     // stored, not used

    // Published events.
    TDataSetWorkEvent OnDataSetWork;
    TBeginDocEvent OnBeginDoc;
    TOnBeforePrint OnBeforePrint;
    TOnAfterPrint OnAfterPrint;
    TOnDrawObject OnDrawObject;
    TOnDrawObject OnDrawedObject;
    TEndDocEvent OnEndDoc;
    TBeginPageEvent OnBeginPage;
    TEndPageEvent OnEndPage;
    TDetailEvent OnGetValue;
    TProgressEvent OnProgress;
    TFunctionEvent OnUserFunction;

    // Further state of building, printing and exporting.
    TznExportFilter* ExportFilter = nullptr;
    int32_t PrintFromPage = 0;   // page range from 1
    int32_t PrintToPage = 0;
    int32_t PrintCopies = 0;
    uint8_t PrintCollate = 0;
    TznPage* CurrentTemplatePage = nullptr;
    // Declared data sources: sorted by name, ASCII case ignored, each name
    // once; the objects are TznDataset. Sources without owner are the report's.
    std::unique_ptr<TStringList> DataSets;
    uint8_t BuiltFromTemplate = 0;
    uint8_t UsesBlobValues = 0;
    uint8_t Terminated = 0;
    uint8_t Preparing = 0;
    int16_t TwoPass = 0;         // file options: 0 off, any other value on
    int16_t InterleavePages = 0;
    int16_t InterleavedPageNumbers = 0;
    uint8_t FinalPass = 0;

private:
    std::string autoLoad_;
};

} // namespace zn
