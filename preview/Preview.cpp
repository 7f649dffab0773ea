#include "preview/Preview.h"

#include <QHideEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

#include "build/EMFPages.h"
#include "expr/Expr.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "platform/EmfPlayer.h"
#include "platform/Exception.h"
#include "platform/ModalSeam.h"
#include "platform/Stream.h"

namespace zn {

TznPreview::TznPreview(TComponent* owner) : QDialog(nullptr), TComponent(owner) {}

TznPreview::~TznPreview()
{
    FreePrivateReport();
    // A window freed while still listed must not be freed again at shut-down.
    if (OpenPreviews) {
        auto it = std::find(OpenPreviews->begin(), OpenPreviews->end(), this);
        if (it != OpenPreviews->end())
            OpenPreviews->erase(it);
    }
}

void TznPreview::DrawPage(QPainter& dc, int32_t pageIndex, const TRect& rect)
{
    if (!Report || !Report->EMFPages)
        return;
    const TPreparedPage* page = Report->EMFPages->Items(pageIndex);
    if (!page->Metafile)
        return;
    try {
        EmfPlayer::play(dc, *page->Metafile,
                        QRectF(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top));
    } catch (const Exception&) {
        // A damaged page stays partly drawn; the next paint tries again.
    }
}

void TznPreview::ShowPrepared(TznReport* report)
{
    if (isVisible()) {
        // Shown again with other pages: the window stays listed and alive,
        // so hiding it here is not its closing.
        suppressHideHandling_ = true;
        hide();
        suppressHideHandling_ = false;
    }
    FreePrivateReport();
    Modal = report->ModalPreview ? 1 : 0;
    if (Modal) {
        Report = report;
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        setWindowState(Qt::WindowMaximized);
        RunModalDialog(*this);
        return;
    }

    CopyStream = std::make_unique<TMemoryStream>();
    report->EMFPages->WriteToStream(*CopyStream);
    Report = new TznReport(Owner());
    ownsReport_ = true;
    // The private report only holds pages: expressions keep being answered
    // by the shown report.
    SetExprValueHandler(
        [report](const std::string& name, const std::vector<std::string>* args, Variant& value) {
            report->ResolveIdentifier(name, args, value);
        },
        report);
    CopyStream->Seek(0, SeekOrigin::soBeginning);
    const uint8_t savedVersion = FileVersion;
    FileVersion = 29;
    try {
        Report->EMFPages->ReadFromStream(*CopyStream);
    } catch (...) {
        FileVersion = savedVersion;
        CopyStream.reset();
        throw;
    }
    FileVersion = savedVersion;
    CopyStream.reset();

    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowState(Qt::WindowMaximized);
    show();
}

std::string TznPreview::Caption() const { return windowTitle().toStdString(); }

void TznPreview::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TznPreview::HandleHide()
{
    if (OnHide)
        OnHide();
    if (!Modal)
        FreePrivateReport();
    if (OpenPreviews) {
        auto it = std::find(OpenPreviews->begin(), OpenPreviews->end(), this);
        if (it != OpenPreviews->end())
            OpenPreviews->erase(it);
    }
    // Freed once the events pending for it have been handled.
    deleteLater();
}

void TznPreview::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Minimizing is not hiding; nor is a change of the window's frame.
    if (event->spontaneous() || suppressHideHandling_)
        return;
    HandleHide();
}

void TznPreview::FreePrivateReport()
{
    if (!ownsReport_)
        return;
    ownsReport_ = false;
    TznReport* report = Report;
    Report = nullptr;
    delete report;
}

} // namespace zn
