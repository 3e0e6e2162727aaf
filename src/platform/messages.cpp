#include "platform/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QTimer>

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
    // The user is in another program: the box shows, but leaves the keys
    // where they are typed.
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

// The window a box of `parent` belongs to when the user is using another
// window of the program instead: the box would take the keyboard from the
// window the user types in.
QWidget *windowInBackground(QWidget *parent)
{
    if (!parent)
        return nullptr;
    QWidget *own = parent->window();
    QWidget *active = QApplication::activeWindow();
    if (!own->isVisible() || !active || active == own)
        return nullptr;
    // A box or dialog in front belongs to the window that opened it.
    QWidget *using_ = active;
    while (using_->parentWidget())
        using_ = using_->parentWidget()->window();
    if (using_ == own || !using_->isVisible() || (using_ == active && active->windowType() == Qt::Dialog))
        return nullptr;
    return own;
}

bool show(const ShownMessage &m, QWidget *parent);

// Boxes of a window in the background wait until the user comes to it.
class WaitForUse : public QObject
{
public:
    static void add(QWidget *window, const ShownMessage &m, QWidget *parent)
    {
        WaitForUse *w = nullptr;
        for (QObject *child : window->children())
            if (!w)
                w = dynamic_cast<WaitForUse *>(child);
        if (!w) {
            w = new WaitForUse(window);
            window->installEventFilter(w);
        }
        for (const auto &[message, at] : std::as_const(w->m_waiting))
            if (message.kind == m.kind && message.text == m.text)
                return;
        w->m_waiting.append({m, parent});
    }

private:
    explicit WaitForUse(QWidget *window) : QObject(window) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate && !m_waiting.isEmpty())
            // Out of the activation's handling: the boxes open loops of their own.
            QTimer::singleShot(0, this, [this] {
                const auto waiting = std::exchange(m_waiting, {});
                for (const auto &[message, at] : waiting)
                    show(message, at.data() ? at.data() : static_cast<QWidget *>(parent()));
            });
        return QObject::eventFilter(watched, e);
    }
    QList<std::pair<ShownMessage, QPointer<QWidget>>> m_waiting;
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
        if (QWidget *background = windowInBackground(parent)) {
            WaitForUse::add(background, m, parent);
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
