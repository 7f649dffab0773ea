#pragma once
// Starts the printer and engine modules for one test and ends them after it,
// as the program does around its run.
#include "model/EngineState.h"
#include "model/PrinterSettings.h"

namespace zn {

class EngineScope {
public:
    EngineScope()
    {
        PrinterModuleStart();
        EngineStart();
    }
    ~EngineScope()
    {
        EngineEnd();
        PrinterModuleEnd();
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;
};

} // namespace zn
