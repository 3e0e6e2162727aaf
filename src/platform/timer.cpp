/*
 * Wraps a QTimer whose running state follows the enabled flag and interval; setters skip unchanged
 * values, otherwise calling update.
 */
#include "platform/timer.h"

IntervalTimer::IntervalTimer(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::timeout);
}

void IntervalTimer::setInterval(int milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    update();
}

void IntervalTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void IntervalTimer::update()
{
    // Stopping first restarts the count; intervals of 0 or below stay stopped.
    m_timer.stop();
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
}
