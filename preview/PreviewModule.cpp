#include "preview/PreviewModule.h"

#include <QGuiApplication>

#include "model/EngineState.h"
#include "preview/PreviewCursors.h"
#include "preview/StandardPreview.h"

namespace zn {

namespace {

void FreePreview(TznPreview* preview) { delete preview; }

} // namespace

void InstallPreviewModule()
{
    // Cursors need a GUI application; a tool without one has no windows.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        LoadPreviewCursors();
    SetPreviewFormClass(&TStandardPreview::CreateInstance);
    EngineHooks.FreePreview = &FreePreview;
}

void PreviewModuleEnd() { DestroyPreviewCursors(); }

} // namespace zn
