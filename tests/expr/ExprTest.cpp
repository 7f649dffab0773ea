/*
 * Evaluates expression texts and checks the resulting Variant or the exact error message. Names
 * and function calls in a text go to one global callback, which the fixture sets before each test
 * and removes afterwards; its answers come from a fixed table or from evaluating an argument in
 * turn. A callback that leaves the value untouched makes the name unknown. The error mode is
 * global too and decides whether a failing operator raises an error or counts as 0. The cases fix
 * operator levels, rounding, null and date rules, the splitting of arguments and the limit on
 * nesting.
 */
#include "expr/Expr.h"

#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include "expr/VariantPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using zn::Variant;

// hasArgs separates "f" from "f()": the first passes a null argument pointer, the second an empty
// list, and args alone would look the same for both.
struct Call {
    std::string name;
    bool hasArgs;
    std::vector<std::string> args;
};

// A callback with fixed values, a few functions that evaluate their
// arguments like the report's resolver does, and a log of every call.
class ExprTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zn::SetExprErrorMode(0);
        zn::SetExprValueHandler([this](const std::string& name, const std::vector<std::string>* args, Variant& value) {
            // Logged before resolving, so an outer call comes ahead of the calls that its
            // arguments cause.
            calls.push_back({name, args != nullptr, args ? *args : std::vector<std::string>{}});
            resolve(name, args, value);
        });
    }

    void TearDown() override
    {
        // The callback holds this fixture's address and must be gone before the fixture is
        // destroyed.
        zn::SetExprValueHandler(nullptr);
        zn::SetExprErrorMode(0);
    }

    // Leaving value untouched is the way to report an unknown name, so the paths that find nothing
    // simply return.
    void resolve(const std::string& name, const std::vector<std::string>* args, Variant& value)
    {
        if (args) {
            if (name == "ROUND" && args->size() == 1) {
                Variant v;
                // Arguments arrive as unevaluated text, so the callback calls the evaluator again
                // while the outer evaluation is still running.
                zn::EvaluateExpression((*args)[0], v);
                // A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
                value = Variant(v.toInt64());
            } else if (name == "f") {
                // The argument count as the result shows how the text was split.
                value = Variant(static_cast<int64_t>(args->size()));
            }
            return;
        }
        if (name == "A") {
            // A value whose expression names itself.
            zn::EvaluateExpression("[A]+1", value);
            return;
        }
        // The lookup is exact, including case and blanks, so a name that the evaluator trimmed or
        // changed would find another entry or none.
        const auto found = values.find(name);
        if (found != values.end())
            value = found->second;
    }

    Variant eval(const std::string& text)
    {
        Variant v;
        zn::EvaluateExpression(text, v);
        return v;
    }

    // The message of the exception that evaluating text raises.
    std::string errorOf(const std::string& text)
    {
        try {
            Variant v;
            zn::EvaluateExpression(text, v);
        } catch (const zn::Exception& e) {
            return e.message();
        }
        // A marker that no real message equals, so a missing exception shows as a plain mismatch.
        return "(no error)";
    }

    // Some keys are awkward on purpose: an apostrophe in "Quantita'", outer blanks in " Price ", a
    // quoted part with a blank, and "NOTA", which begins with the operator NOT. "f" exists both as
    // a value and as a function.
    std::map<std::string, Variant> values{
        {"Price", Variant(2.5)},
        {"Qty", Variant(int64_t{4})},
        {"Quantita'", Variant(2.5)},
        {" Price ", Variant("blanks kept")},
        {"Paid", Variant(true)},
        {"Nothing", Variant::Null()},
        {"D", Variant::FromDate(45000.25)},
        {"Big", Variant(std::numeric_limits<int64_t>::max())},
        {"Huge", Variant(1e300)},
        {"Orders.\"Amount due\"", Variant(int64_t{7})},
        {"PAGE#", Variant(int64_t{3})},
        {"NOTA", Variant("nota")},
        {"Name", Variant("Rossi")},
        {"f", Variant(int64_t{-1})},
    };
    std::vector<Call> calls;
};

Variant I(int64_t v) { return Variant(v); }
Variant D(double v) { return Variant(v); }

TEST_F(ExprTest, OperatorsByLevelAndLeftToRight)
{
    // Number literals are reals; comparisons and the integer operators give integers.
    const struct {
        // Among the less obvious rows: MOD takes the sign of the left operand (-7 MOD 2 is -1),
        // DIV first rounds its operands half to even (7.5 gives 8, 6.5 gives 6), and AND and OR
        // work bit by bit on integers (6 or 1 is 7). Word operators need no blanks around them, as
        // in "2and1".
        const char* text;
        Variant expected;
    } cases[] = {
        {"1+8/4/2", D(2)},
        {"8/4/2", D(1)},
        {"10-2-3", D(5)},
        {"1=10-2-3", I(0)},
        {"1=2*3+4", I(0)},
        {"10=2*3+4", I(1)},
        {"2*3+4*5", D(26)},
        {"7/2", D(3.5)},
        {"2*-3", D(-6)},
        {"-3*2", D(-6)},
        {"7 DIV 2", I(3)},
        {"-7 MOD 2", I(-1)},
        {"7 mod -2", I(1)},
        {"-7 div 2", I(-3)},
        {"2 AND 1", I(0)},
        {"2and1", I(0)},
        {"1 AND(0 OR 1)", I(1)},
        {"6 or 1", I(7)},
        {"2<>3", I(1)},
        {"2>=2", I(1)},
        {"2>2", I(0)},
        {"1<=0", I(0)},
        {"1<2", I(1)},
        {"  2 * ( 3 + 4 )  ", D(14)},
        {"1.5+.5", D(2)},
        {"3. * 2", D(6)},
        {"-[Qty]", I(-4)},
        {"+[Qty]", I(4)},
        {"[Qty] - -1", D(5)},
        {"[Qty] = -4", I(0)},
        {"- -2", D(2)},
        {"[Qty]*[Price]", D(10)},
        {"[Qty] DIV 3 + [Qty] MOD 3", I(2)},
        {"7.5 DIV 1", I(8)},
        {"6.5 DIV 1", I(6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.text), c.expected) << c.text;
}

TEST_F(ExprTest, PowerGoesThroughLogarithms)
{
    // The sign is applied after the power, giving -(2^2). The comparisons are approximate because
    // the result of a logarithm and an exponential need not be exact.
    EXPECT_NEAR(eval("-2^2").toDouble(), -4.0, 1e-12);
    EXPECT_NEAR(eval("2^3^2").toDouble(), 64.0, 1e-12);  // (2^3)^2
    // "^" shares its level with "*" and runs from left to right: 2*3 = 6, then 6^2 = 36, not 18.
    EXPECT_NEAR(eval("2*3^2").toDouble(), 36.0, 1e-12);  // (2*3)^2
    // Zero and negative bases have no real logarithm, yet whole exponents still give exact results
    // here.
    EXPECT_EQ(eval("0^2"), D(0));
    EXPECT_EQ(eval("(-2)^2"), D(4));
    EXPECT_EQ(eval("(-2)^3"), D(-8));
    // The three failures are a fractional power of a negative base, a negative power of zero, and
    // a result beyond the range of a double.
    EXPECT_EQ(errorOf("(-2)^0.5"), "Tipo di dati incompatibili nell'espressione: (-2)^0.5");
    EXPECT_EQ(errorOf("0^-1"), "Tipo di dati incompatibili nell'espressione: 0^-1");
    EXPECT_EQ(errorOf("10^400"), "Tipo di dati incompatibili nell'espressione: 10^400");
}

TEST_F(ExprTest, StringsJoinAndCompareByCharacterCodes)
{
    // A text that reads as a number becomes one when the other side is a number, hence '1'+2 = 3
    // and '10'=10. Two texts compare by character codes, so '9' is not below '10'. A doubled quote
    // stands for one quote, and a missing closing quote is accepted.
    const struct {
        const char* text;
        Variant expected;
    } cases[] = {
        {"'a'+'b'", Variant("ab")},
        {"'it''s'", Variant("it's")},
        {"'abc", Variant("abc")},
        {"')'", Variant(")")},
        {"''", Variant("")},
        {"'1'+2", D(3)},
        {"[Name]+', '+'Mario'", Variant("Rossi, Mario")},
        {"'B'<'a'", I(1)},
        {"'a'<'B'", I(0)},
        {"'abc'='abc'", I(1)},
        {"'abc'='ABC'", I(0)},
        {"'a'<'ab'", I(1)},
        {"'z'<'à'", I(1)},
        {"'€'<'à'", I(1)},    // 0x80 before 0xE0 in the file code page
        {"'10'=10", I(1)},
        {"'9'<'10'", I(0)},   // texts compare as texts
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.text), c.expected) << c.text;
    EXPECT_EQ(errorOf("'abc'+1"), "Tipo di dati incompatibili nell'espressione: 'abc'+1");
    EXPECT_EQ(errorOf("'abc'*'d'"), "Tipo di dati incompatibili nell'espressione: 'abc'*'d'");
}

TEST_F(ExprTest, NotBelongsToTheOperand)
{
    EXPECT_EQ(eval("NOT (1=1)"), I(0));
    EXPECT_EQ(eval("not (1=2)"), I(1));
    // The operand is rounded to an integer before the test, so 0.4 counts as 0 and NOT gives 1.
    EXPECT_EQ(eval("NOT 0.4"), I(1));     // 0 once rounded
    EXPECT_EQ(eval("NOT [Nothing]"), I(0));
    EXPECT_EQ(eval("NOT [Paid]"), I(0));
    EXPECT_EQ(eval("NOT(0)"), I(1));
    // The operand of NOT may carry its own sign.
    EXPECT_EQ(eval("NOT -0"), I(1));
    EXPECT_EQ(eval("NOT [D]"), I(0));
    // A text is neither a boolean false nor a number: NOT gives 0, in both modes.
    EXPECT_EQ(eval("NOT 'abc'"), I(0));
    EXPECT_EQ(eval("NOT '0'"), I(0));
    zn::SetExprErrorMode(1);
    EXPECT_EQ(eval("NOT 'abc'"), I(0));
    // NOT binds tighter than every binary operator: (NOT 2) = 0.
    EXPECT_EQ(eval("NOT 2 = 0"), I(1));
    // NOT must end as a word of its own; otherwise this name would be read as NOT applied to A.
    EXPECT_EQ(eval("NOTA"), Variant("nota"));
}

TEST_F(ExprTest, EmptyTextIsNull)
{
    // Just the empty text is null; a text of blanks is an error, as
    // UnknownNamesQuoteTheInnermostExpression shows.
    EXPECT_EQ(eval(""), Variant::Null());
}

TEST_F(ExprTest, NamesReachTheCallbackAsWritten)
{
    // The table also has "Price" with the value 2.5, so trimming the blanks would give a different
    // result.
    EXPECT_EQ(eval("[ Price ]"), Variant("blanks kept"));
    EXPECT_EQ(eval("Orders.\"Amount due\" + 1"), D(8));
    EXPECT_EQ(eval("PAGE# + [Qty]"), I(7));

    // The evaluations above were logged as well; the indices below count from here.
    calls.clear();
    eval("f");
    eval("f()");
    // Commas inside parentheses, quotes or brackets do not split, so four arguments remain, each
    // with its leading blank.
    eval("f(a, (b,c), 'x,y', [p,q])");
    // The empty argument before the comma is dropped, which leaves one argument and not two.
    eval("f(,1)");
    // Blanks may stand between the name and its parenthesis, and a ")" inside either kind of quote
    // does not end the call.
    eval("f ( ')' , \"a)\" )");
    // ASSERT, since the lines below index into the log.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_FALSE(calls[0].hasArgs);
    EXPECT_TRUE(calls[1].hasArgs);
    EXPECT_TRUE(calls[1].args.empty());
    EXPECT_EQ(calls[2].args, (std::vector<std::string>{"a", " (b,c)", " 'x,y'", " [p,q]"}));
    EXPECT_EQ(calls[3].args, (std::vector<std::string>{"1"}));
    EXPECT_EQ(calls[4].args, (std::vector<std::string>{" ')' ", " \"a)\" "}));
}

TEST_F(ExprTest, BooleanFromTheCallbackStaysUnlessAnOperatorApplies)
{
    EXPECT_EQ(eval("[Paid]"), Variant(true));
    EXPECT_EQ(eval("([Paid])"), Variant(true));
    // A comparison gives the integer 1 even between two booleans; parentheses alone keep the
    // boolean.
    EXPECT_EQ(eval("[Paid]=[Paid]"), I(1));
    EXPECT_EQ(eval("[Paid] AND [Paid]"), I(1));  // logical, then made an integer
    EXPECT_EQ(eval("[Paid] = -1"), I(1));        // true counts as -1 against numbers
}

TEST_F(ExprTest, NullAndDatesFollowTheValueRules)
{
    // Null spreads through arithmetic but not through comparisons: it equals itself, differs from
    // 0 and sorts below every number tried here.
    EXPECT_EQ(eval("[Nothing]+1"), Variant::Null());
    EXPECT_EQ(eval("[Nothing]=[Nothing]"), I(1));
    EXPECT_EQ(eval("[Nothing]=0"), I(0));
    EXPECT_EQ(eval("[Nothing]<-1000"), I(1));
    // A date plus a number stays a date, while the difference of two dates is a plain number.
    EXPECT_EQ(eval("[D]+1"), Variant::FromDate(45001.25));
    EXPECT_EQ(eval("[D]-[D]"), D(0));
    // The largest 64-bit integer plus 4 does not fit, so the sum is made as a real, where it
    // rounds to 2^63.
    EXPECT_EQ(eval("[Big]+[Qty]"), D(9223372036854775808.0));  // never wraps
}

TEST_F(ExprTest, ParenthesesAreCountedOutsideQuotesAndBrackets)
{
    EXPECT_EQ(errorOf("(1"), "Numero errato di parentesi nell'espressione : (1");
    EXPECT_EQ(errorOf("1)"), "Numero errato di parentesi nell'espressione : 1)");
    // The totals match here, but the first ")" has nothing to close, so comparing totals would not
    // be enough.
    EXPECT_EQ(errorOf("1)+(2"), "Numero errato di parentesi nell'espressione : 1)+(2");
    EXPECT_EQ(errorOf("'(' + (1"), "Numero errato di parentesi nell'espressione : '(' + (1");
    // A quote inside a bracketed name does not switch the count off.
    EXPECT_EQ(eval("ROUND([Quantita'])"), I(2));
    // [Quantita'] + 1 is 3.5 and rounds to 4, while 0.5 rounds to 0, which makes 4 in all.
    EXPECT_EQ(eval("ROUND([Quantita'] + 1) + ROUND(0.5)"), I(4));
    EXPECT_EQ(eval("'[' + ')'"), Variant("[)"));
}

TEST_F(ExprTest, UnknownNamesQuoteTheInnermostExpression)
{
    EXPECT_EQ(errorOf("[X]"), "Identificatore sconosciuto: [X]");
    EXPECT_EQ(errorOf("[X]-1"), "Identificatore sconosciuto: [X]-1");
    // The message quotes the text from inside the innermost open parenthesis to the end, which is
    // why the closing one is still there.
    EXPECT_EQ(errorOf("2+([X])"), "Identificatore sconosciuto: [X])");
    EXPECT_EQ(errorOf("   "), "Identificatore sconosciuto:    ");
    EXPECT_EQ(errorOf("[Price"), "Identificatore sconosciuto: [Price");
    EXPECT_EQ(errorOf("1+"), "Identificatore sconosciuto: 1+");
    // The callback knows no SUM and leaves the value untouched.
    EXPECT_EQ(errorOf("SUM"), "Identificatore sconosciuto: SUM");
    EXPECT_EQ(errorOf("()"), "Identificatore sconosciuto: )");
    // Text that no operator joins to a complete operand.
    EXPECT_EQ(errorOf("1 2"), "Identificatore sconosciuto: 1 2");
    EXPECT_EQ(errorOf("1 2+3"), "Identificatore sconosciuto: 1 2+3");
    EXPECT_EQ(errorOf("(1 2)*3"), "Identificatore sconosciuto: 1 2)*3");
    // Number literals have no exponent form: the scan stops after 1, and "e5" is left over.
    EXPECT_EQ(errorOf("1e5"), "Identificatore sconosciuto: 1e5");

    // Without a callback, a name that the table holds is unknown too.
    zn::SetExprValueHandler(nullptr);
    EXPECT_EQ(errorOf("[Price]"), "Identificatore sconosciuto: [Price]");
}

TEST_F(ExprTest, OperatorFailuresFollowTheErrorMode)
{
    EXPECT_EQ(errorOf("1/0"), "Tipo di dati incompatibili nell'espressione: 1/0");
    EXPECT_EQ(errorOf("2+(1/0)"), "Tipo di dati incompatibili nell'espressione: 1/0)");
    EXPECT_EQ(errorOf("1 DIV 0"), "Tipo di dati incompatibili nell'espressione: 1 DIV 0");
    EXPECT_EQ(errorOf("[Huge]*[Huge]"), "Tipo di dati incompatibili nell'espressione: [Huge]*[Huge]");
    EXPECT_EQ(errorOf("-'a'"), "Tipo di dati incompatibili nell'espressione: -'a'");

    zn::SetExprErrorMode(1);
    // In mode 1 a failing operator gives 0 and the evaluation goes on: 2+(1/0) becomes 2+0, and
    // 'abc'*2+1 becomes 0+1.
    EXPECT_EQ(eval("1/0"), I(0));
    EXPECT_EQ(eval("2+(1/0)"), D(2));
    EXPECT_EQ(eval("'abc'*2+1"), D(1));
    // Outside the operators the mode does not apply.
    EXPECT_EQ(errorOf("[X]+1"), "Identificatore sconosciuto: [X]+1");
}

TEST_F(ExprTest, MalformedNumbersFail)
{
    // The platform's conversion error, on the text as the regional reading sees it.
    EXPECT_EQ(errorOf("1.2.3"), "'1,2.3' is not a valid floating point value");
    for (const char* text : {".", "1..", "2+."}) {
        EXPECT_THROW(eval(text), zn::Exception) << text;
    }
    // The decimal point of a literal is "." whatever the regional settings say.
    zn::FormatSettingsGuard guard;
    zn::formatSettings().DecimalSeparator = ".";
    EXPECT_EQ(eval("1.25*2"), D(2.5));
    zn::formatSettings().DecimalSeparator = ",";
    EXPECT_EQ(eval("1.25*2"), D(2.5));
}

TEST_F(ExprTest, DepthIsBounded)
{
    // 200 levels pass and 300 fail, so the limit lies between the two.
    EXPECT_EQ(eval(std::string(200, '(') + "1" + std::string(200, ')')), D(1));
    const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
    EXPECT_EQ(errorOf(deep).rfind("Troppi livelli di annidamento nell'espressione: ", 0), 0u);

    // Repeated NOT and signs nest just as parentheses do, so they have to count towards the same
    // limit.
    std::string nots;
    std::string signs;
    for (int i = 0; i < 300; ++i) {
        nots += "NOT ";
        signs += "- ";
    }
    // rfind with position 0 tests for a prefix; the rest of the message is the long expression
    // itself.
    EXPECT_EQ(errorOf(nots + "1").rfind("Troppi livelli di annidamento nell'espressione: ", 0), 0u);
    EXPECT_EQ(errorOf(signs + "1").rfind("Troppi livelli di annidamento nell'espressione: ", 0), 0u);

    // A value whose expression names itself ends in an error, not a stack overflow.
    EXPECT_EQ(errorOf("[A]"), "Troppi livelli di annidamento nell'espressione: [A]+1");
    // And the evaluator is usable afterwards.
    EXPECT_EQ(eval(std::string(200, '(') + "1" + std::string(200, ')')), D(1));
}

TEST_F(ExprTest, CallbackErrorsPassThroughInBothModes)
{
    // The error comes from the callback and not from an operator, so mode 1 does not turn it into
    // 0.
    zn::SetExprValueHandler([](const std::string&, const std::vector<std::string>*, Variant&) {
        throw zn::Exception("campo non valido");
    });
    EXPECT_EQ(errorOf("[a]+1"), "campo non valido");
    zn::SetExprErrorMode(1);
    EXPECT_EQ(errorOf("[a]+1"), "campo non valido");
}

TEST_F(ExprTest, CallbackMayReplaceItselfWhileRunning)
{
    // The running callback replaces itself and then still writes its value, so it must stay alive
    // until it returns. [a] gives 1 from the old one and [b] gives 2 from the new one, 3 in all.
    zn::SetExprValueHandler([](const std::string&, const std::vector<std::string>*, Variant& value) {
        zn::SetExprValueHandler([](const std::string&, const std::vector<std::string>*, Variant& v) { v = int64_t{2}; });
        value = int64_t{1};
    });
    EXPECT_EQ(eval("[a]+[b]"), I(3));
}

TEST_F(ExprTest, OwnerRemovesOnlyItsOwnCallback)
{
    // The addresses of these two serve as owner marks; their values play no part.
    int first = 0;
    int second = 0;
    zn::SetExprValueHandler([](const std::string&, const std::vector<std::string>*, Variant& v) { v = int64_t{1}; },
                            &first);
    // A different owner has no effect, so an object that goes late cannot remove the callback that
    // another has set since.
    zn::RemoveExprValueHandler(&second);
    EXPECT_EQ(eval("[a]"), I(1));
    zn::RemoveExprValueHandler(&first);
    EXPECT_EQ(errorOf("[a]"), "Identificatore sconosciuto: [a]");
}

} // namespace
