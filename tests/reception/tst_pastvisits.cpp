/*
 * Tests the past-visits tab in two layers. It calls the pastvisits functions directly: loading and
 * saving a visit's notes, usage lines, lab results and the pick-list queries. It also drives
 * PastVisitsPage through its widgets and slot methods. init builds a fresh Fixture for each test,
 * and cleanup drops the page before the fixture, so every test starts from the same rows. The
 * page's writes check the visit's STAMP: a write based on a visit changed since it was read is
 * refused with kVisitChangedMessage, writes nothing and reloads the visit. MessageSpy records what
 * the user is told, and ServerRelay takes the server away to test writes during an outage.
 */
#include "db/connection.h"
#include "platform/messages.h"
#include "visit/examqueue.h"
#include "reception/pastvisits.h"
#include "visit/pastvisitstore.h"
#include "support/modeltester.h"
#include "support/serverrelay.h"
#include "support/testdb.h"

#include <QApplication>
#include <QClipboard>
#include <QSqlQuery>
#include <QTableView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QtTest>

#include <memory>

using orders::LineType;

namespace {

// Patient HN-7 with three visits; drugs, laboratory tests and charges to pick.
struct Fixture
{
    TestDatabase tdb;
    // Ids of HN-7's visits in date order, with index 0 the oldest; showVisit relies on this
    // matching the page's list order.
    qint64 visits[3] = {};
    // para and paraTwin share NAMETRADE 'Paracetamol', so lookups on it yield two drugs.
    // paraTwin's stock of 3 lets drugLineRefused exceed the stock.
    qint64 para = 0, paraTwin = 0;

    Fixture()
    {
        auto &c = tdb.conn();
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values ('HN-7', 'นาย', 'สมชาย', 'ใจดี'), "
               "('HN-77', 'นาง', 'สมศรี', 'มีสุข')");
        const char *dates[] = {"2024-01-05", "2024-02-10", "2024-03-15"};
        // Each visit i gets DAY1 170+i, doctor and symptom texts numbered i+1, and the same
        // TREATDETAIL2. A test can therefore tell from any field which visit is shown or written.
        for (int i = 0; i < 3; ++i)
            visits[i] = c.exec("insert into treat (NUMBER, TREATDATE, RECEIPTTIME, DOCTORNAME, DOCTORID, DAY1, "
                               "TREATDETAIL, TREATDETAIL2) values ('HN-7', :d, '09:00:00', :doc, 2, :h, :s, 'ไข้หวัด')",
                               {{":d", dates[i]}, {":doc", QStringLiteral("หมอ %1").arg(i + 1)},
                                {":h", QString::number(170 + i)}, {":s", QStringLiteral("ไอ %1").arg(i + 1)}})
                            .lastInsertId;
        // A visit of another patient, so a list that ignored the patient would show a fourth
        // visit.
        c.exec("insert into treat (NUMBER, TREATDETAIL) values ('HN-77', 'อื่น')");
        para = c.exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, PRICEBUY, NUM, USE1) "
                      "values ('P1', 'Paracetamol', 'Tylenol 500', 'เม็ด', 2, 1, 100, 'ครั้งละ 1 เม็ด')").lastInsertId;
        paraTwin = c.exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, NUM) "
                          "values ('P2', 'Paracetamol', 'Sara', 'ขวด', 35, 3)").lastInsertId;
        c.exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, NUM) "
               "values ('A1', 'Amoxicillin', 'Amoxil', 'แคปซูล', 4, 50)");
        // 'CBC 50%' holds a literal percent sign, so pickListFilters can check that "%" is not a
        // wildcard.
        c.exec("insert into lab (NAME, PRICE) values ('CBC', 150), ('CBC 50%', 90), ('FBS', 60)");
        c.exec("insert into other (NAME, PRICE) values ('ทำแผล', 100), ('ฉีดยา', 50)");
    }
    db::Connection &c() { return tdb.conn(); }
    // Reads one value as text, so several columns joined with concat_ws compare in one QCOMPARE.
    QString text(const QString &sql, const db::Params &p = {}) { return c().scalar(sql, p).toString(); }
    // Current stock (NUM) of one drug, used to check that adding and removing drug lines moves it.
    qint64 stock(qint64 drug) { return c().scalar("select NUM from drug where I = :i", {{":i", drug}}).toLongLong(); }
};

// Reads the NAME of every row in order; it takes a pointer because the page exposes its queries as
// pointers.
QStringList names(db::Query *q)
{
    QStringList out;
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->fieldAt(r, "NAME").asString();
    return out;
}

} // namespace

class TestPastVisits : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;
    std::unique_ptr<PastVisitsPage> page;

    void openPage()
    {
        // The page works on the fixture's connection, so the direct checks in a test see every
        // write it makes.
        page = std::make_unique<PastVisitsPage>(f->c());
        testTableModels(page.get());
        // Lines the page adds are credited to this author.
        page->author = [] { return orders::LineAuthor{99, QStringLiteral("พยาบาล ก")}; };
        page->resize(1000, 650);
        page->show();
        // Loading the patient puts the page on the newest visit, which most tests take as their
        // starting point.
        page->loadPatient("HN-7");
    }
    // Moves the page's visit list to a row. Because the list is oldest first, row i must show
    // visits[i]; the comparison checks that as well.
    void showVisit(int index)
    {
        page->Query37->moveTo(index);
        QCOMPARE(page->currentTreatId(), f->visits[index]);
    }

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        // The page goes first because it holds a reference to the fixture's connection.
        page.reset();
        f.reset();
    }

    // ---- the rules without the window ----

    void notesSavedAsTyped()
    {
        // Quotes, newlines, semicolons and backslashes must come back exactly as typed.
        pastvisits::VisitNotes n;
        n.vitals = QStringList{"165", "60.5", "72", "18", "37.2", "120/80"};
        n.symptoms = "ปวดหัว 'มาก'\nสองวัน";
        n.examination = "ปกติ";
        n.diagnosis = "ไมเกรน";
        n.treatment = "พัก; ดื่มน้ำ \\ มาก";
        // saveVisitCorrections receives the visit as loaded and the edited notes; here the loaded
        // copy is current, so the save goes through.
        pastvisits::saveVisitCorrections(f->c(), f->visits[1], pastvisits::loadVisit(f->c(), f->visits[1]), n);

        const pastvisits::VisitNotes back = pastvisits::loadVisit(f->c(), f->visits[1]);
        QCOMPARE(back.vitals, n.vitals);
        QCOMPARE(back.symptoms, n.symptoms);
        QCOMPARE(back.treatment, n.treatment);
        QCOMPARE(back.doctorName, QStringLiteral("หมอ 2"));
        // Only that visit changed.
        QCOMPARE(pastvisits::loadVisit(f->c(), f->visits[0]).symptoms, QStringLiteral("ไอ 1"));
        QCOMPARE(pastvisits::loadVisit(f->c(), f->visits[2]).vitals.value(0), QStringLiteral("172"));
        // No visit: nothing changes, nothing fails.
        pastvisits::saveVisitCorrections(f->c(), 0, pastvisits::VisitNotes{}, n);
        QCOMPARE(f->c().scalar("select count(*) from treat where TREATDETAIL1 = 'ปกติ'").toInt(), 1);
        // Loading visit 0 gives empty notes instead of failing.
        QCOMPARE(pastvisits::loadVisit(f->c(), 0).symptoms, QString());
    }

    void usageLinesFromMemo_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two lines") << "ครั้งละ 1 เม็ด\nวันละ 3 ครั้ง" << QStringList{"ครั้งละ 1 เม็ด", "วันละ 3 ครั้ง", "", ""};
        QTest::newRow("six lines") << "a\nb\nc\nd\ne\nf" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("empty") << "" << QStringList{"", "", "", ""};
        QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b", "", ""};
    }
    void usageLinesFromMemo()
    {
        QFETCH(QString, memo);
        QFETCH(QStringList, lines);
        QCOMPARE(pastvisits::usageLinesFromMemo(memo), lines);
    }

    void usageLinesAndResultSaved()
    {
        auto &c = f->c();
        const orders::LineAuthor a{99, "x"};
        const qint64 drugLine = orders::addDrugLine(c, f->visits[0], f->para, 1, a);
        // USE3 and USE4 are set first so the test can see that saveUsageLines clears the fields
        // the new memo does not reach.
        c.exec("update sell set USE3 = 'old', USE4 = 'old' where SELLID = :s", {{":s", drugLine}});
        pastvisits::saveUsageLines(c, drugLine, "วันละ 2 ครั้ง\nก่อนนอน 'ด้วย'");
        QCOMPARE(f->text("select concat_ws('|', USE1, USE2, USE3, USE4) from sell where SELLID = :s", {{":s", drugLine}}),
                 QStringLiteral("วันละ 2 ครั้ง|ก่อนนอน 'ด้วย'||"));

        const qint64 labA = orders::addPriceListLine(c, f->visits[0], LineType::Lab, "CBC", a);
        const qint64 labB = orders::addPriceListLine(c, f->visits[0], LineType::Lab, "FBS", a);
        // The lab result is found by line id and test name; labB, the FBS line, keeps no result.
        pastvisits::saveLabResult(c, labA, "CBC", "Hb 13.5\nWBC 7000");
        QCOMPARE(f->text("select LABDETAIL from sell where SELLID = :s", {{":s", labA}}), QStringLiteral("Hb 13.5\nWBC 7000"));
        QCOMPARE(f->text("select coalesce(LABDETAIL, '-') from sell where SELLID = :s", {{":s", labB}}), QStringLiteral("-"));
        // The id and the name must both match.
        pastvisits::saveLabResult(c, labB, "CBC", "wrong line");
        // labB's id paired with the name CBC matches no line, so nothing is written.
        QCOMPARE(f->text("select coalesce(LABDETAIL, '-') from sell where SELLID = :s", {{":s", labB}}), QStringLiteral("-"));
    }

    // A text its column cannot hold is refused with a message naming the
    // field; nothing of that save is written.
    void tooLongOrUnstorableRefused_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("blood pressure") << "vitals" << "120/80 mmHg" << "ความดัน ยาวเกินไป (ไม่เกิน 10 ตัวอักษร)";
        QTest::newRow("diagnosis letter") << "diagnosis" << QStringLiteral("ไข้ \U0001F637")
                                          << QStringLiteral("วินิจฉัยโรค มีตัวอักษรที่บันทึกไม่ได้: \U0001F637");
        // 41 characters, one over the 40 a usage line holds; a first line that fits goes before
        // it.
        QTest::newRow("usage line") << "usage" << QString(41, QChar(u'ก'))
                                    << "วิธีใช้ ยาวเกินไป (ไม่เกิน 40 ตัวอักษร)";
        QTest::newRow("lab result") << "result" << QString(201, QChar(u'ก'))
                                    << "ผลแล็บ ยาวเกินไป (ไม่เกิน 200 ตัวอักษร)";
    }
    void tooLongOrUnstorableRefused()
    {
        QFETCH(QString, save);
        QFETCH(QString, value);
        QFETCH(QString, message);
        auto &c = f->c();
        const orders::LineAuthor a{99, "x"};
        const qint64 drugLine = orders::addDrugLine(c, f->visits[0], f->para, 1, a);
        const qint64 labLine = orders::addPriceListLine(c, f->visits[0], LineType::Lab, "CBC", a);
        const pastvisits::VisitNotes shown = pastvisits::loadVisit(c, f->visits[0]);
        pastvisits::VisitNotes edited = shown;
        // A good correction saved with the bad one must be dropped too, so the whole save is
        // refused.
        edited.vitals[0] = "180";                    // a good correction beside the bad one
        // Visit fields, the drug line's usage and the lab result are read together before the
        // save, so any partial write changes this text.
        const QString before = f->text(
            "select concat_ws('|', t.DAY1, t.DAY6, t.TREATDETAIL2, s.USE1, coalesce(l.LABDETAIL, '-')) "
            "from treat t, sell s, sell l where t.TREATID = :t and s.SELLID = :s and l.SELLID = :l",
            {{":t", f->visits[0]}, {":s", drugLine}, {":l", labLine}});
        try {
            if (save == "vitals") {
                edited.vitals[5] = value;
                pastvisits::saveVisitCorrections(c, f->visits[0], shown, edited);
            } else if (save == "diagnosis") {
                edited.diagnosis = value;
                pastvisits::saveVisitCorrections(c, f->visits[0], shown, edited);
            } else if (save == "usage") {
                pastvisits::saveUsageLines(c, drugLine, "วันละ 1 ครั้ง\n" + value);
            } else {
                pastvisits::saveLabResult(c, labLine, "CBC", value);
            }
            // Reached only if the save threw nothing.
            QFAIL("not refused");
        } catch (const VisitInputRefused &e) {
            QCOMPARE(e.message(), message);
        }
        // After the refusal every field must still read as before, the good correction included.
        QCOMPARE(f->text("select concat_ws('|', t.DAY1, t.DAY6, t.TREATDETAIL2, s.USE1, coalesce(l.LABDETAIL, '-')) "
                         "from treat t, sell s, sell l where t.TREATID = :t and s.SELLID = :s and l.SELLID = :l",
                         {{":t", f->visits[0]}, {":s", drugLine}, {":l", labLine}}),
                 before);
    }

    // Pick lists match names that start with the typed text; "%" and "_" are
    // plain characters.
    void pickListFilters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("all") << "" << QStringList{"CBC", "CBC 50%", "FBS"};
        QTest::newRow("prefix") << "CB" << QStringList{"CBC", "CBC 50%"};
        QTest::newRow("any case") << "fb" << QStringList{"FBS"};
        QTest::newRow("percent is plain") << "CBC 50%" << QStringList{"CBC 50%"};
        // A lone "%" matches no name, so it is not a wildcard.
        QTest::newRow("percent alone") << "%" << QStringList{};
        QTest::newRow("underscore is plain") << "CB_" << QStringList{};
        // A quote finds nothing and must not break the query.
        QTest::newRow("quote") << "C'" << QStringList{};
    }
    void pickListFilters()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        db::Query q(f->c());
        pastvisits::openPriceList(q, LineType::Lab, typed);
        QCOMPARE(names(&q), found);
    }

    void drugPickLists()
    {
        db::Query q(f->c());
        // "Ty" is matched against NAMECHEM and finds only para's 'Tylenol 500'.
        pastvisits::openTradeNameList(q, "Ty");
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field("I").asInt64(), f->para);
        // "Para" matches the shared NAMETRADE of both paracetamol drugs.
        pastvisits::openGenericNameList(q, "Para");
        QCOMPARE(q.recordCount(), 2);
        pastvisits::openTradeNamesOfGeneric(q, "Paracetamol");
        // Listing one NAMETRADE returns both drugs that carry it, and the second row is paraTwin.
        QCOMPARE(q.fieldAt(1, "NAMECHEM").asString(), QStringLiteral("Sara"));
    }

    // ---- the page ----

    // A click on the drug label or in a name box opens its pick lists; a
    // click on the inner tab closes them.
    void pickListsOpenByClick_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("drug label, trade names") << 1 << "Label284" << "ชื่อทางการค้า" << QStringList{"Panel81"};
        // In generic mode the label opens both panels; in trade-name mode only Panel81.
        QTest::newRow("drug label, generic names") << 1 << "Label284" << "ชื่อสามัญทางยา"
                                                   << QStringList{"Panel80", "Panel81"};
        QTest::newRow("drug name box") << 1 << "Edit68" << "ชื่อทางการค้า" << QStringList{"Panel81"};
        QTest::newRow("laboratory box") << 2 << "Edit73" << "" << QStringList{"Panel82"};
        QTest::newRow("other box") << 3 << "Edit96" << "" << QStringList{"Panel92"};
    }
    void pickListsOpenByClick()
    {
        QFETCH(int, tab);
        QFETCH(QString, control);
        QFETCH(QString, mode);
        QFETCH(QStringList, shown);
        openPage();
        page->PageControl20->setCurrentIndex(tab);
        if (!mode.isEmpty())
            page->ComboBox26->setCurrentText(mode);
        const QMap<QString, QWidget *> controls{{"Label284", page->Label284}, {"Edit68", page->Edit68},
                                                {"Edit73", page->Edit73}, {"Edit96", page->Edit96}};
        const QMap<QString, QWidget *> panels{{"Panel80", page->Panel80}, {"Panel81", page->Panel81},
                                              {"Panel82", page->Panel82}, {"Panel92", page->Panel92}};
        QTest::mouseClick(controls.value(control), Qt::LeftButton);
        for (auto it = panels.cbegin(); it != panels.cend(); ++it)
            QCOMPARE(it.value()->isVisible(), shown.contains(it.key()));
        // A click inside the current inner tab page at (5, 5) must close every pick panel.
        QTest::mouseClick(page->PageControl20->currentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        for (QWidget *panel : panels)
            QVERIFY(!panel->isVisible());
    }

    void listShowsTheNewestVisit()
    {
        openPage();
        // The list holds HN-7's three visits, oldest first, yet the page stands on the newest.
        QCOMPARE(page->Query37->recordCount(), 3);
        QCOMPARE(page->Query37->fieldAt(0, "TREATID").asInt64(), f->visits[0]);
        QCOMPARE(page->currentTreatId(), f->visits[2]);
        QCOMPARE(page->DBEdit37->text(), QStringLiteral("HN-7"));
        QCOMPARE(page->DBComboBox4->currentText(), QStringLiteral("นาย"));
        QCOMPARE(page->DBEdit39->text(), QStringLiteral("ใจดี"));
        QCOMPARE(page->LaDoc->text(), QStringLiteral("หมอ 3"));
        QCOMPARE(page->day13->text(), QStringLiteral("172"));
        QCOMPARE(page->Memo44->toPlainText(), QStringLiteral("ไอ 3"));

        // Another visit reloads every field and the line lists.
        orders::addPriceListLine(f->c(), f->visits[0], LineType::Lab, "FBS", {99, "x"});
        // The lab line is added to visit 0 before switching to it, so the switch must re-read the
        // line lists as well as the fields.
        showVisit(0);
        QCOMPARE(page->LaDoc->text(), QStringLiteral("หมอ 1"));
        QCOMPARE(page->Memo44->toPlainText(), QStringLiteral("ไอ 1"));
        QCOMPARE(names(page->Query38), QStringList{"FBS"});

        // A patient without visits empties the page.
        f->c().exec("insert into patience (NUMBER) values ('HN-0')");
        // HN-0 exists but has no visits, so the current id falls to 0 and every field and line
        // list is emptied.
        page->loadPatient("HN-0");
        QCOMPARE(page->currentTreatId(), qint64(0));
        QCOMPARE(page->LaDoc->text(), QString());
        QCOMPARE(page->Memo44->toPlainText(), QString());
        QCOMPARE(page->Query38->recordCount(), 0);
    }

    // The title shows as stored, also one of the record tab's titles that
    // this tab's short list lacks, and a patient without one shows none.
    void titleShownAsStored_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("in the short list") << "นาง";
        QTest::newRow("doctor") << "ดร.";
        QTest::newRow("physician") << "นพ.";
        QTest::newRow("English") << "Mr.";
        QTest::newRow("none") << "";
    }
    void titleShownAsStored()
    {
        QFETCH(QString, title);
        f->c().exec("insert into patience (NUMBER, NAMET, NAMEF) values ('HN-8', :t, 'ปรีชา')", {{":t", title}});
        // Opening HN-7 first checks that a title not in the combo box's list still replaces the
        // previous one.
        openPage();   // shows HN-7, titled นาย, first
        page->loadPatient("HN-8");
        QCOMPARE(page->DBComboBox4->currentText(), title);
        QCOMPARE(page->DBEdit38->text(), QStringLiteral("ปรีชา"));
    }

    // The shown visit is saved; the list is then read again and stands on
    // its first visit.
    void savingNotesOfTheSecondVisit()
    {
        openPage();
        showVisit(1);
        page->day23->setText("58");
        page->Memo46->setPlainText("ภูมิแพ้\nจมูก");
        // The button saves the shown visit, visit 1; visit 2's TREATDETAIL2 stays untouched.
        page->Button1->click();
        QCOMPARE(f->text("select concat_ws('|', DAY2, TREATDETAIL2, TREATDETAIL) from treat where TREATID = :t",
                         {{":t", f->visits[1]}}),
                 QStringLiteral("58|ภูมิแพ้\nจมูก|ไอ 2"));
        QCOMPARE(f->text("select TREATDETAIL2 from treat where TREATID = :t", {{":t", f->visits[2]}}),
                 QStringLiteral("ไข้หวัด"));
        // After the save the list is read again and stands on its first visit, not on the one just
        // saved.
        QCOMPARE(page->currentTreatId(), f->visits[0]);
        QCOMPARE(page->Memo44->toPlainText(), QStringLiteral("ไอ 1"));
    }

    // The doctor writes the newest visit on another workstation while the tab
    // shows it; a save here (the button, or the session end with no edit)
    // must not put the texts read earlier back over the doctor's: with no
    // edit it writes nothing and says nothing, and a correction made on the
    // visit as it was read is refused, told, and the tab shows the visit anew.
    void saveKeepsWhatOthersWroteMeanwhile_data()
    {
        QTest::addColumn<QString>("editedHeight");
        QTest::addColumn<QString>("expected");   // DAY1|TREATDETAIL|TREATDETAIL2|DAY6
        QTest::addColumn<QStringList>("told");
        // The height left at its read value 172 counts as no edit, so the save writes nothing and
        // no message appears.
        QTest::newRow("nothing edited: nothing written") << "172" << "172|ไอมาก|ทอนซิลอักเสบ|130/85" << QStringList();
        QTest::newRow("height corrected: refused") << "173" << "172|ไอมาก|ทอนซิลอักเสบ|130/85"
                                                   << QStringList{pastvisits::kVisitChangedMessage};
    }
    void saveKeepsWhatOthersWroteMeanwhile()
    {
        QFETCH(QString, editedHeight);
        QFETCH(QString, expected);
        QFETCH(QStringList, told);
        MessageSpy spy;
        openPage();
        QCOMPARE(page->day13->text(), QStringLiteral("172"));
        // Another workstation changes the newest visit after the page has read it.
        f->c().exec("update treat set TREATDETAIL = 'ไอมาก', TREATDETAIL2 = 'ทอนซิลอักเสบ', DAY6 = '130/85' "
                    "where TREATID = :t", {{":t", f->visits[2]}});
        page->day13->setText(editedHeight);
        // Calls the slot directly, as the session end does, rather than clicking the button.
        page->Button1Click();
        QCOMPARE(f->text("select concat_ws('|', DAY1, TREATDETAIL, TREATDETAIL2, DAY6) from treat where TREATID = :t",
                         {{":t", f->visits[2]}}),
                 expected);
        QCOMPARE(spy.texts(), told);
        if (!told.isEmpty()) {
            // After the refusal the page shows the same visit reloaded with the doctor's texts.
            QCOMPARE(page->currentTreatId(), f->visits[2]);
            QCOMPARE(page->Memo44->toPlainText(), QStringLiteral("ไอมาก"));
        }
    }

    // Every write of the tab goes to the visit as the tab read it: after a
    // write at another desk (here the doctor's, as a desk of any release
    // makes it) it is refused, nothing written, told, and the visit shown
    // anew; on the visit as read it goes through and gives the visit a new
    // stamp, so a page that read the visit before is refused in turn.
    void everyWriteComparesTheStamp_data()
    {
        QTest::addColumn<QString>("write");
        for (const char *w : {"notes", "usage lines", "drug line removed", "lab result", "lab line added",
                              "lab line removed", "other charge added", "other charge removed"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void everyWriteComparesTheStamp()
    {
        QFETCH(QString, write);
        const qint64 t = f->visits[2];
        // One drug, one lab and one other line on the newest visit give each remove button a line
        // to act on.
        f->c().exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE, PRICETOTAL, DRUGI) "
                    "values (:t, 1, 'P1', 'Tylenol 500', 2, 2, 4, :d), (:t, 0, '', 'CBC', 1, 150, 150, NULL), "
                    "(:t, 2, '', 'ทำแผล', 1, 100, 100, NULL)", {{":t", t}, {":d", f->para}});
        // The snapshot covers the visit's sell lines, its treat texts and the drug stock, so a
        // partial write of any kind changes it.
        const auto snapshot = [this, t] {
            QStringList rows;
            QSqlQuery q = f->c().run("select concat_ws('|', SELLID, NAME, QUANTITY, USE1, LABDETAIL) from sell "
                                     "where TREATID = :t order by SELLID", {{":t", t}});
            while (q.next())
                rows << q.value(0).toString();
            rows << f->text("select concat_ws('|', DAY1, TREATDETAIL, TREATDETAIL1) from treat where TREATID = :t",
                            {{":t", t}});
            rows << f->text("select NUM from drug where I = :i", {{":i", f->para}});
            return rows;
        };
        const auto doIt = [&] {
            if (write == "notes") {
                page->Memo45->setPlainText(QStringLiteral("คอแดง"));
                page->Button1Click();
            } else if (write == "usage lines") {
                page->Memo22->setPlainText(QStringLiteral("ก่อนนอน"));
                page->Button2Click();
            } else if (write == "drug line removed") {
                page->Button58Click();
            } else if (write == "lab result") {
                page->Memo24->setPlainText(QStringLiteral("ปกติ"));
                page->Button3Click();
            } else if (write == "lab line added") {
                page->Edit73->setText("FBS");
                page->Button60Click();
            } else if (write == "lab line removed") {
                page->Button59Click();
            } else if (write == "other charge added") {
                page->Edit96->setText(QStringLiteral("ฉีดยา"));
                page->Button67Click();
            } else {
                page->Button66Click();
            }
        };
        MessageSpy spy;
        openPage();
        QCOMPARE(page->currentTreatId(), t);
        // Changes the visit after the page read it, so the page's copy is stale for every kind of
        // write.
        f->c().exec("update treat set TREATDETAIL = 'หมอแก้' where TREATID = :t", {{":t", t}});
        const QStringList before = snapshot();
        doIt();
        QCOMPARE(spy.texts(), QStringList{pastvisits::kVisitChangedMessage});
        QCOMPARE(snapshot(), before);
        // The refused page stays on the same visit and shows the text written behind its back.
        QCOMPARE(page->currentTreatId(), t);
        QCOMPARE(page->Memo44->toPlainText(), QStringLiteral("หมอแก้"));

        // Read anew: it goes through, with a new stamp.
        spy.clear();
        // The refusal reloaded the visit, so the same write now matches; its STAMP is read to
        // check it changes.
        const qint64 stamp = f->c().scalar("select STAMP from treat where TREATID = :t", {{":t", t}}).toLongLong();
        doIt();
        QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join('|')));
        QVERIFY(snapshot() != before);
        // A write that goes through gives the visit a new STAMP, so another page that read it
        // earlier is refused in turn.
        QVERIFY(f->c().scalar("select STAMP from treat where TREATID = :t", {{":t", t}}).toLongLong() != stamp);
    }

    // A write asked for while the server is away is told as not made, also
    // once the tab has told the outage: the user asked for it. Nothing is
    // written, then or when the server is back.
    void writeInAToldOutageIsTold_data()
    {
        QTest::addColumn<QString>("write");
        for (const char *w : {"notes", "usage lines", "lab result", "lab line added", "other charge added"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void writeInAToldOutageIsTold()
    {
        QFETCH(QString, write);
        const qint64 t = f->visits[2];
        f->c().exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE, PRICETOTAL, DRUGI) "
                    "values (:t, 1, 'P1', 'Tylenol 500', 2, 2, 4, :d), (:t, 0, '', 'CBC', 1, 150, 150, NULL)",
                    {{":t", t}, {":d", f->para}});
        const auto stored = [this, t] {
            QStringList rows;
            QSqlQuery q = f->c().run("select concat_ws('|', SELLID, NAME, USE1, LABDETAIL) from sell "
                                     "where TREATID = :t order by SELLID", {{":t", t}});
            while (q.next())
                rows << q.value(0).toString();
            rows << f->text("select concat_ws('|', TREATDETAIL1, STAMP) from treat where TREATID = :t", {{":t", t}});
            return rows;
        };
        // The relay sits between the tab's own connection and the test database, so the server can
        // be taken away while the fixture still reads directly.
        ServerRelay relay;
        // A separately named connection, so only the tab loses the server and the fixture's
        // connection keeps reading the database.
        db::Connection desk(QStringLiteral("desk"));
        desk.setTarget(relay.target(f->tdb));
        desk.connect();
        PastVisitsPage tab(desk);
        tab.resize(1000, 650);
        tab.show();
        // The tab must be exposed before clicks reach its buttons and messages can be shown.
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.loadPatient("HN-7");
        QCOMPARE(tab.currentTreatId(), t);
        const auto doIt = [&] {
            if (write == "notes") {
                tab.Memo45->setPlainText(QStringLiteral("คอแดง"));
                tab.Button1->click();
            } else if (write == "usage lines") {
                tab.Memo22->setPlainText(QStringLiteral("ก่อนนอน"));
                tab.Button2->click();
            } else if (write == "lab result") {
                tab.Memo24->setPlainText(QStringLiteral("ปกติ"));
                tab.Button3->click();
            } else if (write == "lab line added") {
                tab.Edit73->setText("FBS");
                tab.Button60->click();
            } else {
                tab.Edit96->setText(QStringLiteral("ฉีดยา"));
                tab.Button67->click();
            }
        };
        const QStringList before = stored();

        MessageSpy spy;
        // From here the relay refuses the tab's connection, so the tab's next access finds the
        // server away.
        relay.takeAway(QStringLiteral("refused"));
        doIt();
        // The first attempt tells at least the outage and the write; the exact count is kept as
        // the baseline for the second attempt.
        const qsizetype told = spy.shown().size();
        QVERIFY(told >= 1);
        // The outage told: the pick list's search typed with it is not told
        // again, the write is.
        doIt();
        // Exactly one more message, for the write, shows the outage is not told twice.
        QVERIFY2(spy.shown().size() == told + 1, qPrintable(spy.texts().join('|')));
        relay.setUp(true);
        // The connection may take several seconds to come back, so the check waits for up to 8000
        // ms.
        QTRY_VERIFY_WITH_TIMEOUT(!desk.isOutOfReach(), 8000);
        // Once the server is back, nothing of either attempt has reached the database.
        QCOMPARE(stored(), before);
    }

    // Drug line picked by typing, added with Enter, the stock going down,
    // then removed and the stock back.
    void drugLineAddedAndRemoved()
    {
        MessageSpy spy;
        openPage();
        showVisit(1);
        page->PageControl20->setCurrentWidget(page->TabSheet54);
        page->Edit68->setFocus();
        QTest::keyClicks(page->Edit68, "Tyl");
        QVERIFY(page->Panel81->isVisible());
        QCOMPARE(page->Query8->recordCount(), 1);
        // Enter takes the single match. It closes the panel and fills the name, the unit and a
        // default quantity of 1.
        QTest::keyClick(page->Edit68, Qt::Key_Return);
        QVERIFY(!page->Panel81->isVisible());
        QCOMPARE(page->Edit68->text(), QStringLiteral("Tylenol 500"));
        QCOMPARE(page->Label286->text(), QStringLiteral("เม็ด"));
        QCOMPARE(page->Edit70->currentText(), QStringLiteral("1"));
        page->Edit70->setEditText("12");
        // Enter in the quantity box adds the line with 12 units.
        QTest::keyClick(page->Edit70->lineEdit(), Qt::Key_Return);

        QCOMPARE(spy.texts(), QStringList());
        // Stock goes from 100 to 100 - 12 = 88.
        QCOMPARE(f->stock(f->para), qint64(88));
        QCOMPARE(names(page->Query49), QStringList{"Tylenol 500"});
        // The line amount is 12 units at price 2, which is 24.
        QCOMPARE(page->Query49->field("PRICETOTAL").asDouble(), 24.0);
        // Price and line amount read as money, as on every other page.
        QCOMPARE(page->DBGrid53->model()->index(0, 3).data().toString(), QStringLiteral("2.00"));
        QCOMPARE(page->DBGrid53->model()->index(0, 4).data().toString(), QStringLiteral("24.00"));
        QCOMPARE(page->Query49->field("TREATID").asInt64(), f->visits[1]);
        // The usage memo is loaded from the drug's USE1 and padded to four lines, hence the three
        // trailing newlines.
        QCOMPARE(page->Memo22->toPlainText(), QStringLiteral("ครั้งละ 1 เม็ด\n\n\n"));
        QCOMPARE(page->Edit68->text(), QString());

        page->Button58->click();
        // Removing the line returns the 12 units, back to 100.
        QCOMPARE(f->stock(f->para), qint64(100));
        QCOMPARE(page->Query49->recordCount(), 0);
    }

    void drugLineRefused_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("above the stock") << "4" << "จำนวนยาที่มีในสต๊อกยามีไม่พอ";
        QTest::newRow("no quantity") << "" << "กรุณาระบุจำนวน";
        QTest::newRow("zero") << "0" << "กรุณาระบุจำนวน";
        QTest::newRow("part of a unit") << "1.5" << "กรุณาระบุจำนวน";
    }
    void drugLineRefused()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        MessageSpy spy;
        openPage();
        // Generic mode: the generic name, then its trade names.
        page->ComboBox26->setCurrentText("ชื่อสามัญทางยา");
        page->Edit68->setFocus();
        QTest::keyClicks(page->Edit68, "Para");
        QVERIFY(page->Panel80->isVisible());
        QCOMPARE(page->Query39->recordCount(), 2);
        // Moving in the generic names lists the trade names of the one reached.
        QTest::keyClick(page->Edit68, Qt::Key_Down);
        QCOMPARE(page->Query8->recordCount(), 2);
        page->Query8->moveTo(1);
        page->DBGrid58DblClick();
        QCOMPARE(page->Edit68->text(), QStringLiteral("Sara"));
        QCOMPARE(page->Label286->text(), QStringLiteral("ขวด"));
        page->Edit70->setEditText(quantity);
        // Adding through the slot must show the message and leave paraTwin's stock and sell
        // untouched.
        page->Button57Click();
        QCOMPARE(spy.texts(), QStringList{message});
        QCOMPARE(f->stock(f->paraTwin), qint64(3));
        QCOMPARE(f->c().scalar("select count(*) from sell").toInt(), 0);
    }

    void quantityTakesDigitsOnly()
    {
        MessageSpy spy;
        openPage();
        page->Edit70->lineEdit()->setFocus();
        QTest::keyClicks(page->Edit70->lineEdit(), "2x5");
        // The 'x' is refused and dropped, and the '5' typed after it is still kept.
        QCOMPARE(page->Edit70->currentText(), QStringLiteral("25"));   // the key after the refused one kept
        // The message appears only after typing pauses, so the check retries until it shows.
        QTRY_COMPARE(spy.texts(), QStringList{"กรุณาใส่ค่าที่เป็นตัวเลข"});   // once typing pauses
    }

    // Enter adds the list's current row; the result typed next belongs to
    // the new test, even when it is not the visit's first one.
    void labLineAddedWithItsResult()
    {
        MessageSpy spy;
        openPage();
        // An FBS line already on the newest visit makes the new lab line the second one. The
        // result must then go to the current line, not the first.
        orders::addPriceListLine(f->c(), f->visits[2], LineType::Lab, "FBS", {99, "x"});
        page->loadPatient("HN-7");
        page->PageControl20->setCurrentWidget(page->TabSheet55);
        page->Edit73->setFocus();
        QTest::keyClicks(page->Edit73, "CB");
        QVERIFY(page->Panel82->isVisible());
        // Down moves from 'CBC' to 'CBC 50%', so Enter adds the row reached, not the typed text.
        QTest::keyClick(page->Edit73, Qt::Key_Down);
        QTest::keyClick(page->Edit73, Qt::Key_Return);
        QVERIFY(!page->Panel82->isVisible());
        QCOMPARE(names(page->Query38), (QStringList{"FBS", "CBC 50%"}));
        QCOMPARE(page->Query38->field("NAME").asString(), QStringLiteral("CBC 50%"));
        QCOMPARE(page->Query38->field("PRICE").asDouble(), 90.0);

        page->Memo24->setPlainText("ปกติ");
        page->Button3->click();
        QCOMPARE(f->text("select LABDETAIL from sell where NAME = 'CBC 50%'"), QStringLiteral("ปกติ"));
        QCOMPARE(f->text("select coalesce(LABDETAIL, '-') from sell where NAME = 'FBS'"), QStringLiteral("-"));

        // The same test again is refused.
        page->Edit73->setText("CBC 50%");
        // Adding a test already on the visit is refused with its message and clears the box.
        page->Button60Click();
        QCOMPARE(spy.texts(), QStringList{"รายการแล็บมีอยู่ในรายการแล้ว"});
        QCOMPARE(page->Edit73->text(), QString());

        // An empty pick list adds no blank line.
        page->Edit73->setText("ไม่มี");
        // The name matches nothing, so the pick list is empty and pickLab must add no line.
        QCOMPARE(page->Query1a->recordCount(), 0);
        page->pickLab();
        QCOMPARE(page->Query38->recordCount(), 2);

        // "-" removes the current line.
        page->Query38->moveTo(0);
        // Row 0 is FBS, so removing it leaves the CBC 50% line.
        page->Button59->click();
        QCOMPARE(names(page->Query38), QStringList{"CBC 50%"});
        // The duplicate refusal is still the only message shown.
        QCOMPARE(spy.texts().size(), 1);
    }

    // An other charge added to an older visit; the tab then shows the newest.
    void otherChargeOnAnOlderVisit()
    {
        openPage();
        showVisit(0);
        // The prefix matches only one other charge, which pickOther adds at its list price of 50
        // with type 2.
        page->Edit96->setText("ฉีด");
        page->pickOther();
        QCOMPARE(f->text("select concat_ws('|', NAME, PRICE, TYPE, TREATID) from sell"),
                 QStringLiteral("ฉีดยา|50|2|%1").arg(f->visits[0]));
        // After the add the page moves to the newest visit, so visit 0 must be shown again to see
        // the line.
        QCOMPARE(page->currentTreatId(), f->visits[2]);
        showVisit(0);
        QCOMPARE(names(page->Query54), QStringList{"ฉีดยา"});
        page->Button66->click();
        QCOMPARE(page->Query54->recordCount(), 0);
        QCOMPARE(f->c().scalar("select count(*) from sell").toInt(), 0);
    }

    // Each box of the tab keeps a paste longer than its column whole; its
    // save refuses it naming the box, and nothing of the visit is written.
    void overlongPasteRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message");
        // Each length is above the box's column limit: one over for most boxes, and 200 against 40
        // for the usage memo.
        QTest::newRow("blood pressure") << "day63" << 11 << "ความดัน ยาวเกินไป (ไม่เกิน 10 ตัวอักษร)";
        QTest::newRow("symptoms") << "Memo44" << 256 << "อาการ ยาวเกินไป (ไม่เกิน 255 ตัวอักษร)";
        QTest::newRow("usage") << "Memo22" << 200 << "วิธีใช้ ยาวเกินไป (ไม่เกิน 40 ตัวอักษร)";
        QTest::newRow("lab result") << "Memo24" << 201 << "ผลแล็บ ยาวเกินไป (ไม่เกิน 200 ตัวอักษร)";
        QTest::newRow("lab name") << "Edit73" << 201 << "ชื่อแล็บ ยาวเกินไป (ไม่เกิน 200 ตัวอักษร)";
        QTest::newRow("other charge name") << "Edit96" << 201 << "ชื่อรายการ ยาวเกินไป (ไม่เกิน 200 ตัวอักษร)";
    }
    void overlongPasteRefused()
    {
        QFETCH(QString, box);
        QFETCH(int, length);
        QFETCH(QString, message);
        orders::addDrugLine(f->c(), f->visits[2], f->para, 1, {99, "x"});
        orders::addPriceListLine(f->c(), f->visits[2], LineType::Lab, "CBC", {99, "x"});
        openPage();
        // Summarises every visit with its lines, so a write to any visit, not only the shown one,
        // changes the result.
        const QString rows = "select concat_ws('|', t.TREATID, t.DAY6, t.TREATDETAIL, "
                             "group_concat(concat_ws(':', s.NAME, s.USE1, s.USE2, s.LABDETAIL) order by s.SELLID)) "
                             "from treat t left join sell s on s.TREATID = t.TREATID group by t.TREATID "
                             "order by t.TREATID";
        auto visitRows = [&] {
            QStringList out;
            QSqlQuery q = f->c().run(rows);
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        const QStringList before = visitRows();

        const QMap<QString, QWidget *> boxes{{"day63", page->day63},   {"Memo44", page->Memo44},
                                             {"Memo22", page->Memo22}, {"Memo24", page->Memo24},
                                             {"Edit73", page->Edit73}, {"Edit96", page->Edit96}};
        QWidget *w = boxes.value(box);
        auto text = [w] {
            if (auto *m = qobject_cast<QPlainTextEdit *>(w))
                return m->toPlainText();
            return static_cast<QLineEdit *>(w)->text();
        };
        // The paste replaces the box's whole content; the box must keep all of it.
        const QString pasted(length, QChar(u'ก'));
        QApplication::clipboard()->setText(pasted);
        if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
            m->selectAll();
            m->paste();
        } else {
            static_cast<QLineEdit *>(w)->selectAll();
            static_cast<QLineEdit *>(w)->paste();
        }
        QCOMPARE(text(), pasted);

        MessageSpy spy;
        // Each box is saved by its own button; the blood-pressure and symptom boxes save through
        // the notes button.
        if (box == "Memo22")
            page->Button2->click();
        else if (box == "Memo24")
            page->Button3->click();
        else if (box == "Edit73")
            page->Button60->click();
        else if (box == "Edit96")
            page->Button67->click();
        else
            page->Button1->click();
        QCOMPARE(spy.texts(), QStringList{message});
        // After the refusal the box still holds the whole paste, so the user can shorten it.
        QCOMPARE(text(), pasted);
        QCOMPARE(visitRows(), before);
    }

    void usageLinesOnThePage()
    {
        openPage();
        orders::addDrugLine(f->c(), f->visits[2], f->para, 1, {99, "x"});
        // Reloading lists the drug line added behind the page's back, so the usage memo has a line
        // to save to.
        page->loadPatient("HN-7");
        page->Memo22->setPlainText("วันละ 1 ครั้ง\nเช้า");
        page->Button2->click();
        QCOMPARE(f->text("select concat_ws('|', USE1, USE2, USE3, USE4) from sell"),
                 QStringLiteral("วันละ 1 ครั้ง|เช้า||"));
        // After the save the memo is reloaded and padded to four lines.
        QCOMPARE(page->Memo22->toPlainText(), QStringLiteral("วันละ 1 ครั้ง\nเช้า\n\n"));
    }
};

// QTEST_MAIN builds the main function that runs the slots, with init and cleanup around each test.
QTEST_MAIN(TestPastVisits)
#include "tst_pastvisits.moc"
