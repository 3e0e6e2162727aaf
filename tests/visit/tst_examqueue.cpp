/*
 * Exercises the exam-queue functions against a fresh TestDatabase per test function and data row:
 * init creates it and cleanup drops it. Helpers add a patient row to patience, read scalars such
 * as the STEP1 counter in maxid, and build a fixed VisitEntry with a fixed send moment. The tests
 * cover queueStateOf, queueRefusal, lastVisitPrefill, visitNameLine and payerCode, then
 * sendToDoctor: the patience1 and treat rows it writes, the refusals it throws while leaving
 * nothing written, and two threads on separate connections sending at once.
 */
#include "db/query.h"
#include "visit/examqueue.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <QtTest/QtTest>

#include <atomic>
#include <memory>
#include <thread>

// Sending patients to the doctor without a window: queue checks, last-visit
// prefill, the rows written and what happens when two workstations send.
class TestExamQueue : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;

    // The patient row carries the fields sendToDoctor copies into the queue and visit rows; only
    // the number and first name vary.
    void addPatient(const QString &hn, const QString &namef = QStringLiteral("สมชาย"))
    {
        tdb->conn().exec(QStringLiteral(
            "insert into patience (NUMBER, NAMET, NAMEF, NAMEL, ADD1, ADD5, ADD6, ADDRESS, "
            "IDENCARDNO, SOCSEC, SOCSECMONEY) values (:n, 'นาย', :f, 'ใจดี', 'ชาย', "
            "'แพ้เพนนิซิลลิน', 'เบาหวาน', '12 ถ.สุขุมวิท กรุงเทพฯ', '1234567890123', 42, 1500)"),
            {{":n", hn}, {":f", namef}});
    }
    // Returns the first column of the first row as a 64-bit integer, so it serves both for
    // count(*) and for reading a single stored value.
    qint64 count(const QString &sql, const db::Params &p = {})
    {
        return tdb->conn().scalar(sql, p).toLongLong();
    }
    // STEP1 holds the last queue number handed out: it is 0 in a fresh database, and each send
    // raises it by one.
    qint64 step1() { return count(QStringLiteral("select STEP1 from maxid")); }

    static VisitEntry entryFor(const QString &hn)
    {
        VisitEntry e;
        e.hn = hn;
        // Same day as sendMoment, so TREATDATE and RECEIPTDATE can be checked against one date.
        e.visitDate = QDate(2024, 3, 5);
        e.payerText = payerTexts().at(0);
        // The six measurements land in DAY1 to DAY6 in this order; index 5 is the blood pressure.
        e.measurements = {QStringLiteral("170"), QStringLiteral("65"), QStringLiteral("72"),
                          QStringLiteral("18"), QStringLiteral("36.8"), QStringLiteral("120/80")};
        e.symptoms = QStringLiteral("ไข้,ไอ");
        return e;
    }
    static QDateTime sendMoment() { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)); }

private slots:
    void init() { tdb = std::make_unique<TestDatabase>(); }
    void cleanup() { tdb.reset(); }

    void queueChecks_data()
    {
        QTest::addColumn<QStringList>("exam");     // numbers in patience1
        QTest::addColumn<QStringList>("cashier");  // numbers in patience2
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        const QStringList none;
        const QStringList hn = {QStringLiteral("12")};
        // Free pairs with an empty refusal text, so a caller can tell from the message alone that
        // sending may go on.
        QTest::newRow("in no queue") << none << none << int(QueueState::Free) << QString();
        QTest::newRow("waiting for the doctor") << hn << none << int(QueueState::InExamination)
                                                << kInExaminationRoomMessage;
        QTest::newRow("waiting for the cashier") << none << hn << int(QueueState::AtCashier)
                                                 << kAtCashierMessage;
        // When both queues hold the patient, the exam queue is checked first and decides the
        // state.
        QTest::newRow("in both: the doctor's first") << hn << hn << int(QueueState::InExamination)
                                                     << kInExaminationRoomMessage;
        // Only the exact number counts.
        const QStringList near = {QStringLiteral("123"), QStringLiteral("1"),
                                  QStringLiteral("12 "), QStringLiteral("012")};
        // Numbers are compared as exact text: a longer number, a prefix, a trailing space or a
        // leading zero never matches "12".
        QTest::newRow("similar numbers") << near << near << int(QueueState::Free) << QString();
    }
    void queueChecks()
    {
        QFETCH(QStringList, exam);
        QFETCH(QStringList, cashier);
        QFETCH(int, state);
        QFETCH(QString, message);
        for (const QString &n : exam)
            tdb->conn().exec("insert into patience1 (NUMBER, TH) values (:n, 1)", {{":n", n}});
        for (const QString &n : cashier)
            tdb->conn().exec("insert into patience2 (NUMBER, TH) values (:n, 1)", {{":n", n}});
        const QueueState s = queueStateOf(tdb->conn(), QStringLiteral("12"));
        QCOMPARE(int(s), state);
        QCOMPARE(queueRefusal(s), message);
    }

    void lastVisitPrefill_data()
    {
        QTest::addColumn<QStringList>("credits");   // the patient's visits in TREATID order
        QTest::addColumn<int>("payerIndex");
        QTest::addColumn<QString>("height");
        QTest::newRow("no visit") << QStringList() << 0 << QString();
        // A visit with a null CREDIT selects payer index 0, and its DAY1 gives the prefilled
        // height.
        QTest::newRow("empty credit is cash") << QStringList{QString()} << 0 << QStringLiteral("h1");
        QTest::newRow("30-baht scheme") << QStringList{QStringLiteral("3")} << 2 << QStringLiteral("h1");
        QTest::newRow("credit card") << QStringList{QStringLiteral("4")} << 3 << QStringLiteral("h1");
        // The visit with credit 2 is inserted second, so it gets the higher TREATID but the older
        // date; it wins and gives index 1 and height h2.
        QTest::newRow("highest key wins") << QStringList{QStringLiteral("4"), QStringLiteral("2")}
                                          << 1 << QStringLiteral("h2");
        // An unknown credit code selects no payer (-1), yet the height is still prefilled.
        QTest::newRow("unknown code selects nothing") << QStringList{QStringLiteral("7")} << -1
                                                      << QStringLiteral("h1");
    }
    void lastVisitPrefill()
    {
        QFETCH(QStringList, credits);
        QFETCH(int, payerIndex);
        QFETCH(QString, height);
        // Visits are dated newest first, so the date cannot be what picks the last one.
        int i = 0;
        for (const QString &credit : credits) {
            ++i;
            tdb->conn().exec(
                "insert into treat (NUMBER, CREDIT, DAY1, TREATDATE) values ('12', :c, :h, :d)",
                {{":c", credit.isEmpty() ? QVariant() : QVariant(credit.toInt())},
                 {":h", QStringLiteral("h%1").arg(i)},
                 {":d", QDate(2024, 12, 31).addDays(-i)}});
        }
        // Another patient's later visit does not count.
        tdb->conn().exec("insert into treat (NUMBER, CREDIT, DAY1) values ('123', 2, 'other')");
        const LastVisitPrefill p = ::lastVisitPrefill(tdb->conn(), QStringLiteral("12"));
        QCOMPARE(p.payerIndex, payerIndex);
        QCOMPARE(p.height, height);
    }

    void nameLine_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("line");
        // Title and first name are joined with no space, three spaces come before the last name,
        // and the age suffix appears only for a positive whole number.
        QTest::newRow("with age") << "35" << "นายสมชาย   ใจดี : อายุ 35 ปี";
        QTest::newRow("baby under one") << "0" << "นายสมชาย   ใจดี";
        QTest::newRow("empty age") << "" << "นายสมชาย   ใจดี";
        QTest::newRow("not a number") << "3x" << "นายสมชาย   ใจดี";
    }
    void nameLine()
    {
        QFETCH(QString, age);
        QFETCH(QString, line);
        QCOMPARE(visitNameLine("นาย", "สมชาย", "ใจดี", age), line);
        // Even with every part empty, the three-space separator remains.
        QCOMPARE(visitNameLine("", "", "", ""), QStringLiteral("   "));
    }

    void payerCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("cash") << "คนไข้ชำระเงินสด" << 1;
        QTest::newRow("social security") << "คนไข้ประกันสังคม" << 2;
        QTest::newRow("30 baht") << "คนไข้ประกันสุขภาพ 30 บาท" << 3;
        QTest::newRow("credit card") << "คนไข้บัตรเครดิต" << 4;
        // Any text outside the known list, including empty, maps to code 1, the same as cash.
        QTest::newRow("typed other text") << "ประกันชีวิต" << 1;
        QTest::newRow("empty") << "" << 1;
    }
    void payerCodes()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(payerCode(text), code);
    }

    void sendWritesQueueAndVisitRows()
    {
        addPatient("12");
        // With the counter at 41, the next queue number is 42, and STEP1 is left at 42.
        tdb->conn().exec("update maxid set STEP1 = 41");
        // Visits of other patients already hold keys; the new one follows them.
        tdb->conn().exec("insert into treat (TREATID, NUMBER) values (100, '99')");
        VisitEntry e = entryFor("12");
        e.doctorName = QStringLiteral("นพ.ปรีชา รักษา");
        e.payerText = QStringLiteral("คนไข้ประกันสังคม");
        const SentVisit sent = sendToDoctor(tdb->conn(), e, sendMoment());
        QCOMPARE(sent.queueNumber, 42);
        QCOMPARE(step1(), 42);
        QCOMPARE(sent.treatId, 101);
        // Only the form of TimeIn is checked, two-digit hours and minutes and a fixed suffix, not
        // its value.
        QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d น\\.$").match(sent.timeIn).hasMatch(),
                 qPrintable(sent.timeIn));

        db::Query q(tdb->conn());
        q.setSql("select * from patience1");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        // Reads a column of the current row as text; it keeps working after q is reopened on treat
        // below.
        auto f = [&](const char *c) { return q.field(QLatin1String(c)).asString(); };
        QCOMPARE(f("NUMBER"), QStringLiteral("12"));
        QCOMPARE(f("DOCTORNAME"), QStringLiteral("นพ.ปรีชา รักษา"));
        QCOMPARE(f("NAMET") + f("NAMEF") + f("NAMEL"), QStringLiteral("นายสมชายใจดี"));
        // TH in the queue row is the queue number just drawn.
        QCOMPARE(q.field("TH").asInt64(), 42);
        QCOMPARE(f("ADD1"), QStringLiteral("ชาย"));
        QCOMPARE(f("ADD5"), QStringLiteral("แพ้เพนนิซิลลิน"));
        QCOMPARE(f("ADD6"), QStringLiteral("เบาหวาน"));
        QCOMPARE(f("ADDRESS"), QStringLiteral("12 ถ.สุขุมวิท กรุงเทพฯ"));
        QCOMPARE(f("IDENCARDNO"), QStringLiteral("1234567890123"));
        QCOMPARE(q.field("SOCSEC").asInt64(), 42);
        QCOMPARE(q.field("SOCSECMONEY").asInt(), 1500);
        QCOMPARE(f("TimeIn"), sent.timeIn);
        QVERIFY(q.field("STEP").isNull());

        // The query is closed before its SQL changes and the key is bound.
        q.close();
        q.setSql("select * from treat where TREATID = :t");
        q.bind(":t", sent.treatId);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(f("NUMBER"), QStringLiteral("12"));
        QCOMPARE(f("NAMET") + f("NAMEF") + f("NAMEL"), QStringLiteral("นายสมชายใจดี"));
        QCOMPARE(q.field("TREATDATE").asDate(), QDate(2024, 3, 5));
        // The social-security payer text is stored as code 2.
        QCOMPARE(q.field("CREDIT").asInt64(), 2);
        const QStringList days = {f("DAY1"), f("DAY2"), f("DAY3"), f("DAY4"), f("DAY5"), f("DAY6")};
        QCOMPARE(days, e.measurements);
        QCOMPARE(f("TREATDETAIL"), QStringLiteral("ไข้,ไอ"));
        // Receipt date and time come from the send moment as text: 2024-03-05 09:07:03 gives
        // "2024/03/05" and "09:07:03".
        QCOMPARE(f("RECEIPTDATE"), QStringLiteral("2024/03/05"));
        QCOMPARE(f("RECEIPTTIME"), QStringLiteral("09:07:03"));
        QCOMPARE(f("TimeIn"), sent.timeIn);
        // Nothing of payment or of the doctor yet.
        for (const char *c : {"FINISH", "RECEIPTID", "TOTAL1", "DOCTORNAME", "CANCLE", "TOTAL"})
            QVERIFY2(q.field(QLatin1String(c)).isNull(), c);

        // A second send of the same patient is refused by the queue.
        QVERIFY_THROWS_EXCEPTION(AlreadyQueued, sendToDoctor(tdb->conn(), e, sendMoment()));
    }

    void noDoctorNamedAndUnknownPayer()
    {
        addPatient("12");
        VisitEntry e = entryFor("12");
        e.payerText = QStringLiteral("อื่นๆ");
        // Missing measurements are not refused: the visit row is still written, and DAY6 reads
        // back empty.
        e.measurements = {};    // nothing typed
        e.symptoms.clear();
        const SentVisit sent = sendToDoctor(tdb->conn(), e, sendMoment());
        // STEP1 starts at 0 in a fresh database, so the first queue number is 1.
        QCOMPARE(sent.queueNumber, 1);
        // entryFor leaves doctorName unset, and the queue row then gets kNoDoctorName.
        QCOMPARE(tdb->conn().scalar("select DOCTORNAME from patience1").toString(), kNoDoctorName);
        // This reads the stored CREDIT value, not a row count: the unknown payer text is saved as
        // 1.
        QCOMPARE(count("select CREDIT from treat"), 1);
        QCOMPARE(tdb->conn().scalar("select DAY6 from treat").toString(), QString());
    }

    // A refused send writes nothing and uses no queue number.
    void refusedSendWritesNothing_data()
    {
        QTest::addColumn<QString>("setup");     // statement run before the send
        // Index of the measurement that is overwritten with an overlong text.
        QTest::addColumn<int>("field");         // measurement to overlong, -1 none
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("symptoms");
        QTest::addColumn<QString>("hn");
        // An empty message means the failure must arrive as db::DbError instead of a refusal whose
        // text starts with the message.
        QTest::addColumn<QString>("message");   // start of the refusal, empty: database error
        const QString ok = QStringLiteral("ไข้");
        QTest::newRow("waiting for the doctor")
            << "insert into patience1 (NUMBER, TH) values ('12', 7)" << -1 << kNoDoctorName << ok
            << "12" << kInExaminationRoomMessage;
        QTest::newRow("waiting for the cashier")
            << "insert into patience2 (NUMBER, TH) values ('12', 7)" << -1 << kNoDoctorName << ok
            << "12" << kAtCashierMessage;
        QTest::newRow("blood pressure too long") << "" << 5 << kNoDoctorName << ok << "12"
                                                 << "ความดัน ยาวเกินไป";
        // These lengths are chosen to exceed the doctor-name and symptom limits.
        QTest::newRow("doctor name too long") << "" << -1 << QString(121, QChar(u'ก')) << ok << "12"
                                              << "แพทย์ผู้ตรวจ ยาวเกินไป";
        QTest::newRow("symptoms too long") << "" << -1 << kNoDoctorName << QString(256, QChar(u'ก'))
                                           << "12" << "อาการ ยาวเกินไป";
        // The Chinese letters have no byte in the Thai code page, so the symptoms are refused
        // before anything is written.
        QTest::newRow("letter without a Thai code-page byte")
            << "" << -1 << kNoDoctorName << QStringLiteral("ไข้ 发烧") << "12"
            << "อาการ มีตัวอักษรที่บันทึกไม่ได้";
        QTest::newRow("no such patient") << "" << -1 << kNoDoctorName << ok << "99"
                                         << kPatientNotFoundMessage;
        QTest::newRow("no patient picked") << "" << -1 << kNoDoctorName << ok << ""
                                           << kNoPatientNumberMessage;
        // A patient number of only spaces counts as no number at all.
        QTest::newRow("blank patient number") << "" << -1 << kNoDoctorName << ok << "  "
                                              << kNoPatientNumberMessage;
        // The visit insert fails after the queue row and the counter: all undone.
        QTest::newRow("visit insert fails") << "alter table treat drop column TimeIn" << -1
                                            << kNoDoctorName << ok << "12" << "";
    }
    void refusedSendWritesNothing()
    {
        QFETCH(QString, setup);
        QFETCH(int, field);
        QFETCH(QString, doctor);
        QFETCH(QString, symptoms);
        QFETCH(QString, hn);
        QFETCH(QString, message);
        addPatient("12");
        if (!setup.isEmpty())
            tdb->conn().exec(setup);
        // The queue is counted after setup, because setup may itself add a queue row.
        const qint64 queueRows = count("select count(*) from patience1");
        VisitEntry e = entryFor(hn);
        e.doctorName = doctor;
        e.symptoms = symptoms;
        // "120/80/7890" is longer than any measurement field accepts.
        if (field >= 0)
            e.measurements[field] = QStringLiteral("120/80/7890");
        try {
            sendToDoctor(tdb->conn(), e, sendMoment());
            QFAIL("the send was not refused");
        } catch (const db::DbError &err) {
            // DbError is caught first, so a database failure is told apart from a refusal that
            // carries a message.
            QVERIFY2(message.isEmpty(), qPrintable(err.message()));
        } catch (const AppError &err) {
            QVERIFY2(!message.isEmpty() && err.message().startsWith(message), qPrintable(err.message()));
        }
        QCOMPARE(count("select count(*) from patience1"), queueRows);
        QCOMPARE(count("select count(*) from treat"), 0);
        // STEP1 still reads 0, so the refused send consumed no queue number.
        QCOMPARE(step1(), 0);
        // No transaction is left open on the connection after the throw.
        QCOMPARE(tdb->conn().transactionDepth(), 0);
    }

    // Two workstations drawing queue numbers at once, each sending its own
    // patients: every number once, none skipped.
    void concurrentSendsGetDistinctNumbers()
    {
        const int perStation = 15;
        for (int i = 0; i < 2 * perStation; ++i)
            addPatient(QStringLiteral("P%1").arg(i));
        QList<qint64> ths[2], ids[2];
        std::atomic<int> failures{0};
        auto station = [&](int which) {
            // Each thread opens its own named connection to the same database target; no
            // connection is shared between threads.
            db::Connection c(QStringLiteral("ws%1").arg(which));
            c.setTarget(tdb->target());
            c.connect();
            // Station 0 sends the even-numbered patients and station 1 the odd ones, so no patient
            // is sent twice.
            for (int i = which; i < 2 * perStation; i += 2) {
                try {
                    const SentVisit s = sendToDoctor(c, entryFor(QStringLiteral("P%1").arg(i)), sendMoment());
                    ths[which] << s.queueNumber;
                    ids[which] << s.treatId;
                } catch (...) {
                    // Failures are counted here and checked after join, because QTest checks
                    // cannot run inside the thread.
                    ++failures;
                }
            }
        };
        std::thread t0(station, 0), t1(station, 1);
        t0.join();
        t1.join();
        QCOMPARE(failures.load(), 0);
        QList<qint64> all = ths[0] + ths[1];
        std::sort(all.begin(), all.end());
        QList<qint64> expected;
        for (int i = 1; i <= 2 * perStation; ++i)
            expected << i;
        // The sorted queue numbers must be exactly 1 to 30: no number is repeated and none is
        // skipped.
        QCOMPARE(all, expected);
        QList<qint64> keys = ids[0] + ids[1];
        std::sort(keys.begin(), keys.end());
        // On the sorted keys, adjacent_find finds no equal neighbours, so every TREATID is
        // distinct.
        QVERIFY(std::adjacent_find(keys.begin(), keys.end()) == keys.end());
        QCOMPARE(count("select count(distinct TH) from patience1"), 2 * perStation);
        QCOMPARE(count("select count(*) from treat"), 2 * perStation);
        QCOMPARE(step1(), 2 * perStation);
    }

    // Two workstations sending the same patient at the same moment: one wins,
    // the other is told the patient already waits.
    void samePatientFromTwoWorkstations()
    {
        addPatient("12");
        // Several rounds give the race more chances to show up.
        for (int round = 0; round < 5; ++round) {
            // Clearing both tables frees the patient again each round; STEP1 is not reset, so it
            // counts the winning sends.
            tdb->conn().exec("delete from patience1");
            tdb->conn().exec("delete from treat");
            std::atomic<int> sent{0}, refused{0}, other{0};
            std::atomic<int> ready{0};
            auto station = [&](int which) {
                db::Connection c(QStringLiteral("same%1").arg(which));
                c.setTarget(tdb->target());
                c.connect();
                ++ready;
                // Spins until both threads have connected, so the two sends start together.
                while (ready.load() < 2) {}
                try {
                    sendToDoctor(c, entryFor("12"), sendMoment());
                    ++sent;
                } catch (const AlreadyQueued &) {
                    ++refused;
                } catch (...) {
                    ++other;
                }
            };
            std::thread t0(station, 0), t1(station, 1);
            t0.join();
            t1.join();
            QCOMPARE(other.load(), 0);
            QCOMPARE(sent.load(), 1);
            QCOMPARE(refused.load(), 1);
            QCOMPARE(count("select count(*) from patience1 where NUMBER = '12'"), 1);
            QCOMPARE(count("select count(*) from treat where NUMBER = '12'"), 1);
        }
        // The refused sends gave their numbers back.
        QCOMPARE(step1(), 5);
    }
};

QTEST_MAIN(TestExamQueue)
#include "tst_examqueue.moc"
