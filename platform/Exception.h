#pragma once
// The one error type of the program and the silent abort.
#include <stdexcept>
#include <string>

namespace zn {

// An error with a user-facing message (UTF-8). Whatever escapes a handler
// of the event loop is shown in the default exception box with this text.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// Ends the current operation without any message box.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

[[noreturn]] inline void Abort() { throw EAbort(); }

} // namespace zn
