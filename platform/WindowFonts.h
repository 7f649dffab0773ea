#pragma once
// The windows name the face of the original dialogs ("MS Sans Serif"). Qt
// matches widget fonts through the system's fontconfig alone, which does not
// know that face and would fall back to whatever it likes; the windows get the
// face the program's own fontconfig file picks for it, the one its texts are
// measured with everywhere else.
namespace zn {

// Once, after the Qt application exists and before the first window.
void AliasWindowFaces();

} // namespace zn
