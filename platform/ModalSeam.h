#pragma once
// The one road of every modal dialog that waits for a person's answer (an
// options dialog, a search dialog): RunModalDialog(dialog) in place of
// dialog.exec(). In the program it is exec(). Tests put a handler in its
// place (ScopedModalResponder): the dialog is shown first, so that its show
// handler has run, then the handler may set its controls and gives the
// result the dialog closes with; no dialog ever waits for a person.
// On the offscreen platform without a handler, nobody could answer: the
// dialog is shown and closed at once as declined (QDialog::Rejected), with a
// line on stderr.
// Dialogs that close themselves (the progress dialogs) run exec() directly.
#include <functional>
#include <string>
#include <vector>

class QDialog;

namespace zn {

// A handler's answer that keeps the result the dialog's own buttons set
// (for a handler that clicks OK or Cancel itself).
constexpr int ModalKeepResult = -1;

// Gets the shown dialog; answers its result (QDialog::Accepted, Rejected) or
// ModalKeepResult.
using ModalDialogHandler = std::function<int(QDialog& dialog)>;

// Runs the dialog modally and answers the result it closed with.
int RunModalDialog(QDialog& dialog);

// Replaces the handler; answers the one that was in place (empty: exec()).
ModalDialogHandler SetModalDialogHandler(ModalDialogHandler handler);

// For its lifetime answers every modal dialog with `result`, after calling
// `adjust` (when set) on the shown dialog. Records the window title of each.
class ScopedModalResponder {
public:
    explicit ScopedModalResponder(int result, std::function<void(QDialog&)> adjust = {});
    ~ScopedModalResponder();
    ScopedModalResponder(const ScopedModalResponder&) = delete;
    ScopedModalResponder& operator=(const ScopedModalResponder&) = delete;

    int Count() const { return static_cast<int>(titles_.size()); }
    const std::vector<std::string>& Titles() const { return titles_; }
    void SetResult(int result) { result_ = result; }
    void SetAdjust(std::function<void(QDialog&)> adjust) { adjust_ = std::move(adjust); }

private:
    int result_;
    std::function<void(QDialog&)> adjust_;
    std::vector<std::string> titles_;
    ModalDialogHandler previous_;
};

} // namespace zn
