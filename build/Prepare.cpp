#include "build/Prepare.h"

#include <exception>
#include <memory>
#include <string>

#include "build/Arrange.h"
#include "build/BandEngine.h"
#include "build/EMFPages.h"
#include "build/MessagePump.h"
#include "build/PageBuilder.h"
#include "build/PageRun.h"
#include "build/ProgressForm.h"
#include "model/EngineState.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/Values.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/MessageLoop.h"
#include "platform/Stream.h"

namespace zn {

namespace {

const char* const FirstPassLabel = "Esecuzione 1° passo:";
const char* const BuildLabel = "Pagina in costruzione:";

std::string ProgressCaption(const TznReport& report)
{
    std::string caption = "Report in preparazione";
    if (!report.Title.empty())
        caption += " - " + report.Title;
    return caption;
}

// The passes run in the shared dialog unless progress goes to a handler,
// is not shown, or no dialog can exist (no widget application).
bool UsesDialog(const TznReport& report)
{
    return !report.OnProgress && report.ShowProgress && ProgressForm != nullptr;
}

void SetUpDialog(TznReport& report, const char* firstCaption)
{
    ProgressForm->SetCaption(ProgressCaption(report));
    ProgressForm->FirstCaption = firstCaption;
    ProgressForm->SetLabelText(ProgressForm->FirstCaption + "  1");
    ProgressForm->OnStart = [&report](TProgressForm* sender) { report.RunBuildPass(sender); };
}

// The end step of a preparation; only the call that still finds the marker
// of the running preparation does it (the final pass of a two-pass build
// does it for the outer call as well).
void EndPreparation(TznReport& report)
{
    if (!PrepareStream)
        return;
    ProcessMessages();
    FirstPass = 0;
    report.Terminated = 0;
    report.Preparing = 0;
    delete PrepareStream;
    PrepareStream = nullptr;
}

// Completes every prepared page whose recording canvas is still open, so
// that the pages left by a stop or an error can be shown and exported.
void CloseOpenPages(TznEMFPages& pages)
{
    for (const std::unique_ptr<TPreparedPage>& page : pages.List) {
        if (!page->Canvas)
            continue;
        if (PageCanvas == page->Canvas.get())
            PageCanvas = nullptr;
        page->Canvas.reset();
    }
}

bool IsBlobField(TFieldType type) { return type >= ftBlob && type <= ftTypedBinary; }

} // namespace

// --- Page order ---

bool ComputePageOrder(const std::vector<int32_t>& firstPage, const std::vector<int32_t>& pageCount,
                      int32_t total)
{
    if (total < 0 || total > PageOrderSize || firstPage.size() != pageCount.size())
        return false;
    std::vector<int32_t> next = firstPage;
    std::vector<int32_t> left = pageCount;
    int32_t n = 0;
    while (n < total) {
        bool gave = false;
        for (size_t page = 0; page < next.size() && n < total; ++page) {
            if (left[page] <= 0)
                continue;
            if (next[page] < 0 || next[page] >= total)
                return false;
            PageOrder[static_cast<size_t>(n)] = static_cast<uint16_t>(next[page]);
            ++next[page];
            --left[page];
            ++n;
            gave = true;
        }
        if (!gave)
            return false; // the counts cover fewer pages than were built
    }
    return true;
}

bool PageOrderIsPermutation(const TznEMFPages& pages)
{
    const int32_t count = pages.Count();
    if (count > PageOrderSize)
        return false;
    std::vector<bool> seen(static_cast<size_t>(count), false);
    for (int32_t j = 0; j < count; ++j) {
        const uint16_t index = PageOrder[static_cast<size_t>(j)];
        if (index >= count || seen[index])
            return false;
        seen[index] = true;
    }
    return true;
}

void ApplyPageOrder(TznEMFPages& pages)
{
    if (!PageOrderIsPermutation(pages))
        return;
    std::vector<std::unique_ptr<TPreparedPage>> ordered;
    ordered.reserve(pages.List.size());
    for (int32_t j = 0; j < pages.Count(); ++j)
        ordered.push_back(std::move(pages.List[PageOrder[static_cast<size_t>(j)]]));
    pages.List = std::move(ordered);
}

// --- Preparation ---

bool TznReport::Prepare()
{
    const bool outermost = PrepareStream == nullptr;
    if (outermost) {
        ReloadIfChanged(); // its exceptions leave before anything has changed
        PrepareStream = new TMemoryStream();
        BuildFailed = 0;
    }
    CurrentPage = nullptr;
    CurrentReport = nullptr;
    CurrentBand = nullptr;
    CurrentView = nullptr;
    CurrentValue = Variant::Null();

    Terminated = 0;
    Preparing = 1;
    bool result = true;
    AppendActive = 0;
    StartDate = Date();
    StartTime = Time();
    BuildingReport = this;
    FirstPass = 0;
    FinalPass = 1;
    PreparedPageNo = 0;
    EMFPages->Clear();

    try {
        if (TwoPass) {
            FirstPass = 1;
            FinalPass = 0;
            if (!UsesDialog(*this)) {
                RunBuildPass(nullptr);
            } else {
                SetUpDialog(*this, FirstPassLabel);
                ProgressForm->RunModal(this);
            }
        } else if (!UsesDialog(*this)) {
            RunBuildPass(nullptr);
        } else {
            SetUpDialog(*this, BuildLabel);
            if (ProgressForm->Visible()) {
                // The final pass of a two-pass build, inside the dialog of the first.
                if (!FirstPassTerminated)
                    TwoPass = -1;
                RunBuildPass(nullptr);
            } else {
                TotalPages = 0;
                if (ProgressForm->RunModal(this) == mrCancel)
                    result = false;
            }
        }
    } catch (...) {
        EndPreparation(*this);
        throw;
    }
    EndPreparation(*this);
    return result;
}

void TznReport::RunBuildPass(TProgressForm*)
{
    const int16_t twoPass = TwoPass;
    try {
        BuildPages();
        if (FinalPass) {
            // Ends the dialog once the worker is back in its loop; nothing when it is not shown.
            if (ProgressForm)
                ProgressForm->SetModalResult(Terminated ? mrCancel : mrOk);
            return;
        }
        FirstPassTerminated = Terminated;
        TotalPages = EMFPages->Count();
        TwoPass = 0;
        Prepare(); // the final pass
        TwoPass = -1;
    } catch (...) {
        // A build left by an exception keeps its two-pass option and closes
        // its dialog once the exception has been shown.
        TwoPass = twoPass;
        if (ProgressForm)
            ProgressForm->SetModalResult(mrCancel);
        throw;
    }
}

void TznReport::BuildPages()
{
    BuiltFromTemplate = 1;
    DocumentMode = 1;
    Values->SetSorted(true);
    try {
        StartDocument();
    } catch (...) {
        // Failures of the document start are not build errors.
    }

    if (!BuildFailed) {
        DoProgress(PreparedPageNo + 1);
        const int32_t count = Pages->Count();
        for (int32_t i = 0; i < count; ++i)
            PageBuild(*Pages->Items(i)).IsSubReportPage = 0;

        std::vector<int32_t> firstPage(static_cast<size_t>(count), 0);
        std::vector<int32_t> pageCount(static_cast<size_t>(count), 0);
        int32_t lastBegun = -1;
        auto endBegun = [&] {
            for (int32_t i = lastBegun; i >= 0; --i)
                EndBuild(*Pages->Items(i));
            lastBegun = -1;
        };

        try {
            for (int32_t i = 0; i < count && !BuildFailed; ++i) {
                TemplatePageNo = i + 1;
                lastBegun = i; // a page whose forming failed still has bands to free
                BeginBuild(*Pages->Items(i));
            }
            if (!BuildFailed) {
                for (int32_t i = 0; i < count; ++i) {
                    TznPage* page = Pages->Items(i);
                    CurrentTemplatePage = page;
                    if (PageBuild(*page).IsSubReportPage)
                        continue; // built where its sub-report object stands
                    if (OnBeginPage)
                        OnBeginPage(i);
                    PageRun(*page).Recording = 0;
                    firstPage[static_cast<size_t>(i)] = EMFPages->Count();
                    TemplatePageNo = i + 1;
                    try {
                        BuildPage(*page);
                    } catch (const Exception& error) {
                        SetBuildError("Errore. " + error.message());
                    }
                    if (!BuildFailed && OnEndPage)
                        OnEndPage(1);

                    // Hand the open prepared page over to the next template
                    // page, or close what is still open.
                    AppendActive = 0;
                    if (PreparedPageNo > 0) {
                        --PreparedPageNo;
                        if (i < count - 1 && Pages->Items(i + 1)->AppendToPrevious) {
                            AppendActive = 1;
                        } else {
                            while (PreparedPageNo < EMFPages->Count() &&
                                   EMFPages->Items(PreparedPageNo)->Metafile) {
                                TPreparedPage* prepared = EMFPages->Items(PreparedPageNo);
                                if (prepared->Canvas) {
                                    if (PageCanvas == prepared->Canvas.get())
                                        PageCanvas = nullptr;
                                    prepared->Canvas.reset();
                                }
                                ++PreparedPageNo;
                            }
                            DoProgress(PreparedPageNo);
                        }
                    }
                    if (!BuildFailed)
                        pageCount[static_cast<size_t>(i)] = EMFPages->Count() - firstPage[static_cast<size_t>(i)];
                    if (BuildingReport && BuildingReport->Terminated)
                        break;
                }
            }
            if (!BuildFailed && OnEndDoc)
                OnEndDoc();
        } catch (...) {
            // An exception leaving the build still gives the data sources
            // back (freeing the bands) and puts the build state in order.
            endBegun();
            CrossDrawing = 0;
            CloseOpenPages(*EMFPages);
            Values->SetSorted(false);
            throw;
        }
        endBegun();
        CloseOpenPages(*EMFPages);

        if (!BuildFailed) {
            DoProgress(PreparedPageNo);
            if (BuildingReport && BuildingReport->InterleavePages && !BuildingReport->Terminated) {
                const bool computes = (TwoPass != 0) == (FirstPass != 0);
                // An order kept from the first pass fits only the same pages.
                if (computes || TotalPages != EMFPages->Count() || !PageOrderIsPermutation(*EMFPages)) {
                    if (!ComputePageOrder(firstPage, pageCount, EMFPages->Count()))
                        PageOrder.fill(0);
                }
                if (!FirstPass)
                    ApplyPageOrder(*EMFPages);
            }
        }
    }
    Values->SetSorted(false);
}

void TznReport::StartDocument()
{
    ProcessMessages();
    CurrentReport = this;
    if (OnBeginDoc)
        OnBeginDoc();
    BindValues();
}

void TznReport::BindValues()
{
    if (BuildFailed)
        return;
    UsesBlobValues = 0;
    for (int i = 0; i < Values->Count(); ++i) {
        TznValue* value = Values->Items(i);
        if (value->EffectiveKind() != vkDataField)
            continue;
        value->DataSet = FindDataSetByName(value->DataSetName);
        if (!value->DataSet) {
            CurrentView = nullptr; // the look-up has recorded the error
            return;
        }
        if (!value->DataSet->Active())
            continue; // keeps its previous field
        value->Field = value->DataSet->FindField(value->FieldName);
        if (!value->Field) {
            CurrentView = nullptr;
            SetBuildError("Non è stato possibile reperire il campo: " + value->DataSet->Name() + "." +
                          value->FieldName);
            return;
        }
        if (IsBlobField(value->Field->DataType()))
            UsesBlobValues = 1;
    }
}

void TznReport::DoDrawObject(TznView* view)
{
    if (OnDrawObject)
        OnDrawObject(view);
}

void TznReport::DoDrawedObject(TznView* view)
{
    if (OnDrawedObject)
        OnDrawedObject(view);
}

void TznReport::DoProgress(int32_t n)
{
    if (OnProgress) {
        OnProgress(n);
        return;
    }
    if (!ShowProgress)
        return;
    if (ProgressForm) {
        std::string text = ProgressForm->FirstCaption + "  " + std::to_string(n);
        if (BuildingReport && BuildingReport->TwoPass && BuildingReport->FinalPass)
            text += " di " + std::to_string(TotalPages);
        ProgressForm->SetLabelText(text);
    }
    ProcessMessagesOnBudget(); // where the dialog's cancel is seen
}

} // namespace zn
