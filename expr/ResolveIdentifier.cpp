// The report's resolver: gives every name and function call of a report
// expression its value (report values, PI, data fields, data-set names, the
// current value, special values, built-in functions, function libraries and
// the OnUserFunction event).
#include "expr/ResolveIdentifier.h"

#include "build/BandCounters.h"
#include "expr/Aggregates.h"
#include "expr/Expr.h"
#include "expr/Functions.h"
#include "expr/NumberWords.h"
#include "model/EngineState.h"
#include "model/NameLookup.h"
#include "model/Report.h"
#include "model/Values.h"
#include "platform/Codec.h"
#include "platform/DataSet.h"
#include "platform/StringList.h"

#include <array>
#include <exception>
#include <numbers>
#include <string_view>

namespace zn {

namespace {

// Identifiers of the special values, by TSpecialValue; an expression has none.
constexpr std::array<std::string_view, 9> SpecialIdentifiers{
    "PAGE#", "", "DATE", "TIME", "LINE#", "LINETHROUGH#", "COLUMN#", "CURRENT#", "TOTALPAGES",
};

// A field's value. A null numeric or boolean field reads 0 and a null string
// field the empty text, so that arithmetic and joins go on; a null date-time
// field stays Null, which prints as the empty text in every display format
// (0 would print as the day 30/12/1899).
Variant FieldValue(const TField& field)
{
    Variant value = field.Value();
    if (!value.isNull())
        return value;
    if (field.IsNumericField() || field.IsBooleanField())
        return Variant(0);
    if (field.IsStringField())
        return Variant(std::string());
    return value;
}

// The aggregate functions (COUNT, SUM, AVG, MIN, MAX) come first in the
// function table. True when the name is one of them.
bool RunAggregateFunction(const std::string& upperName, const ExprArgs& args, Variant& value)
{
    return RunAggregate(upperName, args, value);
}

// The function step: any failure of a known function becomes the parameter
// build error (none inside IF's arguments in the aggregate pre-pass); the
// value keeps what it held.
void RunFunction(const std::string& upperName, const ExprArgs& args, Variant& value)
{
    try {
        if (!RunAggregateFunction(upperName, args, value))
            RunBuiltinFunction(upperName, args, value);
    } catch (...) {
        std::string texts;
        for (const std::string& arg : args)
            texts += arg + ",";
        if (!texts.empty())
            texts.pop_back();
        RecordFunctionError("Tipi di parametri errati nella funzione: " + upperName + " (" + texts + ")");
    }
}

int32_t PageNumber()
{
    if (BuildingReport && BuildingReport->InterleavePages != 0 && BuildingReport->InterleavedPageNumbers != 0) {
        // A page that the interleaved order does not hold (an order not made
        // yet, or more pages than it lists) keeps its plain number.
        const int32_t position = PageOrderPosition(PreparedPageNo);
        if (position > 0)
            return position;
    }
    return PreparedPageNo + 1;
}

// The current value and the special values; leaves value alone for any
// other name.
void ResolveSpecialName(const std::string& upperName, Variant& value)
{
    if (upperName == "VALUE" || upperName == ValueKeyword)
        value = CurrentValue;
    else if (upperName == "PAGE#")
        value = PageNumber();
    else if (upperName == "DATE")
        value = Variant::FromDate(StartDate);
    else if (upperName == "TIME")
        value = Variant::FromDate(StartTime);
    else if (upperName == "LINE#")
        value = BandLineNo(CurrentBand);
    else if (upperName == "LINETHROUGH#")
        value = BandLineThroughNo(CurrentBand);
    else if (upperName == "COLUMN#")
        value = PageColumnNo(CurrentPage);
    else if (upperName == "CURRENT#")
        value = PageCurrentNo(CurrentPage);
    else if (upperName == "TOTALPAGES")
        value = TotalPages;
}

// The name step: report values, PI, data fields and data-set names, then
// the current and special values.
void ResolveName(const std::string& trimmedName, std::string upperName, Variant& value,
                 const TExpressionName* remembered)
{
    TznValue* reportValue =
        CurrentReport && CurrentReport->Values ? CurrentReport->Values->FindValue(upperName) : nullptr;
    if (reportValue) {
        if (CurrentReport->OnGetValue) {
            Variant answer;
            CurrentReport->OnGetValue(trimmedName, answer);
            if (!answer.isEmpty()) {
                value = answer;
                return;
            }
        }
        switch (reportValue->EffectiveKind()) {
        case vkNone:
            value = Variant::Null();
            return;
        case vkDataField: {
            TDataSet* dataSet = nullptr;
            TField* field = nullptr;
            GetDataSetAndField(reportValue->DataSetName + ".\"" + reportValue->FieldName + "\"", dataSet, field);
            if (field) {
                value = FieldValue(*field);
                return;
            }
            // A field that is not there: the value's own name is looked up.
            break;
        }
        case vkSpecial:
            if (reportValue->SpecialIndex == svExpression) {
                // A value naming itself ends in the evaluator's nesting error.
                EvaluateExpression(reportValue->FieldName, value);
                return;
            }
            upperName = std::string(SpecialIdentifiers[static_cast<size_t>(reportValue->SpecialIndex)]);
            remembered = nullptr; // it found the fields of another name
            break;
        }
    } else if (upperName == "PI") {
        value = std::numbers::pi;
        return;
    }

    TDataSet* dataSet = nullptr;
    TField* field = nullptr;
    GetDataSetAndField(upperName, dataSet, field, remembered);
    if (field) {
        value = FieldValue(*field);
        return;
    }
    if (dataSet) {
        const std::string dataSetName = UpperCase(dataSet->Name());
        if (upperName == dataSetName ||
            (dataSet->Owner() && upperName == UpperCase(dataSet->Owner()->Name()) + "." + dataSetName)) {
            value = upperName;
            return;
        }
    }
    ResolveSpecialName(upperName, value);
}

// Function libraries, then the OnUserFunction event of the report that owns
// the callback, for a name that is still unknown.
void OfferToLibraries(TznReport& owner, const std::string& trimmedName, const ExprArgs* args, Variant& value)
{
    std::array<Variant, 3> p;
    if (args) {
        for (size_t i = 0; i < args->size() && i < p.size(); ++i) {
            if (!BuildFailed) {
                EvaluateExpression((*args)[i], p[i]);
                continue;
            }
            // The call's own failure is already the build error: an argument
            // that fails again is offered as Null instead of raising anew.
            try {
                EvaluateExpression((*args)[i], p[i]);
            } catch (const std::exception&) {
                p[i] = Variant::Null();
            }
        }
    }
    Variant result;
    for (int32_t i = 0; i < FunctionLibraryCount && i < RegistrySize; ++i)
        if (FunctionLibraries[static_cast<size_t>(i)] &&
            DispatchLibraryFunction(*FunctionLibraries[static_cast<size_t>(i)], trimmedName, p[0], p[1], p[2],
                                    result))
            break;
    if (result.isEmpty() && owner.OnUserFunction)
        owner.OnUserFunction(trimmedName, p[0], p[1], p[2], result);
    if (!result.isEmpty())
        value = result;
}

} // namespace

bool DispatchLibraryFunction(TznFunctionLibrary& library, const std::string& name, const Variant& p1,
                             const Variant& p2, const Variant& p3, Variant& result)
{
    int index = 0;
    if (!library.FunctionNames().Find(name, index))
        return false;
    library.CallFunction(index, Variant(p1), Variant(p2), Variant(p3), result);
    return true;
}

namespace {

// The whole resolution of one name or call; `remembered` (when given) is the
// same name worked out earlier.
void Resolve(TznReport& report, const std::string& trimmedName, const std::string& upperName, const ExprArgs* args,
             Variant& value, const TExpressionName* remembered)
{
    value = Variant();
    // Once a build error is recorded every name is Null: the build stops
    // with that one error, and no evaluation still under way raises another
    // (an unknown name would) on top of it.
    if (BuildFailed) {
        value = Variant::Null();
        return;
    }

    if (args)
        RunFunction(upperName, *args, value);
    else
        ResolveName(trimmedName, upperName, value, remembered);

    if (value.isEmpty())
        OfferToLibraries(report, trimmedName, args, value);
    // A call whose failure was just recorded as the build error likewise
    // answers Null rather than leaving an unknown name behind.
    if (value.isEmpty() && BuildFailed)
        value = Variant::Null();

    if (value.isBoolean())
        value = Variant(value.booleanValue() ? 1 : 0);
}

} // namespace

void TznReport::ResolveIdentifier(const std::string& name, const std::vector<std::string>* args, Variant& value)
{
    const std::string trimmedName = TrimName(name);
    Resolve(*this, trimmedName, UpperCase(trimmedName), args, value, nullptr);
}

void TznReport::ResolveIdentifier(const TExpressionName& name, Variant& value)
{
    Resolve(*this, name.Trimmed, name.Upper, nullptr, value, &name);
}

} // namespace zn
