#pragma once
// The event loop as long work sees it: letting pending events through (so
// that a progress dialog's cancel button acts) and whether windows can be
// shown at all (a tool without a widget application builds and exports
// without its progress dialogs).
namespace zn {

// Handles the events waiting in the queue, then returns; nothing without an
// application object.
void ProcessMessages();

// A widget application exists, so dialogs can be created.
bool WidgetsAvailable();

} // namespace zn
