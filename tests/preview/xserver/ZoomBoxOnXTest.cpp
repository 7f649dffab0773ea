// The zoom box as a person uses it on a real display: the box takes the
// keyboard by a click, a text is typed or pasted into it and Enter applies
// it. Only the exact mode words switch the mode; any other text that is no
// zoom is refused with a beep.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "PreviewOnXFixture.h"
#include "preview/PaintPanel.h"
#include "preview/PreviewControls.h"

namespace zn {

using namespace previewtest;
using namespace xtest;

namespace {

class ZoomBoxOnX : public PreviewOnX {
protected:
    void SetUp() override
    {
        ZN_REQUIRE_X_SERVER();
        AddPage(report);
        AddPage(report);
        ShowWindow();
        ASSERT_EQ(window->Zoom, 100);
        ASSERT_EQ(window->ZoomMode, zmPercent);
    }

    // A click into the box, which takes the keyboard.
    void ClickIntoBox()
    {
        Click(*window->ZoomBtn->lineEdit());
        ASSERT_TRUE(WaitForFocus(*window->ZoomBtn));
    }

    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Replaces the box's text by a paste (Shift+Insert) of text.
    void Paste(const std::string& text)
    {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        window->ZoomBtn->lineEdit()->selectAll();
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        ASSERT_EQ(window->ZoomBoxText(), text);
    }

    // Enter, then whatever the window posted to itself (the box rewritten).
    void Enter()
    {
        Press(Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    ScopedBeepCounter beeps;
};

TEST_F(ZoomBoxOnX, AModeWordInOtherLettersIsRefusedWithABeep)
{
    for (const char* text : {"larghezza", "LARGHEZZA", "una pagina", "due Pagine"}) {
        SCOPED_TRACE(text);
        const int before = beeps.Count();
        ClickIntoBox();
        Paste(text);
        Enter();
        EXPECT_EQ(beeps.Count(), before + 1);
        EXPECT_EQ(window->Zoom, 100);
        EXPECT_EQ(window->ZoomMode, zmPercent);
        EXPECT_EQ(window->ZoomBoxText(), "100%");
    }
}

TEST_F(ZoomBoxOnX, TheModeWordAsListedSwitchesToPageWidth)
{
    ClickIntoBox();
    Paste("Larghezza");
    Enter();
    EXPECT_EQ(beeps.Count(), 0);
    EXPECT_EQ(window->ZoomMode, zmPageWidth);
    EXPECT_NEAR(window->Layout().PageW(0), window->PaintPanel->width() - 20, 1e-9);
    EXPECT_EQ(window->ZoomBoxText(), ZoomText(window->Zoom));
}

TEST_F(ZoomBoxOnX, AModeChosenFromTheBoxsListSwitchesTheMode)
{
    QComboBox& box = *window->ZoomBtn;
    // A click on the arrow gives the box the keyboard and opens its list.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(box.width() - 6, box.height() / 2));
    ASSERT_TRUE(WaitUntil([&] { return window->ZoomBtnActive(); }));
    QAbstractItemView& list = *box.view();
    ASSERT_TRUE(WaitUntil([&] { return list.isVisible() && list.window()->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.window(), WaitMs));
    // The entry is picked from the keyboard (a click that follows the
    // opening one too soon is taken by the list as the end of that one).
    QTest::keyClick(&list, Qt::Key_End);
    QTest::keyClick(&list, Qt::Key_Up);
    ASSERT_EQ(list.currentIndex().data().toString().toStdString(), "Una pagina");
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !list.isVisible(); }));
    EXPECT_EQ(beeps.Count(), 0);
    EXPECT_EQ(window->ZoomMode, zmOnePage);
    EXPECT_LE(window->Layout().PageH(0), window->PaintPanel->height() - 20 + 1e-9);
}

TEST_F(ZoomBoxOnX, TypedDigitsAreTheZoomAsTyped)
{
    // "15" begins the list's "150%": the box completes nothing.
    ClickIntoBox();
    window->ZoomBtn->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "15");
    EXPECT_EQ(window->ZoomBoxText(), "15");
    Enter();
    EXPECT_EQ(beeps.Count(), 0);
    EXPECT_EQ(window->Zoom, 15);
    EXPECT_EQ(window->ZoomBoxText(), "15%");
}

} // namespace

} // namespace zn
