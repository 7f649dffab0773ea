#include "export/RichFilterForm.h"

#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Report.h"
#include "platform/Rounding.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>

#include <algorithm>

namespace zn {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// The form's layout, pixels.
constexpr int FormWidth = 212;
constexpr int FormHeight = 214;
constexpr int GroupLeft = 4;
constexpr int GroupWidth = 205;
constexpr int MarginBoxLeft = 128;
constexpr int MarginBoxWidth = 53 + 15; // the edit box and its up-down control beside it
constexpr int LabelGap = 6;             // at least, between a label's text and its box
constexpr int ButtonWidth = 75;

QSpinBox* MakeMarginBox(QWidget* parent, const char* name, int top, int millimetres)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setGeometry(MarginBoxLeft, top, MarginBoxWidth, 21);
    box->setRange(0, 100);
    box->setWrapping(false);
    box->setValue(millimetres);
    return box;
}

// Page pixels to whole millimetres at 3.8 pixels per millimetre.
int Millimetres(int32_t pixels) { return static_cast<int>(Round(static_cast<double>(pixels) * 10.0 / 38.0)); }

// The width a title bar needs for the caption: the caption in the bold face
// of the desktop's font, the window's icon and up to three buttons, each
// about as wide as the bar is high, and a margin at both ends.
int CaptionWidth(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int barHeight = metrics.height() + 8;
    return metrics.horizontalAdvance(caption) + 4 * barHeight + 2 * 4;
}

} // namespace

TRichFilterForm::TRichFilterForm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("RichFilterForm");
    setWindowTitle("Export in RTF format.");
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(FormWidth, FormHeight); // client area, pixels

    Group = new QGroupBox("Options", this);
    Group->setObjectName("Group");
    Group->setGeometry(GroupLeft, 4, GroupWidth, 173);

    Label1 = MakeLabel(Group, "Label1", "Left margin   (mm)", 8, 24);
    Edit1 = MakeMarginBox(Group, "Edit1", 16, 10);
    Label2 = MakeLabel(Group, "Label2", "Right margin  (mm)", 8, 48);
    Edit2 = MakeMarginBox(Group, "Edit2", 40, 10);
    Label3 = MakeLabel(Group, "Label3", "Top margin    (mm)", 8, 72);
    Edit3 = MakeMarginBox(Group, "Edit3", 64, 10);
    Label4 = MakeLabel(Group, "Label4", "Bottom margin (mm)", 8, 96);
    Edit4 = MakeMarginBox(Group, "Edit4", 88, 15);

    PageBreak = new QCheckBox("New page", Group);
    PageBreak->setObjectName("PageBreak");
    PageBreak->setGeometry(8, 120, 97, 17);
    PageBreak->setChecked(true);
    KeepLines = new QCheckBox("Delete interlines", Group);
    KeepLines->setObjectName("KeepLines");
    KeepLines->setGeometry(8, 144, 185, 17);
    KeepLines->setChecked(false);

    OK = new QPushButton("&OK", this);
    OK->setObjectName("OK");
    OK->setGeometry(GroupLeft, 184, ButtonWidth, 25);
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    Cancel = new QPushButton("&Cancel", this);
    Cancel->setObjectName("Cancel");
    Cancel->setGeometry(GroupLeft + GroupWidth - ButtonWidth, 184, ButtonWidth, 25);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, PageBreak);
    setTabOrder(PageBreak, KeepLines);
    setTabOrder(KeepLines, OK);
    setTabOrder(OK, Cancel);

    FormCreate();
    FitTexts();
}

void TRichFilterForm::FormCreate()
{
    setWindowTitle("Esportazione in formato RTF.");
    Group->setTitle("Opzioni");
    PageBreak->setText("Salto pagina");
    KeepLines->setText("Elimina interlinee");
    Label1->setText("Margine sinistro (mm)");
    Label2->setText("Margine destro (mm)");
    Label3->setText("Margine superiore (mm)");
    Label4->setText("Margine inferiore (mm)");
    // A label keeps its size when its text changes, so without this the longer captions would be
    // cut off at the old width.
    for (QLabel* label : {Label1, Label2, Label3, Label4})
        label->adjustSize();
    OK->setText("&OK");
    Cancel->setText("&Annulla");
}

void TRichFilterForm::FitTexts()
{
    // The margin boxes stand right of the widest label, in their place when
    // the labels leave it free; the check boxes take what their texts need.
    int boxLeft = MarginBoxLeft;
    for (QLabel* label : {Label1, Label2, Label3, Label4})
        boxLeft = std::max(boxLeft, label->x() + label->width() + LabelGap);
    for (QSpinBox* box : {Edit1, Edit2, Edit3, Edit4})
        box->move(boxLeft, box->y());
    int groupWidth = std::max(GroupWidth, boxLeft + MarginBoxWidth + (GroupWidth - MarginBoxLeft - MarginBoxWidth));
    for (QCheckBox* box : {PageBreak, KeepLines}) {
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
        groupWidth = std::max(groupWidth, box->x() + box->width() + box->x());
    }
    // The form keeps its margins around the group, and is wide enough for
    // its caption; the group and Cancel follow its right edge.
    const int rightMargin = FormWidth - GroupLeft - GroupWidth;
    const int formWidth = std::max({FormWidth, GroupLeft + groupWidth + rightMargin, CaptionWidth(windowTitle())});
    setFixedSize(formWidth, FormHeight);
    Group->resize(formWidth - GroupLeft - rightMargin, Group->height());
    Cancel->move(Group->x() + Group->width() - ButtonWidth, Cancel->y());
}

void TRichFilterForm::FormShow()
{
    if (!CurrentReport || !CurrentReport->BuiltFromTemplate || !CurrentReport->Pages ||
        CurrentReport->Pages->Count() == 0)
        return;
    // Page margins are in pixels: 38 gives 10 mm, 57 gives 15, and 40 gives 10.53, shown as 11. A
    // negative margin shows as 0.
    const TznPage* page = CurrentReport->Pages->Items(0);
    // A margin beyond 100 mm shows as 100, the most the box takes.
    Edit1->setValue(Millimetres(page->MarginLeft));
    Edit2->setValue(Millimetres(page->MarginRight));
    Edit3->setValue(Millimetres(page->MarginTop));
    Edit4->setValue(Millimetres(page->MarginBottom));
}

void TRichFilterForm::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, such as a restore after minimising; skipping
    // them keeps the user's position and typed margins.
    if (!event->spontaneous()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        // Filled before the base class handles the event. Hiding and showing the dialog again
        // discards typed margins whenever FormShow finds a page.
        FormShow();
    }
    QDialog::showEvent(event);
}

} // namespace zn
