#pragma once
// The modal dialog inside which an export runs: the filter's description, a
// progress bar over the prepared pages and a cancel button. The worker does
// not run before or after the modal loop but inside it: RunModal queues the
// start and enters the loop, the start handler calls the worker, and the
// worker lets pending events through after every page, which is when the
// cancel button (or Esc) can act. The worker ends the loop with Close.
#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zn {

class TProgressFilterForm : public QDialog {
    Q_OBJECT

public:
    explicit TProgressFilterForm(QWidget* owner = nullptr);

    // Queues the start, then runs the dialog modally; returns when the
    // modal loop has ended.
    void RunModal();
    // Ends the modal loop, as the worker does when it is done (not a cancel).
    void Close();
    // Moves the progress bar to `pagesDone`. The bar always holds the
    // position, but it is painted at most every RepaintIntervalMs (and at
    // its end), so that a fast export is not spent painting it.
    void SetPosition(int pagesDone);
    static constexpr int RepaintIntervalMs = 50;

    // Sets ExportCancelled and closes the dialog with the Cancel result.
    void Button1Click();
    // Italian captions in place of the form's English ones.
    void FormCreate();

    QLabel* Label1;             // the description of the filter being run
    QProgressBar* ProgressBar1; // maximum: prepared pages; position: pages done
    QPushButton* Button1;       // "&Annulla"

    // The worker; it gets the dialog as sender.
    std::function<void(TProgressFilterForm* sender)> OnStart;

protected:
    // Esc and the window manager's close act as the cancel button.
    void reject() override;

private:
    void WMStart();

    bool closing_ = false; // Close or a cancel is closing the dialog
    QElapsedTimer painted_; // since the bar was last painted; invalid before
};

} // namespace zn
