#include "platform/DateTime.h"

#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

namespace zn {

namespace {

constexpr int64_t kMSecsPerDay = 86400000;
// Days from 01/01/1970 back to 30/12/1899, the day of the value 0.
constexpr int64_t kUnixDayOfZero = -25569;

// Days since 01/01/1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from 1 March, so January and February belong to the year before and the
    // leap day comes last, where it shifts no other month.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years or 146097 days. Division truncates toward zero, so a negative year is
    // lowered by 399 first: year -1 falls in era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The first term is the number of days before the month in a year that starts in March: 0 for
    // March, (153 + 2) / 5 = 31 for April, 306 for January.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 01/01/1970 on this scale. That date has era 4 and doe 135080,
    // and 584388 + 135080 - 719468 is 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term keeps the final day of an era,
    // 146096, in year 399; without it the division would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil, with mp 0 for March and 11 for February. Day 306
    // gives mp 10, which is January, and 306 - 306 + 1 makes it the 1st.
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// A value as whole days (toward zero) and milliseconds of the day, taken
// from the value rounded to the millisecond; the time of a negative value is
// its absolute fraction.
struct Stamp {
    int64_t days;
    int64_t msOfDay;
};

// Date and time come from one rounded number, so a carry reaches both: a value a hair below 1
// rounds to 86400000 ms and becomes day 1 at 00:00, not day 0 with hour 24.
Stamp ToStamp(TDateTime value)
{
    // The lower limit lies a day below kMinDateTime because the time of a negative value points
    // away from zero: -693593.75 is still 01/01/0001, at 18:00. NaN would pass both comparisons,
    // so the finite check has to keep it from the integer cast.
    if (!std::isfinite(value) || value <= kMinDateTime - 1.0 || value >= kMaxDateTime)
        throw Exception("'" + FloatToStr(value) + "' is not a valid date and time");
    const int64_t ms = static_cast<int64_t>(std::nearbyint(value * static_cast<double>(kMSecsPerDay)));
    // Splitting the magnitude keeps the time positive. -1.25 is -108000000 ms, which gives 1 day
    // and 21600000 ms, so the result is day -1 at 06:00.
    const int64_t magnitude = ms < 0 ? -ms : ms;
    const int64_t days = magnitude / kMSecsPerDay;
    return {ms < 0 ? -days : days, magnitude % kMSecsPerDay};
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix)
{
    if (at + prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (UpperAscii(text[at + i]) != UpperAscii(prefix[i]))
            return false;
    return true;
}

void AppendNumber(std::string& out, int64_t number, int digits)
{
    // Written straight into the text: this runs for every date part shown.
    char buffer[32];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    const size_t length = static_cast<size_t>(end - buffer);
    if (length < static_cast<size_t>(digits))
        out.append(static_cast<size_t>(digits) - length, '0');
    out.append(buffer, length);
}

// Renders one pattern. The parts are decoded only when a token needs them,
// so a pattern of plain text never fails.
class DateTimeWriter {
public:
    explicit DateTimeWriter(TDateTime value) : value_(value) {}

    // level is the nesting depth. FormatDateTime starts at 0 and a token that stands for a whole
    // format runs that format at 1; such a token inside it would run at 2 and writes nothing,
    // which stops formats that name themselves.
    void Append(std::string& out, std::string_view f, int level)
    {
        // Built-in formats may name each other; one level of nesting is enough.
        if (level >= 2)
            return;
        const FormatSettings& fs = formatSettings();
        // The last pattern letter, which tells minutes from months. Separators and quoted text
        // leave it alone, so in hh:mm the mm still follows an h. After that it is N, and a further
        // m is a month again.
        char lastToken = ' ';
        bool use12HourClock = false;
        size_t i = 0;
        while (i < f.size()) {
            const char starter = f[i];
            char token = UpperAscii(starter);
            if (IsAsciiLetter(token)) {
                if (token == 'M' && lastToken == 'H')
                    token = 'N';
                lastToken = token;
            }
            ++i;
            // Takes the rest of a run and returns its length. It compares with starter, not token,
            // so an mm read as minutes is still counted by its m; a change of case ends the run.
            auto count = [&]() {
                int n = 1;
                while (i < f.size() && f[i] == starter) {
                    ++n;
                    ++i;
                }
                return n;
            };
            switch (token) {
            case 'Y': {
                const int n = count();
                GetDate();
                if (n <= 2)
                    AppendNumber(out, year_ % 100, 2);
                else
                    AppendNumber(out, year_, 4);
                break;
            }
            case 'M': {
                const int n = count();
                GetDate();
                if (n <= 2)
                    AppendNumber(out, month_, n);
                else if (n == 3)
                    out += fs.ShortMonthNames[static_cast<size_t>(month_ - 1)];
                else
                    out += fs.LongMonthNames[static_cast<size_t>(month_ - 1)];
                break;
            }
            case 'D': {
                const int n = count();
                if (n <= 2) {
                    GetDate();
                    AppendNumber(out, day_, n);
                } else if (n == 3) {
                    out += fs.ShortDayNames[static_cast<size_t>(DayOfWeek(value_) - 1)];
                } else if (n == 4) {
                    out += fs.LongDayNames[static_cast<size_t>(DayOfWeek(value_) - 1)];
                } else if (n == 5) {
                    Append(out, fs.ShortDateFormat, level + 1);
                } else {
                    Append(out, fs.LongDateFormat, level + 1);
                }
                break;
            }
            case 'H': {
                const int n = count();
                GetTime();
                // A 12-hour clock when an am/pm marker follows before the next hour.
                bool quoted = false;
                // Looks ahead because the hour is written before its marker is reached. An a in
                // quotes is passed over; the first one outside quotes ends the search, whether or
                // not it begins a marker.
                for (size_t p = i; p < f.size(); ++p) {
                    const char c = f[p];
                    if ((c == 'A' || c == 'a') && !quoted) {
                        if (StartsWithNoCase(f, p, "AM/PM") || StartsWithNoCase(f, p, "A/P") ||
                            StartsWithNoCase(f, p, "AMPM"))
                            use12HourClock = true;
                        break;
                    }
                    if (c == 'H' || c == 'h')
                        break;
                    if (c == '\'' || c == '"')
                        quoted = !quoted;
                }
                int h = hour_;
                if (use12HourClock) {
                    if (h == 0)
                        h = 12;
                    else if (h > 12)
                        h -= 12;
                }
                AppendNumber(out, h, n > 2 ? 2 : n);
                break;
            }
            case 'N': {
                const int n = count();
                GetTime();
                AppendNumber(out, minute_, n > 2 ? 2 : n);
                break;
            }
            case 'S': {
                const int n = count();
                GetTime();
                AppendNumber(out, second_, n > 2 ? 2 : n);
                break;
            }
            case 'Z': {
                const int n = count();
                GetTime();
                AppendNumber(out, millisecond_, n > 3 ? 3 : n);
                break;
            }
            case 'T': {
                const int n = count();
                Append(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, level + 1);
                break;
            }
            case 'C': {
                count();
                Append(out, fs.ShortDateFormat, level + 1);
                // The time is left out at midnight, so a plain date is written without zeros
                // behind it. Milliseconds do not count: 00:00:00.500 is written as a date alone.
                GetTime();
                if (hour_ != 0 || minute_ != 0 || second_ != 0) {
                    out += ' ';
                    Append(out, fs.LongTimeFormat, level + 1);
                }
                break;
            }
            case 'A': {
                const size_t at = i - 1;
                if (StartsWithNoCase(f, at, "AM/PM")) {
                    GetTime();
                    // The marker is copied from the pattern and keeps its case: in the afternoon
                    // am/pm gives the two characters from at + 3, which are pm.
                    out += f.substr(hour_ >= 12 ? at + 3 : at, 2);
                    i = at + 5;
                    use12HourClock = true;
                } else if (StartsWithNoCase(f, at, "A/P")) {
                    GetTime();
                    out += f.substr(hour_ >= 12 ? at + 2 : at, 1);
                    i = at + 3;
                    use12HourClock = true;
                } else if (StartsWithNoCase(f, at, "AMPM")) {
                    GetTime();
                    out += hour_ < 12 ? fs.TimeAMString : fs.TimePMString;
                    i = at + 4;
                    use12HourClock = true;
                } else {
                    out += starter;
                }
                break;
            }
            case '/':
                out += fs.DateSeparator;
                break;
            case ':':
                out += fs.TimeSeparator;
                break;
            case '\'':
            case '"': {
                // The closing mark must be of the same kind, so one kind of quote can enclose the
                // other. Without a closing mark the quoted text runs to the end of the pattern.
                const size_t end = f.find(starter, i);
                if (end == std::string_view::npos) {
                    out += f.substr(i);
                    i = f.size();
                } else {
                    out += f.substr(i, end - i);
                    i = end + 1;
                }
                break;
            }
            default:
                out += starter;
                break;
            }
        }
    }

private:
    // Decodes on the first request and reuses the parts later, so a value out of range raises its
    // exception here, when a token first asks for the date.
    void GetDate()
    {
        if (!haveDate_) {
            DecodeDate(value_, year_, month_, day_);
            haveDate_ = true;
        }
    }
    void GetTime()
    {
        if (!haveTime_) {
            DecodeTime(value_, hour_, minute_, second_, millisecond_);
            haveTime_ = true;
        }
    }

    TDateTime value_;
    bool haveDate_ = false;
    bool haveTime_ = false;
    int year_ = 0, month_ = 0, day_ = 0;
    int hour_ = 0, minute_ = 0, second_ = 0, millisecond_ = 0;
};

// Reading of date and time texts, position by position.
class Scanner {
public:
    explicit Scanner(std::string_view text) : s_(text) {}

    // The next character to read, at most the length of the text. A failed read may still have
    // moved it past blanks.
    size_t pos = 0;

    bool AtEnd() const { return pos >= s_.size(); }

    void Blanks()
    {
        while (pos < s_.size() && s_[pos] == ' ')
            ++pos;
    }

    // Up to four digits after optional blanks.
    bool Number(int& value, int& length)
    {
        Blanks();
        const size_t start = pos;
        int n = 0;
        // The limit of four digits keeps n at 9999 or less. A fifth digit stays unread: 20245
        // leaves a 5 for the next step.
        while (pos < s_.size() && pos - start < 4 && s_[pos] >= '0' && s_[pos] <= '9') {
            n = n * 10 + (s_[pos] - '0');
            ++pos;
        }
        if (pos == start)
            return false;
        value = n;
        length = static_cast<int>(pos - start);
        return true;
    }

    // A separator after optional blanks.
    bool Char(std::string_view separator)
    {
        Blanks();
        if (separator.empty() || s_.substr(pos, separator.size()) != separator)
            return false;
        pos += separator.size();
        return true;
    }

    // A word such as "AM", ASCII case ignored, after optional blanks.
    bool Word(std::string_view word)
    {
        if (word.empty())
            return false;
        Blanks();
        if (!StartsWithNoCase(s_, pos, word))
            return false;
        pos += word.size();
        return true;
    }

private:
    std::string_view s_;
};

enum class DateOrder { MDY, DMY, YMD };

// The first d, m, y or e in the format decides the order, so dd.mm.yyyy gives DMY. A format with
// none of them counts as MDY.
DateOrder GetDateOrder(std::string_view format)
{
    for (char c : format) {
        switch (UpperAscii(c)) {
        case 'E':
        case 'Y':
            return DateOrder::YMD;
        case 'M':
            return DateOrder::MDY;
        case 'D':
            return DateOrder::DMY;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

// Leaves the scanner behind the date and its trailing blanks, where the text ends or a time may
// follow. value changes only when the date exists.
bool ScanDate(Scanner& sc, TDateTime& value)
{
    const FormatSettings& fs = formatSettings();
    const DateOrder order = GetDateOrder(fs.ShortDateFormat);
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(sc.Number(n1, l1) && sc.Char(fs.DateSeparator) && sc.Number(n2, l2)))
        return false;
    int y = 0, m = 0, d = 0;
    if (sc.Char(fs.DateSeparator)) {
        if (!sc.Number(n3, l3))
            return false;
        int yearLength = 0;
        switch (order) {
        case DateOrder::MDY:
            y = n3, yearLength = l3, m = n1, d = n2;
            break;
        case DateOrder::DMY:
            y = n3, yearLength = l3, m = n2, d = n1;
            break;
        case DateOrder::YMD:
            y = n1, yearLength = l1, m = n2, d = n3;
            break;
        }
        if (yearLength <= 2) {
            // Two-digit years fall within 50 years before or after this one.
            const int centuryBase = CurrentYear() - 50;
            // In 2024 centuryBase is 1974 and the first guess lies in the 1900s: 80 gives 1980,
            // while 30 gives 1930, which is too early and becomes 2030.
            y += centuryBase / 100 * 100;
            if (y < centuryBase)
                y += 100;
        }
    } else {
        y = CurrentYear();
        if (order == DateOrder::DMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    }
    // A separator may also close a full date, as the last dot in "1.2.2024." does. A date without
    // a year cannot reach this with one, since it would have been taken above.
    sc.Char(fs.DateSeparator);
    sc.Blanks();
    return TryEncodeDate(y, m, d, value);
}

bool ScanTime(Scanner& sc, TDateTime& value)
{
    const FormatSettings& fs = formatSettings();
    // The AM/PM marker as hours to add: -1 for none, 0 for AM, 12 for PM. It may stand before or
    // after the time.
    int baseHour = -1;
    if (sc.Word(fs.TimeAMString) || sc.Word("AM"))
        baseHour = 0;
    else if (sc.Word(fs.TimePMString) || sc.Word("PM"))
        baseHour = 12;
    if (baseHour >= 0)
        sc.Blanks();
    int hour = 0, minute = 0, second = 0, ms = 0, length = 0;
    if (!sc.Number(hour, length))
        return false;
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(minute, length))
            return false;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(second, length))
                return false;
            if (sc.Char(fs.DecimalSeparator) && !sc.Number(ms, length))
                return false;
        }
    }
    // A marker behind the time is looked for only if there was none in front. A second one stays
    // unread, and the caller's AtEnd() test then refuses the text.
    if (baseHour < 0) {
        if (sc.Word(fs.TimeAMString) || sc.Word("AM"))
            baseHour = 0;
        else if (sc.Word(fs.TimePMString) || sc.Word("PM"))
            baseHour = 12;
    }
    if (baseHour >= 0) {
        // With a marker the hour must be 1 to 12. 12 becomes 0 before the base is added, so 12 AM
        // is 0, 12 PM is 12 and 1 PM is 13.
        if (hour == 0 || hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
        hour += baseHour;
    }
    sc.Blanks();
    return TryEncodeTime(hour, minute, second, ms, value);
}

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 has 0 days, which keeps the index below inside the table.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Leaves value untouched when the date does not exist. 01/03/1900 is day -25508 from 1970, and
// -25508 + 25569 gives 61.
bool TryEncodeDate(int year, int month, int day, TDateTime& value)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    value = static_cast<double>(DaysFromCivil(year, month, day) - kUnixDayOfZero);
    return true;
}

// The result is at least 0 and below 1, so 24:00 is refused. 06:00 is 21600000 ms, which gives
// 0.25.
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return false;
    const int64_t ms = ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    value = static_cast<double>(ms) / static_cast<double>(kMSecsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value))
        throw Exception("Invalid argument to date encode");
    return value;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    TDateTime value = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, value))
        throw Exception("Invalid argument to time encode");
    return value;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    const Stamp stamp = ToStamp(value);
    CivilFromDays(stamp.days + kUnixDayOfZero, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond)
{
    const Stamp stamp = ToStamp(value);
    int64_t ms = stamp.msOfDay;
    // Splits from the smallest part up: 21661001 ms leaves 1 ms and 21661 s, then 1 s and 361 min,
    // then 1 min and 6 h.
    millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    second = static_cast<int>(ms % 60);
    ms /= 60;
    minute = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

int DayOfWeek(TDateTime value)
{
    // The value 0 (30/12/1899) was a Saturday.
    const int64_t days = ToStamp(value).days;
    // Adding 7 makes the remainder positive for days before 30/12/1899: day -8 gives -2, then 5,
    // which is returned as 6, a Friday.
    const int64_t r = ((days + 6) % 7 + 7) % 7; // 0 = Sunday
    return static_cast<int>(r) + 1;
}

TDateTime Now()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    const TDateTime date = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second reads as the last second of its minute.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // A clock before 1970 gives a negative remainder, which EncodeTime would refuse, so it is
    // taken as 0.
    return date + EncodeTime(local.tm_hour, local.tm_min, second, static_cast<int>(ms < 0 ? 0 : ms));
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    // One reading serves both terms; two calls to Now() could fall on either side of midnight.
    const TDateTime now = Now();
    return now - std::trunc(now);
}

int CurrentYear()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local.tm_year + 1900;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value)
{
    std::string out;
    // The same writer handles the pattern and the formats nested in it, so they share the decoded
    // parts.
    DateTimeWriter writer(value);
    writer.Append(out, pattern.empty() ? std::string_view("c") : pattern, 0);
    return out;
}

std::string DateToStr(TDateTime value)
{
    return FormatDateTime("ddddd", value);
}

std::string TimeToStr(TDateTime value)
{
    return FormatDateTime("tt", value);
}

std::string DateTimeToStr(TDateTime value)
{
    return FormatDateTime("c", value);
}

bool TryStrToDate(std::string_view text, TDateTime& value)
{
    Scanner sc(text);
    // Reading goes into a local, so the caller's value stays as it was when something unread is
    // left behind the date.
    TDateTime result = 0;
    if (!ScanDate(sc, result) || !sc.AtEnd())
        return false;
    value = result;
    return true;
}

bool TryStrToTime(std::string_view text, TDateTime& value)
{
    Scanner sc(text);
    TDateTime result = 0;
    if (!ScanTime(sc, result) || !sc.AtEnd())
        return false;
    value = result;
    return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& value)
{
    Scanner sc(text);
    TDateTime date = 0;
    TDateTime time = 0;
    // time stays 0 when the text ends after the date. If this test fails, the text is read again
    // from its start as a time alone.
    if (ScanDate(sc, date) && (sc.AtEnd() || (ScanTime(sc, time) && sc.AtEnd()))) {
        // Before 30/12/1899 the time points away from zero: 29/12/1899 06:00 is -1 - 0.25 = -1.25.
        value = date >= 0 ? date + time : date - time;
        return true;
    }
    return TryStrToTime(text, value);
}

TDateTime StrToDate(std::string_view text)
{
    TDateTime value = 0;
    if (!TryStrToDate(text, value))
        throw Exception("'" + std::string(text) + "' is not a valid date");
    return value;
}

TDateTime StrToTime(std::string_view text)
{
    TDateTime value = 0;
    if (!TryStrToTime(text, value))
        throw Exception("'" + std::string(text) + "' is not a valid time");
    return value;
}

TDateTime StrToDateTime(std::string_view text)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value))
        throw Exception("'" + std::string(text) + "' is not a valid date and time");
    return value;
}

} // namespace zn
