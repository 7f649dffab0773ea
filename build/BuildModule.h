#pragma once
// Start of the report-building module: what the engine module needs from it.
// The program and tests call it before EngineStart.
namespace zn {

// Installs the engine hooks that create and free the shared progress
// dialog (none is created without a Qt application).
void InstallBuildModule();

} // namespace zn
