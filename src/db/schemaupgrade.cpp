#include "db/schemaupgrade.h"
#include "db/connection.h"

#include "common/columnwidths.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

namespace db {

namespace {

struct ColumnAddition
{
    const char *table;
    const char *column;
    int width;
};

QList<ColumnAddition> columnAdditions()
{
    QList<ColumnAddition> a = {
        {"patience", "AddressAumper", 100},  {"patience", "AddressJanghwad", 100},
        {"patience", "SOCSECCOMPADD", 255},  {"patience", "SOCSECCOMCON", 100},
        {"patience", "SOCSECCOMPCON", 100},  {"patience1", "TimeIn", 30},
        {"treat", "TimeIn", 30},             {"patience1", "PD", 10},
        {"treat", "PD", 10},
    };
    static const char *const eyeValues[] = {
        "OD_sph", "OD_cyl", "OD_ang", "OD_pri", "OD_bas", "OD_add",
        "OS_sph", "OS_cyl", "OS_ang", "OS_pri", "OS_bas", "OS_add",
    };
    for (const char *table : {"patience1", "treat"}) {
        for (const char *column : eyeValues)
            a.append({table, column, 10});
    }
    return a;
}

// Text columns an older database has too narrow, with the width they need.
struct Widening
{
    const char *table;
    const char *column;
    int width;
};
const Widening kWidenings[] = {
    // A libsodium password hash string does not fit the old 40 characters.
    {"usr", "PASS", columnWidth("usr", "PASS")},
    // The per-visit takings row carries the patient number, which is 20 long.
    {"sell_person", "NUMBER", columnWidth("sell_person", "NUMBER")},
    // A drug label copies the order line's name and unit, which are wider.
    {"temp_label", "GNAME", columnWidth("temp_label", "GNAME")},
    {"temp_label", "UNIT", columnWidth("temp_label", "UNIT")},
    // A purchase-order line carries the drug's code, which is 20 long.
    {"buy_", "CODE", columnWidth("buy_", "CODE")},
};

// Amounts that an older database keeps in whole baht (those of a payment, and
// an order line's purchase price): they hold the satang, wide enough for
// every whole number they held.
struct MoneyColumn
{
    const char *table;
    const char *column;
};
const MoneyColumn kMoneyColumns[] = {
    {"treat", "DISCOUNT"},      {"treat", "TOTAL1"},         {"treat", "TOTAL2"},
    {"treat", "TOTAL1BUY"},     {"sell_person", "COSTDRUG"}, {"sell_person", "COSTLAB"},
    {"sell_person", "COSTOTHER"}, {"sell_person", "COSTDF"}, {"sell_person", "DISCOUNT"},
    {"sell_person", "NET"},     {"sell", "PRICEBUY"},
};
constexpr int kMoneyPrecision = 21;   // the 19 digits of a BIGINT, and two for the satang
constexpr int kMoneyScale = 2;

// The scratch tables are shared by every workstation; each row records which
// one wrote it.
struct ScratchTable
{
    const char *table;
    const char *index;
};
const ScratchTable kScratch[] = {
    {"temp_label", "ix_temp_label_workstation"},
    {"temp_treat", "ix_temp_treat_workstation"},
    {"temp_ts", "ix_temp_ts_workstation"},
    {"buy_", "ix_buy_workstation"},
};

// Keys an older database lacks that reads at the clinic's size need: the
// register rows of a visit's lines, its list of substances, and the payer
// lists that page a payer's visits in date order.
struct IndexAddition
{
    const char *table;
    const char *index;
    const char *columns;
};
const IndexAddition kIndexes[] = {
    {"bj8", "ix_bj8_coverer", "BJ8COVERER"},
    {"bj8", "ix_bj8_code_drug", "CODE, BJ8DRUG"},
    {"treat", "ix_treat_credit_treatdate", "CREDIT, TREATDATE"},
};
// Marks an index row in the one read of the schema.
const char *const kIndexRow = "#index";
// Marks a trigger row.
const char *const kTriggerRow = "#trigger";

// Every write of a visit gives it a new stamp, whoever makes it: a desk of a
// release that does not know the stamp, or a write that forgot it, still
// leaves the pages that read the visit before it out of date.
struct StampTrigger
{
    const char *name;
    const char *table;
    const char *timing;   // when, and the row's statement
    const char *action;
};
const StampTrigger kStampTriggers[] = {
    {"treat_stamp_bu", "treat", "BEFORE UPDATE",
     "SET NEW.STAMP = IF(NEW.STAMP <=> OLD.STAMP, %1, NEW.STAMP)"},
    // A visit's order lines are the visit's too.
    {"sell_stamp_ai", "sell", "AFTER INSERT", "UPDATE treat SET STAMP = %1 WHERE TREATID = NEW.TREATID"},
    {"sell_stamp_au", "sell", "AFTER UPDATE",
     "UPDATE treat SET STAMP = %1 WHERE TREATID IN (OLD.TREATID, NEW.TREATID)"},
    {"sell_stamp_ad", "sell", "AFTER DELETE", "UPDATE treat SET STAMP = %1 WHERE TREATID = OLD.TREATID"},
};

// A random stamp other than 0, made by the server (60 bits).
QString freshStampSql()
{
    return QStringLiteral("CAST(CONV(SUBSTRING(MD5(UUID()), 1, 15), 16, 10) AS UNSIGNED) + 1");
}

QString createTrigger(const StampTrigger &t)
{
    return QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW %4")
        .arg(QLatin1String(t.name), QLatin1String(t.timing), QLatin1String(t.table),
             QLatin1String(t.action).arg(freshStampSql()));
}

QString key(const QString &table, const QString &column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

// What the database has, as far as the upgrade asks.
struct SchemaFacts
{
    QSet<QString> tables;    // lower case
    QSet<QString> columns;   // key(table, column)
    QHash<QString, int> widths;   // key(table, column) -> characters
    bool cardsMasked = false;
    bool hasCardTable = false;
    QSet<QString> autoIncrement;   // key(table, column) of auto-increment columns
    QSet<QString> satangReady;     // key(table, column) of columns that are DECIMAL(21+,2)
    QSet<QString> indexes;         // key(table, index)
    QSet<QString> triggers;        // lower case
};

SchemaFacts readSchema(Connection &c)
{
    QStringList tables;
    for (const ColumnAddition &a : columnAdditions())
        if (!tables.contains(QLatin1String(a.table)))
            tables << QLatin1String(a.table);
    for (const Widening &w : kWidenings)
        tables << QLatin1String(w.table);
    tables << QStringLiteral("sell");
    for (const IndexAddition &x : kIndexes)
        tables << QLatin1String(x.table);
    for (const MoneyColumn &m : kMoneyColumns)
        tables << QLatin1String(m.table);
    for (const ScratchTable &t : kScratch)
        tables << QLatin1String(t.table);
    tables << QStringLiteral("commitmark");
    QStringList names;
    Params params;
    for (int i = 0; i < tables.size(); ++i) {
        names << QStringLiteral(":t%1").arg(i);
        params.append({names.last(), tables.at(i)});
    }
    params.append({QStringLiteral(":card"), QStringLiteral("patiencecredit")});
    QStringList indexTables;
    for (const IndexAddition &x : kIndexes) {
        indexTables << QStringLiteral(":x%1").arg(indexTables.size());
        params.append({indexTables.last(), QLatin1String(x.table)});
    }
    // The triggers are looked up by their tables: a search of the whole
    // schema opens every table.
    params.append({QStringLiteral(":treat"), QStringLiteral("treat")});
    params.append({QStringLiteral(":sell"), QStringLiteral("sell")});
    // information_schema reads the definitions without waiting behind a
    // transaction that uses the tables.
    QSqlQuery q = c.run(
        QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, EXTRA, "
                       "DATA_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE "
                       "FROM information_schema.COLUMNS "
                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN (%1) "
                       "UNION ALL "
                       "SELECT TABLE_NAME, '', 0, TABLE_COMMENT, '', 0, 0 FROM information_schema.TABLES "
                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :card "
                       "UNION ALL "
                       "SELECT DISTINCT TABLE_NAME, INDEX_NAME, 0, '', '%2', 0, 0 FROM information_schema.STATISTICS "
                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN (%3) "
                       "UNION ALL "
                       "SELECT EVENT_OBJECT_TABLE, TRIGGER_NAME, 0, '', '%4', 0, 0 FROM information_schema.TRIGGERS "
                       "WHERE EVENT_OBJECT_SCHEMA = DATABASE() AND EVENT_OBJECT_TABLE IN (:treat, :sell)")
            .arg(names.join(QLatin1String(", ")), QLatin1String(kIndexRow),
                 indexTables.join(QLatin1String(", ")), QLatin1String(kTriggerRow)),
        params);
    SchemaFacts f;
    while (q.next()) {
        const QString table = q.value(0).toString();
        const QString column = q.value(1).toString();
        if (q.value(4).toString() == QLatin1String(kIndexRow)) {
            f.indexes.insert(key(table, column));
            continue;
        }
        if (q.value(4).toString() == QLatin1String(kTriggerRow)) {
            f.triggers.insert(column.toLower());
            continue;
        }
        if (column.isEmpty()) {
            f.hasCardTable = true;
            f.cardsMasked = q.value(3).toString() == maskedCardsMarker();
            continue;
        }
        f.tables.insert(table.toLower());
        f.columns.insert(key(table, column));
        f.widths.insert(key(table, column), q.value(2).toInt());
        if (q.value(3).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive))
            f.autoIncrement.insert(key(table, column));
        const bool decimal = q.value(4).toString().compare(QLatin1String("decimal"), Qt::CaseInsensitive) == 0;
        if (decimal && q.value(5).toInt() >= kMoneyPrecision && q.value(6).toInt() == kMoneyScale)
            f.satangReady.insert(key(table, column));
    }
    return f;
}

QString digitsOf(const QString &column)
{
    return QStringLiteral("REGEXP_REPLACE(%1, '[^0-9]', '')").arg(column);
}

QStringList changesFor(const SchemaFacts &f)
{
    QStringList s;
    // One statement per table: its missing columns in their order, then its
    // money columns.
    QStringList order;
    QHash<QString, QStringList> adds;
    for (const ColumnAddition &a : columnAdditions()) {
        const QString table = QLatin1String(a.table);
        // A table the database lacks altogether is no business of the upgrade.
        if (!f.tables.contains(table) || f.columns.contains(key(table, QLatin1String(a.column))))
            continue;
        if (!order.contains(table))
            order << table;
        adds[table] << QStringLiteral("ADD %1 VARCHAR(%2)").arg(QLatin1String(a.column)).arg(a.width);
    }
    // A visit's stamp: a doctor's page writes only to the visit as it last
    // read it.
    const QString treat = QStringLiteral("treat");
    if (f.tables.contains(treat) && !f.columns.contains(key(treat, QStringLiteral("STAMP")))) {
        if (!order.contains(treat))
            order << treat;
        adds[treat] << QStringLiteral("ADD STAMP BIGINT");
    }
    // Money to the satang, in the same statement as the table's additions.
    // Whole numbers convert exactly, so every stored amount stays as it was.
    for (const MoneyColumn &m : kMoneyColumns) {
        const QString table = QLatin1String(m.table);
        const QString k = key(table, QLatin1String(m.column));
        if (!f.columns.contains(k) || f.satangReady.contains(k))
            continue;
        if (!order.contains(table))
            order << table;
        adds[table] << QStringLiteral("MODIFY %1 DECIMAL(%2,%3)")
                           .arg(QLatin1String(m.column))
                           .arg(kMoneyPrecision)
                           .arg(kMoneyScale);
    }
    for (const QString &table : order)
        s << QStringLiteral("ALTER TABLE %1 %2").arg(table, adds.value(table).join(QLatin1String(", ")));

    for (const Widening &w : kWidenings) {
        const QString k = key(QLatin1String(w.table), QLatin1String(w.column));
        if (f.columns.contains(k) && f.widths.value(k) < w.width)
            s << QStringLiteral("ALTER TABLE %1 MODIFY %2 VARCHAR(%3)")
                     .arg(QLatin1String(w.table), QLatin1String(w.column))
                     .arg(w.width);
    }
    // A new user's number is given by the server, never read as the highest
    // plus one.
    const QString usrId = key(QStringLiteral("usr"), QStringLiteral("USRID"));
    if (f.columns.contains(usrId) && !f.autoIncrement.contains(usrId))
        s << QStringLiteral("ALTER TABLE usr MODIFY USRID INT NOT NULL AUTO_INCREMENT");
    // A drug line records the key of the drug whose stock it took, so that
    // removing it gives the stock back to that drug and not to a namesake.
    if (f.tables.contains(QStringLiteral("sell"))
        && !f.columns.contains(key(QStringLiteral("sell"), QStringLiteral("DRUGI"))))
        s << QStringLiteral("ALTER TABLE sell ADD DRUGI BIGINT");
    for (const IndexAddition &x : kIndexes) {
        const QString table = QLatin1String(x.table);
        if (f.tables.contains(table) && !f.indexes.contains(key(table, QLatin1String(x.index))))
            // Its own statement: a table's columns are added by one ALTER.
            s << QStringLiteral("CREATE INDEX %2 ON %1 (%3)")
                     .arg(table, QLatin1String(x.index), QLatin1String(x.columns));
    }
    for (const ScratchTable &t : kScratch) {
        const QString table = QLatin1String(t.table);
        if (f.tables.contains(table) && !f.columns.contains(key(table, QStringLiteral("WORKSTATION"))))
            s << QStringLiteral("ALTER TABLE %1 ADD WORKSTATION VARCHAR(64) NOT NULL DEFAULT '', "
                                "ADD KEY %2 (WORKSTATION)")
                     .arg(table, QLatin1String(t.index));
    }
    // Where each program marks its commits, so that a commit cut off on its
    // way is found out once the server answers again.
    // With the session and time of each mark, so that the marks of programs
    // gone long since are removed.
    const QString marks = QStringLiteral("commitmark");
    if (!f.tables.contains(marks))
        s << QStringLiteral("CREATE TABLE commitmark (TOKEN BIGINT NOT NULL, SEQ BIGINT NOT NULL, "
                            "SESSION BIGINT, STAMPED DATETIME, PRIMARY KEY (TOKEN)) ENGINE=InnoDB");
    else if (!f.columns.contains(key(marks, QStringLiteral("STAMPED"))))
        s << QStringLiteral("ALTER TABLE commitmark ADD SESSION BIGINT, ADD STAMPED DATETIME");
    // After the stamp's column, which they write.
    for (const StampTrigger &t : kStampTriggers) {
        if (f.tables.contains(QLatin1String(t.table)) && f.tables.contains(treat)
            && !f.triggers.contains(QLatin1String(t.name)))
            s << createTrigger(t);
    }
    // Card data of an older database: only the last four digits of a number
    // are kept and the security code is never stored. The table comment
    // records that this was done, so it runs once.
    if (f.hasCardTable && !f.cardsMasked) {
        s << QStringLiteral("UPDATE patiencecredit SET CardNumber = IF(%1 = '', '', "
                            "CONCAT('XXXX-XXXX-XXXX-', RIGHT(%1, 4))) "
                            "WHERE CardNumber IS NOT NULL AND CardNumber <> '' "
                            "AND CardNumber NOT REGEXP '^XXXX-XXXX-XXXX-[0-9]{0,4}$'")
                 .arg(digitsOf(QStringLiteral("CardNumber")));
        s << QStringLiteral("UPDATE patiencecredit SET last3digits = '' WHERE last3digits <> ''");
        s << QStringLiteral("ALTER TABLE patiencecredit COMMENT = '%1'").arg(maskedCardsMarker());
    }
    return s;
}

} // namespace

QString maskedCardsMarker()
{
    return QStringLiteral("card numbers masked");
}

QStringList startupColumnAdditions()
{
    QStringList s;
    for (const ColumnAddition &a : columnAdditions())
        s << QStringLiteral("ALTER TABLE %1 ADD %2 VARCHAR(%3)")
                 .arg(QLatin1String(a.table), QLatin1String(a.column))
                 .arg(a.width);
    return s;
}

QStringList pendingSchemaChanges(Connection &c)
{
    return changesFor(readSchema(c));
}

namespace {

// A change that rebuilds its table (a column's type, an index) copies every
// row before it swaps the copy in, and the swap needs the table to itself:
// a desk's transaction on the table would let the whole copy run only to be
// refused at the end. Asking for the table first makes such a change give up
// before it copies anything.
QString takingTheTableFirst(const QString &sql)
{
    if (sql.startsWith(QLatin1String("ALTER TABLE ")))
        return sql + QStringLiteral(", LOCK=EXCLUSIVE");
    if (sql.startsWith(QLatin1String("CREATE INDEX ")))
        return sql + QStringLiteral(" LOCK=EXCLUSIVE");
    return sql;
}

} // namespace

namespace {

// The table a change works on.
QString tableOf(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral(
        "^(?:ALTER TABLE|UPDATE|CREATE TABLE|CREATE INDEX \\w+ ON|CREATE TRIGGER \\w+ \\w+ \\w+ ON) (\\w+)"));
    return re.match(sql).captured(1);
}

// Whether a change names `table` anywhere: it then comes after that
// table's earlier changes (a trigger writing a column another change adds).
bool names(const QString &sql, const QString &table)
{
    return !table.isEmpty()
        && sql.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(table),
                                           QRegularExpression::CaseInsensitiveOption));
}

// Whether the desk's writes need a change: all but a key (reads are only
// slower without it) and the masking of stored card data.
bool needed(const QString &sql)
{
    return !sql.startsWith(QLatin1String("CREATE INDEX ")) && !sql.startsWith(QLatin1String("UPDATE patiencecredit"))
        && !sql.startsWith(QLatin1String("ALTER TABLE patiencecredit COMMENT"));
}

// Whether a change the server refused is still to make: another desk
// starting at the same time may have made it first, or made part of it (an
// older program adds fewer columns), and then its table still lacks the rest.
bool stillMissing(Connection &c, const QString &sql, const QStringList &changes)
{
    try {
        const QString table = tableOf(sql);
        const QStringList pending = pendingSchemaChanges(c);
        return std::any_of(pending.cbegin(), pending.cend(), [&](const QString &p) {
            return p == sql || (!table.isEmpty() && !changes.contains(p) && tableOf(p) == table);
        });
    } catch (const DbError &) {
        return true;
    }
}

} // namespace

SchemaUpgrade applySchemaChanges(Connection &c, const QStringList &changes, const SchemaWait &wait)
{
    if (changes.isEmpty())
        return SchemaUpgrade::Current;
    // Each try for a table another desk holds in an open transaction gives
    // up soon: the desks' own statements on that table queue behind it.
    c.tryExec(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(kSchemaLockWaitSeconds));
    c.tryExec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(kSchemaLockWaitSeconds));
    SchemaUpgrade result = SchemaUpgrade::Applied;
    bool cardsDone = true;
    QString reason;   // the server's, for the first refused change the desk needs
    QStringList refusedTables;
    QElapsedTimer waited;
    waited.start();
    QStringList todo = changes;
    for (;;) {
        // What a busy table kept back, in order; the others are made meanwhile.
        QStringList busy;
        for (const QString &sql : std::as_const(todo)) {
            // The marker is set only when both masking steps went through.
            if (sql.startsWith(QLatin1String("ALTER TABLE patiencecredit COMMENT")) && !cardsDone)
                continue;
            if (std::any_of(busy.cbegin(), busy.cend(), [&sql](const QString &b) { return names(sql, tableOf(b)); })) {
                busy << sql;
                continue;
            }
            // A trigger made over a refused column would break every write
            // of its table: it waits for the next start with the column.
            if (std::any_of(refusedTables.cbegin(), refusedTables.cend(),
                            [&sql](const QString &t) { return names(sql, t); }))
                continue;
            try {
                c.exec(takingTheTableFirst(sql));
            } catch (const DbError &e) {
                if (e.isLockConflict()) {
                    busy << sql;
                } else if (sql.startsWith(QLatin1String("UPDATE patiencecredit"))) {
                    cardsDone = false;
                } else if (needed(sql) && stillMissing(c, sql, changes)) {
                    if (reason.isEmpty())
                        reason = e.detail().isEmpty() ? e.summary() : e.detail();
                    refusedTables << tableOf(sql);
                }
                // Another refusal (no right to alter a table) waits for the next start.
            }
        }
        if (busy.isEmpty())
            break;
        const int seconds = int(waited.elapsed() / 1000);
        if (wait.progress) {
            QStringList tables;
            for (const QString &b : std::as_const(busy))
                if (const QString t = tableOf(b); !t.isEmpty() && !tables.contains(t))
                    tables << t;
            wait.progress(tables, seconds);
        }
        if (seconds >= wait.limitSeconds) {
            result = SchemaUpgrade::TableInUse;
            break;
        }
        QThread::msleep(kSchemaRetryPauseMs);
        todo = busy;
    }
    c.tryExec(QStringLiteral("SET SESSION lock_wait_timeout = DEFAULT"));
    c.tryExec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
    // What is missing at the end tells: another desk may have made the rest.
    if (!reason.isEmpty() && result == SchemaUpgrade::Applied) {
        const QStringList left = pendingSchemaChanges(c);
        // A table another desk changed meanwhile is missing other changes
        // than those tried here: they are made now.
        if (std::any_of(left.cbegin(), left.cend(), [&](const QString &sql) { return !changes.contains(sql); }))
            return applySchemaChanges(c, left, wait);
        if (std::any_of(left.cbegin(), left.cend(), needed)) {
            if (wait.refused)
                wait.refused(reason);
            return SchemaUpgrade::Refused;
        }
    }
    return result;
}

SchemaUpgrade applyStartupColumnAdditions(Connection &c, const SchemaWait &wait)
{
    return applySchemaChanges(c, pendingSchemaChanges(c), wait);
}

QStringList visitStampTriggerDrops()
{
    QStringList s;
    for (const StampTrigger &t : kStampTriggers)
        s << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(t.name));
    return s;
}

} // namespace db
