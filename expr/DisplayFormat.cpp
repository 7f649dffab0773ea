/*
 * Turns a report value into text as its packed format word directs, and builds the default word
 * for new objects. FormatValue answers null and empty values itself, then picks one formatter by
 * the word's category; that formatter picks the form by sub-format. The formatters read the
 * decimal and time separators from the shared regional settings, so a SeparatorGuard changes these
 * for one call and puts them back on return. An exception thrown by a formatter ends in the
 * value's plain text.
 */
#include "expr/DisplayFormat.h"

#include <array>
#include <cmath>
#include <exception>
#include <string_view>
#include <utility>

#include "platform/Codec.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"

namespace zn {

// The position in each table is the sub-format of the word, so reordering entries changes what
// existing words print. In these patterns "mm" is the month and "nn" the minutes.
const std::array<std::string_view, 4> DateFormats{"dd/mm/yy", "dd/mm/yyyy", "d mmm yyyy", "d mmmm yyyy"};
const std::array<std::string_view, 4> TimeFormats{"hh:nn:ss", "h:nn:ss", "hh:nn", "h:nn"};
const std::array<std::array<std::string_view, 2>, 3> BooleanTexts{{{"0", "1"}, {"", ""}, {" ", "X"}}};

TDisplayFormat DefaultDisplayFormat()
{
    // The word has one byte for the character, so only the first byte of the encoded separator is
    // kept. With "," (0x2C) the result is 0x0000022C: category 0, sub-format 0, 2 decimals.
    const std::string separator = EncodeAnsi(formatSettings().DecimalSeparator);
    const uint8_t code = separator.empty() ? 0 : static_cast<uint8_t>(separator[0]);
    return MakeDisplayFormat(fcText, 0, 2, code);
}

namespace {

// The two separators that formatting changes, put back however it ends. A
// separator that already has the wanted text is left as it is, so that the
// common call, on settings that need no change, copies nothing.
class SeparatorGuard {
public:
    SeparatorGuard() = default;
    ~SeparatorGuard()
    {
        if (decimalSaved_)
            formatSettings().DecimalSeparator = std::move(decimal_);
        if (timeSaved_)
            formatSettings().TimeSeparator = std::move(time_);
    }
    SeparatorGuard(const SeparatorGuard&) = delete;
    SeparatorGuard& operator=(const SeparatorGuard&) = delete;

    void SetDecimal(std::string_view text) { Set(formatSettings().DecimalSeparator, text, decimal_, decimalSaved_); }
    void SetTime(std::string_view text) { Set(formatSettings().TimeSeparator, text, time_, timeSaved_); }

private:
    static void Set(std::string& setting, std::string_view text, std::string& saved, bool& isSaved)
    {
        if (setting == text)
            return;
        // Only the first change saves the setting; a second one would otherwise overwrite the
        // original with a temporary text. The flag, not the saved text, tells whether there is
        // something to restore, as the original may be empty.
        if (!isSaved) {
            saved = setting;
            isSaved = true;
        }
        setting = text;
    }

    std::string decimal_;
    std::string time_;
    bool decimalSaved_ = false;
    bool timeSaved_ = false;
};

// The decimal character of a display format as separator text; made once
// per character.
const std::string& DecimalSeparatorText(uint8_t code)
{
    static std::array<std::string, 256> texts;
    static std::array<bool, 256> made{};
    if (!made[code]) {
        texts[code] = DecodeAnsi(std::string(1, static_cast<char>(code)));
        made[code] = true;
    }
    return texts[code];
}

std::string FormatText(const Variant& value)
{
    if (!value.isDate())
        return VarToStr(value);
    const double dateTime = value.dateValue();
    // The whole part counts days and the fraction is the time of day: 2.5 prints date and time,
    // 2.0 the date alone, 0.5 the time alone, and 0 gives the empty text.
    const double datePart = std::trunc(dateTime);
    const bool hasDate = datePart != 0;
    const bool hasTime = datePart != dateTime;
    if (hasDate && hasTime)
        return FormatDateTime("dd/mm/yyyy hh:nn:ss", dateTime);
    if (hasDate)
        return FormatDateTime("dd/mm/yyyy", dateTime);
    if (hasTime)
        return FormatDateTime("hh:nn:ss", dateTime);
    return {};
}

std::string FormatNumber(const Variant& value, TDisplayFormat format, const std::string& formatString,
                         SeparatorGuard& guard)
{
    // A string passes through unchanged, even when it holds digits.
    if (value.isString())
        return value.stringValue();
    guard.SetDecimal(DecimalSeparatorText(DecimalCharOf(format)));
    const double number = value.toDouble();
    const int decimals = DecimalsOf(format);
    switch (SubFormatOf(format)) {
    case 0:
        return FormatFloat("0.##", number);
    case 1:
        // The 10 is the precision in significant digits; decimals counts the digits after the
        // separator. With "," and 2 decimals, 1234.5 gives "1234,50".
        return FloatToStrF(number, FloatFormat::ffFixed, 10, decimals);
    case 2:
        return FormatFloat("0,.##", number);
    case 3:
        return FloatToStrF(number, FloatFormat::ffNumber, 10, decimals);
    case CustomSubFormat:
        return FormatFloat(formatString, number);
    default:
        return {};
    }
}

std::string FormatDateOrTime(const Variant& value, TDisplayFormat format, const std::string& formatString,
                             const std::array<std::string_view, 4>& forms)
{
    const double dateTime = value.toDouble();
    const uint8_t subFormat = SubFormatOf(format);
    // This test also keeps the index inside the table.
    if (subFormat < forms.size())
        return FormatDateTime(forms[subFormat], dateTime);
    if (subFormat == CustomSubFormat)
        return FormatDateTime(formatString, dateTime);
    return {};
}

std::string FormatBoolean(const Variant& value, TDisplayFormat format)
{
    const uint8_t subFormat = SubFormatOf(format);
    if (subFormat == 1) {
        if (value.isBoolean())
            return value.booleanValue() ? "Si" : "No";
        const std::string text = VarToStr(value);
        int64_t whole = 0;
        // Text that reads as a whole number counts as a boolean: "0" gives "No", "7" gives "Si",
        // while "abc" stays as it is.
        if (TryStrToInt64(text, whole))
            return whole == 0 ? "No" : "Si";
        return text;
    }
    if (subFormat == 0 || subFormat == 2) {
        const auto& pair = BooleanTexts[subFormat];
        return std::string(value.toInt32() == 0 ? pair[0] : pair[1]);
    }
    return {};
}

} // namespace

std::string FormatValue(const Variant& value, TDisplayFormat format, const std::string& formatString)
{
    if (value.isNull() || value.isEmpty())
        return {};
    // Declared outside the try block, so the separators are still the changed ones while the
    // fallback text is made.
    SeparatorGuard guard;
    guard.SetTime(":");
    try {
        switch (FormatCategoryOf(format)) {
        case fcText:
            return FormatText(value);
        case fcNumber:
            return FormatNumber(value, format, formatString, guard);
        case fcDate:
            return FormatDateOrTime(value, format, formatString, DateFormats);
        case fcTime:
            return FormatDateOrTime(value, format, formatString, TimeFormats);
        case fcBoolean:
            return FormatBoolean(value, format);
        // Categories 5 to 15 fit the four bits but have no formatter.
        default:
            return {};
        }
    } catch (const std::exception&) {
        // Formatting never fails: whatever does not format shows as it is.
        return VarToStr(value);
    }
}

} // namespace zn
