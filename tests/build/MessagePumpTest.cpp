// Events during a long build: the build lets them through on a time
// budget, so that a click on the progress dialog's cancel button, or any
// other queued event, is handled before 50 ms of build time have passed,
// with and without the dialog. The build's clock is a test clock that
// advances 1 ms per record drawn.
#include "build/MessagePump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPushButton>

#include <chrono>
#include <string>

#include "build/ProgressForm.h"
#include "build/ReportBuildSupport.h"
#include "model/EngineState.h"
#include "model/Kinds.h"

namespace zn {
namespace {

using buildtest::ProgramModulesScope;
using buildtest::ReportOnForm;

std::chrono::steady_clock::time_point testNow{};
std::chrono::steady_clock::time_point TestClock() { return testNow; }

class MessagePumpTest : public ::testing::TestWithParam<bool> {
protected:
    MessagePumpTest() : r(*t.report)
    {
        t.AddCountedSource("Righe", Records);
        t.AddBand(t.Page(0), bkMasterData, 100, 20, 0, "Righe");
        t.AddMemo(t.Page(0), 100, 100, "[LINE#]");
        SetMessagePumpClock(&TestClock);
    }
    ~MessagePumpTest() override { SetMessagePumpClock(nullptr); }

    static constexpr int Records = 2000;
    static constexpr int PostedAtRecord = 123;

    ProgramModulesScope modules;
    ReportOnForm t;
    TznReport& r;
};

TEST_P(MessagePumpTest, AQueuedEventIsHandledWithinFiftyMillisecondsOfBuildTime)
{
    const bool underDialog = GetParam();
    ASSERT_TRUE(!underDialog || ProgressForm != nullptr);
    r.ShowProgress = underDialog;
    int drawn = 0;
    int handledAt = -1;
    r.OnDrawObject = [&](TznView* view) {
        if (view->ObjectType != okMemo)
            return;
        ++drawn;
        testNow += std::chrono::milliseconds(1);
        if (drawn != PostedAtRecord)
            return;
        // As a click on the cancel button arrives: through the event queue.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                handledAt = drawn;
                if (underDialog)
                    ProgressForm->Button1->click();
            },
            Qt::QueuedConnection);
    };

    const bool completed = r.Prepare();

    ASSERT_GE(handledAt, PostedAtRecord);
    EXPECT_LE(handledAt - PostedAtRecord, 50);
    if (underDialog) {
        EXPECT_FALSE(completed);
        EXPECT_LE(drawn - PostedAtRecord, 51); // the record under way when the click came is finished
    } else {
        EXPECT_EQ(drawn, Records);
    }
}

INSTANTIATE_TEST_SUITE_P(DialogOrNot, MessagePumpTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "UnderTheDialog" : "WithoutTheDialog");
                         });

} // namespace
} // namespace zn
