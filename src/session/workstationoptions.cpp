/*
 * Only setPollingMs emits a signal, and it does so on every call; workstationOptions returns the
 * single instance, built on first use.
 */
#include "session/workstationoptions.h"

namespace session {

void WorkstationOptions::setPollingMs(int ms)
{
    m_pollingMs = ms;
    // Emitted even when the value is unchanged.
    emit pollingChanged(ms);
}

WorkstationOptions &workstationOptions()
{
    static WorkstationOptions options;
    return options;
}

} // namespace session
