#include "expr/NumberWords.h"

#include "model/EngineState.h"
#include "platform/Exception.h"

#include <cmath>
#include <limits>

namespace zn {

namespace {

constexpr uint64_t Billion = 1000000000ULL;

// Words of one group of three digits; wholeZero when the whole integer part
// of the amount is 0 (the group is then 000 and reads "zero").
std::string GroupWords(unsigned group, bool wholeZero)
{
    const unsigned h = group / 100;
    const unsigned t = group / 10 % 10;
    const unsigned u = group % 10;
    std::string words;
    if (t == 1) {
        words = UnitWords[10 + u];
    } else if (wholeZero) {
        words = "zero";
    } else {
        std::string ten = TenWords[t];
        // "vent" + "uno", "trent" + "otto": the vowels would clash.
        if ((u == 1 || u == 8) && !ten.empty())
            ten.pop_back();
        words = ten + UnitWords[u];
    }
    if (h == 1)
        words = "cento" + words;
    else if (h >= 2)
        words = UnitWords[h] + "cento" + words;
    return words;
}

// Words of a whole number above 0. Billions are counted as one number in
// front of "miliardi", so thousands of billions read "duemilamiliardi" and
// never collide with plain billions.
std::string PositiveWords(uint64_t value)
{
    std::string words;
    if (value >= Billion) {
        const uint64_t billions = value / Billion;
        words = billions == 1 ? LargeNumberWords[4] : PositiveWords(billions) + LargeNumberWords[5];
        value %= Billion;
    }
    uint64_t scale = 1000000;
    for (int i = 2; i >= 0; --i, scale /= 1000) {
        const unsigned group = static_cast<unsigned>(value / scale % 1000);
        if (group == 0)
            continue;
        if (i >= 1 && group == 1)
            words += LargeNumberWords[2 * (i - 1)];
        else if (i >= 1)
            words += GroupWords(group, false) + LargeNumberWords[2 * (i - 1) + 1];
        else
            words += GroupWords(group, false);
    }
    return words;
}

int32_t CheckedInt32(double value)
{
    if (!(value >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
          value <= static_cast<double>(std::numeric_limits<int32_t>::max())))
        throw Exception("Valore fuori dall'intervallo degli interi");
    return static_cast<int32_t>(value);
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string NumberToLetters(int64_t value)
{
    const bool negative = value < 0;
    // Magnitude in unsigned arithmetic, so the most negative amount works too.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const uint64_t integerPart = magnitude / 10000;
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);

    std::string result = integerPart == 0 ? GroupWords(0, true) : PositiveWords(integerPart);

    if (fraction != 0) {
        // The decimals as written: four digits without trailing zeros; each
        // leading zero is read out, the rest as a whole number.
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        std::string decimals;
        unsigned divisor = 1;
        for (int i = 1; i < digits; ++i)
            divisor *= 10;
        while (divisor > 1 && fraction < divisor) {
            decimals += "zero ";
            divisor /= 10;
        }
        decimals += PositiveWords(fraction);
        result += " virgola " + decimals;
    }
    if (negative)
        result = "meno " + result;
    return result;
}

std::string RepeatText(int32_t count, const std::string& s)
{
    if (count > MaxRepeatCount)
        throw Exception("Numero di ripetizioni troppo grande: " + std::to_string(count));
    std::string result;
    if (count <= 0)
        return result;
    result.reserve(s.size() * static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        result += s;
    return result;
}

int32_t IntCeil(double x)
{
    double result = std::trunc(x);
    if (x - result > 0)
        result += 1;
    return CheckedInt32(result);
}

int32_t IntFloor(double x)
{
    double result = std::trunc(x);
    if (x - result < 0)
        result -= 1;
    return CheckedInt32(result);
}

std::string CapitalizeWords(const std::string& s)
{
    std::string result = s;
    bool atWordStart = true;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (IsAsciiLetter(c)) {
            if (atWordStart)
                c = static_cast<char>(c - 'a' + 'A');
            atWordStart = false;
        } else {
            atWordStart = true;
        }
    }
    return result;
}

int32_t PageOrderPosition(int32_t pageIndex)
{
    for (size_t i = 0; i < PageOrder.size(); ++i)
        if (static_cast<int32_t>(PageOrder[i]) == pageIndex)
            return static_cast<int32_t>(i) + 1;
    return 0;
}

} // namespace zn
