#pragma once
// Counters of the page-building engine read by the names LINE#,
// LINETHROUGH#, COLUMN# and CURRENT# of report expressions. The run-time
// bands and the page builder install the readers; until then, and for a
// null band or page, the counters read 0.
#include <cstdint>

namespace zn {

class TznBand;
class TznPage;

struct TBandCounters {
    // Number of the record within the current run of the band's data band, from 1.
    int32_t (*LineNo)(const TznBand& band) = nullptr;
    // Number of the record over all runs of the band, from 1.
    int32_t (*LineThroughNo)(const TznBand& band) = nullptr;
    // Number of the table record whose cell is being drawn, from 1.
    int32_t (*ColumnNo)(const TznPage& page) = nullptr;
    // Running number of the data records shown on the template page, from 1.
    int32_t (*CurrentNo)(const TznPage& page) = nullptr;
};

inline TBandCounters BandCounters;

inline int32_t BandLineNo(const TznBand* band)
{
    return band && BandCounters.LineNo ? BandCounters.LineNo(*band) : 0;
}

inline int32_t BandLineThroughNo(const TznBand* band)
{
    return band && BandCounters.LineThroughNo ? BandCounters.LineThroughNo(*band) : 0;
}

inline int32_t PageColumnNo(const TznPage* page)
{
    return page && BandCounters.ColumnNo ? BandCounters.ColumnNo(*page) : 0;
}

inline int32_t PageCurrentNo(const TznPage* page)
{
    return page && BandCounters.CurrentNo ? BandCounters.CurrentNo(*page) : 0;
}

} // namespace zn
