/*
 * Drives one shared patient window over a test database to check text pasted into its record
 * boxes. initTestCase prepares a temporary program folder with an Items file, points the main
 * connection at the test database before it creates the window, and inserts patient P-1.
 * cleanupTestCase deletes the window before it disconnects and restores the saved target. Each
 * check opens a patient, starts editing with Button18Click, pastes through the clipboard with
 * pasteInto, and saves with Button15Click. It then judges the result by the messages MessageSpy
 * caught and by the rows stored in the database.
 */
#include "common/itemsfile.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "support/testdb.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every value of a patient's rows, to show that a save wrote nothing.
QString patientRows(db::Connection &c, const QString &number)
{
    // Values from both tables are gathered in query order into one string, so any changed, added
    // or removed value makes the snapshot differ from the one taken before the save.
    QStringList values;
    for (const char *table : {"patience", "patiencecredit"}) {
        // The table name is spliced in with arg because a bound placeholder cannot name a table;
        // the patient number itself is bound.
        QSqlQuery q = c.run(QStringLiteral("select * from %1 where NUMBER = :n").arg(QLatin1String(table)),
                            {{":n", number}});
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
    }
    return values.join(u'|');
}

// Puts `text` into the box as the user's paste does, over what it held.
void pasteInto(QWidget *box, const QString &text)
{
    // Going through the system clipboard and the box's own paste() runs the same path as a user's
    // paste, including any length limit the box applies, which setText would bypass.
    QApplication::clipboard()->setText(text);
    if (auto *m = qobject_cast<QPlainTextEdit *>(box)) {
        // Selecting everything first makes the paste replace the box's old contents instead of
        // inserting at the cursor.
        m->selectAll();
        m->paste();
    } else {
        // Every box that is not a QPlainTextEdit is taken to be a QLineEdit; combo boxes are
        // passed as their lineEdit() for this reason.
        auto *e = static_cast<QLineEdit *>(box);
        e->selectAll();
        e->paste();
    }
}

QString textOf(QWidget *box)
{
    if (auto *m = qobject_cast<QPlainTextEdit *>(box))
        return m->toPlainText();
    return static_cast<QLineEdit *>(box)->text();
}

} // namespace

// Text pasted into the patient window's record boxes: never cut, whatever
// its length; the save checks it against the columns.
class TestPatientPaste : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created in initTestCase and deleted last in cleanupTestCase, after the window and the main
    // connection are done with it.
    TestDatabase *m_tdb = nullptr;
    // Holds the main connection's target from before the tests, so cleanupTestCase can put it
    // back.
    db::Target m_saved;
    // One window serves every test function and data row, so whatever mode a check leaves it in
    // carries into the next.
    TaFormPatience *w = nullptr;

    db::Connection &conn() { return m_tdb->conn(); }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath("Items"));
        setProgramFolder(m_dir.path() + "/");
        writeItemsFile(itemsFile(m_dir.path() + "/", "t_num.txt"), "HN-0009\r\n");
        m_tdb = new TestDatabase;
        m_saved = db::Connection::main().target();
        // The target is switched before createFormPatience so the new window works on the test
        // database.
        db::Connection::main().setTarget(m_tdb->target());
        db::Connection::main().connect();
        w = createFormPatience();
        w->links.startNumber = [] { return QStringLiteral("HN-0001"); };
        w->links.proDir = [this] { return m_dir.path() + "/"; };
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // P-1 already has a first name, surname and address, so the overlong pastes replace stored
        // values rather than fill empty ones.
        conn().exec("insert into patience (NUMBER, NAMEF, NAMEL, ADDRESS) values ('P-1', 'สมพร', 'ใจดี', '1 ถนนสาทร')");
    }
    void cleanupTestCase()
    {
        delete w;
        db::Connection::main().disconnect();
        db::Connection::main().setTarget(m_saved);
        delete m_tdb;
        setProgramFolder(QString());
    }

    void overlongPasteRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        QString address;
        // The phrase is repeated until the text reaches at least 280 characters, and left(280)
        // then trims it to exactly 280, well beyond the 120 in the expected message.
        while (address.size() < 280)
            address += QStringLiteral("บ้านเลขที่ 99 หมู่บ้านสวนสวย ถนนพหลโยธิน ");
        // Each row pastes a little or a lot past the limit its message names: 45 against 30, 280
        // against 120, 31 against 30, 300 against 255, 21 digits against 20, 101 against 100.
        QTest::newRow("first name") << "EdNF" << QString(45, QChar(u'ก'))
                                    << QStringLiteral("ชื่อ ยาวเกินไป (ไม่เกิน 30 ตัวอักษร)");
        QTest::newRow("address") << "MAddress" << address.left(280)
                                 << QStringLiteral("ที่อยู่ ยาวเกินไป (ไม่เกิน 120 ตัวอักษร)");
        QTest::newRow("occupation") << "CbAdd4" << QString(31, QChar(u'ข'))
                                    << QStringLiteral("อาชีพ ยาวเกินไป (ไม่เกิน 30 ตัวอักษร)");
        QTest::newRow("employer address") << "mmComAdd" << QString(300, QChar(u'ค'))
                                          << QStringLiteral("ที่อยู่บริษัท ยาวเกินไป (ไม่เกิน 255 ตัวอักษร)");
        QTest::newRow("identity number") << "Edit11" << QStringLiteral("123456789012345678901")
                                         << QStringLiteral("เลขบัตรประชาชน ยาวเกินไป (ไม่เกิน 20 ตัวอักษร)");
        QTest::newRow("card type") << "Edit1" << QString(101, QChar(u'ง'))
                                   << QStringLiteral("ประเภทบัตร ยาวเกินไป (ไม่เกิน 100 ตัวอักษร)");
    }
    // In the edit mode a paste longer than its column stays whole in its box,
    // and the save is refused naming the box, writing nothing: reception
    // shortens it there.
    void overlongPasteRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        w->openPatient("P-1");
        const QString before = patientRows(conn(), "P-1");
        w->Button18Click();
        // The keys match the box column, and the two combo boxes are reached through their line
        // edits, where the paste lands.
        const QMap<QString, QWidget *> boxes{{"EdNF", w->EdNF},         {"MAddress", w->MAddress},
                                             {"CbAdd4", w->CbAdd4->lineEdit()}, {"mmComAdd", w->mmComAdd},
                                             {"Edit11", w->Edit11},     {"Edit1", w->Edit1->lineEdit()}};
        QWidget *target = boxes.value(box);
        pasteInto(target, pasted);
        // Checked before saving, so a box that cut the paste fails here rather than at the save.
        QCOMPARE(textOf(target), pasted);

        MessageSpy spy;
        w->Button15Click();
        // Exactly one message is allowed, and it must be the one naming this box and its limit.
        QCOMPARE(spy.texts(), QStringList{message});
        QCOMPARE(textOf(target), pasted);
        QCOMPARE(w->La1->text(), QStringLiteral("0"));
        // An unchanged snapshot proves the refused save wrote nothing to either table.
        QCOMPARE(patientRows(conn(), "P-1"), before);
        // Button17Click is called before the next data row opens P-1 again in the shared window.
        w->Button17Click();
    }

    // A whole identity number pasted into its first box is stored whole, not
    // its first digit; shown again, it falls into its five boxes.
    void wholeNumberPastedIntoOnePart()
    {
        MessageSpy spy;
        conn().exec("insert into patience (NUMBER, NAMEF) values ('P-2', 'วิชัย')");
        w->openPatient("P-2");
        w->Button18Click();
        // All thirteen digits go into Edit11, the first of the five parts.
        pasteInto(w->Edit11, QStringLiteral("1234567890123"));
        w->Button15Click();
        QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join("|")));
        QCOMPARE(conn().scalar("select IDENCARDNO from patience where NUMBER = 'P-2'").toString(),
                 QStringLiteral("1234567890123"));
        w->openPatient("P-2");
        // Reopened, the stored number is split again: with the 1, 4, 5, 2, 1 widths that
        // splitThirteenDigits uses, Edit11 gets 1 and Edit19 gets 67890.
        QCOMPARE(w->Edit11->text(), QStringLiteral("1"));
        QCOMPARE(w->Edit19->text(), QStringLiteral("67890"));
    }
};

QTEST_MAIN(TestPatientPaste)
#include "tst_patientpaste.moc"
