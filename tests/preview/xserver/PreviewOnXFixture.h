#pragma once
// The preview window on the X server: the modules started as the program
// starts them, a report whose pages a test adds, the window shown at a known
// size and made the active window, and message boxes recorded.
#include <gtest/gtest.h>

#include <QPointer>

#include "../PreviewTestSupport.h"
#include "platform/MessageBox.h"
#include "support/XServerTestSupport.h"

namespace zn::previewtest {

class PreviewOnX : public ::testing::Test {
protected:
    // The window of the report's pages, shown at 1000 x 760 with the keyboard.
    void ShowWindow()
    {
        window = new TStandardPreview();
        ShowAtSize(*window, report, 1000, 760);
        ASSERT_TRUE(xtest::Activate(*window));
    }
    void TearDown() override
    {
        delete window.data();
        FlushDeferredDeletes();
    }

    PreviewModuleInstalled module;
    EngineScope engine;
    TznReport report;
    QPointer<TStandardPreview> window;
    ScopedMessageBoxRecorder boxes;
};

} // namespace zn::previewtest
