#pragma once
// Number texts with the separators and currency settings of formatSettings().
// The digits are generated here, never by the C library, whose output follows
// a locale that Qt may change. Halves round away from zero, on the value's
// decimal expansion at 18 significant digits.
#include <cstdint>
#include <string>

namespace zn {

enum class FloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

std::string IntToStr(int64_t value);

// General format with 15 significant digits (FloatToStrF(value, ffGeneral, 15, 0)).
std::string FloatToStr(double value);

// precision: significant digits (1 to 18). digits: for ffGeneral and
// ffExponent the minimum number of exponent digits (0 to 4), for the others
// the number of decimals (0 to 18).
// - ffGeneral: shortest of fixed and exponent form; the exponent form is used
//   when the integer part needs more than `precision` digits or the value is
//   below 0.0001 ("1E15", "1,5E-7": no plus sign, no leading zeros).
// - ffExponent: "-d,dddE+dd" with `precision` digits in all.
// - ffFixed: "-ddd,dd"; ffNumber adds thousands separators. Both fall back to
//   the general form when the integer part needs more than `precision` digits.
// - ffCurrency: the number as ffNumber, placed by CurrencyFormat (positive)
//   or NegCurrFormat (negative) with CurrencyString.
// NaN and infinities give "NAN", "INF" and "-INF".
std::string FloatToStrF(double value, FloatFormat format, int precision, int digits);

// The picture language of number texts. A pattern has up to three sections
// separated by ';': positive; negative; zero (a value that rounds to zero
// under its section's picture takes the zero section). An empty or missing
// negative or zero section takes the positive one, with a leading "-" for a
// negative value. In a section: "0" a digit always shown, "#" a digit shown
// when significant, "." the place of the decimal separator, "," anywhere:
// group thousands, "E+" "E-" "e+" "e-" followed by "0"s: exponent form with
// at least that many exponent digits ("+" always shows the sign), text in
// single or double quotes as it stands; other characters stand for
// themselves. An empty section gives FloatToStr's text.
std::string FormatFloat(const std::string& pattern, double value);

// Fixed-point currency values count ten-thousandths in a 64-bit integer.
// CurrToStr: "-", the integer digits and, when there is a fractional part,
// the decimal separator and up to four decimals without trailing zeros.
std::string CurrToStr(int64_t currencyTimes10000);
// FloatToStrF on a currency value, exactly (19 significant digits).
// Format("%m", x) is CurrToStrF(x, FloatFormat::ffCurrency,
// formatSettings().CurrencyDecimals).
std::string CurrToStrF(int64_t currencyTimes10000, FloatFormat format, int digits);

// Strict reading: optional blanks around, an optional sign, digits with at
// most one decimal separator (the current one), an optional exponent
// ("E" or "e", optional sign, digits). At least one digit is required.
// StrToFloat raises zn::Exception "'<text>' is not a valid floating point value".
bool TryStrToFloat(const std::string& text, double& value);
double StrToFloat(const std::string& text);

// Optional leading blanks, an optional sign, decimal digits; nothing after.
// StrToInt64 raises zn::Exception "'<text>' is not a valid integer value".
bool TryStrToInt64(const std::string& text, int64_t& value);
int64_t StrToInt64(const std::string& text);

} // namespace zn
