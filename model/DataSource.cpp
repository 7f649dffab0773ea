#include "model/DataSource.h"

#include <cstdint>
#include <exception>
#include <map>

#include "expr/Expr.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/NumberFormat.h"
#include "platform/Variant.h"

namespace zn {

namespace {

// What a data set looked like before the first source took hold of it.
// Several sources (or bands) may walk one data set during a build and let it
// go in any order; it is put back only when the last of them lets go, so it
// ends as it was found whatever the order.
struct DataSetHold {
    int holders = 0;
    bool wasActive = false;
    int32_t recNo = 0;
    bool controlsOff = false; // a holder switched its controls off
};

std::map<const TDataSet*, DataSetHold>& Holds()
{
    static std::map<const TDataSet*, DataSetHold> holds;
    return holds;
}

const char* const FilterErrorText = "Errore nell'espressione del filtro della banda.";

} // namespace

// ---------------------------------------------------------------- TznDataset

TznDataset::TznDataset(TComponent* owner) : TComponent(owner)
{
    if (!owner)
        SetName("N" + IntToStr(static_cast<int64_t>(reinterpret_cast<uintptr_t>(this))));
}

TznDataset::~TznDataset()
{
    if (CurrentReport && CurrentReport->DataSets) {
        TStringList& list = *CurrentReport->DataSets;
        const int index = list.IndexOfObject(this);
        if (index >= 0)
            list.Delete(index);
    }
}

void TznDataset::Init() {}

void TznDataset::Exit() {}

void TznDataset::First()
{
    RecordNo = 0;
    if (OnFirst)
        OnFirst(this);
}

void TznDataset::Prior()
{
    --RecordNo;
    if (OnPrior)
        OnPrior(this);
}

void TznDataset::Next()
{
    ++RecordNo;
    if (OnNext)
        OnNext(this);
}

bool TznDataset::RangeEof()
{
    bool eof = RangeEnd == reCount && RecordNo >= RangeEndCount;
    if (OnCheckEOF)
        OnCheckEOF(this, eof);
    return eof;
}

bool TznDataset::Eof()
{
    const bool eof = RangeEof();
    // Without a count and without a handler the walk would never end.
    if (RangeEnd != reCount && !OnCheckEOF)
        return true;
    return eof;
}

// ---------------------------------------------------------------- TznDBDataSet

TznDBDataSet::TznDBDataSet(TComponent* owner) : TznDataset(owner) {}

TznDBDataSet::~TznDBDataSet()
{
    if (initCount_ > 0) {
        initCount_ = 0;
        ReleaseHold();
    }
}

TDataSet* TznDBDataSet::GetDataSet()
{
    if (!dataSet_) {
        LastError = "Dataset non assegnato: " + Name();
        return nullptr;
    }
    if (dataSet_->Active())
        LastError.clear();
    else if (InitDone)
        LastError = "Dataset chiuso: " + dataSet_->Name();
    return dataSet_;
}

void TznDBDataSet::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    TDataSet* old = dataSet_;
    dataSet_ = dataSet;
    if (old && old != held_)
        old->RemoveFreeNotification(this);
    if (dataSet_)
        dataSet_->FreeNotification(this);
}

void TznDBDataSet::Notification(TComponent* component, Operation operation)
{
    if (operation == Operation::opRemove && component) {
        if (component == dataSet_)
            dataSet_ = nullptr;
        if (component == held_) {
            // Nothing is left to put back.
            Holds().erase(held_);
            held_ = nullptr;
        }
    }
    TznDataset::Notification(component, operation);
}

void TznDBDataSet::ReleaseHold()
{
    TDataSet* ds = held_;
    held_ = nullptr;
    if (!ds)
        return;
    if (ds != dataSet_)
        ds->RemoveFreeNotification(this);
    auto it = Holds().find(ds);
    if (it == Holds().end())
        return;
    if (--it->second.holders > 0)
        return;
    const DataSetHold hold = it->second;
    Holds().erase(it);
    if (hold.controlsOff)
        ds->EnableControls();
    try {
        if (hold.wasActive)
            ds->SetRecNo(hold.recNo);
        else
            ds->SetActive(false);
    } catch (const std::exception&) {
        // Putting the data set back never fails the build's end.
    }
}

void TznDBDataSet::Init()
{
    LastError.clear();
    ForcedEof = false;
    TDataSet* ds = GetDataSet();
    if (!ds)
        return;

    if (initCount_ > 0 && ds == held_) {
        // A further use inside the first one: the state is already saved.
        if (!LastError.empty())
            return;
        ApplyFilter(true);
        ++initCount_;
        return;
    }
    if (initCount_ > 0) {
        // Bound to another data set meanwhile: the old one is let go.
        initCount_ = 0;
        InitDone = false;
        ReleaseHold();
    }

    WasActive = ds->Active();
    if (!WasActive) {
        try {
            ds->Open();
        } catch (const std::exception& e) {
            LastError = "Non è stato possibile aprire il Dataset: " + ds->Name() + "\r\n" + e.what();
            return;
        }
    }
    SavedRecNo = ds->RecNo();
    ControlsWereDisabled = ds->ControlsDisabled();

    DataSetHold& hold = Holds()[ds];
    if (hold.holders == 0) {
        hold.wasActive = WasActive;
        hold.recNo = SavedRecNo;
        hold.controlsOff = false;
    }
    ++hold.holders;
    held_ = ds;
    ds->FreeNotification(this);
    initCount_ = 1;
    if (DisableControls && !ds->ControlsDisabled()) {
        ds->DisableControls();
        hold.controlsOff = true;
    }

    try {
        ApplyFilter(true);
    } catch (...) {
        initCount_ = 0;
        ReleaseHold();
        throw;
    }
    InitDone = true;
}

void TznDBDataSet::Exit()
{
    if (initCount_ == 0) {
        InitDone = false;
        return;
    }
    if (--initCount_ > 0)
        return;
    InitDone = false;
    ReleaseHold();
}

void TznDBDataSet::First()
{
    if (TDataSet* ds = GetDataSet()) {
        if (RangeBegin == rbCurrent) {
            try {
                if (ds->Eof())
                    ds->Refresh();
                ds->SetRecNo(SavedRecNo);
            } catch (const std::exception&) {
                // The walk then starts where the data set stands.
            }
        } else {
            ds->First();
        }
    }
    ApplyFilter(true);
    ForcedEof = false;
    TznDataset::First();
}

void TznDBDataSet::Next()
{
    ForcedEof = false;
    if (TDataSet* ds = GetDataSet()) {
        if (RangeEnd == reCurrent && ds->RecNo() == SavedRecNo)
            ForcedEof = true;
        ds->Next();
    }
    ApplyFilter(true);
    TznDataset::Next();
}

void TznDBDataSet::Prior()
{
    ForcedEof = false;
    if (TDataSet* ds = GetDataSet()) {
        if (RangeEnd == reCurrent && ds->RecNo() == SavedRecNo)
            ForcedEof = true;
        ds->Prior();
    }
    ApplyFilter(false);
    TznDataset::Prior();
}

bool TznDBDataSet::Eof()
{
    // The range test first, so that OnCheckEOF hears of every end test.
    if (RangeEof())
        return true;
    if (TDataSet* ds = GetDataSet()) {
        if (ds->Eof())
            return true;
    } else if (RangeEnd != reCount && !OnCheckEOF) {
        // No data set, no count, no handler: nothing could end the walk.
        return true;
    }
    return ForcedEof;
}

void TznDBDataSet::ApplyFilter(bool forward)
{
    if (!Filtered)
        return;
    TDataSet* ds = GetDataSet();
    if (!ds)
        return;
    try {
        while (forward ? !ds->Eof() : !ds->Bof()) {
            Variant value;
            EvaluateExpression(Filter, value);
            if (VarCompare(value, Variant(0)) != 0)
                break;
            if (forward)
                ds->Next();
            else
                ds->Prior();
        }
    } catch (const std::exception&) {
        throw Exception(FilterErrorText);
    }
}

} // namespace zn
