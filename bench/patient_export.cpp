// Times the year export of the patient window: one year of 200,000 visits
// (50,000 patients) listed, turned into the file's bytes and written, next
// to the MariaDB client writing the same rows to a file. The rows are made
// in a scratch database on the private server, dropped at the end.
// Usage: bench_patient_export [visits]
#include "db/query.h"
#include "reception/patientexport.h"
#include "reception/periodqueries.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void makeRows(db::Connection &c, int visits)
{
    const int patients = std::max(1, visits / 4);
    c.exec(QStringLiteral(
        "insert into patience (NUMBER, NAMET, NAMEF, NAMEL, BIRTHDAY, IDENCARDNO, ADDRESS, TEL, ADD1, ADD2,"
        " ADD3, ADD5, ADD6, SOCSEC, SOCSECNO, SOCSECMONEY, HEALTHNO, HEALTHHOSP)"
        " select concat('HN-', lpad(s.seq, 6, '0')), if(s.seq mod 2, 'นาย', 'นาง'),"
        "  concat('สมชาย', s.seq mod 977), concat('ใจดี', s.seq mod 131),"
        "  concat(1 + s.seq mod 28, '/มกราคม/', 2480 + s.seq mod 80), lpad(s.seq, 13, '3'),"
        "  if(s.seq mod 5 = 0, concat(s.seq mod 300, '/1 หมู่ 4, ต.ในเมือง\\r\\nอ.เมือง จ.ลำปาง'),"
        "     concat(s.seq mod 300, ' ถ.พหลโยธิน อ.เมือง จ.ลำปาง')),"
        "  concat('08', lpad(s.seq, 8, '0')), if(s.seq mod 2, 'ชาย', 'หญิง'), 'โสด', 'O',"
        "  if(s.seq mod 7 = 0, 'เพนิซิลลิน', null), if(s.seq mod 11 = 0, 'เบาหวาน, ความดัน', null),"
        "  s.seq mod 80, if(s.seq mod 3 = 0, lpad(s.seq, 10, '1'), null),"
        "  if(s.seq mod 3 = 0, 15000, null), null, if(s.seq mod 4 = 0, 'รพ.ลำปาง', null)"
        " from seq_1_to_%1 s").arg(patients));
    c.exec(QStringLiteral(
        "insert into treat (TREATDATE, NUMBER, TREATDETAIL, CREDIT, FINISH, TOTAL)"
        " select date_add('2025-01-01', interval s.seq mod 365 day),"
        "  concat('HN-', lpad(1 + s.seq mod %2, 6, '0')), 'ไข้ ไอ', 1 + s.seq mod 4, 1, 100 + s.seq mod 900"
        " from seq_1_to_%1 s").arg(visits).arg(patients));
    // Visits outside the year, so the range has something to leave out.
    c.exec(QStringLiteral(
        "insert into treat (TREATDATE, NUMBER) select date_add('2024-12-31', interval -(s.seq mod 200) day),"
        " 'HN-000001' from seq_1_to_20000 s"));
    c.exec(QStringLiteral("analyze table patience, treat"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int visits = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;

    TestDatabase tdb;
    db::Connection &conn = tdb.conn();
    QElapsedTimer t;
    t.start();
    makeRows(conn, visits);
    out << "made " << visits << " visits in " << t.elapsed() << " ms\n";
    out.flush();

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("patience_2568.csv"));
    const QString theirs = dir.filePath(QStringLiteral("client.tsv"));
    const periodlists::Period year = periodlists::yearPeriod(2025);

    // The client runs the list's own statement (the same rows and columns
    // the list reads), tab-separated, with the year's two dates written in.
    const QString clientSql = periodlists::periodListSql()
                                  .replace(QStringLiteral(":first"), QStringLiteral("'2025-01-01'"))
                                  .replace(QStringLiteral(":last"), QStringLiteral("'2025-12-31'"));
    const db::Target target = tdb.target();
    const QStringList clientArgs = {
        QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"), QStringLiteral("-h127.0.0.1"),
        QStringLiteral("-P%1").arg(target.port), QStringLiteral("-u") + target.user,
        QStringLiteral("-p") + target.password, QStringLiteral("--default-character-set=tis620"),
        QStringLiteral("-B"), QStringLiteral("-N"), target.database, QStringLiteral("-e"), clientSql};

    QList<double> mine, list, client, plain;
    int rows = 0;
    for (int run = 0; run < 5; ++run) {
        t.restart();
        auto q = std::make_unique<db::Query>(conn);
        periodlists::openPeriodList(*q, year);
        const double listed = t.nsecsElapsed() / 1e6;
        writeExportFile(ours, patientexport::exportBytes(*q, separatorFor(ours)));
        mine << t.nsecsElapsed() / 1e6;
        list << listed;
        rows = q->recordCount();
        q.reset();   // the plain read below runs on its own, not beside the layer's rows

        // The same statement read forward-only through plain Qt SQL, every
        // value read and none kept, for a look at what the layer's rows cost.
        t.restart();
        {
            QSqlQuery fq(conn.handle());
            fq.setForwardOnly(true);
            fq.prepare(periodlists::periodListSql());
            fq.bindValue(QStringLiteral(":first"), year.first);
            fq.bindValue(QStringLiteral(":last"), year.last);
            fq.exec();
            const int n = fq.record().count();
            while (fq.next())
                for (int i = 0; i < n; ++i)
                    fq.value(i);
        }
        plain << t.nsecsElapsed() / 1e6;

        t.restart();
        QProcess p;
        p.setStandardOutputFile(theirs);
        p.start(QStringLiteral("mariadb"), clientArgs);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            out << "mariadb client failed: " << p.readAllStandardError() << "\n";
            return 1;
        }
        client << t.nsecsElapsed() / 1e6;
    }

    const double m = median(mine), c = median(client);
    out << "rows exported: " << rows << " (" << QFileInfo(ours).size() / 1024 << " KiB; client file "
        << QFileInfo(theirs).size() / 1024 << " KiB)\n";
    out << "export (list + bytes + file), median of 5: " << m << " ms, of which the list " << median(list)
        << " ms\n";
    out << "the list alone, forward-only plain Qt SQL: " << median(plain) << " ms\n";
    out << "the export button on a loaded list:       " << m - median(list) << " ms\n";
    out << "mariadb -e to a file, median of 5:         " << c << " ms\n";
    out << "ratio export / client: " << QString::number(m / c, 'f', 2) << "\n";
    return 0;
}
