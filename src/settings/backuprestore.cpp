#include "settings/backuprestore.h"
#include "settings/backupdetail.h"

#include "session/restorelock.h"

#include "db/connection.h"
#include "db/schemaupgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

using namespace detail;

namespace {

const QString kBackupHost = QStringLiteral("กรุณาสำรองข้อมูลที่เครื่อง Server");
const QString kBackupFolder = QStringLiteral("กรุณาเลือกโหลเดอร์ให้ถูกต้อง");
const QString kRestoreHost = QStringLiteral("กรุณากู้คืนข้อมูลที่เครื่อง Server");

QString quoteName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Whether `folder` lies in the server's data directory (or is it).
bool insideDataDirectory(db::Connection &c, const QString &folder)
{
    const QString data = canonical(c.scalar(QStringLiteral("select @@datadir")).toString());
    const QString f = canonical(folder);
    if (data.isEmpty() || f.isEmpty())
        return false;
    return f == data || f.startsWith(data + QLatin1Char('/'));
}

QString placeRefusal(db::Connection &c, const QString &folder, const QString &hostRefusal,
                     const QString &folderRefusal)
{
    if (c.target().host != QLatin1String("localhost"))
        return hostRefusal;
    // The refusal's own words first, then why, for the user to mend.
    const QFileInfo fi(folder);
    if (folder.isEmpty() || !fi.isDir())
        return folderRefusal + QStringLiteral("\nไม่พบโฟลเดอร์ %1").arg(QDir::toNativeSeparators(folder));
    if (insideDataDirectory(c, folder))
        return folderRefusal + QStringLiteral("\nโฟลเดอร์ %1 อยู่ในโฟลเดอร์ข้อมูลของโปรแกรมฐานข้อมูล "
                                              "กรุณาเลือกโฟลเดอร์อื่น").arg(QDir::toNativeSeparators(folder));
    return {};
}

// An option file for the client programs, readable by its owner only, so the
// password never stands on their command line.
class OptionFile
{
public:
    explicit OptionFile(const db::Target &t)
        : m_file(QDir::tempPath() + QStringLiteral("/tolvaro-client-XXXXXX.cnf"))
    {
        if (!m_file.open())
            throw BackupFailed(QStringLiteral("ไม่สามารถสร้างไฟล์ชั่วคราวสำหรับเชื่อมต่อฐานข้อมูลได้"));
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // "localhost" is reached over TCP, as the program's own connection does.
        const QString host = t.host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : t.host;
        QString text = QStringLiteral("[client]\n");
        text += QStringLiteral("host=%1\nport=%2\nprotocol=TCP\n").arg(value(host)).arg(t.port);
        text += QStringLiteral("user=%1\npassword=%2\n").arg(value(t.user), value(t.password));
        text += QStringLiteral("default-character-set=utf8mb4\n");
        const QByteArray bytes = text.toUtf8();
        if (m_file.write(bytes) != bytes.size() || !m_file.flush())
            throw BackupFailed(QStringLiteral("ไม่สามารถสร้างไฟล์ชั่วคราวสำหรับเชื่อมต่อฐานข้อมูลได้"));
    }
    QString argument() const { return QStringLiteral("--defaults-file=") + m_file.fileName(); }

private:
    static QString value(const QString &v)
    {
        QString e = v;
        e.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        e.replace(QLatin1Char('"'), QLatin1String("\\\""));
        return QLatin1Char('"') + e + QLatin1Char('"');
    }
    QTemporaryFile m_file;
};

QString clientDetail(QProcess &p)
{
    return QString::fromUtf8(p.readAllStandardError()).trimmed();
}

bool endedWell(const QProcess &p)
{
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Whether the file's last line is the dump's closing line.
bool endsWithClosingLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    f.seek(qMax<qint64>(0, size - 4096));
    QByteArray tail = f.readAll().trimmed();
    const qsizetype nl = tail.lastIndexOf('\n');
    const QByteArray last = nl < 0 ? tail : tail.mid(nl + 1);
    return last.startsWith("-- Dump completed");
}

// Runs a client program to its end, reporting progress while it runs;
// `tick` runs at every look.
void waitFor(QProcess &p, const std::function<int()> &percent, const Progress &progress,
             const std::function<void()> &tick = {})
{
    while (!p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning)
            break;
        if (tick)
            tick();
        if (progress)
            progress(percent());
    }
}

QString uniqueSuffix()
{
    return QString::number(QRandomGenerator::global()->bounded(1u << 30), 36);
}

// A database name beside `live`, within the server's 64 letters.
QString siblingName(const QString &live, const QString &tag)
{
    const QString suffix = QStringLiteral("_%1%2").arg(tag, uniqueSuffix());
    return live.left(64 - suffix.size()) + suffix;
}

} // namespace

namespace {

// Connections other than this one whose current database is `database`.
int connectionsUsing(db::Connection &c, const QString &database, qint64 ours)
{
    return c.scalar(QStringLiteral("select count(*) from information_schema.PROCESSLIST "
                                   "where DB = :db and ID <> CONNECTION_ID() and ID <> :ours"),
                    {{QStringLiteral(":db"), database}, {QStringLiteral(":ours"), ours}}).toInt();
}

} // namespace

WriteBehind::WriteBehind(const QString &path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
{
}

WriteBehind::~WriteBehind()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WriteBehind::advance()
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_size <= m_started)
        return;
#ifdef __linux__
    // The part started last time has had a look's while to go out: wait for
    // it, so the dirty part stays small; then start the new part.
    if (m_started > m_waited)
        ::sync_file_range(m_fd, m_waited, m_started - m_waited,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    m_waited = m_started;
    ::sync_file_range(m_fd, m_started, st.st_size - m_started, SYNC_FILE_RANGE_WRITE);
#endif
    m_started = st.st_size;
}

bool WriteBehind::finish()
{
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

int otherConnections(db::Connection &c, qint64 ours)
{
    return connectionsUsing(c, c.target().database, ours);
}

QString otherDesksRefusal(db::Connection &c, qint64 ours)
{
    const int n = otherConnections(c, ours);
    if (n == 0)
        return {};
    return QStringLiteral("มีเครื่องอื่นเชื่อมต่อฐานข้อมูลอยู่ %1 เครื่อง กรุณาออกจากโปรแกรมที่เครื่องอื่นก่อน").arg(n);
}

RestoreLock::RestoreLock(db::Connection &c) : m_conn(c)
{
    const QVariant got = c.scalar(QStringLiteral("select GET_LOCK(:n, 0)"),
                                  {{QStringLiteral(":n"), session::restoreLockName(c.target().database)}});
    if (got.toInt() != 1)
        throw BackupFailed(QStringLiteral("มีการกู้คืนข้อมูลจากเครื่องอื่นอยู่ กรุณารอให้กู้คืนข้อมูลเสร็จก่อน"));
}

RestoreLock::~RestoreLock()
{
    try {
        m_conn.scalar(QStringLiteral("select RELEASE_LOCK(:n)"),
                      {{QStringLiteral(":n"), session::restoreLockName(m_conn.target().database)}});
    } catch (const AppError &) {
        // A lost connection has let the lock go with it.
    }
}

bool isStagingName(const QString &live, const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^(.*)_r[so]([0-9a-z]{1,6})$"));
    const auto m = re.match(name);
    if (!m.hasMatch())
        return false;
    // siblingName cuts a long name to leave room for its suffix.
    const qsizetype suffix = 3 + m.capturedLength(2);
    return m.captured(1) == live.left(64 - suffix);
}

void dropDeadStaging(db::Connection &c)
{
    try {
        // A restore running on another desk is using its own.
        if (session::restoreRunning(c))
            return;
        const QString live = c.target().database;
        QStringList staging;
        QSqlQuery q = c.run(QStringLiteral("select SCHEMA_NAME from information_schema.SCHEMATA"));
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (name != live && isStagingName(live, name))
                staging << name;
        }
        for (const QString &name : staging) {
            if (connectionsUsing(c, name, 0) == 0)
                c.tryExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteName(name)));
        }
    } catch (const AppError &) {
        // The next backup or restore tries again.
    }
}

namespace {

// What a screen shows of a text on one line: blanks as one space, each run
// of what is no printable character (control bytes, bytes that were no
// UTF-8, direction marks) as one "?", at most `maxChars` characters.
QString printableLine(const QString &text, int maxChars)
{
    QString out;
    bool lastBad = false;
    for (const QChar ch : text) {
        if (ch == u'\t' || ch == u'\r' || ch == u' ') {
            out += u' ';
            lastBad = false;
        } else if (!ch.isPrint() || ch == QChar::ReplacementCharacter) {
            if (!lastBad)
                out += u'?';
            lastBad = true;
        } else {
            out += ch;
            lastBad = false;
        }
    }
    out = out.simplified();
    if (out.size() > maxChars)
        out = out.left(qMax(0, maxChars - 3)) + QStringLiteral("...");
    return out;
}

} // namespace

QString shortLine(const QString &text, int maxChars)
{
    QString line;
    for (const QString &l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) {
            line = l;
            break;
        }
    // A server quotes the rest of the statement after "near": kilobytes.
    const qsizetype near = line.indexOf(QLatin1String(" near '"));
    if (near >= 0)
        line = line.left(near);
    return printableLine(line, maxChars);
}

QString failureMessage(const QString &reason, const QString &path, const QString &detail)
{
    QString m = reason + QStringLiteral("\nไฟล์ ") + printableLine(QFileInfo(path).fileName(), 80);
    const QString d = shortLine(detail);
    if (!d.isEmpty())
        m += QStringLiteral("\nรายละเอียด: ") + d;
    return m;
}

const QStringList &installationTables()
{
    static const QStringList t{
        QStringLiteral("appointment"), QStringLiteral("bj8"), QStringLiteral("buy_"),
        QStringLiteral("drug"), QStringLiteral("generic_drug"), QStringLiteral("icd10"),
        QStringLiteral("icd9"), QStringLiteral("lab"), QStringLiteral("login"),
        QStringLiteral("maxid"), QStringLiteral("my"), QStringLiteral("other"),
        QStringLiteral("patience"), QStringLiteral("patience1"), QStringLiteral("patience2"),
        QStringLiteral("patiencecredit"), QStringLiteral("sell"), QStringLiteral("sell_person"),
        QStringLiteral("state"), QStringLiteral("temp_label"), QStringLiteral("temp_treat"),
        QStringLiteral("temp_ts"), QStringLiteral("trade_drug"), QStringLiteral("treat"),
        QStringLiteral("usr")};
    return t;
}

QString backupFileName(const QDateTime &at)
{
    return at.toString(QStringLiteral("'Kavrin4_'yyyy-MM-dd'('HH-mm-ss').sql'"));
}

std::optional<QDateTime> backupFileMoment(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral(
        "^Kavrin4_(\\d{4}-\\d{2}-\\d{2})\\((\\d{2})-(\\d{2})-(\\d{2})\\)(?:_\\d+)?\\.sql$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QFileInfo(fileName).fileName());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    const QTime t(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

QString backupPlaceRefusal(db::Connection &c, const QString &folder)
{
    return placeRefusal(c, folder, kBackupHost, kBackupFolder);
}

QString restorePlaceRefusal(db::Connection &c, const QString &folder)
{
    return placeRefusal(c, folder, kRestoreHost, kRestoreFolder);
}

QString clientProgram(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) {
        if (name == QLatin1String("mariadb-dump"))
            found = QStandardPaths::findExecutable(QStringLiteral("mysqldump"));
        else if (name == QLatin1String("mariadb"))
            found = QStandardPaths::findExecutable(QStringLiteral("mysql"));
    }
    return found.isEmpty() ? QString() : QFileInfo(found).absoluteFilePath();
}

DumpProgress::DumpProgress(const QList<QPair<QString, qint64>> &tables)
{
    qint64 total = 0;
    for (const auto &[name, size] : tables) {
        m_index.insert(name, int(m_weight.size()));
        m_weight << qMax<qint64>(1, size);
        total += m_weight.last();
    }
    m_total = qMax<qint64>(1, total);
}

void DumpProgress::feed(const QByteArray &errorOutput)
{
    static const QByteArray kTable("-- Retrieving table structure for table ");
    m_pending += errorOutput;
    qsizetype nl;
    while ((nl = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(nl);
        m_pending.remove(0, nl + 1);
        if (line.startsWith(kTable)) {
            QByteArray name = line.mid(kTable.size()).trimmed();
            if (name.endsWith("..."))
                name.chop(3);
            const int at = m_index.value(QString::fromUtf8(name), -1);
            if (at >= 0 && at != m_current) {
                if (m_current >= 0)
                    m_done += m_weight[m_current];
                m_current = at;
                m_startSize = m_lastSize;
            }
        } else if (!line.startsWith("-- ")) {
            m_other += line + '\n';
        }
    }
}

int DumpProgress::percent(qint64 fileSize)
{
    m_lastSize = fileSize;
    // Bytes of dump per stored byte, as the finished tables came out.
    const double perStored = m_done > 0 && m_startSize > 0 ? double(m_startSize) / double(m_done) : 1.0;
    qint64 partial = 0;
    if (m_current >= 0)
        partial = qMin<qint64>(m_weight[m_current], qint64(double(fileSize - m_startSize) / perStored));
    const int p = int(qMin<qint64>(95, (m_done + qMax<qint64>(0, partial)) * 95 / m_total));
    m_last = qMax(m_last, p);   // never back
    return m_last;
}

QString DumpProgress::otherOutput() const
{
    return QString::fromUtf8(m_other + m_pending).trimmed();
}

QString backupDatabase(db::Connection &c, const QString &folder, const QDateTime &now,
                       const Progress &progress)
{
    const QString refusal = backupPlaceRefusal(c, folder);
    if (!refusal.isEmpty())
        throw BackupFailed(refusal);
    const QString program = clientProgram(QStringLiteral("mariadb-dump"));
    if (program.isEmpty())
        throw BackupFailed(QStringLiteral("ไม่พบโปรแกรม mariadb-dump บนเครื่องนี้ จึงสำรองข้อมูลไม่ได้"));
    dropDeadStaging(c);
    const QString schema = c.target().database;
    QStringList tables = baseTables(c, schema);
    // The commit marks belong to the desks connected now, not to the
    // practice's data: a restore keeps the live ones.
    tables.removeAll(QStringLiteral("commitmark"));
    if (tables.isEmpty())
        throw BackupFailed(QStringLiteral("ไม่พบตารางในฐานข้อมูล %1 จึงสำรองข้อมูลไม่ได้").arg(schema));
    QHash<QString, qint64> stored;
    {
        QSqlQuery q = c.run(QStringLiteral("select TABLE_NAME, DATA_LENGTH from information_schema.TABLES "
                                           "where TABLE_SCHEMA = :s"), {{QStringLiteral(":s"), schema}});
        while (q.next())
            stored.insert(q.value(0).toString(), q.value(1).toLongLong());
    }
    QList<QPair<QString, qint64>> sizes;
    for (const QString &t : tables)
        sizes.append({t, stored.value(t)});
    DumpProgress account(sizes);

    const QDir dir(folder);
    // The dump goes to a hidden file first; only a whole dump takes its name.
    QTemporaryFile partial(dir.filePath(QStringLiteral(".Kavrin4-XXXXXX.partial")));
    if (!partial.open())
        throw BackupFailed(QStringLiteral("ไม่สามารถเขียนไฟล์ในโฟลเดอร์ %1 ได้").arg(folder));
    partial.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    partial.close();

    OptionFile options(c.target());
    QStringList args{options.argument(), QStringLiteral("--single-transaction"),
                     QStringLiteral("--quick"), QStringLiteral("--hex-blob"),
                     QStringLiteral("--skip-triggers"), QStringLiteral("--verbose"), QStringLiteral("--"),
                     schema};
    args << tables;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setStandardOutputFile(partial.fileName(), QIODevice::Truncate);
    p.start();
    if (!p.waitForStarted())
        throw BackupFailed(QStringLiteral("ไม่สามารถเริ่มโปรแกรม mariadb-dump ได้"));
    // The file goes to the disk as it grows: a sync of the whole file at the
    // end alone would add a fifth to the time.
    WriteBehind disk(partial.fileName());
    waitFor(p, [&] {
        account.feed(p.readAllStandardError());
        return account.percent(QFileInfo(partial.fileName()).size());
    }, progress, [&] { disk.advance(); });
    account.feed(p.readAllStandardError() + '\n');
    if (!endedWell(p))
        throw BackupFailed(failureMessage(QStringLiteral("สำรองข้อมูลไม่สำเร็จ ไม่มีการสร้างไฟล์สำรองข้อมูล"),
                                          backupFileName(now), account.otherOutput()));
    if (!endsWithClosingLine(partial.fileName()) || !disk.finish())
        throw BackupFailed(QStringLiteral("สำรองข้อมูลไม่สำเร็จ ไฟล์สำรองข้อมูลไม่สมบูรณ์ "
                                          "(ดิสก์อาจเต็ม) ไม่มีการสร้างไฟล์สำรองข้อมูล"));
    // Never over an earlier file: a second backup within the same second
    // takes a numbered name.
    const QString base = backupFileName(now);
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? base
                                    : base.chopped(4) + QStringLiteral("_%1.sql").arg(n);
        const QString target = dir.filePath(name);
        if (QFileInfo::exists(target))
            continue;
        if (QFile::rename(partial.fileName(), target)) {
            if (progress)
                progress(100);
            return target;
        }
    }
    throw BackupFailed(QStringLiteral("ไม่สามารถตั้งชื่อไฟล์สำรองข้อมูลในโฟลเดอร์ %1 ได้").arg(folder));
}

void restoreDatabase(db::Connection &c, const QString &path, const Progress &progress, qint64 ours)
{
    const QString refusal = restorePlaceRefusal(c, QFileInfo(path).absolutePath());
    if (!refusal.isEmpty())
        throw BackupFailed(refusal);
    const QString program = clientProgram(QStringLiteral("mariadb"));
    if (program.isEmpty())
        throw BackupFailed(QStringLiteral("ไม่พบโปรแกรม mariadb บนเครื่องนี้ จึงกู้คืนข้อมูลไม่ได้"));
    // No desk logs in from here to the end; those still connected are asked
    // to leave first, as their writes would be lost with the old tables.
    const RestoreLock lock(c);
    if (const QString busy = otherDesksRefusal(c, ours); !busy.isEmpty())
        throw BackupFailed(busy);
    dropDeadStaging(c);
    const QString live = c.target().database;
    const QStringList liveTables = baseTables(c, live);
    if (progress)
        progress(1);
    const DumpSummary summary = checkBackupFile(c, path);
    if (progress)
        progress(5);

    const QString failed = QStringLiteral("กู้คืนข้อมูลไม่สำเร็จ ข้อมูลปัจจุบันยังอยู่ครบ ไม่มีการเปลี่ยนแปลง");
    const auto fail = [&](const QString &detail) { return BackupFailed(failureMessage(failed, path, detail)); };
    const QString staging = siblingName(live, QStringLiteral("rs"));
    const QString old = siblingName(live, QStringLiteral("ro"));
    const auto dropWork = [&] {
        c.tryExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteName(staging)));
        c.tryExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteName(old)));
    };
    try {
        QSqlQuery cs = c.run(QStringLiteral("select DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME "
                                            "from information_schema.SCHEMATA where SCHEMA_NAME = :s"),
                             {{QStringLiteral(":s"), live}});
        QString charset = QStringLiteral("tis620"), collation = QStringLiteral("tis620_thai_ci");
        if (cs.next()) {
            charset = cs.value(0).toString();
            collation = cs.value(1).toString();
        }
        c.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET %2 COLLATE %3")
                   .arg(quoteName(staging), charset, collation));

        // Load into the staging database; the live tables are not touched.
        OptionFile options(c.target());
        QProcess p;
        p.setProgram(program);
        p.setArguments({options.argument(), QStringLiteral("--binary-mode"), QStringLiteral("--sandbox"),
                        QStringLiteral("--batch"), QStringLiteral("--database=") + staging});
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start();
        if (!p.waitForStarted())
            throw fail(QStringLiteral("ไม่สามารถเริ่มโปรแกรม mariadb ได้"));
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw fail(QStringLiteral("ไม่สามารถเปิดไฟล์สำรองข้อมูลได้"));
        const qint64 total = qMax<qint64>(1, in.size());
        qint64 sent = 0;
        const auto percent = [&] { return int(5 + (sent - p.bytesToWrite()) * 85 / total); };
        while (!in.atEnd() && p.state() == QProcess::Running) {
            const QByteArray chunk = in.read(1024 * 1024);
            if (chunk.isEmpty())
                break;
            p.write(chunk);
            sent += chunk.size();
            while (p.bytesToWrite() > 4 * 1024 * 1024 && p.state() == QProcess::Running) {
                p.waitForBytesWritten(100);
                if (progress)
                    progress(percent());
            }
        }
        const bool allSent = in.atEnd() && in.error() == QFileDevice::NoError;
        p.closeWriteChannel();
        waitFor(p, percent, progress);
        if (!endedWell(p) || !allSent)
            throw fail(clientDetail(p));

        // Every table of the file must have come through.
        const QStringList loaded = baseTables(c, staging);
        for (const QString &t : summary.tables)
            if (!loaded.contains(t))
                throw fail(QStringLiteral("ตาราง %1 ไม่ได้ถูกโหลด").arg(t));
        if (progress)
            progress(92);

        // Still alone and still holding the lock (a connection that broke and
        // opened again has lost it): no desk has written meanwhile.
        if (!c.scalar(QStringLiteral("select IS_USED_LOCK(:n) = CONNECTION_ID()"),
                      {{QStringLiteral(":n"), session::restoreLockName(live)}}).toBool())
            throw fail(QStringLiteral("การเชื่อมต่อฐานข้อมูลขาดหายระหว่างกู้คืนข้อมูล"));
        if (const QString busy = otherDesksRefusal(c, ours); !busy.isEmpty())
            throw BackupFailed(failureMessage(failed + QLatin1Char('\n') + busy, path, QString()));

        // One statement swaps every table; the server does all of it or none.
        c.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET %2 COLLATE %3")
                   .arg(quoteName(old), charset, collation));
        QStringList pairs;
        for (const QString &t : summary.tables) {
            if (liveTables.contains(t))
                pairs << QStringLiteral("%1.%2 TO %3.%2").arg(quoteName(live), quoteName(t), quoteName(old));
            pairs << QStringLiteral("%1.%2 TO %3.%2").arg(quoteName(staging), quoteName(t), quoteName(live));
        }
        // Another desk in the middle of a transaction holds its tables: wait a
        // little, then give up with everything as it was.
        c.exec(QStringLiteral("SET SESSION lock_wait_timeout = 20"));
        try {
            // A table with triggers cannot move to another database; the
            // stamp's triggers are made again below, on the tables then live.
            for (const QString &drop : db::visitStampTriggerDrops())
                c.exec(drop);
            c.exec(QStringLiteral("RENAME TABLE ") + pairs.join(QStringLiteral(", ")));
        } catch (...) {
            c.tryExec(QStringLiteral("SET SESSION lock_wait_timeout = DEFAULT"));
            try {
                db::applyStartupColumnAdditions(c);
            } catch (const db::DbError &) {
            }
            throw;
        }
        c.tryExec(QStringLiteral("SET SESSION lock_wait_timeout = DEFAULT"));
    } catch (const db::DbError &e) {
        dropWork();
        throw fail(e.detail().isEmpty() ? e.summary() : e.detail());
    } catch (...) {
        dropWork();
        throw;
    }
    dropWork();
    // A backup from before a column the program needs is brought up to date
    // at once, as a log-in would: desks that stay logged in write to it.
    // Failing that, the next log-in does it.
    try {
        db::applyStartupColumnAdditions(c);
    } catch (const db::DbError &) {
    }
    if (progress)
        progress(100);
}

} // namespace backup
