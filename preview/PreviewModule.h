#pragma once
// Start and end of the preview module: what the engine and the reports need
// from it. The program calls the start before the engine starts, and the
// end after the engine has ended.
namespace zn {

// Loads the eleven preview cursors as screen cursors 23 to 33 (with a Qt
// application), registers TStandardPreview as the class of preview windows
// and lets the engine free the previews still open at its end.
void InstallPreviewModule();
// Destroys the cursors 23 to 33.
void PreviewModuleEnd();

} // namespace zn
