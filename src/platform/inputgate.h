#pragma once
#include <QtGlobal>

// Keys and clicks made while the program waited on the database for a step
// that then failed are dropped, not delivered when the window wakes: by then
// a box or another field has the focus, and a digit meant for one field
// would land in another. Events carry the time they were made (the window
// system's clock); the gate learns how that clock stands to its own from the
// events it sees delivered at once.
namespace platform {

// The program's own clock for the gate, in milliseconds.
qint64 inputClockMs();

// Starts watching input, so that the gate knows the window system's clock
// before it has to judge an event by it. Called when the database is first
// connected; calling it again does nothing.
void watchInput();

// Input made between `fromMs` and `toMs` (inputClockMs()) and not yet
// delivered is dropped when it arrives. Safe to call before any window
// exists; does nothing without an application object.
void dropInputMadeBetween(qint64 fromMs, qint64 toMs);

// Keys and clicks dropped so far (for tests and the log).
int droppedInputCount();

} // namespace platform
