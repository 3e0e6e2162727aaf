#pragma once

#include <QObject>
#include <optional>

namespace session {

// How this desk is set up: the variant switches fixed at start-up and the
// polling interval read at log-in or set in the settings window. Windows read
// it; a window that must follow a change listens to its signal.
class WorkstationOptions : public QObject
{
    Q_OBJECT
public:
    // Eye-refraction values in place of the vital signs.
    bool eyeVariant() const { return m_eyeVariant; }
    void setEyeVariant(bool on) { m_eyeVariant = on; }

    // The OPD card buttons at the cashier: shown, hidden, or (unset) left as
    // the window places them.
    std::optional<bool> opdCard() const { return m_opdCard; }
    void setOpdCard(std::optional<bool> shown) { m_opdCard = shown; }

    // The doctor's queue polling interval; 0 until set.
    int pollingMs() const { return m_pollingMs; }
    void setPollingMs(int ms);

signals:
    void pollingChanged(int ms);

private:
    bool m_eyeVariant = false;
    std::optional<bool> m_opdCard;
    int m_pollingMs = 0;
};

// The program's one set of options.
WorkstationOptions &workstationOptions();

} // namespace session
