#pragma once
// The program module: the start routines of the engine's modules in their
// fixed order (and their end routines in reverse), the building of the
// main window, and the run of the whole program.
#include <memory>

namespace zn {

class TForm1;

// Runs the modules' start routines for its lifetime and their end routines,
// in the reverse order, when it goes. A Qt application must exist first:
// the modules' dialogs, cursors and the build progress dialog are widgets.
class ProgramModules {
public:
    ProgramModules();
    ~ProgramModules();
    ProgramModules(const ProgramModules&) = delete;
    ProgramModules& operator=(const ProgramModules&) = delete;
};

// The main window built from its form description. A failure while it is
// built (the report file refused or missing) is shown in the default
// exception box and answers null: the window is never shown.
std::unique_ptr<TForm1> CreateMainForm();

// The whole program on an existing Qt application: Qt's Italian texts
// (where installed), module starts, main window, message loop until the
// window closes, module ends. Answers the exit code: non-zero when the main
// window could not be built.
int RunProgram();

} // namespace zn
