// Times the itemised dispensing export of the income window for one year:
// 100,000 patients, 1,000,000 visits over ten years and 3,000,000 drug order
// lines (about 300,000 in the year), next to the mariadb client writing the
// same statement's rows to a file. The rows are made in a scratch database
// on the private server, dropped at the end.
// Usage: bench_income_exports [order lines]
#include "benchclient.h"

#include "common/csv.h"
#include "income/incomeexports.h"
#include "support/testdb.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void makeRows(db::Connection &c, int lines)
{
    const int visits = std::max(1, lines / 3);
    const int patients = std::max(1, visits / 10);
    c.exec(QStringLiteral(
        "insert into drug (CODE, NAMETRADE, NAMECHEM, TYPE, UNIT, PRICEBUY, PRICE, NUM, BJ)"
        " select concat('C', seq), concat('พาราเซตามอล ', seq), concat('Tylenol, ', seq), 'ยาเม็ด', 'เม็ด',"
        "  seq mod 50, (seq mod 500) + 0.25, seq * 3, if(seq mod 7 = 0, '1', '0') from seq_0_to_499"));
    c.exec(QStringLiteral(
        "insert into patience (NUMBER, NAMET, NAMEF, NAMEL)"
        " select concat('HN-', lpad(s.seq, 6, '0')), if(s.seq mod 2, 'นาย', 'นาง'),"
        "  concat('สมชาย', s.seq mod 977), concat('ใจดี', s.seq mod 131) from seq_1_to_%1 s").arg(patients));
    c.exec(QStringLiteral(
        "insert into treat (TREATDATE, NUMBER, CREDIT, FINISH)"
        " select date_add('2017-01-01', interval s.seq mod 3650 day),"
        "  concat('HN-', lpad(1 + s.seq mod %2, 6, '0')), 1, 1 from seq_1_to_%1 s").arg(visits).arg(patients));
    c.exec(QStringLiteral(
        "insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, UNIT, PRICE, PRICEBUY, PRICETOTAL, DRUGI)"
        " select 1 + s.seq mod %2, 1, concat('C', s.seq mod 500), 'พาราเซตามอล', 1 + s.seq mod 5, 'เม็ด',"
        "  (s.seq mod 500) + 0.25, s.seq mod 50, (1 + s.seq mod 5) * ((s.seq mod 500) + 0.25),"
        "  if(s.seq mod 4 = 0, null, 1 + s.seq mod 500)"
        " from seq_1_to_%1 s").arg(lines).arg(visits));
    c.exec(QStringLiteral("analyze table drug, patience, treat, sell"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3000000;

    TestDatabase tdb;
    db::Connection &conn = tdb.conn();
    QElapsedTimer t;
    t.start();
    makeRows(conn, lines);
    out << "made " << lines << " order lines in " << t.elapsed() << " ms\n";
    out.flush();

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("itemised.csv"));
    const QString theirs = dir.filePath(QStringLiteral("client.tsv"));
    setSavePathHook([&](QWidget *, const QString &) { return ours; });

    const incomeexports::Plan plan =
        incomeexports::itemisedDispensing(incomeexports::dateRange(QDate(2025, 1, 1), QDate(2025, 12, 31)));
    const QString clientSql = QString(plan.sql)
                                  .replace(QStringLiteral(":low"), QStringLiteral("'2025-01-01'"))
                                  .replace(QStringLiteral(":high"), QStringLiteral("'2025-12-31'"));
    const Client client{tdb.target(), tdb.target().database};

    QList<double> mine, theirsMs;
    qint64 rows = 0;
    double peakMb = 0;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        rows = incomeexports::run(conn, plan, nullptr);
        mine << t.nsecsElapsed() / 1e6;
        peakMb = std::max(peakMb, residentMb());
        const double c = client.run(clientSql, theirs);
        if (c < 0)
            return 1;
        theirsMs << c;
    }
    const double m = median(mine), c = median(theirsMs);
    out << "rows exported: " << rows << " (" << QFileInfo(ours).size() / 1024 << " KiB; client file "
        << QFileInfo(theirs).size() / 1024 << " KiB)\n";
    out << "itemised export, one year, median of 3: " << m << " ms\n";
    out << "mariadb -B -e to a file, median of 3:    " << c << " ms\n";
    out << "ratio export / client: " << QString::number(m / c, 'f', 2) << "\n";
    out << "resident memory after the exports: " << QString::number(peakMb, 'f', 0) << " MB\n";
    return 0;
}
