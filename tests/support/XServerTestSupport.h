#pragma once
// Helpers of the tests that run on a real X server (tests/<area>/xserver/):
// windows brought to the front and given the keyboard as a person's click
// would, and waits on conditions with a generous timeout instead of pauses,
// so that a loaded machine makes a test slower, never wrong.
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace zn::xtest {

// Long enough for a loaded machine running sanitizers; a passing test waits
// only as long as its condition takes.
constexpr int WaitMs = 20000;

inline bool OnXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Waits until the condition holds (events are processed meanwhile).
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = WaitMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Shows the window (when it is not yet shown), waits until the server has
// mapped it, and makes it the active window with the keyboard.
inline bool Activate(QWidget& window)
{
    if (!window.isVisible())
        window.show();
    if (!QTest::qWaitForWindowExposed(&window, WaitMs))
        return false;
    window.raise();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, WaitMs);
}

// A left click in the middle of the widget, as the mouse gives it.
inline void Click(QWidget& widget)
{
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, widget.rect().center());
}

// Waits until the widget holds the keyboard focus.
inline bool WaitForFocus(const QWidget& widget)
{
    return WaitUntil([&] {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == &widget || widget.isAncestorOf(focus));
    });
}

} // namespace zn::xtest

// Every test of an X-server program needs the server; without it the run is
// misconfigured, not a pass.
#define ZN_REQUIRE_X_SERVER() ASSERT_TRUE(::zn::xtest::OnXServer()) << "run through tests/support/run-on-xvfb.sh"
