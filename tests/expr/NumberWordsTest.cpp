// Amounts in Italian words and the small text helpers of the built-in functions.
#include "expr/NumberWords.h"

#include "model/Constants.h"
#include "model/EngineState.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include "WordTablesScope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace zn {
namespace {

// Currency amounts are counts of ten-thousandths.
constexpr int64_t Units(int64_t whole) { return whole * 10000; }

// Amounts are held as integers and not as doubles, so the cases are exact down to the last decimal
// and out to the limits of int64_t.
struct WordsCase {
    int64_t amount; // ten-thousandths
    const char* words;
};

// The amount as a decimal number, so that test names read "12.0500".
void PrintTo(const WordsCase& c, std::ostream* os)
{
    // Unsigned, so that the most negative amount prints too.
    const uint64_t magnitude = c.amount < 0 ? 0 - static_cast<uint64_t>(c.amount) : static_cast<uint64_t>(c.amount);
    // The remainder loses its leading zeros as a number, so they are put back: 120500 gives 12 and
    // 500, which prints as "12.0500" and not as "12.500".
    const std::string fraction = std::to_string(magnitude % 10000);
    *os << (c.amount < 0 ? "-" : "") << magnitude / 10000 << '.' << std::string(4 - fraction.size(), '0')
        << fraction;
}

// The engine's word tables as the engine start fills them.
class NumberToLettersTest : public ::testing::TestWithParam<WordsCase> {
private:
    test::WordTablesScope words_;
};

TEST_P(NumberToLettersTest, WritesTheAmountInWords)
{
    // The comparison covers the spacing too: a whole number is one unbroken word, and spaces
    // appear only after "meno", around "virgola" and between the zeros that are read out.
    EXPECT_EQ(NumberToLetters(GetParam().amount), GetParam().words);
}

// Tens drop their last vowel before uno and otto, so venti + uno is "ventuno" and trenta + otto is
// "trentotto". One thousand is "mille", while more take "mila"; one million is "unmilione", with
// "un" and not "uno". Groups of three digits are written from the left: 123456789 is 123
// "milioni", 456 "mila" and 789.
INSTANTIATE_TEST_SUITE_P(
    WholeNumbers, NumberToLettersTest,
    ::testing::Values(WordsCase{0, "zero"}, WordsCase{Units(1), "uno"}, WordsCase{Units(10), "dieci"},
                      WordsCase{Units(11), "undici"}, WordsCase{Units(17), "diciassette"},
                      WordsCase{Units(20), "venti"}, WordsCase{Units(21), "ventuno"},
                      WordsCase{Units(28), "ventotto"}, WordsCase{Units(38), "trentotto"},
                      WordsCase{Units(81), "ottantuno"}, WordsCase{Units(99), "novantanove"},
                      WordsCase{Units(100), "cento"}, WordsCase{Units(101), "centouno"},
                      WordsCase{Units(110), "centodieci"}, WordsCase{Units(118), "centodiciotto"},
                      // "cento" is never shortened before a vowel
                      WordsCase{Units(180), "centoottanta"}, WordsCase{Units(208), "duecentootto"},
                      WordsCase{Units(1000), "mille"}, WordsCase{Units(1001), "milleuno"},
                      WordsCase{Units(2000), "duemila"}, WordsCase{Units(21000), "ventunomila"},
                      WordsCase{Units(1000000), "unmilione"}, WordsCase{Units(1001000), "unmilionemille"},
                      WordsCase{Units(2001000), "duemilionimille"},
                      WordsCase{Units(2500000), "duemilionicinquecentomila"},
                      WordsCase{Units(123456789),
                                "centoventitremilioniquattrocentocinquantaseimilasettecentoottantanove"},
                      WordsCase{Units(1000000000), "unmiliardo"}, WordsCase{Units(2000000000), "duemiliardi"},
                      WordsCase{Units(1000000001), "unmiliardouno"}));

// From a thousand billions on, the billions are counted as one number before
// "miliardi": "mila" with "miliardi", never a second "miliardi".
INSTANTIATE_TEST_SUITE_P(
    ThousandsOfBillions, NumberToLettersTest,
    ::testing::Values(WordsCase{Units(1000000000000), "millemiliardi"},
                      WordsCase{Units(2000000000000), "duemilamiliardi"},
                      WordsCase{Units(2500000000000), "duemilacinquecentomiliardi"},
                      WordsCase{Units(1001000000000), "milleunomiliardi"},
                      WordsCase{Units(21000000000005), "ventunomilamiliardicinque"}));

// The four decimals lose their trailing zeros, then each leading zero is read out and the rest is
// read as one number. 120500 is 12 and 0500, which shortens to 05: "zero cinque". 2500 is 0 and
// 25: "venticinque". The sign is written even when the whole part is zero, as the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Decimals, NumberToLettersTest,
    ::testing::Values(WordsCase{120500, "dodici virgola zero cinque"},
                      WordsCase{2500, "zero virgola venticinque"},
                      WordsCase{1, "zero virgola zero zero zero uno"},
                      // trailing zeros of the decimals are not written, so not read out
                      WordsCase{10, "zero virgola zero zero uno"},
                      WordsCase{Units(7) + 1234, "sette virgola milleduecentotrentaquattro"},
                      WordsCase{-35000, "meno tre virgola cinque"}, WordsCase{-Units(21), "meno ventuno"},
                      WordsCase{-1, "meno zero virgola zero zero zero uno"}));

// The extremes of a currency amount (15 integer digits, four decimals).
INSTANTIATE_TEST_SUITE_P(
    Limits, NumberToLettersTest,
    ::testing::Values(
        WordsCase{std::numeric_limits<int64_t>::max(),
                  "novecentoventiduemilatrecentotrentasettemiliardi"
                  "duecentotremilioniseicentoottantacinquemilaquattrocentosettantasette"
                  " virgola cinquemilaottocentosette"},
        WordsCase{std::numeric_limits<int64_t>::min(),
                  "meno novecentoventiduemilatrecentotrentasettemiliardi"
                  "duecentotremilioniseicentoottantacinquemilaquattrocentosettantasette"
                  " virgola cinquemilaottocentootto"}));

TEST(RepeatTextTest, RepeatsOrGivesEmptyText)
{
    EXPECT_EQ(RepeatText(3, "ab"), "ababab");
    EXPECT_EQ(RepeatText(1, "x"), "x");
    EXPECT_EQ(RepeatText(0, "ab"), "");
    EXPECT_EQ(RepeatText(-1, "ab"), "");
    EXPECT_EQ(RepeatText(5, ""), "");
}

TEST(RepeatTextTest, RefusesAnUnreasonableCount)
{
    // The limit itself is accepted. An empty text lets the count be tested without building a
    // large string.
    EXPECT_EQ(RepeatText(MaxRepeatCount, "").size(), 0u);
    EXPECT_THROW(RepeatText(MaxRepeatCount + 1, "x"), Exception);
    // Three characters repeated 2147483647 times would need over 6 GB, so the count has to be
    // refused before memory is requested.
    EXPECT_THROW(RepeatText(std::numeric_limits<int32_t>::max(), "abc"), Exception);
}

TEST(IntCeilFloorTest, RoundTowardTheirSide)
{
    EXPECT_EQ(IntCeil(-1.5), -1);
    EXPECT_EQ(IntCeil(1.2), 2);
    EXPECT_EQ(IntCeil(2), 2);
    EXPECT_EQ(IntCeil(-2.5), -2);
    // However small the fraction, the result moves to the next integer: 0.0001 goes up to 1, and
    // below -0.0001 goes down to -1. A tolerance for values close to an integer would break both.
    EXPECT_EQ(IntCeil(0.0001), 1);
    EXPECT_EQ(IntFloor(-1.5), -2);
    EXPECT_EQ(IntFloor(1.8), 1);
    EXPECT_EQ(IntFloor(-2), -2);
    EXPECT_EQ(IntFloor(-2.5), -3);
    EXPECT_EQ(IntFloor(-0.0001), -1);
}

TEST(IntCeilFloorTest, RefuseResultsBeyond32Bits)
{
    // The range applies to the result and not to the argument: 2147483646.5 goes up to 2147483647,
    // the largest 32-bit value, and is accepted. One step further, 2147483647.5 would give
    // 2147483648 and fails.
    EXPECT_EQ(IntCeil(2147483646.5), 2147483647);
    EXPECT_THROW(IntCeil(2147483647.5), Exception);
    // The smallest 32-bit value is written as a subtraction because the literal 2147483648 does
    // not fit in an int before the minus is applied.
    EXPECT_EQ(IntFloor(-2147483647.5), -2147483647 - 1);
    EXPECT_THROW(IntFloor(-2147483648.5), Exception);
    EXPECT_THROW(IntCeil(1e300), Exception);
    // Comparisons with a NaN are false, so a check that only looks for values too large or too
    // small would let it through to the conversion.
    EXPECT_THROW(IntFloor(std::nan("")), Exception);
}

TEST(CapitalizeWordsTest, OnlyAsciiLettersFormWords)
{
    // The first letter after any non-letter is raised and the others are lowered, so the hyphen,
    // the apostrophe and the digit below start a word just as a space does.
    EXPECT_EQ(CapitalizeWords("gIORNO ora-data"), "Giorno Ora-Data");
    EXPECT_EQ(CapitalizeWords("l'ora"), "L'Ora");
    EXPECT_EQ(CapitalizeWords("2a fila"), "2A Fila");
    // An accented letter is a boundary and keeps its case.
    EXPECT_EQ(CapitalizeWords("àbc ÈDE"), "àBc ÈDe");
    EXPECT_EQ(CapitalizeWords(""), "");
}

// PageOrder is shared by the whole program. The test overwrites every entry, so the complete array
// is saved and put back.
class PageOrderPositionTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = PageOrder; }
    void TearDown() override { PageOrder = saved_; }
    std::array<uint16_t, PageOrderSize> saved_{};
};

TEST_F(PageOrderPositionTest, FindsTheFirstEntryOverTheWholeArray)
{
    // Unused entries must not look like a page that is searched for; filling with 0 would make
    // page 0 appear everywhere.
    PageOrder.fill(0xFFFF);
    PageOrder[0] = 2;
    PageOrder[1] = 0;
    PageOrder[2] = 1;
    PageOrder[3] = 0;
    PageOrder[PageOrderSize - 1] = 7;
    EXPECT_EQ(PageOrderPosition(2), 1);
    // Page 0 stands at indexes 1 and 3. The first one wins, and positions count from 1, so the
    // answer is 2.
    EXPECT_EQ(PageOrderPosition(0), 2);
    EXPECT_EQ(PageOrderPosition(1), 3);
    // The entry in the last slot is found as well, so the search does not stop at the first
    // 0xFFFF.
    EXPECT_EQ(PageOrderPosition(7), PageOrderSize);
    // Zero means "not listed". It cannot be mistaken for a position because those begin at 1.
    EXPECT_EQ(PageOrderPosition(5), 0);
}

} // namespace
} // namespace zn
