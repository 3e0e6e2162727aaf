#pragma once
#include <QObject>
#include <QTimer>

// A timer as the windows use it: it ticks only while enabled and with an
// interval above 0, so interval 0 means stopped. Changing the interval of a
// running timer starts its count again.
class IntervalTimer : public QObject
{
    Q_OBJECT
public:
    explicit IntervalTimer(QObject *parent = nullptr);

    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isTicking() const { return m_timer.isActive(); }

signals:
    void timeout();

private:
    void update();

    QTimer m_timer;
    int m_interval = 1000;
    bool m_enabled = false;
};
