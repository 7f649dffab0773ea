#pragma once
// Letting events through during long build work on a time budget: often
// enough that the progress dialog's cancel button acts well within 50 ms,
// seldom enough that the event queue is not polled once per record.
#include <chrono>

namespace zn {

// The longest stretch of build work between two looks at the event queue.
inline constexpr std::chrono::milliseconds MessagePollInterval{10};

// Processes the pending events when MessagePollInterval has passed since
// this last did so (or since the clock was set); otherwise returns at once.
void ProcessMessagesOnBudget();

// The clock that ProcessMessagesOnBudget reads; tests put their own in
// place. nullptr restores the steady clock. Either way the budget starts
// again from the clock's present reading.
using MessagePumpClock = std::chrono::steady_clock::time_point (*)();
void SetMessagePumpClock(MessagePumpClock clock);

} // namespace zn
