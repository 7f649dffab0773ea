#pragma once
// The one road of every message box. In the program it shows a modal Qt
// message box; without a Qt application (a tool, a test without GUI), off
// the GUI thread or on the offscreen platform it writes the caption and text
// to stderr and answers the box's default button. Tests
// put a handler in its place (ScopedMessageBoxRecorder) that records each
// call and gives a chosen answer, so no box ever waits for a person.
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace zn {

enum class MessageIcon { None, Error, Warning, Information, Question };

enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// Answers: the pressed button.
constexpr int idOk = 1;
constexpr int idCancel = 2;
constexpr int idAbort = 3;
constexpr int idRetry = 4;
constexpr int idIgnore = 5;
constexpr int idYes = 6;
constexpr int idNo = 7;

struct MessageBoxCall {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

// The answer of a box nobody can press: its first button.
int DefaultAnswer(MessageButtons buttons);

int MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
               MessageButtons buttons = MessageButtons::Ok);

// The default exception box: the exception's text with the caption "Errore"
// and the error icon. An abort (zn::EAbort) shows nothing.
void ShowException(const std::exception& error);

// Replaces the box; answers the handler that was in place (empty: Qt).
using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// For its lifetime, records every box instead of showing it. Answers are
// taken from the queue given with QueueAnswer, then the fixed answer.
class ScopedMessageBoxRecorder {
public:
    explicit ScopedMessageBoxRecorder(int answer = idOk);
    ~ScopedMessageBoxRecorder();
    ScopedMessageBoxRecorder(const ScopedMessageBoxRecorder&) = delete;
    ScopedMessageBoxRecorder& operator=(const ScopedMessageBoxRecorder&) = delete;

    const std::vector<MessageBoxCall>& Calls() const { return calls_; }
    int Count() const { return static_cast<int>(calls_.size()); }
    const MessageBoxCall& Last() const { return calls_.back(); }
    void Clear() { calls_.clear(); }
    void SetAnswer(int answer) { answer_ = answer; }
    void QueueAnswer(int answer) { queued_.push_back(answer); }

private:
    std::vector<MessageBoxCall> calls_;
    std::vector<int> queued_;
    int answer_;
    MessageBoxHandler previous_;
};

} // namespace zn
