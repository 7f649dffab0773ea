// Every window the program shows, as it shows it, with its texts whole in
// the fonts of this machine: the main window, and on the two roads the RTF
// options, the export progress, the build progress, the preview with its
// tool bar and page label, and the find dialog; also the display-format
// dialog in each of its states.
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "AppFixture.h"
#include "app/MainWindow.h"
#include "expr/DisplayFormatForm.h"
#include "platform/MessageBox.h"
#include "platform/ModalSeam.h"
#include "preview/StandardPreview.h"
#include "support/TextFitSupport.h"

namespace zn {
namespace {

// Looks at every window as it is shown (its texts as they stand then) and
// keeps what did not fit, by the window's caption.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }

    void Look(const QWidget& window)
    {
        cut[window.windowTitle().toStdString()] = fittest::Describe(fittest::CutTexts(window));
    }

    std::map<std::string, std::string> cut; // caption -> what is cut ("" when nothing)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto* widget = static_cast<const QWidget*>(watched);
            if (widget->isWindow())
                Look(*widget);
        }
        return false;
    }
};

class WindowTextsTest : public AppFixture {};

TEST_F(WindowTextsTest, EveryWindowOfBothRoadsShowsItsTextsWhole)
{
    CopySample();
    ShownWindows windows;
    std::unique_ptr<TForm1> form = CreateMainForm();
    ASSERT_TRUE(form);
    form->show();
    ScopedMessageBoxRecorder boxes;
    ScopedModalResponder dialogs(QDialog::Accepted);
    form->ButtonExport->click();
    dialogs.SetResult(QDialog::Rejected);
    dialogs.SetAdjust([&](QDialog& dialog) {
        if (auto* preview = dynamic_cast<TStandardPreview*>(&dialog)) {
            windows.Look(*preview); // at its shown size
            preview->Find();
        }
    });
    form->ButtonOpen->click();
    EXPECT_EQ(boxes.Count(), 0);

    for (const char* caption : {"Form1", "Esportazione in formato RTF.", "Esportazione...", "Report in preparazione",
                                "Anteprima", "Trova testo."}) {
        SCOPED_TRACE(caption);
        ASSERT_EQ(windows.cut.count(caption), 1u);
        EXPECT_EQ(windows.cut[caption], "");
    }
}

TEST_F(WindowTextsTest, TheDisplayFormatDialogShowsItsTextsWholeInEveryState)
{
    TFmtForm form;
    form.show();
    for (int category = 0; category < form.ComboBox1->count(); ++category) {
        form.ComboBox1->setCurrentIndex(category);
        form.ComboBox1Change(form.ComboBox1);
        form.ComboBox1Click();
        for (int sub = 0; sub < form.ComboBox2->count(); ++sub) {
            form.ComboBox2->setCurrentIndex(sub);
            form.ComboBox2Click();
            const std::vector<fittest::CutText> cut = fittest::CutTexts(form);
            EXPECT_TRUE(cut.empty()) << form.ComboBox1->currentText().toStdString() << " / "
                                     << form.ComboBox2->currentText().toStdString() << fittest::Describe(cut);
        }
    }
}

} // namespace
} // namespace zn
