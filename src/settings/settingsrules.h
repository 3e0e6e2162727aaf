#pragma once
#include "session/practiceprofile.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace db { class Connection; }

// The settings rules that need no window: the shared numbering files, the
// practice profile, the two logos and the receipt-logo preview.
namespace settings {

// Where the receipt-logo preview lies in its framed panel: the longer side
// 82 pixels, the other scaled (integer division), centred on that axis, 2
// pixels from the edge on the other.
QRect fitLogoPreview(const QSize &picture, const QSize &panel = QSize(87, 87));

// Why `startValue` cannot start automatic patient numbers; empty when it can.
// It is the first number given and the register counts on from its number
// part (after the first "-", else the whole text), so that part must be
// digits, and the whole must fit a patient number.
QString startValueRefusal(const QString &startValue);

// Automatic patient numbers: number.txt "1" and the start value into
// auto_number.txt (the counter t_num.txt is left alone). A start value that
// startValueRefusal() refuses is not written: false, auto_number.txt as it was.
bool chooseAutomaticNumbering(const QString &proDir, const QString &startValue);
// Typed patient numbers: number.txt "0".
void chooseTypedNumbering(const QString &proDir);
// A changed start value goes to auto_number.txt and restarts the counter
// t_num.txt; an unchanged one writes nothing. Throws FieldRefused (nothing
// read or written) for a value startValueRefusal() refuses, AppError when
// auto_number.txt cannot be read. True when the files were written.
bool saveStartValue(const QString &proDir, const QString &startValue);

// The practice profile: the row of `my` and the shared tax-number file.
struct Profile
{
    QString name;       // NAME, Thai
    QString nameEng;    // NAME_ENG
    QString address;    // ADDRESS
    QString phone;      // PHONE
    QString hours;      // TIME_
    QString taxNumber;  // ProDir Items\num.txt

    bool operator==(const Profile &) const = default;
};

// The profile as the printouts take it, with the practice logo.
session::PracticeProfile toPracticeProfile(const Profile &p, const QImage &logo);

enum class ProfileSave {
    Saved,
    RowGone,    // the row as loaded is no longer there (nothing written)
};

// Saves the typed profile over the row loaded as `loaded` (nothing loaded:
// the empty table gets its row). Only the columns typed differently from the
// loaded values are written; the row update and num.txt go together (the
// update is undone when the file cannot be written). Every field is checked
// before anything is written.
ProfileSave saveProfile(db::Connection &c, const std::optional<Profile> &loaded, const Profile &typed,
                        const QString &proDir);

// The practice logo chosen from `chosen`: the picture must load and its name
// end in a picture extension. Its bytes are copied under its bare name into
// `proDir`, then logo.txt names the chosen file, then a bitmap copy
// "Logo.Img" is written into `programDir`. Throws AppError (nothing written)
// for a picture that does not load or a name without a picture extension.
QImage storePracticeLogo(const QString &chosen, const QString &proDir, const QString &programDir);

// The receipt logo chosen from `chosen`, stored as the workstation's
// Items\ComLogo.jpeg. A picture that does not load leaves the file as it
// was and gives a null image.
QImage storeReceiptLogo(const QString &chosen, const QString &programDir);

} // namespace settings
