#include "common/itemsfile.h"
#include "common/thaidate.h"
#include "db/connection.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "reception/pastvisits.h"
#include "reception/patientexport.h"
#include "reception/patientlisttab.h"
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QClipboard>
#include <QtTest>

class TestFormPatience : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void showingCountsPatients();
    void digitPartsAdvanceAndFilter();
    void birthDayAndAge();
    void registerFindEditDelete();
    void cardNeverCarriedOver();
    void editRightAfterSaving();
    void newAndCancelKeepThePatient();
    void longIdentityNumberKept();
    void enterMovesOn_data();
    void enterMovesOn();
    void refusedSaveFocusesTheField_data();
    void refusedSaveFocusesTheField();
    void searchModeList();
    void searchKeysAndExport();
    void pickListsAndPlusButtons();
    void employerPanel();
    void buttonsBesideFieldsByKeys_data();
    void buttonsBesideFieldsByKeys();
    void addressLeftByTab();
    void focusedFieldScrollsIntoView();
    void cardDatesShownFromTheList();
    void emptyListShowsNoPatient();
    void countKeptBetweenShowings();
    void openingAPatientTakesThreeStatements();
    void listAfterSavingShowsWhatItsCountSays();

private:
    void typeInto(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        QTest::keyClicks(e, text);
    }

    QWidget *field(const QString &name) const
    {
        const QMap<QString, QWidget *> f = {
            {"EdNum", w->EdNum}, {"CbNT", w->CbNT}, {"EdNL", w->EdNL}, {"Edit11", w->Edit11},
            {"EdAge", w->EdAge}, {"CbAdd1", w->CbAdd1}, {"EdComp", w->EdComp}, {"EdHosp", w->EdHosp},
            {"EdMoney", w->EdMoney}, {"EdHNo", w->EdHNo}, {"EdHHosp2", w->EdHHosp2}, {"Edit1", w->Edit1},
            {"CBox2", w->CBox2}, {"Edit20", w->Edit20}, {"cbLocalAddress1", w->cbLocalAddress1},
            {"cbLocalAddress2", w->cbLocalAddress2}, {"EdPhone", w->EdPhone}, {"CbAdd5", w->CbAdd5},
            {"CbAdd6", w->CbAdd6}, {"ComboBox3", w->ComboBox3}, {"ComboBox4", w->ComboBox4},
            {"ComboBox5", w->ComboBox5}, {"EdNF", w->EdNF}};
        return f.value(name);
    }
    // The named field, or the field whose inner editor has the focus.
    QString focusedField() const
    {
        QWidget *f = QApplication::focusWidget();
        for (const QString n : {"EdNum", "CbNT", "EdNL", "Edit11", "EdAge", "CbAdd1", "EdComp", "EdHosp", "EdMoney",
                                 "EdHNo", "EdHHosp2", "Edit1", "CBox2", "Edit20", "cbLocalAddress1",
                                 "cbLocalAddress2", "EdPhone", "CbAdd5", "CbAdd6", "ComboBox3", "ComboBox4",
                                 "ComboBox5", "EdNF"})
            if (f && (f == field(n) || field(n)->isAncestorOf(f)))
                return n;
        return f ? QString::fromLatin1(f->metaObject()->className()) : QString();
    }
    QString stored(const QString &column, const QString &number)
    {
        return m_tdb->conn()
            .scalar(QStringLiteral("select %1 from patience where NUMBER = :n").arg(column), {{":n", number}})
            .toString();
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

void TestFormPatience::showingCountsPatients()
{
    // The first showing already counts (the list tab was current from the
    // start); the refresh counts again.
    QCOMPARE(w->LaCountz->text(), QStringLiteral("รายชื่อคนไข้ทั้งหมด 0 รายชื่อ"));
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('Z-1', 'ชั่วคราว')");
    w->listTab->SpeedButton187->click();
    QCOMPARE(w->LaCountz->text(), QStringLiteral("รายชื่อคนไข้ทั้งหมด 1 รายชื่อ"));
    m_tdb->conn().exec("delete from patience where NUMBER = 'Z-1'");
    w->LaCountClick();
}

void TestFormPatience::digitPartsAdvanceAndFilter()
{
    MessageSpy spy;
    w->Button18Click();   // an entry mode
    typeInto(w->Edit11, "1");
    QCOMPARE(QApplication::focusWidget(), w->Edit18);
    QTest::keyClicks(w->Edit18, "12a");
    QTRY_COMPARE(spy.texts(), QStringList{"กรุณาใส่ค่าที่เป็นตัวเลข"});   // once typing pauses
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
    // Erasing the year erases the age it gave, quietly.
    w->ComboBox5->setEditText(QString());
    QCOMPARE(w->EdAge->text(), QString());
    QCOMPARE(spy.texts(), QStringList{"กรุณาใส่ค่าวันให้ถูกต้อง"});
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
    // Recorded once the insert's transaction has ended: the practice folder
    // is a share at most desks, and a transaction waits on nothing outside
    // the database.
    int depthAtRecord = -1;
    setItemsFileWriteObserver([&](const QString &path) {
        if (QFileInfo(path).fileName() == "t_num.txt")
            depthAtRecord = db::Connection::main().transactionDepth();
    });
    w->Button15Click();
    setItemsFileWriteObserver({});
    QCOMPARE(depthAtRecord, 0);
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

    // Delete answered by Enter: the question opens on No, the patient stays.
    w->Query1->locateExact("NUMBER", "HN-0001");
    spy.answerWithEnter();
    w->SpDeleteClick();
    QCOMPARE(m_tdb->conn().scalar("select count(*) from patience where NUMBER = 'HN-0001'").toInt(), 1);
    QCOMPARE(w->EdNum->text(), QStringLiteral("HN-0001"));

    // Delete: the patient and card go, and the window no longer shows them.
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
    // Open C-1 (card shown), then C-2.
    w->openPatient("C-1");
    QCOMPARE(w->Edit2->text(), QStringLiteral("XXXX-XXXX-XXXX-8888"));
    w->openPatient("C-2");
    QCOMPARE(w->Edit2->text().remove('-').trimmed(), QString());
    w->Button18Click();
    w->Button15Click();
    QCOMPARE(m_tdb->conn().scalar("select CardNumber from patiencecredit where Number = 'C-2'").toString(), QString());
}

void TestFormPatience::editRightAfterSaving()
{
    MessageSpy spy;
    // A patient just registered is the one an edit then rewrites.
    w->SpeedButton32Click();
    w->EdNum->setText("E-1");
    w->EdNF->setText("แก้ทันที");
    w->Button15Click();
    w->Button18Click();
    w->EdPhone->setText("0812345678");
    w->Button15Click();
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join("|")));
    QCOMPARE(stored("TEL", "E-1"), QStringLiteral("0812345678"));

    // The same after saving the fields as another patient, which is counted
    // at once.
    const int before = m_tdb->conn().scalar("select count(*) from patience").toInt();
    w->EdNum->setText("E-2");
    w->Button5Click();
    QCOMPARE(w->LaCountz->text(), QStringLiteral("รายชื่อคนไข้ทั้งหมด %1 รายชื่อ").arg(before + 1));
    w->Button18Click();
    w->EdPhone->setText("02");
    w->Button15Click();
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join("|")));
    QCOMPARE(stored("TEL", "E-2"), QStringLiteral("02"));
    QCOMPARE(stored("TEL", "E-1"), QStringLiteral("0812345678"));
}

void TestFormPatience::newAndCancelKeepThePatient()
{
    MessageSpy spy;
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF, SOCSEC, SOCSECMFG, HEALTHNO, HEALTHHOSP, SOCSECCOMPADD, "
                       "SOCSECCOMPCON) values ('K-1', 'คงเดิม', 33, '1/มกราคม/2567', 'H-77', 'รพ.ก', "
                       "'ถนนหนึ่ง\r\n', '021')");
    m_tdb->conn().exec("insert into patiencecredit (Number, CardType, CardNumber) values ('K-1', 'JCB', 'XXXX-XXXX-XXXX-4321')");
    w->ListClick(w->Sp261);
    w->EdFind->setText("K-1");
    w->DBGrid5DblClick();
    QCOMPARE(w->ComboBox9->currentText(), QStringLiteral("1"));

    // A new record keeps the card-date boxes, and what they show is what it
    // would be saved with.
    w->SpeedButton32Click();
    QCOMPARE(w->ComboBox9->currentText(), QStringLiteral("1"));
    QCOMPARE(w->EdMFG->text(), QStringLiteral("1/มกราคม/2567"));

    // Cancelled: every field is the patient's again, so an edit writes it back unchanged.
    w->Button17Click();
    QCOMPARE(w->EdAge->text(), QStringLiteral("33"));
    QCOMPARE(w->EdHNo->text(), QStringLiteral("H-77"));
    QCOMPARE(w->edtComTel->text(), QStringLiteral("021"));
    QCOMPARE(w->Edit2->text(), QStringLiteral("XXXX-XXXX-XXXX-4321"));
    w->Button18Click();
    w->Button15Click();
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join("|")));
    QCOMPARE(stored("SOCSEC", "K-1"), QStringLiteral("33"));
    QCOMPARE(stored("SOCSECMFG", "K-1"), QStringLiteral("1/มกราคม/2567"));
    QCOMPARE(stored("HEALTHNO", "K-1"), QStringLiteral("H-77"));
    QCOMPARE(stored("HEALTHHOSP", "K-1"), QStringLiteral("รพ.ก"));
    QCOMPARE(stored("SOCSECCOMPADD", "K-1"), QStringLiteral("ถนนหนึ่ง\r\n"));
    QCOMPARE(m_tdb->conn().scalar("select CardType from patiencecredit where Number = 'K-1'").toString(),
             QStringLiteral("JCB"));
}

void TestFormPatience::longIdentityNumberKept()
{
    MessageSpy spy;
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF, IDENCARDNO) values ('L-1', 'ยาว', '123456789012345')");
    w->openPatient("L-1");
    QCOMPARE(w->Edit23->text(), QStringLiteral("345"));
    // Retyping the first digit in the edit mode rebuilds the number from all
    // five boxes: the excess in the last one stays.
    w->Button18Click();
    w->Edit11->setText("9");
    w->Button15Click();
    QCOMPARE(stored("IDENCARDNO", "L-1"), QStringLiteral("923456789012345"));
    // A new record's last box is a one-digit box again: its digit hands the
    // focus on.
    w->SpeedButton32Click();
    QCOMPARE(w->Edit23->text(), QString());
    typeInto(w->Edit23, "7");
    QVERIFY(w->ComboBox3->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w->ComboBox3);
    w->Button17Click();
}

void TestFormPatience::enterMovesOn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("page");
    QTest::newRow("number to title") << "EdNum" << "CbNT" << 0;
    QTest::newRow("surname to identity") << "EdNL" << "Edit11" << 0;
    QTest::newRow("age to sex") << "EdAge" << "CbAdd1" << 0;
    QTest::newRow("employer to hospital") << "EdComp" << "EdHosp" << 0;
    QTest::newRow("district to province") << "cbLocalAddress1" << "cbLocalAddress2" << 0;
    QTest::newRow("province to phone") << "cbLocalAddress2" << "EdPhone" << 0;
    QTest::newRow("illness to allergy") << "CbAdd6" << "CbAdd5" << 0;
    QTest::newRow("allergy to social security") << "CbAdd5" << "Edit20" << 0;
    QTest::newRow("limit turns to health") << "EdMoney" << "EdHNo" << 1;
    QTest::newRow("health turns to card") << "EdHHosp2" << "Edit1" << 2;
    QTest::newRow("card turns to social security") << "CBox2" << "Edit20" << 0;
}

void TestFormPatience::enterMovesOn()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, page);
    w->Button18Click();
    QWidget *f = field(from);
    for (int i = 0; i < w->PageControl19->count(); ++i)
        if (w->PageControl19->widget(i)->isAncestorOf(f))
            w->PageControl19->setCurrentIndex(i);
    // The page turned to keeps a field used there before; Enter still lands on its first.
    w->EdMoney->setFocus();
    f->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(focusedField(), to);
    QCOMPARE(w->PageControl19->currentIndex(), page);
    QVERIFY(w->pnlcom->isHidden());
    w->Button17Click();
}

void TestFormPatience::refusedSaveFocusesTheField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::newRow("month typed as a number") << "สมชาย" << "15" << "3" << "2520" << "กรุณาระบุเดือนเกิด" << "ComboBox4";
    QTest::newRow("no year") << "สมชาย" << "15" << "มีนาคม" << "" << "กรุณาระบุปีเกิด" << "ComboBox5";
    QTest::newRow("no such day") << "สมชาย" << "29" << "กุมภาพันธ์" << "2521" << "วันเกิดไม่ถูกต้อง" << "ComboBox3";
    QTest::newRow("no name") << "" << "" << "" << "" << "กรุณาใส่ชื่อคนไข้" << "EdNF";
}

// Saved from the keyboard and refused: the told field takes the focus, not
// the save button, so the next keys mend what was wrong.
void TestFormPatience::refusedSaveFocusesTheField()
{
    QFETCH(QString, name);
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, message);
    QFETCH(QString, field);
    MessageSpy spy;
    const auto patients = [this] { return m_tdb->conn().scalar("select count(*) from patience").toInt(); };
    const int before = patients();
    w->SpeedButton32Click();
    w->EdNF->setText(name);
    w->ComboBox3->setEditText(day);
    w->ComboBox4->setEditText(month);
    w->ComboBox5->setEditText(year);
    w->Button15->setFocus();
    QTest::keyClick(w->Button15, Qt::Key_Space);
    QCOMPARE(spy.texts(), QStringList{message});
    QCOMPARE(focusedField(), field);
    QCOMPARE(patients(), before);
    w->Button17Click();
}

void TestFormPatience::searchModeList()
{
    w->PageControl1->setCurrentWidget(w->TabSheet1);
    w->Sp26->click();
    QVERIFY(w->Panel26->isVisible());
    // Straight down from the button is the list, with no gap that closes it.
    const QPoint below = w->Sp26->mapTo(w->TabSheet1, QPoint(w->Sp26->width() / 2, w->Sp26->height()));
    QVERIFY(w->Panel26->geometry().contains(below));
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->TabSheet1, &move);
    QVERIFY(w->Panel26->isHidden());
    w->Sp26->click();
    w->Sp264->click();
    QVERIFY(w->Panel26->isHidden());
    QCOMPARE(w->Sp26->text(), QStringLiteral("เรียงตาม/ค้นหาจาก นามสกุล"));
    QVERIFY(!w->Sp265->isEnabled());
    w->ListClick(w->Sp261);
}

void TestFormPatience::searchKeysAndExport()
{
    for (const char *hn : {"S-1", "S-2", "S-3"})
        m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values (:n, 'ค้นหา')", {{":n", QString(hn)}});
    w->ListClick(w->Sp261);
    w->EdFind->setText("S-");
    QCOMPARE(w->ano->recordCount(), 3);
    w->EdFind->setFocus();
    QTest::keyClick(w->EdFind, Qt::Key_Down);
    QCOMPARE(w->ano->field("number").asString(), QStringLiteral("S-2"));
    QCOMPARE(w->DBGrid5->currentIndex().row(), 1);
    QTest::keyClick(w->EdFind, Qt::Key_Up);
    QTest::keyClick(w->EdFind, Qt::Key_Up);   // on the first row: stays, text selected
    QCOMPARE(w->ano->field("number").asString(), QStringLiteral("S-1"));
    QCOMPARE(w->EdFind->selectedText(), QStringLiteral("S-"));
    // The last row and then the next row stay on the last row.
    w->SpFirstClick(3);
    w->SpFirstClick(2);
    QCOMPARE(w->ano->field("number").asString(), QStringLiteral("S-3"));

    // The list tab's export writes what the search finds.
    QString proposed;
    const QString path = m_dir.path() + "/list.csv";
    auto old = setSavePathHook([&](QWidget *, const QString &name) {
        proposed = name;
        return path;
    });
    w->SpeedButton120Click();
    setSavePathHook(old);
    QCOMPARE(proposed, QStringLiteral("patience"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 5);   // heading, three patients, nothing after the last CR LF
    QVERIFY(lines.at(1).startsWith("S-1,") && lines.at(3).startsWith("S-3,"));

    // A file that cannot be written is said in Thai: no English beside the path.
    const QString nowhere = m_dir.path() + "/no/such/list.csv";
    old = setSavePathHook([&](QWidget *, const QString &) { return nowhere; });
    QToolButton *exportButton = nullptr;
    for (QToolButton *b : w->findChildren<QToolButton *>())
        if (b->text() == QStringLiteral("บันทึกเป็น Excel"))
            exportButton = b;
    QVERIFY(exportButton);
    MessageSpy spy;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^file "));
    exportButton->click();
    setSavePathHook(old);
    QCOMPARE(spy.shown().size(), 1);
    QString said = spy.texts().first();
    QVERIFY2(said.contains(nowhere), qPrintable(said));
    said.remove(nowhere);
    QVERIFY2(!said.contains(QRegularExpression("[A-Za-z]")), qPrintable(said));
}

void TestFormPatience::pickListsAndPlusButtons()
{
    const QString aumper = itemsFile(m_dir.path() + "/", "AumperFile.txt");
    const QString janghwad = itemsFile(m_dir.path() + "/", "JanghwadFile.txt");
    // The first showing created both lists empty.
    QCOMPARE(readItemsFile(aumper), QString());
    QCOMPARE(readItemsFile(janghwad), QString());

    writeItemsFile(janghwad, QStringLiteral("ลำปาง\r\nเชียงใหม่\r\nกระบี่\r\n"));
    w->FormShow();
    QStringList items;
    for (int i = 0; i < w->cbLocalAddress2->count(); ++i)
        items << w->cbLocalAddress2->itemText(i);
    QCOMPARE(items, (QStringList{"กระบี่", "เชียงใหม่", "ลำปาง"}));

    // "+" appends the typed name, also a second time, and rewrites the file.
    w->cbLocalAddress1->setEditText(QStringLiteral("เมือง"));
    w->pnlAddAumper->click();
    w->pnlAddAumper->click();
    QCOMPARE(readItemsFile(aumper), QStringLiteral("เมือง\r\nเมือง\r\n"));
    QCOMPARE(w->cbLocalAddress1->count(), 2);
    QCOMPARE(w->cbLocalAddress1->currentText(), QStringLiteral("เมือง"));
    w->cbLocalAddress2->setEditText(QStringLiteral("ตาก"));
    w->pnlAddJanghwad->click();
    QCOMPARE(readItemsFile(janghwad), QStringLiteral("ลำปาง\r\nเชียงใหม่\r\nกระบี่\r\nตาก\r\n"));
}

void TestFormPatience::employerPanel()
{
    // Also while another insurance page is in front.
    w->PageControl19->setCurrentIndex(2);
    w->SpeedButton10Click();
    QVERIFY(!w->pnlcom->isHidden());
    QCOMPARE(w->SpeedButton10->text(), QStringLiteral("ตกลง"));
    w->SpeedButton10Click();
    QVERIFY(w->pnlcom->isHidden());
    QCOMPARE(w->SpeedButton10->text(), QStringLiteral("เพิ่มเติม"));
    w->SpeedButton10Click();
    w->SpeedButton32Click();   // a new record closes it again
    QVERIFY(w->pnlcom->isHidden());
    QCOMPARE(w->SpeedButton10->text(), QStringLiteral("เพิ่มเติม"));
    w->Button17Click();
}

// The buttons beside the district, the province and the employer are
// reached by Tab from their field and by Shift+Tab from the field after,
// and Space presses them.
void TestFormPatience::buttonsBesideFieldsByKeys_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("after");
    QTest::newRow("district +") << "cbLocalAddress1" << "pnlAddAumper" << "cbLocalAddress2";
    QTest::newRow("province +") << "cbLocalAddress2" << "pnlAddJanghwad" << "EdPhone";
    QTest::newRow("employer more") << "EdComp" << "SpeedButton10" << "EdHosp";
}

void TestFormPatience::buttonsBesideFieldsByKeys()
{
    QFETCH(QString, from);
    QFETCH(QString, button);
    QFETCH(QString, after);
    QPushButton *b = button == "pnlAddAumper" ? w->pnlAddAumper
                     : button == "pnlAddJanghwad" ? w->pnlAddJanghwad
                                                  : w->SpeedButton10;
    // The name lists as they were, for the tests after.
    const QString dir = m_dir.path() + "/";
    const QString lists[] = {itemsFile(dir, "AumperFile.txt"), itemsFile(dir, "JanghwadFile.txt")};
    const QString kept[] = {readItemsFile(lists[0]), readItemsFile(lists[1])};
    const auto putBack = qScopeGuard([&] {
        for (int i = 0; i < 2; ++i)
            writeItemsFile(lists[i], kept[i]);
        w->FormShow();
    });
    w->Button18Click();
    w->PageControl19->setCurrentIndex(0);
    auto *names = qobject_cast<QComboBox *>(field(from));
    if (names)
        names->setEditText(QStringLiteral("แม่ริม"));
    field(from)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Tab);
    QCOMPARE(focusedField(), after);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), b);
    QSignalSpy pressed(b, &QPushButton::clicked);
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(pressed.count(), 1);
    if (names) {
        QVERIFY(readItemsFile(lists[b == w->pnlAddAumper ? 0 : 1]).endsWith(QStringLiteral("แม่ริม\r\n")));
        QVERIFY(names->findText(QStringLiteral("แม่ริม")) >= 0);
    } else {
        QVERIFY(!w->pnlcom->isHidden());
        w->SpeedButton10Click();
    }
    w->Button17Click();
}

void TestFormPatience::addressLeftByTab()
{
    // A two-line address typed from the keyboard: Enter starts the second
    // line, Tab goes on to the district and Shift+Tab comes back; a pasted
    // tab arrives as a blank.
    w->Button18Click();
    w->MAddress->setFocus();
    typeText(w->MAddress, QStringLiteral("12 ถ.สุขุมวิท\nแขวงคลองเตย"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(w->cbLocalAddress1->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == w->cbLocalAddress1);
    QCOMPARE(w->MAddress->toPlainText(), QStringLiteral("12 ถ.สุขุมวิท\nแขวงคลองเตย"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w->MAddress);
    QTest::keyClick(w->MAddress, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != w->MAddress);
    QApplication::clipboard()->setText(QStringLiteral("\tหมู่ 3"));
    w->MAddress->moveCursor(QTextCursor::End);
    w->MAddress->paste();
    QVERIFY(!w->MAddress->toPlainText().contains(u'\t'));
    QVERIFY(w->MAddress->toPlainText().endsWith(QStringLiteral(" หมู่ 3")));
    w->Button17Click();
}

void TestFormPatience::focusedFieldScrollsIntoView()
{
    // On a short screen the record scrolls; a field that takes the focus from
    // code must come into view, or reception types blind.
    const QSize before = w->size();
    w->resize(1000, 500);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto visible = [](QWidget *f) {
        QScrollArea *area = nullptr;
        for (QWidget *p = f; p && !area; p = p->parentWidget())
            area = qobject_cast<QScrollArea *>(p);
        const QRect inView(f->mapTo(area->viewport(), QPoint(0, 0)), f->size());
        return area->viewport()->rect().contains(inView);
    };
    w->Button18Click();
    w->EdComp->setFocus();
    QTRY_VERIFY(visible(w->EdComp));
    QVERIFY(!visible(w->EdNum));
    w->SpeedButton32Click();   // new record: the focus goes to the title
    QTRY_VERIFY(visible(w->CbNT));
    w->Button17Click();
    // Moving back up from the bottom of the record.
    w->Button18Click();
    w->PageControl19->setCurrentIndex(0);
    w->EdHosp->setFocus();
    QTRY_VERIFY(visible(w->EdHosp));
    w->EdNL->setFocus();
    QTRY_VERIFY(visible(w->EdNL));
    w->Button17Click();
    w->resize(before);
}

void TestFormPatience::cardDatesShownFromTheList()
{
    MessageSpy spy;
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF, SOCSECMFG, SOCSECEXP, HEALTHMFG) values "
                       "('D-1', 'วันบัตร', '1/มกราคม/2568', '31/ธันวาคม/2569', '2/กุมภาพันธ์/2567')");
    // Opened from the patient list, not the quick search: the boxes show the dates.
    w->openPatient("D-1");
    QCOMPARE(w->ComboBox10->currentText(), QStringLiteral("มกราคม"));
    QCOMPARE(w->ComboBox8->currentText(), QStringLiteral("2569"));
    QCOMPARE(w->ComboBox16->currentText(), QStringLiteral("กุมภาพันธ์"));
    // Changing only the expiry day keeps the month and year of the stored date.
    w->Button18Click();
    w->ComboBox6->setEditText("30");
    w->ComboBox15->setEditText("3");
    w->Button15Click();
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join("|")));
    QCOMPARE(stored("SOCSECEXP", "D-1"), QStringLiteral("30/ธันวาคม/2569"));
    QCOMPARE(stored("SOCSECMFG", "D-1"), QStringLiteral("1/มกราคม/2568"));
    QCOMPARE(stored("HEALTHMFG", "D-1"), QStringLiteral("3/กุมภาพันธ์/2567"));
    // A patient without card dates empties the boxes again.
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('D-2', 'ไม่มีบัตร')");
    w->openPatient("D-2");
    for (QComboBox *c : {w->ComboBox9, w->ComboBox10, w->ComboBox11, w->ComboBox6, w->ComboBox15})
        QCOMPARE(c->currentText(), QString());
}

void TestFormPatience::emptyListShowsNoPatient()
{
    // The window's empty list holds no row at all: a patient numbered
    // "99-999999" is as ordinary as any other and stays out of it, at the
    // first showing and after a delete.
    MessageSpy spy;
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('99-999999', 'เก้า'), ('X-1', 'ลบทิ้ง')");
    TaFormPatience fresh;
    fresh.links.proDir = [this] { return m_dir.path() + "/"; };
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(fresh.Query1->recordCount(), 0);
    QCOMPARE(fresh.ano->recordCount(), 0);
    QCOMPARE(fresh.EdNum->text(), QString());

    fresh.openPatient("X-1");
    QCOMPARE(fresh.EdNum->text(), QStringLiteral("X-1"));
    spy.setAnswer(true);
    fresh.SpDeleteClick();
    QCOMPARE(fresh.Query1->recordCount(), 0);
    QCOMPARE(fresh.ano->recordCount(), 0);
    QCOMPARE(fresh.EdNum->text(), QString());
    QCOMPARE(fresh.EdNF->text(), QString());
    m_tdb->conn().exec("delete from patience where NUMBER = '99-999999'");
}

void TestFormPatience::countKeptBetweenShowings()
{
    // The register is counted once, not at every showing: this desk's own
    // saves and deletes keep the count, the refresh reads it afresh.
    MessageSpy spy;
    w->listTab->SpeedButton187->click();
    const int stored = m_tdb->conn().scalar("select count(*) from patience").toInt();
    const auto caption = [](int n) { return QStringLiteral("รายชื่อคนไข้ทั้งหมด %1 รายชื่อ").arg(n); };
    QCOMPARE(w->LaCountz->text(), caption(stored));

    // Another desk's patient shows at the refresh, not at a showing; this
    // desk's own at once.
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('Q-1', 'อีกโต๊ะ')");
    w->FormShow();
    w->TabSheet1Show();
    QCOMPARE(w->LaCountz->text(), caption(stored));
    w->SpeedButton32Click();
    w->EdNum->setText("Q-2");
    w->EdNF->setText("โต๊ะนี้");
    w->Button15->click();
    QCOMPARE(w->LaCountz->text(), caption(stored + 2));
    spy.setAnswer(true);
    w->listTab->SpDelete->click();
    QCOMPARE(w->LaCountz->text(), caption(stored + 1));
    m_tdb->conn().exec("delete from patience where NUMBER = 'Q-1'");
    w->listTab->SpeedButton187->click();
    QCOMPARE(w->LaCountz->text(), caption(stored));
}

void TestFormPatience::openingAPatientTakesThreeStatements()
{
    // The patient row with its card, the visit list with the newest visit's
    // notes, and that visit's lines of every kind.
    MessageSpy spy;
    db::Connection &c = m_tdb->conn();
    c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values ('V-1', 'นาง', 'มาลี', 'ดีใจ')");
    c.exec("insert into patiencecredit (Number, CardType, CardNumber) values ('V-1', 'VISA', 'XXXX-XXXX-XXXX-4321')");
    c.exec("insert into treat (NUMBER, TREATDETAIL) values ('V-1', 'ครั้งแรก')");
    const qint64 t = c.exec("insert into treat (NUMBER, TREATDETAIL, DOCTORNAME) values ('V-1', 'ไอ', 'หมอ')")
                         .lastInsertId;
    for (const auto &[type, name] : QList<std::pair<int, QString>>{
             {1, "ยาแก้ไอ"}, {0, "CBC"}, {1, "พารา"}, {2, "ทำแผล"}, {0, "FBS"}, {1, "วิตามิน"}})
        c.exec("insert into sell (TREATID, TYPE, NAME, USE1) values (:t, :ty, :n, 'ก่อนนอน')",
               {{":t", t}, {":ty", type}, {":n", name}});
    db::Connection &desk = db::Connection::main();
    w->openPatient("V-2");   // another patient first: nothing below is left from before
    const qint64 before = desk.statementsRun();
    w->openPatient("V-1");
    QVERIFY2(desk.statementsRun() - before <= 3,
             qPrintable(QStringLiteral("%1 statements").arg(desk.statementsRun() - before)));

    QCOMPARE(w->EdNF->text(), QStringLiteral("มาลี"));
    QCOMPARE(w->Edit2->text(), QStringLiteral("XXXX-XXXX-XXXX-4321"));
    PastVisitsPage *h = w->pastVisits;
    QCOMPARE(h->DBEdit38->text(), QStringLiteral("มาลี"));
    QCOMPARE(h->DBEdit39->text(), QStringLiteral("ดีใจ"));
    QCOMPARE(h->DBComboBox4->currentText(), QStringLiteral("นาง"));
    QCOMPARE(h->currentTreatId(), t);
    QCOMPARE(h->Memo44->toPlainText(), QStringLiteral("ไอ"));
    QCOMPARE(h->LaDoc->text(), QStringLiteral("หมอ"));
    const auto names = [](db::Query *q) {
        QStringList out;
        for (int r = 0; r < q->recordCount(); ++r)
            out << q->fieldAt(r, "NAME").asString();
        return out;
    };
    QCOMPARE(names(h->Query49), (QStringList{"ยาแก้ไอ", "พารา", "วิตามิน"}));
    QCOMPARE(names(h->Query38), (QStringList{"CBC", "FBS"}));
    QCOMPARE(names(h->Query54), QStringList{"ทำแผล"});
    QCOMPARE(h->Memo22->toPlainText().isEmpty(), false);
    // A later read of one kind reads its own rows from the server.
    c.exec("insert into sell (TREATID, TYPE, NAME) values (:t, 2, 'ฉีดยา')", {{":t", t}});
    h->Query54->close();
    h->Query54->open();
    QCOMPARE(names(h->Query54), (QStringList{"ทำแผล", "ฉีดยา"}));

    c.exec("delete from sell where TREATID = :t", {{":t", t}});
    c.exec("delete from treat where NUMBER = 'V-1'");
    c.exec("delete from patiencecredit where Number = 'V-1'");
    c.exec("delete from patience where NUMBER = 'V-1'");
    w->listTab->SpeedButton187->click();
}

void TestFormPatience::listAfterSavingShowsWhatItsCountSays()
{
    // After a save the list under "รายชื่อคนไข้ทั้งหมด n รายชื่อ" holds those n
    // patients in number order, on the one just saved; the refresh keeps it so.
    MessageSpy spy;
    for (const char *hn : {"W-3", "W-1", "W-5"})
        m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values (:n, 'ในรายการ')", {{":n", hn}});
    w->SpeedButton32Click();
    w->EdNum->setText("W-4");
    w->EdNF->setText("ใหม่");
    w->Button15->click();
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join("|")));

    const auto shown = [this] {
        QStringList numbers;
        QAbstractItemModel *m = w->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            numbers << m->index(r, 0).data().toString();
        return numbers;
    };
    const auto stored = [this] {
        QStringList numbers;
        QSqlQuery q = m_tdb->conn().run("select NUMBER from patience order by NUMBER");
        while (q.next())
            numbers << q.value(0).toString();
        return numbers;
    };
    const auto caption = [](qsizetype n) { return QStringLiteral("รายชื่อคนไข้ทั้งหมด %1 รายชื่อ").arg(n); };
    QCOMPARE(shown(), stored());
    QCOMPARE(w->LaCountz->text(), caption(stored().size()));
    QCOMPARE(w->DBGrid1->currentIndex().row(), stored().indexOf("W-4"));
    QCOMPARE(w->Query1->field("NUMBER").asString(), QStringLiteral("W-4"));
    QCOMPARE(w->EdNum->text(), QStringLiteral("W-4"));

    // An edit saved, then another desk's patient and the refresh.
    w->Button18->click();
    w->EdNF->setText("แก้แล้ว");
    w->Button15->click();
    QCOMPARE(shown(), stored());
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('W-2', 'อีกโต๊ะ')");
    w->listTab->SpeedButton187->click();
    QCOMPARE(shown(), stored());
    QCOMPARE(w->LaCountz->text(), caption(stored().size()));
    QCOMPARE(w->Query1->field("NUMBER").asString(), QStringLiteral("W-4"));

    m_tdb->conn().exec("delete from patience where NUMBER like 'W-%'");
    w->listTab->SpeedButton187->click();
}

QTEST_MAIN(TestFormPatience)
#include "tst_formpatience.moc"
