#pragma once
// Small controls of the preview window: a panel that can be clicked, a
// paint box that leaves its painting to its owner, the flat speed buttons
// with their caption, hint and glyph, the editable boxes whose text stays
// as typed, and the refusal beep.
#include <QFrame>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <string>

class QComboBox;
class QPainter;

namespace zn {

// A panel (optionally with a bevel) whose click reaches OnClick.
class TClickPanel : public QFrame {
public:
    explicit TClickPanel(QWidget* parent);
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A paint box: its paint event hands a painter to OnPaint.
class TPaintBox : public QWidget {
public:
    explicit TPaintBox(QWidget* parent);
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A flat speed button that never takes the focus and shows its hint.
class TSpeedButton : public QToolButton {
public:
    explicit TSpeedButton(QWidget* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    std::string Hint() const;
    void SetHint(const std::string& hint);
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }
    // The glyph as drawn, before masking (the popup menu masks it again).
    QPixmap Glyph;
    void SetGlyph(const QPixmap& glyph);
};

// An editable combo box whose text is what the person typed or picked from
// its list, nothing else: no completion from the list (which would also
// match the list's entries without regard to case), and no announcement of
// a list entry when the box loses the keyboard while its text equals one
// (Qt then re-selects the entry and reports it as picked).
void KeepTextAsTyped(QComboBox& box);

// The beep of a refused input. Tests count it (SetBeepHandler) instead.
void Beep();
// Replaces the beep; answers the handler that was in place (empty: the
// platform's beep).
std::function<void()> SetBeepHandler(std::function<void()> handler);

} // namespace zn
