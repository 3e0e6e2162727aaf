/*
 * Checks a whole backup dump before it is restored, by reading the file byte by byte and refusing
 * it with BackupFailed at the first problem. checkDumpFile runs a small state machine over quoted
 * texts, backtick names, line comments and block comments, and builds an outline of each
 * statement. At every top-level semicolon it hands that outline to DumpChecker::check, which
 * accepts only a fixed set of statement shapes. After the last byte, the file must have ended on
 * its closing comment line, and DumpChecker's created and referenced table sets are compared with
 * each other and with the required tables. checkBackupFile builds that required list from the live
 * database, so a normal return means every check passed.
 */
#include "settings/backuprestore.h"
#include "settings/backupdetail.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

#include <optional>

// The whole-file check of a backup before it is restored.
namespace backup {

using namespace detail;

namespace {

// Accepts one to 64 ASCII letters, digits or underscores, so an empty backtick name also fails
// every check that uses this.
bool validName(const QString &n)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return re.match(n).hasMatch();
}

// created gets a table's name only after its whole CREATE TABLE passes; referenced gets every name
// used by INSERT, DROP, LOCK or ALTER. checkDumpFile compares the two sets only at the end, so the
// order of statements in the file does not matter.
class DumpChecker
{
public:
    // The next statement's outline: quoted texts stand as '', comments are
    // gone, executable comments are opened, blanks are one space.
    std::optional<QString> check(const QByteArray &outline)
    {
        // std::nullopt means the statement is accepted and a returned string is the refused text.
        // Simplifying collapses whitespace and trims it, so "SET  NAMES\n utf8" becomes "SET NAMES
        // utf8" and the patterns can assume single spaces.
        const QString s = QString::fromLatin1(outline).simplified();
        if (s.isEmpty())
            return std::nullopt;
        // Quoted texts are already reduced to '', so any backslash or hash sign left here stood
        // outside a text.
        if (s.contains(QLatin1Char('\\')) || s.contains(QLatin1Char('#')))
            return s;
        if (s.startsWith(QLatin1String("INSERT INTO "), Qt::CaseInsensitive))
            return checkInsert(s);
        if (s.startsWith(QLatin1String("SET "), Qt::CaseInsensitive))
            return checkSet(s) ? std::nullopt : std::optional<QString>(s);
        if (s.startsWith(QLatin1String("CREATE TABLE "), Qt::CaseInsensitive))
            return checkCreate(s);
        static const QRegularExpression simple(QStringLiteral(
            "^(?:DROP TABLE IF EXISTS `([^`]*)`|LOCK TABLES `([^`]*)` WRITE|UNLOCK TABLES|"
            "ALTER TABLE `([^`]*)` (?:DISABLE|ENABLE) KEYS)$"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = simple.match(s);
        if (!m.hasMatch())
            return s;
        // Only one alternative of the pattern can match, so at most one group holds a name; UNLOCK
        // TABLES has none and passes.
        for (int i = 1; i <= 3; ++i)
            if (m.capturedLength(i) > 0 && !refer(m.captured(i)))
                return s;
        return std::nullopt;
    }

    QSet<QString> created;
    QSet<QString> referenced;

private:
    bool refer(const QString &name)
    {
        if (!validName(name))
            return false;
        referenced.insert(name);
        return true;
    }

    std::optional<QString> checkInsert(const QString &s)
    {
        static const QRegularExpression head(QStringLiteral("^INSERT INTO `([^`]*)` VALUES "),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = head.match(s);
        if (!m.hasMatch() || !refer(m.captured(1)))
            return s;
        // Only literals may follow: numbers, NULL, quoted texts (''), hex.
        // Checked by hand: a dump holds millions of them.
        const qsizetype n = s.size();
        // Words may hold points, so a number arrives whole. For example, "(-2.5e-3,'',NULL,0x1F)"
        // is read as '(' and '-' skipped, then "2.5e" as a literal, '-' skipped, "3", and so on. A
        // word like SLEEP fails, and the excerpt starts at it. The quote is allowed because texts
        // became ''.
        for (qsizetype i = m.capturedEnd(0); i < n;) {
            const QChar ch = s.at(i);
            if (ch.isLetterOrNumber() || ch == u'_') {
                qsizetype j = i;
                while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == u'_' || s.at(j) == u'.'))
                    ++j;
                if (!isLiteral(QStringView(s).mid(i, j - i)))
                    return excerpt(s, m.capturedEnd(0), i);
                i = j;
            } else if (ch == u' ' || ch == u'(' || ch == u')' || ch == u',' || ch == u'\''
                       || ch == u'+' || ch == u'-' || ch == u'.') {
                ++i;
            } else {
                return excerpt(s, m.capturedEnd(0), i);
            }
        }
        return std::nullopt;
    }

    // The statement's head, then the text from where it went wrong: a
    // statement of a dump can be megabytes long.
    static QString excerpt(const QString &s, qsizetype headEnd, qsizetype at)
    {
        // A failure within 40 characters of the head returns the whole statement; otherwise the
        // head, "... " and everything from the failure on.
        if (at - headEnd < 40)
            return s;
        return s.left(headEnd) + QStringLiteral("... ") + s.mid(at);
    }

    // NULL, _binary, 0x and hex digits, or a number: digits, a point and
    // digits, an exponent mark and digits.
    static bool isLiteral(QStringView w)
    {
        // "_binary" comes before a quoted text. "0x" alone has n = 2, so it falls through to the
        // number test and fails at 'x'. An exponent mark with no digits, as in "12.e", still
        // passes.
        if (w.compare(u"NULL", Qt::CaseInsensitive) == 0 || w.compare(u"_binary", Qt::CaseInsensitive) == 0)
            return true;
        const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
        const qsizetype n = w.size();
        if (n > 2 && w[0] == u'0' && (w[1] == u'x' || w[1] == u'X')) {
            for (qsizetype k = 2; k < n; ++k)
                if (!digit(w[k]) && !(w[k] >= u'a' && w[k] <= u'f') && !(w[k] >= u'A' && w[k] <= u'F'))
                    return false;
            return true;
        }
        qsizetype k = 0;
        while (k < n && digit(w[k]))
            ++k;
        if (k == 0)
            return false;
        if (k < n && w[k] == u'.')
            for (++k; k < n && digit(w[k]); ++k) {}
        if (k < n && (w[k] == u'e' || w[k] == u'E'))
            for (++k; k < n && digit(w[k]); ++k) {}
        return k == n;
    }

    bool checkSet(const QString &s)
    {
        static const QRegularExpression names(QStringLiteral("^SET NAMES \\w+(?: COLLATE \\w+)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (names.match(s).hasMatch())
            return true;
        // The left side is a user variable, or a session variable with optional @@ or @@SESSION.,
        // whose bare name lands in group 2. The right side is a variable, '', an integer, a word,
        // or IFNULL of a user variable with ''; a quoted value such as a charset name arrives as
        // ''.
        static const QRegularExpression one(QStringLiteral(
            "^(@\\w+|(?:@@(?:SESSION\\.)?)?(\\w+)) ?= ?(@@?\\w+|''|-?\\d+|\\w+|IFNULL\\(@\\w+, ?''\\))$"),
            QRegularExpression::CaseInsensitiveOption);
        static const QSet<QString> sessionNames{
            QStringLiteral("CHARACTER_SET_CLIENT"), QStringLiteral("CHARACTER_SET_RESULTS"),
            QStringLiteral("COLLATION_CONNECTION"), QStringLiteral("TIME_ZONE"),
            QStringLiteral("UNIQUE_CHECKS"), QStringLiteral("FOREIGN_KEY_CHECKS"),
            QStringLiteral("SQL_MODE"), QStringLiteral("SQL_NOTES"), QStringLiteral("AUTOCOMMIT"),
            QStringLiteral("CHECK_CONSTRAINT_CHECKS"), QStringLiteral("SQL_QUOTE_SHOW_CREATE")};
        // Drops the leading "SET ".
        const QString rest = s.mid(4);
        // Any statement that mentions GLOBAL anywhere is refused outright.
        if (rest.contains(QLatin1String("GLOBAL"), Qt::CaseInsensitive))
            return false;
        // Commas inside parentheses do not split, so "@a=1, @b=IFNULL(@c, '')" gives two parts.
        for (const QString &part : splitTopLevel(rest)) {
            const auto m = one.match(part.trimmed());
            if (!m.hasMatch())
                return false;
            // Group 2 is set only for the session-variable form, so @user variables skip this name
            // check; names are compared in upper case.
            if (!m.captured(2).isEmpty() && !sessionNames.contains(m.captured(2).toUpper()))
                return false;
        }
        return true;
    }

    static QStringList splitTopLevel(const QString &s)
    {
        QStringList parts;
        int depth = 0;
        QString cur;
        for (const QChar ch : s) {
            if (ch == u'(') ++depth;
            if (ch == u')') --depth;
            if (ch == u',' && depth == 0) {
                parts << cur;
                cur.clear();
            } else {
                cur += ch;
            }
        }
        parts << cur;
        return parts;
    }

    std::optional<QString> checkCreate(const QString &s)
    {
        static const QRegularExpression head(QStringLiteral("^CREATE TABLE `([^`]*)` \\("),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = head.match(s);
        if (!m.hasMatch() || !validName(m.captured(1)))
            return s;
        // The head already took the opening parenthesis, hence depth 1. For "CREATE TABLE `t` (`a`
        // int(11)) ENGINE=InnoDB", depth goes 1, 2, 1, 0, and i stops just past the last ')',
        // where the table options begin.
        int depth = 1;
        qsizetype i = m.capturedEnd(0);
        for (; i < s.size() && depth > 0; ++i) {
            if (s.at(i) == u'(') ++depth;
            else if (s.at(i) == u')') --depth;
        }
        if (depth != 0)
            return s;
        // The column list, up to and including its closing parenthesis.
        const QString body = s.mid(m.capturedEnd(0), i - m.capturedEnd(0));
        static const QRegularExpression banned(QStringLiteral("\\b(?:SELECT|LOAD_FILE)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        // The excerpt starts at the banned word's position within the whole statement.
        if (const auto b = banned.match(body); b.hasMatch())
            return excerpt(s, m.capturedEnd(0), m.capturedEnd(0) + b.capturedStart(0));
        // Only the options a dump writes; no other engine and no DATA DIRECTORY.
        static const QRegularExpression option(QStringLiteral(
            "^\\s*(?:DEFAULT )?(ENGINE|AUTO_INCREMENT|CHARSET|CHARACTER SET|COLLATE|ROW_FORMAT|"
            "PAGE_CHECKSUM|TRANSACTIONAL|PACK_KEYS|STATS_PERSISTENT|STATS_AUTO_RECALC|"
            "STATS_SAMPLE_PAGES|CHECKSUM|DELAY_KEY_WRITE|COMMENT|AVG_ROW_LENGTH|MAX_ROWS|"
            "MIN_ROWS|KEY_BLOCK_SIZE) ?=? ?(''|\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QSet<QString> engines{QStringLiteral("INNODB"), QStringLiteral("MYISAM"),
                                           QStringLiteral("ARIA")};
        // Options are taken one match at a time from where the column list ended. For "
        // ENGINE=InnoDB DEFAULT CHARSET=utf8mb4" there are two matches, then only blanks remain.
        // Each match runs on s.mid(at), so its end is added to at.
        qsizetype at = i;
        while (!QStringView(s).mid(at).trimmed().isEmpty()) {
            const auto o = option.match(s.mid(at));
            if (!o.hasMatch())
                return excerpt(s, m.capturedEnd(0), at);
            if (o.captured(1).toUpper() == QLatin1String("ENGINE")
                && !engines.contains(o.captured(2).toUpper()))
                return excerpt(s, m.capturedEnd(0), at);
            at += o.capturedEnd(0);
        }
        // Recorded only once the name, body and every option have passed.
        created.insert(m.captured(1));
        return std::nullopt;
    }
};

// The characters at which a run of plain statement text ends.
bool plainEnds(char ch)
{
    // These bytes may begin a text, a name, a statement end or a comment, so the Normal state
    // looks at them one at a time and copies every other byte in bulk. '*' is here so the end of
    // an executable comment is seen.
    switch (ch) {
    case '\'': case '"': case '`': case ';': case '-': case '/': case '*':
        return true;
    default:
        return false;
    }
}

// The file's refusal, then why, then what in the file it is about.
[[noreturn]] void refuseFile(const QString &path, const QString &what, const QString &detail = {})
{
    // Always throws, with kRestoreFile and the reason joined by a newline, and the path and detail
    // passed along.
    throw BackupFailed(failureMessage(kRestoreFile + QLatin1Char('\n') + what, path, detail));
}

} // namespace

namespace detail {

// Only base tables, so views are left out, sorted by name, with the schema bound as a parameter.
QStringList baseTables(db::Connection &c, const QString &schema)
{
    QStringList out;
    QSqlQuery q = c.run(QStringLiteral("select TABLE_NAME from information_schema.TABLES "
                                       "where TABLE_SCHEMA = :s and TABLE_TYPE = 'BASE TABLE' "
                                       "order by TABLE_NAME"),
                        {{QStringLiteral(":s"), schema}});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace detail

// Returns the set of tables the file creates; every refusal is thrown rather than returned.
DumpSummary checkDumpFile(const QString &path, const QStringList &required)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        refuseFile(path, QStringLiteral("ไม่สามารถเปิดไฟล์ได้"));

    // Normal copies statement bytes; Single and Double skip a quoted text after writing '' in its
    // place; Back copies a name whole; Line keeps up to 64 bytes of a "-- " comment; Block skips a
    // plain comment.
    enum class State { Normal, Single, Double, Back, Line, Block };
    State state = State::Normal;
    bool inExec = false;          // inside /*! ... */: its text counts
    bool closed = false;          // the closing line came after the last statement
    QByteArray outline;
    QByteArray comment;
    DumpChecker checker;
    const qsizetype kMaxOutline = 64 * 1024 * 1024;

    const auto endStatement = [&] {
        if (const auto bad = checker.check(outline))
            // The outline holds the file's bytes one to a character; a dump
            // is UTF-8.
            refuseFile(path, QStringLiteral("ไฟล์มีคำสั่งที่ไม่ใช่ของไฟล์สำรองข้อมูล"),
                       QString::fromUtf8(bad->toLatin1()));
        // An empty outline, as from ";;", passes the check and leaves closed alone. Any real
        // statement after the closing line clears it again, so that line must come last.
        if (!QString::fromLatin1(outline).trimmed().isEmpty())
            closed = false;
        outline.clear();
    };

    QByteArray buf;
    qsizetype i = 0;
    // Reads ahead so that a token of several bytes is seen whole.
    const auto more = [&](qsizetype need) {
        if (i + need <= buf.size())
            return true;
        // Keeps the unread tail and appends up to 4 MiB. It returns false only when fewer than
        // need bytes remain, which happens at end of file.
        buf = buf.mid(i) + f.read(4 * 1024 * 1024);
        i = 0;
        return i + need <= buf.size();
    };
    while (more(1)) {
        const char ch = buf.at(i);
        switch (state) {
        case State::Normal: {
            // A run of plain characters goes in at once.
            const char *d = buf.constData();
            // Copies the run of bytes up to the next one plainEnds marks.
            qsizetype j = i;
            while (j < buf.size() && !plainEnds(d[j]))
                ++j;
            if (j > i) {
                outline.append(d + i, j - i);
                i = j;
                break;
            }
            if (ch == '\'') { outline += "''"; state = State::Single; ++i; break; }
            // Double-quoted text also becomes '', so both kinds of text look alike to the checker.
            if (ch == '"') { outline += "''"; state = State::Double; ++i; break; }
            if (ch == '`') { outline += '`'; state = State::Back; ++i; break; }
            if (ch == ';') { endStatement(); ++i; break; }
            // "--" counts as a comment only before whitespace, so "1--5" stays text. i is not
            // advanced, so the Line state takes in the "--" itself, which the "-- Dump completed"
            // test relies on.
            if (ch == '-' && more(3) && buf.at(i + 1) == '-'
                && (buf.at(i + 2) == ' ' || buf.at(i + 2) == '\t' || buf.at(i + 2) == '\n'
                    || buf.at(i + 2) == '\r')) {
                state = State::Line;
                comment.clear();
                break;
            }
            if (ch == '/' && more(2) && buf.at(i + 1) == '*') {
                // Fourteen bytes are enough to tell the prefixes below apart; near end of file
                // fewer may be there.
                more(14);
                const QByteArray ahead = buf.mid(i, 14);
                if (ahead.startsWith("/*M!999999\\-")) {
                    state = State::Block;   // the dump's own sandbox line
                    i += 2;
                } else if (ahead.startsWith("/*!") || ahead.startsWith("/*M!")) {
                    i += ahead.startsWith("/*M!") ? 4 : 3;
                    while (more(1) && buf.at(i) >= '0' && buf.at(i) <= '9')
                        ++i;
                    if (inExec)
                        refuseFile(path, QStringLiteral("ไฟล์มีหมายเหตุซ้อนกันผิดรูปแบบ"));
                    inExec = true;
                    // A space stands in for the marker so the words on either side stay apart.
                    outline += ' ';
                } else {
                    state = State::Block;
                    i += 2;
                }
                break;
            }
            if (inExec && ch == '*' && more(2) && buf.at(i + 1) == '/') {
                inExec = false;
                outline += ' ';
                i += 2;
                break;
            }
            outline += ch;
            ++i;
            break;
        }
        case State::Single:
        case State::Double: {
            const char quote = state == State::Single ? '\'' : '"';
            // The text itself is passed over in one go.
            const char *d = buf.constData();
            qsizetype j = i;
            while (j < buf.size() && d[j] != quote && d[j] != '\\')
                ++j;
            if (j > i) {
                i = j;
                break;
            }
            // A backslash skips the byte after it, so \' does not end the text; at end of file it
            // skips only itself.
            if (ch == '\\') { i += more(2) ? 2 : 1; break; }
            if (ch == quote) state = State::Normal;
            ++i;
            break;
        }
        case State::Back:
            outline += ch;
            // The name is copied so the checks can read it; the next backtick ends it.
            if (ch == '`') state = State::Normal;
            ++i;
            break;
        case State::Line:
            if (ch == '\n') {
                // The closing line counts only when no statement text is pending.
                if (comment.startsWith("-- Dump completed") && outline.trimmed().isEmpty())
                    closed = true;
                state = State::Normal;
                outline += ' ';
            } else if (comment.size() < 64) {
                comment += ch;
            }
            ++i;
            break;
        case State::Block:
            if (ch == '*' && more(2) && buf.at(i + 1) == '/') {
                state = State::Normal;
                outline += ' ';
                i += 2;
            } else {
                ++i;
            }
            break;
        }
        // The outline is capped at 64 MiB, whatever the file size.
        if (outline.size() > kMaxOutline)
            refuseFile(path, QStringLiteral("ไฟล์มีคำสั่งยาวผิดปกติ"));
    }
    // Checked after the loop, since a failed read also ends it the way end of file does.
    if (f.error() != QFileDevice::NoError)
        refuseFile(path, QStringLiteral("อ่านไฟล์ไม่ได้"));
    // A closing comment at end of file without a final newline still counts. An open text, comment
    // or statement at the end means the file is cut short.
    if (state == State::Line && comment.startsWith("-- Dump completed") && outline.trimmed().isEmpty())
        closed = true;
    else if (state != State::Normal || inExec || !outline.trimmed().isEmpty())
        closed = false;
    if (!closed)
        refuseFile(path, QStringLiteral("ไฟล์สำรองข้อมูลไม่สมบูรณ์ (ไม่พบบรรทัดปิดท้ายของไฟล์ ไฟล์อาจถูกตัดหาย)"));
    // Every table the file writes to, drops, locks or alters must also be created by the file.
    for (const QString &t : checker.referenced)
        if (!checker.created.contains(t))
            refuseFile(path, QStringLiteral("ไฟล์มีคำสั่งของตารางที่ไฟล์ไม่ได้สร้าง"), t);
    // All missing required tables are collected and shown together, comma-joined.
    QStringList missing;
    for (const QString &t : required)
        if (!checker.created.contains(t))
            missing << t;
    if (!missing.isEmpty())
        refuseFile(path, QStringLiteral("ไฟล์ไม่มีตารางที่ฐานข้อมูลมี"), missing.join(QStringLiteral(", ")));
    return DumpSummary{checker.created};
}

// Only tables that are both installation tables and live base tables are required, in
// installationTables order; an installation table the live database lacks is not demanded of the
// file.
DumpSummary checkBackupFile(db::Connection &c, const QString &path)
{
    const QStringList liveTables = baseTables(c, c.target().database);
    QStringList required;
    for (const QString &t : installationTables())
        if (liveTables.contains(t))
            required << t;
    return checkDumpFile(path, required);
}

} // namespace backup
