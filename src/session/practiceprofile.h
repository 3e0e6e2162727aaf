#pragma once

#include <QImage>
#include <QObject>
#include <QString>

namespace session {

// The practice as every printout heads it: the texts and logo the settings
// window holds at the moment of printing.
struct PracticeProfile
{
    // Each member has its initialiser, so a printout's test names only the
    // lines it prints.
    QString thaiName{};
    QString englishName{};
    QString address{};
    QString phone{};
    QString hours{};     // opening hours
    QString taxNumber{};
    QImage logo{};       // may be null

    bool operator==(const PracticeProfile &) const = default;
};

// The practice profile as the settings window shows it, kept current by that
// window at every change. Links read it at the moment of printing.
class PracticeProfileService : public QObject
{
    Q_OBJECT
public:
    const PracticeProfile &profile() const { return m_profile; }
    // Emits changed() when the profile differs from the one held.
    void setProfile(const PracticeProfile &profile);

signals:
    void changed();

private:
    PracticeProfile m_profile;
};

// The program's one practice profile.
PracticeProfileService &practiceProfile();

} // namespace session
