/*
 * Runs a worker inside a modal dialog and lets the user stop it. RunModal queues WMStart and
 * enters the modal loop, which then delivers that call and so runs OnStart. Button1Click flags the
 * report and stores a result, and the dialog closes only after the worker has returned.
 */
#include "build/ProgressForm.h"

#include <QFont>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QStyle>

#include <exception>

#include "model/Report.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"

namespace zn {

TProgressForm::TProgressForm()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Label1(new QLabel(this)), Button1(new QPushButton(this))
{
    setObjectName("ProgressForm");
    setWindowTitle("ProgressForm");
    setModal(true);
    QFont formFont("MS Sans Serif");
    formFont.setPixelSize(11);
    setFont(formFont);
    setFixedSize(278, 106);

    Label1->setObjectName("Label1");
    Label1->setGeometry(20, 32, 237, 13);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setText("1");

    Button1->setObjectName("Button1");
    Button1->setGeometry(100, 68, 75, 25);
    Button1->setText("&Cancel");
    Button1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    Button1->setFocus();
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    FormCreate();
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::FormCreate() { Button1->setText("&Annulla"); }

TModalResult TProgressForm::RunModal(TznReport* report)
{
    Report = report;
    // A result left from an earlier run would close the dialog as soon as the new worker returned.
    modalResult_ = mrNone;
    // Queued, because exec() blocks: a direct call would finish the work before the dialog was
    // shown.
    QMetaObject::invokeMethod(this, [this] { WMStart(); }, Qt::QueuedConnection);
    inModalRun_ = true;
    const int result = exec();
    inModalRun_ = false;
    return result;
}

void TProgressForm::WMStart()
{
    if (!OnStart)
        return;
    ++running_;
    try {
        OnStart(this);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception("Errore sconosciuto"));
    }
    --running_;
    // Applies a result stored during the work: after a cancel, running_ was 1 and only mrCancel
    // was kept; now it is 0 and exec() returns mrCancel.
    if (running_ == 0 && modalResult_ != mrNone && inModalRun_)
        done(modalResult_);
}

void TProgressForm::Button1Click()
{
    // Only a request: the worker goes on until it checks Terminated.
    if (Report)
        Report->Terminated = 1;
    SetModalResult(mrCancel);
}

// QDialog::reject is not called, as it would end the modal loop under a running worker.
void TProgressForm::reject() { Button1Click(); }

void TProgressForm::SetModalResult(TModalResult result)
{
    modalResult_ = result;
    // While a worker runs, the dialog ends only when the worker has returned.
    if (result != mrNone && running_ == 0 && inModalRun_)
        done(result);
}

void TProgressForm::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

std::string TProgressForm::Caption() const { return windowTitle().toStdString(); }

void TProgressForm::SetLabelText(const std::string& text) { Label1->setText(QString::fromStdString(text)); }

std::string TProgressForm::LabelText() const { return Label1->text().toStdString(); }

} // namespace zn
