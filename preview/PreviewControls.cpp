/*
 * Small Qt widgets that pass clicks and painting on to callbacks set by their owner, and a beep
 * routed through one replaceable, program-wide handler. An unset widget callback is skipped; with
 * no beep handler the platform beeps.
 */
#include "preview/PreviewControls.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "preview/PreviewGlyphs.h"

namespace zn {

TClickPanel::TClickPanel(QWidget* parent) : QFrame(parent) {}

void TClickPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // The position is relative to the panel, so a press dragged off it and released outside is no
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter);
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

std::string TSpeedButton::Caption() const { return text().toStdString(); }

void TSpeedButton::SetCaption(const std::string& caption)
{
    setText(QString::fromStdString(caption));
    setToolButtonStyle(caption.empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

std::string TSpeedButton::Hint() const { return toolTip().toStdString(); }

void TSpeedButton::SetHint(const std::string& hint) { setToolTip(QString::fromStdString(hint)); }

void TSpeedButton::SetGlyph(const QPixmap& glyph)
{
    Glyph = glyph;
    setIcon(MaskedGlyph(glyph));
    setIconSize(glyph.size());
}

void KeepTextAsTyped(QComboBox& box)
{
    box.setCompleter(nullptr);
    // Null unless the box is editable, so make it editable before calling this; the disconnect
    // cuts every editingFinished connection to the box, not just Qt's own.
    if (QLineEdit* edit = box.lineEdit())
        QObject::disconnect(edit, &QLineEdit::editingFinished, &box, nullptr);
}

namespace {

std::function<void()>& BeepHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

void Beep()
{
    // Runs a copy, so a handler may call SetBeepHandler without destroying itself mid-call.
    if (const std::function<void()> handler = BeepHandler())
        handler();
    else
        QApplication::beep();
}

std::function<void()> SetBeepHandler(std::function<void()> handler)
{
    // Moving leaves the stored handler unspecified until the next line assigns it.
    std::function<void()> previous = std::move(BeepHandler());
    BeepHandler() = std::move(handler);
    return previous;
}

} // namespace zn
