// The build progress dialog: its layout, the run protocol (the worker runs
// inside the modal loop), cancelling by "&Annulla" and by Esc, and the
// shared instance that the engine creates.
#include "build/ProgressForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "build/BuildModule.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"

namespace zn {

namespace {

// Rounds of event processing a worker allows itself before it gives up
// waiting for the user (a bound, not a time).
constexpr int MaxRounds = 1000;

// The program installs the build module before the engine starts.
struct BuildModuleInstalled {
    BuildModuleInstalled() { InstallBuildModule(); }
};

class ProgressFormTest : public ::testing::Test {
protected:
    TProgressForm& Form() { return *ProgressForm; }

    // Runs the dialog; a fault that leaves it open ends it with -1 instead
    // of waiting for ever.
    TModalResult Run()
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &Form(), [this] { Form().done(-1); });
        guard.start(20000);
        return Form().RunModal(&report);
    }

    // A worker that processes events until the report is stopped.
    void WaitForStop()
    {
        for (int i = 0; i < MaxRounds && !report.Terminated; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    BuildModuleInstalled installed;
    EngineScope engine;
    TznReport report;
};

TEST_F(ProgressFormTest, EngineStartCreatesTheSharedDialog)
{
    ASSERT_NE(ProgressForm, nullptr);
    EXPECT_FALSE(Form().Visible());
}

TEST_F(ProgressFormTest, LayoutIsTheFormsOwn)
{
    TProgressForm& form = Form();
    EXPECT_EQ(form.objectName(), "ProgressForm");
    EXPECT_EQ(form.Caption(), "ProgressForm");
    EXPECT_EQ(form.size(), QSize(278, 106));
    EXPECT_EQ(form.Label1->geometry(), QRect(20, 32, 237, 13));
    EXPECT_TRUE(form.Label1->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(form.LabelText(), "1");
    EXPECT_EQ(form.Button1->geometry(), QRect(100, 68, 75, 25));
    EXPECT_EQ(form.Button1->text(), "&Annulla");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowSystemMenuHint);
}

TEST_F(ProgressFormTest, WorkerRunsInsideTheVisibleDialogAndItsResultEndsIt)
{
    bool wasVisible = false;
    TProgressForm* sender = nullptr;
    Form().SetCaption("Report in preparazione - Vendite");
    Form().OnStart = [&](TProgressForm* s) {
        sender = s;
        wasVisible = s->Visible();
        s->SetLabelText("Pagina in costruzione:  2");
        s->SetModalResult(mrOk);
        // Still running: the dialog ends only once the worker returns.
        QCoreApplication::processEvents();
        EXPECT_TRUE(s->Visible());
    };

    EXPECT_EQ(Run(), mrOk);
    EXPECT_EQ(sender, &Form());
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(Form().Visible());
    EXPECT_EQ(Form().Report, &report);
    EXPECT_EQ(Form().Caption(), "Report in preparazione - Vendite");
    EXPECT_EQ(Form().LabelText(), "Pagina in costruzione:  2");
    EXPECT_EQ(report.Terminated, 0);
}

TEST_F(ProgressFormTest, AnnullaClickStopsTheWorkerWithCancel)
{
    bool sawStop = false;
    Form().OnStart = [&](TProgressForm* s) {
        QTimer::singleShot(0, s, [s] { QTest::mouseClick(s->Button1, Qt::LeftButton); });
        WaitForStop();
        sawStop = report.Terminated != 0;
        s->SetModalResult(report.Terminated ? mrCancel : mrOk);
    };
    EXPECT_EQ(Run(), mrCancel);
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(report.Terminated, 1);
}

TEST_F(ProgressFormTest, EscActsAsTheCancelButton)
{
    Form().OnStart = [&](TProgressForm* s) {
        QTimer::singleShot(0, s, [s] { QTest::keyClick(s->Button1, Qt::Key_Escape); });
        WaitForStop();
        EXPECT_TRUE(s->Visible()); // Esc does not close the dialog under a running worker
        s->SetModalResult(report.Terminated ? mrCancel : mrOk);
    };
    EXPECT_EQ(Run(), mrCancel);
    EXPECT_EQ(report.Terminated, 1);
}

TEST_F(ProgressFormTest, WorkersLastResultWinsOverACancel)
{
    Form().OnStart = [&](TProgressForm* s) {
        QTimer::singleShot(0, s, [s] { s->Button1->click(); });
        WaitForStop();
        EXPECT_EQ(s->ModalResult(), mrCancel);
        s->SetModalResult(mrOk);
    };
    EXPECT_EQ(Run(), mrOk);
    EXPECT_EQ(report.Terminated, 1);
}

TEST_F(ProgressFormTest, WithoutWorkerOnlyTheCancelButtonClosesIt)
{
    Form().OnStart = nullptr;
    QTimer::singleShot(0, &Form(), [this] {
        QCoreApplication::processEvents();
        EXPECT_TRUE(Form().Visible());
        Form().Button1->click();
    });
    EXPECT_EQ(Run(), mrCancel);
    EXPECT_EQ(report.Terminated, 1);
}

TEST_F(ProgressFormTest, ExceptionOfTheWorkerIsShownAndTheDialogWaitsForCancel)
{
    ScopedMessageBoxRecorder boxes;
    Form().OnStart = [](TProgressForm* s) {
        // Pressed by the user after the error box.
        QTimer::singleShot(0, s, [s] {
            EXPECT_TRUE(s->Visible());
            s->Button1->click();
        });
        throw Exception("Campo mancante");
    };
    EXPECT_EQ(Run(), mrCancel);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Campo mancante");
    EXPECT_EQ(boxes.Last().caption, "Errore");
    EXPECT_EQ(report.Terminated, 1);
}

TEST_F(ProgressFormTest, ResultIsResetForEachRun)
{
    Form().OnStart = [](TProgressForm* s) { s->SetModalResult(mrCancel); };
    EXPECT_EQ(Run(), mrCancel);
    Form().OnStart = [](TProgressForm* s) {
        EXPECT_EQ(s->ModalResult(), mrNone);
        s->SetModalResult(mrOk);
    };
    EXPECT_EQ(Run(), mrOk);
}

} // namespace

} // namespace zn
