#include "export/ExportDriver.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <memory>
#include <vector>

#include "build/EMFPages.h"
#include "export/ExportFilter.h"
#include "export/ProgressFilterForm.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "platform/Codec.h"
#include "platform/EmfRecords.h"
#include "platform/Exception.h"
#include "platform/Font.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Metafile.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

namespace zn {

namespace {

// The worker of the running export reached its end (FinishDocument ran);
// an export whose worker was ended by an exception is not kept.
bool ExportWorkerDone = false;

// Items the filter has had, kept with the storage of their strings for the
// items of the pages that follow while the worker runs.
std::vector<std::unique_ptr<Rec>> SpareItems;

// An item to fill: a spare one, or a new one.
std::unique_ptr<Rec> TakeItem()
{
    if (SpareItems.empty())
        return std::make_unique<Rec>();
    std::unique_ptr<Rec> item = std::move(SpareItems.back());
    SpareItems.pop_back();
    return item;
}

// Puts back an item that was not used; answers true (the walk goes on).
bool KeepSpare(std::unique_ptr<Rec> item)
{
    SpareItems.push_back(std::move(item));
    return true;
}

// Empties ExportItems; its items become spares.
void FreeExportItems()
{
    if (!ExportItems)
        return;
    for (int i = 0; i < ExportItems->Count(); ++i)
        SpareItems.emplace_back(ExportItems->ObjectAs<Rec>(i));
    ExportItems->Clear();
}

// ExportItems for the worker's lifetime, freed with its items however the worker ends.
class ExportItemsScope {
public:
    ExportItemsScope()
    {
        FreeExportItems();
        delete ExportItems;
        // Kept in the order of the items' keys by CollectTextRecord, which
        // compares the places themselves rather than their key texts.
        ExportItems = new TStringList();
    }
    ~ExportItemsScope()
    {
        FreeExportItems();
        delete ExportItems;
        ExportItems = nullptr;
        SpareItems.clear();
    }
    ExportItemsScope(const ExportItemsScope&) = delete;
    ExportItemsScope& operator=(const ExportItemsScope&) = delete;
};

// The report's filter pointer for the lifetime of one export.
class ExportFilterScope {
public:
    ExportFilterScope(TznReport& report, TznExportFilter* filter) : report_(report) { report_.ExportFilter = filter; }
    ~ExportFilterScope() { report_.ExportFilter = nullptr; }
    ExportFilterScope(const ExportFilterScope&) = delete;
    ExportFilterScope& operator=(const ExportFilterScope&) = delete;

private:
    TznReport& report_;
};

// The shared export progress dialog for one run, freed however the run ends.
class ProgressFilterFormScope {
public:
    ProgressFilterFormScope()
    {
        delete ProgressFilterForm;
        ProgressFilterForm = new TProgressFilterForm(nullptr);
    }
    ~ProgressFilterFormScope()
    {
        delete ProgressFilterForm;
        ProgressFilterForm = nullptr;
    }
    ProgressFilterFormScope(const ProgressFilterFormScope&) = delete;
    ProgressFilterFormScope& operator=(const ProgressFilterFormScope&) = delete;
};

std::string FilterDescription(const TznExportFilterClass& filterClass)
{
    const int32_t count = std::clamp<int32_t>(FilterCount, 0, RegistrySize);
    for (int32_t i = 0; i < count; ++i)
        if (FilterRegistry[i].FilterClass == filterClass)
            return FilterRegistry[i].Description;
    return {};
}

} // namespace

std::string ExportItemKey(int32_t y, int32_t x) { return PadNumber(y) + PadNumber(x); }

int CompareExportPlaces(int32_t y1, int32_t x1, int32_t y2, int32_t x2)
{
    // Keys of places without a negative coordinate are twenty digits:
    // their text order is the order of y, then x.
    if (y1 >= 0 && x1 >= 0 && y2 >= 0 && x2 >= 0) {
        if (y1 != y2)
            return y1 < y2 ? -1 : 1;
        return x1 == x2 ? 0 : (x1 < x2 ? -1 : 1);
    }
    return CompareText(ExportItemKey(y1, x1), ExportItemKey(y2, x2));
}

bool CollectTextRecord(const emf::Record& record, const emf::DcState& state)
{
    if (record.type != emf::EMR_EXTTEXTOUTA && record.type != emf::EMR_EXTTEXTOUTW)
        return true;
    if (!ExportItems)
        return true;
    std::unique_ptr<Rec> item = TakeItem();
    // A text record whose string runs past the record carries no text to pass on.
    if (!emf::ReadRecordText(record, item->Text))
        return KeepSpare(std::move(item));

    // The reference point (ptlReference); the items arrive mostly in reading
    // order: the end of the list is tried first.
    const int32_t x = record.i32(36);
    const int32_t y = record.i32(40);
    auto compareWith = [&](int index) {
        const Rec& other = *ExportItems->ObjectAs<Rec>(index);
        return CompareExportPlaces(y, x, other.Y, other.X);
    };
    int low = 0;
    int high = ExportItems->Count();
    if (high > 0) {
        const int last = compareWith(high - 1);
        if (last == 0)
            return KeepSpare(std::move(item)); // the first text drawn at this point wins
        if (last > 0)
            low = high;
        else
            --high;
    }
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (compareWith(middle) > 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < ExportItems->Count() && compareWith(low) == 0)
        return KeepSpare(std::move(item));

    item->X = x;
    item->Y = y;
    item->FontName = state.font.FaceName;
    item->FontHeight = state.font.Height;
    item->FontStyle = 0;
    if (state.font.Weight == 700)
        item->FontStyle |= fsBold;
    if (state.font.Italic)
        item->FontStyle |= fsItalic;
    if (state.font.Underline)
        item->FontStyle |= fsUnderline;
    item->Color = static_cast<int32_t>(state.textColor & 0xFFFFFF);
    ExportItems->InsertObject(low, std::string(), item.get());
    item.release();
    return true;
}

void TznReport::ExportToFile(const TznExportFilterClass& filterClass, const std::string& fileName)
{
    if (!filterClass.Create)
        throw Exception("Filtro di esportazione non valido: " + filterClass.ClassName);
    const std::string description = FilterDescription(filterClass);

    // The target is replaced only when the whole export has succeeded; a
    // declined or failed export leaves whatever stood there.
    SafeFileWriter output(fileName);
    std::unique_ptr<TznExportFilter> filter = filterClass.Create(&output.Stream());
    ExportFilterScope filterScope(*this, filter.get());
    filter->Report = this;
    filter->FileName = fileName;

    if (!filter->ConfirmOptions())
        return; // the filter goes, the temporary file with it

    if (EMFPages->Count() == 0) {
        Prepare();
        if (BuildFailed) {
            // Shown as on the preview road; a report that failed is not exported.
            BuildFailed = 0;
            EMFPages->Clear();
            MessageBox(BuildErrorText, "Errore", MessageIcon::Error, MessageButtons::Ok);
            return;
        }
    }

    ExportWorkerDone = false;
    ExportCancelled = 0;
    if (WidgetsAvailable()) {
        ProgressFilterFormScope dialog;
        ProgressFilterForm->Label1->setText(QString::fromStdString(description));
        ProgressFilterForm->OnStart = [this](TProgressFilterForm* sender) { RunExport(sender); };
        ProgressFilterForm->RunModal();
    } else {
        RunExport(nullptr);
    }
    if (!ExportWorkerDone)
        return; // the worker failed and its error was shown: the output is not kept

    filter->Close();
    filter.reset();
    output.Commit();
}

void TznReport::RunExport(TProgressFilterForm*)
{
    ExportWorkerDone = false;
    TFont itemFont;
    ExportItemsScope items;

    if (ProgressFilterForm) {
        ProgressFilterForm->ProgressBar1->setMaximum(std::max(EMFPages->Count(), 0));
        ProgressFilterForm->ProgressBar1->setValue(0);
    }
    TznExportFilter* filter = ExportFilter;
    for (int32_t i = 0; i < EMFPages->Count() && !ExportCancelled; ++i) {
        const TPreparedPage* page = EMFPages->Items(i);
        const TMetafile* metafile = page->Metafile.get();
        const int32_t width = metafile ? metafile->Width() : 0;
        const int32_t height = metafile ? metafile->Height() : 0;
        if (filter)
            filter->StartPage(width, height);
        if (metafile && !metafile->Empty())
            emf::Enumerate(metafile->Bytes(), &CollectTextRecord);
        for (int j = 0; j < ExportItems->Count(); ++j) {
            const Rec& item = *ExportItems->ObjectAs<Rec>(j);
            itemFont.SetName(item.FontName);
            itemFont.SetHeight(item.FontHeight);
            itemFont.SetStyle(item.FontStyle);
            itemFont.SetColor(item.Color);
            if (filter)
                filter->WriteText(item.X, item.Y, item.Text, itemFont);
        }
        FreeExportItems();
        if (filter)
            filter->FinishPage();
        if (ProgressFilterForm)
            ProgressFilterForm->SetPosition(i + 1);
        ProcessMessages(); // where the dialog's cancel button acts
    }
    if (filter)
        filter->FinishDocument();
    ExportWorkerDone = true;
    if (ProgressFilterForm)
        ProgressFilterForm->Close();
}

} // namespace zn
