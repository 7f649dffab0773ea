// The built-in functions of report expressions, run through the evaluator
// with a small stand-in for the report's resolver.
#include "expr/Functions.h"

#include "expr/Expr.h"
#include "model/Constants.h"
#include "model/EngineState.h"
#include "platform/Codec.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include "WordTablesScope.h"

#include <cmath>
#include <ostream>
#include <vector>

namespace zn {
namespace {

// Tests search for this prefix followed by the upper-cased function name, so whatever else the
// recorded message holds around them does not matter.
constexpr const char* CountError = "E' stato inserito un numero di parametri errato per la funzione : ";

// Answers function calls with the built-in functions and a few names of its
// own; records the names it is asked for, in order.
class FunctionsTest : public ::testing::Test {
protected:
    // The build error, CollectBand and the value handler live outside the fixture, so each test
    // starts by putting them in a known state. A failure left over from an earlier test would
    // otherwise show up in the BuildFailed checks.
    void SetUp() override
    {
        BuildFailed = 0;
        BuildErrorText.clear();
        CollectBand = nullptr;
        // The second argument is the key under which the handler is registered. TearDown passes
        // the same pointer to take it out again.
        SetExprValueHandler(
            [this](const std::string& name, const std::vector<std::string>* args, Variant& value) {
                Resolve(name, args, value);
            },
            this);
    }

    void TearDown() override
    {
        // The handler captures this, so it has to be gone before the fixture is destroyed; a later
        // evaluation would otherwise call into a dead object.
        RemoveExprValueHandler(this);
        CollectBand = nullptr;
        BuildFailed = 0;
        BuildErrorText.clear();
    }

    // A null args means a plain name; a non-null one means a call, even with an empty list. A name
    // that matches nothing leaves value as it came in, which is how the evaluator learns that
    // there is no answer.
    void Resolve(const std::string& name, const std::vector<std::string>* args, Variant& value)
    {
        const std::string upper = UpperCase(name);
        // The name is recorded before its arguments are looked at, so a function always stands
        // ahead of the names inside it: IF(UNO, DUE, TRE) records IF, UNO, DUE.
        asked.push_back(upper);
        if (args != nullptr) {
            // The arguments go in as unevaluated texts. The built-in function evaluates those it
            // needs through the evaluator, which comes back to this handler for each name, and
            // that is why asked shows the evaluation order. The returned flag is not needed here,
            // since an unknown function leaves value unassigned.
            RunBuiltinFunction(upper, *args, value);
            return;
        }
        if (upper == "NULO")
            value = Variant::Null();
        else if (upper == "UNO")
            value = 1;
        else if (upper == "DUE")
            value = 2;
        else if (upper == "TRE")
            value = 3;
        else if (upper == "TESTO")
            value = "abcdef";
    }

    // Exceptions from the evaluation pass through to the test, which the EXPECT_THROW checks
    // depend on.
    Variant Run(const std::string& expression)
    {
        Variant value;
        EvaluateExpression(expression, value);
        return value;
    }

    // Calls the function directly, with the raw argument texts.
    bool Call(const std::string& name, const ExprArgs& args, Variant& value)
    {
        return RunBuiltinFunction(name, args, value);
    }

    // Starts empty with each test, because googletest builds a new fixture object every time. A
    // test that evaluates more than one expression clears it in between.
    std::vector<std::string> asked;
    FormatSettingsGuard settings_;

private:
    // NUMBERTOLETTER reads the engine's word tables, so they have to exist for as long as the
    // fixture does.
    test::WordTablesScope words_;
};

// --- Rounding ---

struct IntegerCase {
    const char* expression;
    // 64 bits wide, so that a result such as 10000000000 is compared in full.
    int64_t expected;
};

// The expression names the case in test names.
void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.expression; }

// The fixture is a plain Test, so the parameter comes in through WithParamInterface. TEST_F and
// TEST_P cases can then share one handler and one set of helpers.
class IntegerResultTest : public FunctionsTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerResultTest, GivesTheInteger)
{
    const Variant value = Run(GetParam().expression);
    // The type is part of the contract: INT gives a real number where TRUNC gives an integer.
    // ASSERT ends the case here, so the value is not read as the wrong type.
    ASSERT_EQ(value.type(), VarType::Integer) << GetParam().expression;
    EXPECT_EQ(value.integerValue(), GetParam().expected) << GetParam().expression;
}

// ROUND sends halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. TRUNC drops the
// fraction toward zero, CEIL goes up and FLOOR goes down, which only differ in this way below
// zero: -2.5 gives -2 with CEIL and -3 with FLOOR. The text '7,5' is read with the decimal comma
// as 7.5, whose even neighbour is 8.
INSTANTIATE_TEST_SUITE_P(
    Rounding, IntegerResultTest,
    ::testing::Values(IntegerCase{"ROUND(2.5)", 2}, IntegerCase{"ROUND(3.5)", 4}, IntegerCase{"ROUND(-2.5)", -2},
                      IntegerCase{"ROUND(2.6)", 3}, IntegerCase{"TRUNC(-2.7)", -2}, IntegerCase{"TRUNC(2.7)", 2},
                      IntegerCase{"CEIL(-2.5)", -2}, IntegerCase{"CEIL(1.2)", 2}, IntegerCase{"CEIL(2)", 2},
                      IntegerCase{"FLOOR(-2.5)", -3}, IntegerCase{"FLOOR(1.8)", 1}, IntegerCase{"FLOOR(-2)", -2},
                      // 64-bit results, not the low 32 bits
                      IntegerCase{"ROUND(10000000000.4)", 10000000000}, IntegerCase{"TRUNC(-10000000000.7)", -10000000000},
                      IntegerCase{"ROUND('7,5')", 8}));

// POS counts from 1 and keeps 0 for "not found", which also covers an empty search text. The euro
// sign takes three bytes in UTF-8 but counts as one character, so 'c' is at 3. The literals are
// split after the escapes because a hex escape would swallow a following b or c as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerResultTest,
    ::testing::Values(IntegerCase{"POS('c', 'abc')", 3}, IntegerCase{"POS('', 'abc')", 0},
                      IntegerCase{"POS('x', 'abc')", 0}, IntegerCase{"POS('a', '')", 0},
                      IntegerCase{"POS('c', '\xE2\x82\xAC" "bc')", 3}, IntegerCase{"LENGTH('abc')", 3},
                      // one per Windows-1252 character
                      IntegerCase{"LENGTH('\xC3\xA0" "b\xE2\x82\xAC')", 3}, IntegerCase{"LENGTH('')", 0}));

TEST_F(FunctionsTest, IntResultsAreRealNumbers)
{
    const Variant value = Run("INT(-2.7)");
    ASSERT_EQ(value.type(), VarType::Double);
    EXPECT_EQ(value.doubleValue(), -2.0);
    // The fraction keeps the sign of the number: -2.75 splits into -2 and -0.75, so INT and FRAC
    // add up to the original.
    EXPECT_DOUBLE_EQ(Run("FRAC(-2.75)").doubleValue(), -0.75);
}

// ROUND and TRUNC reach to 64 bits, about 9.2E18, so 1E20 is out of range. CEIL stops at 32 bits:
// 3000000000 is above 2147483647 and fails, though ROUND would accept it.
TEST_F(FunctionsTest, RoundingBeyondSixtyFourBitsFails)
{
    EXPECT_THROW(Run("ROUND(100000000000000000000)"), Exception);
    EXPECT_THROW(Run("TRUNC(-100000000000000000000)"), Exception);
    EXPECT_THROW(Run("CEIL(3000000000)"), Exception);
}

// --- Texts ---

struct TextCase {
    const char* expression;
    const char* expected;
};

// The expression names the case in test names.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.expression; }

class TextResultTest : public FunctionsTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextResultTest, GivesTheText)
{
    const Variant value = Run(GetParam().expression);
    // Checking for a string keeps an empty text apart from Null and from a value never assigned,
    // which matters for the cases that expect "".
    ASSERT_EQ(value.type(), VarType::String) << GetParam().expression;
    EXPECT_EQ(value.stringValue(), GetParam().expected) << GetParam().expression;
}

// FILLSTR rounds its count half to even, so 2.5 gives two copies and 3.5 gives four. COPY treats
// start 0 as 1, clips a count that runs past the end and gives an empty text for a start beyond
// it. UPPERCASE and LOWERCASE change ASCII letters only, so the accented letter stays as written.
// STR writes a decimal comma and at most fifteen significant digits here. Day 0 of a date is
// 30/12/1899.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextResultTest,
    ::testing::Values(TextCase{"FILLSTR(3, 'ab')", "ababab"}, TextCase{"FILLSTR(0, 'ab')", ""},
                      TextCase{"FILLSTR(-1, 'ab')", ""}, TextCase{"FILLSTR(2.5, 'x')", "xx"},
                      TextCase{"FILLSTR(3.5, 'x')", "xxxx"},
                      TextCase{"COPY('abcdef', 0, 2)", "ab"}, TextCase{"COPY('abc', 5, 1)", ""},
                      TextCase{"COPY('abc', 2, -1)", ""}, TextCase{"COPY('abc', 2, 99)", "bc"},
                      TextCase{"COPY('\xC3\xA0\xE2\x82\xAC" "cd', 2, 2)", "\xE2\x82\xAC" "c"},
                      TextCase{"UPPERCASE('\xC3\xA0" "bc')", "\xC3\xA0" "BC"},
                      TextCase{"LOWERCASE('\xC3\x80" "BC')", "\xC3\x80" "bc"}, TextCase{"LOWERCASE('aBc')", "abc"},
                      TextCase{"NAMECASE('gIORNO')", "Giorno"}, TextCase{"NAMECASE('')", ""},
                      TextCase{"NAMECASE('1ABC')", "1abc"},
                      TextCase{"PHRASECASE('gIORNO ora-data')", "Giorno Ora-Data"},
                      TextCase{"STR(2.5)", "2,5"}, TextCase{"STR(1/3)", "0,333333333333333"},
                      TextCase{"NUMBERTOLETTER(21)", "ventuno"},
                      TextCase{"NUMBERTOLETTER(12.05)", "dodici virgola zero cinque"},
                      TextCase{"FORMATFLOAT('#,##0.000', 1234.5)", "1.234,500"},
                      TextCase{"FORMATDATETIME('dd/mm/yyyy', 0)", "30/12/1899"}));

// The limit is inclusive: a million copies are built, one more is refused.
TEST_F(FunctionsTest, FillStrRefusesAHugeCount)
{
    EXPECT_THROW(Run("FILLSTR(1000001, 'x')"), Exception);
    EXPECT_EQ(AnsiLength(Run("FILLSTR(1000000, 'x')").stringValue()), 1000000);
}

TEST_F(FunctionsTest, TextsReadAsNumbersAndDates)
{
    EXPECT_DOUBLE_EQ(Run("VAL('3,5')").doubleValue(), 3.5);
    const Variant date = Run("STRTODATE('05/11/1998')");
    ASSERT_EQ(date.type(), VarType::Date);
    // The text is read day first, so 05/11 is 5 November. A date without a time is a whole number
    // of days and can be compared exactly, while the time below is a fraction of a day and gets a
    // tolerance.
    EXPECT_EQ(date.dateValue(), EncodeDate(1998, 11, 5));
    const Variant time = Run("STRTOTIME('02:43:35')");
    ASSERT_EQ(time.type(), VarType::Date);
    EXPECT_DOUBLE_EQ(time.dateValue(), EncodeTime(2, 43, 35, 0));
}

TEST_F(FunctionsTest, ConversionsThatFailRaise)
{
    EXPECT_THROW(Run("VAL('abc')"), Exception);
    EXPECT_THROW(Run("VAL('3.5')"), Exception); // the system separator is ","
    // A day that the month does not have is an error and is not carried over into March.
    EXPECT_THROW(Run("STRTODATE('31/02/1998')"), Exception);
    EXPECT_THROW(Run("STR('abc')"), Exception);
    EXPECT_THROW(Run("STR(NULO)"), Exception);
    EXPECT_THROW(Run("UPPERCASE(NULO)"), Exception);
    // The start position does not fit in 32 bits. It has to fail, since a wrapped value would
    // silently copy from some other place.
    EXPECT_THROW(Run("COPY('abc', 3000000000, 1)"), Exception);
}

// --- Mathematics ---

struct RealCase {
    const char* expression;
    double expected;
};

// The expression names the case in test names.
void PrintTo(const RealCase& c, std::ostream* os) { *os << c.expression; }

class RealResultTest : public FunctionsTest, public ::testing::WithParamInterface<RealCase> {};

TEST_P(RealResultTest, GivesTheRealNumber)
{
    const Variant value = Run(GetParam().expression);
    ASSERT_EQ(value.type(), VarType::Double) << GetParam().expression;
    // The functions go through floating-point library routines, so the last bits may differ; 1e-12
    // absorbs that while still catching a wrong formula.
    EXPECT_NEAR(value.doubleValue(), GetParam().expected, 1e-12) << GetParam().expression;
}

// With a whole exponent a negative base is allowed and the parity decides the sign: (-2)^3 is -8
// and (-2)^2 is 4. Zero to the power zero gives 1. A text base such as '4' is converted to a
// number first.
INSTANTIATE_TEST_SUITE_P(
    Mathematics, RealResultTest,
    ::testing::Values(RealCase{"ABS(-2.5)", 2.5}, RealCase{"ARCTAN(1)", M_PI / 4}, RealCase{"COS(0)", 1},
                      RealCase{"SIN(0)", 0}, RealCase{"EXP(0)", 1}, RealCase{"LN(1)", 0}, RealCase{"SQR(-3)", 9},
                      RealCase{"SQRT(16)", 4}, RealCase{"POWER(2, 3)", 8}, RealCase{"POWER(2, -1)", 0.5},
                      RealCase{"POWER('4', 0.5)", 2},
                      // a zero base and a negative base with a whole exponent
                      RealCase{"POWER(0, 2)", 0}, RealCase{"POWER(0, 0)", 1}, RealCase{"POWER(-2, 3)", -8},
                      RealCase{"POWER(-2, 2)", 4}, RealCase{"POWER(-2, 0)", 1}, RealCase{"POWER(-2, -1)", -0.5}));

// Each of these would give an infinity or a NaN in plain floating-point arithmetic, except the
// last, which has a null operand. SQR(1E200), for example, would be 1E400, above the largest
// double of about 1.8E308. The functions raise, so no such value reaches a report.
TEST_F(FunctionsTest, OperationsOutsideTheirDomainRaise)
{
    EXPECT_THROW(Run("SQRT(-1)"), Exception);
    EXPECT_THROW(Run("LN(0)"), Exception);
    EXPECT_THROW(Run("LN(-1)"), Exception);
    EXPECT_THROW(Run("EXP(1000)"), Exception);
    EXPECT_THROW(Run("SQR(1E200)"), Exception);
    EXPECT_THROW(Run("POWER(0, -1)"), Exception);
    EXPECT_THROW(Run("POWER(-2, 0.5)"), Exception);
    EXPECT_THROW(Run("POWER(10, 400)"), Exception);
    EXPECT_THROW(Run("POWER(2, NULO)"), Exception);
}

TEST_F(FunctionsTest, PowerAgreesWithThePowerOperator)
{
    for (const char* pair : {"2, 3", "-2, 3", "-2, 2", "0, 2", "0, 0", "1.5, -2"}) {
        const std::string args(pair);
        const std::string base = args.substr(0, args.find(','));
        const std::string exponent = args.substr(args.find(',') + 1);
        // The parentheses keep the sign with the base: for "-2, 2" the operator form is (-2)^( 2),
        // which is 4, whereas -2^2 could be read as -(2^2). The comparison is exact, so function
        // and operator have to agree to the last bit.
        EXPECT_EQ(Run("POWER(" + args + ")").doubleValue(), Run("(" + base + ")^(" + exponent + ")").doubleValue())
            << pair;
    }
}

// --- IF ---

TEST_F(FunctionsTest, IfTakesTheSecondArgumentOnlyForOne)
{
    // The condition is compared with 1 and not merely tested for being non-zero, so 2 picks the
    // third argument. The text '1' counts as 1, and a null condition picks the third argument
    // without failing.
    EXPECT_EQ(Run("IF(1, 'a', 'b')").stringValue(), "a");
    EXPECT_EQ(Run("IF(2, 'a', 'b')").stringValue(), "b");
    EXPECT_EQ(Run("IF(0, 'a', 'b')").stringValue(), "b");
    EXPECT_EQ(Run("IF('1', 'a', 'b')").stringValue(), "a");
    EXPECT_EQ(Run("IF(NULO, 'a', 'b')").stringValue(), "b");
    EXPECT_EQ(Run("IF(1=1, 2, 3)").doubleValue(), 2.0); // number literals are reals
}

TEST_F(FunctionsTest, IfEvaluatesOnlyTheBranchTaken)
{
    // LN(0) raises whenever it is evaluated, so getting "a" proves that the branch not taken was
    // left alone. The next line takes that branch and does raise.
    EXPECT_EQ(Run("IF(1, 'a', LN(0))").stringValue(), "a");
    EXPECT_THROW(Run("IF(2, 'a', LN(0))"), Exception);
    asked.clear();
    Run("IF(UNO, DUE, TRE)");
    EXPECT_EQ(asked, (std::vector<std::string>{"IF", "UNO", "DUE"}));
}

TEST_F(FunctionsTest, IfInTheAggregatePrePassEvaluatesEverythingAndGivesOne)
{
    int band = 0;
    // A non-null CollectBand is what switches IF to the pre-pass. The pointer leads to a plain
    // int, so it works only as a flag and nothing run here may read a band through it.
    CollectBand = reinterpret_cast<TznBand*>(&band);
    asked.clear();
    const Variant value = Run("IF(0, DUE, TRE)");
    ASSERT_EQ(value.type(), VarType::Integer);
    // The condition 0 would normally select TRE and give 3, so the 1 shows that the pre-pass
    // ignores the condition.
    EXPECT_EQ(value.integerValue(), 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"IF", "DUE", "TRE"}));
    // A failing argument does not stop the others.
    asked.clear();
    // The first argument is a name nobody answers and the second raises. TRE being asked last
    // shows that IF went on after both.
    EXPECT_EQ(Run("IF([Manca], LN(0), TRE)").integerValue(), 1);
    EXPECT_EQ(asked.back(), "TRE");
    EXPECT_EQ(BuildFailed, 0);
}

// --- Evaluation order ---

TEST_F(FunctionsTest, ArgumentsAreEvaluatedInTheFunctionsOrder)
{
    asked.clear();
    EXPECT_EQ(Run("COPY(TESTO, DUE, TRE)").stringValue(), "bcd");
    // COPY evaluates start and count before the text. FILLSTR takes its text before the count, and
    // POWER its exponent before the base. The order becomes visible when an argument has side
    // effects or when more than one would fail, so it must not change.
    EXPECT_EQ(asked, (std::vector<std::string>{"COPY", "DUE", "TRE", "TESTO"}));
    asked.clear();
    EXPECT_EQ(Run("FILLSTR(DUE, TESTO)").stringValue(), "abcdefabcdef");
    EXPECT_EQ(asked, (std::vector<std::string>{"FILLSTR", "TESTO", "DUE"}));
    asked.clear();
    EXPECT_NEAR(Run("POWER(DUE, TRE)").doubleValue(), 8, 1e-12);
    EXPECT_EQ(asked, (std::vector<std::string>{"POWER", "TRE", "DUE"}));
}

// --- Money ---

TEST_F(FunctionsTest, LireAndEuro)
{
    const Variant euro = Run("MONEYTOEUROVAL(1000000)");
    ASSERT_EQ(euro.type(), VarType::Double);
    // 1000000 / 1936.27 is 516.4569, rounded to two decimals.
    EXPECT_DOUBLE_EQ(euro.doubleValue(), 516.46);
    EXPECT_EQ(Run("MONEYTOEURO(1936270)").stringValue(), "\xE2\x82\xAC 1.000,00");
    const Variant lire = Run("EUROTOMONEYVAL(1)");
    ASSERT_EQ(lire.type(), VarType::Currency);
    EXPECT_EQ(lire.currencyValue(), EuroRateCurrency);
    // Currency values count ten-thousandths: 2.5 * 1936.27 is 4840.675, stored as 48406750. The
    // third decimal survives, so this direction does not round to cents.
    EXPECT_EQ(Run("EUROTOMONEYVAL(2.5)").currencyValue(), 48406750);
    EXPECT_EQ(Run("EURO(1234567.891)").stringValue(), "\xE2\x82\xAC 1.234.567,89");
    EXPECT_EQ(Run("EUROTOMONEY(1)").stringValue(), "\xE2\x82\xAC 1.936,27");
    EXPECT_EQ(Run("MONEY(1234.5)").stringValue(), "\xE2\x82\xAC 1.234,50");
    EXPECT_THROW(Run("MONEYTOEURO(NULO)"), Exception);
}

TEST_F(FunctionsTest, MoneyWritesNegativeAmountsAfterTheSymbolAndKeepsTheSystemPattern)
{
    formatSettings().NegCurrFormat = 1; // "-€1" on this system
    // The sign goes between symbol and digits whatever NegCurrFormat says; pattern 1 would put it
    // in front of the symbol.
    EXPECT_EQ(Run("MONEY(-5)").stringValue(), "\xE2\x82\xAC -5,00");
    EXPECT_EQ(Run("EUROTOMONEY(-1)").stringValue(), "\xE2\x82\xAC -1.936,27");
    // The format settings are shared with everything else that formats numbers, so the calls must
    // leave the pattern as they found it.
    EXPECT_EQ(formatSettings().NegCurrFormat, 1);
}

// --- The table ---

TEST_F(FunctionsTest, NamesOutsideTheTableAreLeftAlone)
{
    Variant value;
    // False means "not a built-in function", which lets the caller look for the name elsewhere.
    // That is safe only if value is still untouched, as the last check requires.
    EXPECT_FALSE(Call("SUMX", {"1"}, value));
    EXPECT_FALSE(Call("round", {"1"}, value)); // names arrive upper-cased
    EXPECT_FALSE(Call("COUNT", {}, value));   // aggregates are answered elsewhere
    EXPECT_TRUE(value.isEmpty());
}

TEST_F(FunctionsTest, AWrongArgumentCountRecordsTheCountErrorAndEvaluatesNothing)
{
    asked.clear();
    Variant value;
    // True with an empty value means that the name is known but the call was not carried out. The
    // error is recorded in the build state and not raised.
    EXPECT_TRUE(Call("STR", {"UNO", " DUE"}, value));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(BuildFailed, 1);
    EXPECT_NE(BuildErrorText.find(std::string(CountError) + "STR"), std::string::npos) << BuildErrorText;
}

TEST_F(FunctionsTest, EveryFunctionChecksItsOwnCount)
{
    const std::pair<const char*, int> counts[] = {
        {"STR", 1},        {"FILLSTR", 2},        {"CEIL", 1},          {"FLOOR", 1},         {"IF", 3},
        {"INT", 1},        {"FRAC", 1},           {"ABS", 1},           {"ARCTAN", 1},        {"COS", 1},
        {"EXP", 1},        {"LN", 1},             {"SIN", 1},           {"SQR", 1},           {"SQRT", 1},
        {"POS", 2},        {"LENGTH", 1},         {"ROUND", 1},         {"TRUNC", 1},         {"POWER", 2},
        {"UPPERCASE", 1},  {"LOWERCASE", 1},      {"COPY", 3},          {"VAL", 1},           {"STRTODATE", 1},
        {"STRTOTIME", 1},  {"NAMECASE", 1},       {"PHRASECASE", 1},    {"NUMBERTOLETTER", 1}, {"FORMATFLOAT", 2},
        {"FORMATDATETIME", 2}, {"MONEYTOEURO", 1}, {"EURO", 1},         {"MONEY", 1},         {"EUROTOMONEY", 1},
        {"EUROTOMONEYVAL", 1}, {"MONEYTOEUROVAL", 1}};
    for (const auto& [name, count] : counts) {
        // The first build error is kept and later ones are dropped, so without this reset only the
        // first function of the table would find its own message.
        BuildFailed = 0;
        BuildErrorText.clear();
        Variant value;
        // One argument more than the table says: STR, which takes one, gets the two texts "1" and
        // "1". The round parentheses select the constructor that makes count + 1 copies.
        EXPECT_TRUE(Call(name, ExprArgs(count + 1, "1"), value)) << name;
        EXPECT_NE(BuildErrorText.find(std::string(CountError) + name), std::string::npos) << name;
        EXPECT_TRUE(value.isEmpty()) << name;
    }
}

TEST_F(FunctionsTest, AFailureLeavesTheValueUnassigned)
{
    Variant value;
    EXPECT_THROW(Call("SQRT", {"-1"}, value), Exception);
    EXPECT_TRUE(value.isEmpty());
    // Called directly, a failing function only raises. Turning the exception into a build error is
    // left to the report's resolver.
    EXPECT_EQ(BuildFailed, 0);
}

} // namespace
} // namespace zn
