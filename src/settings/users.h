#pragma once
#include "common/error.h"

#include <QString>

#include <array>

namespace db { class Connection; }

// The practice's users and their rights (table usr), without a window.
namespace users {

// The rights boxes: index 1..10 for Ch1..Ch10 (index 0 unused). Ch1..Ch7,
// Ch9 and Ch10 make the rights string; Ch8 is the image-capture right.
using Boxes = std::array<bool, 11>;

// "11" or "10" by Ch1, then Ch2..Ch7, Ch9, Ch10: always ten characters.
QString rightsString(const Boxes &boxes);
// REINDEX: 1 with Ch8 ticked, else 0.
qint64 imageRight(const Boxes &boxes);
// The boxes of a stored row. Every box starts cleared: only "1" at its
// place ticks it, so a short or odd string grants nothing.
Boxes readRights(const QString &admin, qint64 reindex);

// The staff tab's list: the shown columns and the keys, never PASS.
QString userListSql();

// What the panel holds when saved.
struct UserForm
{
    QString login;        // User
    QString password;     // Password1: new user's password, or the current one
    QString confirm;      // Password2
    QString fullName;     // Fullname
    QString licence;      // No
    QString newPassword;  // Edit15 (change only)
    QString newConfirm;   // Edit16 (change only)
    Boxes boxes{};
};

// Where the panel's focus goes after a refusal.
enum class Focus { Unchanged, User, Password1, Password2, Fullname, No, Edit16, Rights };

// An input the save refuses; nothing was written.
class UserRefused : public AppError
{
public:
    UserRefused(const QString &message, Focus focus) : AppError(message), m_focus(focus) {}
    Focus focus() const { return m_focus; }

private:
    Focus m_focus;
};

// Adds a user (the password stored as a salted hash); the new USRID, given
// by the server. `actingUsrId` is the logged-in user, who must hold the
// staff right. Throws UserRefused.
qint64 addUser(db::Connection &c, const UserForm &form, qint64 actingUsrId);

// Changes user `usrId` after the current password typed in the form has been
// verified against the stored one; the new password is stored hashed. The
// log-in name cannot change here. Throws UserRefused.
void changeUser(db::Connection &c, qint64 usrId, const UserForm &form, qint64 actingUsrId);

// Deletes user `usrId`; never the logged-in user, never the last one holding
// the staff right. Throws UserRefused.
void deleteUser(db::Connection &c, qint64 usrId, qint64 actingUsrId);

} // namespace users
