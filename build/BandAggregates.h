#pragma once
// Band aggregates: every data band keeps the running values of the SUM,
// AVG, MIN and MAX calls of the text objects it serves. The cells are
// registered in the aggregate pre-pass (expr/Aggregates.h); here they get
// their start values when the band's data source restarts or a group
// breaks, take in every record as the source moves, and grow one cell per
// table record for the table bands. The report's OnDataSetWork event is
// raised for every step of a band's data source.
#include <cstdint>

#include "model/Report.h" // TznDataSetOperation

namespace zn {

class TznBand;

// After a step of the band's data source: 2 (moved to the first record)
// restarts every cell of the band and takes in the record; 3 (moved to the
// next record) takes in the record; any other operation does nothing.
void DoAggregate(TznBand& band, uint8_t operation);

// Restarts the plain cells of group level `level` and below (a group break
// at that level, on the master data band); cells of higher levels keep
// their values and table cells are never restarted. Then the band's
// RecordCount is 0 and its ResetCount one more. Nothing in the first pass
// of a two-pass build.
void ResetAggregates(TznBand& band, uint8_t level);

// Takes in the current record of the band's data source: every plain cell
// evaluates its argument (an empty text counts as 0) and adds, averages or
// compares it; then, for a table row drawn in the master data band, the
// cell of this table record in each table cell list. Nothing in the first
// pass, without a data source or at its end. Exceptions of the evaluation
// pass to the caller.
void AccumulateAggregates(TznBand& band);

// Raises the current report's OnDataSetWork for a step of the band's data
// source, when the handler is assigned and a band object of the band's
// kind names that source; the handler may change the source's record
// count (RangeEndCount). The run-time bands call it through BandEngine.
void DoBandDataSetWork(TznBand& band, TznDataSetOperation operation);

// Installs the band reader of the aggregate functions and the data-source
// event of the run-time bands (BandEngine.DoDataSetWork). The program's and
// the tests' start-up call it before a build.
void InstallBandAggregates();

} // namespace zn
