#include "common/fieldcheck.h"
#include "db/query.h"
#include "platform/messages.h"
#include "reception/formtype.h"
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QtTest>

#include <memory>

// The visit dialog as reception uses it: the send command, the entries and
// the send itself.
class TestVisitDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<QWidget> patientWindow;

    db::Connection &conn() { return tdb->conn(); }
    qint64 count(const QString &sql) { return conn().scalar(sql).toLongLong(); }

    void addPatient(const QString &hn, const QString &namef)
    {
        conn().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC) "
                    "values (:n, 'นาย', :f, 'ใจดี', 35)", {{":n", hn}, {":f", namef}});
    }
    TaFormType *openFor(const QString &hn, const QString &age = QStringLiteral("35"))
    {
        if (!sendToExamination(conn(), patientWindow.get(), hn, age))
            return nullptr;
        return aFormType;
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        tdb = std::make_unique<TestDatabase>();
        patientWindow = std::make_unique<QWidget>();
        addPatient("12", "สมชาย");
        addPatient("13", "สมหญิง");
        conn().exec("insert into usr (NAME, FULLNAME) values ('a', 'นพ.ปรีชา รักษา'), ('b', 'พญ.วิไล ใจงาม')");
        conn().exec("insert into state (NAME, STATUS) values ('ไข้สูง', '1'), ('ไอมีเสมหะ', '1'), "
                    "('ไอ_แห้ง', '1'), ('%ปวด', '1'), ('ไข้ต่ำ', '2')");
    }
    void cleanup()
    {
        delete aFormType;   // clears aFormType
        patientWindow.reset();
        tdb.reset();
    }

    void sendCommandRefusesQueuedPatient_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("waiting for the doctor") << "patience1" << kInExaminationRoomMessage;
        QTest::newRow("waiting for the cashier") << "patience2" << kAtCashierMessage;
    }
    void sendCommandRefusesQueuedPatient()
    {
        QFETCH(QString, table);
        QFETCH(QString, message);
        conn().exec(QStringLiteral("insert into %1 (NUMBER, TH) values ('12', 3)").arg(table));
        MessageSpy spy;
        QVERIFY(!openFor("12"));
        QCOMPARE(spy.texts(), QStringList{message});
        QVERIFY(!aFormType || !aFormType->isVisible());
    }

    void sendCommandPrefillsFromLastVisit()
    {
        conn().exec("insert into treat (NUMBER, CREDIT, DAY1) values ('12', 1, '160'), ('12', 3, '165')");
        MessageSpy spy;
        TaFormType *f = openFor("12");
        QVERIFY(f);
        QVERIFY(spy.shown().isEmpty());
        QVERIFY(f->isVisible());
        QCOMPARE(f->ComboBox14->currentText(), QStringLiteral("คนไข้ประกันสุขภาพ 30 บาท"));
        QCOMPARE(f->Edit1->text(), QStringLiteral("165"));
        QCOMPARE(f->Label183->text(), QStringLiteral("นายสมชาย   ใจดี : อายุ 35 ปี"));
        QCOMPARE(f->Date1->date(), QDate::currentDate());
        QVERIFY(!f->ComboBox1->isVisible());
        // The visit date reads with its Buddhist-era year, and typed so too.
        f->Date1->setDate(QDate(2024, 3, 5));
        QCOMPARE(f->Date1->text(), QStringLiteral("05/03/2567"));
        QTest::keyClick(f->Date1, Qt::Key_End);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(f->Date1, Qt::Key_Backspace);
        QTest::keyClicks(f->Date1, "07/01/2568");
        QTest::keyClick(f->Date1, Qt::Key_Return);
        QCOMPARE(f->Date1->date(), QDate(2025, 1, 7));

        // The other patient has no visit: cash, no height, no age part for 0.
        f->hide();
        QVERIFY(openFor("13", "0") == f);
        QCOMPARE(f->ComboBox14->currentIndex(), 0);
        QCOMPARE(f->Edit1->text(), QString());
        QCOMPARE(f->Label183->text(), QStringLiteral("นายสมหญิง   ใจดี"));
    }

    // What a receptionist does: doctor, payer, vital signs, symptoms, send.
    void sendWithDoctorPayerAndVitalSigns()
    {
        TaFormType *f = openFor("12");
        QVERIFY(f);
        f->Button3->click();
        QVERIFY(!f->Button3->isVisible());
        QVERIFY(f->ComboBox1->isVisible() && f->Label14->isVisible());
        QStringList items;
        for (int i = 0; i < f->ComboBox1->count(); ++i)
            items << f->ComboBox1->itemText(i);
        QCOMPARE(items, (QStringList{"นพ.ปรีชา รักษา", "พญ.วิไล ใจงาม", kNoDoctorName}));
        QCOMPARE(f->ComboBox1->currentText(), kNoDoctorName);   // opening the list keeps the text
        f->ComboBox1->setCurrentIndex(1);
        f->ComboBox14->setCurrentIndex(1);

        typeText(f->Edit1, "170");
        typeText(f->Edit2, "65");
        QCOMPARE(f->lbBMI->text(), QStringLiteral("22.5"));
        QCOMPARE(f->lbRes->text(), QStringLiteral("ปกติ"));
        typeText(f->Edit3, "72");
        typeText(f->Edit4, "18");
        typeText(f->Edit5, "37.5");
        typeText(f->Edit6, "120/80");

        // Symptoms: typed text, then a phrase picked with the search box.
        f->Memo1->setPlainText(QStringLiteral("เจ็บคอ"));
        typeText(f->Edit83, "ไข้");
        QCOMPARE(f->QState->recordCount(), 1);   // only symptom phrases
        typeText(f->Edit83, "\r");
        QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("เจ็บคอ,ไข้สูง"));

        // Enter on the focused send button sends.
        f->Button1->setFocus();
        QTest::keyClick(f->Button1, Qt::Key_Return);
        QVERIFY(!f->isVisible());
        QCOMPARE(f->Th->text(), QStringLiteral("1"));

        db::Query q(conn());
        q.setSql("select p.DOCTORNAME, p.TH, t.CREDIT, t.DAY1, t.DAY2, t.DAY3, t.DAY4, t.DAY5, "
                 "t.DAY6, t.TREATDETAIL, t.TREATDATE from patience1 p join treat t on t.NUMBER = p.NUMBER");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field("DOCTORNAME").asString(), QStringLiteral("พญ.วิไล ใจงาม"));
        QCOMPARE(q.field("TH").asInt64(), 1);
        QCOMPARE(q.field("CREDIT").asInt64(), 2);
        QCOMPARE(QStringList({q.field("DAY1").asString(), q.field("DAY2").asString(),
                              q.field("DAY3").asString(), q.field("DAY4").asString(),
                              q.field("DAY5").asString(), q.field("DAY6").asString()}),
                 (QStringList{"170", "65", "72", "18", "37.5", "120/80"}));
        QCOMPARE(q.field("TREATDETAIL").asString(), QStringLiteral("เจ็บคอ,ไข้สูง"));
        QCOMPARE(q.field("TREATDATE").asDate(), QDate::currentDate());

        // The measurements and symptoms are cleared; payer and doctor stay
        // for the next patient.
        for (QLineEdit *e : {f->Edit1, f->Edit2, f->Edit3, f->Edit4, f->Edit5, f->Edit6})
            QCOMPARE(e->text(), QString());
        QCOMPARE(f->Memo1->toPlainText(), QString());
        QCOMPARE(f->ComboBox14->currentIndex(), 1);
        QCOMPARE(f->ComboBox1->currentText(), QStringLiteral("พญ.วิไล ใจงาม"));

        // The patient now waits: the send command refuses a second time.
        MessageSpy spy;
        QVERIFY(!openFor("12"));
        QCOMPARE(spy.texts(), QStringList{kInExaminationRoomMessage});
    }

    // The index belongs to the heights and weights in view: a send, a cancel
    // or the next patient never leaves one behind.
    void bmiFollowsTheMeasurementsInView()
    {
        conn().exec("insert into treat (NUMBER, CREDIT, DAY1) values ('12', 1, '170')");
        TaFormType *f = openFor("12");
        QVERIFY(f);
        typeText(f->Edit2, "65");
        QCOMPARE(f->lbBMI->text(), QStringLiteral("22.5"));
        QCOMPARE(f->lbRes->text(), QStringLiteral("ปกติ"));
        QVERIFY(f->Button1Click());
        QCOMPARE(f->lbBMI->text(), QString());
        QCOMPARE(f->lbRes->text(), QString());

        // Typed for one patient and cancelled: the next one starts empty.
        QVERIFY(openFor("13") == f);
        typeText(f->Edit1, "160");
        typeText(f->Edit2, "90");
        typeText(f->Edit3, "80");
        QCOMPARE(f->lbRes->text(), QStringLiteral("อ้วนมาก"));
        f->Button2->click();
        conn().exec("insert into patience (NUMBER, NAMEF) values ('14', 'สมปอง')");
        QVERIFY(openFor("14") == f);
        for (QLineEdit *e : {f->Edit1, f->Edit2, f->Edit3, f->lbBMI, f->lbRes})
            QCOMPARE(e->text(), QString());

        // Erasing what was typed erases the index too.
        typeText(f->Edit1, "170");
        typeText(f->Edit2, "65");
        QCOMPARE(f->lbBMI->text(), QStringLiteral("22.5"));
        f->Edit2->selectAll();
        QTest::keyClick(f->Edit2, Qt::Key_Delete);
        QCOMPARE(f->lbBMI->text(), QString());
        QCOMPARE(f->lbRes->text(), QString());
    }

    // A dialog closed without sending leaves nothing behind: opened again
    // for the same patient it starts from that patient's last visit, with
    // nothing typed before, and the send stores only what is shown then.
    void cancelledDialogStartsAfresh_data()
    {
        QTest::addColumn<int>("closeKey");   // 0: the "ยกเลิก" button
        QTest::newRow("ยกเลิก") << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void cancelledDialogStartsAfresh()
    {
        QFETCH(int, closeKey);
        conn().exec("insert into treat (NUMBER, CREDIT, DAY1) values ('12', 2, '160')");
        TaFormType *f = openFor("12");
        QVERIFY(f);
        f->Edit1->clear();
        typeText(f->Edit1, "110");
        typeText(f->Edit2, "18");
        typeText(f->Edit3, "90");
        typeText(f->Edit6, "100/60");
        f->Memo1->setPlainText(QStringLiteral("ไข้"));
        QCOMPARE(f->lbBMI->text(), QStringLiteral("14.9"));
        if (closeKey)
            QTest::keyClick(f->Edit6, Qt::Key(closeKey));
        else
            f->Button2->click();
        QVERIFY(!f->isVisible());

        QVERIFY(openFor("12") == f);
        QCOMPARE(f->Edit1->text(), QStringLiteral("160"));
        QCOMPARE(f->ComboBox14->currentIndex(), 1);
        for (QLineEdit *e : {f->Edit2, f->Edit3, f->Edit4, f->Edit5, f->Edit6, f->lbBMI, f->lbRes})
            QCOMPARE(e->text(), QString());
        QCOMPARE(f->Memo1->toPlainText(), QString());
        QVERIFY(f->Button1Click());
        db::Query q(conn());
        q.reopen("select DAY1, DAY2, DAY3, DAY6, TREATDETAIL from treat where NUMBER = '12' order by TREATID desc");
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(QStringList({q.field("DAY1").asString(), q.field("DAY2").asString(), q.field("DAY3").asString(),
                              q.field("DAY6").asString(), q.field("TREATDETAIL").asString()}),
                 (QStringList{"160", "", "", "", ""}));
    }

    // A doctor typed and then cancelled is gone at the next showing, which
    // starts in its first box: the send names no doctor, so every doctor's
    // queue lists the patient.
    void cancelledDoctorStartsAfresh_data()
    {
        QTest::addColumn<int>("closeKey");   // 0: the "ยกเลิก" button
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("ยกเลิก") << 0;
    }
    void cancelledDoctorStartsAfresh()
    {
        QFETCH(int, closeKey);
        TaFormType *f = openFor("12");
        QVERIFY(f);
        QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->Date1));
        f->Button3->click();
        f->ComboBox1->lineEdit()->selectAll();
        typeText(f->ComboBox1->lineEdit(), "96");
        QCOMPARE(f->ComboBox1->currentText(), QStringLiteral("96"));
        if (closeKey)
            QTest::keyClick(f->ComboBox1->lineEdit(), Qt::Key(closeKey));
        else
            f->Button2->click();
        QVERIFY(!f->isVisible());

        QVERIFY(openFor("12") == f);
        QCOMPARE(f->ComboBox1->currentText(), kNoDoctorName);
        QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->Date1));
        QVERIFY(f->Button1Click());
        QCOMPARE(conn().scalar("select DOCTORNAME from patience1 where NUMBER = '12'").toString(), kNoDoctorName);
    }

    // "ระบุแพทย์ผู้ตรวจ" pressed from the keyboard reveals the doctor box
    // and the keys go on into it, not past it to the measurements; Tab
    // goes on from it and Shift+Tab comes back to it.
    void revealedDoctorBoxTakesTheKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void revealedDoctorBoxTakesTheKeys()
    {
        QFETCH(int, key);
        TaFormType *f = openFor("12");
        QVERIFY(f);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        const auto inDoctorBox = [f] {
            QWidget *at = QApplication::focusWidget();
            return at && (at == f->ComboBox1 || f->ComboBox1->isAncestorOf(at));
        };
        for (int i = 0; i < 5 && QApplication::focusWidget() != f->Button3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->Button3);
        QTest::keyClick(f->Button3, Qt::Key(key));
        QVERIFY(f->ComboBox1->isVisible());
        QVERIFY2(inDoctorBox(), qPrintable(QApplication::focusWidget()->objectName()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->Edit1);
        QTest::keyClick(f->Edit1, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(inDoctorBox());
    }

    // Only a doctor of the list, letter for letter, or no doctor named is
    // sent: a queue row for any other name is in no doctor's queue.
    void unlistedDoctorRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");   // empty: sent
        QTest::newRow("a number") << "96"
            << QStringLiteral("ไม่มีแพทย์ชื่อ \"96\" ในรายชื่อแพทย์ กรุณาเลือกแพทย์ผู้ตรวจจากรายชื่อ หรือ \"ไม่ระบุชื่อแพทย์\"");
        QTest::newRow("a listed name and a blank") << "นพ.ปรีชา รักษา "
            << QStringLiteral("ไม่มีแพทย์ชื่อ \"นพ.ปรีชา รักษา \" ในรายชื่อแพทย์ กรุณาเลือกแพทย์ผู้ตรวจจากรายชื่อ หรือ \"ไม่ระบุชื่อแพทย์\"");
        QTest::newRow("nothing") << ""
            << QStringLiteral("กรุณาเลือกแพทย์ผู้ตรวจจากรายชื่อแพทย์ หรือ \"ไม่ระบุชื่อแพทย์\"");
        QTest::newRow("a listed doctor, typed") << "พญ.วิไล ใจงาม" << QString();
        QTest::newRow("no doctor named, typed") << "ไม่ระบุชื่อแพทย์" << QString();
    }
    void unlistedDoctorRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TaFormType *f = openFor("12");
        QVERIFY(f);
        f->Button3->click();
        f->ComboBox1->lineEdit()->setFocus();
        f->ComboBox1->lineEdit()->selectAll();
        QTest::keyClick(f->ComboBox1->lineEdit(), Qt::Key_Delete);
        typeText(f->ComboBox1->lineEdit(), typed);
        QCOMPARE(f->ComboBox1->currentText(), typed);
        f->Button1->setFocus();
        MessageSpy spy;
        QTest::keyClick(f->Button1, Qt::Key_Return);
        if (message.isEmpty()) {
            QVERIFY(spy.shown().isEmpty());
            QVERIFY(!f->isVisible());
            QCOMPARE(conn().scalar("select DOCTORNAME from patience1 where NUMBER = '12'").toString(), typed);
            return;
        }
        QCOMPARE(spy.texts(), QStringList{message});
        QVERIFY(f->isVisible());
        QCOMPARE(f->ComboBox1->currentText(), typed);
        QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->ComboBox1));
        QCOMPARE(count("select count(*) from patience1"), 0);
        QCOMPARE(count("select count(*) from treat"), 0);
        QCOMPARE(count("select STEP1 from maxid"), 0);
    }

    void untouchedDoctorBoxSendsNoDoctor()
    {
        TaFormType *f = openFor("12");
        QVERIFY(f && f->Button1Click());
        QCOMPARE(conn().scalar("select DOCTORNAME from patience1").toString(), kNoDoctorName);
        QCOMPARE(conn().scalar("select CREDIT from treat").toInt(), 1);
    }

    // The dialog sends the patient it was opened for, whatever happens in the
    // patient window meanwhile.
    void dialogKeepsItsPatient()
    {
        conn().exec("insert into patience2 (NUMBER, TH) values ('13', 1)");
        TaFormType *f = openFor("12");
        QVERIFY(f);
        MessageSpy spy;
        QVERIFY(!openFor("13"));    // the window moved on to a patient who cannot be sent
        QVERIFY(f->Button1Click());
        QCOMPARE(conn().scalar("select NUMBER from patience1").toString(), QStringLiteral("12"));
        QCOMPARE(conn().scalar("select NUMBER from treat").toString(), QStringLiteral("12"));
    }

    // Another workstation opens a visit while this dialog is open: the key
    // comes from the server, so both visits are kept.
    void visitKeyFromServer()
    {
        TaFormType *f = openFor("12");
        QVERIFY(f);
        auto other = tdb->newConnection();
        other->exec("insert into treat (NUMBER) values ('77')");
        const qint64 theirs = other->lastInsertId();
        QVERIFY(f->Button1Click());
        QCOMPARE(count("select count(*) from treat"), 2);
        QCOMPARE(count("select TREATID from treat where NUMBER = '12'"), theirs + 1);
    }

    // Refusals at send are notices; the dialog stays open with its entries.
    void refusedSendKeepsDialog_data()
    {
        QTest::addColumn<QString>("otherStation");   // statement run while the dialog is open
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("message");
        QTest::newRow("sent by another workstation")
            << "insert into patience1 (NUMBER, TH) values ('12', 5)" << "120/80" << kInExaminationRoomMessage;
        QTest::newRow("en dash in the blood pressure") << "" << QStringLiteral("120–80")
                                                       << QStringLiteral("ความดัน มีตัวอักษรที่บันทึกไม่ได้: –");
    }
    void refusedSendKeepsDialog()
    {
        QFETCH(QString, otherStation);
        QFETCH(QString, pressure);
        QFETCH(QString, message);
        TaFormType *f = openFor("12");
        QVERIFY(f);
        if (!otherStation.isEmpty())
            tdb->newConnection()->exec(otherStation);
        typeText(f->Edit6, pressure);
        const qint64 rows = count("select count(*) from patience1");
        MessageSpy spy;
        QVERIFY(!f->Button1Click());
        QCOMPARE(spy.texts(), QStringList{message});
        QCOMPARE(spy.shown().at(0).kind, MessageKind::Notice);
        QVERIFY(f->isVisible());
        QCOMPARE(f->Edit6->text(), pressure);
        QCOMPARE(count("select count(*) from patience1"), rows);
        QCOMPARE(count("select count(*) from treat"), 0);
        QCOMPARE(count("select STEP1 from maxid"), 0);
    }

    // A field longer than its column, typed or pasted, keeps all of it, and
    // so does a letter the Thai code page lacks: the send refuses either with
    // the shared message naming the field, nothing written, the dialog open.
    void fieldsHoldTheirColumns_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("foreign");
        QTest::newRow("height") << "Edit1" << "ส่วนสูง" << 10 << QStringLiteral("170😀");
        QTest::newRow("weight") << "Edit2" << "น้ำหนัก" << 10 << QStringLiteral("65”");
        QTest::newRow("pulse") << "Edit3" << "ชีพจร" << 10 << QStringLiteral("72…");
        QTest::newRow("respiration") << "Edit4" << "การหายใจ" << 10 << QStringLiteral("18—");
        QTest::newRow("temperature") << "Edit5" << "อุณหภูมิ" << 10 << QStringLiteral("37°");
        QTest::newRow("pressure") << "Edit6" << "ความดัน" << 10 << QStringLiteral("120–80");
        QTest::newRow("symptoms") << "Memo1" << "อาการ" << 255 << QStringLiteral("ไข้ 发烧");
        QTest::newRow("doctor") << "ComboBox1" << "แพทย์ผู้ตรวจ" << 120 << QStringLiteral("นพ.‘ปรีชา’");
    }
    void fieldsHoldTheirColumns()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(QString, foreign);
        TaFormType *f = openFor("12");
        QVERIFY(f);
        f->Button3->click();
        QWidget *w = field == "Memo1" ? static_cast<QWidget *>(f->Memo1)
                   : field == "ComboBox1" ? static_cast<QWidget *>(f->ComboBox1->lineEdit())
                   : f->findChildren<QLineEdit *>().value(0);
        const QMap<QString, QLineEdit *> edits{{"Edit1", f->Edit1}, {"Edit2", f->Edit2}, {"Edit3", f->Edit3},
                                               {"Edit4", f->Edit4}, {"Edit5", f->Edit5}, {"Edit6", f->Edit6}};
        if (edits.contains(field))
            w = edits.value(field);
        auto text = [&] {
            if (auto *m = qobject_cast<QPlainTextEdit *>(w))
                return m->toPlainText();
            return static_cast<QLineEdit *>(w)->text();
        };
        auto put = [&](const QString &t) {
            if (auto *m = qobject_cast<QPlainTextEdit *>(w))
                m->setPlainText(t);
            else
                static_cast<QLineEdit *>(w)->setText(t);
        };

        // Typed or pasted past the width: all of it stays for reception to
        // shorten.
        const QString tooLong(width + 5, QLatin1Char('7'));
        put(QString());
        w->setFocus();
        typeText(w, tooLong.left(width + 2));
        QCOMPARE(text(), tooLong.left(width + 2));
        QApplication::clipboard()->setText(tooLong);
        if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
            m->selectAll();
            m->paste();
        } else {
            static_cast<QLineEdit *>(w)->selectAll();
            static_cast<QLineEdit *>(w)->paste();
        }
        QCOMPARE(text(), tooLong);
        {
            MessageSpy spy;
            QVERIFY(!f->Button1Click());
            QCOMPARE(spy.texts(), QStringList{fieldRefusal(caption, tooLong, width)});
            QVERIFY(spy.texts().at(0).startsWith(caption));
            QVERIFY(f->isVisible());
            QCOMPARE(text(), tooLong);
            QCOMPARE(count("select count(*) from patience1"), 0);
            QCOMPARE(count("select count(*) from treat"), 0);
        }

        // Outside the code page: refused, naming the field.
        put(foreign);
        const qint64 step = count("select count(*) from maxid where STEP1 > 0");
        MessageSpy spy;
        QVERIFY(!f->Button1Click());
        QCOMPARE(spy.texts(), QStringList{fieldRefusal(caption, foreign, width)});
        QVERIFY(spy.texts().at(0).startsWith(caption));
        QVERIFY(f->isVisible());
        QCOMPARE(text(), foreign);
        QCOMPARE(count("select count(*) from patience1"), 0);
        QCOMPARE(count("select count(*) from treat"), 0);
        QCOMPARE(count("select count(*) from maxid where STEP1 > 0"), step);
    }

    // A letter no phrase can hold, or a search longer than any phrase, finds
    // nothing, with no message; the search box keeps what was typed.
    void phraseSearchQuietOnForeignText()
    {
        TaFormType *f = openFor("12");
        QVERIFY(f);
        MessageSpy spy;
        typeText(f->Edit83, QStringLiteral("ไอ–"));
        QVERIFY(spy.shown().isEmpty());
        QCOMPARE(f->QState->recordCount(), 0);
        f->Edit83->setText(QString(300, QChar(u'ก')));
        QCOMPARE(f->Edit83->text().size(), 300);
        QCOMPARE(f->QState->recordCount(), 0);
        QVERIFY(spy.shown().isEmpty());
    }

    // A patient without a number is never sent: the send command refuses
    // it before the dialog opens, and so does the send itself.
    void emptyNumberNotSent()
    {
        MessageSpy spy;
        QVERIFY(!openFor(QString()));
        QVERIFY(!openFor(QStringLiteral("  ")));
        QCOMPARE(spy.texts(), (QStringList{kNoPatientNumberMessage, kNoPatientNumberMessage}));
        QVERIFY(!aFormType || !aFormType->isVisible());

        TaFormType *f = openFor("12");
        QVERIFY(f);
        f->setPatient(QString());   // as if the window had lost its patient
        QVERIFY(!f->Button1Click());
        QCOMPARE(spy.texts().last(), kNoPatientNumberMessage);
        QCOMPARE(count("select count(*) from patience1"), 0);
        QCOMPARE(count("select count(*) from treat"), 0);
    }

    // The dialog belongs to the patient window, so it stays above it while
    // open; one made without an owner at start-up is given that window.
    void dialogStaysAbovePatientWindow()
    {
        aFormType = new TaFormType(conn(), nullptr);
        TaFormType *made = aFormType;
        TaFormType *f = openFor("12");
        QCOMPARE(f, made);
        QCOMPARE(f->parentWidget(), patientWindow.get());
        QVERIFY(f->isWindow());
        QVERIFY(f->windowFlags().testFlag(Qt::Dialog));
        QVERIFY(!f->isModal());   // the patient window stays usable
        QVERIFY(f->isVisible());
        QCOMPARE(f->Label183->text(), QStringLiteral("นายสมชาย   ใจดี : อายุ 35 ปี"));
    }

    void phraseSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty lists every symptom phrase") << ""
            << QStringList{"%ปวด", "ไข้สูง", "ไอ_แห้ง", "ไอมีเสมหะ"};
        QTest::newRow("prefix") << "ไอ" << QStringList{"ไอ_แห้ง", "ไอมีเสมหะ"};
        QTest::newRow("underscore is a letter") << "ไอ_" << QStringList{"ไอ_แห้ง"};
        QTest::newRow("percent is a letter") << "%" << QStringList{"%ปวด"};
        QTest::newRow("quote") << "ไอ'" << QStringList{};
    }
    void phraseSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        TaFormType *f = openFor("12");
        QVERIFY(f);
        f->Edit83->setText(QStringLiteral("x"));
        f->Edit83->setText(typed);
        QStringList got;
        for (int r = 0; r < f->QState->recordCount(); ++r)
            got << f->QState->fieldAt(r, "NAME").asString();
        QCOMPARE(got, names);
    }

    void phraseKeysAndDoubleClick()
    {
        TaFormType *f = openFor("12");
        QVERIFY(f);
        QCOMPARE(f->QState->recordCount(), 4);   // first showing lists them all
        QTest::keyClick(f->Edit83, Qt::Key_Down);
        QTest::keyClick(f->Edit83, Qt::Key_Down);
        QTest::keyClick(f->Edit83, Qt::Key_Up);
        QCOMPARE(f->QState->recNo(), 1);
        QTest::keyClick(f->Edit83, Qt::Key_Return);
        QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("ไข้สูง"));
        f->QState->last();
        emit f->DBGrid41->doubleClicked(f->DBGrid41->currentIndex());
        QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("ไข้สูง,ไอมีเสมหะ"));

        // A later showing keeps the last search.
        typeText(f->Edit83, "ไอ");
        f->hide();
        QVERIFY(openFor("12") == f);
        QCOMPARE(f->QState->recordCount(), 2);
    }

    // The dialog is filled in as it reads: Enter after the last vital sign
    // goes on to the symptoms, past the BMI worked out for it (which Tab
    // reads), and Tab from the symptoms to the phrase search and its list
    // beside them.
    void keysFollowTheDialogsOrder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Enter after the blood pressure") << "Edit6" << int(Qt::Key_Return) << "Memo1";
        QTest::newRow("keypad Enter after the blood pressure") << "Edit6" << int(Qt::Key_Enter) << "Memo1";
        QTest::newRow("Tab after the blood pressure reads the BMI") << "Edit6" << int(Qt::Key_Tab) << "lbBMI";
        QTest::newRow("Tab after the BMI's reading") << "lbRes" << int(Qt::Key_Tab) << "Memo1";
        QTest::newRow("Tab from the symptoms") << "Memo1" << int(Qt::Key_Tab) << "Edit83";
        QTest::newRow("Tab from the search") << "Edit83" << int(Qt::Key_Tab) << "DBGrid41";
    }
    void keysFollowTheDialogsOrder()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        TaFormType *f = openFor("12");
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        const QHash<QString, QWidget *> named{
            {"Edit6", f->Edit6}, {"lbBMI", f->lbBMI}, {"lbRes", f->lbRes}, {"Memo1", f->Memo1},
            {"Edit83", f->Edit83}, {"DBGrid41", f->DBGrid41}};
        named[from]->setFocus();
        QTest::keyClick(named[from], Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QWidget *at = QApplication::focusWidget();
        QVERIFY2(at == named[to], qPrintable(at ? at->accessibleName() + " " + at->objectName() : QString()));
        QCOMPARE(f->Memo1->toPlainText(), QString());   // a key that moves on types nothing
        QVERIFY(f->isVisible());
    }

    // Enter on a row of the symptom list adds the symptom, as a double click
    // does, and goes no further: the dialog stays, nothing is sent.
    void enterInSymptomListAddsIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterInSymptomListAddsIt()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TaFormType *f = openFor("12");
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->DBGrid41->setFocus();
        f->QState->last();
        QCOMPARE(f->DBGrid41->currentIndex().row(), 3);
        QTest::keyClick(f->DBGrid41, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("ไอมีเสมหะ"));
        f->QState->first();
        QTest::keyClick(f->DBGrid41, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f->Memo1->toPlainText(), QStringLiteral("ไอมีเสมหะ,%ปวด"));
        QVERIFY(f->isVisible());
        QCOMPARE(QApplication::focusWidget(), f->DBGrid41);
        QCOMPARE(count("select count(*) from patience1"), 0);
    }

    // The dialog and its Thai texts, for a look (set TOLVARO_SHOTS to a folder).
    void picture()
    {
        const QString dir = qEnvironmentVariable("TOLVARO_SHOTS");
        if (dir.isEmpty())
            QSKIP("TOLVARO_SHOTS not set");
        conn().exec("insert into treat (NUMBER, CREDIT, DAY1) values ('12', 2, '168')");
        TaFormType *f = openFor("12");
        QVERIFY(f);
        f->Button3->click();
        f->ComboBox1->setCurrentIndex(0);
        typeText(f->Edit2, "62.5");
        typeText(f->Edit3, "80");
        typeText(f->Edit5, "36.9");
        typeText(f->Edit6, "118/76");
        typeText(f->Edit83, "ไ");
        typeText(f->Edit83, "\r");
        QVERIFY(f->grab().save(dir + "/visitdialog.png"));
    }
};

QTEST_MAIN(TestVisitDialog)
#include "tst_visitdialog.moc"
