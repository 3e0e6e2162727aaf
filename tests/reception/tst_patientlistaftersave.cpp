// The patient list after a save, on a register of a few thousand patients:
// it shows the whole register as its count says but reads only the rows on
// screen, and the commands that follow act on the list row's patient.
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "reception/patientlisttab.h"
#include "reception/patientstore.h"
#include "reception/periodlists.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {

constexpr int kPatients = 3000;
constexpr int kPageRows = 200;   // the paged list's rows per read

QString hn(int i) { return QStringLiteral("P-%1").arg(i, 5, 10, QLatin1Char('0')); }

} // namespace

class TestPatientListAfterSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsOnlyTheRowsShown_data();
    void readsOnlyTheRowsShown();
    void commandsActOnTheRowsPatient();
    void otherDesksChanges();
    void pictures();

private:
    struct Desk
    {
        std::unique_ptr<db::Connection> conn;
        std::unique_ptr<TaFormPatience> w;
    };
    Desk desk()
    {
        Desk d;
        d.conn = m_tdb->newConnection();
        d.w = std::make_unique<TaFormPatience>(nullptr, d.conn.get());
        d.w->links.proDir = [this] { return m_dir.path() + "/"; };
        d.w->links.automaticNumbering = [] { return false; };
        d.w->links.typedNumbering = [] { return true; };
        d.w->resize(1366, 768);
        d.w->show();
        return d;
    }
    static qint64 rowsSent(db::Connection &c)
    {
        return c.scalar(QStringLiteral("select VARIABLE_VALUE from information_schema.SESSION_STATUS "
                                       "where VARIABLE_NAME = 'ROWS_SENT'")).toLongLong();
    }
    static QString shownNumber(TaFormPatience *w, int row)
    {
        return w->DBGrid1->model()->index(row, 0).data().toString();
    }
    static int countShown(TaFormPatience *w)
    {
        static const QRegularExpression digits(QStringLiteral("(\\d+)"));
        return digits.match(w->LaCountz->text()).captured(1).toInt();
    }
    QString stored(const QString &column, const QString &number)
    {
        return m_tdb->conn()
            .scalar(QStringLiteral("select %1 from patience where NUMBER = :n").arg(column), {{":n", number}})
            .toString();
    }
    int registerSize() { return m_tdb->conn().scalar("select count(*) from patience").toInt(); }
    int placeOf(const QString &number)
    {
        return m_tdb->conn().scalar("select count(*) from patience where NUMBER < :n", {{":n", number}}).toInt();
    }
    // Saves `number` with a changed phone: an edit of a listed patient.
    static void editAndSave(TaFormPatience *w, const QString &number, const QString &phone)
    {
        w->openPatient(number);
        w->Button18->click();
        w->EdPhone->setText(phone);
        w->Button15->click();
    }
    // The list stands on `number`: its row, Query1 and the count agree.
    void standsOn(TaFormPatience *w, const QString &number)
    {
        QCOMPARE(w->Query1->field("NUMBER").asString(), number);
        QCOMPARE(w->DBGrid1->currentIndex().row(), placeOf(number));
        QCOMPARE(shownNumber(w, w->DBGrid1->currentIndex().row()), number);
    }

    QTemporaryDir m_dir;
    TestDatabase *m_tdb = nullptr;
};

void TestPatientListAfterSave::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath("Items"));
    setProgramFolder(m_dir.path() + "/");
    m_tdb = new TestDatabase;
    m_tdb->conn().exec(QStringLiteral("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, TEL) "
                                      "select concat('P-', lpad(seq, 5, '0')), 'นาย', :f, concat(:l, seq), '02' "
                                      "from seq_1_to_%1").arg(kPatients),
                       {{":f", QStringLiteral("ทดสอบ")}, {":l", QStringLiteral("นามสกุล")}});
}

void TestPatientListAfterSave::cleanupTestCase()
{
    delete m_tdb;
}

void TestPatientListAfterSave::readsOnlyTheRowsShown_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("isNew");
    QTest::newRow("an edit in the middle") << hn(1500) << false;
    QTest::newRow("a new patient at the end") << hn(kPatients + 1) << true;
    QTest::newRow("an edit of the first") << hn(1) << false;
}

void TestPatientListAfterSave::readsOnlyTheRowsShown()
{
    QFETCH(QString, number);
    QFETCH(bool, isNew);
    MessageSpy spy;
    const auto removeNew = qScopeGuard([&] {
        if (isNew)
            m_tdb->conn().exec("delete from patience where NUMBER = :n", {{":n", number}});
    });
    Desk d = desk();
    TaFormPatience *w = d.w.get();
    if (isNew) {
        w->SpeedButton32Click();
        w->EdNum->setText(number);
        w->EdNF->setText(QStringLiteral("ใหม่"));
    } else {
        w->openPatient(number);
        w->Button18->click();
        w->EdPhone->setText("0811111111");
    }
    const qint64 before = rowsSent(*d.conn);
    w->Button15->click();
    QTest::qWait(50);   // the grid paints the rows around the saved patient
    const qint64 read = rowsSent(*d.conn) - before;
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join('|')));

    // A page or two, not the register.
    QVERIFY2(read <= 2 * kPageRows + 20, qPrintable(QStringLiteral("%1 rows read").arg(read)));
    // Every patient, as the count says, in number order, on the one saved.
    QCOMPARE(w->DBGrid1->model()->rowCount(), registerSize());
    QCOMPARE(countShown(w), registerSize());
    standsOn(w, number);
    QCOMPARE(shownNumber(w, 0), hn(1));
    QCOMPARE(w->EdNum->text(), number);
}

void TestPatientListAfterSave::commandsActOnTheRowsPatient()
{
    MessageSpy spy;
    Desk d = desk();
    TaFormPatience *w = d.w.get();
    editAndSave(w, hn(1500), "0811111111");
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join('|')));
    standsOn(w, hn(1500));

    // The keys move the list and its patient; Enter opens that patient, and
    // an edit saved then writes that patient, not the one saved before.
    w->DBGrid1->setFocus();
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    standsOn(w, hn(1501));
    QCOMPARE(w->EdNum->text(), hn(1500));   // moving does not open
    QTest::keyClick(w->DBGrid1, Qt::Key_Return);
    QCOMPARE(w->EdNum->text(), hn(1501));
    w->Button18->click();
    w->EdPhone->setText("0822222222");
    w->Button15->click();
    QCOMPARE(stored("TEL", hn(1501)), QStringLiteral("0822222222"));
    QCOMPARE(stored("TEL", hn(1500)), QStringLiteral("0811111111"));
    standsOn(w, hn(1501));

    // The ends of the list, and a click on a row.
    QTest::keyClick(w->DBGrid1, Qt::Key_End, Qt::ControlModifier);
    standsOn(w, hn(kPatients));
    QTest::keyClick(w->DBGrid1, Qt::Key_Up);
    standsOn(w, hn(kPatients - 1));
    QTest::keyClick(w->DBGrid1, Qt::Key_Enter);
    QCOMPARE(w->EdNum->text(), hn(kPatients - 1));
    QTest::keyClick(w->DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    standsOn(w, hn(1));
    QTest::qWait(20);
    const QModelIndex third = w->DBGrid1->model()->index(2, 1);
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->visualRect(third).center());
    standsOn(w, hn(3));
    QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->visualRect(third).center());
    QCOMPARE(w->EdNum->text(), hn(3));

    // The navigation buttons move the search result, the list stays; the
    // search result's patient opens on its own.
    w->ListClick(w->Sp261);
    w->EdFind->setText("P-0200");
    w->SpFirstClick(3);
    QCOMPARE(w->ano->field("number").asString(), hn(2009));
    w->SpFirstClick(1);
    QCOMPARE(w->ano->field("number").asString(), hn(2008));
    standsOn(w, hn(3));
    QTest::keyClick(w->DBGrid5, Qt::Key_Return);
    QCOMPARE(w->EdNum->text(), hn(2008));
    QCOMPARE(w->Query1->field("NUMBER").asString(), hn(2008));

    // A patient the year tab selects is the list's patient, found in it.
    editAndSave(w, hn(10), "0833333333");
    standsOn(w, hn(10));
    QVERIFY(selectPatientExactly(*w->Query1, hn(2500)));
    standsOn(w, hn(2500));
    w->DBGrid1DblClick();
    QCOMPARE(w->EdNum->text(), hn(2500));

    // The refresh keeps its patient when another desk adds one before it.
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('P-00000', 'ก่อน')");
    w->listTab->SpeedButton187->click();
    standsOn(w, hn(2500));
    QCOMPARE(w->DBGrid1->model()->rowCount(), registerSize());
    QCOMPARE(countShown(w), registerSize());
    m_tdb->conn().exec("delete from patience where NUMBER = 'P-00000'");
    // A new session counts at its first showing, and the list with it.
    w->resetForSession();
    w->TabSheet1Show();
    QCOMPARE(countShown(w), registerSize());
    QCOMPARE(w->DBGrid1->model()->rowCount(), registerSize());
    standsOn(w, hn(2500));
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join('|')));
}

void TestPatientListAfterSave::otherDesksChanges()
{
    MessageSpy spy;
    Desk one = desk();
    Desk two = desk();
    TaFormPatience *w = one.w.get();
    editAndSave(w, hn(1200), "0844444444");
    const int counted = registerSize();

    // The other desk changes the next patient's surname after this desk
    // opened that patient; this desk's edit of the phone keeps it.
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    QTest::keyClick(w->DBGrid1, Qt::Key_Return);
    QCOMPARE(w->EdNum->text(), hn(1201));
    two.w->openPatient(hn(1201));
    two.w->Button18->click();
    two.w->EdNL->setText(QStringLiteral("โต๊ะสอง"));
    two.w->Button15->click();
    w->Button18->click();
    w->EdPhone->setText("0855555555");
    w->Button15->click();
    QCOMPARE(stored("NAMEL", hn(1201)), QStringLiteral("โต๊ะสอง"));
    QCOMPARE(stored("TEL", hn(1201)), QStringLiteral("0855555555"));
    QCOMPARE(stored("TEL", hn(1200)), QStringLiteral("0844444444"));

    // A patient the other desk adds shows at the refresh, not before: the
    // count and the rows agree all along.
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('P-01201A', 'เพิ่ม')");
    QCOMPARE(countShown(w), counted);
    QCOMPARE(w->DBGrid1->model()->rowCount(), counted);

    // The other desk deletes the next row's patient: moving there opens
    // nobody and says so; nothing is written.
    m_tdb->conn().exec("delete from patience where NUMBER = :n", {{":n", hn(1202)}});
    spy.clear();
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    QCOMPARE(shownNumber(w, w->DBGrid1->currentIndex().row()), hn(1202));
    QTest::keyClick(w->DBGrid1, Qt::Key_Return);
    QCOMPARE(spy.texts(), QStringList{kPatientGoneMessage});
    QCOMPARE(w->EdNum->text(), QString());
    spy.clear();
    w->Button18->click();
    w->EdNF->setText(QStringLiteral("ผิดคน"));
    w->Button15->click();
    QCOMPARE(spy.texts().size(), 1);
    QCOMPARE(m_tdb->conn().scalar("select count(*) from patience where NAMEF = 'ผิดคน'").toInt(), 0);
    w->Button17->click();

    // The rows read later skip the deleted patient: the last row is still
    // the last patient.
    QTest::keyClick(w->DBGrid1, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(w->Query1->field("NUMBER").asString(), hn(kPatients));
    QTest::keyClick(w->DBGrid1, Qt::Key_Return);
    QCOMPARE(w->EdNum->text(), hn(kPatients));

    // The refresh counts both and stands where it stood.
    w->listTab->SpeedButton187->click();
    QCOMPARE(countShown(w), registerSize());
    QCOMPARE(w->DBGrid1->model()->rowCount(), registerSize());
    standsOn(w, hn(kPatients));

    // A patient added since, chosen on another tab or opened by number, is
    // that patient, never the one in its place in the list as read.
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('P-01201B', 'หลังนับ')");
    QVERIFY(selectPatientExactly(*w->Query1, "P-01201B"));
    for (const QModelIndex &i : w->DBGrid1->selectionModel()->selectedRows())
        QCOMPARE(shownNumber(w, i.row()), QStringLiteral("P-01201B"));
    w->DBGrid1DblClick();
    QCOMPARE(w->EdNum->text(), QStringLiteral("P-01201B"));
    w->openPatient(hn(1));
    w->openPatient("P-01201B");
    QCOMPARE(w->EdNum->text(), QStringLiteral("P-01201B"));
    QCOMPARE(w->Query1->field("NUMBER").asString(), QStringLiteral("P-01201B"));
    m_tdb->conn().exec("delete from patience where NUMBER like 'P-01201_'");
}

// The window after a save on a 1366 x 768 screen, for a look (TOLVARO_SHOTS
// names a folder; run on a real display, e.g. Xvfb with a window manager).
void TestPatientListAfterSave::pictures()
{
    const QString dir = qEnvironmentVariable("TOLVARO_SHOTS");
    if (dir.isEmpty())
        QSKIP("TOLVARO_SHOTS not set");
    MessageSpy spy;
    Desk d = desk();
    TaFormPatience *w = d.w.get();
    w->showMaximized();
    editAndSave(w, hn(1500), "0811111111");
    QTest::qWait(800);
    QApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/list_after_save_1366.png"));
    w->DBGrid1->setFocus();
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    QTest::keyClick(w->DBGrid1, Qt::Key_Return);
    QTest::qWait(500);
    QApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/list_after_save_moved_1366.png"));
}

QTEST_MAIN(TestPatientListAfterSave)
#include "tst_patientlistaftersave.moc"
