/*
 * Converts text between UTF-8 and Windows-1252, and counts, cuts and searches UTF-8 text by
 * characters that take one byte each once encoded. Both directions rest on Cp1252ToCodePoint:
 * DecodeAnsi calls it for a byte, while EncodeAnsi looks it up backwards through AnsiByteOf. The
 * case and comparison helpers work on bytes without decoding. No function keeps state between
 * calls.
 */
#include "platform/Codec.h"

#include "platform/UnicodeText.h"

namespace zn {

namespace {

using unicode::AppendUtf8;
using unicode::Cp1252ToCodePoint;
using unicode::NextUtf8;

// Byte offset just after `chars` characters from the start (or the end).
size_t OffsetOfChar(std::string_view s, int64_t chars)
{
    size_t pos = 0;
    char32_t cp = 0;
    while (chars > 0 && pos < s.size()) {
        NextUtf8(s, pos, cp);
        --chars;
    }
    return pos;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

int AnsiByteOf(char32_t codePoint)
{
    // Outside 0x80 to 0x9F a byte equals its code point, so only 32 bytes need a search. The euro
    // sign, U+20AC, fails this test and is found at b = 0x80.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (int b = 0x80; b < 0xA0; ++b)
        if (Cp1252ToCodePoint(static_cast<uint8_t>(b)) == codePoint)
            return b;
    return -1;
}

std::string DecodeAnsi(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        // Without the cast, a signed char such as 0xE9 would be negative and pass for ASCII.
        if (static_cast<unsigned char>(c) < 0x80)
            out.push_back(c);
        else
            AppendUtf8(out, Cp1252ToCodePoint(static_cast<uint8_t>(c)));
    }
    return out;
}

std::string EncodeAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    char32_t cp = 0;
    while (pos < utf8.size()) {
        // The loop ends only because NextUtf8 moves pos forward on a malformed byte too.
        if (!NextUtf8(utf8, pos, cp)) {
            out.push_back('?');
            continue;
        }
        const int b = AnsiByteOf(cp);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

int64_t AnsiLength(std::string_view utf8)
{
    int64_t count = 0;
    size_t pos = 0;
    char32_t cp = 0;
    while (pos < utf8.size()) {
        // The result is ignored on purpose: a malformed byte counts as one character, matching the
        // single '?' EncodeAnsi writes for it.
        NextUtf8(utf8, pos, cp);
        ++count;
    }
    return count;
}

std::string AnsiCopy(std::string_view utf8, int64_t index, int64_t count)
{
    if (index < 1)
        index = 1;
    if (count < 1)
        return {};
    // For "añb" with index 2 and count 1, begin is 1, the rest is "ñb", and one character of it
    // spans 2 bytes, giving "ñ".
    const size_t begin = OffsetOfChar(utf8, index - 1);
    if (begin >= utf8.size())
        return {};
    const std::string_view rest = utf8.substr(begin);
    return std::string(rest.substr(0, OffsetOfChar(rest, count)));
}

int64_t AnsiPos(std::string_view sub, std::string_view text)
{
    if (sub.empty() || text.empty())
        return 0;
    // One byte per character once encoded, so the byte index is the position.
    const std::string needle = EncodeAnsi(sub);
    const std::string haystack = EncodeAnsi(text);
    // For "b" in "éb" the UTF-8 offset would be 2, but the encoded offset is 1, so the answer is
    // 2.
    const size_t at = haystack.find(needle);
    return at == std::string::npos ? 0 : static_cast<int64_t>(at) + 1;
}

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperAscii(c);
    return out;
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

int CompareText(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        // Compared unsigned, so bytes from 0x80 up sort after ASCII. Folding to upper case puts
        // "a" (as 0x41) before "_" (0x5F).
        const auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // When one text is the start of the other, the shorter sorts first: "ab" before "abc".
    return a.size() < b.size() ? -1 : 1;
}

int CompareStr(std::string_view a, std::string_view b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool SameText(std::string_view a, std::string_view b)
{
    // Folding keeps the length, so texts of different sizes are told apart without a scan.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

} // namespace zn
