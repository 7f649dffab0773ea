/*
 * Lays down the arithmetic, logic, comparison and conversion rules of the variant type, mostly as
 * tables of operands and expected results. The kinds of the two operands decide the kind of the
 * result, and an integer result that does not fit turns real. Null passes through arithmetic,
 * whereas Empty acts as zero or as an empty text, depending on its partner. Number texts use a
 * decimal comma here, until the last test changes the separator.
 */
#include "platform/Variant.h"

#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include "expr/VariantPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace {

using zn::Variant;
using zn::VarType;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

Variant I(int64_t v) { return Variant(v); }
Variant D(double v) { return Variant(v); }
// Currency is given in ten-thousandths, so C(15000) stands for 1.5.
Variant C(int64_t times10000) { return Variant::FromCurrency(times10000); }
Variant Dt(double days) { return Variant::FromDate(days); }
Variant S(const char* s) { return Variant(s); }
// Null and Empty are different values, and the tests below expect different results from them.
const Variant kNull = Variant::Null();
const Variant kEmpty;

using BinaryOp = std::function<Variant(const Variant&, const Variant&)>;

// One row of a table: the operation is applied to a and b in that order, and the description
// appears in the failure message.
struct OpCase {
    const char* what;
    BinaryOp op;
    Variant a;
    Variant b;
    Variant expected;
};

void checkCases(std::initializer_list<OpCase> cases)
{
    for (const OpCase& c : cases)
        EXPECT_EQ(c.op(c.a, c.b), c.expected) << c.what;
}

TEST(VariantTest, ConstructionPicksTheKind)
{
    EXPECT_EQ(Variant().type(), VarType::Empty);
    EXPECT_EQ(Variant(3).type(), VarType::Integer);
    EXPECT_EQ(Variant(int64_t{3}), Variant(3u));
    // The largest unsigned value does not fit a signed 64-bit integer, so it is held as a real.
    EXPECT_EQ(Variant(std::numeric_limits<uint64_t>::max()).type(), VarType::Double);
    EXPECT_EQ(Variant(2.5).type(), VarType::Double);
    EXPECT_EQ(Variant("x").type(), VarType::String);
    EXPECT_EQ(Variant(true).type(), VarType::Boolean);
    EXPECT_TRUE(kNull.isNull());
    EXPECT_FALSE(kNull == kEmpty);
}

TEST(VariantTest, AddAndSubtractKeepTheKindsTheyCan)
{
    // Currency rows work in ten-thousandths: 1.5 plus 2 is 15000 + 20000 = 35000. A date moved by
    // a number remains a date, but the gap between two dates is a plain count of days. Two texts
    // are joined, while a text beside a number is read as a number, so "1,5" + 1 is 2.5. Null wins
    // even over a text.
    checkCases({
        {"int+int", zn::VarAdd, I(2), I(3), I(5)},
        {"int overflow becomes real", zn::VarAdd, I(kMax), I(1), D(9223372036854775808.0)},
        {"int underflow becomes real", zn::VarSub, I(kMin), I(1), D(-9223372036854775808.0)},
        {"int+real", zn::VarAdd, I(1), D(0.5), D(1.5)},
        {"currency+int", zn::VarAdd, C(15000), I(2), C(35000)},
        {"currency-currency", zn::VarSub, C(15000), C(20001), C(-5001)},
        {"currency+real", zn::VarAdd, C(15000), D(0.25), D(1.75)},
        {"date+int stays a date", zn::VarAdd, Dt(45000.5), I(2), Dt(45002.5)},
        {"int+date stays a date", zn::VarAdd, I(2), Dt(45000.5), Dt(45002.5)},
        {"date-real stays a date", zn::VarSub, Dt(45000.5), D(0.5), Dt(45000)},
        {"date-date is a number", zn::VarSub, Dt(45003.75), Dt(45000.5), D(3.25)},
        {"texts join", zn::VarAdd, S("ab"), S("cd"), S("abcd")},
        {"empty+text", zn::VarAdd, kEmpty, S("cd"), S("cd")},
        {"empty+empty", zn::VarAdd, kEmpty, kEmpty, I(0)},
        {"empty+int", zn::VarAdd, kEmpty, I(4), I(4)},
        {"true counts as -1", zn::VarAdd, Variant(true), I(1), I(0)},
        {"number text + int", zn::VarAdd, S("1,5"), I(1), D(2.5)},
        {"int - number text", zn::VarSub, I(1), S("0,5"), D(0.5)},
        {"null+int", zn::VarAdd, kNull, I(1), kNull},
        {"text+null", zn::VarAdd, S("a"), kNull, kNull},
        {"null-null", zn::VarSub, kNull, kNull, kNull},
    });
}

TEST(VariantTest, MultiplyAndDivide)
{
    // A currency product is scaled back by 10000: 15000 * 22500 / 10000 = 33750. Halves go to the
    // even side, so 3 * 5000 gives 1.5 and becomes 2, while 1 * 5000 gives 0.5 and becomes 0. The
    // smallest integer divided by -1 is 2^63, one too large for an integer, hence the real result;
    // its remainder is still 0.
    checkCases({
        {"int*int", zn::VarMul, I(-4), I(5), I(-20)},
        {"int overflow becomes real", zn::VarMul, I(kMax), I(2), D(18446744073709551614.0)},
        {"currency*int", zn::VarMul, C(15000), I(3), C(45000)},
        {"currency*currency", zn::VarMul, C(15000), C(22500), C(33750)},
        {"currency product rounds halves to even", zn::VarMul, C(3), C(5000), C(2)},
        {"currency product rounds halves to even, down", zn::VarMul, C(1), C(5000), C(0)},
        {"date*int is a number", zn::VarMul, Dt(2.5), I(2), D(5)},
        {"null*int", zn::VarMul, kNull, I(2), kNull},
        {"divide is real", zn::VarDivide, I(7), I(2), D(3.5)},
        {"currency divide is real", zn::VarDivide, C(10000), I(4), D(0.25)},
        {"null/0", zn::VarDivide, kNull, I(0), kNull},
        {"div truncates", zn::VarIntDiv, I(-7), I(2), I(-3)},
        {"div rounds reals first", zn::VarIntDiv, D(2.5), I(1), I(2)},
        {"div of number text", zn::VarIntDiv, S("7"), D(2), I(3)},
        {"div overflow becomes real", zn::VarIntDiv, I(kMin), I(-1), D(9223372036854775808.0)},
        {"mod has the dividend's sign", zn::VarMod, I(-7), I(2), I(-1)},
        {"mod", zn::VarMod, I(7), I(-2), I(1)},
        {"mod by -1", zn::VarMod, I(kMin), I(-1), I(0)},
    });
    // The zero comes as integer, real, currency and text, and each must raise in all three
    // divisions. Null divided by zero, in the table above, gives Null instead.
    for (const auto& [a, b] : {std::pair{I(1), I(0)}, {D(0), D(0)}, {C(5), C(0)}, {I(1), S("0")}}) {
        EXPECT_THROW(zn::VarDivide(a, b), zn::Exception);
        EXPECT_THROW(zn::VarIntDiv(a, b), zn::Exception);
        EXPECT_THROW(zn::VarMod(a, b), zn::Exception);
    }
    // Results beyond the range of a double raise; they do not become infinity.
    EXPECT_THROW(zn::VarMul(D(1e300), D(1e300)), zn::Exception);
    EXPECT_THROW(zn::VarAdd(D(std::numeric_limits<double>::max()), D(std::numeric_limits<double>::max())),
                 zn::Exception);
    EXPECT_THROW(zn::VarDivide(D(1e300), D(1e-300)), zn::Exception);
    // Integer division needs operands that fit 64 bits, and 1e19 does not.
    EXPECT_THROW(zn::VarIntDiv(D(1e19), I(1)), zn::Exception);
}

TEST(VariantTest, TextsMeetingNumbersMustBeNumbers)
{
    EXPECT_THROW(zn::VarAdd(S("abc"), I(1)), zn::Exception);
    // Two texts are joined by addition, but multiplication has no text meaning and reads both as
    // numbers.
    EXPECT_EQ(zn::VarMul(S("2"), S("3")), D(6));
    EXPECT_THROW(zn::VarMul(S("2"), S("x")), zn::Exception);
    EXPECT_THROW(zn::VarSub(S("1.5"), I(1)), zn::Exception) << "'.' is not the decimal separator";
    // An empty text is not a number, although an Empty variant counts as 0.
    EXPECT_THROW(zn::VarSub(S(""), I(1)), zn::Exception);
    EXPECT_THROW(zn::VarCompare(S("abc"), I(1)), zn::Exception);
}

TEST(VariantTest, LogicalAndBitwise)
{
    // Null means unknown: false settles an And and true settles an Or whatever the other side is,
    // otherwise the result stays Null. A number settles nothing, so Null and 0 is Null. True
    // counts as -1, which has all bits set, so combined with 5 it leaves 5. Reals are rounded
    // first: 3.4 becomes 3, and 3 and 1 share bit 1.
    checkCases({
        {"booleans", zn::VarAnd, Variant(true), Variant(false), Variant(false)},
        {"booleans or", zn::VarOr, Variant(false), Variant(true), Variant(true)},
        {"bitwise", zn::VarAnd, I(6), I(3), I(2)},
        {"bitwise or", zn::VarOr, I(6), I(3), I(7)},
        {"truth values", zn::VarAnd, I(1), I(0), I(0)},
        {"reals are rounded", zn::VarAnd, D(3.4), D(1), I(1)},
        {"true is all bits", zn::VarAnd, Variant(true), I(5), I(5)},
        {"null and false", zn::VarAnd, kNull, Variant(false), Variant(false)},
        {"false and null", zn::VarAnd, Variant(false), kNull, Variant(false)},
        {"null and true", zn::VarAnd, kNull, Variant(true), kNull},
        {"null and number", zn::VarAnd, kNull, I(0), kNull},
        {"null or true", zn::VarOr, kNull, Variant(true), Variant(true)},
        {"true or null", zn::VarOr, Variant(true), kNull, Variant(true)},
        {"null or false", zn::VarOr, kNull, Variant(false), kNull},
    });
}

TEST(VariantTest, PowerOfZeroAndNegativeBases)
{
    // Compared with a tolerance because the power may be computed in floating point; the cases
    // compared with EXPECT_EQ must come out exact.
    EXPECT_NEAR(zn::VarPower(I(2), I(10)).toDouble(), 1024.0, 1e-9);
    EXPECT_NEAR(zn::VarPower(D(9), D(0.5)).toDouble(), 3.0, 1e-12);
    EXPECT_EQ(zn::VarPower(I(0), I(3)), D(0));
    EXPECT_EQ(zn::VarPower(I(0), I(0)), D(1));
    // A negative base works with a whole exponent: -2 cubed is -8, and -2 to the power -2 is 1/4.
    EXPECT_EQ(zn::VarPower(I(-2), I(3)), D(-8));
    EXPECT_EQ(zn::VarPower(I(-2), I(-2)), D(0.25));
    EXPECT_EQ(zn::VarPower(kNull, I(2)), kNull);
    // Zero to a negative power would be a division by zero.
    EXPECT_THROW(zn::VarPower(I(0), I(-1)), zn::Exception);
    // A negative base with a fractional exponent is refused, even where a real cube root exists.
    EXPECT_THROW(zn::VarPower(I(-8), D(1.0 / 3)), zn::Exception);
    EXPECT_THROW(zn::VarPower(I(10), I(400)), zn::Exception);
}

// Reduces a comparison result to -1, 0 or 1, so the tests depend only on its sign and not its
// size.
int sign(int order) { return (order > 0) - (order < 0); }

TEST(VariantTest, CompareNumbersTextsAndNull)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so converting first would wrongly
    // give equality. True is below false because it counts as -1. Null is below the other values
    // here, even Empty and -1e300. Empty equals both 0 and the empty text, since it takes the kind
    // of its partner.
    const struct {
        Variant a;
        Variant b;
        int expected;
    } cases[] = {
        {I(1), D(1.0), 0},
        {I(2), D(1.5), 1},
        {I(9007199254740993), D(9007199254740992.0), 1},  // exact, not through doubles
        {I(kMax), D(9223372036854775808.0), -1},
        {C(15000), D(1.5), 0},
        {C(10000), I(1), 0},
        {C(10001), I(1), 1},
        {Dt(45000), D(45000.5), -1},
        {Variant(true), I(-1), 0},
        {Variant(false), I(0), 0},
        {Variant(true), Variant(false), -1},
        {S("10"), I(9), 1},    // text with a number: numerically
        {S("10"), S("9"), -1}, // two texts: by character codes
        {S("B"), S("a"), -1},
        {S("abc"), S("abd"), -1},
        {S("abc"), S("abc"), 0},
        {S("abc"), S("ABC"), 1},
        {S("ab"), S("a"), 1},
        {S(""), S("a"), -1},
        {S("z"), S("é"), -1},
        {S("€"), S("à"), -1},   // the file code page: 0x80 before 0xE0
        {S("Œ"), S("€"), 1},    // 0x8C after 0x80
        {S("…"), S("¡"), -1},   // 0x85 before 0xA1
        {S("Ω"), S("ÿ"), 1},    // outside the code page: after all of it
        {S("a€b"), S("a€c"), -1},
        {kNull, kNull, 0},
        {kNull, D(-1e300), -1},
        {kNull, kEmpty, -1},
        {S(""), kNull, 1},
        {kEmpty, I(0), 0},
        {kEmpty, S(""), 0},
        {kEmpty, S("a"), -1},
        {kEmpty, kEmpty, 0},
        {kEmpty, D(-0.5), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(zn::VarCompare(c.a, c.b)), c.expected) << ::testing::PrintToString(c.a) << " vs "
                                                             << ::testing::PrintToString(c.b);
        // Swapping the operands must flip the sign, which catches a rule applied to one side only.
        EXPECT_EQ(sign(zn::VarCompare(c.b, c.a)), -c.expected) << "reversed";
    }
}

TEST(VariantTest, ConversionsToNumbers)
{
    EXPECT_EQ(S("3,5").toDouble(), 3.5);
    EXPECT_EQ(C(12345).toDouble(), 1.2345);
    EXPECT_EQ(Variant(true).toDouble(), -1.0);
    EXPECT_EQ(kEmpty.toDouble(), 0.0);
    EXPECT_EQ(Dt(45000.25).toDouble(), 45000.25);
    EXPECT_THROW(S("abc").toDouble(), zn::Exception);
    EXPECT_THROW(kNull.toDouble(), zn::Exception);

    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(D(2.5).toInt64(), 2);
    EXPECT_EQ(D(3.5).toInt64(), 4);
    EXPECT_EQ(D(-2.5).toInt64(), -2);
    EXPECT_EQ(C(25000).toInt64(), 2);
    EXPECT_EQ(C(35000).toInt64(), 4);
    // This is -2.5001, just past the half, so it rounds to -3.
    EXPECT_EQ(C(-25001).toInt64(), -3);
    EXPECT_EQ(S("12").toInt64(), 12);
    EXPECT_EQ(S("2,5").toInt64(), 2);
    // Has to be read as an integer directly: a double would round this text up to 2^63, which is
    // out of range.
    EXPECT_EQ(S("9223372036854775807").toInt64(), kMax);
    EXPECT_THROW(D(1e19).toInt64(), zn::Exception);
    EXPECT_THROW(S("x").toInt64(), zn::Exception);
    EXPECT_THROW(kNull.toInt64(), zn::Exception);

    EXPECT_EQ(I(2147483647).toInt32(), 2147483647);
    // Fits 64 bits but not 32, where the limit is 2147483647.
    EXPECT_THROW(D(3e9).toInt32(), zn::Exception);

    // 12345.6 ten-thousandths round to 12346.
    EXPECT_EQ(D(1.23456).toCurrency(), 12346);
    // The binary values lie just above the halves: 1234.50000000000004 and
    // 10002.5000000000008 ten-thousandths, which a double product rounds to x.5.
    EXPECT_EQ(D(0.12345).toCurrency(), 1235);
    EXPECT_EQ(D(1.00025).toCurrency(), 10003);
    EXPECT_EQ(I(3).toCurrency(), 30000);
    EXPECT_EQ(S("1936,27").toCurrency(), 19362700);
    EXPECT_THROW(D(1e300).toCurrency(), zn::Exception);
    // The value itself fits, but not after scaling by 10000.
    EXPECT_THROW(I(kMax).toCurrency(), zn::Exception);
}

TEST(VariantTest, ConversionsToBoolean)
{
    EXPECT_TRUE(S("True").toBoolean());
    EXPECT_FALSE(S("false").toBoolean());
    // A text may also hold a number, and zero is false.
    EXPECT_FALSE(S("0").toBoolean());
    EXPECT_TRUE(I(2).toBoolean());
    EXPECT_FALSE(D(0.0).toBoolean());
    EXPECT_FALSE(kEmpty.toBoolean());
    EXPECT_THROW(kNull.toBoolean(), zn::Exception);
    // Neither a known truth word nor a number, so it raises.
    EXPECT_THROW(S("si").toBoolean(), zn::Exception);
}

TEST(VariantTest, ConversionsToText)
{
    EXPECT_EQ(I(-42).toString(), "-42");
    EXPECT_EQ(D(3.5).toString(), "3,5");
    // The binary sum is slightly above 0.3; limiting the digits hides the difference.
    EXPECT_EQ(zn::VarAdd(D(0.1), D(0.2)).toString(), "0,3");  // 15 significant digits
    EXPECT_EQ(C(15000).toString(), "1,5");
    EXPECT_EQ(Variant(true).toString(), "True");
    EXPECT_EQ(Variant(false).toString(), "False");
    // Null has a text form, the empty one, although converting it to a number or a boolean raises.
    EXPECT_EQ(kNull.toString(), "");
    EXPECT_EQ(zn::VarToStr(kEmpty), "");
    // The fraction .5 is noon; the next case, a whole day, prints no time.
    EXPECT_EQ(Dt(45000.5).toString(), "15/03/2023 12:00:00");
    EXPECT_EQ(Dt(45000).toString(), "15/03/2023");

    zn::FormatSettingsGuard guard;
    // The separator is a shared setting read by both directions of conversion, so printing and
    // parsing switch together. The assertions above expect the comma and must run before this.
    zn::formatSettings().DecimalSeparator = ".";
    EXPECT_EQ(D(3.5).toString(), "3.5");
    EXPECT_EQ(S("3.5").toDouble(), 3.5);
}

} // namespace
