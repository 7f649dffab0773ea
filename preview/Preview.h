#pragma once
// The base form of every preview window: the report whose prepared pages it
// shows, how it shows them (modally on the report itself, or on top of the
// other windows over a private copy of the pages), what happens when it is
// hidden, and the one operation through which any prepared page is drawn
// into a device (the screen, the printer, an image). The report prepares
// and opens its windows, of class PreviewFormClass, in
// TznReport::PrepareAndPreview and TznReport::OpenPreviewWindow
// (PreviewShow.cpp), and lists them in OpenPreviews.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/GraphicsTypes.h"

class QPainter;

namespace zn {

class TMemoryStream;
class TznReport;

class TznPreview : public QDialog, public TComponent {
public:
    // A window without a Qt parent; owner (may be null) frees it.
    explicit TznPreview(TComponent* owner = nullptr);
    ~TznPreview() override;

    // Draws prepared page pageIndex of Report into rect of dc (logical
    // coordinates of the painter), the metafile's picture frame stretched
    // onto rect. Preview classes override it.
    virtual void DrawPage(QPainter& dc, int32_t pageIndex, const TRect& rect);

    // Shows the prepared pages of report: modally while its ModalPreview is
    // on (returns when the window is closed), else on top of the other
    // windows over a private copy of the pages (returns at once).
    void ShowPrepared(TznReport* report);

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    // The form's hide event, run first when the window is hidden.
    std::function<void()> OnHide;

    // The report whose prepared pages are shown: the shown report itself for
    // a modal preview, a private report of the window's own otherwise.
    TznReport* Report = nullptr;
    // Used once, to copy the prepared pages into the private report.
    std::unique_ptr<TMemoryStream> CopyStream;
    uint8_t Modal = 0;

protected:
    // Runs when the window is hidden: the hide event, the private report
    // freed, the window taken off the open previews and released.
    virtual void HandleHide();
    void hideEvent(QHideEvent* event) override;

    // While set, hiding the window is not its closing (a frame change).
    bool suppressHideHandling_ = false;

private:
    void FreePrivateReport();

    bool ownsReport_ = false;
};

} // namespace zn
