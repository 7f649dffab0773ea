// The program: the application object, then the modules, the main window
// and the message loop (app/Program.h).
#include "app/Application.h"
#include "app/Program.h"

int main(int argc, char** argv)
{
    zn::TApplication application(argc, argv);
    return zn::RunProgram();
}
