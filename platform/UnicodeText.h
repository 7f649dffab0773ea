#pragma once
// The one set of UTF-8 / UTF-16 / code-point conversions of the program:
// the Windows-1252 codec, the canvas, the font metrics, text layout and the
// metafile readers all decode through these, so that every part counts the
// characters of a text alike. A malformed UTF-8 sequence (bad lead byte,
// missing continuation, overlong form, surrogate, beyond U+10FFFF) counts
// as one character per byte; nothing here throws.
#include <cstdint>
#include <string>
#include <string_view>

namespace zn::unicode {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Reads the character at `pos` and moves past it. A malformed sequence
// consumes one byte, sets cp to U+FFFD and answers false.
inline bool NextUtf8(std::string_view s, size_t& pos, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    }
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07;
        minimum = 0x10000;
    }
    bool ok = length != 0 && pos + length <= s.size();
    for (size_t i = 1; ok && i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        ok = (b & 0xC0) == 0x80;
        value = (value << 6) | (b & 0x3F);
    }
    if (!ok || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        cp = ReplacementCharacter;
        ++pos;
        return false;
    }
    cp = value;
    pos += length;
    return true;
}

inline std::u32string Utf8ToCodePoints(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    size_t pos = 0;
    char32_t cp = 0;
    while (pos < s.size()) {
        NextUtf8(s, pos, cp);
        out.push_back(cp);
    }
    return out;
}

inline void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reads the character at `i` of UTF-16 units and moves past it (two units
// for a surrogate pair); a lone surrogate becomes U+FFFD.
inline char32_t NextUtf16(std::u16string_view s, size_t& i)
{
    const char32_t u = s[i++];
    if (u >= 0xD800 && u <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
        return 0x10000 + ((u - 0xD800) << 10) + (s[i++] - 0xDC00);
    if (u >= 0xD800 && u <= 0xDFFF)
        return ReplacementCharacter;
    return u;
}

// Appends one code point as one UTF-16 unit, or two for a surrogate pair.
inline void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

inline std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        AppendUtf8(out, NextUtf16(s, i));
    return out;
}

inline std::u16string CodePointsToUtf16(std::u32string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (char32_t cp : s)
        AppendUtf16(out, cp);
    return out;
}

// UTF-16 units to code points (lone surrogates become U+FFFD).
inline std::u32string Utf16ToCodePoints(std::u16string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        out.push_back(NextUtf16(s, i));
    return out;
}

// One Windows-1252 byte as a code point: 0x80 is the euro sign, and the
// five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own value,
// so that every byte round-trips.
inline char32_t Cp1252ToCodePoint(uint8_t b)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (b >= 0x80 && b < 0xA0)
        return high[b - 0x80];
    return b;
}

} // namespace zn::unicode
