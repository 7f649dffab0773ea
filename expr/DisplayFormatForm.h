#pragma once
// The modal dialog in which a report designer edits the display format of
// text objects: the format word (category, sub-format, decimals, decimal
// character) and the object's own format string. Every choice is written
// into Format at once; the opener reads Format and the format string only
// after OK, so a cancelled dialog changes nothing.
#include <QDialog>

#include <string>

#include "expr/DisplayFormat.h"

class QComboBox;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace zn {

class TFmtForm : public QDialog {
    Q_OBJECT

public:
    explicit TFmtForm(QWidget* owner = nullptr);

    // Italian captions in place of the form's own.
    void FormCreate();
    // When shown: both panels hidden, the lists filled, the word's category
    // and sub-format selected, then the panels that the word needs.
    void FormActivate();

    // Refills the sub-format list with the selected category's entries and
    // selects the first. When the user changed the category (Sender set):
    // sub-format 0, both panels brought up to date, the format string
    // emptied.
    void ComboBox1Change(QObject* sender);
    // The selected category into bits 24-27.
    void ComboBox1Click();
    // The selected sub-format into bits 16-23, then both panels.
    void ComboBox2Click();
    // The decimals typed into Edit3 into bits 8-15. Only 0 to 255 fit the
    // field; any other text (empty, mid-typing, too large) leaves the
    // decimals as they are.
    void DesEditChange();
    // The typed decimal character's Windows-1252 code into bits 0-7; an
    // empty edit stores ",".
    void SplEditChange();
    void SplEditEnter();
    // Panel1 (decimals) only for the category "Numero" while Panel2 is
    // hidden; then Edit3 and SplEdit show the word's decimals and decimal
    // character.
    void ShowPanel1();
    // Panel2 (format string) exactly while "Personalizzato" is selected.
    void ShowPanel2();

    // The format string being edited (Edit1), UTF-8.
    std::string FormatString() const;
    void SetFormatString(const std::string& text);

    QGroupBox* GroupBox2;
    QComboBox* ComboBox1; // category
    QComboBox* ComboBox2; // sub-format
    QFrame* Panel1;       // decimals
    QLabel* Label5;
    QLabel* Label6;
    QLineEdit* SplEdit; // decimal character
    QPushButton* Button1;
    QPushButton* Button2;
    QFrame* Panel2; // format string
    QLineEdit* Edit1;
    QLabel* Label1;
    QLineEdit* Edit3; // decimals

    TDisplayFormat Format = 0;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Opens the dialog modally on a format word and format string. On OK both
// receive what the dialog shows and the answer is true; on cancel neither
// changes and the answer is false.
bool EditDisplayFormat(TDisplayFormat& format, std::string& formatString, QWidget* owner = nullptr);

} // namespace zn
