/*
 * Converts numbers to text and back under the current format settings. Formatting first turns a
 * double or a scaled currency integer into a decimal record, rounds that record once in decimal,
 * and then lays out its digits in a fixed, general, exponent, currency or picture form. Because
 * rounding is done on digits, the layout code needs no floating-point arithmetic. Parsing goes the
 * other way: it checks the text itself, rewrites it with a plain point and leaves the conversion
 * to from_chars. The Try functions write their result only on success, and the StrTo functions
 * turn a refusal into an exception.
 */
#include "platform/NumberFormat.h"

#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <vector>

namespace zn {

namespace {

// Passed as `decimals` when only significant digits count; Rounded then skips its limit on places
// after the point.
constexpr int kNoDecimalLimit = 9999;

// A number as sign, decimal digits and the place of the decimal point:
// value = 0.<digits> x 10^exponent. No leading or trailing zero digits;
// no digits at all means zero, which is never negative.
struct DecimalRec {
    bool negative = false;
    // 1234.5 is held as digits "12345" with exponent 4, and 0.05 as "5" with exponent -1. An
    // exponent of 0 or less means that there is no integer part.
    int exponent = 0;
    std::string digits;

    bool IsZero() const { return digits.empty(); }
};

// Restores the rule that a record has no trailing zeros. A text of zeros alone becomes empty,
// which is how zero is recognised.
void StripTrailingZeros(std::string& digits)
{
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

// A scientific text of to_chars ("d.ddde+XX", or "de+XX") as a record.
DecimalRec FromScientific(std::string_view text, bool negative)
{
    DecimalRec rec;
    const size_t e = text.find('e');
    rec.digits.push_back(text[0]);
    // The 'e' stands at index 1 when there is no point, so digits are taken from index 2 only when
    // it lies further on.
    if (e > 2)
        rec.digits.append(text.substr(2, e - 2));
    int exp10 = 0;
    // from_chars refuses a leading plus, so that sign is stepped over, while a minus is left for
    // it to read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    // The text has its point after the first digit and the record before it, hence one more:
    // "1.5e+03" becomes digits "15" with exponent 4.
    rec.exponent = exp10 + 1;
    rec.negative = negative;
    StripTrailingZeros(rec.digits);
    return rec;
}

// The double's decimal expansion rounded to 18 significant digits.
DecimalRec FromDouble(double value)
{
    // Negative zero loses its sign here. Infinities and NaN would look like zero too, so callers
    // must deal with them first.
    if (value == 0.0 || !std::isfinite(value))
        return {};
    char buffer[64];
    // Precision 17 counts the digits after the point; with the one before it that makes 18.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 17);
    return FromScientific(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)), value < 0);
}

// The shortest decimal that reads back as the double (far cheaper to find).
DecimalRec FromDoubleShortest(double value)
{
    char buffer[64];
    // There is no test for zero or non-finite values as in FromDouble, so the caller must have
    // excluded them.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    return FromScientific(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)), value < 0);
}

// The value is the amount times 10000. 123400 gives digits "123400" and exponent 6 - 4 = 2, then
// "1234" after stripping, which is 12.34.
DecimalRec FromCurrency(int64_t value)
{
    DecimalRec rec;
    if (value == 0)
        return rec;
    // Negating in unsigned arithmetic keeps the lowest int64_t valid, whose magnitude does not fit
    // the signed type.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    rec.digits.assign(buffer, result.ptr);
    // Must be taken before the zeros are stripped, since it depends on the full number of digits.
    rec.exponent = static_cast<int>(rec.digits.size()) - 4;
    rec.negative = value < 0;
    StripTrailingZeros(rec.digits);
    return rec;
}

// Keeps at most `precision` significant digits and at most `decimals`
// digits after the point, rounding halves away from zero.
DecimalRec Rounded(const DecimalRec& rec, int precision, int decimals)
{
    if (rec.IsZero())
        return rec;
    // `count` is how many leading digits survive. For 12.345 with two decimals it is 2 + 2 = 4:
    // "1234" stays, and the dropped 5 raises it to 12.35.
    int count = precision;
    if (decimals < kNoDecimalLimit && rec.exponent + decimals < count)
        count = rec.exponent + decimals;
    if (count >= static_cast<int>(rec.digits.size()))
        return rec;
    // The value is then below a tenth of the last kept place and cannot round up. A count of
    // exactly 0 still can: 0.005 with two decimals has exponent -2, keeps no digit, and its 5
    // makes 0.01.
    if (count < 0)
        return {};
    // Only the digits kept are copied.
    DecimalRec out;
    out.negative = rec.negative;
    out.exponent = rec.exponent;
    out.digits.assign(rec.digits, 0, static_cast<size_t>(count));
    if (rec.digits[static_cast<size_t>(count)] >= '5') {
        // A carry turns nines into zeros, which the record does not store, so they are simply
        // removed. If no digit is left, the number grows by one place: 9.99 with one decimal
        // becomes "1" with exponent 2, which is 10.
        while (!out.digits.empty() && out.digits.back() == '9')
            out.digits.pop_back();
        if (out.digits.empty()) {
            out.digits = "1";
            ++out.exponent;
        } else {
            ++out.digits.back();
        }
    }
    StripTrailingZeros(out.digits);
    // A fresh record also drops the sign, so -0.004 with two decimals is printed without a minus.
    if (out.digits.empty())
        return {};
    return out;
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// The zeros go in front of the whole text, so callers pass a magnitude and write the sign
// themselves.
std::string PaddedNumber(int64_t value, int minDigits)
{
    std::string text = IntToStr(value);
    if (static_cast<int>(text.size()) < minDigits)
        text.insert(0, static_cast<size_t>(minDigits) - text.size(), '0');
    return text;
}

// Integer digits of a rounded value ("" when it is below 1).
std::string IntegerDigits(const DecimalRec& rec)
{
    if (rec.exponent <= 0)
        return {};
    const size_t n = static_cast<size_t>(rec.exponent);
    // The record leaves out trailing zeros, so they are put back here: 1200 is "12" with exponent
    // 4 and gets two zeros.
    std::string out = rec.digits.substr(0, n);
    if (out.size() < n)
        out.append(n - out.size(), '0');
    return out;
}

// Digits after the point of a rounded value, without trailing zeros.
std::string FractionDigits(const DecimalRec& rec)
{
    if (rec.IsZero())
        return {};
    if (rec.exponent >= 0)
        return rec.exponent < static_cast<int>(rec.digits.size()) ? rec.digits.substr(static_cast<size_t>(rec.exponent))
                                                                   : std::string();
    // A negative exponent counts the zeros right after the point: 0.05 has exponent -1 and gives
    // "05".
    return std::string(static_cast<size_t>(-rec.exponent), '0') + rec.digits;
}

// Puts the separator after a digit when the number of digits still to come is a multiple of three.
// In 1234567 it follows the 1, with six left, and the 4, with three left.
std::string Grouped(const std::string& integerDigits)
{
    const std::string& separator = formatSettings().ThousandSeparator;
    if (separator.empty() || integerDigits.size() <= 3)
        return integerDigits;
    std::string out;
    const size_t n = integerDigits.size();
    for (size_t i = 0; i < n; ++i) {
        out.push_back(integerDigits[i]);
        const size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out;
}

std::string SpecialText(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Writes plain decimals while the rounded number has at most `precision` integer digits and is not
// too small, otherwise the E form. 0.0001 has exponent -3 and stays plain; 0.00001 has -4 and
// becomes 1E-5.
std::string GeneralText(const DecimalRec& raw, int precision, int minExpDigits)
{
    const DecimalRec rec = Rounded(raw, precision, kNoDecimalLimit);
    if (rec.IsZero())
        return "0";
    const std::string& sep = formatSettings().DecimalSeparator;
    std::string out = rec.negative ? "-" : "";
    if (rec.exponent > precision || rec.exponent < -3) {
        out.push_back(rec.digits[0]);
        if (rec.digits.size() > 1) {
            out += sep;
            out.append(rec.digits, 1, std::string::npos);
        }
        // Back to a point after the first digit. In this form a positive exponent gets no plus
        // sign, unlike in ExponentText.
        const int e = rec.exponent - 1;
        out += 'E';
        if (e < 0)
            out += '-';
        out += PaddedNumber(e < 0 ? -e : e, minExpDigits);
        return out;
    }
    const std::string integer = IntegerDigits(rec);
    out += integer.empty() ? "0" : integer;
    const std::string fraction = FractionDigits(rec);
    if (!fraction.empty())
        out += sep + fraction;
    return out;
}

// Shows exactly `precision` significant digits, filling with zeros. The precision must be at least
// 1, because zero has no digits of its own and its first digit comes from that filling.
std::string ExponentText(const DecimalRec& raw, int precision, int minExpDigits)
{
    const DecimalRec rec = Rounded(raw, precision, kNoDecimalLimit);
    std::string digits = rec.digits;
    if (static_cast<int>(digits.size()) < precision)
        digits.append(static_cast<size_t>(precision) - digits.size(), '0');
    std::string out = rec.negative ? "-" : "";
    out.push_back(digits[0]);
    if (digits.size() > 1) {
        out += formatSettings().DecimalSeparator;
        out.append(digits, 1, std::string::npos);
    }
    // Zero is given exponent 0 explicitly, since the stored exponent of an empty record would
    // yield -1.
    const int e = rec.IsZero() ? 0 : rec.exponent - 1;
    out += 'E';
    out += e < 0 ? '-' : '+';
    out += PaddedNumber(e < 0 ? -e : e, minExpDigits);
    return out;
}

// The unsigned number of the fixed forms, appended to out: integer part
// (at least "0"), then the decimal separator and exactly `decimals` digits
// when decimals > 0.
void AppendFixedDigits(std::string& out, const DecimalRec& rec, int decimals, bool grouped)
{
    if (grouped) {
        const std::string integer = IntegerDigits(rec);
        out += Grouped(integer.empty() ? std::string("0") : integer);
    } else if (rec.exponent <= 0) {
        out += '0';
    } else {
        const size_t n = static_cast<size_t>(rec.exponent);
        // Digits the record really holds; the remaining integer places are its implied trailing
        // zeros.
        const size_t have = n < rec.digits.size() ? n : rec.digits.size();
        out.append(rec.digits, 0, have);
        out.append(n - have, '0');
    }
    if (decimals > 0) {
        out += formatSettings().DecimalSeparator;
        const size_t fractionStart = out.size();
        if (!rec.IsZero()) {
            if (rec.exponent < 0) {
                out.append(static_cast<size_t>(-rec.exponent), '0');
                out += rec.digits;
            } else if (rec.exponent < static_cast<int>(rec.digits.size())) {
                out.append(rec.digits, static_cast<size_t>(rec.exponent), std::string::npos);
            }
        }
        // Fills the fraction with zeros, so 1.5 with three decimals ends in "500". The record must
        // already be rounded to `decimals`, because a longer fraction would be cut here without
        // rounding.
        out.resize(fractionStart + static_cast<size_t>(decimals), '0');
    }
}

std::string FixedDigits(const DecimalRec& rec, int decimals, bool grouped)
{
    std::string out;
    AppendFixedDigits(out, rec, decimals, grouped);
    return out;
}

// Takes the number without a sign, since the settings decide where minus, brackets and symbol go.
// Format values not listed in a switch take its default: the symbol, a space and the number, with
// the minus before the number when negative.
std::string CurrencyText(const std::string& number, bool negative)
{
    const FormatSettings& fs = formatSettings();
    const std::string& c = fs.CurrencyString;
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 0: return c + number;
        case 1: return number + c;
        case 3: return number + " " + c;
        default: return c + " " + number;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0: return "(" + c + number + ")";
    case 1: return "-" + c + number;
    case 2: return c + "-" + number;
    case 3: return c + number + "-";
    case 4: return "(" + number + c + ")";
    case 5: return "-" + number + c;
    case 6: return number + "-" + c;
    case 7: return number + c + "-";
    case 8: return "-" + number + " " + c;
    case 9: return "-" + c + " " + number;
    case 10: return number + " " + c + "-";
    case 11: return c + " " + number + "-";
    case 13: return number + "- " + c;
    case 14: return "(" + c + " " + number + ")";
    case 15: return "(" + number + " " + c + ")";
    default: return c + " -" + number;
    }
}

// Common end of the double and currency paths. `digits` means places after the point for the
// fixed, number and currency forms, but the least number of exponent digits for the general and
// exponent forms.
std::string DecimalToText(const DecimalRec& raw, FloatFormat format, int precision, int digits)
{
    switch (format) {
    case FloatFormat::ffGeneral:
        return GeneralText(raw, precision, Clamp(digits, 0, 4));
    case FloatFormat::ffExponent:
        return ExponentText(raw, precision, Clamp(digits, 0, 4));
    case FloatFormat::ffFixed:
    case FloatFormat::ffNumber: {
        const int decimals = Clamp(digits, 0, 18);
        const DecimalRec rec = Rounded(raw, precision, decimals);
        // Tested after rounding, because a carry can add an integer digit: 999.9 at precision 3
        // becomes 1000 with exponent 4. Such a number has more integer digits than the precision
        // can vouch for, so the general form is used.
        if (rec.exponent > precision)
            return GeneralText(raw, precision, Clamp(digits, 0, 4));
        std::string text = rec.negative ? "-" : "";
        AppendFixedDigits(text, rec, decimals, format == FloatFormat::ffNumber);
        return text;
    }
    case FloatFormat::ffCurrency: {
        const int decimals = Clamp(digits, 0, 18);
        const DecimalRec rec = Rounded(raw, precision, decimals);
        // The sign travels apart from the digits so that CurrencyText can place it. This form
        // keeps its layout however large the number is.
        return CurrencyText(FixedDigits(rec, decimals, true), rec.negative);
    }
    }
    return {};
}

// ---- picture language ----

struct PictureToken {
    enum Kind { Zero, Hash, Point, Comma, Exponent, Literal } kind;
    std::string text;   // Literal
    char expChar = 'E'; // Exponent
    char expSign = '+';
    int expDigits = 0;
};

// Positions are counted in digit placeholders, not in characters or tokens. "#,##0.00" has
// digitCount 6, decimalIndex 4, firstZero 3 and lastZero 6.
struct Picture {
    std::vector<PictureToken> tokens;
    int digitCount = 0;
    int decimalIndex = -1;
    int firstZero = -1; // index among the digit placeholders
    int lastZero = 0;   // one past the index of the last "0"
    // One comma anywhere in the section turns grouping on; its place does not matter.
    bool thousands = false;
    bool scientific = false;
};

// Reads one section from left to right into tokens and notes where the zeros and the point lie. No
// input is refused: a character without a meaning of its own becomes literal text.
Picture ParsePicture(std::string_view s)
{
    Picture p;
    size_t i = 0;
    // Neighbouring literal pieces are joined into one token.
    auto literal = [&p](std::string_view text) {
        if (!p.tokens.empty() && p.tokens.back().kind == PictureToken::Literal)
            p.tokens.back().text += text;
        else
            p.tokens.push_back({PictureToken::Literal, std::string(text)});
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '0' || c == '#') {
            if (c == '0') {
                if (p.firstZero < 0)
                    p.firstZero = p.digitCount;
                p.lastZero = p.digitCount + 1;
            }
            ++p.digitCount;
            p.tokens.push_back({c == '0' ? PictureToken::Zero : PictureToken::Hash, {}});
            ++i;
        } else if (c == '.') {
            // The first point fixes the split between integer and fraction; later ones do not move
            // it.
            if (p.decimalIndex < 0)
                p.decimalIndex = p.digitCount;
            p.tokens.push_back({PictureToken::Point, {}});
            ++i;
        } else if (c == ',') {
            p.thousands = true;
            p.tokens.push_back({PictureToken::Comma, {}});
            ++i;
        } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            // Reached only when a sign follows the letter; a lone E is literal text.
            PictureToken t{PictureToken::Exponent, {}};
            t.expChar = c;
            t.expSign = s[i + 1];
            i += 2;
            // Zeros right after the sign set the exponent's width and are not counted as digit
            // placeholders.
            while (i < s.size() && s[i] == '0') {
                ++t.expDigits;
                ++i;
            }
            p.scientific = true;
            p.tokens.push_back(t);
        } else if (c == '\'' || c == '"') {
            // The quotes themselves are not printed. Without a closing quote, the rest of the
            // section is literal.
            const size_t end = s.find(c, i + 1);
            if (end == std::string_view::npos) {
                literal(s.substr(i + 1));
                i = s.size();
            } else {
                literal(s.substr(i + 1, end - i - 1));
                i = end + 1;
            }
        } else {
            literal(s.substr(i, 1));
            ++i;
        }
    }
    // Without a point every placeholder belongs to the integer part.
    if (p.decimalIndex < 0)
        p.decimalIndex = p.digitCount;
    return p;
}

// Splits at semicolons outside quotes. It returns one to three sections, and text after a third
// semicolon is ignored. The results are views into `pattern`, so its storage must outlive them.
std::vector<std::string_view> SplitSections(std::string_view pattern)
{
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            // Only the same kind of quote closes the text, so the other kind may stand inside it.
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
            if (sections.size() == 3)
                return sections;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

DecimalRec RoundForPicture(const DecimalRec& raw, const Picture& p)
{
    // In scientific form all placeholders together give the number of significant digits; at least
    // one is kept even when the section has none.
    if (p.scientific)
        return Rounded(raw, Clamp(p.digitCount, 1, 18), kNoDecimalLimit);
    // The difference is the number of placeholders after the point: 3 - 1 = 2 for "0.00".
    return Rounded(raw, 18, p.digitCount - p.decimalIndex);
}

// Prepares the integer and fraction digits, then walks the tokens and hands those digits out to
// the placeholders. The record must have been rounded for this same picture, or fraction digits
// without a placeholder would be lost.
std::string RenderPicture(const Picture& p, const DecimalRec& rec, bool withMinus)
{
    const FormatSettings& fs = formatSettings();
    std::string integer;
    std::string fraction;
    int exponent = 0;
    if (p.scientific) {
        if (!rec.IsZero()) {
            // The integer part takes as many digits as there are placeholders before the point,
            // and the exponent makes up for it. With "0.00E+00", 1234.5 is rounded to "123",
            // splits into "1" and "23" with exponent 4 - 1 = 3, and prints as 1.23E+03.
            const size_t n = static_cast<size_t>(p.decimalIndex);
            integer = rec.digits.substr(0, n);
            if (integer.size() < n)
                integer.append(n - integer.size(), '0');
            if (rec.digits.size() > n)
                fraction = rec.digits.substr(n);
            exponent = rec.exponent - p.decimalIndex;
        }
    } else {
        integer = IntegerDigits(rec);
        fraction = FractionDigits(rec);
    }
    // Each place from the first "0" to the point must show a digit. "#,##0.00" gives 4 - 3 = 1, so
    // 0.5 gets a leading zero.
    const int mandatoryInt = (p.firstZero >= 0 && p.firstZero < p.decimalIndex) ? p.decimalIndex - p.firstZero : 0;
    // Likewise, places from the point to the last "0" are filled: 6 - 4 = 2 turns the fraction "5"
    // into "50".
    const int mandatoryFrac = p.lastZero > p.decimalIndex ? p.lastZero - p.decimalIndex : 0;
    if (static_cast<int>(integer.size()) < mandatoryInt)
        integer.insert(0, static_cast<size_t>(mandatoryInt) - integer.size(), '0');
    if (static_cast<int>(fraction.size()) < mandatoryFrac)
        fraction.append(static_cast<size_t>(mandatoryFrac) - fraction.size(), '0');
    const int n = static_cast<int>(integer.size());
    const int m = static_cast<int>(fraction.size());

    std::string out = withMinus ? "-" : "";
    // Integer digit at place q (1 = units), with the group separator after it.
    auto putInteger = [&](int q) {
        out.push_back(integer[static_cast<size_t>(n - q)]);
        if (p.thousands && q > 1 && (q - 1) % 3 == 0)
            out += fs.ThousandSeparator;
    };
    int digitIndex = 0;
    bool pointSeen = false;
    for (const PictureToken& t : p.tokens) {
        switch (t.kind) {
        case PictureToken::Zero:
        case PictureToken::Hash:
            if (digitIndex < p.decimalIndex) {
                const int place = p.decimalIndex - digitIndex;
                // The first placeholder also prints the digits that exceed the placeholders, so a
                // large number is not cut: "00-00" shows 12345 as 123-45.
                if (digitIndex == 0)
                    for (int q = n; q > p.decimalIndex; --q)
                        putInteger(q);
                // A place beyond the available digits prints nothing; zeros required by the
                // picture were added beforehand.
                if (place <= n)
                    putInteger(place);
            } else {
                const int j = digitIndex - p.decimalIndex;
                if (j < m)
                    out.push_back(fraction[static_cast<size_t>(j)]);
            }
            ++digitIndex;
            break;
        case PictureToken::Point:
            if (!pointSeen) {
                pointSeen = true;
                // No integer placeholder: the integer digits go before the point.
                if (p.decimalIndex == 0)
                    for (int q = n; q >= 1; --q)
                        putInteger(q);
                // The separator appears only with a fraction after it, so "0.##" shows 3 without
                // one.
                if (m > 0)
                    out += fs.DecimalSeparator;
            }
            break;
        case PictureToken::Comma:
            break;
        case PictureToken::Exponent:
            out.push_back(t.expChar);
            if (exponent < 0)
                out.push_back('-');
            else if (t.expSign == '+')
                out.push_back('+');
            // The width taken from the picture is limited to four digits; a longer exponent would
            // still be written in full.
            out += PaddedNumber(exponent < 0 ? -exponent : exponent, t.expDigits > 4 ? 4 : t.expDigits);
            break;
        case PictureToken::Literal:
            out += t.text;
            break;
        }
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string IntToStr(int64_t value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Fifteen significant digits hide binary noise: the sum of 0.1 and 0.2 reads as 0.3.
std::string FloatToStr(double value)
{
    return FloatToStrF(value, FloatFormat::ffGeneral, 15, 0);
}

namespace {

// The fixed forms of a non-zero double by its shortest decimal S instead of
// its 18-digit expansion D, when that gives the same: rounding keeps at most
// 10 significant digits, S has at most 15 and is not itself a half-way point
// of that rounding. S and D then lie within 2.2e-16 of the value (relative)
// while a half-way point lies at least 1e-15 away from S, so both round the
// same way. False when that does not hold; nothing is written then.
bool FixedTextByShortest(double value, FloatFormat format, int precision, int digits, std::string& text)
{
    if (precision > 10 || value == 0.0)
        return false;
    const DecimalRec shortest = FromDoubleShortest(value);
    const int size = static_cast<int>(shortest.digits.size());
    if (size > 15)
        return false;
    const int decimals = Clamp(digits, 0, 18);
    // Works out the same number of kept digits as Rounded will, so that a half-way case is noticed
    // before rounding.
    int count = precision;
    if (shortest.exponent + decimals < count)
        count = shortest.exponent + decimals;
    // A single dropped 5 looks like a tie but may not be one. 1.005 with two decimals keeps 3 of 4
    // digits; its 18-digit expansion starts 1.00499 and must give 1.00, while the shortest text
    // would give 1.01.
    if (count >= 0 && count == size - 1 && shortest.digits.back() == '5')
        return false;
    const DecimalRec rec = Rounded(shortest, precision, decimals);
    // Leaves the change to the general form to DecimalToText.
    if (rec.exponent > precision)
        return false;
    text = rec.negative ? "-" : "";
    AppendFixedDigits(text, rec, decimals, format == FloatFormat::ffNumber);
    return true;
}

} // namespace

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits)
{
    // Must come first, because FromDouble would turn these values into zero.
    if (!std::isfinite(value))
        return SpecialText(value);
    // FromDouble supplies 18 digits, so more cannot be asked for, and ExponentText needs at least
    // one.
    precision = Clamp(precision, 1, 18);
    if (format == FloatFormat::ffFixed || format == FloatFormat::ffNumber) {
        std::string text;
        if (FixedTextByShortest(value, format, precision, digits, text))
            return text;
    }
    return DecimalToText(FromDouble(value), format, precision, digits);
}

std::string CurrToStr(int64_t currencyTimes10000)
{
    return CurrToStrF(currencyTimes10000, FloatFormat::ffGeneral, 0);
}

std::string CurrToStrF(int64_t currencyTimes10000, FloatFormat format, int digits)
{
    // An int64_t has at most 19 decimal digits, so this precision never cuts any; only `digits`
    // can cause rounding.
    return DecimalToText(FromCurrency(currencyTimes10000), format, 19, digits);
}

// Chooses a section by the sign of the value, rounds for that section and renders it. The second
// section is for negative numbers and the third for zero.
std::string FormatFloat(const std::string& pattern, double value)
{
    if (!std::isfinite(value))
        return SpecialText(value);
    const DecimalRec raw = FromDouble(value);
    const std::vector<std::string_view> sections = SplitSections(pattern);
    // An empty or missing section takes the positive one.
    auto pick = [&sections](int index) {
        if (index < static_cast<int>(sections.size()) && !sections[static_cast<size_t>(index)].empty())
            return index;
        return 0;
    };
    int wanted = raw.IsZero() ? 2 : (raw.negative ? 1 : 0);
    for (;;) {
        const int used = pick(wanted);
        const std::string_view section = sections[static_cast<size_t>(used)];
        // Only the first section can be empty here, since `pick` falls back to it; the number is
        // then written without a picture.
        if (section.empty())
            return FloatToStr(value);
        const Picture picture = ParsePicture(section);
        const DecimalRec rec = RoundForPicture(raw, picture);
        // A value that rounds to zero moves to the zero section: 0.001 with "0.00;;'zero'" prints
        // zero. Setting `wanted` to 2 also ensures that this happens only once.
        if (rec.IsZero() && wanted != 2) {
            wanted = 2;
            continue;
        }
        // The minus is added only when a negative number borrows the first section. A negative
        // section supplies its own marks: "0;(0)" shows -5 as (5).
        return RenderPicture(picture, rec, rec.negative && used == 0);
    }
}

// Accepts spaces at both ends, a sign, digits with the decimal separator of the settings, and an
// exponent. Thousand separators are refused. A checked copy goes into `number`, since from_chars
// knows only the point.
bool TryStrToFloat(const std::string& text, double& value)
{
    const std::string& sep = formatSettings().DecimalSeparator;
    const size_t size = text.size();
    size_t i = 0;
    while (i < size && text[i] == ' ')
        ++i;
    std::string number;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        // A plus is dropped because from_chars would refuse it.
        if (text[i] == '-')
            number.push_back('-');
        ++i;
    }
    int mantissaDigits = 0;
    int leadingIntegerDigits = 0; // significant digits before the point
    int fractionZeros = 0;        // zeros after the point before the first significant digit
    bool significantSeen = false;
    while (i < size && IsDigit(text[i])) {
        if (text[i] != '0' || significantSeen) {
            significantSeen = true;
            ++leadingIntegerDigits;
        }
        number.push_back(text[i++]);
        ++mantissaDigits;
    }
    if (!sep.empty() && text.compare(i, sep.size(), sep) == 0) {
        i += sep.size();
        number.push_back('.');
        while (i < size && IsDigit(text[i])) {
            if (!significantSeen) {
                if (text[i] == '0')
                    ++fractionZeros;
                else
                    significantSeen = true;
            }
            number.push_back(text[i++]);
            ++mantissaDigits;
        }
    }
    // Digits on one side of the separator are enough, but a separator alone is no number.
    if (mantissaDigits == 0)
        return false;
    int64_t exponent = 0;
    if (i < size && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        const size_t start = i;
        while (i < size && IsDigit(text[i])) {
            // Growth stops once six digits are reached, which prevents overflow and is already far
            // outside the range of a double. Further digits are still consumed, so the end check
            // works.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (i == start)
            return false;
        if (negative)
            exponent = -exponent;
        number += 'e' + IntToStr(exponent);
    }
    while (i < size && text[i] == ' ')
        ++i;
    if (i != size)
        return false;
    // Zero is settled here whatever its exponent, so the range test below can rely on a
    // significant digit.
    if (!significantSeen) {
        value = number[0] == '-' ? -0.0 : 0.0;
        return true;
    }
    double result = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), result);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large is no number.
        const int64_t magnitude = leadingIntegerDigits > 0 ? leadingIntegerDigits - 1 + exponent : -(fractionZeros + 1) + exponent;
        // `magnitude` is the power of ten of the first significant digit. "123e400" gives 2 + 400
        // = 402 and is refused; "0.001e-400" gives -3 - 400 = -403 and reads as zero, keeping its
        // sign.
        if (magnitude > 0)
            return false;
        value = number[0] == '-' ? -0.0 : 0.0;
        return true;
    }
    if (parsed.ec != std::errc() || parsed.ptr != number.data() + number.size())
        return false;
    value = result;
    return true;
}

double StrToFloat(const std::string& text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw Exception("'" + text + "' is not a valid floating point value");
    return value;
}

// Allows spaces in front but not behind, then an optional sign and decimal digits up to the end.
bool TryStrToInt64(const std::string& text, int64_t& value)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size())
        return false;
    uint64_t magnitude = 0;
    // The negative side reaches one further than the positive one.
    const uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return false;
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tested before multiplying, so the product cannot overflow. With the positive limit
        // ending in 807, a magnitude of 922337203685477580 accepts a last digit 7 and refuses 8.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // Unsigned negation followed by the cast also yields the lowest int64_t, whose magnitude has
    // no positive counterpart.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

int64_t StrToInt64(const std::string& text)
{
    int64_t value = 0;
    if (!TryStrToInt64(text, value))
        throw Exception("'" + text + "' is not a valid integer value");
    return value;
}

} // namespace zn
