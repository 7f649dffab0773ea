// The aggregate functions COUNT, SUM, AVG, MIN and MAX: registration of
// their cells in the aggregate pre-pass and their answers while a page is
// built.
#include "expr/Aggregates.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "expr/Functions.h" // RecordFunctionError
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/View.h"
#include "platform/DataSet.h"
#include "platform/StringList.h"

namespace zn {

namespace {

using CellList = std::vector<Variant>;

const std::string BandError = "Non è possibile inserire in una banda non abilitata la funzione statistica : ";
const std::string FormatError = "Formato parametri non valido nella funzione : ";
const std::string CountError = "E' stato inserito un numero di parametri errato per la funzione : ";

bool IsCellFunction(const std::string& name)
{
    return name == "SUM" || name == "AVG" || name == "MIN" || name == "MAX";
}

TznBand* PageBand(uint8_t kind)
{
    if (!CurrentPage || kind >= BandKindCount)
        return nullptr;
    return CurrentPage->Bands[kind];
}

TAggregateBandState StateOf(TznBand& band) { return AggregateBandState(band); }

// The data band whose cells serve objects of a band of `kind`; bkNone for
// the kinds where aggregates are not allowed.
uint8_t ServingKind(uint8_t kind)
{
    switch (kind) {
    case bkReportFooter:
    case bkPageFooter:
    case bkMasterData:
    case bkMasterFooter:
    case bkColumnFooter:
    case bkGroupFooter:
        return bkMasterData;
    case bkDetailData:
    case bkDetailFooter:
        return bkDetailData;
    case bkSubDetailData:
    case bkSubDetailFooter:
        return bkSubDetailData;
    case bkTableData:
    case bkTableFooter:
        return bkTableData;
    default:
        return bkNone;
    }
}

// The current object's design x-range lies inside the page's band of that
// kind (only the low 7 bits of the kind count).
bool ViewWithinBandX(uint8_t kind)
{
    TznBand* band = PageBand(static_cast<uint8_t>(kind & 0x7F));
    if (!band || !CurrentView)
        return false;
    const TAggregateBandState s = StateOf(*band);
    const int64_t left = CurrentView->DesignX;
    const int64_t right = left + CurrentView->Width;
    return s.X <= left && right <= static_cast<int64_t>(s.X) + s.Width;
}

// The current object's design y-range lies inside the report footer, page
// footer, master footer or column footer band of the page.
bool ViewWithinFooterBand()
{
    if (!CurrentView)
        return false;
    const int64_t top = CurrentView->DesignY;
    const int64_t bottom = top + CurrentView->Height;
    for (uint8_t kind : {bkReportFooter, bkPageFooter, bkMasterFooter, bkColumnFooter}) {
        TznBand* band = PageBand(kind);
        if (!band)
            continue;
        const TAggregateBandState s = StateOf(*band);
        if (s.Y <= top && bottom <= static_cast<int64_t>(s.Y) + s.Height)
            return true;
    }
    return false;
}

// The level character of a plain key for an object of `band`.
uint8_t KeyLevel(TznBand* band)
{
    if (!band)
        return 0;
    const TAggregateBandState s = StateOf(*band);
    return s.BandKind == bkReportFooter ? ReportFooterLevel : s.GroupLevel;
}

std::string ObjectName() { return CurrentView ? CurrentView->Name : std::string(); }

TznCustomMemoView* CurrentText() { return dynamic_cast<TznCustomMemoView*>(CurrentView); }

// --- COUNT ---

void RunCount(const std::string& name, const ExprArgs& args, Variant& value)
{
    if (args.size() > 1) {
        RecordFunctionError(CountError + name);
        return;
    }
    if (args.size() == 1) {
        TDataSet* dataSet = nullptr;
        TField* field = nullptr;
        GetDataSetAndField(TrimName(args[0]), dataSet, field);
        if (dataSet)
            value = DataSetRecordCount(dataSet);
        else
            RecordFunctionError(FormatError + name);
        return;
    }

    if (!CurrentPage || !AggregateBandState)
        return;
    if (ViewWithinBandX(bkTableData)) {
        if (TznBand* table = PageBand(bkTableData))
            value = StateOf(*table).ResetCount;
        return;
    }
    const uint8_t kind = CurrentBand ? StateOf(*CurrentBand).BandKind : static_cast<uint8_t>(bkNone);
    TznBand* counted = nullptr;
    bool resets = false;
    if (kind == bkTableFooter) {
        counted = PageBand(bkTableData);
        resets = true;
    } else if (kind != bkTableData) {
        const uint8_t serving = ServingKind(kind);
        if (serving != bkNone)
            counted = PageBand(serving);
    }
    if (!counted) {
        RecordFunctionError(BandError + name);
        return;
    }
    const TAggregateBandState s = StateOf(*counted);
    value = resets ? s.ResetCount : s.RecordCount;
}

// --- SUM, AVG, MIN, MAX ---

// False when aggregates are not allowed in the object's band.
bool Register(const std::string& name, const std::string& argument)
{
    const TAggregateBandState collect = StateOf(*CollectBand);
    if (collect.BandKind == bkNone) {
        RecordFunctionError(BandError + name);
        return false;
    }
    const uint8_t kind = CurrentBand ? StateOf(*CurrentBand).BandKind : static_cast<uint8_t>(bkNone);
    const bool tableFooterTotal = kind == bkTableFooter && ViewWithinFooterBand();
    if (kind == bkTableData || tableFooterTotal) {
        TznCustomMemoView* text = CurrentText();
        if (tableFooterTotal && text)
            text->CrossTotal = 1;
        const std::string key = CrossAggregateKey(name, argument, ObjectName());
        if (collect.CrossAggregates && collect.CrossAggregates->IndexOf(key) < 0) {
            auto cells = std::make_unique<CellList>();
            collect.CrossAggregates->AddObject(key, cells.get());
            cells.release();
        }
    } else {
        const std::string key = PlainAggregateKey(name, argument, ObjectName(), KeyLevel(CurrentBand));
        int index = 0;
        if (collect.Aggregates && !collect.Aggregates->Find(key, index)) {
            // MIN and MAX hold nothing until their first record; SUM and AVG
            // get their start value with the band's first reset.
            auto cell = std::make_unique<Variant>(0);
            if (name == "MIN" || name == "MAX")
                *cell = Variant::Null();
            collect.Aggregates->AddObject(key, cell.get());
            cell.release();
        }
    }
    return true;
}

// The first n cells of a table row combined into one total.
Variant CrossTotal(const std::string& name, const CellList& cells, size_t n)
{
    Variant total;
    AggregateStartValue(name, total);
    for (size_t i = 0; i < n; ++i) {
        const Variant& cell = cells[i];
        if (name == "SUM" || name == "AVG") {
            total = VarAdd(total, cell);
        } else if (!cell.isNull()) {
            const bool takes = total.isNull() || (name == "MIN" ? VarCompare(cell, total) < 0
                                                                 : VarCompare(cell, total) > 0);
            if (takes)
                total = cell;
        }
    }
    if (name == "AVG" && n > 0)
        total = VarDivide(total, Variant(static_cast<int64_t>(n)));
    return total;
}

void AnswerCross(const std::string& name, const std::string& argument, bool crossTotal, Variant& value)
{
    TznBand* table = PageBand(bkTableData);
    if (!table)
        return;
    AggregateBand = table;
    const TAggregateBandState s = StateOf(*table);
    if (!s.CrossAggregates)
        return;
    const int index = s.CrossAggregates->IndexOf(CrossAggregateKey(name, argument, ObjectName()));
    if (index < 0)
        return;
    const CellList* cells = s.CrossAggregates->ObjectAs<CellList>(index);
    if (!cells)
        return;
    if (!crossTotal) {
        // The cell of the table record being drawn, when the row reached it.
        if (CrossRecordNo >= 1 && cells->size() >= static_cast<size_t>(CrossRecordNo))
            value = (*cells)[static_cast<size_t>(CrossRecordNo) - 1];
        return;
    }
    const size_t n = s.MaxRecordCount > 0 ? static_cast<size_t>(s.MaxRecordCount) : 0;
    if (cells->size() < n)
        return;
    value = CrossTotal(name, *cells, n);
}

void AnswerPlain(const std::string& name, const std::string& argument, Variant& value)
{
    TznBand* band = nullptr;
    TznBand* levelBand = CurrentBand;
    if (ViewWithinBandX(bkTableFooter)) {
        // A table footer cell is drawn in its row, but was registered from
        // the table footer band: its key carries that band's level.
        band = PageBand(bkTableData);
        levelBand = PageBand(bkTableFooter);
    } else if (CurrentBand) {
        const uint8_t serving = ServingKind(StateOf(*CurrentBand).BandKind);
        if (serving != bkNone)
            band = PageBand(serving);
    }
    if (!band) {
        // Only an object the pre-pass did not refuse (a call it met inside
        // IF) gets here without a serving band.
        RecordFunctionError(BandError + name);
        return;
    }
    AggregateBand = band;
    const TAggregateBandState s = StateOf(*band);
    int index = 0;
    if (!s.Aggregates || !s.Aggregates->Find(PlainAggregateKey(name, argument, ObjectName(), KeyLevel(levelBand)), index))
        return;
    if (const Variant* cell = s.Aggregates->ObjectAs<Variant>(index))
        value = *cell;
}

void RunCellFunction(const std::string& name, const ExprArgs& args, Variant& value)
{
    if (args.size() != 1) {
        RecordFunctionError(CountError + name);
        return;
    }
    if (!AggregateBandState)
        return;
    const std::string& argument = args[0];
    if (CollectBand) {
        if (Register(name, argument))
            value = 1;
        return;
    }
    if (!CurrentPage)
        return;
    const TznCustomMemoView* text = CurrentText();
    const bool crossTotal = text && text->CrossTotal != 0;
    if (ViewWithinBandX(bkTableData) || crossTotal)
        AnswerCross(name, argument, crossTotal, value);
    else
        AnswerPlain(name, argument, value);
}

} // namespace

std::string CrossAggregateKey(const std::string& function, const std::string& argument,
                              const std::string& objectName)
{
    const std::string name = objectName.substr(0, 255);
    std::string key;
    key.reserve(function.size() + argument.size() + name.size() + 4);
    key += function;
    key += '(';
    key += argument;
    key += ')';
    key += name;
    key += static_cast<char>(static_cast<unsigned char>(name.size()));
    return key;
}

std::string PlainAggregateKey(const std::string& function, const std::string& argument,
                              const std::string& objectName, uint8_t level)
{
    std::string key = CrossAggregateKey(function, argument, objectName);
    key += static_cast<char>(level);
    return key;
}

bool AggregateStartValue(const std::string& function, Variant& value)
{
    if (function == "SUM" || function == "AVG")
        value = Variant(0);
    else if (function == "MIN" || function == "MAX")
        value = Variant::Null();
    else
        return false;
    return true;
}

bool RunAggregate(const std::string& upperName, const ExprArgs& args, Variant& value)
{
    if (upperName == "COUNT") {
        RunCount(upperName, args, value);
        return true;
    }
    if (IsCellFunction(upperName)) {
        RunCellFunction(upperName, args, value);
        return true;
    }
    return false;
}

} // namespace zn
