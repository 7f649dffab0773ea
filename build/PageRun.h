#pragma once
// What a template page keeps during one build pass beyond what its bands
// read (those are in TznPageBuild, build/BandEngine.h): whether its bands
// were arranged and its aggregates collected, and, for a page shown by a
// sub-report object, the band actions recorded while its data levels run
// and the replay position. Run-time only, never stored.
#include <cstdint>
#include <vector>

namespace zn {

class TznBand;
class TznPage;

// What a recorded band action does.
enum TBandActionKind : uint8_t {
    baShow = 0,  // show the band
    baFirst = 1, // move its data source to the first record
    baNext = 2,  // move its data source to the next record
};

struct TBandAction {
    TznBand* Band = nullptr;
    uint8_t Action = baShow; // TBandActionKind
};

struct TznPageRun {
    uint8_t Prepared = 0;  // the aggregate pre-pass ran in this build pass
    uint8_t Arranged = 0;  // the objects carry band positions: the end of the pass gives them back
    uint8_t Recording = 0; // band output is recorded as actions instead of drawn (sub-report pages)
    int32_t ReplayPos = 0; // next action to replay
    TznBand* PendingSubReportBand = nullptr; // band whose own sub-reports were interrupted
    std::vector<TBandAction> BandActions;    // recorded while Recording is 1
};

// The run state of `page`, made on first use.
TznPageRun& PageRun(const TznPage& page);
// The run state of `page` when it has one, else nullptr (also for null).
TznPageRun* FindPageRun(const TznPage* page);
// Drops the run state of a page whose build has ended or that is freed.
void ForgetPageRun(const TznPage* page);

// Appends one action to the page's recorded actions.
void RecordBandAction(TznPage& page, TznBand* band, uint8_t action);
// Empties the page's recorded actions.
void ClearBandActions(TznPage& page);

} // namespace zn
