#include "expr/DisplayFormatForm.h"

#include "model/Constants.h"
#include "platform/Codec.h"
#include "platform/ModalSeam.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QValidator>

namespace zn {

namespace {

constexpr TDisplayFormat CategoryMask = 0x0F000000u;
constexpr TDisplayFormat SubFormatMask = 0x00FF0000u;
constexpr TDisplayFormat DecimalsMask = 0x0000FF00u;
constexpr TDisplayFormat DecimalCharMask = 0x000000FFu;

// The code of the decimal character that an empty edit stands for.
constexpr uint8_t DefaultDecimalChar = ',';

// The Windows-1252 code of a one-character text, or -1 when the text is not
// one character that the code page has (code 0 cannot be a separator).
int AnsiCodeOf(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() != 1)
        return -1;
    const int code = AnsiByteOf(static_cast<char32_t>(codePoints.front()));
    return code > 0 ? code : -1;
}

// The decimal character is stored as one Windows-1252 byte, so the edit
// takes only characters that the code page has.
class AnsiCharValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& /*pos*/) const override
    {
        return input.isEmpty() || AnsiCodeOf(input) >= 0 ? Acceptable : Invalid;
    }
};

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->move(left, top);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    return edit;
}

QComboBox* MakeList(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* list = new QComboBox(parent); // not editable: a drop-down list
    list->setObjectName(name);
    list->setGeometry(geometry);
    return list;
}

QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->setFrameShape(QFrame::NoFrame);
    panel->hide();
    return panel;
}

} // namespace

TFmtForm::TFmtForm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FmtForm");
    setModal(true);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(274, 190); // client area, pixels

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(8, 8, 258, 137);
    ComboBox1 = MakeList(GroupBox2, "ComboBox1", QRect(12, 20, 113, 21));
    ComboBox2 = MakeList(GroupBox2, "ComboBox2", QRect(133, 20, 113, 21));

    // The two panels share one place; at most one of them is visible.
    Panel1 = MakePanel(GroupBox2, "Panel1", QRect(12, 48, 234, 81));
    Label5 = MakeLabel(Panel1, "Label5", 0, 8);
    Edit3 = MakeEdit(Panel1, "Edit3", QRect(120, 4, 41, 21));
    Edit3->setMaxLength(3);
    Edit3->setValidator(new QIntValidator(0, 255, Edit3));
    Label6 = MakeLabel(Panel1, "Label6", 0, 40);
    SplEdit = MakeEdit(Panel1, "SplEdit", QRect(120, 36, 41, 21));
    SplEdit->setMaxLength(1);
    SplEdit->setValidator(new AnsiCharValidator(SplEdit));
    SplEdit->installEventFilter(this);

    Panel2 = MakePanel(GroupBox2, "Panel2", QRect(12, 48, 234, 81));
    Label1 = MakeLabel(Panel2, "Label1", 0, 8);
    Edit1 = MakeEdit(Panel2, "Edit1", QRect(0, 28, 234, 21));

    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(110, 156, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Button2 = new QPushButton(this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(191, 156, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well

    // A choice in a list is the user's; the lists filled by the dialog
    // itself go through the handlers directly.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
        const bool changed = index != static_cast<int>(FormatCategoryOf(Format));
        ComboBox1Click();
        if (changed)
            ComboBox1Change(ComboBox1);
    });
    connect(ComboBox2, &QComboBox::activated, this, [this](int) { ComboBox2Click(); });
    connect(Edit3, &QLineEdit::textChanged, this, [this](const QString&) { DesEditChange(); });
    connect(SplEdit, &QLineEdit::textChanged, this, [this](const QString&) { SplEditChange(); });

    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Edit3);
    setTabOrder(Edit3, SplEdit);
    setTabOrder(SplEdit, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);

    FormCreate();
}

void TFmtForm::FormCreate()
{
    setWindowTitle("Formatta variabile");
    GroupBox2->setTitle("Formato variabile");
    Label5->setText("Cifre decimali");
    Label6->setText("Simbolo frazione");
    Label1->setText("Formato");
    for (QLabel* label : {Label5, Label6, Label1})
        label->adjustSize();
    Button1->setText("&OK");
    Button2->setText("&Annulla");
}

void TFmtForm::FormActivate()
{
    Panel1->hide();
    Panel2->hide();
    ComboBox1->clear();
    for (std::string_view name : FormatCategoryNames)
        ComboBox1->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    // A category without a name (read from a damaged file) selects nothing.
    const int category = FormatCategoryOf(Format);
    ComboBox1->setCurrentIndex(category < ComboBox1->count() ? category : -1);
    ComboBox1Change(nullptr);
    const int subFormat = SubFormatOf(Format);
    ComboBox2->setCurrentIndex(subFormat < ComboBox2->count() ? subFormat : -1);
    ShowPanel2();
    ShowPanel1();
}

void TFmtForm::ComboBox1Change(QObject* sender)
{
    ComboBox2->clear();
    const int category = ComboBox1->currentIndex();
    if (category >= 0 && category < static_cast<int>(SubFormatNames.size())) {
        for (std::string_view name : SubFormatNames[static_cast<size_t>(category)])
            if (!name.empty())
                ComboBox2->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    if (!sender)
        return;
    Format &= ~SubFormatMask;
    // Sub-format 0 never takes the format string: its panel goes too, so
    // that the decimals panel can show.
    ShowPanel2();
    ShowPanel1();
    Edit1->clear();
}

void TFmtForm::ComboBox1Click()
{
    const int index = ComboBox1->currentIndex();
    if (index < 0)
        return;
    Format = (Format & ~CategoryMask) | (static_cast<TDisplayFormat>(index) << 24);
}

void TFmtForm::ComboBox2Click()
{
    const int index = ComboBox2->currentIndex();
    if (index >= 0)
        Format = (Format & ~SubFormatMask) | (static_cast<TDisplayFormat>(index) << 16);
    ShowPanel2();
    ShowPanel1();
}

void TFmtForm::DesEditChange()
{
    bool ok = false;
    const int decimals = Edit3->text().toInt(&ok);
    if (!ok || decimals < 0 || decimals > 255)
        return;
    Format = (Format & ~DecimalsMask) | (static_cast<TDisplayFormat>(decimals) << 8);
}

void TFmtForm::SplEditChange()
{
    const QString text = SplEdit->text();
    const int code = text.isEmpty() ? DefaultDecimalChar : AnsiCodeOf(text);
    if (code < 0)
        return;
    Format = (Format & ~DecimalCharMask) | static_cast<TDisplayFormat>(code);
}

void TFmtForm::SplEditEnter() { SplEdit->selectAll(); }

void TFmtForm::ShowPanel1()
{
    Panel1->setVisible(ComboBox1->currentIndex() == fcNumber && Panel2->isHidden());
    // Loading an edit runs its change handler, also when its text stays the
    // same, so that the word always holds what the edits show: code 0 shows
    // as an empty edit, which stands for ",".
    const uint8_t decimalChar = DecimalCharOf(Format);
    {
        const QSignalBlocker blockDecimals(Edit3);
        const QSignalBlocker blockChar(SplEdit);
        Edit3->setText(QString::number(DecimalsOf(Format)));
        SplEdit->setText(decimalChar == 0
                             ? QString()
                             : QString::fromStdString(DecodeAnsi(std::string(1, static_cast<char>(decimalChar)))));
    }
    DesEditChange();
    SplEditChange();
}

void TFmtForm::ShowPanel2() { Panel2->setVisible(ComboBox2->currentIndex() == CustomSubFormat); }

std::string TFmtForm::FormatString() const { return Edit1->text().toStdString(); }

void TFmtForm::SetFormatString(const std::string& text) { Edit1->setText(QString::fromStdString(text)); }

void TFmtForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        FormActivate();
    }
    QDialog::showEvent(event);
}

bool TFmtForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SplEdit && event->type() == QEvent::FocusIn) {
        SplEditEnter();
        // A click places the caret after the focus arrives: select again once it has.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, SplEdit, [this] { SplEditEnter(); });
    }
    return QDialog::eventFilter(watched, event);
}

bool EditDisplayFormat(TDisplayFormat& format, std::string& formatString, QWidget* owner)
{
    TFmtForm form(owner);
    form.Format = format;
    // The edit shows the object's own format string, so that OK without a
    // change keeps it.
    form.SetFormatString(formatString);
    if (RunModalDialog(form) != QDialog::Accepted)
        return false;
    format = form.Format;
    formatString = form.FormatString();
    return true;
}

} // namespace zn
