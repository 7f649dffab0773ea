// The display-format dialog: its captions and lists, how it shows a format
// word, the word that each choice makes, and what OK and cancel give back.
#include "expr/DisplayFormatForm.h"

#include "platform/ModalSeam.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

namespace zn {
namespace {

// Works the dialog through its own widgets and checks the format word after each step. The word
// packs four bytes, from the top: category, sub-format, number of decimals and the code of the
// decimal character. Choose and Type imitate the user, since changing a list from code does not
// report a choice. The fixture tests show a form directly and read its Format and FormatString,
// while the EditDisplayFormat tests go through the opener and use a modal responder to act on the
// dialog it opens.
constexpr uint8_t Comma = ',';
constexpr uint8_t Point = '.';

std::vector<std::string> Items(const QComboBox* list)
{
    // The entries are gathered in list order, so a comparison checks their order and number as
    // well as their texts.
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->itemText(i).toStdString());
    return items;
}

// What the user's pick in a drop-down list does: the list selects the entry
// and reports the choice.
void Choose(QComboBox* list, int index)
{
    // In Qt this call does not emit activated, which is reserved for choices by the user; hence
    // the explicit signal below. It is sent even when the index stays the same, as when a user
    // picks the current entry again.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Key presses carrying each character of `text`, as a keyboard types them.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        // The key code is 0 because a line edit takes the typed text from the event. Input
        // arriving this way is subject to the edit's validation, which setText passes over.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Replaces the whole text of an edit by typing.
void Retype(QLineEdit* edit, const QString& text)
{
    // Selecting and deleting first takes the edit through an empty text before the new one
    // arrives. In SplEdit that means the word holds a comma for a moment.
    edit->selectAll();
    edit->del();
    Type(edit, text);
}

class DisplayFormatFormTest : public ::testing::Test {
protected:
    // Shows the dialog on a word as its opener does, so that its show handler runs.
    void Show(TDisplayFormat word, const std::string& formatString = {})
    {
        // Word and string must be set before show(), because the show handler fills the lists and
        // edits from them.
        form.Format = word;
        form.SetFormatString(formatString);
        form.show();
    }

    void TearDown() override { form.hide(); }

    TFmtForm form;
};

TEST_F(DisplayFormatFormTest, CaptionsAreItalian)
{
    EXPECT_EQ(form.objectName(), "FmtForm");
    EXPECT_EQ(form.windowTitle(), "Formatta variabile");
    EXPECT_EQ(form.GroupBox2->title(), "Formato variabile");
    EXPECT_EQ(form.Label5->text(), "Cifre decimali");
    EXPECT_EQ(form.Label6->text(), "Simbolo frazione");
    EXPECT_EQ(form.Label1->text(), "Formato");
    EXPECT_EQ(form.Button1->text(), "&OK");
    EXPECT_EQ(form.Button2->text(), "&Annulla");
    EXPECT_TRUE(form.Button1->isDefault());
    // One character is all the word has room for: its lowest byte.
    EXPECT_EQ(form.SplEdit->maxLength(), 1);
}

TEST_F(DisplayFormatFormTest, ListsHoldTheCategoriesAndTheirSubFormats)
{
    Show(MakeDisplayFormat(fcText, 0, 2, Comma));
    EXPECT_EQ(Items(form.ComboBox1), (std::vector<std::string>{"Testo", "Numero", "Data", "Orario", "Logico"}));
    const std::vector<std::vector<std::string>> rows{
        {"[Nessuno]"},
        {"1234,5", "1234,50", "1.234,5", "1.234,50", "Personalizzato"},
        {"05/11/98", "05/11/1998", "5 nov 1998", "5 novembre 1998", "Personalizzato"},
        {"02:43:35", "2:43:35", "02:43", "2:43", "Personalizzato"},
        {"0/1", "Si/No", "X/_"},
    };
    // Testo is already shown; every other category in turn, then back to Testo.
    for (int category : {1, 2, 3, 4, 0}) {
        // Adds the category to a failure message, which would otherwise not say which round of the
        // loop failed.
        SCOPED_TRACE(category);
        Choose(form.ComboBox1, category);
        EXPECT_EQ(Items(form.ComboBox2), rows[static_cast<size_t>(category)]);
        // A new category starts at its first sub-format, so an index from the previous list cannot
        // point past the end of a shorter one.
        EXPECT_EQ(form.ComboBox2->currentIndex(), 0);
    }
}

// One word and the state the dialog must take on when shown with it. The category is both the top
// byte of the word and the index in the first list, provided the list has such an entry.
struct ShownCase {
    TDisplayFormat word;
    int category; // selected entries, -1 for none
    int subFormat;
    bool decimalsPanel;
    bool customPanel;
    const char* decimals;
    const char* decimalChar;
};

// GoogleTest finds this function by argument lookup, so it must stay in the namespace of
// ShownCase. It makes a failure name the word in hexadecimal instead of dumping the bytes of the
// struct.
void PrintTo(const ShownCase& c, std::ostream* os) { *os << "word 0x" << std::hex << c.word; }

class DisplayFormatFormShowTest : public DisplayFormatFormTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(DisplayFormatFormShowTest, ShowsTheWordAndLeavesItAsItIs)
{
    const ShownCase& c = GetParam();
    Show(c.word, "0.000");
    EXPECT_EQ(form.ComboBox1->currentIndex(), c.category);
    EXPECT_EQ(form.ComboBox2->currentIndex(), c.subFormat);
    // A Qt widget counts as visible only when its parents are shown too, so these checks depend on
    // Show having opened the form.
    EXPECT_EQ(form.Panel1->isVisible(), c.decimalsPanel);
    EXPECT_EQ(form.Panel2->isVisible(), c.customPanel);
    // toStdString gives UTF-8, which is what lets the euro sign compare with the literal in the
    // table.
    EXPECT_EQ(form.Edit3->text().toStdString(), c.decimals);
    EXPECT_EQ(form.SplEdit->text().toStdString(), c.decimalChar);
    EXPECT_EQ(form.Edit1->text(), "0.000");
    // Filling the widgets must not count as a choice. Even a sub-format that selects nothing stays
    // in the word until the user picks another.
    EXPECT_EQ(form.Format, c.word);
}

// The decimals panel belongs to numbers with a ready-made sub-format, the custom panel to
// sub-format 4 where the list has one. The Boolean word with sub-format 4 thus shows neither. The
// code 0x80 is the euro sign in Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Words, DisplayFormatFormShowTest,
    ::testing::Values(
        // A new text object's word.
        ShownCase{0x0000022Cu, 0, 0, false, false, "2", ","},
        ShownCase{MakeDisplayFormat(fcNumber, 1, 2, Comma), 1, 1, true, false, "2", ","},
        // The format string's panel takes the decimals panel's place.
        ShownCase{MakeDisplayFormat(fcNumber, 4, 3, Point), 1, 4, false, true, "3", "."},
        ShownCase{MakeDisplayFormat(fcDate, 4, 2, Comma), 2, 4, false, true, "2", ","},
        ShownCase{MakeDisplayFormat(fcTime, 2, 2, Comma), 3, 2, false, false, "2", ","},
        ShownCase{MakeDisplayFormat(fcBoolean, 1, 2, Comma), 4, 1, false, false, "2", ","},
        ShownCase{MakeDisplayFormat(fcNumber, 0, 2, 0x80), 1, 0, true, false, "2", "€"},
        // Sub-formats that the category lacks, and a category that has no name, select nothing.
        ShownCase{MakeDisplayFormat(fcText, 3, 2, Comma), 0, -1, false, false, "2", ","},
        ShownCase{MakeDisplayFormat(fcBoolean, 4, 2, Comma), 4, -1, false, false, "2", ","},
        ShownCase{MakeDisplayFormat(7, 1, 2, Point), -1, -1, false, false, "2", "."}));

TEST_F(DisplayFormatFormTest, AnUnknownCategoryShowsNoSubFormats)
{
    Show(MakeDisplayFormat(9, 0, 2, Comma));
    // With no known category the second list is emptied, not left with the entries of some other
    // category.
    EXPECT_EQ(form.ComboBox2->count(), 0);
}

TEST_F(DisplayFormatFormTest, NoDecimalCharacterShowsEmptyAndBecomesAComma)
{
    // The word of a band object.
    Show(0);
    // Display and word differ here: the edit stays empty while 0x2C, the comma, is written into
    // the lowest byte. The other three bytes remain 0.
    EXPECT_EQ(form.SplEdit->text(), "");
    EXPECT_EQ(form.Format, 0x0000002Cu);
}

TEST_F(DisplayFormatFormTest, EachChoiceWritesItsField)
{
    // The word reads as category 0, sub-format 0, 2 decimals and 0x2C, a comma. Each step below
    // changes its own byte, and a change of category also sets the sub-format byte to 0.
    Show(0x0000022Cu, "0.00");

    Choose(form.ComboBox1, 1); // Numero: sub-format 0, the format string goes
    EXPECT_EQ(form.Format, 0x0100022Cu);
    EXPECT_EQ(form.Edit1->text(), "");
    EXPECT_TRUE(form.Panel1->isVisible());

    Choose(form.ComboBox2, 3); // 1.234,50
    EXPECT_EQ(form.Format, 0x0103022Cu);
    Retype(form.Edit3, "4");
    // The 4 goes into the second-lowest byte. Typing a full stop next turns the lowest byte from
    // 0x2C into 0x2E.
    EXPECT_EQ(form.Format, 0x0103042Cu);
    Retype(form.SplEdit, ".");
    EXPECT_EQ(form.Format, 0x0103042Eu);

    Choose(form.ComboBox2, 4); // Personalizzato
    EXPECT_EQ(form.Format, 0x0104042Eu);
    EXPECT_TRUE(form.Panel2->isVisible());
    EXPECT_FALSE(form.Panel1->isVisible());
    Type(form.Edit1, "#,##0.000");
    EXPECT_EQ(form.FormatString(), "#,##0.000");

    Choose(form.ComboBox1, 2); // Data
    // Changing from Numero to Data drops the custom sub-format and its string but keeps 4 decimals
    // and the full stop. These two survive every later change of category, down to the last check.
    EXPECT_EQ(form.Format, 0x0200042Eu);
    EXPECT_EQ(form.FormatString(), "");
    EXPECT_FALSE(form.Panel2->isVisible());
    EXPECT_FALSE(form.Panel1->isVisible());
    Choose(form.ComboBox2, 3); // 5 novembre 1998
    EXPECT_EQ(form.Format, 0x0203042Eu);

    Choose(form.ComboBox1, 3); // Orario
    Choose(form.ComboBox2, 1); // 2:43:35
    EXPECT_EQ(form.Format, 0x0301042Eu);

    Choose(form.ComboBox1, 4); // Logico
    Choose(form.ComboBox2, 2); // X/_
    EXPECT_EQ(form.Format, 0x0402042Eu);

    Choose(form.ComboBox1, 0); // Testo
    EXPECT_EQ(form.Format, 0x0000042Eu);
}

TEST_F(DisplayFormatFormTest, KeysInTheListsAreChoicesToo)
{
    Show(0x0000022Cu, "0.00");
    QTest::keyClick(form.ComboBox1, Qt::Key_Down); // Numero
    // End reaches index 4 only because the key before it has already refilled this list with the
    // number formats; the text category has a single entry.
    QTest::keyClick(form.ComboBox2, Qt::Key_End);  // Personalizzato
    EXPECT_EQ(form.Format, 0x0104022Cu);
    EXPECT_EQ(form.FormatString(), "");
    EXPECT_TRUE(form.Panel2->isVisible());
}

TEST_F(DisplayFormatFormTest, LeavingTheCustomFormatBringsBackTheDecimals)
{
    Show(MakeDisplayFormat(fcDate, 4, 2, Comma), "dd mmmm");
    Choose(form.ComboBox1, 1);
    // The sub-format byte falls from 4 to 0 along with the change of category, and that is what
    // swaps the two panels.
    EXPECT_EQ(form.Format, 0x0100022Cu);
    EXPECT_FALSE(form.Panel2->isVisible());
    EXPECT_TRUE(form.Panel1->isVisible());
}

TEST_F(DisplayFormatFormTest, PickingTheSameCategoryAgainKeepsTheChoices)
{
    Show(MakeDisplayFormat(fcNumber, 4, 2, Comma), "0.000");
    // The signal arrives although the index has not changed. Treating it as a new category would
    // reset the sub-format to 0 and clear the string.
    Choose(form.ComboBox1, 1);
    EXPECT_EQ(form.Format, 0x0104022Cu);
    EXPECT_EQ(form.ComboBox2->currentIndex(), 4);
    EXPECT_EQ(form.FormatString(), "0.000");
}

TEST_F(DisplayFormatFormTest, DecimalsStayWithinTheirEightBits)
{
    Show(MakeDisplayFormat(fcNumber, 1, 2, Comma));
    // The digits arrive one by one, as 2, 25 and 255, and the last is the largest value that fits:
    // 0xFF.
    Retype(form.Edit3, "255");
    EXPECT_EQ(form.Format, 0x0101FF2Cu);

    // Text that is no number of 0 to 255 leaves the decimals as they are.
    form.Edit3->setText("300");
    // Written without a check, 300 would be 0x12C and its upper part would run into the sub-format
    // byte.
    EXPECT_EQ(form.Format, 0x0101FF2Cu);
    form.Edit3->clear();
    EXPECT_EQ(form.Format, 0x0101FF2Cu);
    // Typed characters that are not digits are refused by the edit itself, so the following 0
    // stands alone and sets the decimals to 0.
    Type(form.Edit3, "ab-");
    EXPECT_EQ(form.Edit3->text(), "");
    Type(form.Edit3, "0");
    EXPECT_EQ(form.Format, 0x0101002Cu);
}

TEST_F(DisplayFormatFormTest, DecimalCharacterIsStoredAsItsWindows1252Code)
{
    Show(MakeDisplayFormat(fcNumber, 1, 2, Comma));
    Retype(form.SplEdit, "€");
    // The euro sign is U+20AC in Unicode, too large for one byte, but 0x80 in the code page.
    EXPECT_EQ(form.Format, 0x01010280u);
    Retype(form.SplEdit, "'");
    EXPECT_EQ(form.Format, 0x01010227u);
    // A character that the code page lacks is refused; the edit keeps its own.
    form.SplEdit->selectAll();
    // With the old character selected, the new one would replace it, so the maximum length of 1 is
    // not what keeps it out. The refusal must also leave the selected text in place.
    Type(form.SplEdit, QString(QChar(0x2192)));
    EXPECT_EQ(form.SplEdit->text(), "'");
    EXPECT_EQ(form.Format, 0x01010227u);
    // Emptied, it stands for a comma.
    form.SplEdit->clear();
    EXPECT_EQ(form.Format, 0x0101022Cu);
}

TEST_F(DisplayFormatFormTest, EnteringTheDecimalCharacterSelectsIt)
{
    Show(MakeDisplayFormat(fcNumber, 1, 2, Point));
    // Clears any selection first, so that the one checked below can only come from the focus
    // event. QLineEdit itself selects its text on focus by Tab or shortcut, not for
    // OtherFocusReason, so the dialog has to do it.
    form.SplEdit->deselect();
    QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(form.SplEdit, &focus);
    EXPECT_EQ(form.SplEdit->selectedText(), ".");
}

// The opener's side: the word and the string come back only after OK.
void ChooseCustomNumber(TFmtForm& form)
{
    // The order matters: the category fills the second list and clears the format string, so the
    // sub-format and the typed text must follow it.
    Choose(form.ComboBox1, 1);
    Choose(form.ComboBox2, 4);
    Type(form.Edit1, "0.0");
}

TEST(EditDisplayFormat, CancelLeavesWordAndStringAsTheyWere)
{
    TDisplayFormat word = MakeDisplayFormat(fcDate, 1, 2, Comma);
    std::string text = "dd/mm";
    // The callback edits the dialog while EditDisplayFormat is waiting on it. The cast relies on
    // that dialog being a TFmtForm.
    ScopedModalResponder responder(QDialog::Rejected,
                                   [](QDialog& dialog) { ChooseCustomNumber(static_cast<TFmtForm&>(dialog)); });
    EXPECT_FALSE(EditDisplayFormat(word, text));
    EXPECT_EQ(responder.Count(), 1);
    EXPECT_EQ(responder.Titles().front(), "Formatta variabile");
    // The choices were made on the form's own copies, so a cancelled dialog leaves the caller's
    // date word and string alone.
    EXPECT_EQ(word, 0x0201022Cu);
    EXPECT_EQ(text, "dd/mm");
}

TEST(EditDisplayFormat, OkGivesTheChosenWordAndString)
{
    TDisplayFormat word = MakeDisplayFormat(fcDate, 1, 2, Comma);
    std::string text = "dd/mm";
    ScopedModalResponder responder(QDialog::Accepted,
                                   [](QDialog& dialog) { ChooseCustomNumber(static_cast<TFmtForm&>(dialog)); });
    EXPECT_TRUE(EditDisplayFormat(word, text));
    // Category and sub-format come from the choices, while the 2 decimals and the comma are those
    // the word came in with.
    EXPECT_EQ(word, 0x0104022Cu);
    EXPECT_EQ(text, "0.0");
}

TEST(EditDisplayFormat, OkWithoutChangesKeepsTheFormatString)
{
    TDisplayFormat word = MakeDisplayFormat(fcDate, 4, 2, Comma);
    std::string text = "d mmmm yyyy";
    // No callback is given, so the dialog is accepted as shown. This catches a show handler that
    // treats filling the lists as a choice, since a change of category would clear the string.
    ScopedModalResponder responder(QDialog::Accepted);
    EXPECT_TRUE(EditDisplayFormat(word, text));
    EXPECT_EQ(word, 0x0204022Cu);
    EXPECT_EQ(text, "d mmmm yyyy");
}

TEST(EditDisplayFormat, TheButtonsCloseTheDialog)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        TDisplayFormat word = 0x0000022Cu;
        std::string text;
        // ModalKeepResult leaves the outcome to the dialog, so the clicked button alone decides
        // what EditDisplayFormat returns.
        ScopedModalResponder responder(ModalKeepResult, [ok](QDialog& dialog) {
            auto& form = static_cast<TFmtForm&>(dialog);
            Choose(form.ComboBox1, 4);
            (ok ? form.Button1 : form.Button2)->click();
        });
        EXPECT_EQ(EditDisplayFormat(word, text), ok);
        // Logico is chosen in both rounds, giving category byte 4, but the caller sees it only
        // after OK.
        EXPECT_EQ(word, ok ? 0x0400022Cu : 0x0000022Cu);
    }
}

} // namespace
} // namespace zn
