#include "expr/Functions.h"

#include <cmath>
#include <string_view>

#include "expr/Expr.h"
#include "expr/NumberWords.h"
#include "model/EngineState.h"
#include "platform/Codec.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "platform/Rounding.h"

namespace zn {

namespace {

// The euro sign and a blank.
constexpr std::string_view EuroPrefix = "\xE2\x82\xAC ";

// Negative amounts of the system currency format: symbol, blank, minus, number.
constexpr int MoneyNegCurrFormat = 12;

// Number of IF calls of the aggregate pre-pass whose arguments are being
// evaluated (nested IFs count each).
int prePassIfArguments = 0;

// --- Arguments: evaluated one at a time, in the order each function needs ---

Variant ValueArg(const ExprArgs& args, size_t index)
{
    Variant value;
    EvaluateExpression(args[index], value);
    return value;
}

double RealArg(const ExprArgs& args, size_t index) { return ValueArg(args, index).toDouble(); }

int32_t IntegerArg(const ExprArgs& args, size_t index) { return ValueArg(args, index).toInt32(); }

int64_t CurrencyArg(const ExprArgs& args, size_t index) { return ValueArg(args, index).toCurrency(); }

std::string TextArg(const ExprArgs& args, size_t index)
{
    const Variant value = ValueArg(args, index);
    if (value.isNull())
        throw Exception("Il valore nullo non è un testo");
    return value.toString();
}

// --- Results ---

Variant RealResult(double result)
{
    if (!std::isfinite(result))
        throw Exception("Risultato fuori dall'intervallo dei numeri reali");
    return result;
}

// A whole real number as a 64-bit integer; one outside that range fails.
Variant Int64Result(double whole)
{
    constexpr double Limit = 9223372036854775808.0; // 2^63
    if (!(whole >= -Limit && whole < Limit))
        throw Exception("Risultato fuori dall'intervallo degli interi");
    return static_cast<int64_t>(whole);
}

// The amount in the system currency format, negative amounts always as
// symbol, blank, minus and number; the system's own pattern is put back.
std::string MoneyText(int64_t amount)
{
    FormatSettings& settings = formatSettings();
    struct Restore {
        FormatSettings& settings;
        int saved;
        ~Restore() { settings.NegCurrFormat = saved; }
    } restore{settings, settings.NegCurrFormat};
    settings.NegCurrFormat = MoneyNegCurrFormat;
    return CurrToStrF(amount, FloatFormat::ffCurrency, settings.CurrencyDecimals);
}

// The euro layout: thousands separators, 10 significant digits, 2 decimals.
std::string EuroText(double amount)
{
    return std::string(EuroPrefix) + FloatToStrF(amount, FloatFormat::ffNumber, 10, 2);
}

// Euros of a lira amount, rounded to the cent.
double LireToEuro(const Variant& lire)
{
    const double euro = static_cast<double>(lire.toCurrency()) / static_cast<double>(EuroRateCurrency);
    return static_cast<double>(Round(euro * 100)) / 100.0;
}

// Lire of a euro amount, as a currency value.
int64_t EuroToLire(const Variant& euro)
{
    return VarMul(euro, Variant::FromCurrency(EuroRateCurrency)).toCurrency();
}

std::string NameCase(std::string text)
{
    if (text.empty())
        return text;
    return UpperCase(text.substr(0, 1)) + LowerCase(std::string_view(text).substr(1));
}

// --- The functions ---

using FunctionBody = Variant (*)(const ExprArgs& args);

Variant FnStr(const ExprArgs& a) { return FloatToStr(RealArg(a, 0)); }

Variant FnFillStr(const ExprArgs& a)
{
    const std::string text = TextArg(a, 1);
    return RepeatText(IntegerArg(a, 0), text);
}

Variant FnCeil(const ExprArgs& a) { return IntCeil(RealArg(a, 0)); }
Variant FnFloor(const ExprArgs& a) { return IntFloor(RealArg(a, 0)); }

Variant FnIf(const ExprArgs& a)
{
    if (CollectBand != nullptr) {
        // The aggregate pre-pass registers the aggregate calls of both
        // branches; an argument that fails there only counts as 0, and a
        // function failing inside it records no build error.
        struct Scope {
            Scope() { ++prePassIfArguments; }
            ~Scope() { --prePassIfArguments; }
        } scope;
        for (size_t i = 0; i < 3; ++i) {
            try {
                ValueArg(a, i);
            } catch (const EAbort&) {
                throw;
            } catch (const Exception&) {
            }
        }
        return 1;
    }
    const Variant condition = ValueArg(a, 0);
    return ValueArg(a, VarCompare(condition, Variant(1)) == 0 ? 1 : 2);
}

Variant FnInt(const ExprArgs& a) { return RealResult(std::trunc(RealArg(a, 0))); }

Variant FnFrac(const ExprArgs& a)
{
    const double x = RealArg(a, 0);
    return RealResult(x - std::trunc(x));
}

Variant FnAbs(const ExprArgs& a) { return RealResult(std::fabs(RealArg(a, 0))); }
Variant FnArcTan(const ExprArgs& a) { return RealResult(std::atan(RealArg(a, 0))); }
Variant FnCos(const ExprArgs& a) { return RealResult(std::cos(RealArg(a, 0))); }
Variant FnExp(const ExprArgs& a) { return RealResult(std::exp(RealArg(a, 0))); }

Variant FnLn(const ExprArgs& a)
{
    const double x = RealArg(a, 0);
    if (!(x > 0))
        throw Exception("Logaritmo di un numero non positivo");
    return RealResult(std::log(x));
}

Variant FnSin(const ExprArgs& a) { return RealResult(std::sin(RealArg(a, 0))); }

Variant FnSqr(const ExprArgs& a)
{
    const double x = RealArg(a, 0);
    return RealResult(x * x);
}

Variant FnSqrt(const ExprArgs& a)
{
    const double x = RealArg(a, 0);
    if (x < 0)
        throw Exception("Radice quadrata di un numero negativo");
    return RealResult(std::sqrt(x));
}

Variant FnPos(const ExprArgs& a)
{
    const std::string text = TextArg(a, 1);
    return AnsiPos(TextArg(a, 0), text);
}

Variant FnLength(const ExprArgs& a) { return AnsiLength(TextArg(a, 0)); }
Variant FnRound(const ExprArgs& a) { return Int64Result(std::nearbyint(RealArg(a, 0))); }
Variant FnTrunc(const ExprArgs& a) { return Int64Result(std::trunc(RealArg(a, 0))); }

// e to the power (exponent x ln base), as the "^" operator computes it: the
// exponent's value (a number, a numeric text, a currency or a date) times the
// logarithm as real numbers, which is what a variant product of the two
// gives; a zero base and a negative base with a whole exponent have their
// mathematical result, and a Null exponent fails.
Variant FnPower(const ExprArgs& a)
{
    const Variant exponent = ValueArg(a, 1);
    return RealResult(VarPower(Variant(RealArg(a, 0)), exponent).toDouble());
}

Variant FnUpperCase(const ExprArgs& a) { return UpperCase(TextArg(a, 0)); }
Variant FnLowerCase(const ExprArgs& a) { return LowerCase(TextArg(a, 0)); }

Variant FnCopy(const ExprArgs& a)
{
    const int32_t index = IntegerArg(a, 1);
    const int32_t count = IntegerArg(a, 2);
    return AnsiCopy(TextArg(a, 0), index, count);
}

Variant FnVal(const ExprArgs& a) { return StrToFloat(TextArg(a, 0)); }
Variant FnStrToDate(const ExprArgs& a) { return Variant::FromDate(StrToDate(TextArg(a, 0))); }
Variant FnStrToTime(const ExprArgs& a) { return Variant::FromDate(StrToTime(TextArg(a, 0))); }
Variant FnNameCase(const ExprArgs& a) { return NameCase(TextArg(a, 0)); }
Variant FnPhraseCase(const ExprArgs& a) { return CapitalizeWords(TextArg(a, 0)); }
Variant FnNumberToLetter(const ExprArgs& a) { return NumberToLetters(CurrencyArg(a, 0)); }

Variant FnFormatFloat(const ExprArgs& a)
{
    const double number = RealArg(a, 1);
    return FormatFloat(TextArg(a, 0), number);
}

Variant FnFormatDateTime(const ExprArgs& a)
{
    const double dateTime = RealArg(a, 1);
    return FormatDateTime(TextArg(a, 0), dateTime);
}

Variant FnMoneyToEuro(const ExprArgs& a) { return EuroText(LireToEuro(ValueArg(a, 0))); }
Variant FnEuro(const ExprArgs& a) { return EuroText(RealArg(a, 0)); }
Variant FnMoney(const ExprArgs& a) { return MoneyText(CurrencyArg(a, 0)); }
Variant FnEuroToMoney(const ExprArgs& a) { return MoneyText(EuroToLire(ValueArg(a, 0))); }
Variant FnEuroToMoneyVal(const ExprArgs& a) { return Variant::FromCurrency(EuroToLire(ValueArg(a, 0))); }
Variant FnMoneyToEuroVal(const ExprArgs& a) { return LireToEuro(ValueArg(a, 0)); }

struct FunctionEntry {
    std::string_view name;
    size_t argumentCount;
    FunctionBody body;
};

// In the order of comparison.
constexpr FunctionEntry Functions[] = {
    {"STR", 1, FnStr},
    {"FILLSTR", 2, FnFillStr},
    {"CEIL", 1, FnCeil},
    {"FLOOR", 1, FnFloor},
    {"IF", 3, FnIf},
    {"INT", 1, FnInt},
    {"FRAC", 1, FnFrac},
    {"ABS", 1, FnAbs},
    {"ARCTAN", 1, FnArcTan},
    {"COS", 1, FnCos},
    {"EXP", 1, FnExp},
    {"LN", 1, FnLn},
    {"SIN", 1, FnSin},
    {"SQR", 1, FnSqr},
    {"SQRT", 1, FnSqrt},
    {"POS", 2, FnPos},
    {"LENGTH", 1, FnLength},
    {"ROUND", 1, FnRound},
    {"TRUNC", 1, FnTrunc},
    {"POWER", 2, FnPower},
    {"UPPERCASE", 1, FnUpperCase},
    {"LOWERCASE", 1, FnLowerCase},
    {"COPY", 3, FnCopy},
    {"VAL", 1, FnVal},
    {"STRTODATE", 1, FnStrToDate},
    {"STRTOTIME", 1, FnStrToTime},
    {"NAMECASE", 1, FnNameCase},
    {"PHRASECASE", 1, FnPhraseCase},
    {"NUMBERTOLETTER", 1, FnNumberToLetter},
    {"FORMATFLOAT", 2, FnFormatFloat},
    {"FORMATDATETIME", 2, FnFormatDateTime},
    {"MONEYTOEURO", 1, FnMoneyToEuro},
    {"EURO", 1, FnEuro},
    {"MONEY", 1, FnMoney},
    {"EUROTOMONEY", 1, FnEuroToMoney},
    {"EUROTOMONEYVAL", 1, FnEuroToMoneyVal},
    {"MONEYTOEUROVAL", 1, FnMoneyToEuroVal},
};

} // namespace

void RecordFunctionError(const std::string& message)
{
    if (prePassIfArguments > 0 && CollectBand != nullptr)
        return;
    SetBuildError(message);
}

bool RunBuiltinFunction(const std::string& upperName, const ExprArgs& args, Variant& value)
{
    for (const FunctionEntry& entry : Functions) {
        if (entry.name != upperName)
            continue;
        if (args.size() != entry.argumentCount) {
            RecordFunctionError("E' stato inserito un numero di parametri errato per la funzione : " + upperName);
            return true;
        }
        value = entry.body(args);
        return true;
    }
    return false;
}

} // namespace zn
