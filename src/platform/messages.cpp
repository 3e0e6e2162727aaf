#include "platform/messages.h"

#include "platform/inputgate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

MessageHook &hook()
{
    static MessageHook h;
    return h;
}

// The caption of the program's windows; Qt's default would be the file name.
QString programCaption()
{
    return QStringLiteral("Tolvaro3.0");
}

bool present(const ShownMessage &m, QWidget *parent)
{
    if (hook())
        return hook()(m);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        qWarning("message box not shown (offscreen): %s", qUtf8Printable(m.text));
        return false;
    }
    const std::unique_ptr<QMessageBox> box = makeMessageBox(m, parent);
    // A question asked by the user's step after the program lost the
    // keyboard: it asks to leave the keys where they are typed (notices of
    // a window the user is not in wait instead, see show()).
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        box->setAttribute(Qt::WA_ShowWithoutActivating);
    return answerOf(m, box->exec());
}

// Error boxes come one at a time. A box waits for the user in a loop of its
// own, where timers keep running: during an outage every tick's failure
// would open another box on top. An error raised while a box is open waits
// until it closes; one whose text is open or waiting already is dropped.
struct OpenBoxes
{
    struct Waiting
    {
        ShownMessage message;
        QPointer<QWidget> parent;
    };
    int open = 0;                          // boxes open, one inside another's loop
    std::optional<QString> errorShowing;   // the open error box's text
    QList<Waiting> waiting;                // errors raised meanwhile, oldest first
};

OpenBoxes &openBoxes()
{
    static OpenBoxes b;
    return b;
}

// Marks one box open for as long as it lives.
class BoxOpen
{
public:
    explicit BoxOpen(const ShownMessage &m) : m_error(m.kind == MessageKind::Error)
    {
        ++openBoxes().open;
        if (m_error)
            openBoxes().errorShowing = m.text;
    }
    ~BoxOpen()
    {
        --openBoxes().open;
        if (m_error)
            openBoxes().errorShowing.reset();
    }
    BoxOpen(const BoxOpen &) = delete;
    BoxOpen &operator=(const BoxOpen &) = delete;

private:
    bool m_error;
};

// The window the user left the program from: it lost the keyboard while it
// stayed on the screen, and no window of the program has had it since.
// Watched from the program's start, for a box may come at any time after.
class LeftFrom : public QObject
{
public:
    static QPointer<QWidget> &window()
    {
        static QPointer<QWidget> w;
        return w;
    }
    static void watch() { QCoreApplication::instance()->installEventFilter(new LeftFrom); }

private:
    LeftFrom() : QObject(QCoreApplication::instance()) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate) {
            window() = nullptr;
        } else if (e->type() == QEvent::WindowDeactivate) {
            auto *w = qobject_cast<QWidget *>(watched);
            // A window being hidden is still visible as it loses the
            // keyboard: the user did not leave the program through it.
            if (w && w->isWindow() && w->isVisible() && !w->isHidden() && !QApplication::activeWindow())
                window() = w;
        }
        return false;
    }
};
void watchWhereTheUserLeaves()
{
    LeftFrom::watch();
}
Q_COREAPP_STARTUP_FUNCTION(watchWhereTheUserLeaves)

// Whether another program has the keyboard: the user left this one from a
// window still on the screen.
bool programLeft()
{
    return !QApplication::activeWindow() && LeftFrom::window() && LeftFrom::window()->isVisible();
}

// The window a box of `parent` waits for, because the user is not in it:
// another window of the program is in front, or another program has the
// keyboard. Whether a new window is activated is the window manager's
// choice, not the program's: a box shown while the user types elsewhere
// may take the keys, so it is not shown at all.
QWidget *windowNotInUse(QWidget *parent)
{
    if (!parent)
        return nullptr;
    QWidget *own = parent->window();
    QWidget *active = QApplication::activeWindow();
    if (!own->isVisible() || active == own)
        return nullptr;
    if (!active)
        return programLeft() ? own : nullptr;
    // A box or dialog in front belongs to the window that opened it.
    QWidget *using_ = active;
    while (using_->parentWidget())
        using_ = using_->parentWidget()->window();
    if (using_ == own || !using_->isVisible() || (using_ == active && active->windowType() == Qt::Dialog))
        return nullptr;
    return own;
}

// Whether the window system has given the keyboard to another program's
// window. The program hears of it only when it takes its events again: as a
// long wait on the database ends, it still counts itself in use.
bool keyboardElsewhere()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    // The window and those around it up to the screen: the window manager
    // may give the keyboard to the frame it puts round a window.
    const auto withParents = [c](xcb_window_t at, const auto &each) {
        for (int depth = 0; at != XCB_NONE && depth < 16; ++depth) {
            if (!each(at))
                return;
            xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr);
            if (!tree)
                return;
            at = tree->parent == tree->root ? XCB_NONE : tree->parent;
            std::free(tree);
        }
    };
    xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!focus)
        return false;
    const xcb_window_t has = focus->focus;
    std::free(focus);
    // No window has it, or whichever is under the pointer: not told apart.
    if (has == XCB_NONE || has == XCB_INPUT_FOCUS_POINTER_ROOT)
        return false;
    QSet<xcb_window_t> own;
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle() && w->isVisible())
            withParents(xcb_window_t(w->winId()), [&own](xcb_window_t at) {
                own.insert(at);
                return true;
            });
    // It may also sit in a window inside one of the program's.
    bool elsewhere = true;
    withParents(has, [&](xcb_window_t at) {
        elsewhere = !own.contains(at);
        return elsewhere;
    });
    return elsewhere;
}

bool show(const ShownMessage &m, QWidget *parent);

// Boxes of a window the user is not in wait until the user comes to it (or,
// for a box of no window, to the program), and show there once.
class WaitForUse : public QObject
{
public:
    // `window` none: the box waits for the program.
    static void add(QWidget *window, const ShownMessage &m, QWidget *parent)
    {
        QObject *host = window ? static_cast<QObject *>(window) : QCoreApplication::instance();
        WaitForUse *w = nullptr;
        for (QObject *child : host->children())
            if (!w)
                w = dynamic_cast<WaitForUse *>(child);
        if (!w) {
            w = new WaitForUse(host);
            host->installEventFilter(w);
        }
        for (const auto &[message, at] : std::as_const(w->m_waiting))
            if (message.kind == m.kind && message.text == m.text)
                return;
        w->m_waiting.append({m, parent});
    }

private:
    explicit WaitForUse(QObject *host) : QObject(host) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // On the program, every window's activation passes by.
        const bool comes = e->type() == QEvent::WindowActivate
                           && (watched == parent() || parent() == QCoreApplication::instance());
        if (comes && !m_waiting.isEmpty() && !m_showing) {
            m_showing = true;
            // Out of the activation's handling: the boxes open loops of their own.
            QTimer::singleShot(0, this, [this] {
                m_showing = false;
                QWidget *window = qobject_cast<QWidget *>(parent());
                // Left again before the boxes came: they go on waiting.
                if (window ? QApplication::activeWindow() != window : !QApplication::activeWindow())
                    return;
                const auto waiting = std::exchange(m_waiting, {});
                for (const auto &[message, at] : waiting)
                    show(message, at.data() ? at.data() : window ? window : QApplication::activeWindow());
            });
        }
        return QObject::eventFilter(watched, e);
    }
    QList<std::pair<ShownMessage, QPointer<QWidget>>> m_waiting;
    bool m_showing = false;
};

// Presents one box; the control that had the focus in the box's window has
// it again afterwards, whatever the box or its answer moved.
bool presentKeepingFocus(const ShownMessage &m, QWidget *parent)
{
    QWidget *window = parent ? parent->window() : QApplication::activeWindow();
    const QPointer<QWidget> had = window ? window->focusWidget() : QApplication::focusWidget();
    const bool answer = present(m, parent);
    if (had && had->isVisible() && had->isEnabled() && had->window()->isVisible())
        had->setFocus(Qt::OtherFocusReason);
    return answer;
}

bool show(const ShownMessage &m, QWidget *parent)
{
    // A notice or an error of a window the user is not using waits for
    // them to come to it; a question is asked by a step the user took.
    if (m.kind != MessageKind::YesNo && m.kind != MessageKind::OkCancel) {
        if (QWidget *background = windowNotInUse(parent)) {
            WaitForUse::add(background, m, parent);
            return true;
        }
        if (!parent && programLeft()) {
            WaitForUse::add(nullptr, m, nullptr);
            return true;
        }
        // Left while the program took no events: it waits for the user's
        // return to the window, which the program then hears of.
        if (keyboardElsewhere()) {
            QWidget *window = parent ? parent->window() : nullptr;
            WaitForUse::add(window && window->isVisible() ? window : nullptr, m, parent);
            return true;
        }
    }
    OpenBoxes &boxes = openBoxes();
    if (m.kind == MessageKind::Error && boxes.open > 0) {
        bool known = boxes.errorShowing == m.text;
        for (const OpenBoxes::Waiting &w : std::as_const(boxes.waiting))
            known = known || w.message.text == m.text;
        if (!known)
            boxes.waiting.append({m, parent});
        return true;
    }
    bool answer = false;
    {
        const BoxOpen shown(m);
        answer = presentKeepingFocus(m, parent);
    }
    // The last box has closed: the errors that came meanwhile, one by one.
    while (boxes.open == 0 && !boxes.waiting.isEmpty()) {
        const OpenBoxes::Waiting next = boxes.waiting.takeFirst();
        const BoxOpen shown(next.message);
        presentKeepingFocus(next.message, next.parent.data());
    }
    return answer;
}

// Keeps the keys typed on as a box comes from answering it (a space
// presses its button, Enter its default): a key press is taken only once the
// box has been up kBoxKeysPauseMs and the keys have paused that long. The
// box's own answer is then made by a fresh press.
class TypedOnGuard : public QObject
{
public:
    explicit TypedOnGuard(QMessageBox *box) : QObject(box), m_box(box)
    {
        box->installEventFilter(this);
    }

private:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const QEvent::Type type = e->type();
        if (watched == m_box && type == QEvent::Show) {
            // Every key to the box or its buttons passes by the program.
            QCoreApplication::instance()->installEventFilter(this);
            m_shownAt = platform::inputClockMs();
            m_lastDropped = -1;
            m_taking = false;
            return false;
        }
        if (watched == m_box && type == QEvent::Hide) {
            QCoreApplication::instance()->removeEventFilter(this);
            return false;
        }
        if (m_taking || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != m_box)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(e);
        if (type == QEvent::KeyRelease) {
            // The release of a press that was not taken goes with it.
            if (!m_dropped.contains(key->key()))
                return false;
            if (!key->isAutoRepeat())
                m_dropped.remove(key->key());
            return true;
        }
        const qint64 now = platform::inputClockMs();
        const bool typedOn = now - m_shownAt < kBoxKeysPauseMs
                             || (m_lastDropped >= 0 && now - m_lastDropped < kBoxKeysPauseMs);
        if (type == QEvent::ShortcutOverride) {
            if (!typedOn)
                return false;
            // No shortcut of the box acts on it either.
            e->accept();
            return true;
        }
        if (!typedOn) {
            m_taking = true;
            return false;
        }
        m_lastDropped = now;
        m_dropped.insert(key->key());
        if (!m_told) {
            m_told = true;
            m_box->setInformativeText(kKeysNotTakenByBoxMessage);
        }
        return true;
    }

    QMessageBox *m_box;
    qint64 m_shownAt = 0;
    qint64 m_lastDropped = -1;
    bool m_taking = false;
    bool m_told = false;
    QSet<int> m_dropped;
};

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const ShownMessage &m, QWidget *parent)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (m.kind) {
    case MessageKind::Notice:
        break;
    case MessageKind::Error:
    case MessageKind::Stop:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::YesNo:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageKind::OkCancel:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    auto box = std::make_unique<QMessageBox>(icon, m.caption, m.text, buttons, parent);
    new TypedOnGuard(box.get());
    // A short text makes a narrow box whose title bar cuts the caption.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(boxWidthForCaption(m.caption, box.get()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // The buttons speak Thai, as the system's own boxes do on a Thai desk.
    const std::pair<QMessageBox::StandardButton, const char16_t *> captions[] = {
        {QMessageBox::Ok, u"ตกลง"}, {QMessageBox::Cancel, u"ยกเลิก"},
        {QMessageBox::Yes, u"ใช่"}, {QMessageBox::No, u"ไม่ใช่"}};
    for (const auto &[button, caption] : captions)
        if (QAbstractButton *b = box->button(button))
            b->setText(QString::fromUtf16(caption));
    // The safe answer takes Enter, and the focus, so that only a deliberate
    // Tab or click reaches the one that removes data.
    if (!m.defaultAnswer) {
        const QMessageBox::StandardButton safe = m.kind == MessageKind::OkCancel ? QMessageBox::Cancel
                                                                                 : QMessageBox::No;
        if (box->button(safe)) {
            box->setDefaultButton(safe);
            box->setEscapeButton(safe);
        }
    }
    return box;
}

bool answerOf(const ShownMessage &m, int boxResult)
{
    if (m.kind == MessageKind::YesNo)
        return boxResult == QMessageBox::Yes;
    if (m.kind == MessageKind::OkCancel)
        return boxResult == QMessageBox::Ok;
    return true;
}

int boxWidthForCaption(const QString &caption, const QWidget *box)
{
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    const int text = QFontMetrics(title).horizontalAdvance(caption);
    const int frameButtons = 3 * 32 + 48;   // close, maximise, minimise and the icon
    const int margins = box && box->layout() ? box->layout()->contentsMargins().left()
                                                   + box->layout()->contentsMargins().right()
                                             : 0;
    return std::max(text + frameButtons - margins, 260);
}

void showMessage(const QString &text, QWidget *parent)
{
    show({MessageKind::Notice, programCaption(), text}, parent);
}

bool confirmYesNo(const QString &text, QWidget *parent)
{
    return show({MessageKind::YesNo, programCaption(), text}, parent);
}

bool confirmOkCancel(const QString &text, QWidget *parent)
{
    return show({MessageKind::OkCancel, programCaption(), text}, parent);
}

bool confirmRemoval(const QString &text, QWidget *parent)
{
    return show({MessageKind::YesNo, programCaption(), text, false}, parent);
}

void showErrorBox(const QString &text, QWidget *parent)
{
    show({MessageKind::Error, programCaption(), text}, parent);
}

void showStopMessage(const QString &text, QWidget *parent)
{
    show({MessageKind::Stop, programCaption(), text}, parent);
}

MessageHook setMessageHook(MessageHook newHook)
{
    MessageHook previous = std::move(hook());
    hook() = std::move(newHook);
    return previous;
}

MessageSpy::MessageSpy(bool answer)
    : m_answer(answer)
{
    m_previous = setMessageHook([this](const ShownMessage &m) {
        m_shown << m;
        return m_answer.value_or(m.defaultAnswer);
    });
}

MessageSpy::~MessageSpy()
{
    setMessageHook(std::move(m_previous));
}

QStringList MessageSpy::texts() const
{
    QStringList out;
    for (const ShownMessage &m : m_shown)
        out << m.text;
    return out;
}
