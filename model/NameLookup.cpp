/*
 * Turns names written in report templates into live objects: components reached through the
 * screen's forms and data modules, data sets, fields and report objects. GetDataSetAndField is the
 * entry for expression names: dotted ones go on to ResolveFieldReference, plain ones to the data
 * source of the band that serves the current object. The lookups lean on global state,
 * CurrentReport, CurrentPage, CurrentView and the BandDataSource hook, so a plain field name
 * resolves only once all of the last three are set. A name that is not found gives null, while a
 * found component that is no data set raises an exception.
 */
#include "model/NameLookup.h"

#include <typeinfo>
#include <utility>

#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Kinds.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/View.h"
#include "platform/Codec.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace zn {

namespace {

// Texts after the full stop are taken to at most 255 characters.
constexpr int64_t MaxNamePart = 255;

// The component as a data set; nullptr stays nullptr.
TDataSet* AsDataSet(TComponent* component)
{
    if (!component)
        return nullptr;
    auto* dataSet = dynamic_cast<TDataSet*>(component);
    if (!dataSet)
        throw Exception("Invalid class typecast");
    return dataSet;
}

} // namespace

TComponent* FindComponentByPath(std::string_view path)
{
    const size_t dot = path.find('.');
    // Only the first full stop splits the path: "Main.Orders.Total" gives owner "MAIN" and
    // component "ORDERS.TOTAL".
    const std::string ownerName = UpperCase(dot == std::string_view::npos ? std::string_view() : path.substr(0, dot));
    const std::string componentName = UpperCase(dot == std::string_view::npos ? path : path.substr(dot + 1));

    TScreen& screen = Screen();
    TComponent* owner = nullptr;
    for (int i = 0; i < screen.FormCount() && !owner; ++i)
        if (UpperCase(screen.Forms(i)->Name()) == ownerName)
            owner = screen.Forms(i);
    // The !owner test skips this loop entirely when a form matched, so a form hides a data module
    // of the same name.
    for (int i = 0; i < screen.DataModuleCount() && !owner; ++i)
        if (UpperCase(screen.DataModules(i)->Name()) == ownerName)
            owner = screen.DataModules(i);
    if (!owner) {
        // Data modules placed on forms: the last match wins.
        for (int i = 0; i < screen.FormCount(); ++i) {
            const TComponent* form = screen.Forms(i);
            for (int j = 0; j < form->ComponentCount(); ++j) {
                TComponent* c = form->Components(j);
                if (dynamic_cast<TDataModule*>(c) && UpperCase(c->Name()) == ownerName)
                    owner = c;
            }
        }
    }
    return owner ? owner->FindComponent(componentName) : nullptr;
}

TDataSet* FindDataSetByName(const std::string& name)
{
    TComponent* found = nullptr;
    const size_t dot = name.find('.');
    if (dot != std::string::npos) {
        if (TComponent* top = FindGlobalComponent(std::string_view(name).substr(0, dot)))
            found = top->FindComponent(AnsiCopy(std::string_view(name).substr(dot + 1), 1, MaxNamePart));
    } else if (CurrentReport && CurrentReport->Owner()) {
        found = CurrentReport->Owner()->FindComponent(name);
    }
    // A component of the wrong class throws here, so the build error below is recorded only when
    // nothing was found.
    if (found)
        return AsDataSet(found);
    SetBuildError("Non è stato trovato il znDataset: " + name);
    return nullptr;
}

std::string_view WithoutQuotes(std::string_view name)
{
    // A lone quote is both front and back; size() - 2 would wrap around for it, hence its own
    // case. For "Total" in quotes, 7 characters, substr(1, 5) leaves the inner five. The result
    // points into the caller's text and must not outlive it.
    if (!name.empty() && name.front() == '"' && name.back() == '"')
        return name.size() == 1 ? std::string_view() : name.substr(1, name.size() - 2);
    return name;
}

void StripQuotes(std::string& name)
{
    const std::string_view stripped = WithoutQuotes(name);
    // Quotes are only ever removed, so an equal size means nothing changed. The view points into
    // name itself, so a separate string is built before name is overwritten.
    if (stripped.size() != name.size())
        name = std::string(stripped);
}

void ResolveFieldReference(const std::string& name, TDataSet*& dataSet, TField*& field)
{
    // Cleared first, so that every early return leaves defined results.
    dataSet = nullptr;
    field = nullptr;
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return;
    const std::string first = name.substr(0, dot);
    std::string rest = AnsiCopy(std::string_view(name).substr(dot + 1), 1, MaxNamePart);

    const size_t secondDot = rest.find('.');
    // A leading quote keeps full stops inside a field name: Orders."Unit.Price" skips this branch
    // and is read as data set and field, while Main.Orders.Price enters it.
    if (!rest.empty() && rest.front() != '"' && secondDot != std::string::npos) {
        // Form.DataSet.Field
        std::string fieldName = AnsiCopy(std::string_view(rest).substr(secondDot + 1), 1, MaxNamePart);
        // Cuts rest down to the data set's name; fieldName has to be copied out before this.
        rest.resize(secondDot);
        if (TComponent* top = FindGlobalComponent(first))
            dataSet = AsDataSet(top->FindComponent(rest));
        StripQuotes(fieldName);
        if (dataSet)
            field = dataSet->FindField(fieldName);
        return;
    }

    // DataSet.Field or DataSet."Field" of the report's owner, else Form.DataSet.
    if (CurrentReport && CurrentReport->Owner())
        dataSet = AsDataSet(CurrentReport->Owner()->FindComponent(first));
    StripQuotes(rest);
    // Once the owner has such a data set the search ends, even if the field is missing; the form
    // reading is not tried.
    if (dataSet) {
        field = dataSet->FindField(rest);
        return;
    }
    if (TComponent* top = FindGlobalComponent(first))
        dataSet = AsDataSet(top->FindComponent(rest));
}

std::string TrimName(std::string_view name)
{
    size_t begin = 0;
    size_t end = name.size();
    // Without the cast, a byte such as 0xE8 would be negative where char is signed, and accented
    // letters would be trimmed as control characters.
    while (begin < end && static_cast<unsigned char>(name[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(name[end - 1]) <= 32)
        --end;
    return std::string(name.substr(begin, end - begin));
}

TExpressionName::TExpressionName(std::string text)
    : Text(std::move(text)), Trimmed(TrimName(Text)), Upper(UpperCase(Trimmed))
{
}

void GetDataSetAndField(const std::string& name, TDataSet*& dataSet, TField*& field,
                        const TExpressionName* remembered)
{
    if (name.find('.') != std::string::npos && !(!name.empty() && name.front() == '"')) {
        ResolveFieldReference(name, dataSet, field);
        return;
    }
    dataSet = nullptr;
    field = nullptr;
    if (!CurrentPage || !CurrentView)
        return;
    const uint8_t kind = FieldBandKind(CurrentView->ParentBandKind);
    if (kind == bkNone)
        return;
    const TznBand* band = CurrentPage->Bands[kind];
    if (!band || !BandDataSource)
        return;
    // A plain data source has no data set. Asked for every field of every
    // record: the data-set source itself is told by its exact type before
    // the search through the hierarchy.
    TznDataset* bandSource = BandDataSource(*band);
    auto* source = bandSource && typeid(*bandSource) == typeid(TznDBDataSet) ? static_cast<TznDBDataSet*>(bandSource)
                                                                            : dynamic_cast<TznDBDataSet*>(bandSource);
    if (source)
        dataSet = source->GetDataSet();
    if (!dataSet)
        return;
    // A fresh TExpressionName holds a null FieldDataSet, which never equals the data set here, so
    // its first use always searches. The name is not compared: the caller must pass the entry made
    // for this same name.
    if (remembered && remembered->FieldDataSet == dataSet && remembered->FieldsStamp == dataSet->FieldsStamp()) {
        field = remembered->Field;
        return;
    }
    field = dataSet->FindField(WithoutQuotes(name));
    // A null field is stored too, so a missing field is not searched for again until the data set
    // or its stamp changes.
    if (remembered) {
        remembered->FieldDataSet = dataSet;
        remembered->FieldsStamp = dataSet->FieldsStamp();
        remembered->Field = field;
    }
}

uint8_t FieldBandKind(uint8_t parentBandKind)
{
    // The order of the tests matters, as the next two check only an upper bound. Kind 8 fails here
    // and stops at the detail test; kind 15 must be caught here; kind 13 passes through all four
    // and gives bkNone.
    if (parentBandKind <= bkMasterFooter || (parentBandKind >= bkColumnHeader && parentBandKind <= bkGroupFooter))
        return bkMasterData;
    if (parentBandKind <= bkDetailFooter)
        return bkDetailData;
    if (parentBandKind <= bkSubDetailFooter)
        return bkSubDetailData;
    if (parentBandKind >= bkTableHeader && parentBandKind <= bkTableFooter)
        return bkTableData;
    return bkNone;
}

TznView* FindObjectByName(const TznReport* report, std::string_view name, const TznView* exclude)
{
    if (!report || !report->Pages)
        return nullptr;
    const std::string wanted = AnsiLength(name) > MaxObjectNameLength ? AnsiCopy(name, 1, MaxObjectNameLength)
                                                                       : std::string(name);
    for (const TznPage* page : report->Pages->List)
        for (TznView* view : page->Objects)
            if (view != exclude && SameText(view->Name, wanted))
                return view;
    return nullptr;
}

TDateTime GetFileDateTime(const std::string& fileName) { return FileLastWriteTime(fileName); }

int32_t DataSetRecordCount(const TDataSet* dataSet) { return dataSet ? dataSet->RecordCount() : 0; }

} // namespace zn
