// The page panel: sheets with frames and shadows where the layout puts them,
// the scroll ranges and the shown page it keeps, the hand drag, the
// middle-button auto-scroll and the popup menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "PreviewTestSupport.h"
#include "preview/PaintPanel.h"
#include "preview/PreviewCursors.h"

namespace zn {

using namespace previewtest;

namespace {

constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Black = 0x000000;
constexpr QRgb Shadow = 0x808080;  // the panel's colour

class PaintPanelTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the window goes while the report, the engine and
    // the module still exist. The pointer is null if the window is already gone, which delete
    // accepts. The flush then carries out releases that were only queued.
    void TearDown() override
    {
        delete window.data();
        FlushDeferredDeletes();
    }

    TPaintPanel& Shown(int count, int width = 1000, int height = 760)
    {
        for (int i = 0; i < count; ++i)
            AddPage(report);
        window = new TStandardPreview();
        ShowAtSize(*window, report, width, height);
        return *window->PaintPanel;
    }

    QImage Grab() { return window->PaintPanel->grab().toImage(); }
    // QImage::pixel returns 0xAARRGGBB, with 0xFF on top for an opaque pixel; the mask turns
    // opaque white, 0xFFFFFFFF, into the 0xFFFFFF of White.
    QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

    PreviewModuleInstalled module;
    EngineScope engine;
    TznReport report;
    QPointer<TStandardPreview> window;
};

// Compares the whole text, mnemonic ampersand included, so the open command is found as "&Apri"
// and not as "Apri". Submenus are not searched, and null means that no item has the caption.
QAction* ItemNamed(QMenu& menu, const char* caption)
{
    for (QAction* item : menu.actions())
        if (item->text() == caption)
            return item;
    return nullptr;
}

} // namespace

TEST_F(PaintPanelTest, OnePageIsASheetWithFrameAndShadow)
{
    TPaintPanel& panel = Shown(1);
    const int w = panel.width();
    // Left edge Round((PanelW - 794 - 22) / 2) + 10; frame (X, 10, X + 795, 1134).
    const int x = static_cast<int>(std::nearbyint((w - 794 - 22) / 2.0)) + 10;
    // A panel 1000 wide gives 184 / 2 = 92 and x = 102. In the default rounding mode nearbyint
    // sends a half to the even neighbour: a width of 981 gives 82.5 and so 82, where std::round
    // would give 83.
    ASSERT_EQ(window->GetPageOrigin(0), (TPoint{x, 10}));
    const QImage image = Grab();
    EXPECT_EQ(Pixel(image, x - 1, 100), Shadow);
    EXPECT_EQ(Pixel(image, x, 100), Black);         // left border
    EXPECT_EQ(Pixel(image, x + 1, 100), White);
    EXPECT_EQ(Pixel(image, x + 793, 100), White);
    EXPECT_EQ(Pixel(image, x + 794, 100), Black);   // right border
    EXPECT_EQ(Pixel(image, x + 795, 100), Black);   // shadow along the right side
    EXPECT_EQ(Pixel(image, x + 796, 100), Shadow);
    EXPECT_EQ(Pixel(image, x + 795, 12), Shadow);   // the shadow starts 3 below the top
    EXPECT_EQ(Pixel(image, x + 795, 13), Black);
    EXPECT_EQ(Pixel(image, x + 100, 9), Shadow);
    EXPECT_EQ(Pixel(image, x + 100, 10), Black);    // top border
    EXPECT_EQ(Pixel(image, x + 100, 11), White);

    // Horizontal range: none, the page fits. Vertical: 10 + 1123 + 12 - PanelH.
    EXPECT_EQ(window->HScroll->maximum(), 0);
    EXPECT_FALSE(window->HScroll->isEnabled());
    EXPECT_EQ(window->VScroll->maximum(), 10 + 1135 - panel.height());
    EXPECT_TRUE(window->VScroll->isEnabled());
}

TEST_F(PaintPanelTest, BottomShadowOfAShortPage)
{
    TPaintPanel& panel = Shown(1);
    window->ZoomBtn->setFocus();
    window->SetZoomBoxText("25");
    QTest::keyClick(window->ZoomBtn, Qt::Key_Return);
    // 25 %: 198.5 x 280.74; frame bottom Round(280.74 + 11) = 292.
    const TPoint origin = window->GetPageOrigin(0);
    const int right = static_cast<int>(std::nearbyint(198.5 + origin.X + 1));
    const QImage image = Grab();
    EXPECT_EQ(Pixel(image, origin.X + 100, 291), Black);  // bottom border
    EXPECT_EQ(Pixel(image, origin.X + 100, 292), Black);  // shadow along the bottom
    EXPECT_EQ(Pixel(image, origin.X + 100, 293), Shadow);
    EXPECT_EQ(Pixel(image, origin.X + 2, 292), Shadow);   // from 3 right of the left edge
    EXPECT_EQ(Pixel(image, origin.X + 3, 292), Black);
    EXPECT_EQ(Pixel(image, right, 292), Black);           // the corner
    EXPECT_EQ(window->VScroll->maximum(), 0);
    EXPECT_FALSE(window->VScroll->isEnabled());
    (void)panel;
}

TEST_F(PaintPanelTest, PagesAreTwelvePixelsApart)
{
    TPaintPanel& panel = Shown(3);
    window->SetZoom(50);
    // 50 %: rows of Round(561.47) = 561 at 10, 583 and 1156.
    EXPECT_EQ(window->GetPageOrigin(1).Y, 583);
    EXPECT_EQ(window->VScroll->maximum(), 10 + 3 * 573 - panel.height());
    const QImage image = Grab();
    const int x = window->GetPageOrigin(1).X + 50;
    EXPECT_EQ(Pixel(image, x, 582), Shadow);
    EXPECT_EQ(Pixel(image, x, 583), Black);
    EXPECT_EQ(Pixel(image, x, 584), White);
}

TEST_F(PaintPanelTest, AWidePageScrollsSideways)
{
    TPaintPanel& panel = Shown(1);
    window->SetZoom(200);
    // The widest page is 1588 pixels: range 1588 - PanelW + 20; shown from its left edge.
    EXPECT_EQ(window->HScroll->maximum(), 1588 - panel.width() + 20);
    EXPECT_TRUE(window->HScroll->isEnabled());
    EXPECT_EQ(window->HScroll->value(), 0);
    EXPECT_EQ(window->GetPageOrigin(0).X, 10);
    window->HScroll->setValue(100);
    // Origins are panel coordinates, so the scroll position is taken off the margin: 10 - 100 =
    // -90. The page's left border is then out of sight and the pixel checked below lies inside the
    // sheet.
    EXPECT_EQ(window->GetPageOrigin(0).X, -90);
    const QImage image = Grab();
    EXPECT_EQ(Pixel(image, 5, 100), White);  // the page covers the panel's left edge
}

TEST_F(PaintPanelTest, AnAlmostFittingPageIsShownCentred)
{
    // A page at most 50 pixels wider than the panel (range up to 70) is centred.
    TPaintPanel& panel = Shown(1);
    // This zoom makes the page 30 pixels wider than the panel, so the range is 30 + 20 = 50 and
    // the centred position 25. For a panel of 1000 it is 1030 / 794 * 100, about 129.7.
    const double zoom = (panel.width() + 30.0) / 794 * 100;
    window->SetZoom(zoom);
    ASSERT_LE(window->HScroll->maximum(), 70);
    ASSERT_GT(window->HScroll->maximum(), 0);
    EXPECT_EQ(window->HScroll->value(), window->HScroll->maximum() / 2);
}

TEST_F(PaintPanelTest, TwoPageModeWithThreePages)
{
    TPaintPanel& panel = Shown(3);
    window->TwoPages();
    const TPageLayout layout = window->Layout();
    const int64_t rowH = RoundPixels(layout.PageH(0));
    EXPECT_EQ(window->GetPageOrigin(0).Y, window->GetPageOrigin(1).Y);
    EXPECT_EQ(window->GetPageOrigin(2).Y, 10 + rowH + 12);
    EXPECT_EQ(window->VScroll->maximum(), 10 + 2 * (rowH + 12) - panel.height());
    // The second row at the top: the shown page is 3.
    window->VScroll->setValue(static_cast<int>(rowH + 12));
    QCoreApplication::processEvents();
    Grab();
    EXPECT_EQ(window->ShownPage, 3);
    EXPECT_EQ(window->LabelPage->text().toStdString(), "3 di 3");
}

TEST_F(PaintPanelTest, ScrollingChangesTheShownPage)
{
    Shown(3);
    window->VScroll->setValue(1135 + 5);  // page 2 just above the top
    // Grab is called for its painting, which works out ShownPage from the scroll position; the
    // image is dropped. At 1140 the first page ends at 1134 - 1140 = -6, above the panel, and page
    // 2 starts at 1145 - 1140 = 5. At 1130 page 1 still ends at 4.
    Grab();
    EXPECT_EQ(window->ShownPage, 2);
    window->VScroll->setValue(1135 - 5);  // page 1 still reaches the top
    Grab();
    EXPECT_EQ(window->ShownPage, 1);
}

TEST_F(PaintPanelTest, HandDragMovesThePagesWithTheMouse)
{
    TPaintPanel& panel = Shown(3);
    window->VScroll->setValue(200);
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(panel.Dragging);
    EXPECT_EQ(panel.Cursor(), crHandGrab);
    // The pages follow the hand, so the scroll position moves the other way: 50 down takes 200 to
    // 150. At 130 the mouse is 30 below the press point, which gives 200 - 30 = 170.
    panel.MouseMove(0, 100, 150);
    EXPECT_EQ(window->VScroll->value(), 150);
    panel.MouseMove(0, 100, 130);
    EXPECT_EQ(window->VScroll->value(), 170);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(100, 130));
    EXPECT_FALSE(panel.Dragging);
    EXPECT_EQ(panel.Cursor(), crHandFlat);
    panel.MouseMove(0, 100, 300);
    EXPECT_EQ(window->VScroll->value(), 170);
}

TEST_F(PaintPanelTest, MiddleButtonAutoScroll)
{
    TPaintPanel& panel = Shown(3);
    // The zoom comes first because at 100 % the page fits across the panel and the horizontal bar
    // has no range, so its value could not be set to 100.
    window->SetZoom(200);
    window->VScroll->setValue(500);
    window->HScroll->setValue(100);

    panel.MouseDown(TMouseButton::mbMiddle, 0, 200, 200);
    EXPECT_TRUE(panel.AutoScroll);
    EXPECT_EQ(panel.Cursor(), crMoveAll);
    EXPECT_FALSE(panel.Timer->isActive());  // nothing scrolls before the mouse moves
    EXPECT_EQ(panel.Timer->interval(), 100);

    // 40 right of and 10 above the anchor: north-east.
    panel.MouseMove(0, 240, 190);
    // The speed on each axis is the distance from the anchor in pixels: 240 - 200 = 40 and 200 -
    // 190 = 10. One tick moves the scroll positions by it, to 100 + 40 and 500 - 10.
    EXPECT_EQ(panel.Direction, 6);
    EXPECT_EQ(panel.Cursor(), crMoveNE);
    EXPECT_EQ(panel.HSpeed, 40);
    EXPECT_EQ(panel.VSpeed, 10);
    EXPECT_TRUE(panel.Timer->isActive());
    // Called by hand so that the test waits for no timer. The running timer cannot fire in
    // between, since it needs the event loop, which does not run here.
    panel.AutoScrollTick();
    EXPECT_EQ(window->HScroll->value(), 140);
    EXPECT_EQ(window->VScroll->value(), 490);

    // 30 below: south, 30 a tick.
    panel.MouseMove(0, 200, 230);
    EXPECT_EQ(panel.Direction, 2);
    EXPECT_EQ(panel.Cursor(), crMoveS);
    panel.AutoScrollTick();
    EXPECT_EQ(window->VScroll->value(), 520);
    EXPECT_EQ(window->HScroll->value(), 140);

    // The middle button again ends it.
    panel.MouseDown(TMouseButton::mbMiddle, 0, 200, 230);
    EXPECT_FALSE(panel.AutoScroll);
    EXPECT_FALSE(panel.Timer->isActive());
    EXPECT_EQ(panel.Cursor(), crHandFlat);
}

TEST_F(PaintPanelTest, DirectionsAndTheirCursors)
{
    TPaintPanel& panel = Shown(1);
    panel.MouseDown(TMouseButton::mbMiddle, 0, 100, 100);
    struct Case {
        int x, y;
        uint8_t direction;
        int cursor;
    };
    // All rows run within one auto-scroll anchored at 100, 100. The last row goes back to the
    // anchor after eight directions and checks that the direction falls back to 0 instead of
    // keeping the last one.
    const Case cases[] = {
        {100, 90, 1, crMoveN},  {100, 110, 2, crMoveS}, {110, 100, 3, crMoveE}, {90, 100, 4, crMoveW},
        {90, 90, 5, crMoveNW},  {110, 90, 6, crMoveNE}, {110, 110, 7, crMoveSE}, {90, 110, 8, crMoveSW},
        {100, 100, 0, crMoveAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        panel.MouseMove(0, c.x, c.y);
        EXPECT_EQ(panel.Direction, c.direction);
        EXPECT_EQ(panel.Cursor(), c.cursor);
    }
    // The left and the right button end the auto-scroll.
    panel.MouseMove(0, 130, 100);
    panel.MouseDown(TMouseButton::mbRight, 0, 130, 100);
    EXPECT_FALSE(panel.AutoScroll);
    EXPECT_FALSE(panel.Timer->isActive());
    EXPECT_EQ(panel.Cursor(), crHandFlat);
    panel.MouseUp(TMouseButton::mbRight, 0, 130, 100);
    window->PopupMenu->hide();
}

TEST_F(PaintPanelTest, RightButtonOpensThePopupWithTheZoomChecked)
{
    TPaintPanel& panel = Shown(3);
    QCoreApplication::processEvents();
    // The menu opens without waiting for a choice: MouseUp returns while it is visible, so its
    // ticks can be read and it has to be hidden by hand.
    panel.MouseUp(TMouseButton::mbRight, 0, 50, 50);
    ASSERT_TRUE(window->PopupMenu->isVisible());
    EXPECT_TRUE(ItemNamed(*window->PopupMenu, "100%")->isChecked());
    EXPECT_FALSE(ItemNamed(*window->PopupMenu, "200%")->isChecked());
    EXPECT_FALSE(ItemNamed(*window->PopupMenu, "Due pagine")->isChecked());
    EXPECT_FALSE(ItemNamed(*window->PopupMenu, "&Apri")->isChecked());
    window->PopupMenu->hide();

    window->TwoPages();
    QCoreApplication::processEvents();
    panel.MouseUp(TMouseButton::mbRight, 0, 50, 50);
    EXPECT_TRUE(ItemNamed(*window->PopupMenu, "Due pagine")->isChecked());
    EXPECT_FALSE(ItemNamed(*window->PopupMenu, "100%")->isChecked());
    window->PopupMenu->hide();
}

TEST_F(PaintPanelTest, MouseUpAppliesAZoomBeingTyped)
{
    TPaintPanel& panel = Shown(2);
    window->ZoomBtn->setFocus();
    window->SetZoomBoxText("50");
    panel.MouseDown(TMouseButton::mbLeft, 0, 10, 10);
    panel.MouseUp(TMouseButton::mbLeft, 0, 10, 10);
    EXPECT_EQ(window->Zoom, 50);
}

TEST_F(PaintPanelTest, MeasureOnlyDrawsNothingAndKeepsTheShownPage)
{
    TPaintPanel& panel = Shown(3);
    window->VScroll->setValue(1135);
    // Set against the scroll position: at 1135 page 1 ends above the panel, so an ordinary paint
    // would make page 2 the shown page. The 1 survives just because MeasureOnly leaves it alone.
    window->ShownPage = 1;
    panel.MeasureOnly = true;
    // Paint is called outside a paint event, where Qt does not let a painter draw on a widget, so
    // the flag has to be set first. The scroll range is still worked out: 10 + 3405 = 3415 less
    // the panel's height.
    panel.Paint();
    panel.MeasureOnly = false;
    EXPECT_EQ(window->ShownPage, 1);
    EXPECT_EQ(window->VScroll->maximum(), 10 + 3 * 1135 - panel.height());
}

} // namespace zn
