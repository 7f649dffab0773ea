#pragma once
// The aggregate functions of report expressions: COUNT, SUM, AVG, MIN and
// MAX. COUNT reads the record counters of the bands and data sets directly.
// SUM, AVG, MIN and MAX work in two phases: in a template page's aggregate
// pre-pass (CollectBand set) every call registers a cell in the data band
// that serves the object's band and gives 1; while the page is built the
// band keeps its cells up to date record by record, and the same call then
// answers its cell's value.
#include <cstdint>
#include <string>

#include "expr/ResolveIdentifier.h" // ExprArgs
#include "model/Kinds.h"
#include "platform/Variant.h"

namespace zn {

class TStringList;
class TznBand;

// What the aggregate functions see of a run-time band. The lists are the
// band's own: a registration adds to them, and the band owns what is added
// (Aggregates: sorted, case ignored, key -> Variant*; CrossAggregates:
// unsorted, key -> std::vector<Variant>*, cell k for table record k).
struct TAggregateBandState {
    uint8_t BandKind = bkNone;
    uint8_t GroupLevel = 0;
    int32_t X = 0;                   // page pixels: the band object's left and width,
    int32_t Width = 0;               // its arranged top and design height
    int32_t Y = 0;
    int32_t Height = 0;
    int32_t RecordCount = 0;         // records accumulated since the last reset
    int32_t ResetCount = 0;          // resets in this build pass
    int32_t MaxRecordCount = 0;      // most table records accumulated in one row
    TStringList* Aggregates = nullptr;
    TStringList* CrossAggregates = nullptr;
};

// The band reader; the band aggregates install it when they start. Until
// then no aggregate call has a band to work with: COUNT() and SUM, AVG, MIN
// and MAX leave their value unassigned.
inline TAggregateBandState (*AggregateBandState)(TznBand& band) = nullptr;

// Level character of the plain cells of report-footer objects: above every
// group level, so that no group break restarts a total over all records.
inline constexpr uint8_t ReportFooterLevel = 0xFF;

// Plain key: function + "(" + argument + ")" + object name + a character
// whose code is the name's length + a character whose code is the level.
// A name is taken to its first 255 bytes, so that its length fits the
// length character.
std::string PlainAggregateKey(const std::string& function, const std::string& argument,
                              const std::string& objectName, uint8_t level);
// Cross key (cells of a table row): the plain key without the level.
std::string CrossAggregateKey(const std::string& function, const std::string& argument,
                              const std::string& objectName);

// Start value of a cell of `function`: the integer 0 for SUM and AVG, Null
// for MIN and MAX (nothing accumulated yet, which prints as the empty text).
// False, leaving value alone, for any other function.
bool AggregateStartValue(const std::string& function, Variant& value);

// Runs the aggregate function upperName (trimmed and upper-cased) on the
// raw argument texts. False, doing nothing, when upperName is not COUNT,
// SUM, AVG, MIN or MAX. Otherwise true: failures are recorded as build
// errors and leave value unassigned; an answer that finds no cell leaves it
// unassigned too. Exceptions of the data sets (a closed one) pass.
bool RunAggregate(const std::string& upperName, const ExprArgs& args, Variant& value);

} // namespace zn
