// The one UTF-8 / UTF-16 decoder that the codec, the canvas, the font
// metrics and the metafile readers share: valid text round-trips, and a
// malformed byte counts as one character everywhere.
#include "platform/Codec.h"
#include "platform/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace zn {
namespace {

TEST(UnicodeText, ValidTextRoundTripsThroughCodePointsAndUtf16)
{
    const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, euro sign, U+1F600
    EXPECT_EQ(unicode::Utf8ToCodePoints(text), (std::u32string{0x61, 0x20AC, 0x1F600}));
    const std::u16string units = unicode::CodePointsToUtf16(unicode::Utf8ToCodePoints(text));
    EXPECT_EQ(units, (std::u16string{0x61, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(unicode::Utf16ToUtf8(units), text);
    EXPECT_EQ(unicode::Utf16ToCodePoints(units), (std::u32string{0x61, 0x20AC, 0x1F600}));
}

TEST(UnicodeText, MalformedBytesAreOneReplacementEachAsInTheCodec)
{
    const struct {
        std::string text;
        std::u32string points;
    } cases[] = {
        {"\xC0\x80", {0xFFFD, 0xFFFD}},                  // overlong form
        {"x\xE2\x82", {U'x', 0xFFFD, 0xFFFD}},           // cut short at the end
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},      // a surrogate
        {"\xE2(\xAC", {0xFFFD, U'(', 0xFFFD}},           // a continuation missing
        {"\xF5\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicode::Utf8ToCodePoints(c.text), c.points);
        EXPECT_EQ(AnsiLength(c.text), static_cast<int64_t>(c.points.size()));
    }
    // A lone surrogate among UTF-16 units.
    EXPECT_EQ(unicode::Utf16ToCodePoints(std::u16string{0xDC00, u'a', 0xD800}), (std::u32string{0xFFFD, U'a', 0xFFFD}));
    EXPECT_EQ(unicode::Utf16ToUtf8(std::u16string{0xD800}), "\xEF\xBF\xBD");
}

TEST(UnicodeText, Windows1252BytesMapToTheirCharactersAndBack)
{
    EXPECT_EQ(unicode::Cp1252ToCodePoint(0x80), 0x20ACu);
    EXPECT_EQ(unicode::Cp1252ToCodePoint(0x81), 0x81u);  // unassigned: its own value
    EXPECT_EQ(unicode::Cp1252ToCodePoint(0x9F), 0x178u);
    EXPECT_EQ(unicode::Cp1252ToCodePoint(0xE8), 0xE8u);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(AnsiByteOf(unicode::Cp1252ToCodePoint(static_cast<uint8_t>(b))), b);
    EXPECT_EQ(AnsiByteOf(0x80), -1);  // U+0080 has no byte
}

} // namespace
} // namespace zn
