#pragma once
// The display format of report objects: one 32-bit word that says how a value
// inserted into an object's text is written, and the writing itself.
//
//   bits 24-27  category (TFormatCategory)
//   bits 16-23  sub-format: 0 to 3 a built-in form of the category,
//               4 the object's own format string
//   bits  8-15  decimals of the number sub-formats 1 and 3
//   bits  0-7   decimal character (a Windows-1252 code) of numbers
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Variant.h"

namespace zn {

using TDisplayFormat = uint32_t;

enum TFormatCategory : uint8_t {
    fcText = 0,
    fcNumber = 1,
    fcDate = 2,
    fcTime = 3,
    fcBoolean = 4,
};

// The sub-format that takes the object's format string.
inline constexpr uint8_t CustomSubFormat = 4;

constexpr uint8_t FormatCategoryOf(TDisplayFormat format) { return static_cast<uint8_t>((format >> 24) & 0x0F); }
constexpr uint8_t SubFormatOf(TDisplayFormat format) { return static_cast<uint8_t>((format >> 16) & 0xFF); }
constexpr uint8_t DecimalsOf(TDisplayFormat format) { return static_cast<uint8_t>((format >> 8) & 0xFF); }
constexpr uint8_t DecimalCharOf(TDisplayFormat format) { return static_cast<uint8_t>(format & 0xFF); }

constexpr TDisplayFormat MakeDisplayFormat(uint8_t category, uint8_t subFormat, uint8_t decimals,
                                           uint8_t decimalChar)
{
    return (static_cast<TDisplayFormat>(category & 0x0F) << 24) | (static_cast<TDisplayFormat>(subFormat) << 16) |
           (static_cast<TDisplayFormat>(decimals) << 8) | decimalChar;
}

// The word of a new report object: text, no sub-format, 2 decimals and the
// decimal separator of the regional settings of this moment.
TDisplayFormat DefaultDisplayFormat();

// Built-in date and time forms by sub-format 0 to 3.
extern const std::array<std::string_view, 4> DateFormats;
extern const std::array<std::string_view, 4> TimeFormats;
// Boolean forms by sub-format 0 to 2 as (false text, true text). The middle
// pair is empty: sub-format 1 answers "No" and "Si" itself.
extern const std::array<std::array<std::string_view, 2>, 3> BooleanTexts;

// The text of Value by Format and FormatString: the report's value
// formatting, which reads nothing of the report. Null and empty give the
// empty text; a value that does not format (no conversion, a bad format
// string) gives its plain text. The decimal and time separators of the
// regional settings are the same after the call as before it.
std::string FormatValue(const Variant& value, TDisplayFormat format, const std::string& formatString);

} // namespace zn
