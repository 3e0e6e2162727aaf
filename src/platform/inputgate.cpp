#include "platform/inputgate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QInputEvent>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QThread>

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

class InputGate : public QObject
{
public:
    using QObject::QObject;

    void drop(qint64 from, qint64 to)
    {
        m_spans.append({from, to});
        while (m_spans.size() > 8)
            m_spans.removeFirst();
    }
    int dropped() const { return m_dropped; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!isInput(e->type()))
            return false;
        const auto *in = static_cast<const QInputEvent *>(e);
        // The program's own events carry no time: they are never held back.
        const quint32 made = quint32(in->timestamp());
        if (made == 0)
            return false;
        const qint64 now = inputClockMs();
        // How long after it was made the event arrived, plus the clocks'
        // difference; the smallest seen is the difference alone.
        const qint32 seen = qint32(quint32(now) - made);
        if (!m_calibrated || seen < m_offset) {
            m_offset = seen;
            m_calibrated = true;
        }
        const qint64 madeAt = now - (qint64(seen) - m_offset);
        for (const auto &[from, to] : std::as_const(m_spans)) {
            if (madeAt > from && madeAt < to) {
                if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)
                    ++m_dropped;
                e->accept();
                return true;
            }
        }
        return false;
    }

private:
    QList<QPair<qint64, qint64>> m_spans;
    qint32 m_offset = 0;
    bool m_calibrated = false;
    int m_dropped = 0;
};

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
    if (InputGate *g = gate())
        g->drop(fromMs, toMs);
}

int droppedInputCount()
{
    InputGate *g = gate();
    return g ? g->dropped() : 0;
}


} // namespace platform
