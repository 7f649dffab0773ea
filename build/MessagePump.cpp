#include "build/MessagePump.h"

#include "platform/MessageLoop.h"

namespace zn {

namespace {

std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }

MessagePumpClock pumpClock = &SteadyNow;
std::chrono::steady_clock::time_point lastPump = SteadyNow();

} // namespace

void ProcessMessagesOnBudget()
{
    if (pumpClock() - lastPump < MessagePollInterval)
        return;
    ProcessMessages();
    // Counted from the end, so that slow event handling does not leave the
    // next record to poll again at once.
    lastPump = pumpClock();
}

void SetMessagePumpClock(MessagePumpClock clock)
{
    pumpClock = clock ? clock : &SteadyNow;
    lastPump = pumpClock();
}

} // namespace zn
