#pragma once
// The engine's process-wide state: the report and build context that every
// subsystem shares, the registries, the shared dialogs and scratch objects,
// and the engine's copies of its text tables. One thread (the GUI thread)
// uses all of it; nothing is locked.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Kinds.h"
#include "platform/DateTime.h"
#include "platform/GraphicsTypes.h" // ScreenPixelsPerInch: the screen, fixed
#include "platform/Variant.h"

namespace zn {

class TBitmap;
class TCanvas;
class TComponent;
class TMemoryStream;
class TStringList;
class TPrinterSettings;
class TProgressForm;
class TProgressFilterForm;
class TznBand;
class TznPage;
class TznPreview;
class TznReport;
class TznView;
struct TznExportFilterInfo;

// A class of preview windows: its virtual constructor (owner may be null).
using TznPreviewClass = TznPreview* (*)(TComponent* owner);

// A class of report objects: its name and its virtual constructor.
struct TznViewClass {
    std::string ClassName;
    TznView* (*Create)(TznReport* report) = nullptr;
};

// One entry of the add-in object registry.
struct TznAddInObjectInfo {
    TznViewClass ObjectClass;
};

// A library of further functions for report expressions; the engine owns
// the registered ones and frees them when it ends.
class TznFunctionLibrary {
public:
    virtual ~TznFunctionLibrary() = default;
    // The function names it knows, sorted and compared without regard to case.
    virtual TStringList& FunctionNames() = 0;
    // Calls the function at Index of FunctionNames.
    virtual void CallFunction(int32_t index, const Variant& p1, const Variant& p2, const Variant& p3,
                              Variant& value) = 0;
};

inline constexpr int RegistrySize = 32;
inline constexpr int PageOrderSize = 1000;

// --- Report and build context ---
extern TznReport* CurrentReport;    // report whose objects, data sources and values are in use
extern TznReport* BuildingReport;   // report being prepared
extern TznPage* CurrentPage;        // template page being built; null outside a build
extern TznBand* CurrentBand;        // band of the running build being built, or null
extern TznView* CurrentView;        // report object being built or drawn
extern int32_t PreparedPageNo;      // index (from 0) of the prepared page being filled
extern int32_t TemplatePageNo;      // number (from 1) of the template page being built
extern int32_t TotalPages;          // page count of the first pass of a two-pass build, else 0
extern uint8_t BuildFailed;         // a build error was recorded
extern std::string BuildErrorText;  // text of the first build error
extern uint8_t DocumentMode;        // on from the first build on: objects draw as report output
extern uint8_t PrintJobActive;      // a print job runs: paper changes go to the printer
extern uint8_t FirstPass;           // first pass of a two-pass build: objects are only measured
extern uint8_t FirstPassTerminated; // the first pass was cancelled
extern uint8_t ExportCancelled;     // the export's cancel button was pressed

// --- Registries ---
extern TznPreviewClass PreviewFormClass;
extern std::vector<TznPreview*>* OpenPreviews; // open preview windows
extern TznExportFilterInfo FilterRegistry[RegistrySize]; // defined with the export filters
extern int32_t FilterCount;
extern std::array<TznAddInObjectInfo, RegistrySize> AddInRegistry;
extern int32_t AddInCount;
extern std::array<TznFunctionLibrary*, RegistrySize> FunctionLibraries;
extern int32_t FunctionLibraryCount;
extern TComponent* ActiveDesigner; // always null: this system has no designer

// --- Shared dialogs and settings ---
extern TProgressForm* ProgressForm;             // the progress dialog of building and printing
extern TProgressFilterForm* ProgressFilterForm; // progress dialog of the running export
extern TPrinterSettings* PrinterSettings;

// --- Reading, values and aggregates ---
extern uint8_t FileVersion;                 // version of the report file being read or written
extern Variant CurrentValue;                // value of the bracket expression formatted last
extern TDateTime StartDate;           // date and time of the start of the preparation
extern TDateTime StartTime;
extern std::array<uint16_t, PageOrderSize> PageOrder; // interleaved order of prepared pages
extern TznBand* CollectBand;                // band of the aggregate pre-pass
extern TznBand* AggregateBand;              // band answering aggregate calls
extern int32_t CrossRecordNo;               // record (from 1) inside a table band row
extern uint8_t CrossDrawing;                // a table band row is being drawn
extern int32_t CalcMaxBottom;               // lowest object bottom of a height-calculation draw (page pixels)

// --- Scratch objects and text tables ---
extern TStringList* ScratchList;            // scratch list of readers, writers and text layout
extern std::array<std::string, BandKindCount> BandNames;
extern std::array<std::string, 9> SpecialValueNames;
extern std::array<std::string, 20> UnitWords;
extern std::array<std::string, 10> TenWords;
extern std::array<std::string, 10> LargeNumberWords;
extern TBitmap* CheckerBitmap;              // 8 x 8: white where x + y is even, silver where odd
extern std::string ValueKeyword;            // "Valore" in upper case
extern uint8_t PageCharset;                 // charset of prepared-page canvases; 1 keeps the font's own
extern TMemoryStream* PrepareStream;        // non-null while an outermost preparation runs
extern TStringList* ExportItems;            // text items of one exported page
extern TCanvas* PageCanvas;                 // recording canvas of the prepared page being filled

// --- Page-building engine ---
extern uint8_t AppendActive;       // the next template page continues the open prepared page
extern uint8_t PageFooterPending;  // the previous template page's footer is already drawn
extern int32_t SavedCurY;          // where the previous template page ended (page pixels)
extern int32_t SavedBottomY;
extern int32_t CurrentDataLevel;   // data level (1 to 3) whose record loop ran last
extern int32_t MemoTextSize;       // text extent of the last text layout

// What the engine module must do with things of later modules (the progress
// dialog, preview windows, run-time bands) without depending on them. Those
// modules install these when they start, which is before the engine starts.
struct TEngineHooks {
    TProgressForm* (*CreateProgressForm)() = nullptr;
    void (*FreeProgressForm)(TProgressForm* form) = nullptr;
    void (*FreePreview)(TznPreview* preview) = nullptr;
    TBandKind (*BandKindOf)(const TznBand* band) = nullptr;
};
extern TEngineHooks EngineHooks;

// Start and end of the engine module; the end frees what the start created.
void EngineStart();
void EngineEnd();

// Records the first error of a preparation and stops the build. Never raises.
void SetBuildError(const std::string& message);

// A new report object of Kind for CurrentReport, for the report-file reader.
// An add-in class that is not registered shows an error box and aborts
// silently (EAbort); any other unknown kind gives null.
TznView* CreateViewObject(uint8_t kind, const std::string& className);

void SetPreviewFormClass(TznPreviewClass formClass);

} // namespace zn
