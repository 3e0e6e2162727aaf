/*
 * Checks the patientexport module against a scratch database: headings and columns, exportBytes
 * turning an open query into Windows-874 text with a separator and CRLF line ends, refusal of
 * characters that code page cannot hold, chunked streaming of a patient search to a file, and the
 * save-dialog paths. The helpers build the expected bytes from the same headings and encoder, so
 * each assertion compares whole byte strings. Each slot creates its own TestDatabase. The
 * save-path hook is global state, so every slot that sets it resets it to empty before returning.
 */
#include "common/codepage.h"
#include "common/error.h"
#include "db/query.h"
#include "reception/patientexport.h"
#include "reception/periodqueries.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace patientexport;

namespace {

// Each expected line, heading included, ends in CRLF, even for tab-separated files.
const QByteArray kCrLf = "\r\n";

// Stops the whole run instead of returning partial bytes, so an expected value can never silently
// differ from the text written in the test.
QByteArray cp874(const QString &s)
{
    const Windows874Encoded e = encodeWindows874(s);
    if (!e.ok())
        qFatal("test text does not fit the code page");
    return e.bytes;
}

// The heading line joins the same headings() the exporter uses, so only separator, encoding and
// line end are being checked.
QByteArray headingLine(char sep)
{
    return cp874(headings().join(QLatin1Char(sep))) + kCrLf;
}

QByteArray readAll(const QString &path)
{
    // A missing file is fatal here because every caller compares the full content and an empty
    // result would hide the cause.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

} // namespace

class TestPatientExport : public QObject
{
    Q_OBJECT

private slots:
    // Indices 15 and 21, and 22 and 23, carry equal heading text, so headings cannot be used as
    // unique keys; columns() is what tells the fields apart.
    void headingsAndColumns()
    {
        QCOMPARE(headings().size(), 24);
        QCOMPARE(columns().size(), 24);
        QCOMPARE(columns().at(12), QStringLiteral("ADD6"));   // chronic diseases before allergies
        QCOMPARE(columns().at(13), QStringLiteral("ADD5"));
        QCOMPARE(headings().at(15), headings().at(21));
        QCOMPARE(headings().at(22), headings().at(23));
    }

    // A period export, byte for byte: three visits of one patient in the
    // month give three equal lines; NULLs give empty fields and 0.
    void periodFileBytes()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, ADDRESS, ADD5, ADD6, SOCSECMONEY, HEALTHHOSP2)"
               " values ('HN-1', 'นาง', 'สมศรี', 'ใจดี', :a, 'เพนิซิลลิน', 'เบาหวาน', 1500, 'รพ.2')",
               {{":a", QStringLiteral("12, ซอย 3\r\nกรุงเทพ")}});
        c.exec("insert into patience (NUMBER, NAMEF) values ('HN-2', 'ว่าง')");
        // Visits fall on the 1st, 15th, 20th and 31st of the month, so the period list reads HN-1,
        // HN-1, HN-2, HN-1; HN-2's visit in the next month must be left out.
        for (const QString d : {"2026-12-01", "2026-12-15", "2026-12-31"})
            c.exec("insert into treat (NUMBER, TREATDATE) values ('HN-1', :d)", {{":d", d}});
        c.exec("insert into treat (NUMBER, TREATDATE) values ('HN-2', '2026-12-20')");
        c.exec("insert into treat (NUMBER, TREATDATE) values ('HN-2', '2027-01-01')");

        db::Query q(c);
        periodlists::openPeriodList(q, periodlists::monthPeriod(2026, 12));
        // The cursor is moved off the first row so the later recNo check shows exportBytes
        // restores the position it found.
        q.moveTo(1);

        // The address holds a comma and CRLF, so it is quoted. Counting from 0, ADD6 is field 12,
        // ADD5 field 13, SOCSECMONEY 1500 field 19 and HEALTHHOSP2 field 23.
        const QByteArray one = cp874(
            "HN-1,นาง,สมศรี,ใจดี,,,\"12, ซอย 3\r\nกรุงเทพ\",,,,,,เบาหวาน,เพนิซิลลิน,,,,,,1500,,,,รพ.2") + kCrLf;
        // HN-2 fills fields 0 and 2; 17 commas reach field 19, where NULL SOCSECMONEY is written
        // as 0, and four more commas close fields 20 to 23.
        const QByteArray empty = cp874("HN-2,,ว่าง" + QString(17, ',') + "0" + QString(4, ',')) + kCrLf;
        QCOMPARE(exportBytes(q, ','), headingLine(',') + one + one + empty + one);
        QCOMPARE(q.recNo(), 1);   // the list on screen stays where it was

        // The tab form keeps the same 17 and 4 separators around the 0.
        const QByteArray tabEmpty = cp874(QString("HN-2\t\tว่าง") + QString(17, '\t') + "0\t\t\t\t") + kCrLf;
        QVERIFY(exportBytes(q, '\t').contains(kCrLf + tabEmpty));
        QVERIFY(exportBytes(q, '\t').startsWith(headingLine('\t')));

        // An empty list is the heading line alone.
        periodlists::openPeriodList(q, periodlists::dayPeriod(QDate(2026, 12, 2)));
        QCOMPARE(exportBytes(q, ','), headingLine(','));
        // So is a list closed by a year that could not be read.
        q.close();
        QCOMPARE(exportBytes(q, '\t'), headingLine('\t'));
    }

    void unmappableCharacterRefused()
    {
        // The tables cannot keep such a character, but a value may come
        // from elsewhere: here the statement itself gives it.
        TestDatabase tdb;
        tdb.conn().exec("insert into patience (NUMBER, NAMEF) values ('HN-8', 'ก'), ('HN-9', 'ข')");
        QStringList select = columns();
        // Field 2 is NAMEF; the statement gives HN-9 a bound value outside the code page, while
        // HN-8 keeps its own name converted to the same character set so both rows share one
        // column type.
        select.replace(2, "if(NUMBER = 'HN-9', :f, convert(NAMEF using utf8mb4)) as NAMEF");
        db::Query q(tdb.conn());
        q.setSql("select " + select.join(", ") + " from patience order by NUMBER");
        q.bind(":f", QStringLiteral("Zoë"));
        q.open();
        try {
            exportBytes(q, ',');
            QFAIL("exported a character the code page cannot hold");
        } catch (const AppError &e) {
            // The error must name both the patient number and the character U+00EB that could not
            // be encoded.
            QVERIFY2(e.message().contains("HN-9") && e.message().contains(QChar(0xEB)), qPrintable(e.message()));
        }
    }

    void patientListExport_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("numbers");
        // Results come in NUMBER text order, so A10 sorts between A1 and B2.
        QTest::newRow("all, by number") << int(SearchMode::Number) << "" << QStringList{"A1", "A10", "B2", "C3", "D4"};
        QTest::newRow("number prefix") << int(SearchMode::Number) << "A1" << QStringList{"A1", "A10"};
        // Only the names of B2 and A10 start with the typed text, and they still come out in
        // number order.
        QTest::newRow("first name, by number") << int(SearchMode::FirstName) << "สม" << QStringList{"A10", "B2"};
        QTest::newRow("surname") << int(SearchMode::Surname) << "O'N" << QStringList{"A1"};
        // Typed text is literal, as in the on-screen search.
        QTest::newRow("backslash") << int(SearchMode::Surname) << "O\\N" << QStringList{"C3"};
        QTest::newRow("percent") << int(SearchMode::FirstName) << "%" << QStringList{"D4"};
        // A literal "A_" matches no number; if the underscore were treated as a wildcard, A1 and
        // A10 would match.
        QTest::newRow("underscore") << int(SearchMode::Number) << "A_" << QStringList{};
    }
    void patientListExport()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QStringList, numbers);
        TestDatabase tdb;
        for (const auto &[hn, f, l] : QList<std::tuple<QString, QString, QString>>{
                 {"B2", "สมหญิง", "ดี"}, {"A1", "มานี", "O'Neil"}, {"A10", "สมชาย", "ดี"},
                 {"C3", "ปิติ", "O\\Neil"}, {"D4", "%ร้อย", "ดี"}})
            tdb.conn().exec("insert into patience (NUMBER, NAMEF, NAMEL) values (:n, :f, :l)",
                            {{":n", hn}, {":f", f}, {":l", l}});
        QTemporaryDir dir;
        const QString path = dir.filePath("list.txt");
        // Chunks of two rows: every chunk boundary keeps the order and loses no row.
        QCOMPARE(writePatientListExport(tdb.conn(), SearchMode(mode), typed, path, '\t', 2), qint64(numbers.size()));
        // Splitting on LF leaves each line's CR in place, which is why the heading is compared
        // with its final LF chopped off. The trailing empty element shows the file ends with a
        // line break.
        QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.takeFirst(), headingLine('\t').chopped(1));
        QCOMPARE(lines.takeLast(), QByteArray());
        QStringList got;
        for (const QByteArray &line : lines)
            got << QString::fromLatin1(line.left(line.indexOf('\t')));
        QCOMPARE(got, numbers);
    }

    // The streamed file is byte for byte the file of the whole list read at
    // once, whatever the chunk size.
    void patientListFileBytes_data()
    {
        QTest::addColumn<int>("chunkRows");
        QTest::addColumn<int>("reads");
        QTest::newRow("one chunk") << 2000 << 1;
        // With four rows, chunks of two take reads of 2, 2 and then an empty read, 3 in all;
        // chunks of one take 4 plus the empty read, 5. The loop stops only on a short chunk.
        QTest::newRow("chunks of two") << 2 << 3;
        QTest::newRow("chunks of one") << 1 << 5;
    }
    void patientListFileBytes()
    {
        QFETCH(int, chunkRows);
        QFETCH(int, reads);
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, ADDRESS, ADD5, ADD6, SOCSECMONEY, HEALTHHOSP2)"
               " values ('HN-1', 'นาง', 'สมศรี', 'ใจดี', :a, 'เพนิซิลลิน', 'เบาหวาน', 1500, 'รพ.2')",
               {{":a", QStringLiteral("12, ซอย 3\r\nกรุงเทพ")}});
        // The TEL values cover embedded quotes, an empty string and NULL. In NUMBER order the rows
        // are A-7, HN-1, HN-10, HN-2.
        c.exec("insert into patience (NUMBER, NAMEF, TEL) values ('HN-2', 'ว่าง', '02 \"1\"'), "
               "('HN-10', 'สม', ''), ('A-7', 'ก', NULL)");
        db::Query whole(c);
        // The whole list is read at once in the same order and gives the reference bytes for the
        // streamed file.
        whole.reopen("select * from patience where number like '%' order by NUMBER");
        QTemporaryDir dir;
        const QString path = dir.filePath("list.csv");
        // Reads the server's count of prepared-statement executions for this session; the
        // difference across the export is compared with the expected number of chunk reads.
        const auto executed = [&] {
            return c.scalar("select VARIABLE_VALUE from information_schema.SESSION_STATUS "
                            "where VARIABLE_NAME = 'COM_STMT_EXECUTE'").toLongLong();
        };
        const qint64 before = executed();
        QCOMPARE(writePatientListExport(c, SearchMode::Number, QString(), path, ',', chunkRows), qint64(4));
        QCOMPARE(executed() - before, qint64(reads));
        QCOMPARE(readAll(path), exportBytes(whole, ','));
    }

    // The path is asked for before any row is read: a patient added while
    // the dialog is open is in the file.
    void patientListAsksBeforeReading()
    {
        TestDatabase tdb;
        tdb.conn().exec("insert into patience (NUMBER, NAMEF) values ('HN-1', 'ก')");
        // The insert comes from a second connection while the hook stands in for the open dialog.
        // The file holds HN-2 only if rows are read after the path is returned.
        auto otherDesk = tdb.newConnection();
        QTemporaryDir dir;
        setSavePathHook([&](QWidget *, const QString &) {
            otherDesk->exec("insert into patience (NUMBER, NAMEF) values ('HN-2', 'ข')");
            return dir.filePath("list.txt");
        });
        QVERIFY(exportPatientList(nullptr, tdb.conn(), SearchMode::Number, QString()));
        setSavePathHook({});
        QCOMPARE(readAll(dir.filePath("list.txt")),
                 headingLine('\t') + cp874("HN-1\t\tก" + QString(17, '\t') + "0\t\t\t\t") + kCrLf
                     + cp874("HN-2\t\tข" + QString(17, '\t') + "0\t\t\t\t") + kCrLf);
    }

    // Through the dialog: cancel writes nothing; a chosen file is replaced
    // whole, with the separator its name asks for.
    void dialogPath()
    {
        TestDatabase tdb;
        tdb.conn().exec("insert into patience (NUMBER, NAMEF) values ('HN-1', 'ก')");

        QTemporaryDir dir;
        QString answer;
        QString proposed;
        // An empty answer stands for cancel: exportPatientList returns false, and the dir must
        // stay empty. The hook also records the proposed file name.
        setSavePathHook([&](QWidget *, const QString &name) { proposed = name; return answer; });
        QVERIFY(!exportPatientList(nullptr, tdb.conn(), SearchMode::Number, QString()));
        QCOMPARE(proposed, QStringLiteral("patience"));
        QVERIFY(QDir(dir.path()).isEmpty());

        answer = dir.filePath("list.txt");
        QFile old(answer);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // An old file longer than the export checks that the file is replaced whole, not
        // overwritten in place with stale bytes left at its end.
        old.write(QByteArray(5000, 'x'));
        old.close();
        QVERIFY(exportPatientList(nullptr, tdb.conn(), SearchMode::Number, QString()));
        // A name ending in .txt gives the tab separator.
        QCOMPARE(readAll(answer), headingLine('\t') + cp874("HN-1\t\tก" + QString(17, '\t') + "0\t\t\t\t") + kCrLf);
        setSavePathHook({});
    }

    // Long work keeps its connection for the next: two exports in a row run
    // on one connection, so a small export costs no new connection.
    void exportsInARowShareOneConnection()
    {
        TestDatabase tdb;
        QTemporaryDir dir;
        setSavePathHook([&](QWidget *, const QString &) { return dir.filePath("list.txt"); });
        QList<qint64> sessions;
        for (int i = 0; i < 2; ++i)
            QVERIFY(exportWithDialog(nullptr, tdb.conn(), QStringLiteral("patience"),
                                     [&](db::Connection &c, const QString &, QChar) {
                                         // Each run records the server session id of the
                                         // connection it was handed; equal ids show the second
                                         // export reused the first one's connection.
                                         sessions << c.scalar("select connection_id()").toLongLong();
                                     }));
        setSavePathHook({});
        QCOMPARE(sessions.size(), 2);
        QCOMPARE(sessions.at(1), sessions.at(0));
    }

    // Another desk holds the register (LOCK TABLES) while the list is
    // written: the window keeps answering, and the file comes out whole
    // once the desk lets go. The desk lives on a thread of its own and lets
    // go by itself after a good while, should the window hold its thread.
    void patientListWhileTheServerWaits()
    {
        TestDatabase tdb;
        tdb.conn().exec("insert into patience (NUMBER, NAMEF) values ('HN-1', 'ก')");
        // This processlist state marks a session blocked behind the desk's table lock.
        const QString waiting = QStringLiteral("Waiting for table metadata lock");
        std::atomic<bool> locked{false}, letGo{false};
        QTemporaryDir dir;
        std::thread desk;
        setSavePathHook([&](QWidget *, const QString &) {
            // The desk takes a write lock on patience from its own named connection on its own
            // thread, and the hook spins until the lock is held. The export therefore starts only
            // after the table is locked.
            desk = std::thread([&] {
                db::Connection c(QStringLiteral("lockingdesk"));
                c.setTarget(tdb.target());
                c.connect();
                c.tryExec(QStringLiteral("lock tables patience write"));
                locked = true;
                while (!letGo) {
                    const int waited = c.scalar(QStringLiteral("select coalesce(max(TIME), 0) from "
                                                               "information_schema.processlist where STATE = :s"),
                                                {{QStringLiteral(":s"), waiting}})
                                           .toInt();
                    // TIME is in seconds: once any blocked session has waited 8 s, the desk
                    // releases the lock by itself, so a window that blocked its own thread would
                    // make the test fail, not hang.
                    if (waited >= 8)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                c.tryExec(QStringLiteral("unlock tables"));
            });
            while (!locked)
                std::this_thread::yield();
            return dir.filePath("list.txt");
        });
        bool ranWhileWaiting = false;
        QTimer look;
        look.setInterval(10);
        // The timer fires only if the event loop keeps running during the export. It acts once,
        // when a blocked session appears: it checks that a second export returns false, then lets
        // the desk go.
        connect(&look, &QTimer::timeout, this, [&] {
            if (ranWhileWaiting || !locked)
                return;
            if (tdb.conn().scalar("select count(*) from information_schema.processlist"
                                  " where DB = database() and STATE = :s", {{":s", waiting}}).toInt() > 0) {
                ranWhileWaiting = true;
                // A second export meanwhile starts nothing.
                QVERIFY(!exportPatientList(nullptr, tdb.conn(), SearchMode::Number, QString()));
                letGo = true;
            }
        });
        look.start();
        const bool written = exportPatientList(nullptr, tdb.conn(), SearchMode::Number, QString());
        look.stop();
        // letGo is set again and the thread joined whatever happened, so the desk never outlives
        // the test database or the captured locals.
        letGo = true;
        if (desk.joinable())
            desk.join();
        setSavePathHook({});
        QVERIFY(written);
        QVERIFY2(ranWhileWaiting, "the window did not answer while the export waited");
        QCOMPARE(readAll(dir.filePath("list.txt")),
                 headingLine('\t') + cp874("HN-1\t\tก" + QString(17, '\t') + "0\t\t\t\t") + kCrLf);
    }
};

QTEST_MAIN(TestPatientExport)
#include "tst_patientexport.moc"
