/*
 * Converts and combines values whose kind is known only at run time. The arithmetic operators
 * first let Null through as a Null result, then bring the operands to number kinds and pick an
 * exact or a real path. Integer and Currency work is done in 128 bits and falls back to Double
 * when the result leaves 64 bits; real results pass checkedReal, which throws on NaN and infinity.
 * Whole-number division, remainder and bitwise operators go through toInt64 instead, and
 * VarCompare orders texts by character keys and other values as numbers.
 */
#include "platform/Variant.h"

#include "platform/Codec.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/NumberFormat.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zn {

namespace {

// Currency is held as a whole count of ten-thousandths: 1.5 is stored as 15000.
constexpr int64_t kCurrencyScale = 10000;

// Wide enough for any sum or product of two 64-bit values.
__extension__ typedef __int128 Int128;

// The noreturn mark on these helpers lets a switch case or a branch end in the call, with no break
// or return after it.
[[noreturn]] void failNotANumber(const std::string& text)
{
    throw Exception("Impossibile convertire '" + text + "' in un numero");
}

[[noreturn]] void failNull() { throw Exception("Impossibile convertire un valore nullo"); }

[[noreturn]] void failRange(const std::string& text)
{
    throw Exception("Valore fuori dall'intervallo consentito: " + text);
}

[[noreturn]] void failDivisionByZero() { throw Exception("Divisione per zero"); }

// A real result must be a finite number; infinities and NaN never travel on.
double checkedReal(double value)
{
    // Tested apart from infinity because the two raise different messages: an invalid operation
    // here, an overflow below.
    if (std::isnan(value))
        throw Exception("Operazione in virgola mobile non valida");
    if (std::isinf(value))
        throw Exception("Overflow in un'operazione in virgola mobile");
    return value;
}

// Nearest integer of a real, halves to even, when it fits in 64 bits.
int64_t roundedInt64(double value, const Variant& source)
{
    // NaN needs its own test, as both range comparisons below are false for it. The source value
    // serves only for the error text.
    if (std::isnan(value))
        failRange(source.toString());
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    const double rounded = std::nearbyint(value);
    // 2^63 is exactly representable; every double below it fits.
    if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        failRange(source.toString());
    return static_cast<int64_t>(rounded);
}

// n / d rounded to the nearest integer, halves to even (d > 0).
Int128 divideRoundEven(Int128 n, int64_t d)
{
    // Division truncates toward zero, so the remainder has the sign of n and the correction moves
    // away from zero. With d = 10000, 25000 gives q = 2 and an exact half, and stays 2 because 2
    // is even; -35000 gives q = -3, which is odd, and becomes -4.
    Int128 q = n / d;
    Int128 r = n % d;
    const Int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && (q & 1) != 0))
        q += (n < 0) ? -1 : 1;
    return q;
}

bool fitsInt64(Int128 value)
{
    return value >= std::numeric_limits<int64_t>::min() && value <= std::numeric_limits<int64_t>::max();
}

// The operand of an arithmetic operator as one of the number kinds
// (Integer, Double, Currency or Date). Null is handled by the caller.
Variant numberOperand(const Variant& value)
{
    // True counts as -1 and Empty as 0, both as Integer, so they stay on the exact paths. A String
    // always becomes a Double, even when it holds a whole number, which sends the whole operation
    // down the real path.
    switch (value.type()) {
    case VarType::Empty:
        return Variant(int64_t{0});
    case VarType::Boolean:
        return Variant(int64_t{value.booleanValue() ? -1 : 0});
    case VarType::String:
        return Variant(value.toDouble());
    case VarType::Null:
        failNull();
    default:
        return value;
    }
}

// Both kinds are whole counts, so they can be added, multiplied and compared without passing
// through a floating-point value.
bool isExactKind(const Variant& v) { return v.type() == VarType::Integer || v.type() == VarType::Currency; }

// An Integer or Currency value in ten-thousandths (128 bits: never overflows).
Int128 scaledValue(const Variant& v)
{
    // An Integer is raised to the Currency scale, 2 becoming 20000, so that both kinds can be
    // added or compared directly.
    return v.isCurrency() ? static_cast<Int128>(v.currencyValue())
                          : static_cast<Int128>(v.integerValue()) * kCurrencyScale;
}

// Currency of an exact result in ten-thousandths, or a Double when it does not fit.
Variant currencyOrDouble(Int128 times10000)
{
    // The limit is about 922 trillion in currency units. Beyond it the result changes kind to
    // Double and loses exactness instead of raising an error.
    if (fitsInt64(times10000))
        return Variant::FromCurrency(static_cast<int64_t>(times10000));
    return Variant(checkedReal(static_cast<double>(times10000) / kCurrencyScale));
}

Variant integerOrDouble(Int128 value)
{
    // One above the largest 64-bit integer comes back as the Double 9223372036854775808.0 rather
    // than wrapping round.
    if (fitsInt64(value))
        return Variant(static_cast<int64_t>(value));
    return Variant(checkedReal(static_cast<double>(value)));
}

// Text order of this system: the codes of the Windows-1252 character set,
// in which the file texts are stored. Characters outside it sort after
// every character of it, by their Unicode code point; bytes that are not
// valid UTF-8 sort after everything, each by its own value, so that two
// different texts never compare equal.
uint32_t textOrderKey(uint32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint;
    const int code = AnsiByteOf(static_cast<char32_t>(codePoint));
    // Adding 0x100 puts these characters above every one-byte code. The highest possible key here
    // is 0x1100FF, still below kInvalidByteKey.
    return code >= 0 ? static_cast<uint32_t>(code) : 0x100 + codePoint;
}

constexpr uint32_t kInvalidByteKey = 0x200000;

// Decodes one UTF-8 character at i, moves i past it and returns its sort key. Calls must start on
// a character boundary, or the continuation bytes are taken for invalid ones.
uint32_t nextTextKey(const std::string& s, size_t& i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length = 0;
    uint32_t codePoint = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    }
    // A length of 0 marks a byte that cannot start a character. The size test must come before the
    // loop, which reads up to length - 1 bytes further on.
    bool valid = length != 0 && i + length <= s.size();
    for (size_t k = 1; valid && k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        valid = (next & 0xC0) == 0x80;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C1 81 decodes to 0x41, below 0x80. Only the lead byte is
    // consumed, so the following bytes are examined afresh and each gets a key of its own if
    // invalid.
    if (!valid || codePoint < minimum || codePoint > 0x10FFFF) {
        ++i;
        return kInvalidByteKey + lead;
    }
    i += length;
    return textOrderKey(codePoint);
}

bool isContinuationByte(const std::string& s, size_t i)
{
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// Returns -1, 0 or 1. The common bytes are skipped first, so decoding starts only near the first
// difference.
int compareTexts(const std::string& a, const std::string& b)
{
    const auto [ai, bi] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    size_t i = static_cast<size_t>(ai - a.begin());
    // One text is a prefix of the other, or they are equal, so length alone decides and the
    // shorter sorts first.
    if (ai == a.end() || bi == b.end())
        return (a.size() < b.size()) ? -1 : (a.size() > b.size() ? 1 : 0);
    // Back up to the start of the character in which the texts differ.
    while (i > 0 && (isContinuationByte(a, i) || isContinuationByte(b, i)))
        --i;
    // After the step back both texts share the same start. For C3 A9 against C3 A8 the mismatch is
    // at byte 1 and decoding restarts at 0; from byte 1 both would be read as stray bytes.
    size_t ia = i;
    size_t ib = i;
    while (ia < a.size() && ib < b.size()) {
        const uint32_t ka = nextTextKey(a, ia);
        const uint32_t kb = nextTextKey(b, ib);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (ia < a.size())
        return 1;
    if (ib < b.size())
        return -1;
    return 0;
}

bool isTextOrEmpty(const Variant& v) { return v.isString() || v.isEmpty(); }

const std::string& textOf(const Variant& v)
{
    static const std::string kEmpty;
    return v.isString() ? v.stringValue() : kEmpty;
}

// Shared by VarAdd and VarSub. The order of the tests matters: Null is taken out before
// numberOperand, which throws on it, and joining texts comes before any attempt to read them as
// numbers.
Variant addOrSubtract(const Variant& left, const Variant& right, bool subtract)
{
    if (left.isNull() || right.isNull())
        return Variant::Null();
    // At least one side must be a String: Empty plus "abc" gives "abc", but two Empty values go on
    // to give the Integer 0. "2" plus the Integer 3 is not a join; it gives the Double 5.
    if (!subtract && isTextOrEmpty(left) && isTextOrEmpty(right) && (left.isString() || right.isString()))
        return Variant(textOf(left) + textOf(right));
    const Variant a = numberOperand(left);
    const Variant b = numberOperand(right);
    if (a.isDate() || b.isDate()) {
        // A date moved by a number stays a date; the distance of two dates is a number.
        const double x = a.toDouble();
        const double y = b.toDouble();
        const double result = checkedReal(subtract ? x - y : x + y);
        // Only date minus date loses the date kind. A number minus a date is still returned as a
        // Date.
        if (subtract && a.isDate() && b.isDate())
            return Variant(result);
        return Variant::FromDate(result);
    }
    if (isExactKind(a) && isExactKind(b)) {
        // One Currency operand is enough to make the result Currency: Integer 2 plus Currency 1.5
        // is 20000 + 15000 = 35000, or 3.5.
        if (a.isCurrency() || b.isCurrency()) {
            const Int128 x = scaledValue(a);
            const Int128 y = scaledValue(b);
            return currencyOrDouble(subtract ? x - y : x + y);
        }
        const Int128 x = a.integerValue();
        const Int128 y = b.integerValue();
        return integerOrDouble(subtract ? x - y : x + y);
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    return Variant(checkedReal(subtract ? x - y : x + y));
}

} // namespace

Variant Variant::Null()
{
    Variant v;
    v.data_ = NullValue{};
    return v;
}

// Takes the amount already scaled, so a caller passes 15000 for 1.5, not 1.5 itself.
Variant Variant::FromCurrency(int64_t times10000)
{
    Variant v;
    v.data_ = CurrencyValue{times10000};
    return v;
}

Variant Variant::FromDate(double dateTime)
{
    Variant v;
    v.data_ = DateValue{dateTime};
    return v;
}

bool Variant::isNumeric() const
{
    const VarType t = type();
    return t == VarType::Integer || t == VarType::Double || t == VarType::Currency || t == VarType::Date;
}

double Variant::toDouble() const
{
    switch (type()) {
    case VarType::Empty:
        return 0.0;
    case VarType::Null:
        failNull();
    case VarType::Integer:
        return static_cast<double>(integerValue());
    case VarType::Double:
        return doubleValue();
    case VarType::Currency:
        return static_cast<double>(currencyValue()) / kCurrencyScale;
    case VarType::Date:
        return dateValue();
    case VarType::String: {
        double result = 0.0;
        if (!TryStrToFloat(stringValue(), result))
            failNotANumber(stringValue());
        return result;
    }
    // True is -1 in every numeric conversion here, the value with all bits set, which the bitwise
    // operators depend on.
    case VarType::Boolean:
        return booleanValue() ? -1.0 : 0.0;
    }
    return 0.0;
}

int64_t Variant::toInt64() const
{
    switch (type()) {
    case VarType::Empty:
        return 0;
    case VarType::Null:
        failNull();
    case VarType::Integer:
        return integerValue();
    case VarType::Double:
        return roundedInt64(doubleValue(), *this);
    // Rounded in whole numbers with halves to even, matching roundedInt64: 2.5 is held as 25000
    // and gives 2.
    case VarType::Currency:
        return static_cast<int64_t>(divideRoundEven(currencyValue(), kCurrencyScale));
    case VarType::Date:
        return roundedInt64(dateValue(), *this);
    case VarType::String: {
        int64_t whole = 0;
        // Whole texts are tried first because a detour through a double would round integers above
        // 2^53. Other number texts are read as reals and rounded.
        if (TryStrToInt64(stringValue(), whole))
            return whole;
        double real = 0.0;
        if (!TryStrToFloat(stringValue(), real))
            failNotANumber(stringValue());
        return roundedInt64(real, *this);
    }
    case VarType::Boolean:
        return booleanValue() ? -1 : 0;
    }
    return 0;
}

int32_t Variant::toInt32() const
{
    // Rounding happens before the range test, so 2147483647.4 passes as 2147483647 while
    // 2147483647.5 rounds up and fails.
    const int64_t value = toInt64();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        failRange(toString());
    return static_cast<int32_t>(value);
}

int64_t Variant::toCurrency() const
{
    switch (type()) {
    case VarType::Currency:
        return currencyValue();
    case VarType::Integer: {
        // Widened before multiplying, because the product can exceed 64 bits: 922337203685477
        // still fits, 922337203685478 raises the range error.
        const Int128 scaled = static_cast<Int128>(integerValue()) * kCurrencyScale;
        if (!fitsInt64(scaled))
            failRange(toString());
        return static_cast<int64_t>(scaled);
    }
    case VarType::Boolean:
        return booleanValue() ? -kCurrencyScale : 0;
    case VarType::Empty:
        return 0;
    default: {
        // Scaled in extended precision: a double product can land exactly on
        // a half (0.12345 gives 1234.5) where the real value lies above it.
        const long double scaled = std::nearbyint(static_cast<long double>(toDouble()) * kCurrencyScale);
        // NaN would slip past both bounds, so it is tested by name. The upper bound is exclusive
        // because 2^63 itself does not fit.
        if (std::isnan(scaled) || scaled < -9223372036854775808.0L || scaled >= 9223372036854775808.0L)
            failRange(toString());
        return static_cast<int64_t>(scaled);
    }
    }
}

bool Variant::toBoolean() const
{
    switch (type()) {
    case VarType::Empty:
        return false;
    case VarType::Null:
        failNull();
    case VarType::Boolean:
        return booleanValue();
    case VarType::Integer:
        return integerValue() != 0;
    case VarType::Currency:
        return currencyValue() != 0;
    case VarType::String: {
        std::string lower = stringValue();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
        if (lower == "true")
            return true;
        if (lower == "false")
            return false;
        return toDouble() != 0.0;
    }
    default:
        return toDouble() != 0.0;
    }
}

std::string Variant::toString() const
{
    switch (type()) {
    case VarType::Empty:
    // Null gives an empty text here instead of throwing as the numeric conversions do, so a caller
    // cannot tell it from Empty by the text.
    case VarType::Null:
        return std::string();
    case VarType::Integer:
        return IntToStr(integerValue());
    case VarType::Double:
        return FloatToStr(doubleValue());
    case VarType::Currency:
        return CurrToStr(currencyValue());
    case VarType::Date:
        return DateTimeToStr(dateValue());
    case VarType::String:
        return stringValue();
    case VarType::Boolean:
        return booleanValue() ? "True" : "False";
    }
    return std::string();
}

Variant VarAdd(const Variant& a, const Variant& b) { return addOrSubtract(a, b, false); }

Variant VarSub(const Variant& a, const Variant& b) { return addOrSubtract(a, b, true); }

// Follows the kinds of the operands: exact for Integer and Currency, real as soon as a Double, a
// Date or a String takes part. A Date multiplied by a number is therefore a Double, not a Date.
Variant VarMul(const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull())
        return Variant::Null();
    const Variant a = numberOperand(left);
    const Variant b = numberOperand(right);
    if (isExactKind(a) && isExactKind(b)) {
        // Both factors carry the scale, so the product carries it twice and is divided by it once:
        // 1.5 times 2.5 is 15000 * 25000 = 375000000, then 37500, or 3.75. The product of two
        // 64-bit values fits in 128 bits.
        if (a.isCurrency() && b.isCurrency())
            return currencyOrDouble(
                divideRoundEven(static_cast<Int128>(a.currencyValue()) * b.currencyValue(), kCurrencyScale));
        if (a.isCurrency() || b.isCurrency()) {
            // Holds ten-thousandths despite the name. The Integer factor is unscaled, so the
            // product already has the Currency scale and needs no rounding: 12500 * 3 = 37500 for
            // 1.25 times 3.
            const Int128 cents = a.isCurrency() ? a.currencyValue() : b.currencyValue();
            const Int128 factor = a.isCurrency() ? b.integerValue() : a.integerValue();
            return currencyOrDouble(cents * factor);
        }
        return integerOrDouble(static_cast<Int128>(a.integerValue()) * b.integerValue());
    }
    // Dates and reals multiply as real numbers.
    return Variant(checkedReal(a.toDouble() * b.toDouble()));
}

// Always works in reals, so Integer 6 divided by Integer 3 is the Double 2, and Currency operands
// give a Double too.
Variant VarDivide(const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull())
        return Variant::Null();
    const double x = numberOperand(left).toDouble();
    const double y = numberOperand(right).toDouble();
    // Tested before dividing, so zero by zero also reports division by zero and not an invalid
    // operation. A Null operand has already returned Null, even over a zero divisor.
    if (y == 0.0)
        failDivisionByZero();
    return Variant(checkedReal(x / y));
}

Variant VarIntDiv(const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull())
        return Variant::Null();
    // Operands are rounded to whole numbers before dividing, not after: 7.5 becomes 8, and a
    // divisor of 0.4 becomes 0 and raises division by zero.
    const int64_t x = left.toInt64();
    const int64_t y = right.toInt64();
    if (y == 0)
        failDivisionByZero();
    // The one quotient that does not fit in 64 bits: it would be 2^63, so it is returned as a
    // Double.
    if (x == std::numeric_limits<int64_t>::min() && y == -1)
        return Variant(9223372036854775808.0);
    return Variant(Div(x, y));
}

Variant VarMod(const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull())
        return Variant::Null();
    const int64_t x = left.toInt64();
    const int64_t y = right.toInt64();
    if (y == 0)
        failDivisionByZero();
    // Any whole number leaves 0 over -1. Answering here also keeps out the smallest integer with
    // -1, a pair whose division overflows in C++.
    if (y == -1)
        return Variant(int64_t{0});
    return Variant(Mod(x, y));
}

// Two Booleans give a Boolean; any other pair without Null is combined bit by bit as integers,
// where True is -1, so True and 6 gives 6.
Variant VarAnd(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull()) {
        // False decides the result whatever the unknown side is. Only a real Boolean False does
        // so: Null with the Integer 0 stays Null. When both are Null, other is Null as well and
        // the answer is Null.
        const Variant& other = a.isNull() ? b : a;
        if (other.isBoolean() && !other.booleanValue())
            return Variant(false);
        return Variant::Null();
    }
    if (a.isBoolean() && b.isBoolean())
        return Variant(a.booleanValue() && b.booleanValue());
    return Variant(a.toInt64() & b.toInt64());
}

Variant VarOr(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull()) {
        const Variant& other = a.isNull() ? b : a;
        // The mirror of VarAnd: a Boolean True settles the result, while Null with False or with a
        // number remains Null.
        if (other.isBoolean() && other.booleanValue())
            return Variant(true);
        return Variant::Null();
    }
    if (a.isBoolean() && b.isBoolean())
        return Variant(a.booleanValue() || b.booleanValue());
    return Variant(a.toInt64() | b.toInt64());
}

// The sign of the base picks the method, since the logarithm exists only for positive numbers. A
// negative base needs a whole exponent: -2 to the power 3 is -8, while an exponent of 0.5 raises
// the invalid operation error through checkedReal.
Variant VarPower(const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull())
        return Variant::Null();
    const double base = numberOperand(left).toDouble();
    const double exponent = numberOperand(right).toDouble();
    if (base > 0.0)
        return Variant(checkedReal(std::exp(exponent * std::log(base))));
    // Zero to a positive power is 0, to the power 0 it is 1, and a negative power would divide by
    // zero and throws.
    if (base == 0.0) {
        if (exponent > 0.0)
            return Variant(0.0);
        if (exponent == 0.0)
            return Variant(1.0);
        failDivisionByZero();
    }
    // A negative base has a real power only for a whole exponent.
    if (exponent != std::trunc(exponent))
        checkedReal(std::numeric_limits<double>::quiet_NaN());
    return Variant(checkedReal(std::pow(base, exponent)));
}

// Returns -1, 0 or 1. Null is given a place in the order, before everything else and equal to
// itself, rather than making the result Null as in arithmetic.
int VarCompare(const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull()) {
        if (left.isNull() && right.isNull())
            return 0;
        return left.isNull() ? -1 : 1;
    }
    // Two texts compare by characters, so "10" comes before "9"; "10" against the Integer 9 goes
    // on as numbers and comes after it. Empty equals an empty String here, and a text compared
    // with a number throws if it cannot be read as one.
    if (isTextOrEmpty(left) && isTextOrEmpty(right) && (left.isString() || right.isString()))
        return compareTexts(textOf(left), textOf(right));
    const Variant a = numberOperand(left);
    const Variant b = numberOperand(right);
    if (isExactKind(a) && isExactKind(b)) {
        // A common scale in 128 bits keeps this exact: Integer 2 against Currency 1.9999 compares
        // 20000 with 19999.
        const Int128 x = scaledValue(a);
        const Int128 y = scaledValue(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // long double holds every 64-bit integer exactly.
    const auto widen = [](const Variant& v) -> long double {
        switch (v.type()) {
        case VarType::Integer:
            return static_cast<long double>(v.integerValue());
        case VarType::Currency:
            return static_cast<long double>(v.currencyValue()) / kCurrencyScale;
        default:
            return v.toDouble();
        }
    };
    const long double x = widen(a);
    const long double y = widen(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace zn
