#include "db/schemaupgrade.h"
#include "db/connection.h"

namespace db {

namespace {

// Statements an older database needs beyond the column additions. Each is
// refused, and so skipped, once it has been applied, except the widenings
// (usr.PASS, sell_person.NUMBER), which the server then accepts as a change
// of nothing.
QStringList catchUpStatements()
{
    QStringList s;
    // A libsodium password hash string does not fit the old 40 characters.
    s << QStringLiteral("ALTER TABLE usr MODIFY PASS VARCHAR(128)");
    // The per-visit takings row carries the patient number, which is 20 long.
    s << QStringLiteral("ALTER TABLE sell_person MODIFY NUMBER VARCHAR(20)");
    // A drug line records the key of the drug whose stock it took, so that
    // removing it gives the stock back to that drug and not to a namesake.
    s << QStringLiteral("ALTER TABLE sell ADD DRUGI BIGINT");
    // The scratch tables are shared by every workstation; each row records
    // which one wrote it. Column and index come in one statement so that a
    // second run is refused as a whole.
    const struct { const char *table; const char *index; } scratch[] = {
        {"temp_label", "ix_temp_label_workstation"},
        {"temp_treat", "ix_temp_treat_workstation"},
        {"temp_ts", "ix_temp_ts_workstation"},
        {"buy_", "ix_buy_workstation"},
    };
    for (const auto &t : scratch) {
        s << QStringLiteral("ALTER TABLE %1 ADD WORKSTATION VARCHAR(64) NOT NULL DEFAULT '', "
                            "ADD KEY %2 (WORKSTATION)")
                 .arg(QLatin1String(t.table), QLatin1String(t.index));
    }
    return s;
}

} // namespace

QStringList startupColumnAdditions()
{
    QStringList s;
    const auto add = [&s](const char *table, const char *column, int width) {
        s << QStringLiteral("ALTER TABLE %1 ADD %2 VARCHAR(%3)")
                 .arg(QLatin1String(table), QLatin1String(column))
                 .arg(width);
    };
    add("patience", "AddressAumper", 100);
    add("patience", "AddressJanghwad", 100);
    add("patience", "SOCSECCOMPADD", 255);
    add("patience", "SOCSECCOMCON", 100);
    add("patience", "SOCSECCOMPCON", 100);
    add("patience1", "TimeIn", 30);
    add("treat", "TimeIn", 30);
    add("patience1", "PD", 10);
    add("treat", "PD", 10);
    static const char *const eyeValues[] = {
        "OD_sph", "OD_cyl", "OD_ang", "OD_pri", "OD_bas", "OD_add",
        "OS_sph", "OS_cyl", "OS_ang", "OS_pri", "OS_bas", "OS_add",
    };
    for (const char *table : {"patience1", "treat"}) {
        for (const char *column : eyeValues)
            add(table, column, 10);
    }
    return s;
}

void applyStartupColumnAdditions(Connection &c)
{
    // A refused statement means the change is already there; nothing to report.
    for (const QString &sql : startupColumnAdditions() + catchUpStatements())
        c.tryExec(sql);
}

} // namespace db
