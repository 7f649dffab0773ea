#pragma once
// The small modal dialog under which building and printing run. The work
// runs inside the dialog's modal loop: the dialog posts itself a start call
// and shows itself modally; the start call runs the worker, which processes
// pending events as it goes, so that "&Annulla" (or Esc) can stop it.
#include <QDialog>

#include <functional>
#include <string>

#include "platform/ModalResult.h"

class QLabel;
class QPushButton;

namespace zn {

class TznReport;
class TProgressForm;

// The worker of one run; it receives the dialog as Sender.
using TProgressStartEvent = std::function<void(TProgressForm* sender)>;

class TProgressForm : public QDialog {
public:
    // Hidden, without owner; client area 278 x 106.
    TProgressForm();
    ~TProgressForm() override;

    // Stores Report, posts the start call and runs the dialog modally;
    // answers the modal result that ended it.
    TModalResult RunModal(TznReport* report);
    // The start call: runs OnStart with the dialog when it is assigned. An
    // exception that escapes the worker goes to the default exception box
    // and the dialog stays open.
    void WMStart();
    // "&Annulla": stops the report and makes the result mrCancel.
    void Button1Click();

    // A result other than mrNone ends the modal run once no worker is
    // running any more (the worker's last word wins).
    void SetModalResult(TModalResult result);
    TModalResult ModalResult() const { return modalResult_; }

    // The dialog's caption and the progress text, UTF-8.
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void SetLabelText(const std::string& text);
    std::string LabelText() const;
    bool Visible() const { return isVisible(); }

    QLabel* Label1;
    QPushButton* Button1;

    TznReport* Report = nullptr;
    TProgressStartEvent OnStart;
    std::string FirstCaption; // label prefix of the current user; the page number follows it

    // Esc and a close request act as the cancel button.
    void reject() override;

private:
    void FormCreate();

    TModalResult modalResult_ = mrNone;
    int running_ = 0;        // depth of workers running inside the start call
    bool inModalRun_ = false;
};

} // namespace zn
