#include "app/Program.h"

#include <QApplication>

#include <exception>

#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "build/Band.h"
#include "build/BandAggregates.h"
#include "build/BuildModule.h"
#include "build/PageBuilder.h"
#include "build/SubReports.h"
#include "export/ExportFilter.h"
#include "export/RichExportFilter.h"
#include "model/EngineState.h"
#include "model/PrinterSettings.h"
#include "platform/MessageBox.h"
#include "preview/PreviewModule.h"

namespace zn {

ProgramModules::ProgramModules()
{
    // The constant tables, the name look-ups and the evaluator have nothing
    // to start (the evaluator is made on first use).
    InstallPreviewModule();
    PrinterModuleStart();
    // The build progress dialog and the building machinery hand the engine
    // their hooks before it starts.
    InstallBuildModule();
    InstallBandModule();
    InstallBandAggregates();
    InstallPageBuilder();
    InstallSubReportModule();
    EngineStart();
    InstallRtfExportModule();
}

ProgramModules::~ProgramModules()
{
    ReleaseExportFilters();
    EngineEnd();
    PrinterModuleEnd();
    PreviewModuleEnd();
}

std::unique_ptr<TForm1> CreateMainForm()
{
    try {
        return std::make_unique<TForm1>();
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return nullptr;
}

int RunProgram()
{
    // Qt's own dialogs speak the program's language from the start.
    TQtTranslations translations;
    ProgramModules modules;
    std::unique_ptr<TForm1> form = CreateMainForm();
    if (!form)
        return 1;
    form->show();
    const int code = QApplication::exec();
    // The window and its report go before the modules end.
    form.reset();
    return code;
}

} // namespace zn
