#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

// Keys and clicks made while the program waited on the database for a step
// that then failed are dropped, not delivered when the window wakes: by then
// a box or another field has the focus, and a digit meant for one field
// would land in another. Only input surely made during the wait is dropped:
// what arrives in the first moments after it (it waited in the queue) and,
// by its time stamp, was made inside it, with the window system's clock
// known to run with the program's; text an input method commits in those
// moments has no time stamp, and waited in the queue all the same. What is
// dropped is always told: by the box that tells the failure, else by a
// notice of its own.
namespace platform {

// What the user reads when keys or clicks were not taken.
inline const QString kInputNotTakenMessage =
    QStringLiteral("แป้นที่กดและการคลิกระหว่างรอไม่ได้รับ กรุณาทำรายการนั้นใหม่เมื่อติดต่อฐานข้อมูลได้");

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

// Whether input of a wait that just ended may still be dropped, and no box
// has told it yet: a box shown now should say so.
bool inputMayBeDropped();
// A box says that input may not have been taken: what the gate drops of the
// waits so far needs no notice of its own.
void inputDropTold();

// While it lives, input made during a wait is delivered whatever the step
// comes to: for a read the program makes of its own accord, which leaves
// the window as it stood when it fails, the user's clicks and keys are
// theirs for that window. Such a read tells its failure after that input
// (afterQueuedInput), or the box would take the keys.
class InputKept
{
public:
    InputKept();
    ~InputKept();
    InputKept(const InputKept &) = delete;
    InputKept &operator=(const InputKept &) = delete;
};

// Whether an InputKept lives: a failure met now keeps the input, and its
// box does not say otherwise.
bool inputIsKept();

// Runs `fn` once the input queued by now has been delivered (with
// `context`; not at all when it is gone first).
void afterQueuedInput(QObject *context, std::function<void()> fn);

// Keys and clicks dropped so far (for tests and the log).
int droppedInputCount();
// Whether input queued during a wait that ended may still be arriving, and
// is judged rather than delivered (for tests: input made now comes after).
bool inputDraining();

} // namespace platform
