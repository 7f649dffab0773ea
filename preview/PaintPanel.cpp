/*
 * Draws the preview's pages stacked in rows on the panel, and turns mouse input into scrolling.
 * One pass, Paint, walks the layout to draw the sheets, find the page number to show and set both
 * scroll ranges. It draws only from inside a paint event, while painter_ points at that event's
 * painter; called at another time it asks for a repaint or just measures. Mouse events end up in
 * the scroll bars' values: a left drag moves them directly, while a middle click sets an anchor
 * whose distance from the mouse gives the direction and speed that a timer then applies.
 */
#include "preview/PaintPanel.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/MessageBox.h"
#include "platform/PainterCanvas.h"
#include "preview/PreviewCursors.h"
#include "preview/StandardPreview.h"

namespace zn {

namespace {

// The cursor of each auto-scroll direction.
constexpr int DirectionCursors[9] = {crMoveAll, crMoveN, crMoveS, crMoveE, crMoveW,
                                     crMoveNW,  crMoveNE, crMoveSE, crMoveSW};

// Takes anchor minus mouse, so a positive dy means the mouse is above the anchor and a positive dx
// that it is to the left. With the anchor at (100, 100) and the mouse at (130, 80), dx is -30 and
// dy is 20, which gives 6, up and right. The result indexes DirectionCursors and selects the case
// in AutoScrollTick, so the three must agree.
uint8_t DirectionOf(int32_t dx, int32_t dy)
{
    if (dy == 0)
        return dx == 0 ? 0 : (dx < 0 ? 3 : 4);
    if (dx == 0)
        return dy > 0 ? 1 : 2;
    if (dy > 0)
        return dx > 0 ? 5 : 6;
    return dx < 0 ? 7 : 8;
}

// Buttons other than these three give no value, and the press and release handlers then ignore the
// event.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return std::nullopt;
    }
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

} // namespace

TPaintPanel::TPaintPanel(TStandardPreview* owner) : QWidget(owner), preview_(owner)
{
    Timer = new QTimer(this);
    // Ten steps a second: a mouse 30 pixels from the anchor scrolls about 300 pixels a second.
    Timer->setInterval(100);
    QObject::connect(Timer, &QTimer::timeout, this, [this] { AutoScrollTick(); });
    VSpeed = 0;
    HSpeed = 0;
    Direction = 0;

    // Client-aligned by the window, no bevel, its own colour.
    const uint32_t shadow = ColorToRGB(clBtnShadow);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow)));
    setPalette(palette);
    // Without this the palette's window colour would not be painted behind the pages.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    // Auto-scroll follows the mouse with no button held, so moves have to arrive without a press.
    setMouseTracking(true);
    MeasureOnly = false;
    Dragging = false;
    KeepPosition = false;
}

TPaintPanel::~TPaintPanel()
{
    // The painter must end before the image it paints on is destroyed with the members.
    scratchPainter_.reset();
    delete Timer;
    Timer = nullptr;
}

// Outside a paint event this hands out a painter on a one-pixel image, made at first use and kept,
// so that callers can walk a page without drawing on the screen.
QPainter& TPaintPanel::CanvasHandle()
{
    if (painter_)
        return *painter_;
    if (!scratchPainter_) {
        scratchImage_ = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
        scratchPainter_ = std::make_unique<QPainter>(scratchImage_.get());
    }
    return *scratchPainter_;
}

// The scratch painter counts as the panel's own canvas too: DrawPage treats any other painter as a
// foreign device, for which it neither culls records nor tests text in search mode.
bool TPaintPanel::IsCanvasHandle(const QPainter* painter) const
{
    return painter && (painter == painter_ || painter == scratchPainter_.get());
}

TRect TPaintPanel::ClipRect() const
{
    // Right and bottom are exclusive here, hence left plus width; QRect's right() would be one
    // less.
    const QRect r = painter_ ? clip_ : rect();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TPaintPanel::SetCursor(int index)
{
    cursor_ = index;
    setCursor(ScreenCursor(index));
}

void TPaintPanel::SetScrollMax(QScrollBar* bar, int64_t max)
{
    // Content smaller than the panel gives a negative max, which becomes 0.
    const int m = static_cast<int>(std::clamp<int64_t>(max, 0, INT32_MAX / 2));
    if (painter_) {
        // A position clamped while the panel paints scrolls it once the
        // painting is over.
        const int before = bar->value();
        {
            // Shrinking the range can move the value, and its signal would otherwise scroll the
            // panel in the middle of the painting.
            const QSignalBlocker blocker(bar);
            bar->setRange(0, m);
        }
        if (bar->value() != before) {
            const bool vertical = bar == preview_->VScroll;
            // Queued, so it runs from the event loop after this paint event; with preview_ as
            // context it is dropped if the window is destroyed first.
            QMetaObject::invokeMethod(
                preview_, [p = preview_, vertical] { vertical ? p->VScrollChange() : p->HScrollChange(); },
                Qt::QueuedConnection);
        }
    } else {
        bar->setRange(0, m);
    }
    bar->setEnabled(m > 0);
}

void TPaintPanel::Paint()
{
    // repaint() comes back here through paintEvent with painter_ set. A hidden panel gets no paint
    // event, so it goes on below and updates the page number and scroll ranges without drawing.
    if (!MeasureOnly && !painter_ && isVisible()) {
        repaint();
        return;
    }
    const bool draw = !MeasureOnly && painter_;
    const TPageLayout layout = preview_->Layout();
    const int32_t count = layout.Count();

    std::optional<TPainterCanvas> canvas;
    if (draw) {
        canvas.emplace(*painter_);
        canvas->Brush().SetColor(static_cast<TColor>(0xFFFFFF));
        canvas->Pen().SetColor(clBlack);
    }
    const TRect clip = ClipRect();

    // 64 bits, since the rows of a long report add up; px narrows only what is drawn.
    int64_t y = PageMargin - preview_->VScroll->value();  // top of the current row
    int64_t total = PageMargin;
    int32_t first = 1;
    int64_t rowHeight = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double pageW = layout.PageW(i);
        const double pageH = layout.PageH(i);
        if (!MeasureOnly) {
            // The last page whose row top has reached the margin wins. In two-page mode both pages
            // of a row give the left one's number: i = 2 and i = 3 both yield 3.
            if (y <= PageMargin)
                first = preview_->ZoomMode == zmTwoPages ? (i % 2 == 0 ? i + 1 : i) : i + 1;
            const int64_t frameBottom = RoundPixels(pageH + static_cast<double>(y) + 1);
            // Only the vertical extent is tested, and a sheet that just touches the clip is still
            // drawn.
            if (draw && !(clip.Bottom < y || clip.Top > frameBottom)) {
                const int64_t x = layout.PageLeft(i);
                // The limit of 2^30 leaves room for the small offsets added below without
                // overflowing 32 bits.
                const auto px = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30)); };
                // One pixel more than the page for the border: x = 10 and a width of 794 give a
                // right edge of 805, and DrawPage gets 10 to 804, the exact page width.
                const TRect r{px(x), px(y), px(RoundPixels(pageW + static_cast<double>(x) + 1)), px(frameBottom)};
                // The white sheet with its border, and a shadow along the
                // right side and the bottom.
                canvas->Rectangle(r);
                canvas->Rectangle(r.Right, r.Top + 3, r.Right + 1, r.Bottom);
                canvas->Rectangle(r.Left + 3, r.Bottom, r.Right + 1, r.Bottom + 1);
                preview_->DrawPage(*painter_, i, {r.Left, r.Top, r.Right - 1, r.Bottom - 1});
            }
        }
        // The tallest page sets the height of its row, and y moves on only when the row ends.
        rowHeight = std::max(rowHeight, RoundPixels(pageH));
        if (layout.RowEndsWith(i)) {
            y += rowHeight + RowGap;
            total += rowHeight + RowGap;
            rowHeight = 0;
        }
    }

    if (!MeasureOnly && preview_->ShownPage != first) {
        preview_->ShownPage = first;
        preview_->PaintPagePaint();
    }
    SetScrollMax(preview_->VScroll, total - height());
    // Horizontal scrolling exists only when the widest page exceeds the panel, and then gets 20
    // extra pixels.
    const int64_t h = RoundPixels(preview_->MaxPageWidth * preview_->Zoom / 100) - width();
    SetScrollMax(preview_->HScroll, h > 0 ? h + 20 : 0);
}

void TPaintPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter_ = &painter;
    clip_ = event->rect();
    try {
        Paint();
    } catch (const std::exception& error) {
        // Cleared before the error is shown, so that a Paint call made meanwhile does not take
        // itself for part of this painting.
        painter_ = nullptr;
        ShowException(error);
        return;
    }
    painter_ = nullptr;
}

void TPaintPanel::MouseDown(TMouseButton button, TShiftState, int32_t x, int32_t y)
{
    switch (button) {
    case TMouseButton::mbLeft:
        AutoScroll = false;
        Timer->stop();
        Dragging = true;
        LastX = x;
        LastY = y;
        SetCursor(crHandGrab);
        break;
    case TMouseButton::mbMiddle:
        // A second middle click ends auto-scroll. Switching it on does not start the timer; the
        // first mouse move does, once there is a direction.
        AutoScroll = !AutoScroll;
        if (!AutoScroll)
            Timer->stop();
        AnchorX = x;
        AnchorY = y;
        SetCursor(AutoScroll ? crMoveAll : crHandFlat);
        break;
    default:
        AutoScroll = false;
        Timer->stop();
        SetCursor(crHandFlat);
        break;
    }
}

void TPaintPanel::MouseMove(TShiftState, int32_t x, int32_t y)
{
    if (Dragging) {
        // The pages follow the mouse.
        preview_->VScroll->setValue(preview_->VScroll->value() - (y - LastY));
        // Subtracted, so dragging 10 pixels to the right lowers the value by 10 and the page moves
        // right with the mouse.
        preview_->HScroll->setValue(preview_->HScroll->value() - (x - LastX));
        LastX = x;
        LastY = y;
    }
    if (AutoScroll) {
        const int32_t dx = AnchorX - x;
        const int32_t dy = AnchorY - y;
        SetDirection(DirectionOf(dx, dy));
        HSpeed = std::abs(dx);
        VSpeed = std::abs(dy);
        if (!Timer->isActive())
            Timer->start();
    } else {
        Timer->stop();
    }
}

void TPaintPanel::MouseUp(TMouseButton button, TShiftState, int32_t x, int32_t y)
{
    if (Dragging) {
        Dragging = false;
        SetCursor(crHandFlat);
    }
    preview_->ZoomBtnClick();
    if (button != TMouseButton::mbRight)
        return;
    const QPoint at = mapToGlobal(QPoint(x, y));
    const QString zoomText = preview_->ZoomBtn->currentText();
    const uint8_t mode = preview_->ZoomMode;
    for (QAction* item : preview_->PopupMenu->actions()) {
        if (item->isSeparator())
            continue;
        const QString caption = item->text();
        const bool checked = (mode == zmPercent && caption == zoomText) ||
                             (mode == zmPageWidth && caption == QStringLiteral("Larghezza")) ||
                             (mode == zmOnePage && caption == QStringLiteral("Una pagina")) ||
                             (mode == zmTwoPages && caption == QStringLiteral("Due pagine"));
        // Only a checked item shows a check mark.
        item->setCheckable(checked);
        // Has to follow setCheckable, because an action that is not checkable ignores setChecked.
        item->setChecked(checked);
    }
    preview_->PopupMenu->popup(at);
}

void TPaintPanel::SetDirection(uint8_t direction)
{
    // Skips resetting the same cursor on every move, and keeps the index within the nine cursors.
    if (direction == Direction || direction > 8)
        return;
    Direction = direction;
    SetCursor(DirectionCursors[direction]);
}

// Uses the direction and speeds of the last mouse move, so scrolling goes on while the mouse
// rests. The scroll bars stop at their own limits; direction 0 moves nothing.
void TPaintPanel::AutoScrollTick()
{
    QScrollBar* v = preview_->VScroll;
    QScrollBar* h = preview_->HScroll;
    switch (Direction) {
    case 1: v->setValue(v->value() - VSpeed); break;
    case 2: v->setValue(v->value() + VSpeed); break;
    case 3: h->setValue(h->value() + HSpeed); break;
    case 4: h->setValue(h->value() - HSpeed); break;
    case 5:
        v->setValue(v->value() - VSpeed);
        h->setValue(h->value() - HSpeed);
        break;
    case 6:
        v->setValue(v->value() - VSpeed);
        h->setValue(h->value() + HSpeed);
        break;
    case 7:
        v->setValue(v->value() + VSpeed);
        h->setValue(h->value() + HSpeed);
        break;
    case 8:
        v->setValue(v->value() + VSpeed);
        h->setValue(h->value() - HSpeed);
        break;
    default: break;
    }
}

void TPaintPanel::mousePressEvent(QMouseEvent* event)
{
    if (const auto button = ButtonOf(event->button())) {
        const QPoint p = event->position().toPoint();
        MouseDown(*button, ShiftOf(event->modifiers()), p.x(), p.y());
    }
}

void TPaintPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    MouseMove(ShiftOf(event->modifiers()), p.x(), p.y());
}

void TPaintPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (const auto button = ButtonOf(event->button())) {
        const QPoint p = event->position().toPoint();
        MouseUp(*button, ShiftOf(event->modifiers()), p.x(), p.y());
    }
}

} // namespace zn
