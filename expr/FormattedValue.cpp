// The report's GetFormattedValue and FetchBlobField; FormatValue needs no report.
#include "expr/DisplayFormat.h"
#include "model/Report.h"

#include "expr/Expr.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/NameLookup.h"
#include "model/Report.h"
#include "model/Values.h"
#include "model/View.h"
#include "platform/Codec.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

#include <utility>

namespace zn {

namespace {

// GetFormattedValue of `text`, resolved through `name` when it is given
// (the same text worked out earlier).
void FormatExpression(TznReport& report, const std::string& text, const TExpressionName* name, std::string& result)
{
    if (BuildFailed)
        return;
    try {
        Variant value;
        if (name)
            report.ResolveIdentifier(*name, value);
        else
            report.ResolveIdentifier(text, nullptr, value);
        if (value.isEmpty())
            EvaluateExpression(text, value);
        // A function that failed inside has recorded the build error; its
        // Null stand-in is not shown.
        if (BuildFailed)
            return;
        if (CollectBand != nullptr) {
            result = VarToStr(value);
            return;
        }
        CurrentValue = std::move(value);
        // Outside the drawing of an object there is no format: the plain text.
        static const std::string noFormatString;
        const TDisplayFormat format = CurrentView != nullptr ? CurrentView->Format : 0;
        const std::string& formatString = CurrentView != nullptr ? CurrentView->FormatString : noFormatString;
        result = FormatValue(CurrentValue, format, formatString);
        if (result.find("\r\n") != std::string::npos)
            if (auto* memo = dynamic_cast<TznCustomMemoView*>(CurrentView))
                memo->HasLineBreaks = 1;
    } catch (const Exception& error) {
        SetBuildError("Errore. " + error.message());
    }
}

} // namespace

void TznReport::GetFormattedValue(const std::string& text, std::string& result)
{
    FormatExpression(*this, text, nullptr, result);
}

void TznReport::GetFormattedValue(const TExpressionName& text, std::string& result)
{
    FormatExpression(*this, text.Text, &text, result);
}

void TznReport::FetchBlobField(TStringList& lines, TznView& view)
{
    if (!UsesBlobValues || lines.Count() == 0)
        return;
    const std::string& first = lines.Strings(0);
    // The length test also rules out "[]" and an empty line, so first[0] exists.
    if (AnsiLength(first) <= 2 || first[0] != '[')
        return;
    // Searches for the last bracket: "[Logo]" gives close = 5 and the name "Logo", while "[A[1]]"
    // gives "A[1]".
    const size_t close = first.rfind(']');
    const std::string name = close == std::string::npos ? std::string() : first.substr(1, close - 1);

    // A report value of another kind leaves field null; the data sets are searched only when no
    // report value has the name.
    TField* field = nullptr;
    if (const TznValue* reportValue = Values ? Values->FindValue(name) : nullptr) {
        if (reportValue->EffectiveKind() == vkDataField)
            field = reportValue->Field;
    } else {
        TDataSet* dataSet = nullptr;
        GetDataSetAndField(name, dataSet, field);
    }
    // The range test depends on the order of the field type constants.
    if (field != nullptr && field->DataType() >= ftBlob && field->DataType() <= ftTypedBinary)
        view.LoadFromBlob(*field);
}

} // namespace zn
