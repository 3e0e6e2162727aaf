#pragma once

#include "report/report.h"

#include <QObject>
#include <QString>
#include <optional>

namespace session {

// How this desk is set up: the variant switches fixed at start-up, the
// polling interval read at log-in or set in the settings window, and the
// printing and patient-number options the settings window keeps current.
// Windows read it; a window that must follow a change listens to its signal.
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

    // The paper option: A4, continuous, or (unset) neither chosen.
    std::optional<report::Paper> paper() const { return m_paper; }
    void setPaper(std::optional<report::Paper> paper) { m_paper = paper; }

    // The label printer: the stored name when it is installed here,
    // otherwise empty (the label reports keep their own printer).
    QString labelPrinter() const { return m_labelPrinter; }
    void setLabelPrinter(const QString &name) { m_labelPrinter = name; }

    // Patient numbers: automatic or typed (both false when neither is
    // chosen), and the start value of automatic numbers.
    bool automaticNumbering() const { return m_automaticNumbering; }
    bool typedNumbering() const { return m_typedNumbering; }
    void setNumbering(bool automatic, bool typed)
    {
        m_automaticNumbering = automatic;
        m_typedNumbering = typed;
    }
    QString startNumber() const { return m_startNumber; }
    void setStartNumber(const QString &value) { m_startNumber = value; }

    // The patient window's history tab.
    bool showHistoryTab() const { return m_showHistoryTab; }
    void setShowHistoryTab(bool shown) { m_showHistoryTab = shown; }

signals:
    void pollingChanged(int ms);

private:
    bool m_eyeVariant = false;
    std::optional<bool> m_opdCard;
    int m_pollingMs = 0;
    std::optional<report::Paper> m_paper;
    QString m_labelPrinter;
    bool m_automaticNumbering = false;
    bool m_typedNumbering = false;
    QString m_startNumber;
    bool m_showHistoryTab = false;
};

// The program's one set of options.
WorkstationOptions &workstationOptions();

} // namespace session
