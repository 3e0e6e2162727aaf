/*
 * setProfile stores a new profile and signals listeners only when it differs from the held one;
 * practiceProfile returns the single service, built on first use.
 */
#include "session/practiceprofile.h"

namespace session {

void PracticeProfileService::setProfile(const PracticeProfile &profile)
{
    if (profile == m_profile)
        return;
    m_profile = profile;
    emit changed();
}

PracticeProfileService &practiceProfile()
{
    static PracticeProfileService service;
    return service;
}

} // namespace session
