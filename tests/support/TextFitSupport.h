#pragma once
// Whether every text of a window is shown whole in the fonts of this
// machine: each label, button, check box, radio button, tool button and
// group box title fits inside its control and keeps clear of the controls
// beside it, and the window's caption fits its title bar. Used by the tests
// of every window and dialog; the answer lists what does not fit.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace zn::fittest {

struct CutText {
    std::string control; // object name, or its class when it has none
    std::string text;
    int needed = 0;      // pixels the text needs
    int available = 0;   // pixels it has
};

inline std::string Describe(const std::vector<CutText>& cut)
{
    std::string out;
    for (const CutText& c : cut)
        out += "\n  " + c.control + " \"" + c.text + "\": needs " + std::to_string(c.needed) + " px, has " +
               std::to_string(c.available);
    return out;
}

// The text as drawn: without the mnemonic marks ("&Apri" shows "Apri").
inline QString Shown(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// What a title bar needs for a caption: the caption in the bold face of the
// desktop's font, and room for the window's icon and up to three buttons,
// each about as wide as the bar is high, with a margin at both ends.
inline int CaptionWidthNeeded(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int barHeight = metrics.height() + 8;
    return metrics.horizontalAdvance(caption) + 4 * barHeight + 2 * 4;
}

namespace detail {

inline std::string NameOf(const QWidget& w)
{
    return w.objectName().isEmpty() ? std::string(w.metaObject()->className()) : w.objectName().toStdString();
}

inline void Need(std::vector<CutText>& cut, const QWidget& w, const QString& text, int needed, int available)
{
    if (needed > available)
        cut.push_back({NameOf(w), text.toStdString(), needed, available});
}

// The controls beside w (same parent, shown) that its text must not reach.
inline void KeepClear(std::vector<CutText>& cut, const QWidget& w, const QString& text, const QRect& textInParent)
{
    const QWidget* parent = w.parentWidget();
    if (!parent)
        return;
    for (const QObject* child : parent->children()) {
        const auto* other = qobject_cast<const QWidget*>(child);
        if (!other || other == &w || !other->isVisibleTo(parent) || other->isWindow())
            continue;
        // A pixel of room at both ends: touching is no better than running under.
        const QRect room = textInParent.adjusted(-1, 0, 1, 0);
        const QRect overlap = room & other->geometry();
        if (!overlap.isEmpty())
            cut.push_back({NameOf(w) + " over " + NameOf(*other), text.toStdString(), textInParent.right() + 2,
                           other->geometry().left()});
    }
}

inline void CheckLabel(std::vector<CutText>& cut, const QLabel& label)
{
    const QString text = label.buddy() ? Shown(label.text()) : label.text();
    if (text.isEmpty() || label.wordWrap() || label.textFormat() == Qt::RichText)
        return;
    const QFontMetrics metrics(label.font());
    const QRect inside = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                                       -label.margin());
    const QRect needed = metrics.boundingRect(inside, static_cast<int>(label.alignment()), text);
    Need(cut, label, text, metrics.horizontalAdvance(text), inside.width());
    Need(cut, label, text, metrics.height(), inside.height());
    KeepClear(cut, label, text, needed.translated(label.pos()) & label.geometry());
}

// The contents rectangle that a button's style leaves for its text.
inline void CheckButton(std::vector<CutText>& cut, const QAbstractButton& button, QStyle::SubElement contents)
{
    const QString text = Shown(button.text());
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QRect inside = button.style()->subElementRect(contents, &option, &button);
    const QFontMetrics metrics(button.font());
    int needed = metrics.horizontalAdvance(text);
    if (!button.icon().isNull())
        needed += button.iconSize().width() + 4;
    Need(cut, button, text, needed, inside.width());
    Need(cut, button, text, metrics.height(), inside.height());
    if (contents != QStyle::SE_PushButtonContents) {
        // The text's own extent beside its indicator, which the neighbours must leave free.
        const QRect textRect(inside.left(), inside.top() + (inside.height() - metrics.height()) / 2,
                             metrics.horizontalAdvance(text), metrics.height());
        KeepClear(cut, button, text, textRect.translated(button.pos()));
    }
}

// A tool button draws its text beside its icon inside its frame, elided
// when it does not fit there.
inline void CheckToolButton(std::vector<CutText>& cut, const QToolButton& button)
{
    const QString text = Shown(button.text());
    if (text.isEmpty() || button.toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    const int icon = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    const QFontMetrics metrics(button.font());
    Need(cut, button, text, metrics.horizontalAdvance(text), button.width() - 2 * frame - icon);
    Need(cut, button, text, metrics.height(), button.height() - 2 * frame);
}

inline void CheckGroupBox(std::vector<CutText>& cut, const QGroupBox& box)
{
    if (box.title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // The title stops short of the frame's right edge.
    Need(cut, box, Shown(box.title()), label.right() + 2, box.width() - 1);
}

} // namespace detail

// Every text of the window (and of its shown children) that is cut or
// touches a neighbour, and its caption when the title bar cannot hold it.
inline std::vector<CutText> CutTexts(const QWidget& window)
{
    std::vector<CutText> cut;
    if (!window.windowTitle().isEmpty())
        detail::Need(cut, window, window.windowTitle(), CaptionWidthNeeded(window.windowTitle()), window.width());
    for (const QWidget* w : window.findChildren<const QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            detail::CheckLabel(cut, *label);
        else if (const auto* check = qobject_cast<const QCheckBox*>(w))
            detail::CheckButton(cut, *check, QStyle::SE_CheckBoxContents);
        else if (const auto* radio = qobject_cast<const QRadioButton*>(w))
            detail::CheckButton(cut, *radio, QStyle::SE_RadioButtonContents);
        else if (const auto* push = qobject_cast<const QPushButton*>(w))
            detail::CheckButton(cut, *push, QStyle::SE_PushButtonContents);
        else if (const auto* tool = qobject_cast<const QToolButton*>(w))
            detail::CheckToolButton(cut, *tool);
        else if (const auto* group = qobject_cast<const QGroupBox*>(w))
            detail::CheckGroupBox(cut, *group);
    }
    return cut;
}

} // namespace zn::fittest
