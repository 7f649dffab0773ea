// The export progress dialog: the worker runs inside its modal loop, and
// the cancel button acts when the worker lets events through.
#include "export/ProgressFilterForm.h"

#include "model/EngineState.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zn {
namespace {

// Runs the export progress dialog with small workers and checks how each run ends: finished,
// cancelled, failed or with no worker. RunPages sets OnStart and enters RunModal; the worker then
// runs inside that modal loop until its pages are done or ExportCancelled is set. Clicks and keys
// are queued, so they act when the worker calls processEvents or the loop itself turns. The count
// and the flag are read after RunModal returns.
class ProgressFilterFormTest : public ::testing::Test {
protected:
    // ExportCancelled outlives a test, so a cancel left over from one would stop the next worker
    // before its first page.
    void SetUp() override { ExportCancelled = 0; }
    void TearDown() override { ExportCancelled = 0; }

    // A worker over `pages` pages as the export runs it; `atPage` acts after that page.
    int RunPages(TProgressFilterForm& form, int pages, int atPage, const std::function<void()>& act)
    {
        int done = 0;
        form.OnStart = [&](TProgressFilterForm* sender) {
            EXPECT_EQ(sender, &form);
            EXPECT_TRUE(form.isVisible()) << "the dialog is on the screen before the worker starts";
            form.ProgressBar1->setMaximum(pages);
            form.ProgressBar1->setValue(0);
            // The flag is read before a page starts, so a cancel during page 3 still counts that
            // page and keeps page 4 from starting.
            for (int i = 0; i < pages && !ExportCancelled; ++i) {
                ++done;
                form.ProgressBar1->setValue(i + 1);
                // Pages are numbered from 1 in this test, so an atPage of 0 matches none and act
                // is not called.
                if (i + 1 == atPage)
                    act();
                // Queued input is delivered by this call; without it the flag would stay 0 and the
                // loop would run through all pages.
                QCoreApplication::processEvents();
            }
            form.Close();
        };
        form.RunModal();
        return done;
    }
};

TEST_F(ProgressFilterFormTest, CaptionsAndLayout)
{
    TProgressFilterForm form;
    EXPECT_EQ(form.windowTitle(), "Esportazione...");
    EXPECT_EQ(form.Button1->text(), "&Annulla");
    EXPECT_EQ(form.size(), QSize(278, 106));
    EXPECT_EQ(form.ProgressBar1->minimum(), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_EQ(form.ProgressBar1->geometry(), QRect(8, 32, 257, 16));
    EXPECT_EQ(form.Button1->geometry(), QRect(100, 68, 75, 25));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(form.Label1->text(), "Label1"); // until the driver sets the description
    EXPECT_EQ(form.Label1->pos(), QPoint(8, 16));
}

TEST_F(ProgressFilterFormTest, WorkerRunsInsideTheModalLoopAndClosesIt)
{
    TProgressFilterForm form;
    EXPECT_EQ(RunPages(form, 10, 0, [] {}), 10);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ProgressBar1->value(), 10);
    EXPECT_EQ(ExportCancelled, 0);
}

TEST_F(ProgressFilterFormTest, WithoutPagesTheDialogClosesAtOnce)
{
    TProgressFilterForm form;
    EXPECT_EQ(RunPages(form, 0, 0, [] {}), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 0);
    EXPECT_EQ(ExportCancelled, 0);
}

TEST_F(ProgressFilterFormTest, CancelAfterTheThirdOfTenPagesStopsBeforeTheFourth)
{
    TProgressFilterForm form;
    const int done = RunPages(form, 10, 3, [&] {
        // Queued so that the click arrives through processEvents after page 3 is counted; the flag
        // becomes 1 and the loop ends with done at 3.
        QMetaObject::invokeMethod(form.Button1, [&] { form.Button1->click(); }, Qt::QueuedConnection);
    });
    EXPECT_EQ(done, 3);
    EXPECT_EQ(ExportCancelled, 1);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ProgressFilterFormTest, EscActsAsTheCancelButton)
{
    TProgressFilterForm form;
    const int done = RunPages(form, 10, 2, [&] {
        // postEvent takes ownership of the event and deletes it after delivery, so it must be
        // allocated with new.
        QCoreApplication::postEvent(&form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(ExportCancelled, 1);
}

TEST_F(ProgressFilterFormTest, WorkersEndIsNoCancel)
{
    // Close ends the loop without touching the flag, also when it closes twice.
    TProgressFilterForm form;
    form.OnStart = [&](TProgressFilterForm*) {
        form.Close();
        form.Close();
    };
    form.RunModal();
    EXPECT_EQ(ExportCancelled, 0);
    // The same dialog runs again.
    EXPECT_EQ(RunPages(form, 2, 0, [] {}), 2);
}

TEST_F(ProgressFilterFormTest, ErrorInTheWorkerIsShownAndTheDialogWaitsForCancel)
{
    ScopedMessageBoxRecorder boxes;
    TProgressFilterForm form;
    // The click is queued before the throw, since nothing after the throw runs, and this click is
    // what lets RunModal return.
    form.OnStart = [&](TProgressFilterForm*) {
        // The person's click, which comes only after the box.
        QMetaObject::invokeMethod(form.Button1, [&] {
            EXPECT_TRUE(form.isVisible()) << "the dialog stays open after the error";
            form.Button1->click();
        }, Qt::QueuedConnection);
        // The exception does not leave RunModal: its text goes to the recorded box and the loop
        // keeps running.
        throw Exception("Errore di scrittura del flusso");
    };
    form.RunModal();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Errore di scrittura del flusso");
    EXPECT_EQ(boxes.Last().caption, "Errore");
    EXPECT_EQ(ExportCancelled, 1);
}

TEST_F(ProgressFilterFormTest, WithoutAWorkerOnlyCancelClosesIt)
{
    TProgressFilterForm form;
    bool shownWithNoWork = false;
    // This outer call is posted before RunModal, so it could run ahead of the start; posting the
    // inner one from the running loop puts it behind.
    QMetaObject::invokeMethod(&form, [&] {
        // Queued after the start: the dialog is still open.
        QMetaObject::invokeMethod(&form, [&] {
            shownWithNoWork = form.isVisible();
            form.Button1->click();
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    form.RunModal();
    EXPECT_TRUE(shownWithNoWork);
    EXPECT_EQ(ExportCancelled, 1);
}

} // namespace
} // namespace zn
