// The find dialog as a person uses it on a real display: the keyboard focus
// moves from the text box to the origin buttons and to OK by clicks and Tab,
// and "Successivo" and "Precedente" step from one page's match to the other's.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include "PreviewOnXFixture.h"
#include "platform/ModalSeam.h"
#include "preview/FindForm.h"

namespace zn {

using namespace previewtest;
using namespace xtest;

namespace {

class FindDialogOnX : public PreviewOnX {
protected:
    void SetUp() override
    {
        ZN_REQUIRE_X_SERVER();
        FindModuleStart();
        // The same text on both pages, and nothing else that matches.
        AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) {
            c.TextOut(100, 100, "Riepilogo");
            c.TextOut(100, 300, "Totale pagina");
        });
        AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) { c.TextOut(100, 500, "Totale pagina"); });
        ShowWindow();
    }
    void TearDown() override
    {
        PreviewOnX::TearDown();
        FindModuleEnd();
    }

    // Opens the find dialog, lets the person act in it once it has the
    // keyboard (the text box first), then clicks OK.
    void Search(const std::function<void(TFindForm&)>& person)
    {
        bool acted = false;
        ScopedModalResponder responder(ModalKeepResult, [&](QDialog& dialog) {
            auto& form = dynamic_cast<TFindForm&>(dialog);
            ASSERT_TRUE(Activate(form));
            ASSERT_TRUE(WaitForFocus(*form.FindText));
            person(form);
            if (!::testing::Test::HasFatalFailure()) {
                Click(*form.OKBtn);
                acted = true;
            }
        });
        window->Find();
        ASSERT_EQ(responder.Count(), 1);
        ASSERT_TRUE(acted);
    }

    // Types into whatever holds the keyboard.
    static void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

};

TEST_F(FindDialogOnX, SuccessivoReachesTheSecondPagesMatchAndPrecedenteGoesBack)
{
    Search([](TFindForm&) { Type("Totale"); });
    ASSERT_EQ(boxes.Count(), 0);
    ASSERT_TRUE(window->Found);
    EXPECT_EQ(window->FoundPage, 0);

    Search([](TFindForm& form) {
        ASSERT_TRUE(form.FindNext->isEnabled());
        Click(*form.FindNext);  // the text box loses the keyboard to the button
        EXPECT_TRUE(form.FindNext->hasFocus());
        EXPECT_TRUE(form.FindNext->isChecked());
        EXPECT_TRUE(form.FindNext->isEnabled());
    });
    ASSERT_EQ(boxes.Count(), 0);
    ASSERT_TRUE(window->Found);
    EXPECT_EQ(window->FoundPage, 1);
    EXPECT_EQ(window->ShownPage, 2);

    Search([](TFindForm& form) {
        ASSERT_TRUE(form.FindPrevious->isEnabled());
        Click(*form.FindPrevious);
        EXPECT_TRUE(form.FindPrevious->isChecked());
    });
    ASSERT_EQ(boxes.Count(), 0);
    ASSERT_TRUE(window->Found);
    EXPECT_EQ(window->FoundPage, 0);
    EXPECT_EQ(window->ShownPage, 1);
}

TEST_F(FindDialogOnX, LeavingTheTextBoxKeepsTheOriginChoices)
{
    Search([](TFindForm&) { Type("Totale"); });
    ASSERT_TRUE(window->Found);
    Search([](TFindForm& form) {
        Click(*form.FindNext);
        // Back into the text box and out of it again, by Tab.
        Click(*form.FindText);
        ASSERT_TRUE(WaitForFocus(*form.FindText));
        Press(Qt::Key_Tab);
        EXPECT_TRUE(form.FindCase->hasFocus());
        EXPECT_TRUE(form.FindNext->isEnabled());
        EXPECT_TRUE(form.FindNext->isChecked());
        EXPECT_EQ(form.FindText->currentText().toStdString(), "Totale");
        // Typing still changes the text, which takes the choices back.
        Click(*form.FindText);
        ASSERT_TRUE(WaitForFocus(*form.FindText));
        Press(Qt::Key_End);
        Type(" ");
        EXPECT_FALSE(form.FindNext->isEnabled());
        EXPECT_FALSE(form.FindPrevious->isEnabled());
        EXPECT_TRUE(form.FindFirstPage->isChecked());
        Press(Qt::Key_Backspace);
    });
    ASSERT_TRUE(window->Found);
    EXPECT_EQ(window->FoundPage, 0);
}

TEST_F(FindDialogOnX, AnEntryPickedFromTheHistoryIsAChangedText)
{
    Search([](TFindForm&) { Type("Totale"); });
    Search([](TFindForm& form) {
        form.FindText->lineEdit()->selectAll();
        Type("Riepilogo");
    });
    ASSERT_TRUE(window->Found);
    Search([](TFindForm& form) {
        ASSERT_EQ(form.FindText->count(), 2);
        Click(*form.FindNext);
        ASSERT_TRUE(form.FindNext->isChecked());
        // A click on the arrow opens the history; its first entry is picked
        // from the keyboard (a click that follows the opening one too soon is
        // taken by the list as the end of that one).
        QComboBox& box = *form.FindText;
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(box.width() - 6, box.height() / 2));
        QAbstractItemView& list = *box.view();
        ASSERT_TRUE(WaitUntil([&] { return list.isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.window(), WaitMs));
        QTest::keyClick(&list, Qt::Key_Home);
        ASSERT_EQ(list.currentIndex().data().toString().toStdString(), "Totale");
        QTest::keyClick(&list, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return !list.isVisible(); }));
        EXPECT_EQ(box.currentText().toStdString(), "Totale");
        EXPECT_FALSE(form.FindNext->isEnabled());
        EXPECT_TRUE(form.FindFirstPage->isChecked());
    });
    ASSERT_TRUE(window->Found);
    EXPECT_EQ(window->FoundPage, 0);
}

} // namespace

} // namespace zn
