#pragma once
// What the prepared-page tests share: the paper and metrics of an A4
// portrait page as a prepared page carries them.
#include <gtest/gtest.h>

#include "build/EMFPages.h"

namespace zn::preparedtest {

// Paper 9, 2100 x 2970 tenths of a millimetre, portrait, flagged; in page
// pixels 2100 * 96 div 254 = 793 by 2970 * 96 div 254 = 1122, printable from
// (18, 18) 757 x 1086, no printer behind it.
inline void ExpectA4PortraitPage(const TPreparedPage& p)
{
    EXPECT_EQ(p.PaperSize, 9);
    EXPECT_EQ(p.Width, 2100);
    EXPECT_EQ(p.Height, 2970);
    EXPECT_EQ(p.Orientation, 0);
    EXPECT_EQ(p.PageFlag, 1);
    EXPECT_EQ(p.Metrics.Width, 793);
    EXPECT_EQ(p.Metrics.Height, 1122);
    EXPECT_EQ(p.Metrics.PrintableLeft, 18);
    EXPECT_EQ(p.Metrics.PrintableTop, 18);
    EXPECT_EQ(p.Metrics.PrintableWidth, 757);
    EXPECT_EQ(p.Metrics.PrintableHeight, 1086);
    EXPECT_EQ(p.Metrics.PrinterWidth, 0);
}

} // namespace zn::preparedtest
