#include "db/connection.h"

#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <thread>

namespace db {
namespace {

// What the user reads; the server's own text follows as a detail line.
const char16_t kNotConnected[] = u"ยังไม่ได้ติดต่อฐานข้อมูล";
const char16_t kCannotConnect[] =
    u"ติดต่อฐานข้อมูลไม่ได้ กรุณาตรวจสอบว่าเครื่องแม่ข่ายเปิดอยู่และเครือข่ายใช้งานได้ แล้วลองใหม่อีกครั้ง";
const char16_t kBadAccount[] = u"ติดต่อฐานข้อมูลไม่ได้: ชื่อผู้ใช้หรือรหัสผ่านของฐานข้อมูลไม่ถูกต้อง";
const char16_t kNoDatabase[] = u"ติดต่อฐานข้อมูลไม่ได้: ไม่พบฐานข้อมูลบนเครื่องแม่ข่าย";
const char16_t kNotAnswering[] = u"ฐานข้อมูลไม่ตอบสนอง กรุณาลองใหม่อีกครั้ง";
const char16_t kNotAnsweringWrite[] =
    u"ฐานข้อมูลไม่ตอบสนอง รายการนี้อาจยังไม่ได้บันทึก กรุณาตรวจสอบแล้วลองใหม่อีกครั้ง";
const char16_t kNotAnsweringInTransaction[] =
    u"ฐานข้อมูลไม่ตอบสนอง รายการนี้ไม่ได้บันทึก กรุณาลองใหม่อีกครั้ง";
const char16_t kLostMaybeSaved[] =
    u"การติดต่อฐานข้อมูลขาดหายระหว่างบันทึก กรุณาตรวจสอบว่ารายการนี้ถูกบันทึกแล้วหรือไม่";
const char16_t kTransactionLost[] =
    u"การติดต่อฐานข้อมูลขาดหายระหว่างทำรายการ รายการนี้ไม่ได้บันทึก กรุณาทำใหม่อีกครั้ง";
const char16_t kBadStatement[] = u"คำสั่งฐานข้อมูลของโปรแกรมไม่ถูกต้อง รายการนี้ไม่ได้ทำ";
const char16_t kDetail[] = u"รายละเอียด: ";

QString tr16(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// The Thai sentence for a server error number.
QString thaiForServerError(int code)
{
    switch (code) {
    case 1062:
        return QStringLiteral("มีข้อมูลนี้อยู่แล้ว บันทึกซ้ำไม่ได้");
    case 1406: case 1264: case 1265: case 1292: case 1366: case 1300:
        return QStringLiteral("ข้อมูลบางช่องยาวเกินไปหรือมีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ รายการนี้ไม่ได้บันทึก");
    case 1048:
        return QStringLiteral("ข้อมูลที่จำเป็นยังไม่ครบ รายการนี้ไม่ได้บันทึก");
    case 1205: case 1213:
        return QStringLiteral("ข้อมูลนี้กำลังถูกใช้งานจากเครื่องอื่น รายการนี้ไม่ได้บันทึก กรุณาลองใหม่อีกครั้ง");
    case 1451: case 1452:
        return QStringLiteral("ข้อมูลนี้ยังเกี่ยวข้องกับรายการอื่น รายการนี้ไม่ได้บันทึก");
    case 1044: case 1045: case 1142: case 1143: case 1698:
        return QStringLiteral("บัญชีฐานข้อมูลนี้ไม่มีสิทธิ์ทำรายการนี้");
    case 1146: case 1054: case 1049:
        return QStringLiteral("โครงสร้างฐานข้อมูลไม่ตรงกับโปรแกรม (ไม่พบตารางหรือช่องข้อมูล)");
    case 1021: case 1114:
        return QStringLiteral("พื้นที่เก็บข้อมูลของเครื่องแม่ข่ายเต็ม รายการนี้ไม่ได้บันทึก");
    default:
        return QStringLiteral("ฐานข้อมูลทำรายการนี้ไม่สำเร็จ");
    }
}

QString describe(const QSqlError &err)
{
    QString text = err.databaseText();
    if (text.isEmpty())
        text = err.driverText();
    if (text.isEmpty())
        text = err.text();
    return text;
}

int codeOf(const QSqlError &err)
{
    return err.nativeErrorCode().toInt();
}

DbError serverError(const QSqlError &err)
{
    const int code = codeOf(err);
    return DbError(thaiForServerError(code), code, describe(err));
}

DbError lostError(DbError::Kind kind, const QSqlError &err)
{
    QString text;
    switch (kind) {
    case DbError::Kind::NotAnswering: text = tr16(kNotAnswering); break;
    case DbError::Kind::TransactionLost: text = tr16(kTransactionLost); break;
    case DbError::Kind::CannotConnect: text = tr16(kCannotConnect); break;
    default: text = tr16(kLostMaybeSaved); break;
    }
    return DbError(text, codeOf(err), describe(err), kind);
}

DbError badStatement(const QString &detail)
{
    return DbError(tr16(kBadStatement), 0, detail, DbError::Kind::BadStatement);
}

// The connection itself broke. `anyStatement`: the statement cannot have
// reached the server (the connection was found gone before sending it).
// Otherwise the server may already have carried it out, so only a statement
// that changes nothing may be run again.
bool isConnectionLost(int code)
{
    return code == 2006 || code == 4031 || code == 2013 || code == 2055 || code == 1927
        || code == 1053;
}
bool cannotHaveReachedServer(int code)
{
    return code == 2006 || code == 4031;
}

// The session settings every (re)connect gets: UTF-8 on the wire, and a strict
// mode so that a value the column cannot hold is refused, never bent.
const char *const kSqlMode =
    "STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,"
    "NO_ENGINE_SUBSTITUTION";

// Bound statements kept for reuse per connection.
constexpr int kPreparedLimit = 64;

Timeouts &defaultTimeoutsRef()
{
    static Timeouts t;
    return t;
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// The leading words of a statement, comments and blanks skipped, upper case.
QStringList leadingWords(const QString &sql, int count)
{
    QStringList words;
    int i = 0;
    const int n = sql.size();
    while (i < n && words.size() < count) {
        const QChar c = sql.at(i);
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
        } else if (c == QLatin1Char('#')
                   || (c == QLatin1Char('-') && i + 2 <= n - 1 && sql.at(i + 1) == QLatin1Char('-')
                       && sql.at(i + 2).isSpace())) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (isNameChar(c)) {
            const int start = i;
            while (i < n && isNameChar(sql.at(i)))
                ++i;
            words << sql.mid(start, i - start).toUpper();
        } else {
            break;
        }
    }
    return words;
}

// A statement the server would answer by ending the open transaction first
// (schema changes, table locks, transaction control): it must never run
// inside one, or the caller's later statements would run outside it.
bool endsTransaction(const QString &sql)
{
    const QStringList w = leadingWords(sql, 3);
    if (w.isEmpty())
        return false;
    const QString &first = w.first();
    static const QStringList always = {
        QStringLiteral("ALTER"), QStringLiteral("RENAME"), QStringLiteral("TRUNCATE"),
        QStringLiteral("LOCK"), QStringLiteral("UNLOCK"), QStringLiteral("BEGIN"),
        QStringLiteral("START"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"),
        QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"), QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"), QStringLiteral("FLUSH"), QStringLiteral("OPTIMIZE"),
        QStringLiteral("REPAIR"), QStringLiteral("ANALYZE"), QStringLiteral("XA"),
    };
    if (always.contains(first))
        return true;
    if (first == QLatin1String("CREATE") || first == QLatin1String("DROP"))
        return w.size() < 2 || w.at(1) != QLatin1String("TEMPORARY");
    if (first == QLatin1String("SET"))
        return sql.contains(QRegularExpression(QStringLiteral("\\bautocommit\\b"),
                                               QRegularExpression::CaseInsensitiveOption));
    return false;
}

QString placeholderKey(const QString &name)
{
    return name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
}

// The bound values in the order of the text's positions; throws when the
// placeholders and the bound names differ.
QVariantList valuesInOrder(const QString &sql, const PositionalSql &pos, const Params &params)
{
    QHash<QString, QVariant> byName;
    for (const auto &p : params) {
        const QString key = placeholderKey(p.first);
        if (byName.contains(key))
            throw badStatement(QStringLiteral("value bound twice for %1 in: %2").arg(key, sql));
        byName.insert(key, p.second);
    }
    if (pos.hasPositional && !params.isEmpty())
        throw badStatement(QStringLiteral("\"?\" beside named values in: %1").arg(sql));
    QVariantList values;
    values.reserve(pos.names.size());
    for (const QString &name : pos.names) {
        const auto it = byName.constFind(name);
        if (it == byName.constEnd())
            throw badStatement(QStringLiteral("no value for placeholder %1 in: %2").arg(name, sql));
        values << it.value();
    }
    for (auto it = byName.constBegin(); it != byName.constEnd(); ++it) {
        if (!pos.names.contains(it.key()))
            throw badStatement(QStringLiteral("value for %1, which the statement lacks: %2").arg(it.key(), sql));
    }
    return values;
}

// The user has read the rows (or there were none to read): the query may be
// run again for the next caller.
bool isDone(const QSqlQuery &q)
{
    return !q.isActive() || !q.isSelect() || q.at() == QSql::AfterLastRow;
}

// Another handle on the same result: the caller reads the rows while the
// connection keeps the prepared statement for the next run of its text.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
QSqlQuery sharedQuery(const QSqlQuery &q)
{
    return QSqlQuery(q);
}
QT_WARNING_POP

} // namespace

DbError::DbError(const QString &message, int nativeCode, const QString &detail, Kind kind)
    : AppError(detail.isEmpty() ? message : message + QLatin1Char('\n') + tr16(kDetail) + detail),
      m_code(nativeCode), m_kind(kind), m_summary(message), m_detail(detail)
{
}

PositionalSql toPositional(const QString &sql)
{
    PositionalSql out;
    QString &t = out.text;
    t.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const char16_t u = c.unicode();
        if (u == '\'' || u == '"') {
            // A quoted text, its quote doubled or escaped with a backslash
            // inside. The escaped form is written doubled, which means the same
            // to the server and cannot end the text early for Qt's own scan.
            t += c;
            ++i;
            while (i < n) {
                const QChar d = sql.at(i);
                if (d == QLatin1Char('\\') && i + 1 < n) {
                    if (sql.at(i + 1) == c) {
                        t += c;
                        t += c;
                    } else {
                        t += d;
                        t += sql.at(i + 1);
                    }
                    i += 2;
                } else if (d == c) {
                    t += d;
                    ++i;
                    if (i < n && sql.at(i) == c) {
                        t += c;
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    t += d;
                    ++i;
                }
            }
        } else if (u == '`') {
            t += c;
            ++i;
            while (i < n) {
                const QChar d = sql.at(i++);
                t += d;
                if (d == QLatin1Char('`')) {
                    if (i < n && sql.at(i) == QLatin1Char('`'))
                        t += sql.at(i++);
                    else
                        break;
                }
            }
        } else if (u == '#' || (u == '-' && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')
                                && (i + 2 >= n || sql.at(i + 2).isSpace()))) {
            // A comment is left out: nothing in it is a placeholder.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            t += QLatin1Char(' ');
        } else if (u == '/' && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            const bool executable = i + 2 < n && (sql.at(i + 2) == QLatin1Char('!')
                                                  || sql.at(i + 2) == QLatin1Char('M'));
            if (executable)
                t += sql.mid(i, stop - i);
            else
                t += QLatin1Char(' ');
            i = stop;
        } else if (u == '?') {
            out.hasPositional = true;
            t += c;
            ++i;
        } else if (u == ':' && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n
                   && isNameChar(sql.at(i + 1))) {
            int end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            out.names << sql.mid(i, end - i);
            t += QLatin1Char('?');
            i = end;
        } else {
            t += c;
            ++i;
        }
    }
    return out;
}

Connection::Connection(const QString &name) : m_name(name), m_timeouts(defaultTimeoutsRef())
{
}

Connection::~Connection()
{
    dropHandle();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

Connection &Connection::main()
{
    static Connection instance(QStringLiteral("tolvaro"));
    return instance;
}

void Connection::setDefaultTimeouts(const Timeouts &t)
{
    defaultTimeoutsRef() = t;
}

Timeouts Connection::defaultTimeouts()
{
    return defaultTimeoutsRef();
}

void Connection::connect()
{
    // A new connection under an open transaction cannot carry it on.
    if (m_txDepth > 0)
        m_txLost = true;
    m_wantOpen = true;
    open(m_timeouts.connect);
}

void Connection::open(int connectTimeout)
{
    if (!QSqlDatabase::contains(m_name))
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    QSqlDatabase d = QSqlDatabase::database(m_name, false);
    if (!d.isValid())
        throw DbError(QStringLiteral("ไม่พบไดรเวอร์ฐานข้อมูล MySQL (QMYSQL)"), 0, QString(),
                      DbError::Kind::CannotConnect);
    dropHandle();
    // "localhost" is reached over TCP, as the Windows client does; a socket
    // connection would bypass the server's TCP accounts.
    const QString host = m_target.host == QLatin1String("localhost")
        ? QStringLiteral("127.0.0.1") : m_target.host;
    d.setHostName(host);
    d.setPort(m_target.port);
    d.setDatabaseName(m_target.database);
    d.setUserName(m_target.user);
    d.setPassword(m_target.password);
    // Without read and write timeouts a stalled server would hold the
    // program for ever.
    d.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                       "MYSQL_OPT_WRITE_TIMEOUT=%3")
                            .arg(connectTimeout)
                            .arg(m_timeouts.read)
                            .arg(m_timeouts.write));
    if (!d.open()) {
        const QSqlError err = d.lastError();
        const int code = codeOf(err);
        QString text = tr16(kCannotConnect);
        if (code == 1044 || code == 1045 || code == 1698)
            text = tr16(kBadAccount);
        else if (code == 1049)
            text = tr16(kNoDatabase);
        d.close();
        throw DbError(text, code, describe(err), DbError::Kind::CannotConnect);
    }
    try {
        applySessionSettings();
    } catch (...) {
        d.close();
        throw;
    }
    m_sinceLastStatement.start();
}

void Connection::applySessionSettings()
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4"))
        || !q.exec(QStringLiteral("SET SESSION sql_mode = '%1'").arg(QLatin1String(kSqlMode)))
        || !q.exec(QStringLiteral("SELECT CONNECTION_ID()")) || !q.next()) {
        const QSqlError err = q.lastError();
        throw DbError(tr16(kCannotConnect), codeOf(err), describe(err), DbError::Kind::CannotConnect);
    }
    m_serverThread = q.value(0).toLongLong();
}

void Connection::killStalled() noexcept
{
    if (m_serverThread <= 0)
        return;
    const qint64 id = m_serverThread;
    m_serverThread = 0;
    const QString name = m_name + QStringLiteral("_stalled");
    try {
        {
            QSqlDatabase k = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            const QSqlDatabase d = QSqlDatabase::database(m_name, false);
            k.setHostName(d.hostName());
            k.setPort(d.port());
            k.setUserName(d.userName());
            k.setPassword(d.password());
            const int wait = std::max(1, std::min(m_timeouts.reconnect, 3));
            k.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%1;"
                                               "MYSQL_OPT_WRITE_TIMEOUT=%1").arg(wait));
            if (k.open()) {
                QSqlQuery q(k);
                q.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
            }
            k.close();
        }
        QSqlDatabase::removeDatabase(name);
    } catch (...) {
    }
}

void Connection::dropHandle()
{
    // The kept statements belong to the old session. They go after it, so
    // that those of a dead session are let go without calling the server.
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isValid())
            d.close();
    }
    m_prepared.clear();
}

void Connection::disconnect()
{
    if (m_txDepth > 0)
        m_txLost = true;
    m_wantOpen = false;
    dropHandle();
}

bool Connection::isConnected() const
{
    if (!QSqlDatabase::contains(m_name))
        return false;
    return QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::openHandle(bool reopen)
{
    if (isConnected())
        return QSqlDatabase::database(m_name, false);
    if (m_txDepth > 0) {
        // The session that held the transaction is gone.
        m_txLost = true;
        throw DbError(tr16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
    }
    if (!m_wantOpen || !reopen)
        throw DbError(tr16(kNotConnected), 0, QString(), DbError::Kind::NotConnected);
    // One bounded attempt per statement: a workstation comes back by itself
    // once the server does.
    open(m_timeouts.reconnect);
    return QSqlDatabase::database(m_name, false);
}

QSqlDatabase Connection::handle()
{
    return openHandle(true);
}

void Connection::markLost()
{
    dropHandle();
    if (m_txDepth > 0)
        m_txLost = true;
}

bool Connection::isTimeout(const QSqlError &err, qint64 elapsedMs) const
{
    const int code = codeOf(err);
    if (code != 2013 && code != 2006)
        return false;
    const int limit = std::min(m_timeouts.read, m_timeouts.write);
    return limit > 0 && elapsedMs >= qint64(limit) * 900;
}

void Connection::checkAfterErrorInTransaction()
{
    // A deadlock (and some other failures) end the whole transaction on the
    // server; later statements would then commit one by one.
    if (m_txDepth == 0 || m_txLost || !isConnected())
        return;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(QStringLiteral("SELECT @@in_transaction")) || !q.next()) {
        markLost();
        return;
    }
    if (q.value(0).toInt() == 0)
        m_txLost = true;
}

bool Connection::probeIfIdle()
{
    if (m_txDepth > 0 || !isConnected() || !m_sinceLastStatement.isValid()
        || m_sinceLastStatement.elapsed() < qint64(m_timeouts.idleCheck) * 1000)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    QElapsedTimer t;
    t.start();
    if (q.exec(QStringLiteral("DO 0"))) {
        m_sinceLastStatement.start();
        return false;
    }
    const QSqlError err = q.lastError();
    if (!isConnectionLost(codeOf(err)))
        return false;
    dropHandle();
    if (isTimeout(err, t.elapsed()))
        throw lostError(DbError::Kind::NotAnswering, err);
    return true;
}

void Connection::control(const QString &sql)
{
    QSqlDatabase d = openHandle(false);
    QSqlQuery q(d);
    QElapsedTimer t;
    t.start();
    const bool ok = q.exec(sql);
    m_sinceLastStatement.start();
    if (ok)
        return;
    const QSqlError err = q.lastError();
    if (isConnectionLost(codeOf(err))) {
        markLost();
        throw lostError(m_txDepth > 0 ? DbError::Kind::TransactionLost : DbError::Kind::ConnectionLost, err);
    }
    checkAfterErrorInTransaction();
    throw serverError(err);
}

QSqlQuery Connection::run(const QString &sql, const Params &params, Retry retry)
{
    const PositionalSql pos = toPositional(sql);
    const QVariantList values = valuesInOrder(sql, pos, params);
    if (m_txDepth > 0) {
        if (m_txLost)
            throw DbError(tr16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
        if (endsTransaction(sql))
            throw badStatement(QStringLiteral("statement ends the open transaction: %1").arg(sql));
        ++m_txStatements;
    }

    bool reconnected = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QSqlDatabase d = openHandle(true);
        if (retry == Retry::Write && probeIfIdle())
            d = openHandle(true);

        QSqlQuery q;
        bool reused = false;
        bool ok = false;
        QElapsedTimer t;
        t.start();
        if (pos.names.isEmpty()) {
            q = QSqlQuery(d);
            q.setForwardOnly(true);
            ok = q.exec(sql);
        } else {
            auto it = m_prepared.find(sql);
            if (it != m_prepared.end() && isDone(*it->query)) {
                q = sharedQuery(*it->query);
                reused = true;
                ok = true;
            } else {
                q = QSqlQuery(d);
                q.setForwardOnly(true);
                ok = q.prepare(pos.text);
                if (ok) {
                    if (it == m_prepared.end() && m_prepared.size() >= kPreparedLimit) {
                        auto oldest = m_prepared.begin();
                        for (auto e = m_prepared.begin(); e != m_prepared.end(); ++e)
                            if (e->lastUse < oldest->lastUse)
                                oldest = e;
                        m_prepared.erase(oldest);
                    }
                    // A query still being read stays with its reader; the
                    // fresh one takes its place here.
                    m_prepared.insert(sql, Prepared{std::make_shared<QSqlQuery>(sharedQuery(q)), pos.names, 0});
                }
            }
            if (ok) {
                m_prepared[sql].lastUse = ++m_useCounter;
                for (int i = 0; i < values.size(); ++i)
                    q.bindValue(i, values.at(i));
                ok = q.exec();
            }
        }
        m_sinceLastStatement.start();
        if (ok)
            return q;

        const QSqlError err = q.lastError();
        const int code = codeOf(err);
        m_prepared.remove(sql);
        if (!isConnectionLost(code)) {
            // The server dropped a kept statement (its tables changed):
            // prepare it afresh once.
            if (reused && code == 1615)
                continue;
            checkAfterErrorInTransaction();
            throw serverError(err);
        }
        const bool timedOut = isTimeout(err, t.elapsed());
        markLost();
        if (timedOut) {
            // A write left waiting on the server must not land later, after
            // the user was told to try again.
            const bool inTransaction = m_txDepth > 0;
            if (retry == Retry::Write || inTransaction)
                killStalled();
            throw DbError(tr16(inTransaction ? kNotAnsweringInTransaction
                               : retry == Retry::Write ? kNotAnsweringWrite : kNotAnswering),
                          code, describe(err), DbError::Kind::NotAnswering);
        }
        if (m_txDepth > 0)
            throw lostError(DbError::Kind::TransactionLost, err);
        if (reconnected)
            throw lostError(DbError::Kind::ConnectionLost, err);
        if (retry == Retry::Write && !cannotHaveReachedServer(code))
            throw lostError(DbError::Kind::ConnectionLost, err);
        reconnected = true;   // the next round opens the connection again
    }
    throw badStatement(QStringLiteral("statement could not be prepared: %1").arg(sql));
}

ExecResult Connection::exec(const QString &sql, const Params &params)
{
    QSqlQuery q = run(sql, params, Retry::Write);
    ExecResult r;
    r.rowsAffected = q.numRowsAffected();
    const QVariant id = q.lastInsertId();
    r.lastInsertId = id.isValid() ? id.toLongLong() : 0;
    q.finish();
    return r;
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    QSqlQuery q = run(sql, params, Retry::Read);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

bool Connection::tryExec(const QString &sql)
{
    try {
        exec(sql);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

qint64 Connection::drawCounter(const QString &column)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(column).hasMatch())
        throw badStatement(QStringLiteral("invalid counter name: %1").arg(column));
    // The counter row comes first in a transaction (see lockCounters); drawn
    // as its first statement, the draw itself takes the row first.
    const bool first = m_txDepth > 0 && !m_countersLocked && m_txStatements == 0;
    if (m_txDepth > 0 && !m_countersLocked && !first)
        throw badStatement(QStringLiteral("counter %1 drawn after other statements of the transaction "
                                          "without lockCounters() first").arg(column));
    // LAST_INSERT_ID(expr) hands the new value back to this connection only.
    const ExecResult r = exec(QStringLiteral(
        "UPDATE maxid SET %1 = LAST_INSERT_ID(COALESCE(%1, 0) + 1)").arg(column));
    if (r.rowsAffected != 1)
        throw DbError(QStringLiteral("ตาราง maxid ต้องมีหนึ่งแถว"));
    // The number comes back with the update itself: a separate read could
    // land on a new connection after a reconnect and see nothing.
    if (r.lastInsertId <= 0)
        throw DbError(QStringLiteral("ไม่ได้รับเลขลำดับจากฐานข้อมูล"));
    if (first)
        m_countersLocked = true;
    return r.lastInsertId;
}

void Connection::lockCounters()
{
    if (m_txDepth <= 0)
        throw badStatement(QStringLiteral("counter row locked outside a transaction"));
    if (m_countersLocked)
        return;   // an outer scope holds it already
    if (m_txStatements > 0)
        throw badStatement(QStringLiteral("counter row locked after other statements of the transaction"));
    run(QStringLiteral("select 1 from maxid for update"), {}, Retry::Read).finish();
    m_countersLocked = true;
}

bool runAgainAfter(Connection &c, const DbError &e, int attempt)
{
    // A lock wait that ran out has already waited the server's whole limit:
    // one more run, no more. A deadlock is found at once: a few more runs.
    const int limit = e.nativeCode() == 1205 ? 2 : 5;
    if (!e.isLockConflict() || c.transactionDepth() > 0 || attempt >= limit)
        return false;
    // A short random pause, longer each time, so that the desks that met do
    // not meet again at once.
    const int ms = 5 * attempt + int(QRandomGenerator::global()->bounded(20 * attempt));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ++c.m_retried;
    return true;
}

qint64 Connection::lastInsertId()
{
    return scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
}

namespace {
QString savepointName(int level)
{
    return QStringLiteral("tolvaro_sp%1").arg(level);
}
} // namespace

void Connection::begin()
{
    if (m_txDepth == 0) {
        m_txLost = false;
        m_txStatements = 0;
        m_countersLocked = false;
        // Nothing is written yet, so a dropped connection may be reopened.
        run(QStringLiteral("START TRANSACTION"), {}, Retry::Read);
    } else {
        if (m_txLost)
            throw DbError(tr16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
        control(QStringLiteral("SAVEPOINT ") + savepointName(m_txDepth));
    }
    ++m_txDepth;
}

void Connection::commit()
{
    if (m_txDepth <= 0)
        throw badStatement(QStringLiteral("commit without a transaction"));
    if (m_txLost) {
        rollback();
        throw DbError(tr16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
    }
    --m_txDepth;
    if (m_txDepth == 0) {
        try {
            control(QStringLiteral("COMMIT"));
        } catch (const DbError &e) {
            // Not committed for sure only when the server said so.
            if (e.kind() == DbError::Kind::Failed && isConnected()) {
                QSqlQuery q(QSqlDatabase::database(m_name, false));
                q.exec(QStringLiteral("ROLLBACK"));
            }
            m_txLost = false;
            throw;
        }
    } else {
        control(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_txDepth));
    }
}

void Connection::rollback() noexcept
{
    if (m_txDepth <= 0)
        return;
    try {
        --m_txDepth;
        if (m_txDepth == 0) {
            m_txLost = false;
            if (isConnected()) {
                QSqlQuery q(QSqlDatabase::database(m_name, false));
                if (!q.exec(QStringLiteral("ROLLBACK")) && isConnectionLost(codeOf(q.lastError())))
                    dropHandle();
            }
        } else if (!m_txLost) {
            // Only this scope's statements are undone; the outer goes on.
            control(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(m_txDepth));
        }
    } catch (...) {
        if (m_txDepth > 0)
            m_txLost = true;
    }
}

Transaction::Transaction(Connection &c) : m_conn(c)
{
    m_conn.begin();
    m_level = m_conn.transactionDepth();
}

Transaction::~Transaction()
{
    // A scope that ended already (a failed commit) has nothing left to undo.
    if (!m_done && m_conn.transactionDepth() == m_level)
        m_conn.rollback();
}

void Transaction::commit()
{
    if (m_conn.transactionDepth() != m_level)
        throw DbError(QString::fromUtf16(kTransactionLost), 0, QString(), DbError::Kind::TransactionLost);
    m_done = true;
    m_conn.commit();
}

} // namespace db
