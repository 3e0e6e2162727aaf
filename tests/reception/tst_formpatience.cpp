#include "common/itemsfile.h"
#include "common/thaidate.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

class TestFormPatience : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void digitPartsAdvanceAndFilter();
    void birthDayAndAge();
    void registerFindEditDelete();
    void cardNeverCarriedOver();

private:
    void typeInto(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        QTest::keyClicks(e, text);
    }

    QTemporaryDir m_dir;
    TestDatabase *m_tdb = nullptr;
    db::Target m_saved;
    TaFormPatience *w = nullptr;
};

void TestFormPatience::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath("Items"));
    setProgramFolder(m_dir.path() + "/");
    writeItemsFile(itemsFile(m_dir.path() + "/", "t_num.txt"), "HN-0009\r\n");
    m_tdb = new TestDatabase;
    m_saved = db::Connection::main().target();
    db::Connection::main().setTarget(m_tdb->target());
    db::Connection::main().connect();
    w = createFormPatience();
    w->links.startNumber = [] { return QStringLiteral("HN-0001"); };
    w->links.proDir = [this] { return m_dir.path() + "/"; };
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TestFormPatience::cleanupTestCase()
{
    delete w;
    db::Connection::main().disconnect();
    db::Connection::main().setTarget(m_saved);
    delete m_tdb;
    setProgramFolder(QString());
}

void TestFormPatience::digitPartsAdvanceAndFilter()
{
    MessageSpy spy;
    w->Button18Click();   // an entry mode
    typeInto(w->Edit11, "1");
    QCOMPARE(QApplication::focusWidget(), w->Edit18);
    QTest::keyClicks(w->Edit18, "12a");
    QCOMPARE(spy.texts(), QStringList{"กรุณาใส่ค่าที่เป็นตัวเลข"});
    QCOMPARE(w->Edit18->text(), QStringLiteral("12"));
    QTest::keyClicks(w->Edit18, "34");
    QCOMPARE(QApplication::focusWidget(), w->Edit19);
    QTest::keyClicks(QApplication::focusWidget(), "56789");
    QTest::keyClicks(QApplication::focusWidget(), "01");
    QTest::keyClicks(QApplication::focusWidget(), "2");
    QCOMPARE(w->EdIden->text(), QStringLiteral("1123456789012"));
    QVERIFY(w->ComboBox3->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w->ComboBox3);

    // Out of an entry mode the parts are still filtered but build nothing.
    w->Button17Click();
    const QString before = w->EdIden->text();
    w->Edit11->setText("7");
    QCOMPARE(w->EdIden->text(), before);
}

void TestFormPatience::birthDayAndAge()
{
    MessageSpy spy;
    w->SpeedButton32Click();
    w->ComboBox4->setEditText("กุมภาพันธ์");
    w->ComboBox5->setEditText("2520");
    QCOMPARE(w->EdAge->text(), QString::number(currentBuddhistYear() - 2520));
    w->ComboBox3->setEditText("31");
    QCOMPARE(w->EdBD->text(), QStringLiteral("31/กุมภาพันธ์/2520"));
    w->ComboBox3->setEditText("32");
    QCOMPARE(spy.texts(), QStringList{"กรุณาใส่ค่าวันให้ถูกต้อง"});
    QCOMPARE(w->EdBD->text(), QStringLiteral("31/กุมภาพันธ์/2520"));
    w->Button17Click();
}

void TestFormPatience::registerFindEditDelete()
{
    MessageSpy spy;
    // The start value is free: it is proposed.
    w->SpeedButton32Click();
    QCOMPARE(w->EdNum->text(), QStringLiteral("HN-0001"));
    w->CbNT->setEditText("นาง");
    w->EdNF->setText("สมศรี");
    w->EdNL->setText("ใจดี");
    w->ComboBox3->setEditText("5");
    w->ComboBox4->setEditText("มีนาคม");
    w->ComboBox5->setEditText("2520");
    w->ComboBox9->setEditText("1");
    w->ComboBox10->setEditText("มกราคม");
    w->ComboBox11->setEditText(w->ComboBox11->itemText(1));
    w->Edit1->setEditText("VISA");
    w->Edit2->setText("4111111111111234");
    w->Button15Click();
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join("|")));
    QCOMPARE(w->Query1->field("NUMBER").asString(), QStringLiteral("HN-0001"));
    QCOMPARE(w->Query1->field("BIRTHDAY").asString(), QStringLiteral("5/มีนาคม/2520"));
    QVERIFY(w->Query1->field("SOCSECMFG").asString().startsWith("1/มกราคม/"));
    QCOMPARE(m_tdb->conn().scalar("select CardNumber from patiencecredit").toString(), QStringLiteral("XXXX-XXXX-XXXX-1234"));
    QVERIFY(!w->Button15->isEnabled());

    // Now taken: the save recorded it (a "-" number always is), and the next
    // proposal follows t_num.txt.
    QCOMPARE(readItemsFile(itemsFile(m_dir.path() + "/", "t_num.txt")), QStringLiteral("HN-0001\r\n"));
    w->SpeedButton32Click();
    QCOMPARE(w->EdNum->text(), QStringLiteral("HN-0002"));
    w->EdNum->setText("HN-0010");
    w->EdNF->setText("สมชาย");
    w->Button15Click();
    QCOMPARE(readItemsFile(itemsFile(m_dir.path() + "/", "t_num.txt")), QStringLiteral("HN-0010\r\n"));

    // Same name again: refused, the list moves to that patient.
    w->SpeedButton32Click();
    w->EdNF->setText("สมศรี");
    w->EdNL->setText("ใจดี");
    spy.clear();
    w->Button15Click();
    QCOMPARE(spy.texts(), QStringList{"ชื่อคนไข้นี้มีอยู่แล้ว"});
    w->Button17Click();

    // Found by first name (Thai prefix) and opened from the list.
    w->Sp263->click();
    w->EdFind->setText("สมศ");
    QCOMPARE(w->ano->recordCount(), 1);
    w->DBGrid5DblClick();
    QCOMPARE(w->EdNF->text(), QStringLiteral("สมศรี"));
    QCOMPARE(w->ComboBox4->currentText(), QStringLiteral("มีนาคม"));
    QCOMPARE(w->ComboBox10->currentText(), QStringLiteral("มกราคม"));
    QCOMPARE(w->Edit2->text(), QStringLiteral("XXXX-XXXX-XXXX-1234"));
    // By number: "HN-001" lists HN-0010 only.
    w->ListClick(w->Sp261);
    w->EdFind->setText("HN-001");
    QCOMPARE(w->ano->recordCount(), 1);

    // Edit: typing another patient's number is refused; nobody is overwritten.
    w->Button18Click();
    w->EdNF->setText("ผิดคน");
    w->EdNum->setText("HN-0010");
    spy.clear();
    w->Button15Click();
    QCOMPARE(spy.texts(), QStringList{"รหัสคนไข้นี้มีอยู่แล้ว"});
    QCOMPARE(m_tdb->conn().scalar("select NAMEF from patience where NUMBER = 'HN-0010'").toString(), QStringLiteral("สมชาย"));
    w->EdNum->setText("HN-0001");
    w->EdNF->setText("สมศรีแก้");
    w->Button15Click();
    QCOMPARE(m_tdb->conn().scalar("select NAMEF from patience where NUMBER = 'HN-0001'").toString(), QStringLiteral("สมศรีแก้"));
    QCOMPARE(w->Query1->field("NUMBER").asString(), QStringLiteral("HN-0001"));

    // Delete: the patient and card go, and the window no longer shows them.
    w->Query1->locateExact("NUMBER", "HN-0001");
    spy.setAnswer(true);
    w->SpDeleteClick();
    QCOMPARE(m_tdb->conn().scalar("select count(*) from patience where NUMBER = 'HN-0001'").toInt(), 0);
    QCOMPARE(m_tdb->conn().scalar("select count(*) from patiencecredit where Number = 'HN-0001'").toInt(), 0);
    QCOMPARE(w->EdNum->text(), QString());
    QVERIFY(w->LaCountz->text().endsWith(" 1 รายชื่อ"));
}

void TestFormPatience::cardNeverCarriedOver()
{
    MessageSpy spy;
    w->SpeedButton32Click();
    w->EdNum->setText("C-1");
    w->EdNF->setText("มีบัตร");
    w->Edit2->setText("5555666677778888");
    w->Button15Click();
    w->SpeedButton32Click();
    w->EdNum->setText("C-2");
    w->EdNF->setText("ไม่มีบัตร");
    w->Button15Click();
    // Open C-1 from the list (card shown), then C-2 from the grid route.
    w->Query1->locateExact("NUMBER", "C-1");
    w->DBGrid1DblClick();
    QCOMPARE(w->Edit2->text(), QStringLiteral("XXXX-XXXX-XXXX-8888"));
    w->Query1->locateExact("NUMBER", "C-2");
    w->DBGrid1DblClick();
    QCOMPARE(w->Edit2->text().remove('-').trimmed(), QString());
    w->Button18Click();
    w->Button15Click();
    QCOMPARE(m_tdb->conn().scalar("select CardNumber from patiencecredit where Number = 'C-2'").toString(), QString());
}

QTEST_MAIN(TestFormPatience)
#include "tst_formpatience.moc"
