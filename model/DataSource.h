#pragma once
// Data sources: what a data band walks record by record. TznDataset holds
// only a record range and raises events; TznDBDataSet walks a data-set
// component, opening it for the build and putting it back afterwards, with
// a filter expression and ranges relative to the record current at Init.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Component.h"

namespace zn {

class TDataSet;

enum TRangeBegin : uint8_t {
    rbFirst = 0,   // start at the first record
    rbCurrent = 1, // start at the record current at Init
};

enum TRangeEnd : uint8_t {
    reLast = 0,    // run to the end
    reCurrent = 1, // stop after the record current at Init
    reCount = 2,   // stop after RangeEndCount records
};

using TNotifyEvent = std::function<void(TComponent* sender)>;
using TCheckEOFEvent = std::function<void(TComponent* sender, bool& eof)>;

class TznDataset : public TComponent {
public:
    // Without an owner the name is "N" and the object's address in decimal.
    explicit TznDataset(TComponent* owner = nullptr);
    // Leaves the DataSets list of the current report.
    ~TznDataset() override;

    // Prepare for a build and restore afterwards; nothing here.
    virtual void Init();
    virtual void Exit();
    // RecordNo := 0, then OnFirst.
    virtual void First();
    // RecordNo - 1, then OnPrior.
    virtual void Prior();
    // RecordNo + 1, then OnNext.
    virtual void Next();
    // reCount: RecordNo >= RangeEndCount; then OnCheckEOF may change the
    // answer. With any other range and no OnCheckEOF nothing could end the
    // walk, so there are no records.
    virtual bool Eof();

    TRangeBegin RangeBegin = rbFirst;
    TRangeEnd RangeEnd = reLast;
    int32_t RangeEndCount = 0;
    TNotifyEvent OnFirst;
    TNotifyEvent OnNext;
    TNotifyEvent OnPrior;
    TCheckEOFEvent OnCheckEOF;
    // 0 after First, +1 per Next, -1 per Prior.
    int32_t RecordNo = 0;

protected:
    // The count test and OnCheckEOF.
    bool RangeEof();
};

class TznDBDataSet : public TznDataset {
public:
    explicit TznDBDataSet(TComponent* owner = nullptr);
    // A source still initialised gives its data set back first.
    ~TznDBDataSet() override;

    // The bound data set, noting its state in LastError: "Dataset non
    // assegnato: " + this source's name when there is none (result null),
    // "Dataset chiuso: " + its name when it is closed while initialised,
    // empty when it is open.
    TDataSet* GetDataSet();
    // Binds without any check (null unbinds); the source hears of the data
    // set's destruction and forgets it.
    void SetDataSet(TDataSet* dataSet);

    // Opens the data set when closed (a failure lands in LastError, nothing
    // is raised), remembers its record, open state and controls, switches
    // its controls off (DisableControls) and applies the filter. Nested calls
    // are counted: only the first remembers, only the last Exit restores.
    // InitDone is set only when this succeeds. A failing filter raises
    // "Errore nell'espressione del filtro della banda." and leaves the data
    // set as it was found.
    void Init() override;
    // Puts the data set back on its record (or closes it again) and switches
    // its controls on, once no source holds it any more. Never raises.
    void Exit() override;
    void First() override;
    void Prior() override;
    void Next() override;
    // The range test, or the data set's end, or the end of a reCurrent range.
    bool Eof() override;
    // Skips the records that the filter rejects (value 0), moving forward
    // or backward.
    virtual void ApplyFilter(bool forward);

    bool ForcedEof = false;       // the end of a reCurrent range was reached
    bool DisableControls = true;  // the walk switches the data set's controls off
    bool InitDone = false;        // between a successful Init and its Exit
    bool WasActive = false;       // the data set was open before Init
    bool ControlsWereDisabled = false;
    std::string LastError;        // last failure of binding or opening
    std::string Filter;
    bool Filtered = false;
    int32_t SavedRecNo = 0;       // the data set's record at Init

protected:
    void Notification(TComponent* component, Operation operation) override;

private:
    void ReleaseHold();

    TDataSet* dataSet_ = nullptr;
    TDataSet* held_ = nullptr; // the data set this source's Init took hold of
    int initCount_ = 0;
};

} // namespace zn
