/*
 * Writes the clinic profile (my), appointment and usr tables to a line-based text file and reads
 * such a file back to replace them. Each table is described once as a Table of Columns, and that
 * description drives both directions. Export writes each table's section line, then one line per
 * row with every value escaped and followed by '|', and ends with "(END)". Reading goes through
 * Reader in the same section order, turns raw text into typed values, skips an older export's
 * dummy rows, and checks ids, unique user names and the presence of a staff user before anything
 * is written. importContents then replaces the three tables inside one transaction.
 */
#include "settings/settingsexport.h"

#include "common/columnwidths.h"

#include "session/password.h"
#include "session/session.h"
#include "common/codepage.h"
#include "common/fieldcheck.h"
#include "common/itemsfile.h"
#include "db/connection.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>

namespace settingsfile {
namespace {

// Decides how a value is written on export (valueText) and how it is read back (typedValue).
enum class Kind { Text, Int, Date, Time };

struct Column
{
    const char *name;
    Kind kind;
    int width;           // text columns only
    const char *caption; // names the field in a refusal
};

struct Table
{
    // The table name is put in backquotes in the SQL; section is the line that opens the table's
    // rows in the file.
    const char *name;
    const char *section;
    QList<Column> columns;
    const char *order;   // keeps the file the same from one export to the next
};

// Text widths come from columnWidth, so an import refuses any value longer than the column can
// hold.
const Table &myTable()
{
    static const Table t{"my", "(my)",
        {{"NAME", Kind::Text, columnWidth("my", "NAME"), "ชื่อคลินิก"},
         {"NAME_ENG", Kind::Text, columnWidth("my", "NAME_ENG"), "ชื่อคลินิกภาษาอังกฤษ"},
         {"ADDRESS", Kind::Text, columnWidth("my", "ADDRESS"), "ที่อยู่"},
         {"PHONE", Kind::Text, columnWidth("my", "PHONE"), "โทรศัพท์"},
         {"PIC", Kind::Text, columnWidth("my", "PIC"), "รูปภาพ"},
         {"TIME_", Kind::Text, columnWidth("my", "TIME_"), "เวลาทำการ"}},
        ""};
    return t;
}

// The id must stay the first column: requireIds reads values.at(0).
const Table &appointmentTable()
{
    static const Table t{"appointment", "(appointment)",
        {{"APPOINTMENTID", Kind::Int, 0, "รหัสการนัด"},
         {"NUMBER", Kind::Text, columnWidth("appointment", "NUMBER"), "รหัสคนไข้"},
         {"DOCTORNAME", Kind::Text, columnWidth("appointment", "DOCTORNAME"), "ชื่อแพทย์"},
         {"APPOINTMENTDATE", Kind::Date, 0, "วันที่นัด"},
         {"TIMEBEGIN", Kind::Time, 0, "เวลาเริ่ม"},
         {"TIMELATER", Kind::Time, 0, "เวลาสิ้นสุด"},
         {"PROCEDURE_", Kind::Text, columnWidth("appointment", "PROCEDURE_"), "รายการนัด"}},
        " order by APPOINTMENTID"};
    return t;
}

// parse reaches columns by position: 1 NAME, 2 PASS, 3 ADMIN and 8 FULLNAME, so reordering this
// list changes what those checks read.
const Table &usrTable()
{
    static const Table t{"usr", "(usr)",
        {{"USRID", Kind::Int, 0, "รหัสผู้ใช้"},
         {"NAME", Kind::Text, columnWidth("usr", "NAME"), "ชื่อล็อคอิน"},
         {"PASS", Kind::Text, columnWidth("usr", "PASS"), "รหัสผ่าน"},
         {"ADMIN", Kind::Text, columnWidth("usr", "ADMIN"), "สิทธิ์การใช้งาน"},
         {"EDIT", Kind::Int, 0, "เลขที่ใบอนุญาต"},
         {"REINDEX", Kind::Int, 0, "สิทธิ์ Quillet"},
         {"BACKUP", Kind::Int, 0, "BACKUP"},
         {"RESTORE", Kind::Int, 0, "RESTORE"},
         {"FULLNAME", Kind::Text, columnWidth("usr", "FULLNAME"), "ชื่อเต็ม"},
         {"DOCTOR", Kind::Int, 0, "DOCTOR"},
         {"CASHIER", Kind::Int, 0, "CASHIER"},
         {"LOGINDATE", Kind::Date, 0, "วันที่เข้า"},
         {"LOGINTIME", Kind::Time, 0, "เวลาเข้า"},
         {"LOGOUTDATE", Kind::Date, 0, "วันที่ออก"},
         {"LOGOUTTIME", Kind::Time, 0, "เวลาออก"}},
        " order by USRID"};
    return t;
}

// The last line of every export; reading it tells the file was not cut short.
const QString kEnd = QStringLiteral("(END)");

// For my: "`NAME`, `NAME_ENG`, `ADDRESS`, `PHONE`, `PIC`, `TIME_`", used in both the select and
// the inserts.
QString columnList(const Table &t)
{
    QStringList names;
    for (const Column &col : t.columns)
        names << QStringLiteral("`%1`").arg(QLatin1String(col.name));
    return names.join(QStringLiteral(", "));
}

// The backslash is doubled first so splitRow can undo the escaping exactly: "a|b" is written
// "a\|b", and a line break becomes the two characters "\n", keeping each row on one line.
QString escapeValue(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (const QChar ch : v) {
        switch (ch.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '|': out += QLatin1String("\\|"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += ch;
        }
    }
    return out;
}

QString valueText(const Column &col, const QVariant &v)
{
    // A NULL value is written as an empty field, which the reader takes back as NULL (or empty
    // text for a text column).
    if (v.isNull() || !v.isValid())
        return {};
    switch (col.kind) {
    case Kind::Text: return escapeValue(v.toString());
    case Kind::Int: return QString::number(v.toLongLong());
    case Kind::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case Kind::Time: {
        const QTime t = v.toTime();
        return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString();
    }
    }
    return {};
}

// Each value is followed by '|', so a row of n columns has n separators, the last one included; an
// empty table writes only its section line.
void appendTable(db::Connection &c, const Table &t, QStringList &lines)
{
    lines << QLatin1String(t.section);
    QSqlQuery q = c.run(QStringLiteral("select %1 from `%2`%3")
                            .arg(columnList(t), QLatin1String(t.name), QLatin1String(t.order)));
    while (q.next()) {
        QString line;
        for (int i = 0; i < t.columns.size(); ++i)
            line += valueText(t.columns.at(i), q.value(i)) + QLatin1Char('|');
        lines << line;
    }
}

// ---- reading -------------------------------------------------------------

[[noreturn]] void refuse(int line, const QString &what)
{
    // Line numbers are counted from 1; every check runs before importContents, so the message can
    // say nothing was changed.
    throw FileRefused(QStringLiteral("ไฟล์ไม่ถูกต้อง บรรทัดที่ %1: %2\nไม่มีข้อมูลใดถูกเปลี่ยนแปลง")
                          .arg(line).arg(what));
}

// The raw values of a row line, unescaped; nothing when the line does not
// end with its last separator.
std::optional<QStringList> splitRow(const QString &line)
{
    // "a\|b|c|" gives ["a|b", "c"]; "a|b" gives nothing because "b" is left after the last
    // separator; an empty line gives an empty list.
    QStringList values;
    QString cur;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = line.at(i);
        // A backslash as the last character falls through to the plain branch, leaving text after
        // the last separator, so the line is refused.
        if (ch == u'\\' && i + 1 < n) {
            const QChar next = line.at(i + 1);
            if (next == u'\\' || next == u'|') { cur += next; ++i; continue; }
            if (next == u'r') { cur += QChar(u'\r'); ++i; continue; }
            if (next == u'n') { cur += QChar(u'\n'); ++i; continue; }
            cur += ch;   // an older file's lone backslash (a Windows path)
        } else if (ch == u'|') {
            values << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.isEmpty())
        return std::nullopt;
    return values;
}

std::optional<QTime> readTime(const QString &s)
{
    // Accepts "9:05", "09:05:30" and "2:15 PM"; QTime rejects minutes or seconds past 59 and hours
    // past 23.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\s*([AaPp])[Mm])?$"));
    const auto m = re.match(s.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int se = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (!m.captured(4).isEmpty()) {
        if (h < 1 || h > 12)
            return std::nullopt;
        const bool pm = m.captured(4).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
        // With AM/PM the hour must be 1..12: 12 AM gives 0, 12 PM gives 12, 2 PM gives 14.
        h = (h % 12) + (pm ? 12 : 0);
    }
    const QTime t(h, mi, se);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// A date value: "yyyy-mm-dd"; an older file's d/m/yyyy (a Buddhist-era year
// taken back to the common era), with or without a time after it; a time
// alone is how older files wrote an empty date. Nothing when unreadable.
std::optional<QVariant> readDate(const QString &s)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(.*))?$"));
    // A null QDate, so an empty date is stored as NULL rather than refused.
    const QVariant none(QMetaType::fromType<QDate>());
    if (s.isEmpty())
        return none;
    // The ISO form must match exactly with no blanks; the older d/m/yyyy form is matched after
    // trimming.
    if (const auto m = iso.match(s); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? std::optional<QVariant>(d) : std::nullopt;
    }
    if (const auto m = dmy.match(s.trimmed()); m.hasMatch()) {
        int y = m.captured(3).toInt();
        // A year of 2400 or more is taken as Buddhist era: 2567 becomes 2024; a smaller year is
        // used as it stands.
        if (y >= 2400)
            y -= 543;
        const QDate d(y, m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid() || (!m.captured(4).isEmpty() && !readTime(m.captured(4))))
            return std::nullopt;
        return d;
    }
    // A time with no date is read as an empty date rather than refused.
    if (readTime(s))
        return none;
    return std::nullopt;
}

bool isMidnightOrEmpty(const QString &s)
{
    if (s.isEmpty())
        return true;
    const auto t = readTime(s);
    return t && *t == QTime(0, 0);
}

// The row an older export wrote for an empty table: id 0, empty texts, zero
// numbers and the midnight time text for every date and time.
bool isDummyRow(const Table &t, const QStringList &raw)
{
    // Called only after the column count has been checked, so raw.at(i) is always in range.
    for (int i = 0; i < t.columns.size(); ++i) {
        const QString &v = raw.at(i);
        switch (t.columns.at(i).kind) {
        case Kind::Text: if (!v.isEmpty()) return false; break;
        case Kind::Int: if (!v.isEmpty() && v != QLatin1String("0")) return false; break;
        case Kind::Date:
        case Kind::Time: if (!isMidnightOrEmpty(v)) return false; break;
        }
    }
    return true;
}

QVariant typedValue(const Column &col, const QString &raw, int line)
{
    const QString caption = QString::fromUtf8(col.caption);
    switch (col.kind) {
    case Kind::Text: {
        // Text longer than the column's width, or otherwise refused by fieldRefusal, stops the
        // whole read at this line.
        const QString refusal = fieldRefusal(caption, raw, col.width);
        if (!refusal.isEmpty())
            refuse(line, refusal);
        return db::nonNullText(raw);
    }
    case Kind::Int: {
        // At most 18 digits, so toLongLong cannot overflow; an empty field becomes a NULL integer.
        static const QRegularExpression re(QStringLiteral("^-?\\d{1,18}$"));
        if (raw.isEmpty())
            return QVariant(QMetaType::fromType<qlonglong>());
        if (!re.match(raw).hasMatch())
            refuse(line, QStringLiteral("%1 \"%2\" ไม่ใช่จำนวนเต็ม").arg(caption, raw));
        return raw.toLongLong();
    }
    case Kind::Date: {
        const auto d = readDate(raw);
        if (!d)
            refuse(line, QStringLiteral("%1 \"%2\" ไม่ใช่วันที่ที่ถูกต้อง").arg(caption, raw));
        return *d;
    }
    case Kind::Time: {
        if (raw.isEmpty())
            return QVariant(QMetaType::fromType<QTime>());
        const auto t = readTime(raw);
        if (!t)
            refuse(line, QStringLiteral("%1 \"%2\" ไม่ใช่เวลาที่ถูกต้อง").arg(caption, raw));
        return *t;
    }
    }
    return {};
}

// The key of a name as the unique keys compare it (letter case and trailing
// blanks do not count).
QString nameKey(const QString &s)
{
    // "Admin  " and "admin" give the same key, matching how the server's unique keys compare
    // names.
    QString k = s.toCaseFolded();
    while (k.endsWith(u' '))
        k.chop(1);
    return k;
}

class Reader
{
public:
    explicit Reader(const QString &text)
    {
        // A file with CRLF line ends reads the same as one with LF.
        m_lines = text.split(QLatin1Char('\n'));
        for (QString &l : m_lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
        // A final newline leaves one empty piece at the end, which would otherwise be read as a
        // row.
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
    }

    void expectSection(const QString &section)
    {
        // Running out of lines means the file was cut short, reported with a different message
        // than a wrong line.
        if (m_pos >= m_lines.size())
            throw FileRefused(QStringLiteral("ไฟล์ไม่ครบ: ไม่พบบรรทัด \"%1\" (ไฟล์อาจถูกตัดหาย)\n"
                                             "ไม่มีข้อมูลใดถูกเปลี่ยนแปลง").arg(section));
        if (m_lines.at(m_pos) != section)
            refuse(m_pos + 1, QStringLiteral("ต้องเป็น \"%1\"").arg(section));
        ++m_pos;
    }

    // The rows of a table up to the next section line `next`.
    QList<FileRow> rows(const Table &t, const QString &next)
    {
        QList<FileRow> out;
        const int n = int(t.columns.size());
        // Stops on `next` without consuming it, so the following expectSection finds it.
        while (m_pos < m_lines.size() && m_lines.at(m_pos) != next) {
            const QString &line = m_lines.at(m_pos);
            const int lineNo = int(m_pos) + 1;
            ++m_pos;
            // Any other parenthesised line is a section out of place, not a row.
            if (line.startsWith(u'(') && line.endsWith(u')'))
                refuse(lineNo, QStringLiteral("ต้องเป็น \"%1\"").arg(next));
            const auto raw = splitRow(line);
            if (!raw)
                refuse(lineNo, QStringLiteral("ข้อมูลต้องจบด้วยเครื่องหมาย |"));
            if (raw->size() != n)
                refuse(lineNo, QStringLiteral("มีข้อมูล %1 ค่า ต้องมี %2 ค่า").arg(raw->size()).arg(n));
            if (isDummyRow(t, *raw))
                continue;
            FileRow row;
            row.line = lineNo;
            for (int i = 0; i < n; ++i)
                row.values << typedValue(t.columns.at(i), raw->at(i), lineNo);
            out << row;
        }
        return out;
    }

private:
    QStringList m_lines;
    qsizetype m_pos = 0;
};

// Each id must be in 1..2147483647; a repeat is refused naming the line that held it first.
void requireIds(const QList<FileRow> &rows, const QString &caption)
{
    QHash<qint64, int> seen;
    for (const FileRow &r : rows) {
        const QVariant &id = r.values.at(0);
        if (id.isNull() || id.toLongLong() <= 0 || id.toLongLong() > 2147483647)
            refuse(r.line, QStringLiteral("%1 ต้องเป็นเลขตั้งแต่ 1 ขึ้นไป").arg(caption));
        const qint64 k = id.toLongLong();
        if (seen.contains(k))
            refuse(r.line, QStringLiteral("%1 %2 ซ้ำกับบรรทัดที่ %3").arg(caption).arg(k).arg(seen.value(k)));
        seen.insert(k, r.line);
    }
}

// Names are compared through nameKey, so "Admin" on one line and "admin " on another are a
// duplicate.
void requireUniqueNames(const QList<FileRow> &rows, int column, const QString &caption)
{
    QHash<QString, int> seen;
    for (const FileRow &r : rows) {
        const QString k = nameKey(r.values.at(column).toString());
        if (seen.contains(k))
            refuse(r.line, QStringLiteral("%1 \"%2\" ซ้ำกับบรรทัดที่ %3")
                               .arg(caption, r.values.at(column).toString()).arg(seen.value(k)));
        seen.insert(k, r.line);
    }
}

// placeholders(3) gives ":v0, :v1, :v2", matching the names bound() gives a row's values.
QString placeholders(int n)
{
    QStringList p;
    for (int i = 0; i < n; ++i)
        p << QStringLiteral(":v%1").arg(i);
    return p.join(QStringLiteral(", "));
}

db::Params bound(const FileRow &r)
{
    db::Params p;
    for (int i = 0; i < r.values.size(); ++i)
        p.append({QStringLiteral(":v%1").arg(i), r.values.at(i)});
    return p;
}

} // namespace

QString proposedFileName(const QDate &day)
{
    // The day is written without padding, the month as two digits and the year as four.
    return QStringLiteral("Tolvaro %1-%2-%3.Hwq")
        .arg(day.day())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

// Tables are written in the same order that parse expects to read them.
QString exportText(db::Connection &c)
{
    QStringList lines;
    appendTable(c, myTable(), lines);
    appendTable(c, appointmentTable(), lines);
    appendTable(c, usrTable(), lines);
    lines << kEnd;
    return linesText(lines);
}

void exportToFile(db::Connection &c, const QString &path)
{
    // The users' password hashes travel in the file: their owner's only.
    writeItemsFile(path, exportText(c), FileAccess::OwnerOnly);
}

Contents parse(const QString &text)
{
    Reader r(text);
    Contents out;
    // Every section must appear once in this fixed order, with "(END)" last.
    r.expectSection(QLatin1String(myTable().section));
    out.my = r.rows(myTable(), QLatin1String(appointmentTable().section));
    r.expectSection(QLatin1String(appointmentTable().section));
    out.appointments = r.rows(appointmentTable(), QLatin1String(usrTable().section));
    r.expectSection(QLatin1String(usrTable().section));
    out.users = r.rows(usrTable(), kEnd);
    r.expectSection(kEnd);

    // Checks run only once every row has been read and typed, so a refusal points at the first bad
    // line of its own check.
    requireIds(out.appointments, QStringLiteral("รหัสการนัด"));
    requireIds(out.users, QStringLiteral("รหัสผู้ใช้"));
    requireUniqueNames(out.users, 1, QStringLiteral("ชื่อล็อคอิน"));
    requireUniqueNames(out.users, 8, QStringLiteral("ชื่อเต็ม"));

    bool staff = false;
    for (FileRow &u : out.users) {
        // The staff right is read from the ADMIN column of each user row.
        staff = staff || session::parseRights(u.values.at(3).toString()).staff;
        // An older file carries the password as typed: it is stored hashed.
        const QString pass = u.values.at(2).toString();
        // A password that is already a hash is kept unchanged, so importing a fresh export does
        // not hash a hash.
        if (!password::isHash(pass))
            u.values[2] = password::hash(pass);
    }
    // Refused when no user would hold the staff right, since importing would replace every user.
    if (!staff)
        throw FileRefused(QStringLiteral("ไฟล์นี้ไม่มีผู้ใช้ที่มีสิทธิ์ \"บุคลากร\" "
                                         "หลังนำเข้าจะไม่มีผู้ใดจัดการผู้ใช้ได้ จึงไม่นำเข้า\n"
                                         "ไม่มีข้อมูลใดถูกเปลี่ยนแปลง"));
    return out;
}

Contents readFile(const QString &path)
{
    const QString cannotOpen = QStringLiteral(" ไม่สามารถเปิดไฟล์ได้ กรุณาตรวจสอบอีกครั้ง");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileRefused(cannotOpen);
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw FileRefused(cannotOpen);
    bool ok = true;
    // The bytes are read as Windows-874; a byte that cannot be decoded refuses the file before
    // parse.
    const QString text = decodeWindows874(bytes, &ok);
    if (!ok)
        throw FileRefused(cannotOpen + QStringLiteral("\n(ไฟล์มีตัวอักษรที่อ่านไม่ได้)"));
    return parse(text);
}

void importContents(db::Connection &c, const Contents &contents)
{
    const Table &my = myTable();
    const Table &ap = appointmentTable();
    const Table &us = usrTable();
    db::Transaction tx(c);
    // Profile rows with an empty NAME are kept; every appointment and user row is removed.
    c.exec(QStringLiteral("delete from my where NAME <> ''"));
    c.exec(QStringLiteral("delete from appointment"));
    c.exec(QStringLiteral("delete from usr"));
    // A profile row without a name survives the delete: it is added only when
    // no such row is there yet, so importing a file twice gives one copy.
    const QString myInsert = QStringLiteral("insert into my (%1) values (%2)")
                                 .arg(columnList(my), placeholders(int(my.columns.size())));
    QStringList same;
    for (int i = 0; i < my.columns.size(); ++i)
        same << QStringLiteral("`%1` <=> :v%2").arg(QLatin1String(my.columns.at(i).name)).arg(i);
    const QString myInsertOnce = QStringLiteral("insert into my (%1) select %2 from dual "
                                                "where not exists (select 1 from my where %3)")
                                     .arg(columnList(my), placeholders(int(my.columns.size())),
                                          same.join(QStringLiteral(" and ")));
    for (const FileRow &r : contents.my)
        c.exec(r.values.at(0).toString().isEmpty() ? myInsertOnce : myInsert, bound(r));
    const QString apInsert = QStringLiteral("insert into appointment (%1) values (%2)")
                                 .arg(columnList(ap), placeholders(int(ap.columns.size())));
    for (const FileRow &r : contents.appointments)
        c.exec(apInsert, bound(r));
    const QString usInsert = QStringLiteral("insert into usr (%1) values (%2)")
                                 .arg(columnList(us), placeholders(int(us.columns.size())));
    for (const FileRow &r : contents.users)
        c.exec(usInsert, bound(r));
    // Commit comes only after every delete and insert has run.
    tx.commit();
}

// Asks the session code for the rights of the user with this id and returns only the staff right.
bool userHasStaffRight(db::Connection &c, qint64 usrId)
{
    return session::rightsOfUser(c, usrId).staff;
}

} // namespace settingsfile
