/*
 * Checks the conversions between a TDateTime, a count of days whose fraction is the time of day,
 * and calendar parts or text. kSample is one moment that formatting and parsing must agree on, and
 * EncodeDate and EncodeTime supply many of the other values. The expected texts assume the Italian
 * settings, which are shared through formatSettings(), so a test that changes them first creates a
 * FormatSettingsGuard.
 */
#include "platform/DateTime.h"

#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <cmath>
#include <gtest/gtest.h>

namespace zn {

namespace {

// 05/11/1998 02:43:35: 36104 days after 30/12/1899 (98 years of 365 days,
// 24 leap days, 308 days into 1998, plus 2 for 30 and 31/12/1899), and
// 9815 seconds into the day.
const TDateTime kSample = 36104.0 + 9815.0 / 86400.0;

} // namespace

TEST(DateTime, ZeroIsThe30thOfDecember1899)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(0, y, m, d);
    EXPECT_EQ(y, 1899);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 30);
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(1998, 11, 5), 36104.0);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", 0), "30/12/1899");
    EXPECT_EQ(DayOfWeek(0), 7);      // a Saturday
    EXPECT_EQ(DayOfWeek(kSample), 5); // a Thursday
    // Days run from 1 for Sunday to 7 for Saturday, so the day before the zero date is a Friday,
    // 6.
    EXPECT_EQ(DayOfWeek(-1), 6);
}

TEST(DateTime, EncodeRefusesWhatDoesNotExist)
{
    EXPECT_THROW(EncodeDate(1999, 2, 29), Exception);
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 has one.
    EXPECT_THROW(EncodeDate(1900, 2, 29), Exception);
    EXPECT_THROW(EncodeDate(0, 1, 1), Exception);
    EXPECT_THROW(EncodeDate(2000, 13, 1), Exception);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), Exception);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), Exception);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), Exception);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(EncodeDate(1, 1, 1), kMinDateTime);
}

TEST(DateTime, NegativeValuesCountTheTimeFromTheStartOfTheirDay)
{
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    // The whole part is cut towards zero and the fraction counts forward by its size: -1.25 is day
    // -1, 29/12/1899, plus 0.25 of a day, 06:00. Rounding down would give day -2 at 18:00.
    DecodeDate(-1.25, y, m, d);
    DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(y, 1899);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", -1.25), "29/12/1899 06:00");
    // The whole part is 0 here, so -0.5 reads as the same noon as 0.5.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", -0.5), "30/12/1899 12:00");
}

TEST(DateTime, PartsAreRoundedToTheMillisecond)
{
    // A hair before midnight is midnight of the next day.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", 0.99999999999), "31/12/1899 00:00:00.000");
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", EncodeTime(13, 14, 15, 7)), "13:14:15.007");
    EXPECT_EQ(FormatDateTime("s z zz", EncodeTime(0, 0, 5, 7)), "5 7 07");
}

TEST(DateTime, FormatsTheBuiltInForms)
{
    // The length of a run picks the form: one or two d give the number, three or four the day
    // name, five the short date and six the long one. An m is the month unless it follows h, and
    // quoted text is copied as it stands.
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"dd/mm/yy", "05/11/98"},
        {"dd/mm/yyyy", "05/11/1998"},
        {"d mmm yyyy", "5 nov 1998"},
        {"d mmmm yyyy", "5 novembre 1998"},
        {"hh:nn:ss", "02:43:35"},
        {"h:nn:ss", "2:43:35"},
        {"hh:nn", "02:43"},
        {"h:nn", "2:43"},
        {"d/m/y", "5/11/98"},
        {"ddd dddd", "gio gioved\xC3\xAC"},
        {"ddddd", "05/11/1998"},
        {"dddddd", "gioved\xC3\xAC 5 novembre 1998"},
        {"c", "05/11/1998 02:43:35"},
        {"", "05/11/1998 02:43:35"},
        {"t", "02:43"},
        {"tt", "02:43:35"},
        {"hh:mm", "02:43"},    // m right after h is the minute
        {"mm hh", "11 02"},
        {"h:mm:ss am/pm", "2:43:35 am"},
        {"h AM/PM", "2 AM"},
        {"h a/p", "2 a"},
        {"yyyy\"-Q\"m", "1998-Q11"},
        {"'d' d", "d 5"},
        {"dd.mm", "05.11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, kSample), c.text) << c.pattern;
}

TEST(DateTime, TwelveHourClockAndSeparators)
{
    const TDateTime afternoon = EncodeTime(14, 5, 0, 0);
    const TDateTime midnight = EncodeTime(0, 30, 0, 0);
    EXPECT_EQ(FormatDateTime("h:nn am/pm", afternoon), "2:05 pm");
    // Hour 0 shows as 12 on the twelve-hour clock.
    EXPECT_EQ(FormatDateTime("hh:nn AM/PM", midnight), "12:30 AM");
    EXPECT_EQ(FormatDateTime("hh:nn", afternoon), "14:05");
    // "ampm" takes the settings' texts, empty in the Italian settings.
    EXPECT_EQ(FormatDateTime("h ampm", afternoon), "2 ");
    // A date with no time of day: "c" leaves the time out.
    EXPECT_EQ(FormatDateTime("c", 36104.0), "05/11/1998");

    FormatSettingsGuard guard;
    formatSettings().DateSeparator = "-";
    formatSettings().TimeSeparator = ".";
    // The / and : of a pattern stand for the separators in the settings, not for themselves.
    EXPECT_EQ(FormatDateTime("dd/mm/yy hh:nn", kSample), "05-11-98 02.43");
}

TEST(DateTime, ValueOutsideTheCalendarFailsOnlyWhenItsPartsAreWanted)
{
    EXPECT_THROW(FormatDateTime("yyyy", 1e10), Exception);
    EXPECT_THROW(DateToStr(-700000), Exception);
    // Quoted text needs no date part, so the value must not be decoded before a field asks for it.
    EXPECT_EQ(FormatDateTime("'x'", 1e10), "x");
}

TEST(DateTime, ReadsDatesInTheShortDateOrder)
{
    EXPECT_EQ(StrToDate("05/11/1998"), 36104.0);
    EXPECT_EQ(StrToDate(" 5 / 11 / 1998 "), 36104.0);
    EXPECT_EQ(StrToDate("5/11/98"), 36104.0);
    EXPECT_EQ(StrToDate("5/11"), EncodeDate(CurrentYear(), 11, 5));
    EXPECT_EQ(StrToDate("30/12/1899"), 0.0);

    FormatSettingsGuard guard;
    formatSettings().ShortDateFormat = "yyyy-mm-dd";
    formatSettings().DateSeparator = "-";
    // The order of y, m and d in ShortDateFormat decides which number is which.
    EXPECT_EQ(StrToDate("1998-11-05"), 36104.0);
    formatSettings().ShortDateFormat = "m/d/yyyy";
    formatSettings().DateSeparator = "/";
    EXPECT_EQ(StrToDate("11/5/1998"), 36104.0);
}

TEST(DateTime, MalformedDatesAreRefusedWithTheirText)
{
    // Besides plain garbage: a day that does not exist, trailing text, a separator other than the
    // one set, a five-digit year and a missing day.
    for (const char* text : {"abc", "", "31/02/2000", "05/11/1998x", "5-11-1998", "05/11/19980", "/11/1998"}) {
        try {
            StrToDate(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "'" + std::string(text) + "' is not a valid date");
        }
    }
    // 42 is a marker: a failed Try call must leave the variable as it was.
    TDateTime value = 42;
    EXPECT_FALSE(TryStrToDate("abc", value));
    EXPECT_EQ(value, 42);
}

TEST(DateTime, ReadsTimes)
{
    EXPECT_DOUBLE_EQ(StrToTime("02:43:35"), 9815.0 / 86400.0);
    EXPECT_DOUBLE_EQ(StrToTime("2:43"), EncodeTime(2, 43, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime("14"), EncodeTime(14, 0, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime("2:43 PM"), EncodeTime(14, 43, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime("12:00 am"), 0.0);
    EXPECT_DOUBLE_EQ(StrToTime("PM 1:00"), EncodeTime(13, 0, 0, 0));
    // With AM or PM the hour may not pass 12, so 13:00 PM is refused although 13:00 alone would be
    // valid.
    for (const char* text : {"25:00", "13:00 PM", "2:", "x", "2:43:35 x"})
        EXPECT_THROW(StrToTime(text), Exception) << text;
    // The loop above already requires "x" to throw; this block looks only at the message.
    try {
        StrToTime("x");
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "'x' is not a valid time");
    }
}

TEST(DateTime, ReadsDateAndTimeTogether)
{
    EXPECT_DOUBLE_EQ(StrToDateTime("05/11/1998 02:43:35"), kSample);
    EXPECT_DOUBLE_EQ(StrToDateTime("05/11/1998"), 36104.0);
    EXPECT_DOUBLE_EQ(StrToDateTime("02:43"), EncodeTime(2, 43, 0, 0));
    try {
        // The date half is valid, yet the message must quote the whole text.
        StrToDateTime("05/11/1998 xx");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "'05/11/1998 xx' is not a valid date and time");
    }
}

TEST(DateTime, DefaultTextsFollowTheSettings)
{
    EXPECT_EQ(DateToStr(kSample), "05/11/1998");
    EXPECT_EQ(TimeToStr(kSample), "02:43:35");
    EXPECT_EQ(DateTimeToStr(kSample), "05/11/1998 02:43:35");
    EXPECT_EQ(DateTimeToStr(36104.0), "05/11/1998");
}

TEST(DateTime, ClockIsConsistent)
{
    const TDateTime now = Now();
    EXPECT_GT(now, EncodeDate(2020, 1, 1));
    // Midnight may pass after now was read, so Date() can be a day later but not earlier.
    EXPECT_GE(Date(), std::trunc(now));
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
}

} // namespace zn
