#include "build/BuildModule.h"

#include <QApplication>

#include "build/ProgressForm.h"
#include "model/EngineState.h"

namespace zn {

namespace {

TProgressForm* CreateProgressForm()
{
    // Widgets need a Qt application; a tool without one builds without the dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    return new TProgressForm();
}

void FreeProgressForm(TProgressForm* form) { delete form; }

} // namespace

void InstallBuildModule()
{
    EngineHooks.CreateProgressForm = &CreateProgressForm;
    EngineHooks.FreeProgressForm = &FreeProgressForm;
}

} // namespace zn
