#include "platform/inputgate.h"

#include "platform/messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QInputEvent>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace platform {
namespace {

bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// How long after a wait the input queued meanwhile is still arriving, at
// the least: a loaded machine may take longer to get back to its event loop,
// so a wait's input is judged also until the loop has gone through what was
// queued when the wait ended. Input arriving later was made after the wait,
// whatever its time stamp says.
constexpr qint64 kDrainMs = 250;
// The window system's clock is taken to run with the program's when the
// last events delivered at once agree on the difference within this; a clock
// that does not (a test framework's counter) judges nothing.
constexpr qint32 kClockSpreadMs = 250;
constexpr int kCalibrationEvents = 8;

class InputGate : public QObject
{
public:
    using QObject::QObject;

    void drop(qint64 from, qint64 to)
    {
        const qint64 serial = ++m_serial;
        m_spans.append({from, to, false, serial, false});
        while (m_spans.size() > 8)
            m_spans.removeFirst();
        // Posted now, it comes after everything queued during the wait.
        QMetaObject::invokeMethod(
            this,
            [this, serial] {
                for (Span &s : m_spans)
                    if (s.serial == serial)
                        s.drained = true;
            },
            Qt::QueuedConnection);
    }
    bool mayDrop() const
    {
        const qint64 now = inputClockMs();
        return std::any_of(m_spans.cbegin(), m_spans.cend(),
                           [now](const Span &s) { return !s.told && s.draining(now); });
    }
    void told()
    {
        for (Span &s : m_spans)
            s.told = true;
        m_untold = 0;
    }
    int dropped() const { return m_dropped; }
    bool draining() const
    {
        const qint64 now = inputClockMs();
        return std::any_of(m_spans.cbegin(), m_spans.cend(), [now](const Span &s) { return s.draining(now); });
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        const QEvent::Type type = e->type();
        const bool commit = type == QEvent::InputMethod
                            && !static_cast<const QInputMethodEvent *>(e)->commitString().isEmpty();
        if (!commit && !isInput(type))
            return false;
        const qint64 now = inputClockMs();
        // Only what waited in the queue through a wait is judged at all.
        QList<Span *> draining;
        for (Span &s : m_spans)
            if (s.draining(now))
                draining.append(&s);
        if (commit)
            // No time stamp: committed text arriving as the wait ends waited
            // through it.
            return draining.isEmpty() ? false : take(e, *draining.constLast(), true);
        const auto *in = static_cast<const QInputEvent *>(e);
        // The program's own events carry no time: they are never held back.
        const quint32 made = quint32(in->timestamp());
        if (made == 0)
            return false;
        // How long after it was made the event arrived, plus the clocks'
        // difference; the smallest of the last events that came at once is
        // the difference alone.
        const qint32 seen = qint32(quint32(now) - made);
        if (draining.isEmpty()) {
            m_seen.append(seen);
            while (m_seen.size() > kCalibrationEvents)
                m_seen.removeFirst();
            m_lastDelivered = now;
            return false;
        }
        if (m_seen.isEmpty())
            return false;
        const auto [least, most] = std::minmax_element(m_seen.cbegin(), m_seen.cend());
        if (*most - *least > kClockSpreadMs)
            return false;
        // Input comes in the order it was made: a time before the input
        // delivered last is a clock that cannot be trusted.
        const qint64 madeAt = now - (qint64(seen) - *least);
        if (madeAt < m_lastDelivered)
            return false;
        for (Span *s : std::as_const(draining))
            if (madeAt > s->from && madeAt < s->to)
                return take(e, *s, type == QEvent::KeyPress || type == QEvent::MouseButtonPress);
        return false;
    }

private:
    struct Span
    {
        qint64 from;
        qint64 to;
        bool told;   // a box said that input may not have been taken
        qint64 serial;
        bool drained;   // the event loop went through what was queued at its end
        bool draining(qint64 now) const { return !drained || now <= to + kDrainMs; }
    };

    bool take(QEvent *e, const Span &span, bool counts)
    {
        e->accept();
        if (!counts)
            return true;
        ++m_dropped;
        if (span.told)
            return true;
        // Told once, after what waited in the queue is through.
        if (m_untold++ == 0)
            QTimer::singleShot(0, this, [this] {
                if (m_untold == 0)
                    return;
                told();
                showMessage(kInputNotTakenMessage, QApplication::activeWindow());
            });
        return true;
    }

    QList<Span> m_spans;
    qint64 m_serial = 0;
    QList<qint32> m_seen;   // the last events delivered at once
    qint64 m_lastDelivered = 0;   // when the last of them came
    int m_dropped = 0;
    int m_untold = 0;       // dropped since input was last told
};

int &inputKept()
{
    static int kept = 0;
    return kept;
}

InputGate *gate()
{
    static QPointer<InputGate> g;
    // Input belongs to the window thread; a count on a thread of its own
    // has none.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!g) {
        g = new InputGate(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(g);
    }
    return g;
}

} // namespace

qint64 inputClockMs()
{
    return QDeadlineTimer::current().deadline();
}

void watchInput()
{
    gate();
}

void dropInputMadeBetween(qint64 fromMs, qint64 toMs)
{
    if (inputKept() > 0)
        return;
    if (InputGate *g = gate())
        g->drop(fromMs, toMs);
}

bool inputMayBeDropped()
{
    const InputGate *g = gate();
    return g && g->mayDrop();
}

void inputDropTold()
{
    if (InputGate *g = gate())
        g->told();
}

bool inputDraining()
{
    const InputGate *g = gate();
    return g && g->draining();
}

InputKept::InputKept()
{
    ++inputKept();
}

InputKept::~InputKept()
{
    --inputKept();
}

bool inputIsKept()
{
    return inputKept() > 0;
}

void afterQueuedInput(QObject *context, std::function<void()> fn)
{
    // Posted now, the call comes after what is queued; the time the gate
    // gives a wait's input to arrive covers what the window system still
    // holds.
    QMetaObject::invokeMethod(
        context, [context, fn = std::move(fn)] { QTimer::singleShot(kDrainMs, context, fn); }, Qt::QueuedConnection);
}

int droppedInputCount()
{
    InputGate *g = gate();
    return g ? g->dropped() : 0;
}


} // namespace platform
