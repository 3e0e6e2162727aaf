// The doctor's drug orders on the benchmark database: one keystroke of the
// drug pick list over 5,000 drugs, and one order with its stock statement and
// register row among the database's order lines, each next to the same
// statements in one run of the mariadb client.
// Needs the benchmark database: bash bench/make_bench_db.sh
// Usage: bench_drug_orders [keystroke rounds] [orders]   (BENCH_DB names the database)
#include "app/programscope.h"
#include "db/query.h"
#include "visit/orderlines.h"
#include "visit/pastvisitstore.h"
#include "support/testdb.h"

#include "benchclient.h"

#include <QApplication>

namespace {

const int kDrugs = 5000;

} // namespace

int main(int argc, char **argv)
{
    // An already set platform is kept; otherwise the offscreen one lets the QApplication start
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ProgramConnectionScope scope;
    // Each round times every one of the seven typed prefixes, so the default of 20 rounds gives
    // 140 keystroke samples; an argument that is not a number reads as 0 and times none.
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;
    const int orders = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;

    db::Target target = TestDatabase::serverTarget();
    // BENCH_DB picks the database on the test server; without it the default name is used, and the
    // mariadb client below runs against the same one.
    target.database = qEnvironmentVariable("BENCH_DB", QStringLiteral("bench_tolvaro"));
    db::Connection &conn = db::Connection::main();
    conn.setTarget(target);
    conn.connect();
    const Client client{target, target.database, QStringLiteral("utf8mb4")};
    // Counted before any order is added, so the report gives the database's own order lines.
    const qint64 lines = conn.scalar(QStringLiteral("select count(*) from sell")).toLongLong();

    // 5,000 drugs under 50 name stems, one in ten on the register, ample stock.
    conn.exec(QStringLiteral("delete from drug where CODE like 'BD-%'"));
    // Leftover BD- drugs are deleted first so reruns do not pile up. Row seq gets NAMETRADE
    // generic(seq mod 50), NAMECHEM from the five stems by seq mod 5, and BJ '1' when seq mod 10
    // is 0. For seq 10 that is generic10, paradrug 10 and BJ '1'. A stock of 1,000,000,000 keeps
    // the NUM >= 1 decrement from running out.
    conn.exec(QStringLiteral(
                  "insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, PRICEBUY, NUM, NUMMIN, BJ) "
                  "select concat('BD-', s.seq), concat('generic', s.seq mod 50), "
                  "concat(elt(1 + s.seq mod 5, 'para', 'amox', 'ibu', 'พารา', 'cef'), 'drug ', s.seq), "
                  "'เม็ด', 1.5, 1, 1000000000, 10, if(s.seq mod 10 = 0, '1', '0') from seq_1_to_%1 s")
                  .arg(kDrugs));
    out << "database " << target.database << ": " << conn.scalar(QStringLiteral("select count(*) from drug")).toLongLong()
        << " drugs, " << lines << " order lines\n";

    // Keystrokes: the trade-name list as a name is typed letter by letter.
    const QStringList typed{QStringLiteral("p"), QStringLiteral("pa"), QStringLiteral("par"),
                            QStringLiteral("para"), QStringLiteral("parad"), QStringLiteral("พ"),
                            QStringLiteral("พา")};
    db::Query list(conn);
    QList<double> keyMs;
    QString keySql;
    // Each keystroke is timed on its own, while keySql gathers a matching select per keystroke for
    // the client run below.
    for (int r = 0; r < rounds; ++r) {
        for (const QString &t : typed) {
            QElapsedTimer e;
            e.start();
            pastvisits::openTradeNameList(list, t);
            keyMs << e.nsecsElapsed() / 1e6;
            keySql += QStringLiteral("select * from drug where NAMECHEM like %1 order by I;\n").arg(quoted(t + "%"));
        }
    }

    // Orders: a psychotropic drug on the newest visit, with its register row.
    const qint64 treatId = conn.scalar(QStringLiteral("select max(TREATID) from treat")).toLongLong();
    // BD-10 is on the register (10 mod 10 is 0), and its names are the ones written literally into
    // addSql.
    const qint64 drugKey = conn.scalar(QStringLiteral("select I from drug where CODE = 'BD-10'")).toLongLong();
    const orders::RegisterPatient patient{QStringLiteral("นาย"), QStringLiteral("เบนช์"), QStringLiteral("มาร์ก"),
                                  QStringLiteral("40"), QStringLiteral("กรุงเทพฯ"), QStringLiteral("1234567890123")};
    const orders::LineAuthor author{1, QStringLiteral("นพ.เบนช์ ยา")};
    QList<double> addMs;
    QList<qint64> added;
    // Each order is a separate timed addDrugLine call on the same visit and drug, taking one unit
    // of stock each time.
    for (int i = 0; i < orders; ++i) {
        QElapsedTimer e;
        e.start();
        added << orders::addDrugLine(conn, treatId, drugKey, 1, author, &patient);
        addMs << e.nsecsElapsed() / 1e6;
    }
    QString addSql;
    // For each order the client script opens a transaction: it locks the visit row, reads and
    // decrements the drug, reads the stock left, inserts the sell line and then the bj8 row keyed
    // by last_insert_id(), and commits.
    for (int i = 0; i < orders; ++i)
        addSql += QStringLiteral(
                      "start transaction;\n"
                      "select TREATID, DOCTORID, DOCTORNAME from treat where TREATID = %1 for update;\n"
                      "select * from drug where I = %2;\n"
                      "update drug set NUM = NUM - 1 where I = %2 and NUM >= 1;\n"
                      "select NUM from drug where I = %2;\n"
                      "insert into sell (GNAME, PRICETOTAL, CODE, NAME, QUANTITY, UNIT, PRICEBUY, PRICE, LOGINID, "
                      "LOGINNAME, TREATID, DOCTORID, DOCTORNAME, USE1, USE2, USE3, USE4, TYPE, DRUGI) "
                      "values ('generic10', 1.5, 'BD-10', 'paradrug 10', 1, 'เม็ด', 1, 1.5, 1, 'นพ.เบนช์ ยา', %1, 0, '', "
                      "'', '', '', '', 1, %2);\n"
                      "insert into bj8 (BJ8COVERER, BJ8IN, BJ8DATE, BJ8TIME, CODE, BJ8DRUG, BJ8CODE, BJ8FROM, BJ8NAME, "
                      "BJ8AGE, BJ8ADDRESS, BJ8PEOPLEID, UNIT, BJ8OUT, BJ8REMAIN) values (last_insert_id(), 100, "
                      "CURDATE(), CURTIME(), 'BD-10', 'paradrug 10', '', 'อย.', 'นายเบนช์  มาร์ก', '40', 'กรุงเทพฯ', "
                      "'1234567890123', 'เม็ด', 1, 99);\n"
                      "commit;\n")
                      .arg(treatId)
                      .arg(drugKey);

    // A trivial run measures the client's own start, which is subtracted from both scripts. For
    // example, a 500 ms key script with 40 ms start over 140 keystrokes gives about 3.29 ms a
    // keystroke.
    const double startMs = client.run(QStringLiteral("select 1;\n"));
    const double clientKeys = client.run(keySql);
    const double clientAdds = client.run(addSql);
    const Stats k = stats(keyMs), a = stats(addMs);
    out << QStringLiteral("pick-list keystroke over %1 drugs (%2 times): median %3 ms, max %4 ms\n")
               .arg(kDrugs).arg(keyMs.size()).arg(k.median, 0, 'f', 2).arg(k.max, 0, 'f', 2);
    out << QStringLiteral("  same statements, one mariadb client run: %1 ms a keystroke\n")
               .arg((clientKeys - startMs) / qMax(1, int(keyMs.size())), 0, 'f', 2);
    out << QStringLiteral("drug order with its register row (%1 times): median %2 ms, max %3 ms\n")
               .arg(orders).arg(a.median, 0, 'f', 2).arg(a.max, 0, 'f', 2);
    out << QStringLiteral("  same statements, one mariadb client run: %1 ms an order (%2 ms client start)\n")
               .arg((clientAdds - startMs) / qMax(1, orders), 0, 'f', 2).arg(startMs, 0, 'f', 1);

    // Leave the database as it was.
    conn.exec(QStringLiteral("delete from bj8 where CODE = 'BD-10'"));
    conn.exec(QStringLiteral("delete from sell where CODE = 'BD-10' and TREATID = :t"), {{":t", treatId}});
    conn.exec(QStringLiteral("delete from drug where CODE like 'BD-%'"));
    out.flush();
    return 0;
}
