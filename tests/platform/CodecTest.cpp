#include "platform/Codec.h"

#include <gtest/gtest.h>

namespace zn {

TEST(Codec, DecodesTheHighBytesOfTheCodePage)
{
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0x80, "\xE2\x82\xAC"}, // euro sign U+20AC
        {0x81, "\xC2\x81"},     // the five unassigned bytes keep their own code points
        {0x8D, "\xC2\x8D"},
        {0x8F, "\xC2\x8F"},
        {0x90, "\xC2\x90"},
        {0x9D, "\xC2\x9D"},
        {0x85, "\xE2\x80\xA6"}, // ellipsis U+2026
        {0x9F, "\xC5\xB8"},     // Y diaeresis U+0178
        {0xA0, "\xC2\xA0"},
        {0xE0, "\xC3\xA0"},     // a grave
        {0xFF, "\xC3\xBF"},
        {0x41, "A"},
    };
    for (const Case& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(DecodeAnsi(byte), c.utf8) << "byte " << int(c.byte);
        EXPECT_EQ(EncodeAnsi(c.utf8), byte) << "byte " << int(c.byte);
    }
}

TEST(Codec, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = DecodeAnsi(all);
    EXPECT_EQ(EncodeAnsi(utf8), all);
    EXPECT_EQ(AnsiLength(utf8), 256);
}

TEST(Codec, WhatTheCodePageLacksBecomesAQuestionMark)
{
    EXPECT_EQ(EncodeAnsi("x\xE3\x81\x82y"), "x?y");  // U+3042
    EXPECT_EQ(EncodeAnsi("\xC2\x80"), "?");          // U+0080: byte 0x80 is the euro sign
    EXPECT_EQ(EncodeAnsi("\xF0\x9F\x98\x80"), "?"); // outside the basic plane
    // Malformed UTF-8: one '?' per byte that cannot start a character.
    EXPECT_EQ(EncodeAnsi("a\xC3"), "a?");
    EXPECT_EQ(EncodeAnsi("\xC0\x80"), "??");         // overlong form
    EXPECT_EQ(EncodeAnsi("\xED\xA0\x80"), "???");    // surrogate
}

TEST(Codec, CountsAndSlicesByCodePageCharacters)
{
    const std::string text = "\xC3\xA0" "bc\xE2\x82\xAC"; // "àbc€"
    EXPECT_EQ(AnsiLength(text), 4);
    EXPECT_EQ(AnsiCopy(text, 2, 2), "bc");
    EXPECT_EQ(AnsiCopy(text, 4, 1), "\xE2\x82\xAC");
    EXPECT_EQ(AnsiCopy(text, 1, 1), "\xC3\xA0");

    EXPECT_EQ(AnsiCopy("abcdef", 0, 2), "ab");  // a position below 1 counts as 1
    EXPECT_EQ(AnsiCopy("abc", 5, 1), "");
    EXPECT_EQ(AnsiCopy("abc", 4, 1), "");
    EXPECT_EQ(AnsiCopy("abc", 2, -1), "");
    EXPECT_EQ(AnsiCopy("abc", 2, 99), "bc");

    EXPECT_EQ(AnsiPos("c", "abc"), 3);
    EXPECT_EQ(AnsiPos("", "abc"), 0);
    EXPECT_EQ(AnsiPos("a", ""), 0);
    EXPECT_EQ(AnsiPos("x", "abc"), 0);
    EXPECT_EQ(AnsiPos("\xE2\x82\xAC", text), 4);
    EXPECT_EQ(AnsiPos("c\xE2\x82\xAC", text), 3);
}

TEST(Codec, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(UpperCase("\xC3\xA0" "bc"), "\xC3\xA0" "BC"); // "àbc" -> "àBC"
    EXPECT_EQ(LowerCase("\xC3\x80" "BC"), "\xC3\x80" "bc"); // "ÀBC" -> "Àbc"
    EXPECT_EQ(UpperCase("a1_z"), "A1_Z");

    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    // Folding goes to upper case: 'a' becomes 'A' (65), below '_' (95).
    EXPECT_LT(CompareText("a", "_"), 0);
    EXPECT_TRUE(SameText("Form1", "FORM1"));
    EXPECT_FALSE(SameText("\xC3\xA0", "\xC3\x80")); // à and À differ
    EXPECT_LT(CompareStr("B", "a"), 0);
}

} // namespace zn
