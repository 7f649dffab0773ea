// The program itself: its run from the modules' start to their end, and
// its start where no "Reporrt.znf" can be found, which ends before the
// window is shown, with the error on the message-box road (written to
// stderr on the offscreen platform) and a non-zero exit code.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

#include "AppFixture.h"
#include "app/Program.h"
#include "platform/Component.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

namespace zn {
namespace {

TEST(ProgramTest, WithoutTheReportFileTheProgramEndsBeforeItsWindowWithAnError)
{
    // A copy of the program in a folder of its own, so that its own folder
    // (the fallback for the report file) has no sample either.
    QTemporaryDir programFolder;
    QTemporaryDir workFolder;
    ASSERT_TRUE(programFolder.isValid() && workFolder.isValid());
    const QString program = programFolder.filePath("znreport");
    ASSERT_TRUE(QFile::copy(ZN_PROGRAM, program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workFolder.path());
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(30000));
    ASSERT_TRUE(process.waitForFinished(60000)) << "the program kept running";

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const std::string errors = process.readAllStandardError().toStdString();
    EXPECT_NE(errors.find("[Errore] Error reading znReport.AutoLoad: Si è tentato di caricare da disco il report "
                          "'Form1.znReport'. \r\nMa il file 'Reporrt.znf' è inesistente"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(FileExists(PathJoin(workFolder.path().toStdString(), "znReport.rtf")));
}

TEST(ProgramTest, RunsTheMessageLoopUntilTheMainWindowIsClosed)
{
    ScopedMessageBoxRecorder boxes;
    bool shown = false;
    EXPECT_EQ(RunProgramOnSample([&shown] { shown = CloseMainWindow(); }), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(FindGlobalComponent("Form1"), nullptr); // freed before the modules ended
}

} // namespace
} // namespace zn
