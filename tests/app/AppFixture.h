#pragma once
// The program's start for one test: the modules started as the program
// starts them, a fresh folder as the current directory, and (on request)
// the sample report "Reporrt.znf" copied into it.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Program.h"
#include "platform/FileSystem.h"

namespace zn {

// Where the build put the sample report next to the program.
inline std::string SampleReportPath() { return ZN_SAMPLE_REPORT; }

// The whole contents of a file (empty when it cannot be read).
inline std::string ReadWholeFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// Runs the whole program (RunProgram) with a fresh folder holding the sample
// report as its current directory; inLoop runs once the message loop is up,
// and closes the main window when it is done. A deadline ends the loop
// should the window stay open. Answers the program's exit code.
inline int RunProgramOnSample(const std::function<void()>& inLoop)
{
    QTemporaryDir folder;
    CurrentDirGuard savedDir;
    EXPECT_TRUE(folder.isValid());
    EXPECT_TRUE(QFile::copy(QString::fromStdString(SampleReportPath()), folder.filePath("Reporrt.znf")));
    EXPECT_TRUE(SetCurrentDir(folder.path().toStdString()));
    QTimer::singleShot(0, inLoop);
    QTimer deadline; // never wait for ever; gone with the run
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, qApp, &QCoreApplication::quit);
    deadline.start(30000);
    return RunProgram();
}

// Closes the program's main window, when it is shown; answers whether it was.
inline bool CloseMainWindow()
{
    bool shown = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "Form1" && widget->isVisible()) {
            shown = true;
            widget->close();
        }
    return shown;
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(SetCurrentDir(Folder()));
        modules_ = std::make_unique<ProgramModules>();
    }
    void TearDown() override { modules_.reset(); }

    std::string Folder() const { return folder_.path().toStdString(); }
    std::string InFolder(const std::string& name) const { return PathJoin(Folder(), name); }

    // The sample report as "Reporrt.znf" in the current directory.
    void CopySample()
    {
        ASSERT_TRUE(FileExists(SampleReportPath())) << SampleReportPath();
        ASSERT_TRUE(QFile::copy(QString::fromStdString(SampleReportPath()),
                                QString::fromStdString(InFolder("Reporrt.znf"))));
    }

private:
    QTemporaryDir folder_;
    CurrentDirGuard savedDir_; // back in its folder before the temporary one goes
    std::unique_ptr<ProgramModules> modules_;
};

} // namespace zn
