// Qt's own dialogs in the program's language: the program's start-up loads
// Qt's Italian translations, so the file and print dialogs that the preview
// opens have Italian buttons; without the translation files the dialogs
// stay English and nothing fails.
#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AppFixture.h"
#include "app/Program.h"
#include "app/QtTranslations.h"
#include "platform/MessageBox.h"
#include "platform/ModalSeam.h"
#include "preview/PreviewFileCommands.h"
#include "preview/StandardPreview.h"
#include "support/TextFitSupport.h"

namespace zn {
namespace {

// The texts of the dialog's standard buttons, as shown (without "&").
std::set<std::string> ButtonTexts(const QDialog& dialog)
{
    std::set<std::string> texts;
    for (const QDialogButtonBox* box : dialog.findChildren<const QDialogButtonBox*>())
        for (const QAbstractButton* button : box->buttons())
            texts.insert(fittest::Shown(button->text()).toStdString());
    return texts;
}

struct DialogButtons {
    std::set<std::string> open, save, print;
};

// Opens the preview's open, save and print dialogs and answers their buttons.
DialogButtons ButtonsOfTheFileAndPrintDialogs()
{
    DialogButtons seen;
    std::set<std::string>* into = nullptr;
    ScopedModalResponder responder(QDialog::Rejected, [&](QDialog& dialog) { *into = ButtonTexts(dialog); });
    TFileDialogSettings files{"Apre un report.", "Report files (*.znp)|*.znp", "*.znp", 1};
    into = &seen.open;
    ExecuteFileDialog(nullptr, files, false);
    files.Title = "Salva il report.";
    into = &seen.save;
    ExecuteFileDialog(nullptr, files, true);
    TPrintDialogSettings printing;
    printing.MinPage = 1;
    printing.MaxPage = 3;
    printing.FromPage = 1;
    printing.ToPage = 3;
    into = &seen.print;
    ExecutePrintDialog(nullptr, printing);
    EXPECT_EQ(responder.Count(), 3);
    return seen;
}

TEST(QtTranslationsTest, TheProgramStartsWithItalianFileAndPrintDialogs)
{
    ScopedMessageBoxRecorder boxes;
    DialogButtons seen;
    EXPECT_EQ(RunProgramOnSample([&seen] {
                  seen = ButtonsOfTheFileAndPrintDialogs();
                  CloseMainWindow();
              }),
              0);

    EXPECT_EQ(seen.open, (std::set<std::string>{"Apri", "Annulla"}));
    EXPECT_EQ(seen.save, (std::set<std::string>{"Salva", "Annulla"}));
    EXPECT_EQ(seen.print, (std::set<std::string>{"Stampa", "Annulla", "Opzioni >>"}));
    // The program's end takes them away again.
    EXPECT_EQ(ButtonsOfTheFileAndPrintDialogs().open, (std::set<std::string>{"Open", "Cancel"}));
}

TEST(QtTranslationsTest, WithoutTheTranslationFilesTheDialogsStayEnglish)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    TQtTranslations translations(empty.path());
    EXPECT_FALSE(translations.Loaded());
    const DialogButtons seen = ButtonsOfTheFileAndPrintDialogs();
    EXPECT_EQ(seen.open, (std::set<std::string>{"Open", "Cancel"}));
    EXPECT_EQ(seen.print, (std::set<std::string>{"Print", "Cancel", "Options >>"}));
}

TEST(QtTranslationsTest, QtsOwnFolderHoldsTheItalianTranslations)
{
    TQtTranslations translations;
    EXPECT_TRUE(translations.Loaded()) << TQtTranslations::DefaultFolder().toStdString()
                                       << " (scripts/install-deps.sh installs qt6-translations-l10n)";
}

} // namespace
} // namespace zn
