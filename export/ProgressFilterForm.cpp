#include "export/ProgressFilterForm.h"

#include "model/EngineState.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace zn {

TProgressFilterForm::TProgressFilterForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("ProgressFilterForm");
    setWindowTitle("Export...");
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(278, 106); // client area, pixels

    Label1 = new QLabel("Label1", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 16, 262, 13);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(8, 32, 257, 16);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    Button1 = new QPushButton("&Cancel", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(100, 68, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

void TProgressFilterForm::FormCreate()
{
    setWindowTitle("Esportazione...");
    Button1->setText("&Annulla");
}

void TProgressFilterForm::RunModal()
{
    closing_ = false;
    // Handled only once the modal loop runs, so the dialog is on the screen
    // before the worker starts.
    QMetaObject::invokeMethod(this, [this] { WMStart(); }, Qt::QueuedConnection);
    // The worker runs within this call, so after a cancel exec returns only when OnStart has
    // returned too.
    exec();
}

void TProgressFilterForm::WMStart()
{
    if (!OnStart)
        return;
    try {
        OnStart(this);
    } catch (const std::exception& error) {
        // The dialog stays open; its cancel button closes it.
        ShowException(error);
    } catch (...) {
        ShowException(Exception("Errore sconosciuto durante l'esportazione"));
    }
    // A dialog left open after an error shows the position reached.
    ProgressBar1->setUpdatesEnabled(true);
}

void TProgressFilterForm::Close()
{
    if (closing_)
        return;
    // Set before done, which may lead back into reject; reject would otherwise count this normal
    // end as a cancel.
    closing_ = true;
    done(QDialog::Rejected);
}

void TProgressFilterForm::SetPosition(int pagesDone)
{
    const bool paint = !painted_.isValid() || painted_.elapsed() >= RepaintIntervalMs ||
                       pagesDone >= ProgressBar1->maximum();
    // Turning updates back on schedules the paint of what was held back.
    ProgressBar1->setUpdatesEnabled(paint);
    ProgressBar1->setValue(pagesDone);
    if (paint)
        painted_.start();
}

void TProgressFilterForm::Button1Click()
{
    // Set ahead of the closing_ test, so a click counts even while the dialog is closing. The
    // worker looks at it before each page.
    ExportCancelled = 1;
    if (closing_)
        return;
    closing_ = true;
    done(QDialog::Rejected);
}

void TProgressFilterForm::reject()
{
    // Closing the dialog (done) may come back here through its close event.
    if (closing_)
        return;
    Button1Click();
}

} // namespace zn
