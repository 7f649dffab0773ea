#include "platform/ModalSeam.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>

#include <cstdio>

namespace zn {

namespace {

ModalDialogHandler& Handler()
{
    static ModalDialogHandler handler;
    return handler;
}

// Closes a dialog that a handler (or nobody) answered, as a person's click would.
int CloseWith(QDialog& dialog, int result)
{
    if (result == ModalKeepResult)
        return dialog.result();
    // done() closes a visible dialog; one that the handler already closed just has its result
    // replaced.
    if (dialog.isVisible())
        dialog.done(result);
    else
        dialog.setResult(result);
    return result;
}

} // namespace

int RunModalDialog(QDialog& dialog)
{
    // A copy, so that a handler may replace itself while it runs.
    const ModalDialogHandler handler = Handler();
    if (!handler && QGuiApplication::platformName() != QLatin1String("offscreen"))
        return dialog.exec();

    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (!handler) {
        const std::string line = "[" + dialog.windowTitle().toStdString() + "] declined: nobody can answer\n";
        std::fputs(line.c_str(), stderr);
        return CloseWith(dialog, QDialog::Rejected);
    }
    // A dialog that frees itself once hidden (a preview) may be gone when
    // the handler returns, as after exec().
    const QPointer<QDialog> alive(&dialog);
    int result = QDialog::Rejected;
    try {
        result = handler(dialog);
    } catch (...) {
        if (alive)
            dialog.hide();
        throw;
    }
    if (!alive)
        return result == ModalKeepResult ? QDialog::Rejected : result;
    return CloseWith(dialog, result);
}

ModalDialogHandler SetModalDialogHandler(ModalDialogHandler handler)
{
    ModalDialogHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

ScopedModalResponder::ScopedModalResponder(int result, std::function<void(QDialog&)> adjust)
    : result_(result), adjust_(std::move(adjust))
{
    // The title is recorded before adjust_ can change it or throw.
    previous_ = SetModalDialogHandler([this](QDialog& dialog) {
        titles_.push_back(dialog.windowTitle().toStdString());
        if (adjust_)
            adjust_(dialog);
        return result_;
    });
}

ScopedModalResponder::~ScopedModalResponder()
{
    SetModalDialogHandler(std::move(previous_));
}

} // namespace zn
