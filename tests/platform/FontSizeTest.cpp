// Font sizes in points and heights in pixels at 96 per inch, at the ends of
// the range that a damaged report file can give.
#include "platform/Font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zn {
namespace {

TEST(FontSize, SizesBeyondTheHeightRangeAreClamped)
{
    constexpr int32_t largest = 1610612735; // the largest size whose height fits in 32 bits
    const struct {
        int32_t points;
        int32_t height;
        int32_t size;
    } cases[] = {
        {10, -13, 10},
        {-10, 13, -10},
        {largest, -2147483647, largest},
        {std::numeric_limits<int32_t>::max(), -2147483647, largest},
        {-1610612736, 2147483647, -largest}, // its height would be -2^31, whose negation does not fit
        {std::numeric_limits<int32_t>::min(), 2147483647, -largest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        TFont font;
        font.SetSize(c.points);
        EXPECT_EQ(font.Height(), c.height);
        EXPECT_EQ(font.Size(), c.size);
    }
}

} // namespace
} // namespace zn
