/*
 * Holds two callbacks for the whole process that the log-in installs through setSessionSource;
 * currentSession and currentProDir call them when set, and otherwise fall back to an empty state
 * or the program folder.
 */
#include "session/current.h"

#include "platform/paths.h"

namespace {

// A function-local static is built on first use, so no other file's static initialisation can
// reach it too early.
std::function<SessionState()> &stateSource()
{
    static std::function<SessionState()> f;
    return f;
}

std::function<QString()> &proDirSource()
{
    static std::function<QString()> f;
    return f;
}

} // namespace

SessionState currentSession()
{
    return stateSource() ? stateSource()() : SessionState{};
}

QString currentProDir()
{
    if (proDirSource()) {
        const QString dir = proDirSource()();
        // An empty answer from the callback also falls back to the program folder.
        if (!dir.isEmpty())
            return dir;
    }
    return programFolder();
}

namespace session {

void setSessionSource(std::function<SessionState()> state, std::function<QString()> proDir)
{
    stateSource() = std::move(state);
    proDirSource() = std::move(proDir);
}

} // namespace session
