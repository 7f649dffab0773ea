/*
 * Holds the conversions between numbers and text to tables of values and expected results, first
 * writing (general, fixed, grouped, exponent, currency and picture forms), then reading. Most
 * expectations use a comma for decimals, a point for thousands and the euro sign, so they rest on
 * the settings in force when a test starts. formatSettings() is state shared by the tests, and
 * those that change it declare a FormatSettingsGuard first, as later tests expect the comma again.
 * Refused input is checked through the exception it raises and, in places, its message.
 */
#include "platform/NumberFormat.h"

#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace zn {

TEST(NumberFormat, FloatToStrWritesFifteenSignificantDigits)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 and comes out as 0,3,
    // with trailing zeros dropped. Plain notation covers integer parts of up to fifteen digits and
    // goes down to 0.0001; 1e15 and 0.00001 fall outside it and take an exponent.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3.14159265358979323846, "3,14159265358979"},
        {3.5, "3,5"},
        {0.1 + 0.2, "0,3"},
        {100, "100"},
        {-2.25, "-2,25"},
        {0, "0"},
        {-0.0, "0"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {999999999999999.9, "1E15"}, // rounding carries into a sixteenth digit
        {1e100, "1E100"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {-1.5e-7, "-1,5E-7"},
        {2.5e-5, "2,5E-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
    // INT64_MIN has no positive counterpart in 64 bits, so negating the value before writing its
    // digits would overflow.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(NumberFormat, DecimalSeparatorComesFromTheSettings)
{
    FormatSettingsGuard guard;
    formatSettings().DecimalSeparator = ".";
    formatSettings().ThousandSeparator = ",";
    EXPECT_EQ(FloatToStr(3.5), "3.5");
    // Comma and point in a picture are fixed symbols for grouping and decimals, whatever the
    // settings; only the output follows them. The same picture and value give 1.234,50 in
    // FormatFloatPictures.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
}

TEST(NumberFormat, FixedAndNumberForms)
{
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::ffFixed, 10, 2), "1234,50");
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::ffNumber, 10, 2), "1.234,50");
    EXPECT_EQ(FloatToStrF(1000, FloatFormat::ffNumber, 10, 2), "1.000,00");
    EXPECT_EQ(FloatToStrF(1234567.891, FloatFormat::ffNumber, 10, 2), "1.234.567,89");
    EXPECT_EQ(FloatToStrF(-0.5, FloatFormat::ffFixed, 15, 0), "-1");
    // Halves go away from zero, judged on the decimal expansion of the double.
    EXPECT_EQ(FloatToStrF(0.125, FloatFormat::ffFixed, 15, 2), "0,13");
    EXPECT_EQ(FloatToStrF(-0.125, FloatFormat::ffFixed, 15, 2), "-0,13");
    EXPECT_EQ(FloatToStrF(2.675, FloatFormat::ffFixed, 15, 2), "2,67"); // 2.67499999...
    // The sign is decided after rounding: once no digit other than zero remains, the minus goes
    // too.
    EXPECT_EQ(FloatToStrF(-0.001, FloatFormat::ffFixed, 15, 2), "0,00");
    // The same at the precision of the display formats, where a double's
    // shortest text stands in for its expansion unless it is a half itself.
    EXPECT_EQ(FloatToStrF(0.125, FloatFormat::ffFixed, 10, 2), "0,13");
    EXPECT_EQ(FloatToStrF(-0.125, FloatFormat::ffNumber, 10, 2), "-0,13");
    EXPECT_EQ(FloatToStrF(2.675, FloatFormat::ffFixed, 10, 2), "2,67");   // 2.67499999...
    EXPECT_EQ(FloatToStrF(1.005, FloatFormat::ffFixed, 10, 2), "1,00");   // 1.00499999...
    EXPECT_EQ(FloatToStrF(1.015, FloatFormat::ffFixed, 10, 2), "1,01");   // 1.01499999999999990...
    EXPECT_EQ(FloatToStrF(0.3, FloatFormat::ffFixed, 10, 18), "0,300000000000000000"); // 0.29999999... rounds back up
    // The carry runs through all the nines and lengthens the integer part by a digit.
    EXPECT_EQ(FloatToStrF(999.9999999999999, FloatFormat::ffFixed, 10, 2), "1000,00");
    // Precision cuts digits even where decimals remain.
    EXPECT_EQ(FloatToStrF(123456789.123, FloatFormat::ffFixed, 10, 2), "123456789,10");
    // An integer part longer than the precision falls back to exponent form.
    EXPECT_EQ(FloatToStrF(123456789012.0, FloatFormat::ffNumber, 10, 2), "1,23456789E11");
}

TEST(NumberFormat, ExponentForm)
{
    // Here the third argument counts significant digits and the fourth is the minimum of exponent
    // digits: 1234.5 at four digits rounds its half up to 1,235, and the exponent 3 is padded to
    // 03.
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::ffExponent, 4, 2), "1,235E+03");
    EXPECT_EQ(FloatToStrF(0.00012, FloatFormat::ffExponent, 3, 0), "1,20E-4");
    EXPECT_EQ(FloatToStrF(0, FloatFormat::ffExponent, 3, 2), "0,00E+00");
    EXPECT_EQ(FloatToStrF(-5, FloatFormat::ffExponent, 1, 1), "-5E+0");
}

TEST(NumberFormat, CurrencyForms)
{
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::ffCurrency, 15, 2), "\xE2\x82\xAC 1.234,50");
    EXPECT_EQ(FloatToStrF(-1234.5, FloatFormat::ffCurrency, 15, 2), "\xE2\x82\xAC -1.234,50");

    // Declared only after the two checks above, which need the unchanged currency settings.
    FormatSettingsGuard guard;
    formatSettings().CurrencyString = "L";
    const struct {
        int negFormat;
        const char* text;
    } negatives[] = {
        {0, "(L1,00)"}, {1, "-L1,00"}, {2, "L-1,00"}, {3, "L1,00-"}, {4, "(1,00L)"}, {5, "-1,00L"},
        {6, "1,00-L"}, {7, "1,00L-"}, {8, "-1,00 L"}, {9, "-L 1,00"}, {10, "1,00 L-"}, {11, "L 1,00-"},
        {12, "L -1,00"}, {13, "1,00- L"}, {14, "(L 1,00)"}, {15, "(1,00 L)"},
    };
    // The amount stays -1, so the texts differ only in the order of sign, symbol, space and
    // brackets.
    for (const auto& c : negatives) {
        formatSettings().NegCurrFormat = c.negFormat;
        EXPECT_EQ(FloatToStrF(-1, FloatFormat::ffCurrency, 15, 2), c.text) << c.negFormat;
    }
    // The position in this array is the CurrencyFormat value, so the order matters and the loop
    // bound must match its length.
    const char* positives[] = {"L1,00", "1,00L", "L 1,00", "1,00 L"};
    for (int f = 0; f < 4; ++f) {
        formatSettings().CurrencyFormat = f;
        EXPECT_EQ(FloatToStrF(1, FloatFormat::ffCurrency, 15, 2), positives[f]) << f;
    }
}

TEST(NumberFormat, CurrencyValuesAreExact)
{
    // The argument is a whole number of ten-thousandths: 12345678 stands for 1234,5678, and 12500
    // for 1,25 once trailing zeros are dropped.
    EXPECT_EQ(CurrToStr(12345678), "1234,5678");
    EXPECT_EQ(CurrToStr(12500), "1,25");
    EXPECT_EQ(CurrToStr(-50000), "-5");
    EXPECT_EQ(CurrToStr(1), "0,0001");
    EXPECT_EQ(CurrToStr(0), "0");
    EXPECT_EQ(CurrToStr(INT64_MIN), "-922337203685477,5808");
    // Format "%m": currency decimals of the settings, halves away from zero.
    EXPECT_EQ(CurrToStrF(19362700, FloatFormat::ffCurrency, 2), "\xE2\x82\xAC 1.936,27");
    EXPECT_EQ(CurrToStrF(-19362700, FloatFormat::ffCurrency, 2), "\xE2\x82\xAC -1.936,27");
    // 50 is 0,0050, exactly half a cent, and rounds up; 49 is just below and rounds to zero.
    EXPECT_EQ(CurrToStrF(50, FloatFormat::ffCurrency, 2), "\xE2\x82\xAC 0,01");
    EXPECT_EQ(CurrToStrF(49, FloatFormat::ffCurrency, 2), "\xE2\x82\xAC 0,00");
}

TEST(NumberFormat, FormatFloatPictures)
{
    const struct {
        // Sections split by semicolons serve positive, negative and zero values. An empty negative
        // section falls back to the first with a minus, and 0.001 takes the zero section because
        // it rounds to zero under 0.00.
        const char* pattern;
        double value;
        // Surplus integer digits go before the first placeholder, so 12345 in 0-00 gives 123-45.
        // Two integer places in 00.0e+0 lower the exponent from 4 to 3, giving 12,3e+3.
        const char* text;
    } cases[] = {
        {"#,##0.00", 1234.5, "1.234,50"},
        {"0.##", 2.0, "2"},
        {"0.##", 2.349, "2,35"},
        {"0,.##", 1234.5, "1.234,5"},
        {"0.00", -1.5, "-1,50"},
        {"0.00", -0.001, "0,00"},  // rounds to zero: no minus sign
        {"0.00", 1.005, "1,00"},   // 1.00499999...
        {"0.0", 0.25, "0,3"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 12345.6, "12346"},
        {"000", 5, "005"},
        {"#", 0, ""},
        {"#.##", 0.5, ",5"},
        {".00", 12.5, "12,50"},
        {"#,##0", 1234567, "1.234.567"},
        {"0-00", 12345, "123-45"},
        {"0", 1e20, "100000000000000000000"},
        {"\"\xE2\x82\xAC \"#,##0.00", 1234.5, "\xE2\x82\xAC 1.234,50"},
        {"'a;b'0", 5, "a;b5"},
        {"0.00;(0.00)", -1.5, "(1,50)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;;'zero'", -2, "-2,00"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.00E+00", 0, "0,00E+00"},
        {"0.0E-0", 12345, "1,2E4"},
        {"0.0E-0", 0.00012, "1,2E-4"},
        {"00.0e+0", 12345, "12,3e+3"},
        {"", 3.5, "3,5"},
        {";", -5, "-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

TEST(NumberFormat, StrToFloatReadsTheCurrentSeparator)
{
    // Spaces around the number pass, and digits may be missing on one side of the separator. Too
    // small a value becomes 0, whereas 1E400 below is refused.
    const struct {
        const char* text;
        double value;
    } good[] = {
        {"3,5", 3.5}, {" -1,25e2 ", -125}, {"+2", 2}, {"1,", 1}, {",5", 0.5}, {"7E-1", 0.7}, {"1E-400", 0},
        {"0", 0},
    };
    for (const auto& c : good)
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;

    for (const char* text : {"1.5", "", " ", "abc", "1,2,3", ",", "1e", "1E+", "--1", "1 2", "1E400", "0x10", "1,5x"}) {
        try {
            StrToFloat(text);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
    // The 9 is a marker: a failed conversion must leave the caller's variable untouched.
    double value = 9;
    EXPECT_FALSE(TryStrToFloat("x", value));
    EXPECT_EQ(value, 9);

    FormatSettingsGuard guard;
    formatSettings().DecimalSeparator = ".";
    EXPECT_DOUBLE_EQ(StrToFloat("1.5"), 1.5);
    EXPECT_THROW(StrToFloat("1,5"), Exception);
}

TEST(NumberFormat, StrToInt64IsStrict)
{
    EXPECT_EQ(StrToInt64("42"), 42);
    EXPECT_EQ(StrToInt64("  -7"), -7);
    EXPECT_EQ(StrToInt64("+7"), 7);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    // The first two lie one beyond either end of the range. A trailing space is refused here,
    // though StrToFloat accepts it.
    for (const char* text : {"9223372036854775808", "-9223372036854775809", "12 ", "", "-", "1.0", "1,0", "x1"})
        EXPECT_THROW(StrToInt64(text), Exception) << text;
    // The loop above already requires x1 to raise, so this block looks only at the message.
    try {
        StrToInt64("x1");
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "'x1' is not a valid integer value");
    }
}

} // namespace zn
