#pragma once
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QTime>

#include <optional>

namespace db { class Connection; }

// The rules of log-in, session and log-out that need no window.
namespace session {

// The `usr` row of a user who passed the check.
struct UserRow
{
    qint64 usrId = 0;
    QString name;
    QString fullName;
    qint64 licence = 0;     // EDIT
    QString rights;         // ADMIN
    qint64 imageRight = 0;  // REINDEX
};

// Checks a typed name and password against `usr`. The name must equal the
// stored one exactly (case and blanks count). A password still stored in
// plain text is accepted when it matches exactly and is then replaced by its
// hash; when the hash cannot be stored yet (the column is still too narrow)
// the plain value stays until a later log-in can. Empty when nothing matches.
std::optional<UserRow> checkUser(db::Connection &c, const QString &name, const QString &password);

// Why no one may log in now: a restore on the database host is replacing
// every table, and what a desk wrote meanwhile would be lost. Empty when the
// log-in may go on.
QString loginRefusal(db::Connection &c);

// Stamps the user's log-in and inserts the session row, both or neither.
// `loginDate`/`loginTime` are the moment captured at the first OK; the
// session row takes `today` as its date. Returns the new LOGINID.
qint64 startSessionRows(db::Connection &c, qint64 usrId, const QString &fullName,
                        const QDate &loginDate, const QTime &loginTime, const QDate &today);

// Stamps the log-out on this program's own session row `loginId` (0: none,
// no error) and on the user's own row. Another desk's session of the same
// user keeps its row open.
void endSessionRows(db::Connection &c, qint64 usrId, qint64 loginId, const QDateTime &now);

// The module rights of ADMIN. A right holds only with "1" at its position;
// anything else, or a string too short to reach it, withdraws it.
struct Rights
{
    bool patients = false;       // 2
    bool examination = false;    // 3
    bool charges = false;        // 4
    bool drugStock = false;      // 5
    bool income = false;         // 6
    bool settings = false;       // 7
    bool staff = false;          // 8
    bool cashierAmounts = false; // 9
    bool drugReference = false;  // 10

    bool operator==(const Rights &) const = default;
};
Rights parseRights(const QString &admin);
// The rights user `usrId` holds now, read afresh from its row, so a right
// withdrawn meanwhile holds at once. None for no such user (or no user, 0).
Rights rightsOfUser(db::Connection &c, qint64 usrId);

// Where the image-capture program lies: Quillet\Quillet.exe in the folder
// above the program folder (a local path).
QString imageProgramPath(const QString &programDir);
// The image-capture button shows when the program is there and REINDEX is 1.
bool imageProgramAllowed(const QString &programDir, qint64 imageRight);

// The settings files read at log-in, each whole and untrimmed.
struct LoginSettings
{
    QString printerLabel;   // program folder Items\printerlabel.txt
    QString autoNumber;     // ProDir Items\auto_number.txt
    QString refresh;        // program folder Items\refresh.txt
    QString numberMode;     // ProDir Items\number.txt
    QString paper;          // program folder Items\paper.txt
    QString logoName;       // ProDir Items\logo.txt, cut to its file name
    QImage logo;            // ProDir\<logoName>; null when no logo is set
    int pollingMs = 0;      // refresh seconds as milliseconds
};

// Reads all six files and the logo picture before anything is written, so a
// missing file or picture stops the log-in with nothing changed. Throws
// AppError naming what failed.
LoginSettings readLoginSettings(const QString &programDir, const QString &proDir);

// The polling interval of a refresh text: seconds through NumberFromText,
// times 1000, truncated (throws ConversionError for a text that is no number).
int pollingIntervalMs(const QString &refreshText);

// The file name part of a stored logo path: the text after its last "\".
QString logoFileName(const QString &stored);

} // namespace session
