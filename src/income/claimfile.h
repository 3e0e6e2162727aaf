#pragma once
#include "db/connection.h"
#include "session/practiceprofile.h"

#include <QString>
#include <QStringList>

#include <functional>

// The hand-over of a social-security visit to the outside claim program: a
// plain line file (one value a line, Windows-874, CR LF) that the program
// reads from its own folder, and the two plug-in programs.
namespace claimfile {

// Items always fill this many slots of three lines; more are all written.
inline constexpr int kItemSlots = 13;

struct Claim
{
    bool found = false;   // the visit's row exists
    bool paid = false;    // it has a payment row (the charge lines)
    QStringList lines;
};

// The lines for visit `treatId`, read by its key: the practice (Thai name,
// phone, address), the
// patient's and the visit's values, the charges of its payment row (empty
// lines when there is none), three lines (name, quantity, unit price) per
// coded order line padded to 13 items, and the social-security amount.
// 61 lines, or 22 + 3n for n > 13 items. Throws db::DbError.
Claim claimFor(db::Connection &conn, const session::PracticeProfile &practice, qint64 treatId);

// Writes the lines as the whole new file, readable by its owner only; on
// failure the old file stays as it was. Throws AppError.
void writeClaimFile(const QString &path, const QStringList &lines);

// Where things lie: the file and the claim program in the program folder's
// Plugin folder, the summary program in its Plugin2 folder.
QString claimFilePath();
QString claimProgramPath();
QString summaryProgramPath();

} // namespace claimfile

// What the income window reads of other windows for the hand-over.
struct ClaimLinks
{
    std::function<session::PracticeProfile()> practice;   // the settings' practice profile
};
