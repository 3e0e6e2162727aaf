#pragma once

#include "session/current.h"
#include <QString>
#include <QWidget>

class QLabel;

// The hidden session window: its labels hold the logged-in user for every
// module. Only the session start writes them.
class TaForm0 : public QWidget
{
    Q_OBJECT
public:
    explicit TaForm0(QWidget *parent = nullptr);

    QLabel *LaUsrID = nullptr;
    QLabel *LaLoginName = nullptr;
    QLabel *LaFullName = nullptr;
    QLabel *LaNumber = nullptr;     // medical licence number
    QLabel *LaLoginID = nullptr;    // never written: keeps "99"
    QLabel *PaProgramDir = nullptr; // keeps its caption "PaProgramDir"

    // The session row (`login`.LOGINID) this program wrote at log-in; its
    // log-out is stamped there, never on another desk's row.
    qint64 loginId() const { return m_loginId; }
    void setLoginId(qint64 id) { m_loginId = id; }


private:
    qint64 m_loginId = 0;
};

extern TaForm0 *aForm0;

// The logged-in user, read from the session window's labels.
SessionState sessionFromWindow();
