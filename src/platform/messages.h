#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

// The program's message boxes. Every box goes through one hook point, so that
// tests (offscreen, nobody to click) can answer and record them.
// A notice, an error or a stop box of a window the user is not using
// (another window of the program is in front, or another program has the
// keyboard) is not shown until the user comes to that window, then once: it
// never takes the keyboard from the window in use, whatever the window
// manager does with a new window. A box of no window raised while another
// program has the keyboard waits for the user to come back to the program.
// After any box the focus is back on the control that had it.

// Every box carries the program's caption: a box without a title reads as
// coming from nowhere.
// A plain box: notices and input errors.
void showMessage(const QString &text, QWidget *parent = nullptr);
// A question; true only on Yes / on OK.
bool confirmYesNo(const QString &text, QWidget *parent = nullptr);
bool confirmOkCancel(const QString &text, QWidget *parent = nullptr);
// A question whose Yes removes or replaces data (a delete, a restore, an
// import): Enter and Escape both answer No, so a key pressed in haste keeps
// the data; Yes is one Tab or a click away.
bool confirmRemoval(const QString &text, QWidget *parent = nullptr);
// The standard error box: a failed step. One
// error box at a time: raised while one of these boxes is open (a timer's
// step failing during an outage), it waits until that box closes, and it is
// dropped when a box with the same text is open or waiting already.
void showErrorBox(const QString &text, QWidget *parent = nullptr);

// An input refused, in a box with a stop icon.
void showStopMessage(const QString &text, QWidget *parent = nullptr);

// The smallest width at which a box shows `caption` whole in its title bar
// (the title's text plus the frame's buttons).
int boxWidthForCaption(const QString &caption, const QWidget *box);

enum class MessageKind { Notice, YesNo, OkCancel, Error, Stop };

struct ShownMessage
{
    MessageKind kind;
    QString caption;
    QString text;
    // What Enter answers a question as it opens: Yes (OK), but No for a
    // question whose Yes removes data. Escape always answers No.
    bool defaultAnswer = true;
};

// A box that comes while the user types is not answered by the keys typed
// for the window: it takes no key in its first moment on the screen, nor
// while keys go on coming with no pause this long between them. The user
// has not read it yet. The keys it did not take are told in it.
inline constexpr int kBoxKeysPauseMs = 700;
inline const QString kKeysNotTakenByBoxMessage =
    QStringLiteral("แป้นที่กดขณะข้อความนี้ขึ้นมาไม่ได้รับ กรุณาอ่านข้อความก่อนกดปุ่ม");

// The box a message is shown in and the answer it gave once closed; tests
// open it and press its keys.
std::unique_ptr<QMessageBox> makeMessageBox(const ShownMessage &m, QWidget *parent);
bool answerOf(const ShownMessage &m, int boxResult);

// Replaces the boxes; the hook's result answers a confirmation (ignored for
// the others). Returns the previous hook. An empty hook restores the boxes.
// Without a hook on the offscreen platform a box is not shown (it would wait
// forever): it is logged and a confirmation reads as No.
using MessageHook = std::function<bool(const ShownMessage &)>;
MessageHook setMessageHook(MessageHook hook);

// Records every box shown while it lives and answers confirmations with
// `answer`, or as Enter would after answerWithEnter(); restores the previous
// hook when it goes.
class MessageSpy
{
public:
    explicit MessageSpy(bool answer = true);
    ~MessageSpy();
    MessageSpy(const MessageSpy &) = delete;
    MessageSpy &operator=(const MessageSpy &) = delete;

    void setAnswer(bool answer) { m_answer = answer; }
    void answerWithEnter() { m_answer.reset(); }
    const QList<ShownMessage> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<ShownMessage> m_shown;
    std::optional<bool> m_answer;   // none: each question's default answer
    MessageHook m_previous;
};
