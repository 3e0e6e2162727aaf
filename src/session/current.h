#pragma once

#include <QString>
#include <functional>

// The logged-in user.
struct SessionState
{
    qint64 usrId = 0;
    QString loginName;
    QString fullName;
    QString number;
    qint64 loginId = 0;   // 0 before log-in
};

// The logged-in user as the session start recorded it; empty before log-in.
SessionState currentSession();

// The shared folder as log-in fixed it (the program folder before that).
QString currentProDir();

namespace session {

// The log-in owns the session and the shared folder; it hands out how to
// read them here, so that windows below it never look at its widgets.
void setSessionSource(std::function<SessionState()> state, std::function<QString()> proDir);

} // namespace session
