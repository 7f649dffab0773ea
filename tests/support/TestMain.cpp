// Test entry point: a Qt application on the offscreen platform, so that
// windows, fonts and painting work without a display.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/WindowFonts.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zn::AliasWindowFaces();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
