// Writing values by the display-format word of a report object.
#include "expr/DisplayFormat.h"

#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

#include "expr/VariantPrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>

namespace zn {
namespace {

// A byte rather than a string, because the decimal character takes up the low byte of the format
// word.
constexpr uint8_t Comma = ',';
constexpr uint8_t Point = '.';

// 05/11/1998 02:43:35
TDateTime SampleDateTime() { return EncodeDate(1998, 11, 5) + EncodeTime(2, 43, 35, 0); }

class DisplayFormatTest : public ::testing::Test {
protected:
    // Several tests overwrite the global separators and do not put them back themselves; they
    // leave that to this guard.
    FormatSettingsGuard settings_;
};

TEST(DisplayFormatWord, PacksItsFourFields)
{
    // From the high end: category 1, sub-format 03, decimals 02 and the character 2C, which is the
    // comma. One byte each gives 0x0103022C, though the category uses just the low four bits of
    // its byte.
    const TDisplayFormat word = MakeDisplayFormat(fcNumber, 3, 2, Comma);
    EXPECT_EQ(word, 0x0103022Cu);
    EXPECT_EQ(FormatCategoryOf(word), fcNumber);
    EXPECT_EQ(SubFormatOf(word), 3);
    EXPECT_EQ(DecimalsOf(word), 2);
    EXPECT_EQ(DecimalCharOf(word), Comma);
    // Bits 28 to 31 are no part of the category.
    EXPECT_EQ(FormatCategoryOf(0xF2000000u), fcDate);
}

TEST_F(DisplayFormatTest, NewObjectsTakeTextTwoDecimalsAndTheSystemSeparator)
{
    // Category and sub-format are 0, decimals 2 and the character 0x2C. Once the separator is a
    // point, the low byte becomes 0x2E, so the setting is read at each call and not stored.
    EXPECT_EQ(DefaultDisplayFormat(), 0x22Cu);
    formatSettings().DecimalSeparator = ".";
    EXPECT_EQ(DefaultDisplayFormat(), 0x22Eu);
}

// One value, the fields of its format word and the text expected from them.
struct NumberCase {
    double value;
    uint8_t subFormat;
    uint8_t decimals;
    uint8_t decimalChar;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name a failing case.
// The int{} conversions matter because a uint8_t would be streamed as a character, which is wanted
// for decimalChar alone.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << std::setprecision(15) << c.value << " sub-format " << int{c.subFormat} << " decimals "
        << int{c.decimals} << " char " << c.decimalChar;
}

class NumberSubFormatTest : public ::testing::TestWithParam<NumberCase> {
protected:
    FormatSettingsGuard settings_;
};

TEST_P(NumberSubFormatTest, WritesTheBuiltInForm)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(FormatValue(c.value, MakeDisplayFormat(fcNumber, c.subFormat, c.decimals, c.decimalChar), ""),
              c.expected);
}

// Sub-formats 0 and 2 treat the decimals as a maximum, while 1 and 3 always write that many; 2 and
// 3 also group the thousands. So 2.349 with two decimals is rounded to "2,35" by sub-format 0, and
// 2.0 becomes "2" without a separator.
INSTANTIATE_TEST_SUITE_P(
    Forms, NumberSubFormatTest,
    ::testing::Values(NumberCase{1234.5, 0, 2, Comma, "1234,5"}, NumberCase{1234.5, 1, 2, Comma, "1234,50"},
                      NumberCase{1234.5, 2, 2, Comma, "1.234,5"}, NumberCase{1234.5, 3, 2, Comma, "1.234,50"},
                      NumberCase{2.0, 0, 2, Comma, "2"}, NumberCase{2.349, 0, 2, Comma, "2,35"},
                      NumberCase{1234.5, 1, 3, Comma, "1234,500"}, NumberCase{1234567.891, 3, 1, Comma, "1.234.567,9"},
                      // the word's decimal character, not the system's
                      NumberCase{1234.5, 1, 2, Point, "1234.50"}, NumberCase{2.349, 0, 2, ';', "2;35"},
                      // a sub-format without a form
                      NumberCase{1234.5, 5, 2, Comma, ""}));

TEST_F(DisplayFormatTest, NumberCustomFormatUsesTheFormatString)
{
    // Sub-format 4 takes its decimals from the mask: three here, although the word says 2. In the
    // mask "," asks for grouping and "." marks the decimals; the output has the regional "." and
    // "," in those roles.
    EXPECT_EQ(FormatValue(1234.5, MakeDisplayFormat(fcNumber, 4, 2, Comma), "#,##0.000"), "1.234,500");
    // an empty format string writes the general form
    EXPECT_EQ(FormatValue(1234.5, MakeDisplayFormat(fcNumber, 4, 2, Comma), ""), "1234,5");
}

TEST_F(DisplayFormatTest, NumberCategoryLeavesTextsAsTheyAre)
{
    // The text starts with a number, yet it is neither converted nor cut.
    EXPECT_EQ(FormatValue("12.5 pezzi", MakeDisplayFormat(fcNumber, 1, 2, Comma), ""), "12.5 pezzi");
}

struct DateTimeCase {
    TFormatCategory category;
    uint8_t subFormat;
    const char* expected;
};

void PrintTo(const DateTimeCase& c, std::ostream* os)
{
    *os << (c.category == fcDate ? "date" : "time") << " sub-format " << int{c.subFormat};
}

class DateTimeSubFormatTest : public ::testing::TestWithParam<DateTimeCase> {
protected:
    FormatSettingsGuard settings_;
};

TEST_P(DateTimeSubFormatTest, WritesTheBuiltInForm)
{
    const DateTimeCase& c = GetParam();
    // The decimals and the decimal character only fill up the word; the expected date and time
    // forms contain neither.
    EXPECT_EQ(FormatValue(Variant::FromDate(SampleDateTime()), MakeDisplayFormat(c.category, c.subFormat, 2, Comma), ""),
              c.expected);
}

// For dates, 0 and 1 differ in the digits of the year, 2 and 3 in the short or full month name.
// For times, 0 and 2 pad the hour with a zero, 1 and 3 do not, and 2 and 3 drop the seconds.
// Sub-formats 5 and 7 have no form and give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Forms, DateTimeSubFormatTest,
    ::testing::Values(DateTimeCase{fcDate, 0, "05/11/98"}, DateTimeCase{fcDate, 1, "05/11/1998"},
                      DateTimeCase{fcDate, 2, "5 nov 1998"}, DateTimeCase{fcDate, 3, "5 novembre 1998"},
                      DateTimeCase{fcTime, 0, "02:43:35"}, DateTimeCase{fcTime, 1, "2:43:35"},
                      DateTimeCase{fcTime, 2, "02:43"}, DateTimeCase{fcTime, 3, "2:43"},
                      DateTimeCase{fcDate, 5, ""}, DateTimeCase{fcTime, 7, ""}));

TEST_F(DisplayFormatTest, DateAndTimeTakeNumbersAndCustomFormats)
{
    // A plain number is a date-time too.
    EXPECT_EQ(FormatValue(SampleDateTime(), MakeDisplayFormat(fcDate, 1, 2, Comma), ""), "05/11/1998");
    // In the mask "mm" is the month and "nn" the minutes, so 11 and 43 come out in their places.
    EXPECT_EQ(FormatValue(Variant::FromDate(SampleDateTime()), MakeDisplayFormat(fcDate, 4, 2, Comma),
                                 "yyyy-mm-dd hh.nn"),
              "1998-11-05 02.43");
}

TEST_F(DisplayFormatTest, TimeFormsAlwaysUseAColonButDatesTheSystemSeparator)
{
    // Both separators differ from the usual ones, so that each form shows which of them it
    // follows.
    formatSettings().TimeSeparator = ".";
    formatSettings().DateSeparator = "-";
    const Variant value = Variant::FromDate(SampleDateTime());
    EXPECT_EQ(FormatValue(value, MakeDisplayFormat(fcTime, 0, 2, Comma), ""), "02:43:35");
    EXPECT_EQ(FormatValue(value, MakeDisplayFormat(fcDate, 0, 2, Comma), ""), "05-11-98");
    // The colon in the time forms must not be left behind in the global setting.
    EXPECT_EQ(formatSettings().TimeSeparator, ".");
}

TEST_F(DisplayFormatTest, TextCategoryWritesDatesByTheirParts)
{
    const TDisplayFormat text = DefaultDisplayFormat();
    // The whole part of a date-time is the day and the fraction the time of day. A part that is
    // zero is left out, so a value of 0 has nothing to write and gives an empty text.
    EXPECT_EQ(FormatValue(Variant::FromDate(SampleDateTime()), text, ""), "05/11/1998 02:43:35");
    EXPECT_EQ(FormatValue(Variant::FromDate(EncodeDate(1998, 11, 5)), text, ""), "05/11/1998");
    EXPECT_EQ(FormatValue(Variant::FromDate(EncodeTime(2, 43, 35, 0)), text, ""), "02:43:35");
    EXPECT_EQ(FormatValue(Variant::FromDate(0), text, ""), "");
    // 29/12/1899 06:00 has both parts
    EXPECT_EQ(FormatValue(Variant::FromDate(-1.25), text, ""), "29/12/1899 06:00:00");
}

TEST_F(DisplayFormatTest, TextCategoryWritesOtherValuesAsPlainText)
{
    const TDisplayFormat text = DefaultDisplayFormat();
    EXPECT_EQ(FormatValue(3.5, text, ""), "3,5");
    EXPECT_EQ(FormatValue(M_PI, text, ""), "3,14159265358979");
    EXPECT_EQ(FormatValue(int64_t{42}, text, ""), "42");
    EXPECT_EQ(FormatValue("abc", text, ""), "abc");
    // the sub-format plays no part in the text category
    EXPECT_EQ(FormatValue(3.5, MakeDisplayFormat(fcText, 3, 2, Point), ""), "3,5");
}

struct BooleanCase {
    Variant value;
    uint8_t subFormat;
    const char* expected;
};

void PrintTo(const BooleanCase& c, std::ostream* os)
{
    // Hands the value over to the Variant printer, since the type matters here: 1, true and "0"
    // take different ways through the formatter.
    PrintTo(c.value, os);
    *os << " sub-format " << int{c.subFormat};
}

class BooleanSubFormatTest : public ::testing::TestWithParam<BooleanCase> {
protected:
    FormatSettingsGuard settings_;
};

TEST_P(BooleanSubFormatTest, WritesThePair)
{
    const BooleanCase& c = GetParam();
    EXPECT_EQ(FormatValue(c.value, MakeDisplayFormat(fcBoolean, c.subFormat, 2, Comma), ""), c.expected);
}

// Any non-zero integer counts as true, and the text "0" is read as a number. What is not a whole
// number, such as "abc" or 1.5, is shown as plain text instead of being forced into the pair.
INSTANTIATE_TEST_SUITE_P(
    SiNo, BooleanSubFormatTest,
    ::testing::Values(BooleanCase{1, 1, "Si"}, BooleanCase{-1, 1, "Si"}, BooleanCase{7, 1, "Si"},
                      BooleanCase{0, 1, "No"}, BooleanCase{true, 1, "Si"}, BooleanCase{false, 1, "No"},
                      BooleanCase{"0", 1, "No"}, BooleanCase{"abc", 1, "abc"}, BooleanCase{1.5, 1, "1,5"}));

// Sub-format 0 rounds where sub-format 1 refuses a fraction: 0.4 gives "0" and 0.6 gives "1".
// Sub-format 2 writes a cross or a single blank, not an empty text, for false.
INSTANTIATE_TEST_SUITE_P(
    Pairs, BooleanSubFormatTest,
    ::testing::Values(BooleanCase{0, 0, "0"}, BooleanCase{5, 0, "1"}, BooleanCase{true, 0, "1"},
                      BooleanCase{false, 0, "0"}, BooleanCase{0.4, 0, "0"}, BooleanCase{0.6, 0, "1"},
                      BooleanCase{1, 2, "X"}, BooleanCase{0, 2, " "}, BooleanCase{"abc", 2, "abc"},
                      // no forms
                      BooleanCase{1, 3, ""}, BooleanCase{1, 4, ""}));

TEST_F(DisplayFormatTest, NullAndEmptyGiveTheEmptyTextInEveryCategory)
{
    for (uint8_t category = fcText; category <= fcBoolean; ++category)
        for (uint8_t subFormat = 0; subFormat <= 4; ++subFormat) {
            // Sub-format 4 brings the mask "0.00" into play, which must not turn a missing value
            // into "0,00".
            const TDisplayFormat word = MakeDisplayFormat(category, subFormat, 2, Comma);
            EXPECT_EQ(FormatValue(Variant::Null(), word, "0.00"), "");
            EXPECT_EQ(FormatValue(Variant(), word, "0.00"), "");
        }
}

TEST_F(DisplayFormatTest, UnknownCategoryGivesTheEmptyText)
{
    // 5 fits into the four category bits but is one past the last category, fcBoolean.
    EXPECT_EQ(FormatValue(3.5, MakeDisplayFormat(5, 0, 2, Comma), ""), "");
}

TEST_F(DisplayFormatTest, WhatDoesNotFormatShowsAsPlainText)
{
    // no date-time
    EXPECT_EQ(FormatValue("domani", MakeDisplayFormat(fcDate, 1, 2, Comma), ""), "domani");
    // beyond the last valid date
    EXPECT_EQ(FormatValue(1e9, MakeDisplayFormat(fcDate, 1, 2, Comma), ""), "1000000000");
    // The range check covers custom time masks as well, although the mask asks for hours and
    // minutes alone.
    EXPECT_EQ(FormatValue(1e9, MakeDisplayFormat(fcTime, 4, 2, Comma), "hh:nn"), "1000000000");
}

TEST_F(DisplayFormatTest, SeparatorsAreAsBeforeAfterEveryCall)
{
    // The values are unlike any separator the formatter would set for itself, so a setting that
    // was not put back shows up.
    formatSettings().DecimalSeparator = "'";
    formatSettings().TimeSeparator = ".";
    // "abc" and 1e9 fail as dates, which takes the calls through the error paths too; the
    // separators have to be restored there as well.
    const Variant values[] = {Variant(1234.5), Variant("abc"), Variant(true), Variant::FromDate(SampleDateTime()),
                              Variant(1e9), Variant::Null()};
    // Both loops run one step past the valid range, to 5, so that unknown categories and
    // sub-formats are covered: 6 * 6 * 6 = 216 calls.
    for (uint8_t category = fcText; category <= 5; ++category)
        for (uint8_t subFormat = 0; subFormat <= 5; ++subFormat)
            for (const Variant& value : values) {
                FormatValue(value, MakeDisplayFormat(category, subFormat, 2, Comma), "0.0");
                // ASSERT stops at the first call that leaves a changed setting; every later one
                // would fail for the same reason.
                ASSERT_EQ(formatSettings().DecimalSeparator, "'");
                ASSERT_EQ(formatSettings().TimeSeparator, ".");
            }
}

} // namespace
} // namespace zn
