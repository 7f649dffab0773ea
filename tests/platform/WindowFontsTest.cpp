// The windows' face is the one their texts are measured with.
#include "platform/WindowFonts.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace zn {
namespace {

TEST(WindowFonts, TheDialogFaceIsDrawnWithTheFaceTheProgramMapsItTo)
{
    AliasWindowFaces(); // the test program's start did it already; twice changes nothing
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    EXPECT_EQ(QFontInfo(font).family().toStdString(), "Liberation Sans");
}

} // namespace
} // namespace zn
