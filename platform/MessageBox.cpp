/*
 * Sends message boxes through one replaceable handler, falling back to a Qt box when none is set.
 * MessageBox packs its arguments into a call record and gives it to the handler or to ShowQtBox,
 * which translates icon, buttons and answer between this interface and Qt. Where no box can be
 * shown, ShowQtBox prints the text and returns DefaultAnswer. The handler is shared by the whole
 * process and has no lock, so replacing it while another thread shows a box needs outside
 * coordination.
 */
#include "platform/MessageBox.h"

#include "platform/Exception.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>

namespace zn {

namespace {

// Being local to the function, the handler is constructed on first use, so it is ready even for
// calls made while other globals are being initialised. Empty means the Qt box.
MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

// Texts of the engine end lines with CR LF, LF CR or a lone CR; the box
// wants one line feed per line end.
QString DisplayText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Two different characters in a row count as one line end, two equal ones as two: CR
            // LF gives one line feed, CR CR gives two.
            const char other = c == '\r' ? '\n' : '\r';
            if (i + 1 < text.size() && text[i + 1] == other)
                ++i;
            out.push_back('\n');
        } else {
            out.push_back(c);
        }
    }
    return QString::fromStdString(out);
}

QMessageBox::Icon QtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

// The default button here must agree with DefaultAnswer, so that pressing Enter and running
// without a screen give the same reply.
ButtonSet QtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};
    case MessageButtons::AbortRetryIgnore:
        return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort};
    case MessageButtons::YesNoCancel: return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes};
    case MessageButtons::YesNo: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
    case MessageButtons::RetryCancel: return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry};
    case MessageButtons::Ok: break;
    }
    return {QMessageBox::Ok, QMessageBox::Ok};
}

// exec() returns the standard button's value; the second switch is reached when that matches none
// of the known buttons.
int AnswerOf(int qtButton, MessageButtons buttons)
{
    switch (qtButton) {
    case QMessageBox::Ok: return idOk;
    case QMessageBox::Cancel: return idCancel;
    case QMessageBox::Abort: return idAbort;
    case QMessageBox::Retry: return idRetry;
    case QMessageBox::Ignore: return idIgnore;
    case QMessageBox::Yes: return idYes;
    case QMessageBox::No: return idNo;
    default: break;
    }
    // Closed without a button (Escape, the close box): cancel where there is one.
    switch (buttons) {
    case MessageButtons::Ok: return idOk;
    case MessageButtons::YesNo: return idNo;
    case MessageButtons::AbortRetryIgnore: return idAbort;
    default: return idCancel;
    }
}

int ShowQtBox(const MessageBoxCall& call)
{
    // The cast gives null both without an application and with one that has no widgets. That test
    // must stay first below, since app->thread() needs a real object.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // On the offscreen platform nobody could ever press a button: never wait.
    if (!app || QThread::currentThread() != app->thread() ||
        QGuiApplication::platformName() == QLatin1String("offscreen")) {
        const std::string line = "[" + call.caption + "] " + call.text + "\n";
        std::fputs(line.c_str(), stderr);
        return DefaultAnswer(call.buttons);
    }
    const ButtonSet set = QtButtons(call.buttons);
    QMessageBox box(QtIcon(call.icon), QString::fromStdString(call.caption), DisplayText(call.text), set.buttons,
                    QApplication::activeWindow());
    box.setDefaultButton(set.defaultButton);
    return AnswerOf(box.exec(), call.buttons);
}

} // namespace

// This differs from closing a box without a button: a YesNo box answers idYes here, while AnswerOf
// turns a closed one into idNo.
int DefaultAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::AbortRetryIgnore: return idAbort;
    case MessageButtons::YesNoCancel:
    case MessageButtons::YesNo: return idYes;
    case MessageButtons::RetryCancel: return idRetry;
    case MessageButtons::Ok:
    case MessageButtons::OkCancel: break;
    }
    return idOk;
}

int MessageBox(const std::string& text, const std::string& caption, MessageIcon icon, MessageButtons buttons)
{
    const MessageBoxCall call{text, caption, icon, buttons};
    // A copy, so that a handler may replace itself while it runs.
    const MessageBoxHandler handler = Handler();
    if (handler)
        return handler(call);
    return ShowQtBox(call);
}

void ShowException(const std::exception& error)
{
    // The pointer form of the cast yields null on a mismatch instead of throwing, and it also
    // matches classes derived from EAbort.
    if (dynamic_cast<const EAbort*>(&error))
        return;
    MessageBox(error.what(), "Errore", MessageIcon::Error, MessageButtons::Ok);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    // A moved-from std::function has an unspecified state, so the new handler is assigned right
    // after the move.
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

ScopedMessageBoxRecorder::ScopedMessageBoxRecorder(int answer) : answer_(answer)
{
    // The handler holds this object's address, so the recorder must outlive its installation.
    // Nested recorders have to end in reverse order, because each puts back the handler it found.
    previous_ = SetMessageBoxHandler([this](const MessageBoxCall& call) {
        calls_.push_back(call);
        // Queued answers go first, oldest first: with idNo and idCancel queued and idOk fixed, the
        // replies are idNo, idCancel, then idOk from there on.
        if (!queued_.empty()) {
            const int next = queued_.front();
            queued_.erase(queued_.begin());
            return next;
        }
        return answer_;
    });
}

ScopedMessageBoxRecorder::~ScopedMessageBoxRecorder()
{
    SetMessageBoxHandler(std::move(previous_));
}

} // namespace zn
