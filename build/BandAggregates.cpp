#include "build/BandAggregates.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "build/Band.h"
#include "build/BandEngine.h"
#include "expr/Aggregates.h"
#include "expr/Expr.h"
#include "model/BandView.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/View.h"
#include "platform/Variant.h"

namespace zn {

static_assert(std::is_same_v<TAggregateCells, std::vector<Variant>>,
              "the aggregate functions read table cells as a vector of values");

namespace {

// What a key says of its cell.
struct KeyParts {
    std::string_view function;
    std::string_view argument;
    uint8_t level = 0; // plain keys only
};

// Function: the first three characters; argument: from the fifth on, up to
// the ")" before the object name, whose length the length character gives.
bool ParseKey(std::string_view key, bool plain, KeyParts& parts)
{
    const size_t tail = plain ? 2 : 1; // length character [+ level character]
    if (key.size() < 5 + tail)
        return false;
    const size_t nameLength = static_cast<unsigned char>(key[key.size() - tail]);
    const size_t fixed = 5 + tail + nameLength; // F, "(", ")", the name and the tail
    if (key.size() < fixed)
        return false;
    parts.function = key.substr(0, 3);
    parts.argument = key.substr(4, key.size() - fixed);
    parts.level = plain ? static_cast<uint8_t>(key.back()) : 0;
    return true;
}

// Records taken into each AVG cell since that cell was restarted: a cell of
// an outer group keeps its own count across the inner groups' resets, and
// a table column its own across rows that did not reach it.
struct BandCounts {
    std::unordered_map<const Variant*, int32_t> plain;
    std::unordered_map<const TAggregateCells*, std::vector<int32_t>> cross;
};

std::unordered_map<const TznBand*, BandCounts>& Counts()
{
    static std::unordered_map<const TznBand*, BandCounts> counts;
    return counts;
}

// The argument's value for a record: an empty text counts as 0.
Variant Evaluate(std::string_view argument)
{
    Variant value;
    EvaluateExpression(std::string(argument), value);
    if (value.isString() && value.stringValue().empty())
        value = Variant(0);
    return value;
}

// cell := the function applied to the cell and value; count is the cell's
// record count for AVG (grown here).
void Apply(std::string_view function, Variant& cell, const Variant& value, int32_t& count)
{
    if (function == "SUM") {
        cell = VarAdd(cell, value);
    } else if (function == "AVG") {
        cell = VarDivide(VarAdd(VarMul(cell, Variant(count)), value), Variant(static_cast<int64_t>(count) + 1));
        ++count;
    } else if (function == "MIN" || function == "MAX") {
        // A Null value carries nothing to compare; a Null cell has had no
        // record yet.
        if (value.isNull())
            return;
        if (cell.isNull() || (function == "MIN" ? VarCompare(value, cell) < 0 : VarCompare(value, cell) > 0))
            cell = value;
    }
}

// Field names without a data-source name in the arguments belong to the
// band whose cells they fill, whatever object was drawn last: a scratch
// object of the band's kind is the current object while they are evaluated.
class ArgumentScope {
public:
    explicit ArgumentScope(uint8_t bandKind) : scratch_(nullptr), saved_(CurrentView)
    {
        scratch_.ParentBandKind = bandKind;
        CurrentView = &scratch_;
    }
    ~ArgumentScope() { CurrentView = saved_; }
    ArgumentScope(const ArgumentScope&) = delete;
    ArgumentScope& operator=(const ArgumentScope&) = delete;

private:
    TznView scratch_;
    TznView* saved_;
};

bool AtRecord(TznDataset* source) { return source && !source->Eof(); }

void AccumulatePlain(TznBand& band, BandCounts& counts)
{
    std::string_view previousArgument;
    Variant previousValue;
    bool havePrevious = false;
    for (int i = 0; i < band.Aggregates.Count(); ++i) {
        KeyParts parts;
        Variant* cell = band.Aggregates.ObjectAs<Variant>(i);
        if (!cell || !ParseKey(band.Aggregates.Strings(i), true, parts))
            continue;
        // The same argument under several functions or objects, next to
        // each other in key order, is evaluated once per record.
        if (!havePrevious || parts.argument != previousArgument) {
            previousValue = Evaluate(parts.argument);
            previousArgument = parts.argument;
            havePrevious = true;
        }
        int32_t others = 0; // only AVG keeps a count
        int32_t& count = parts.function == "AVG" ? counts.plain[cell] : others;
        Apply(parts.function, *cell, previousValue, count);
    }
}

// Appends cells with their start values until the list holds `size` cells.
void AddCrossCell(TAggregateCells& cells, std::vector<int32_t>& counts, std::string_view function, size_t size)
{
    if (counts.size() > cells.size())
        counts.resize(cells.size());
    while (cells.size() < size) {
        Variant start;
        AggregateStartValue(std::string(function), start);
        cells.push_back(start);
        counts.push_back(0);
    }
    counts.resize(cells.size(), 0);
}

void AccumulateCross(TznBand& band, BandCounts& counts)
{
    if (band.RecordCount < 1)
        return;
    const size_t record = static_cast<size_t>(band.RecordCount);
    for (int i = 0; i < band.CrossAggregates.Count(); ++i) {
        KeyParts parts;
        TAggregateCells* cells = band.CrossAggregates.ObjectAs<TAggregateCells>(i);
        if (!cells || !ParseKey(band.CrossAggregates.Strings(i), false, parts))
            continue;
        std::vector<int32_t>& cellCounts = counts.cross[cells];
        AddCrossCell(*cells, cellCounts, parts.function, record);
        const Variant value = Evaluate(parts.argument);
        Apply(parts.function, (*cells)[record - 1], value, cellCounts[record - 1]);
    }
}

// The band object of a data kind that names the band's data source.
TznBandView* SourceBandView(const TznBand& band, const std::string& sourceName)
{
    if (!CurrentReport || !CurrentReport->Pages)
        return nullptr;
    for (TznPage* page : CurrentReport->Pages->List) {
        if (!page)
            continue;
        for (TznView* view : page->Objects) {
            auto* bandView = dynamic_cast<TznBandView*>(view);
            if (!bandView)
                continue;
            const uint8_t kind = bandView->GetBandType();
            const bool dataKind =
                kind == bkMasterData || kind == bkDetailData || kind == bkSubDetailData || kind == bkTableData;
            if (dataKind && kind == band.BandKind && bandView->FormatString == sourceName)
                return bandView;
        }
    }
    return nullptr;
}

} // namespace

void DoAggregate(TznBand& band, uint8_t operation)
{
    if (operation == opFirst) {
        // A restarted data source restarts every level: a cell of an outer
        // group would otherwise begin from whatever the previous run left.
        ResetAggregates(band, 0xFF);
        AccumulateAggregates(band);
    } else if (operation == opNext) {
        AccumulateAggregates(band);
    }
}

void ResetAggregates(TznBand& band, uint8_t level)
{
    if (FirstPass)
        return;
    auto found = Counts().find(&band);
    BandCounts* counts = found == Counts().end() ? nullptr : &found->second;
    for (int i = 0; i < band.Aggregates.Count(); ++i) {
        KeyParts parts;
        Variant* cell = band.Aggregates.ObjectAs<Variant>(i);
        if (!cell || !ParseKey(band.Aggregates.Strings(i), true, parts) || parts.level > level)
            continue;
        if (AggregateStartValue(std::string(parts.function), *cell) && counts)
            counts->plain.erase(cell);
    }
    band.RecordCount = 0;
    ++band.ResetCount;
}

void AccumulateAggregates(TznBand& band)
{
    if (FirstPass || !AtRecord(band.DataSet))
        return;
    // Table cells fill only while a row of the master data band is drawn
    // for one of its records.
    TznBand* masterData = CurrentPage ? CurrentPage->Bands[bkMasterData] : nullptr;
    const bool tableRow = CurrentBand && CurrentBand->BandKind == bkMasterData && masterData &&
                          AtRecord(masterData->DataSet);

    BandCounts* counts = nullptr;
    std::optional<ArgumentScope> scope;
    if (band.Aggregates.Count() > 0 || (tableRow && band.CrossAggregates.Count() > 0)) {
        counts = &Counts()[&band];
        scope.emplace(band.BandKind);
    }
    if (counts)
        AccumulatePlain(band, *counts);
    ++band.RecordCount;
    if (!tableRow)
        return;
    if (counts)
        AccumulateCross(band, *counts);
    if (band.RecordCount > band.MaxRecordCount)
        band.MaxRecordCount = band.RecordCount;
}

void DoBandDataSetWork(TznBand& band, TznDataSetOperation operation)
{
    if (operation == opExit)
        Counts().erase(&band);
    TznDataset* source = band.DataSet;
    if (!source || !CurrentReport || !CurrentReport->OnDataSetWork)
        return;
    TznBandView* view = SourceBandView(band, source->Name());
    if (!view)
        return;
    TDataSet* dataSet = nullptr;
    if (auto* bound = dynamic_cast<TznDBDataSet*>(source))
        dataSet = bound->GetDataSet();
    int32_t recordCount = source->RangeEndCount;
    // A copy: the handler may replace the report's event while it runs.
    const TDataSetWorkEvent handler = CurrentReport->OnDataSetWork;
    handler(view->Name, dataSet, recordCount, operation);
    source->RangeEndCount = recordCount;
}

void InstallBandAggregates()
{
    AggregateBandState = [](TznBand& band) {
        TAggregateBandState state;
        state.BandKind = band.BandKind;
        state.GroupLevel = band.GroupLevel;
        state.X = band.X;
        state.Width = band.Width;
        state.Y = band.Y;
        state.Height = band.Height;
        state.RecordCount = band.RecordCount;
        state.ResetCount = band.ResetCount;
        state.MaxRecordCount = band.MaxRecordCount;
        state.Aggregates = &band.Aggregates;
        state.CrossAggregates = &band.CrossAggregates;
        return state;
    };
    BandEngine.DoDataSetWork = &DoBandDataSetWork;
}

} // namespace zn
