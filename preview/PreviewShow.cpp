#include "preview/PreviewShow.h"

#include "build/EMFPages.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "platform/MessageBox.h"
#include "preview/Preview.h"

namespace zn {

namespace {

// Whatever way the road ends, the report keeps no prepared pages and no
// recorded error.
class AfterPreview {
public:
    explicit AfterPreview(TznReport& report) : report_(report) {}
    ~AfterPreview()
    {
        BuildFailed = 0;
        if (report_.EMFPages)
            report_.EMFPages->Clear();
    }
    AfterPreview(const AfterPreview&) = delete;
    AfterPreview& operator=(const AfterPreview&) = delete;

private:
    TznReport& report_;
};

} // namespace

std::string PreviewCaption(const TznReport& report)
{
    std::string caption = "Anteprima";
    if (!report.Title.empty())
        caption += " - " + report.Title;
    return caption;
}

void TznReport::PrepareAndPreview()
{
    AfterPreview after(*this);
    // A build cancelled without an error still shows the pages built so far.
    Prepare();
    if (BuildFailed)
        MessageBox(BuildErrorText, "Errore", MessageIcon::Error, MessageButtons::Ok);
    else
        OpenPreviewWindow();
}

void TznReport::OpenPreviewWindow()
{
    PrintJobActive = 0;
    const std::string caption = PreviewCaption(*this);
    TznPreview* preview = PreviewFormClass ? PreviewFormClass(nullptr) : new TznPreview(nullptr);
    if (OpenPreviews)
        OpenPreviews->push_back(preview);
    preview->SetCaption(caption);
    preview->ShowPrepared(this);
}

} // namespace zn
