/*
 * Holds the settings rules that run without a window: the patient-numbering choice kept in small
 * text files under the practice folder, the practice profile split between the `my` row and the
 * num.txt file, and the two logo pictures. The numbering functions check a start value with
 * startValueRefusal before writing number.txt, auto_number.txt or t_num.txt. saveProfile writes
 * num.txt first, then updates or inserts the row in a transaction, and a scope guard puts the file
 * back unless the commit went through. The logo functions decode the chosen picture in memory,
 * then write each copy through QSaveFile, which replaces a file only when the whole write
 * succeeds.
 */
#include "settings/settingsrules.h"

#include "common/columnwidths.h"

#include "common/error.h"
#include "common/fieldcheck.h"
#include "common/fileerror.h"
#include "common/itemsfile.h"
#include "db/assignments.h"
#include "db/connection.h"
#include "platform/paths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QScopeGuard>

namespace settings {

// Worked case: a 200×100 picture in the 87×87 panel gives height 100*82/200 = 41 and y = (87-41)/2
// = 23, so QRect(2, 23, 82, 41).
QRect fitLogoPreview(const QSize &picture, const QSize &panel)
{
    const int h = picture.height(), w = picture.width();
    // A square picture, or one with a zero or negative side, fills the 82×82 square; this also
    // keeps the divisions below from dividing by zero.
    if (h <= 0 || w <= 0 || h == w)
        return QRect(2, 2, 82, 82);
    if (h > w) {
        // Tall case: a 50×100 picture gives width 50*82/100 = 41 and x = (87-41)/2 = 23.
        const int width = w * 82 / h;
        return QRect((panel.width() - width) / 2, 2, width, 82);
    }
    const int height = h * 82 / w;
    return QRect(2, (panel.height() - height) / 2, 82, height);
}

namespace {

// The start value is the first patient number.
constexpr int kStartValueWidth = columnWidth("patience", "NUMBER");

bool asciiDigits(const QString &s)
{
    // Empty counts as not digits, so "HN-" is refused because nothing follows the dash.
    if (s.isEmpty())
        return false;
    for (const QChar ch : s)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

} // namespace

QString startValueRefusal(const QString &startValue)
{
    // Blank is refused first, then a value too wide for the column, and only then the digit rule,
    // so the user sees the most basic fault.
    if (startValue.trimmed().isEmpty())
        return QStringLiteral("กรุณาใส่ค่าเริ่มต้นของรหัสคนไข้");
    const QString caption = QStringLiteral("ค่าเริ่มต้นของรหัสคนไข้");
    const QString storable = fieldRefusal(caption, startValue, kStartValueWidth);
    if (!storable.isEmpty())
        return storable;
    // Only the first dash splits: "HN-0001" checks "0001" and passes, "A-1-2" checks "1-2" and
    // fails, and "12" is checked whole.
    const qsizetype dash = startValue.indexOf(u'-');
    if (!asciiDigits(dash < 0 ? startValue : startValue.mid(dash + 1)))
        return QStringLiteral("ค่าเริ่มต้นของรหัสคนไข้ต้องเป็นตัวเลข หรือตัวอักษรนำหน้าขีด (-) ตามด้วยตัวเลข "
                              "เช่น 1 หรือ HN-0001");
    return {};
}

bool chooseAutomaticNumbering(const QString &proDir, const QString &startValue)
{
    // number.txt is written before the check, so the mode switches to automatic even when the
    // start value is refused and auto_number.txt keeps its old value.
    writeItemsFile(itemsFile(proDir, QStringLiteral("number.txt")), QStringLiteral("1"));
    // The mode still changes: the start value is typed afterwards and saved.
    if (!startValueRefusal(startValue).isEmpty())
        return false;
    writeItemsFile(itemsFile(proDir, QStringLiteral("auto_number.txt")), startValue);
    return true;
}

void chooseTypedNumbering(const QString &proDir)
{
    writeItemsFile(itemsFile(proDir, QStringLiteral("number.txt")), QStringLiteral("0"));
}

bool saveStartValue(const QString &proDir, const QString &startValue)
{
    // An unusable value would restart the counter where no number follows.
    const QString refusal = startValueRefusal(startValue);
    if (!refusal.isEmpty())
        throw FieldRefused(refusal);
    // A missing or unreadable auto_number.txt surfaces as an AppError from readItemsFile, after
    // the refusal check has already passed.
    const QString stored = readItemsFile(itemsFile(proDir, QStringLiteral("auto_number.txt")));
    // The stored value is its first line; storing the same value again must
    // not restart the numbering.
    if (startValue == lineAt(stored, 0))
        return false;
    writeItemsFile(itemsFile(proDir, QStringLiteral("auto_number.txt")), startValue);
    // Setting t_num.txt to the start value restarts the counter, which is why an unchanged value
    // returns early above.
    writeItemsFile(itemsFile(proDir, QStringLiteral("t_num.txt")), startValue);
    return true;
}

namespace {

// One entry per profile column: the column name for the update, the caption for a refusal, the
// storable width, and a pointer to the Profile member, so the check loop and the update loop share
// one list. The tax number is left out because it lives in num.txt.
struct ProfileColumn
{
    const char *column;
    const char *caption;
    int width;
    QString Profile::*value;
};

const ProfileColumn kProfileColumns[] = {
    {"NAME", "ชื่อคลินิก(ไทย)", 200, &Profile::name},
    {"NAME_ENG", "ชื่อคลินิก (อังกฤษ)", 200, &Profile::nameEng},
    {"ADDRESS", "ที่อยู่", 200, &Profile::address},
    {"PHONE", "เบอร์โทรศัพท์และโทรสาร", 200, &Profile::phone},
    {"TIME_", "เวลาทำการ", 100, &Profile::hours},
};

} // namespace

session::PracticeProfile toPracticeProfile(const Profile &p, const QImage &logo)
{
    return {p.name, p.nameEng, p.address, p.phone, p.hours, p.taxNumber, logo};
}

ProfileSave saveProfile(db::Connection &c, const std::optional<Profile> &loaded, const Profile &typed,
                        const QString &proDir)
{
    // Every field is checked before the file or the table is touched, so a refusal writes nothing.
    for (const ProfileColumn &col : kProfileColumns)
        requireStorableField(QString::fromUtf8(col.caption), typed.*col.value, col.width);
    const QString numFile = itemsFile(proDir, QStringLiteral("num.txt"));

    // The tax number's file lies in the practice folder, on a share at most
    // desks: it is written before the transaction, which waits on nothing
    // outside the database, and put back when the row is not saved.
    const bool hadFile = QFileInfo::exists(numFile);
    const QString before = hadFile ? readItemsFile(numFile) : QString();
    writeItemsFile(numFile, typed.taxNumber);
    // The guard runs on every way out before dismiss(), including the RowGone returns and any
    // exception from the database. A failure while restoring is swallowed so that it does not
    // replace the error already under way.
    auto putBack = qScopeGuard([&] {
        try {
            if (hadFile)
                writeItemsFile(numFile, before);
            else
                QFile::remove(numFile);
        } catch (const AppError &) {
            // The row is told as not saved; the file keeps what was typed.
        }
    });

    db::Transaction tx(c);
    if (loaded) {
        const db::Params byName{{QStringLiteral(":old"), db::nonNullText(loaded->name)}};
        // The loaded row is found by its old name; a count of 0 means another desk has renamed or
        // deleted it since loading.
        if (c.scalar(QStringLiteral("select count(*) from my where NAME = :old"), byName).toLongLong() == 0)
            return ProfileSave::RowGone;
        db::Assignments sets;
        // Only the changed columns are set: if just the phone differs, the update sets PHONE
        // alone. If nothing differs, no update runs, yet the commit still keeps the new num.txt.
        for (const ProfileColumn &col : kProfileColumns)
            if (typed.*col.value != (*loaded).*col.value)
                sets.add(QLatin1String(col.column), db::nonNullText(typed.*col.value));
        if (!sets.isEmpty())
            c.exec(QStringLiteral("update my set %1 where NAME = :old").arg(sets.sql()), sets.params(byName));
    } else {
        // An insert is made only into an empty table; a row that appeared after loading gives
        // RowGone.
        if (c.scalar(QStringLiteral("select count(*) from my")).toLongLong() != 0)
            return ProfileSave::RowGone;
        c.exec(QStringLiteral("insert into my (NAME, NAME_ENG, ADDRESS, PHONE, TIME_)"
                              " values (:n, :e, :a, :p, :t)"),
               {{QStringLiteral(":n"), db::nonNullText(typed.name)},
                {QStringLiteral(":e"), db::nonNullText(typed.nameEng)},
                {QStringLiteral(":a"), db::nonNullText(typed.address)},
                {QStringLiteral(":p"), db::nonNullText(typed.phone)},
                {QStringLiteral(":t"), db::nonNullText(typed.hours)}});
    }
    tx.commit();
    // The guard is dismissed only after the commit, so the written num.txt stays only when the row
    // was saved.
    putBack.dismiss();
    return ProfileSave::Saved;
}

namespace {

bool hasPictureExtension(const QString &bare)
{
    static const QStringList kinds{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("bmp"), QStringLiteral("gif")};
    // The suffix comes from the bare name and is compared in lower case, so "Logo.PNG" passes.
    return kinds.contains(QFileInfo(bare).suffix().toLower());
}

void saveBytes(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces `path` only on commit(); a failed open, a
    // short write or a failed commit throws with the file's own error text.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw AppError(fileNotSavedMessage(path, f));
}

} // namespace

QImage storePracticeLogo(const QString &chosen, const QString &proDir, const QString &programDir)
{
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("เปิดไฟล์ภาพไม่ได้: %1").arg(chosen));
    // The bytes are read once and used both to decode the picture and as the copy, so the copy
    // matches what was decoded.
    const QByteArray bytes = file.readAll();
    file.close();
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        throw AppError(QStringLiteral("ไฟล์นี้ไม่ใช่ภาพที่โปรแกรมอ่านได้: %1").arg(chosen));
    const QString bare = bareFileName(chosen);
    // Both checks run before any write.
    if (bare.isEmpty() || !hasPictureExtension(bare))
        throw AppError(QStringLiteral("ชื่อไฟล์ภาพต้องลงท้ายด้วย .jpg .jpeg .png .bmp หรือ .gif: %1").arg(chosen));
    // The copy first: logo.txt must never name a file the log-in cannot load.
    saveBytes(fileInFolder(proDir, bare), bytes);
    // logo.txt keeps the full chosen path, not the path of the copy in proDir.
    writeItemsFile(itemsFile(proDir, QStringLiteral("logo.txt")), chosen);
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    // The bitmap is encoded in memory first, so Logo.Img is only written from a complete encoding.
    if (!picture.save(&buffer, "BMP"))
        throw AppError(QStringLiteral("แปลงภาพสัญลักษณ์คลินิกเป็นบิตแมปไม่ได้"));
    saveBytes(fileInFolder(programDir, QStringLiteral("Logo.Img")), bitmap);
    return picture;
}

QImage storeReceiptLogo(const QString &chosen, const QString &programDir)
{
    QImageReader reader(chosen);
    const QImage picture = reader.read();
    // A picture that does not decode returns a null image before any file is touched.
    if (picture.isNull())
        return QImage();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", 95))
        return QImage();
    // Unlike Logo.Img, this copy goes through itemsFile into the program folder's Items folder.
    saveBytes(itemsFile(programDir, QStringLiteral("ComLogo.jpeg")), jpeg);
    return picture;
}

} // namespace settings
