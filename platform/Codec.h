#pragma once
// Text codec between the program's UTF-8 strings and the Windows-1252 bytes
// that report files store, plus the few text helpers that count characters
// the way those files do (one per Windows-1252 character) and fold ASCII case.
#include <cstdint>
#include <string>
#include <string_view>

namespace zn {

// Windows-1252 bytes to UTF-8. Every byte has a character: 0x80 is the euro
// sign and the five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) become
// U+0081, U+008D, U+008F, U+0090, U+009D, so that EncodeAnsi gives them back.
std::string DecodeAnsi(std::string_view bytes);

// UTF-8 to Windows-1252 bytes. A character that the code page lacks, and
// every byte of a malformed UTF-8 sequence, becomes '?'.
std::string EncodeAnsi(std::string_view utf8);

// The Windows-1252 byte of one Unicode code point, or -1 when it has none.
int AnsiByteOf(char32_t codePoint);

// Number of Windows-1252 characters of a UTF-8 text (its length once encoded).
int64_t AnsiLength(std::string_view utf8);

// `count` characters from the 1-based character position `index`: a position
// below 1 counts as 1, a position beyond the end or a count below 1 gives the
// empty text, and the count is clipped at the end of the text.
std::string AnsiCopy(std::string_view utf8, int64_t index, int64_t count);

// 1-based character position of the first occurrence of `sub` in `text`,
// compared as Windows-1252 bytes; 0 when absent or when either text is empty.
int64_t AnsiPos(std::string_view sub, std::string_view text);

// ASCII case folding: only a to z and A to Z change; other bytes (UTF-8
// sequences of accented letters included) stay as they are.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Compares two texts after upper-casing ASCII letters: negative, 0 or positive.
int CompareText(std::string_view a, std::string_view b);
// Byte-wise comparison: negative, 0 or positive.
int CompareStr(std::string_view a, std::string_view b);
// CompareText(a, b) == 0.
bool SameText(std::string_view a, std::string_view b);

} // namespace zn
