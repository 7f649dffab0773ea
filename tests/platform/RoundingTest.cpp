/*
 * Pins how fractions become integers: Round picks the even neighbour at a half, Trunc and Div drop
 * toward zero, and MulDiv moves halves away from zero, so the routines are not interchangeable.
 */
#include "platform/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zn {

TEST(Rounding, RoundHalvesToEven)
{
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(0.5), 0);
    EXPECT_EQ(Round(1.5), 2);
    EXPECT_EQ(Round(2.4999), 2);
}

TEST(Rounding, TruncAndIntegerDivisionGoTowardZero)
{
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
    EXPECT_EQ(Div(-7, 2), -3);
    EXPECT_EQ(Mod(-7, 2), -1);
}

TEST(Rounding, ValuesWithoutA64BitIntegerRaise)
{
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e19, -1e19}) {
        EXPECT_THROW(Round(bad), Exception) << bad;
        EXPECT_THROW(Trunc(bad), Exception) << bad;
    }
    // Still inside the 64-bit range, which ends near -9.22e18, so this must not raise.
    EXPECT_EQ(Trunc(-9.2e18), -9200000000000000000LL);
}

TEST(Rounding, MulDivRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(2100, 96, 254), 794); // 793.7 rounds up
    // A zero divisor answers -1 instead of raising.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

} // namespace zn
