#pragma once
// The road from "show me the report" to a preview window:
// TznReport::PrepareAndPreview and TznReport::OpenPreviewWindow (declared
// with the report). Preparing, then either the build error in an "Errore"
// box or a window of PreviewFormClass over the prepared pages (modal and
// maximized while ModalPreview is on, else on top over a private copy);
// then the report's own prepared pages are freed and the error is cleared.
#include <string>

namespace zn {

class TznReport;

// The caption of a report's preview: "Anteprima", and " - " + Title when
// the report has a title.
std::string PreviewCaption(const TznReport& report);

} // namespace zn
