#pragma once
// Date-time values as the report engine keeps them: a double counting days
// since 30/12/1899, the time of day as the fraction. A negative value is a
// day before 30/12/1899 whose time is the absolute fraction (-1.25 is
// 29/12/1899 06:00). Texts are written and read with formatSettings().
#include <cstdint>
#include <string>
#include <string_view>

namespace zn {

using TDateTime = double;

// Valid years are 1 to 9999; the value range is therefore
// -693593 (01/01/0001) to 2958465.99999 (31/12/9999).
constexpr TDateTime kMinDateTime = -693593.0;
constexpr TDateTime kMaxDateTime = 2958466.0; // exclusive

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Raise zn::Exception ("Invalid argument to date encode" / "... time encode")
// for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value);

// The parts of a value, rounded to the millisecond. A value outside the valid
// range (or not finite) raises zn::Exception.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);

// The local clock.
TDateTime Now();
TDateTime Date();
TDateTime Time();
int CurrentYear();

// The pattern language of date-time texts: c, d, dd, ddd, dddd, ddddd,
// dddddd, m, mm, mmm, mmmm (minutes right after an h), yy, yyyy, h, hh, n,
// nn, s, ss, z, zzz, t, tt, am/pm, a/p, ampm, "/" (date separator), ":"
// (time separator), texts in single or double quotes; other characters stand
// for themselves. An empty pattern is "c".
std::string FormatDateTime(std::string_view pattern, TDateTime value);
std::string DateToStr(TDateTime value);     // short date
std::string TimeToStr(TDateTime value);     // long time
std::string DateTimeToStr(TDateTime value); // "c"

// Strict readers by the order and separators of formatSettings(): the whole
// text must be a date (day, month and year in ShortDateFormat's order; a
// missing year is this year, two-digit years fall within 50 years of now),
// a time (hours, optional minutes, seconds and milliseconds, optional AM/PM)
// or a date followed by a time. Blanks around the parts are allowed.
// The raising forms throw zn::Exception ("'<text>' is not a valid date").
bool TryStrToDate(std::string_view text, TDateTime& value);
bool TryStrToTime(std::string_view text, TDateTime& value);
bool TryStrToDateTime(std::string_view text, TDateTime& value);
TDateTime StrToDate(std::string_view text);
TDateTime StrToTime(std::string_view text);
TDateTime StrToDateTime(std::string_view text);

} // namespace zn
