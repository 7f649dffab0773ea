// The program's window on a real display, driven from the keyboard: Tab
// moves from "Open" to "Export" and back, Space presses the button that has
// the focus; "Export" writes znReport.rtf after its options, "Open" shows
// the preview, whose keys then work (Space for full screen, Esc to leave it
// and then to close the preview).
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "../AppFixture.h"
#include "app/MainWindow.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ModalSeam.h"
#include "preview/StandardPreview.h"
#include "support/XServerTestSupport.h"

namespace zn {
namespace {

using namespace xtest;

class MainWindowOnX : public AppFixture {
protected:
    void SetUp() override
    {
        ZN_REQUIRE_X_SERVER();
        AppFixture::SetUp();
        CopySample();
        form = CreateMainForm();
        ASSERT_TRUE(form);
        ASSERT_TRUE(Activate(*form));
    }
    void TearDown() override
    {
        form.reset();
        AppFixture::TearDown();
    }

    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    std::unique_ptr<TForm1> form;
    ScopedMessageBoxRecorder boxes;
};

TEST_F(MainWindowOnX, TheKeyboardPressesBothButtonsInTheirOrder)
{
    ASSERT_TRUE(WaitForFocus(*form->ButtonOpen)); // first in the tab order
    Press(Qt::Key_Tab);
    ASSERT_TRUE(WaitForFocus(*form->ButtonExport));
    {
        ScopedModalResponder options(QDialog::Accepted);
        Press(Qt::Key_Space);
        EXPECT_EQ(options.Titles(), (std::vector<std::string>{"Esportazione in formato RTF."}));
    }
    EXPECT_TRUE(FileExists(InFolder("znReport.rtf")));

    ASSERT_TRUE(Activate(*form));
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(WaitForFocus(*form->ButtonOpen));
    bool fullScreenBySpace = false;
    bool leftByEsc = false;
    bool closedByEsc = false;
    {
        ScopedModalResponder preview(ModalKeepResult, [&](QDialog& dialog) {
            auto* window = dynamic_cast<TStandardPreview*>(&dialog);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(Activate(*window));
            Press(Qt::Key_Space);
            fullScreenBySpace = window->FullScreen;
            Press(Qt::Key_Escape);
            leftByEsc = !window->FullScreen && window->isVisible();
            // Closing releases the window, which may be gone at once.
            const QPointer<TStandardPreview> alive(window);
            Press(Qt::Key_Escape);
            closedByEsc = !alive || !alive->isVisible();
        });
        Press(Qt::Key_Space);
        EXPECT_EQ(preview.Titles(), (std::vector<std::string>{"Anteprima"}));
    }
    EXPECT_TRUE(fullScreenBySpace);
    EXPECT_TRUE(leftByEsc);
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace
} // namespace zn
