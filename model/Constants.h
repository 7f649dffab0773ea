#pragma once
// The engine's fixed Italian text tables. The engine copies the band, special
// value and number-word tables into its own state when it starts.
#include <array>
#include <string_view>

#include "model/Kinds.h"

namespace zn {

// Names of the band kinds, by TBandKind.
extern const std::array<std::string_view, BandKindCount> BandNameTexts;

// Display names of the special values, by TSpecialValue.
extern const std::array<std::string_view, 9> SpecialValueTexts;

// Number words: units 0 to 19 (index = the number), tens (index = the tens
// digit), and for each group of three digits above the units a singular
// (even index) and a plural word (odd index).
extern const std::array<std::string_view, 20> UnitWordTexts;
extern const std::array<std::string_view, 10> TenWordTexts;
extern const std::array<std::string_view, 10> LargeNumberWordTexts;

// The display-format dialog's lists: the category names by format category
// (text, number, date, time, boolean), and for each category its sub-format
// names by sub-format; an empty entry is a sub-format the category lacks.
extern const std::array<std::string_view, 5> FormatCategoryNames;
extern const std::array<std::array<std::string_view, 5>, 5> SubFormatNames;

// Paper names by paper size code 1 to 66; index 0 is the custom size (code 256).
extern const std::array<std::string_view, 67> PaperNames;

} // namespace zn
