// Full screen as it reaches a real display: the page label at the bottom
// left is a panel of its own (opaque, with a lowered bevel) that shows
// "Pagina n di count" whole, also after the pages were scrolled under it.
// The screen's picture is written to the path in ZN_FULLSCREEN_SCREENSHOT
// when it is set.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "PreviewOnXFixture.h"
#include "preview/PaintPanel.h"
#include "preview/PreviewControls.h"

namespace zn {

using namespace previewtest;
using namespace xtest;

namespace {

QImage ScreenOf(QWidget& window) { return window.screen()->grabWindow(window.winId()).toImage(); }

// The panel as the server shows it and as the panel paints itself agree.
bool ShownAsPainted(QWidget& window, QWidget& panel)
{
    const QImage painted = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = ScreenOf(window).copy(panel.geometry()).convertToFormat(QImage::Format_RGB32);
    return shown == painted;
}

class FullScreenOnX : public PreviewOnX {
protected:
    void SetUp() override
    {
        ZN_REQUIRE_X_SERVER();
        for (int i = 0; i < 1835; ++i)
            AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) {
                // Lines of text all down the white sheet, which would show
                // where the box lets the page through or keeps old pixels.
                for (int y = 40; y < 1100; y += 18)
                    c.TextOut(40, y, "Riga di prova del listino prezzi 2026 - Riga di prova del listino prezzi");
            });
        ShowWindow();
    }
};

TEST_F(FullScreenOnX, AfterScrollingAt200ThePageLabelIsAPaintedPanelWithItsWholeText)
{
    window->SetZoom(200);
    window->SetFullScreen(true);
    ASSERT_TRUE(WaitUntil([&] { return window->PagePanel->isVisible(); }));
    // Pages move under the box, down and right, step by step as the keys move them.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(window.data(), Qt::Key_Down);
        QTest::keyClick(window.data(), Qt::Key_Right);
        QCoreApplication::processEvents();
    }
    ASSERT_GT(window->VScroll->value(), 0);
    ASSERT_GT(window->HScroll->value(), 0);
    ASSERT_EQ(window->ShownPage, 1);

    QWidget& box = *window->PagePanel;
    // Nothing of the pages shows through, and nothing stays from before the scroll.
    EXPECT_TRUE(WaitUntil([&] { return ShownAsPainted(*window, box); }));
    const QImage shot = ScreenOf(*window);
    if (const QByteArray path = qgetenv("ZN_FULLSCREEN_SCREENSHOT"); !path.isEmpty())
        shot.save(QString::fromLocal8Bit(path));

    // At the bottom-left corner.
    const QRect r = box.geometry();
    EXPECT_EQ(r.left(), 0);
    EXPECT_EQ(r.bottom(), window->height() - 1);
    // A lowered bevel: dark along the top and the left, light along the bottom and the right.
    const QPalette& palette = box.palette();
    const QRgb face = palette.color(QPalette::Window).rgb() & 0xFFFFFF;
    const QRgb dark = palette.color(QPalette::Dark).rgb() & 0xFFFFFF;
    const QRgb light = palette.color(QPalette::Light).rgb() & 0xFFFFFF;
    ASSERT_NE(dark, face);
    ASSERT_NE(light, face);
    const auto at = [&](int x, int y) { return shot.pixel(r.left() + x, r.top() + y) & 0xFFFFFF; };
    int wrongBevel = 0;
    for (int x = 0; x < r.width() - 1; ++x)
        wrongBevel += (at(x, 0) != dark) + (at(x + 1, r.height() - 1) != light);
    for (int y = 0; y < r.height() - 1; ++y)
        wrongBevel += (at(0, y) != dark) + (at(r.width() - 1, y + 1) != light);
    EXPECT_EQ(wrongBevel, 0);
    // Inside: the panel's face and the text's ink, nothing lighter.
    const QRect inner(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2);
    int lighter = 0;
    int inkLeft = INT_MAX;
    int inkRight = -1;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const int gray = qGray(shot.pixel(x, y));
            lighter += gray > qGray(face);
            if (gray < 128) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
        }
    EXPECT_EQ(lighter, 0);
    // "Pagina 1 di 1835" whole: as wide as the font draws it, clear of the bevel.
    const QFontMetrics metrics(window->font());
    const QRect text = metrics.boundingRect(QStringLiteral("Pagina 1 di 1835"));
    ASSERT_GE(inkRight, 0);
    EXPECT_GE(inkRight - inkLeft + 1, text.width() - 2);
    EXPECT_LT(inkRight, inner.right());
    // The box fits the widest label of these pages, the last one's.
    EXPECT_GE(window->PaintPage->width(), metrics.horizontalAdvance(QStringLiteral("Pagina 1835 di 1835")));
}

} // namespace

} // namespace zn
