// What every target needs once per process: a Qt application on the
// offscreen platform (fonts, painting), the started engine, and message boxes
// that answer at once without writing anything.
#include "fuzz/FuzzTarget.h"

#include "model/EngineState.h"
#include "model/PrinterSettings.h"
#include "platform/MessageBox.h"

#include <QApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the process; libFuzzer ends it with exit().
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    zn::PrinterModuleStart();
    zn::EngineStart();
    zn::SetMessageBoxHandler([](const zn::MessageBoxCall& call) { return zn::DefaultAnswer(call.buttons); });
    return 0;
}
