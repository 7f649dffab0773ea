#pragma once
// The page canvas of the preview window: lays the prepared pages out, draws
// each page's white sheet with a frame and a shadow and has its content
// drawn by the window, keeps the window's scroll ranges and shown page up
// to date, and turns the mouse into scrolling (a hand that drags the pages,
// an auto-scroll started with the middle button) and the popup menu.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "platform/GraphicsTypes.h"
#include "preview/PreviewKeys.h"

class QScrollBar;
class QTimer;

namespace zn {

class TStandardPreview;

class TPaintPanel : public QWidget {
public:
    // Owner and parent: the window.
    explicit TPaintPanel(TStandardPreview* owner);
    ~TPaintPanel() override;

    // Paints the pages and updates the scroll ranges and the shown page;
    // with MeasureOnly set it only recomputes the scroll ranges. Called
    // outside painting without MeasureOnly, it paints the panel at once.
    void Paint();

    void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void MouseMove(TShiftState shift, int32_t x, int32_t y);
    void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void SetDirection(uint8_t direction);
    void AutoScrollTick();

    // The painter of the panel's canvas: the one painting the panel while it
    // paints, else a scratch one that draws nowhere.
    QPainter& CanvasHandle();
    bool IsCanvasHandle(const QPainter* painter) const;
    // The canvas's clipping box (right and bottom exclusive): the area being
    // painted, else the client area.
    TRect ClipRect() const;

    // The screen cursor (23 to 33) the panel shows.
    int Cursor() const { return cursor_; }
    void SetCursor(int index);

    QTimer* Timer = nullptr;
    int32_t VSpeed = 0;   // pixels per tick
    int32_t HSpeed = 0;
    int32_t AnchorX = 0;  // where the middle button was pressed
    int32_t AnchorY = 0;
    bool AutoScroll = false;
    uint8_t Direction = 0;  // 0 centre, 1 N, 2 S, 3 E, 4 W, 5 NW, 6 NE, 7 SE, 8 SW
    bool MeasureOnly = false;
    bool Dragging = false;
    bool KeepPosition = false;
    int32_t LastX = 0;  // mouse at the last drag step
    int32_t LastY = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Sets the range 0 to max (0: the bar is disabled).
    void SetScrollMax(QScrollBar* bar, int64_t max);

    TStandardPreview* preview_;
    int cursor_ = 0;
    QPainter* painter_ = nullptr;  // while painting
    QRect clip_;
    std::unique_ptr<QImage> scratchImage_;
    std::unique_ptr<QPainter> scratchPainter_;
};

} // namespace zn
