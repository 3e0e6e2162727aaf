// One day of payments booked at the cashier's desk, read back by every
// income tab, printout and export: each shows the same amounts, to the satang.
#include "cashier/cashierrules.h"
#include "cashier/cashierstore.h"
#include "common/codepage.h"
#include "common/csv.h"
#include "common/numbers.h"
#include "income/formlogin.h"
#include "income/incomeexports.h"
#include "income/incomeprints.h"
#include "income/layouts/takingslayouts.h"
#include "income/layouts/taformpatientcredit.h"
#include "income/takingsgrid.h"
#include "report/preview.h"
#include "support/testdb.h"

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace cashier;

namespace {

const QDate kToday(2026, 12, 9);
const QString kDoctor = QStringLiteral("นพ.ปรีชา รักษา");

// A bill of the day: its lines' prices (one of each kind), the doctor's fee
// in whole baht and a percent discount.
struct Bill
{
    const char *hn;
    double drug, lab, other;
    qint64 feeBaht;
    const char *percent;
    qint64 net;   // satang, as the desk works it out
};

// 5 % of 430.00 is 21.50; the others round half away from zero on the satang.
const Bill kBills[] = {
    {"P1", 330.00, 100.00, 0, 0, "5", 40850},            // 430.00 - 21.50
    {"P2", 23.45, 0, 0, 200, "7.5", 20669},              // 223.45 - 16.75875
    {"P3", 99.99, 0, 0, 0, "10", 8999},                  // 99.99 - 9.999
    {"P4", 100.25, 50.25, 100, 50, "12.5", 26294},       // 300.50 - 37.5625
    {"P5", 1000.05, 0, 0, 0, "3", 97005},                // 1,000.05 - 30.0015
};

QStringList textsOf(const report::ReportPages &pages, const QString &element)
{
    QStringList out;
    for (const report::PlacedItem *i : pages.itemsOf(element))
        out << i->text;
    return out;
}

// A column of a list as the window shows it, found by its heading.
QStringList columnTexts(const QAbstractItemModel *m, const QString &heading)
{
    for (int col = 0; col < m->columnCount(); ++col) {
        if (m->headerData(col, Qt::Horizontal).toString() != heading)
            continue;
        QStringList out;
        for (int row = 0; row < m->rowCount(); ++row)
            out << m->data(m->index(row, col)).toString();
        return out;
    }
    qFatal("no column %s", qPrintable(heading));
}

qint64 sumOf(const QStringList &texts)
{
    qint64 sum = 0;
    for (const QString &t : texts)
        sum += satangFromText(t);
    return sum;
}

} // namespace

class TestPaymentFigures : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;
    db::Target saved;
    qint64 sessionId = 0;
    QList<qint64> nets;   // satang, as booked
    QTemporaryDir tmp;

private slots:
    // The five bills are worked out by the desk's rules and booked.
    void initTestCase()
    {
        tdb = new TestDatabase;
        saved = db::Connection::main().target();
        db::Connection::main().setTarget(tdb->target());
        db::Connection::main().connect();
        db::Connection &c = tdb->conn();
        sessionId = c.exec("insert into login (LOGINNAME, LOGINDATE, LOGINTIME, OTHERIN, OTHEROUT)"
                           " values (:n, :d, '08:00:00', 0, 0)",
                           {{":n", kDoctor}, {":d", kToday}}).lastInsertId;
        int minute = 0;
        for (const Bill &b : kBills) {
            c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values (:n, 'นาย', 'ทดสอบ', :n)",
                   {{":n", b.hn}});
            const qint64 visit = c.exec(
                "insert into treat (NUMBER, TREATDATE, DOCTORNAME, CREDIT, TOTAL2, DISCOUNT, FINISH,"
                " NAMET, NAMEF, NAMEL) values (:n, :d, :dr, 4, :f, 0, 0, 'นาย', 'ทดสอบ', :n)",
                {{":n", b.hn}, {":d", kToday}, {":dr", kDoctor}, {":f", b.feeBaht}}).lastInsertId;
            // Waiting at the cashier's desk, as a payment needs.
            c.exec("insert into patience2 (NUMBER, TH) values (:n, :th)", {{":n", b.hn}, {":th", minute + 1}});
            const double prices[] = {b.lab, b.drug, b.other};   // by TYPE 0, 1, 2
            for (int type = 0; type < 3; ++type)
                if (prices[type] != 0)
                    c.exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE, PRICEBUY, PRICETOTAL)"
                           " values (:t, :ty, '', 'รายการ', 1, :p, 0, :p)",
                           {{":t", visit}, {":ty", type}, {":p", prices[type]}});

            Payment p;
            p.hn = QString::fromLatin1(b.hn);
            p.treatId = visit;
            p.sums = visitSums(c, visit);
            p.credit = 4;
            p.fee = b.feeBaht * 100;
            p.storedFee = p.fee;   // as the desk read it from the visit
            const Net n = netAmount(p.sums.items, p.fee, QString::fromLatin1(b.percent), DiscountUnit::Percent,
                                    p.credit);
            QVERIFY(n.ok());
            QCOMPARE(n.net, b.net);
            p.net = n.net;
            p.when = QDateTime(kToday, QTime(10, minute++));
            QCOMPARE(int(bookPayment(c, p).status), int(Booking::Status::Booked));
            nets << n.net;
        }
    }
    void cleanupTestCase()
    {
        db::Connection::main().disconnect();
        db::Connection::main().setTarget(saved);
        delete tdb;
    }

    // Each stored amount of a payment is the amount its net was made of.
    void storedRowsAreTheNets()
    {
        db::Connection &c = tdb->conn();
        QSqlQuery q = c.run("select sell_person.NET, sell_person.COSTDRUG + sell_person.COSTLAB"
                            " + sell_person.COSTOTHER + sell_person.COSTDF - sell_person.DISCOUNT,"
                            " treat.TOTAL1 + treat.TOTAL2 - treat.DISCOUNT"
                            " from sell_person join treat on treat.TREATID = sell_person.TREATID"
                            " order by sell_person.ID");
        QList<qint64> perVisit, parts, visits;
        while (q.next()) {
            perVisit << satangFromValue(q.value(0));
            parts << satangFromValue(q.value(1));
            visits << satangFromValue(q.value(2));
        }
        QCOMPARE(perVisit, nets);
        QCOMPARE(parts, nets);
        QCOMPARE(visits, nets);
        QCOMPARE(c.scalar("select CAST(DISCOUNT AS CHAR) from sell_person where NUMBER = 'P1'").toString(), QStringLiteral("21.50"));
    }

    // The doctor's session took exactly the sums of the day's per-visit rows.
    void sessionIsTheSumOfItsPayments()
    {
        db::Connection &c = tdb->conn();
        QSqlQuery login = c.run("select COSTDRUG, DISCOUNT, NET, COSTDF from login where LOGINID = :i",
                                {{":i", sessionId}});
        QVERIFY(login.next());
        QSqlQuery rows = c.run("select sum(COSTDRUG + COSTLAB + COSTOTHER), sum(DISCOUNT), sum(NET), sum(COSTDF)"
                               " from sell_person");
        QVERIFY(rows.next());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(satangFromValue(login.value(i)), satangFromValue(rows.value(i)));
    }

    // Session tab, paid-visits tab, the card tab, their printouts and the
    // doctors' export: one figure for the day, the same amount per payment.
    void oneFigureEverywhere()
    {
        qint64 day = 0;
        QStringList perPayment;
        for (qint64 n : nets) {
            day += n;
            perPayment << formatSatang(n, AmountFormat::Money);
        }
        const QString total = formatSatang(day, AmountFormat::Grouped);
        QCOMPARE(total, QStringLiteral("1,938.17"));

        TaFormLogin w;
        w.today = [] { return kToday; };
        w.prints->links.practice = [] { return session::PracticeProfile{}; };
        w.prints->links.paper = [] { return std::optional<report::Paper>(); };
        w.RaCondition01->setChecked(true);
        w.SpeedButton35Click();
        w.Ra1->setChecked(true);
        w.SpeedButton204Click();
        w.rbToday->setChecked(true);
        w.SpeedButton1Click();

        // The tabs.
        QCOMPARE(w.LaSumNet1->text(), total);   // sessions
        QCOMPARE(w.LaSumNet4->text(), total);   // paid visits
        QCOMPARE(w.LaSumNet5->text(), total);   // credit cards
        QCOMPARE(columnTexts(w.DataSource2, QStringLiteral("เงินสุทธิ")), perPayment);
        QCOMPARE(columnTexts(w.DataSource1, QStringLiteral("เงินสุทธิ")),
                 QStringList{formatSatang(day, AmountFormat::Money)});

        // The printouts.
        w.SpeedButton41Click();
        const report::ReportPages &sessions = w.prints->aForm311->lastPreview()->pages();
        QCOMPARE(textsOf(sessions, "LaSumNet"), QStringList{total});
        QCOMPARE(sumOf(textsOf(sessions, "QRDBText9")), day);
        w.SpeedButton205Click();
        const report::ReportPages &visits = w.prints->aForm77->lastPreview()->pages();
        QCOMPARE(textsOf(visits, "LaSumNet"), QStringList{total});
        QList<qint64> printed;
        for (const QString &t : textsOf(visits, "QRDBText8"))
            printed << satangFromText(t);
        QCOMPARE(printed, nets);
        w.SpeedButton2Click();
        const report::ReportPages &cards = w.prints->aFormPatientCredit->lastPreview()->pages();
        QCOMPARE(textsOf(cards, "SumNet"), QStringList{total});
        printed.clear();
        for (const QString &t : textsOf(cards, "Net"))
            printed << satangFromText(t);
        QCOMPARE(printed, nets);

        // The doctors' export: the net column, line by line.
        const QString path = tmp.filePath(QStringLiteral("doctors.csv"));
        const SavePathHook was = setSavePathHook([&](QWidget *, const QString &) { return path; });
        const qint64 rows = incomeexports::run(
            tdb->conn(), incomeexports::examinations(incomeexports::dateRange(kToday, kToday)), nullptr);
        setSavePathHook(was);
        QCOMPARE(rows, qint64(nets.size()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = decodeWindows874(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2 + nets.size());
        printed.clear();
        for (const QString &line : lines.mid(2))
            printed << satangFromText(line.section(QLatin1Char(','), -1));
        QCOMPARE(printed, nets);
    }
};

QTEST_MAIN(TestPaymentFigures)
#include "tst_paymentfigures.moc"
