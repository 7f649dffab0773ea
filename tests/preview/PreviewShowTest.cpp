// The road from "Open" to the preview window: the build error in an
// "Errore" box instead of a preview, the modal preview over the report's
// own pages (freed once it is closed), the non-modal preview over a
// private copy, and the pages of a cancelled build.
#include "preview/PreviewShow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

#include <algorithm>
#include <string>
#include <vector>

#include "build/ProgressForm.h"
#include "build/ReportBuildSupport.h"
#include "expr/Expr.h"
#include "model/Values.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/ModalSeam.h"
#include "preview/Preview.h"

namespace zn {
namespace {

using buildtest::PreparedTexts;
using buildtest::ProgramModulesScope;
using buildtest::ReportOnForm;

class PreviewShowTest : public ::testing::Test {
protected:
    PreviewShowTest() : r(*t.report)
    {
        t.AddMemo(t.Page(0), 100, 100, "Totale");
        r.OnBeginDoc = [this] { ++builds; };
    }
    ~PreviewShowTest() override
    {
        // Windows released by their hide handling go before the engine ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the modal preview saw while it was shown.
    struct Seen {
        std::string caption;
        bool maximized = false;
        bool onTop = false;
        bool listed = false;
        bool showsTheReport = false;
        int pages = -1;
    };
    std::vector<Seen> seen;
    std::function<void(QDialog&)> Watch()
    {
        return [this](QDialog& dialog) {
            auto* preview = dynamic_cast<TznPreview*>(&dialog);
            Seen s;
            s.caption = dialog.windowTitle().toStdString();
            s.maximized = (dialog.windowState() & Qt::WindowMaximized) != 0;
            s.onTop = (dialog.windowFlags() & Qt::WindowStaysOnTopHint) != 0;
            if (preview) {
                s.listed = OpenPreviews && std::count(OpenPreviews->begin(), OpenPreviews->end(), preview) == 1;
                s.showsTheReport = preview->Report == &r;
                s.pages = preview->Report ? preview->Report->EMFPages->Count() : -1;
            }
            seen.push_back(s);
        };
    }

    ProgramModulesScope modules;
    ReportOnForm t;
    TznReport& r;
    int builds = 0;
};

TEST_F(PreviewShowTest, ABuildErrorIsShownInAnErrorBoxAndNoPreviewOpens)
{
    const int index = r.Values->AddValue();
    r.Values->Items(index)->Kind = vkDataField;
    r.Values->Items(index)->DataSetName = "Manca";
    ScopedMessageBoxRecorder boxes;
    ScopedModalResponder windows(QDialog::Rejected);

    r.PrepareAndPreview();

    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().caption, "Errore");
    EXPECT_EQ(boxes.Last().icon, MessageIcon::Error);
    EXPECT_EQ(boxes.Last().buttons, MessageButtons::Ok);
    EXPECT_EQ(boxes.Last().text.rfind("Si è verificato un errore durante la fase di preparazione\r"
                                      "Non è stato trovato il znDataset: Manca\r",
                                      0),
              0u)
        << boxes.Last().text;
    EXPECT_EQ(windows.Count(), 0);
    EXPECT_TRUE(OpenPreviews->empty());
    EXPECT_EQ(BuildFailed, 0);
    EXPECT_EQ(r.EMFPages->Count(), 0);
}

TEST_F(PreviewShowTest, TheModalPreviewShowsTheReportsPagesWhichGoOnceItIsClosed)
{
    for (const std::string title : {"Vendite", ""}) {
        SCOPED_TRACE(title);
        seen.clear();
        r.Title = title;
        ScopedModalResponder windows(QDialog::Rejected, Watch());
        ScopedMessageBoxRecorder boxes;

        r.PrepareAndPreview();

        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, title.empty() ? "Anteprima" : "Anteprima - " + title);
        EXPECT_TRUE(seen[0].maximized);
        EXPECT_FALSE(seen[0].onTop);
        EXPECT_TRUE(seen[0].listed);
        EXPECT_TRUE(seen[0].showsTheReport);
        EXPECT_EQ(seen[0].pages, 1);
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(r.EMFPages->Count(), 0);
        EXPECT_TRUE(OpenPreviews->empty());
    }
    EXPECT_EQ(builds, 2); // every "Open" builds again
}

TEST_F(PreviewShowTest, AModalPreviewClosedAndFreedWhileItIsAnsweredIsNotTouchedAfterwards)
{
    // The person closes the preview, and its release runs before the
    // answer is in (a nested loop of the handler gets that far).
    QPointer<QDialog> shown;
    ScopedModalResponder windows(ModalKeepResult, [&](QDialog& dialog) {
        shown = &dialog;
        dialog.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ScopedMessageBoxRecorder boxes;
    r.PrepareAndPreview();
    EXPECT_EQ(windows.Count(), 1);
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(OpenPreviews->empty());
    EXPECT_EQ(r.EMFPages->Count(), 0);
    EXPECT_EQ(boxes.Count(), 0);
}

// A function event that answers "Cliente()" with `who`.
TFunctionEvent Answers(const std::string& who)
{
    return [who](const std::string& name, const Variant&, const Variant&, const Variant&, Variant& value) {
        if (name == "Cliente")
            value = Variant(who);
    };
}

TEST_F(PreviewShowTest, ANonModalPreviewKeepsAPrivateCopyOfThePages)
{
    r.ModalPreview = false;
    r.Title = "Vendite";
    ScopedModalResponder windows(QDialog::Rejected);

    r.PrepareAndPreview();

    EXPECT_EQ(windows.Count(), 0); // shown, not waited for
    ASSERT_EQ(OpenPreviews->size(), 1u);
    QPointer<TznPreview> preview = OpenPreviews->front();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->Caption(), "Anteprima - Vendite");
    EXPECT_TRUE(preview->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_NE(preview->Report, nullptr);
    EXPECT_NE(preview->Report, &r);
    EXPECT_EQ(PreparedTexts(*preview->Report), (std::vector<std::string>{"Totale"}));
    EXPECT_EQ(r.EMFPages->Count(), 0);

    preview->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
    EXPECT_TRUE(OpenPreviews->empty());
}

TEST_F(PreviewShowTest, TheEvaluatorsCallbackStaysWithTheShownReport)
{
    r.ModalPreview = false;
    r.OnUserFunction = Answers("Rossi");
    ScopedModalResponder windows(QDialog::Rejected);
    r.PrepareAndPreview();
    ASSERT_EQ(OpenPreviews->size(), 1u);
    QPointer<TznPreview> preview = OpenPreviews->front();
    ASSERT_NE(preview->Report, nullptr);
    // Were the private report's resolver the callback, its own event would answer.
    preview->Report->OnUserFunction = Answers("Bianchi");

    // A later preparation of the report is answered by the report itself,
    // while the preview is open and after the private copy has gone.
    t.AddMemo(t.Page(0), 100, 200, "[Cliente()]");
    r.ShowProgress = false;
    r.Prepare();
    EXPECT_EQ(BuildFailed, 0) << BuildErrorText;
    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"Totale|Rossi"}));

    preview->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(preview.isNull());
    r.Prepare();
    EXPECT_EQ(BuildFailed, 0) << BuildErrorText;
    EXPECT_EQ(PreparedTexts(r), (std::vector<std::string>{"Totale|Rossi"}));

    // It was installed in the shown report's name, so it goes with that
    // report (what the report's destructor does), never with the preview.
    RemoveExprValueHandler(&r);
    Variant value;
    EXPECT_THROW(EvaluateExpression("Cliente()", value), Exception);
}

TEST_F(PreviewShowTest, ACancelledBuildShowsThePagesBuiltSoFar)
{
    t.AddMemo(t.AddTemplatePage(), 100, 100, "Seconda");
    r.OnEndPage = [](int32_t) { ProgressForm->Button1Click(); };
    ScopedModalResponder windows(QDialog::Rejected, Watch());
    ScopedMessageBoxRecorder boxes;

    r.PrepareAndPreview();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].pages, 1);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(r.EMFPages->Count(), 0);
}

TEST_F(PreviewShowTest, TheCaptionCarriesTheTitle)
{
    EXPECT_EQ(PreviewCaption(r), "Anteprima");
    r.Title = "Vendite";
    EXPECT_EQ(PreviewCaption(r), "Anteprima - Vendite");
}

} // namespace
} // namespace zn
