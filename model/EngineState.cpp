/*
 * Gives the engine's shared globals their storage and holds the operations that fill them at
 * start, empty them at the end, record a build error and create report objects from kind codes.
 * EngineHooks should be filled before EngineStart, which creates the progress dialog through it,
 * and EngineStart must run before code that needs the scratch list, the checker bitmap or the text
 * tables. EngineEnd frees what the start made and also empties the function library and add-in
 * registries. SetBuildError and CreateViewObject take their context from the current report, band
 * and view, so these must be set before the call.
 */
#include "model/EngineState.h"

#include <algorithm>

#include "model/BandView.h"
#include "model/Constants.h"
#include "model/MemoView.h"
#include "model/PictureView.h"
#include "model/Report.h"
#include "model/View.h"
#include "platform/Bitmap.h"
#include "platform/Codec.h"
#include "platform/Exception.h"
#include "platform/GraphicsTypes.h"
#include "platform/MessageBox.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

namespace zn {

TznReport* CurrentReport = nullptr;
TznReport* BuildingReport = nullptr;
TznPage* CurrentPage = nullptr;
TznBand* CurrentBand = nullptr;
TznView* CurrentView = nullptr;
int32_t PreparedPageNo = 0;
int32_t TemplatePageNo = 0;
int32_t TotalPages = 0;
uint8_t BuildFailed = 0;
std::string BuildErrorText;
uint8_t DocumentMode = 0;
uint8_t PrintJobActive = 0;
uint8_t FirstPass = 0;
uint8_t FirstPassTerminated = 0;
uint8_t ExportCancelled = 0;

TznPreviewClass PreviewFormClass = nullptr;
std::vector<TznPreview*>* OpenPreviews = nullptr;
int32_t FilterCount = 0;
std::array<TznAddInObjectInfo, RegistrySize> AddInRegistry;
int32_t AddInCount = 0;
std::array<TznFunctionLibrary*, RegistrySize> FunctionLibraries{};
int32_t FunctionLibraryCount = 0;
TComponent* ActiveDesigner = nullptr;

TProgressForm* ProgressForm = nullptr;
TProgressFilterForm* ProgressFilterForm = nullptr;
TPrinterSettings* PrinterSettings = nullptr;

uint8_t FileVersion = 0;
Variant CurrentValue;
TDateTime StartDate = 0;
TDateTime StartTime = 0;
std::array<uint16_t, PageOrderSize> PageOrder{};
TznBand* CollectBand = nullptr;
TznBand* AggregateBand = nullptr;
int32_t CrossRecordNo = 0;
uint8_t CrossDrawing = 0;
int32_t CalcMaxBottom = 0;

TStringList* ScratchList = nullptr;
std::array<std::string, BandKindCount> BandNames;
std::array<std::string, 9> SpecialValueNames;
std::array<std::string, 20> UnitWords;
std::array<std::string, 10> TenWords;
std::array<std::string, 10> LargeNumberWords;
TBitmap* CheckerBitmap = nullptr;
std::string ValueKeyword;
uint8_t PageCharset = 0;
TMemoryStream* PrepareStream = nullptr;
TStringList* ExportItems = nullptr;
TCanvas* PageCanvas = nullptr;

uint8_t AppendActive = 0;
uint8_t PageFooterPending = 0;
int32_t SavedCurY = 0;
int32_t SavedBottomY = 0;
int32_t CurrentDataLevel = 0;
int32_t MemoTextSize = 0;

TEngineHooks EngineHooks;

namespace {

// N is deduced from both arrays, so a source table whose length differs from its target fails to
// compile and the copy cannot overrun.
template <size_t N>
void CopyTexts(std::array<std::string, N>& target, const std::array<std::string_view, N>& source)
{
    std::copy(source.begin(), source.end(), target.begin());
}

// The slots stay in place with empty text, so an index that was valid before the end is still
// valid afterwards.
template <size_t N>
void ReleaseTexts(std::array<std::string, N>& texts)
{
    for (std::string& text : texts)
        text = std::string();
}

// Keeps loops over the fixed registries inside their 32 slots whatever the counter holds: a count
// of 40 gives 32, and -1 gives 0.
int32_t Clamped(int32_t count) { return std::clamp(count, 0, RegistrySize); }

} // namespace

void EngineStart()
{
    PrintJobActive = 0;
    ActiveDesigner = nullptr;
    OpenPreviews = new std::vector<TznPreview*>();
    // The hook is optional; without it the pointer stays null, which EngineEnd tests before
    // freeing.
    ProgressForm = EngineHooks.CreateProgressForm ? EngineHooks.CreateProgressForm() : nullptr;
    ValueKeyword = UpperCase("Valore");
    ScratchList = new TStringList();
    CheckerBitmap = new TBitmap(8, 8);
    // Pixel (0,0) is white, (1,0) silver and (1,1) white. The side is even, so the pattern
    // continues without a seam when the bitmap is tiled.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            CheckerBitmap->SetPixelColor(x, y, (x + y) % 2 == 0 ? clWhite : clSilver);
    PageCharset = 1;
    CurrentValue = Variant();
    CopyTexts(BandNames, BandNameTexts);
    CopyTexts(SpecialValueNames, SpecialValueTexts);
    CopyTexts(UnitWords, UnitWordTexts);
    CopyTexts(TenWords, TenWordTexts);
    CopyTexts(LargeNumberWords, LargeNumberWordTexts);
    PrepareStream = nullptr;
    CrossDrawing = 0;
}

void EngineEnd()
{
    // Deleting null does nothing and the pointers are reset after use, so a second call finds
    // nothing left to free.
    delete CheckerBitmap;
    CheckerBitmap = nullptr;
    delete ScratchList;
    ScratchList = nullptr;
    if (ProgressForm && EngineHooks.FreeProgressForm)
        EngineHooks.FreeProgressForm(ProgressForm);
    ProgressForm = nullptr;

    // Registering a library hands it over to the engine: it is deleted here through its virtual
    // destructor, so its owner must not delete it as well.
    for (int32_t i = 0; i < Clamped(FunctionLibraryCount); ++i) {
        delete FunctionLibraries[static_cast<size_t>(i)];
        FunctionLibraries[static_cast<size_t>(i)] = nullptr;
    }
    FunctionLibraryCount = 0;

    // A preview being freed may take itself off the list: free from a copy,
    // each window once.
    if (OpenPreviews) {
        std::vector<TznPreview*> previews;
        // The swap leaves the shared list empty but alive, so a window that removes itself changes
        // that list and not the one being walked.
        previews.swap(*OpenPreviews);
        // Earlier pointers are only compared, not followed, after their windows are gone: a list
        // of A, B, null, A frees A and B once.
        std::vector<TznPreview*> freed;
        for (TznPreview* preview : previews) {
            if (!preview || std::find(freed.begin(), freed.end(), preview) != freed.end())
                continue;
            freed.push_back(preview);
            if (EngineHooks.FreePreview)
                EngineHooks.FreePreview(preview);
        }
        delete OpenPreviews;
        OpenPreviews = nullptr;
    }

    CurrentValue = Variant();
    ReleaseTexts(BandNames);
    ReleaseTexts(SpecialValueNames);
    ReleaseTexts(UnitWords);
    ReleaseTexts(TenWords);
    ReleaseTexts(LargeNumberWords);
    BuildErrorText = std::string();
    ValueKeyword = std::string();
    // Resets the whole array and not just the first AddInCount entries, so no class name or
    // creator function outlives the engine.
    for (TznAddInObjectInfo& info : AddInRegistry)
        info = TznAddInObjectInfo();
    AddInCount = 0;
}

// A later error returns before it touches the text, so the message keeps describing the first
// failure. The parts are joined by carriage returns: the fixed sentence, the message if there is
// one, the object, the band and the template page number. The function returns normally; the stop
// is a flag on BuildingReport.
void SetBuildError(const std::string& message)
{
    if (BuildFailed)
        return;
    BuildFailed = 1;
    std::string text = "Si è verificato un errore durante la fase di preparazione";
    if (!message.empty())
        text += "\r" + message;
    // CurrentView may still point to an object of another band; its name is added only when it
    // belongs to the band being built.
    if (CurrentView && CurrentView->Band == CurrentBand)
        text += "\rOggetto: " + CurrentView->Name;
    if (CurrentBand && EngineHooks.BandKindOf) {
        const int kind = EngineHooks.BandKindOf(CurrentBand);
        // The kind is checked against the table before it is used as an index; bkNone, 21, is the
        // last one that passes.
        if (kind >= 0 && kind < BandKindCount)
            text += "\rBanda: " + BandNames[static_cast<size_t>(kind)];
    }
    text += "\rPagina: " + std::to_string(TemplatePageNo);
    BuildErrorText = std::move(text);
    if (BuildingReport)
        BuildingReport->Terminated = 1;
}

// The result is a newly allocated object tied to the report that is current at the time of the
// call. The class name matters for add-ins alone; a kind such as 5 gives null, which the caller
// must be ready for.
TznView* CreateViewObject(uint8_t kind, const std::string& className)
{
    switch (kind) {
    case okMemo:
        return new TznMemoView(CurrentReport);
    case okPicture:
        return new TznPictureView(CurrentReport);
    case okBand:
        return new TznBandView(CurrentReport);
    case okSubReport:
        return new TznSubReportView(CurrentReport);
    case okAddIn:
        // The first entry with exactly this name, case included, wins; an entry without a creator
        // function is passed over.
        for (int32_t i = 0; i < Clamped(AddInCount); ++i) {
            const TznViewClass& objectClass = AddInRegistry[static_cast<size_t>(i)].ObjectClass;
            if (objectClass.ClassName == className && objectClass.Create) {
                TznView* view = objectClass.Create(CurrentReport);
                // Set after creation, so the object carries the add-in kind whatever its own
                // constructor stored there.
                view->ObjectType = okAddIn;
                return view;
            }
        }
        MessageBox("Oggetto non trovato : " + className +
                       ".\n\rUn componente avanzato presente nel report, \n\rnon è stato inserito nel programma "
                       "che ne fa uso.",
                   "Errore", MessageIcon::Error);
        // Raises EAbort, so control does not fall through into the default case.
        Abort();
    default:
        return nullptr;
    }
}

void SetPreviewFormClass(TznPreviewClass formClass) { PreviewFormClass = formClass; }

} // namespace zn
