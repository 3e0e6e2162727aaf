/*
 * Tests the appointment panel by calling its click handlers and sending it keys as a user would.
 * DoctorDesk gives the program's connection plus a second one that stands for another desk. Setup
 * rows are written, and stored appointments read back, on that second connection, so checks see
 * what was really stored; listedNumbers and listedIds read what the panel's own list model shows.
 * init builds the panel inside a fixed-size host widget and fills its links with fixed callbacks,
 * and most tests begin with SpeedButton81Click to open the panel for the visit's patient. The last
 * test wires the panel and the certificate editor into the doctor's window.
 */
#include "common/fieldcheck.h"
#include "db/pagedmodel.h"
#include "db/query.h"
#include "examination/appointmentpanel.h"
#include "examination/appointments.h"
#include "examination/certificateeditor.h"
#include "examination/formdoctor.h"
#include "examination/layouts/taform214.h"
#include "examination/layouts/taform22.h"
#include "visit/picklist.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "visit/examqueue.h"
#include "report/preview.h"
#include "support/doctordesk.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

using appointments::kAllDoctors;

namespace {

// The full name the panel's links give as the signed-in user, and one of the two names in the
// doctor box.
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
// A second user's full name, the doctor for most bookings made by the other desk.
const QString kOther = QStringLiteral("พญ.วิไล ใจงาม");

// One stored appointment row, as rows() reads it straight from the table.
struct Row
{
    qint64 id;
    QString number, doctor;
    QDate date;
    QTime begin, end;
    QString details;
};

} // namespace

// The appointment panel through its command sequences: this desk on the
// program's connection, another desk on a second one.
class TestAppointments : public QObject
{
    Q_OBJECT

    std::unique_ptr<DoctorDesk> desk;
    // Owns the panel: p is the host's child, so p is only a pointer to it and is cleared when the
    // host goes.
    std::unique_ptr<QWidget> host;
    AppointmentPanel *p = nullptr;
    // What links.visitPatient returns; resetting it leaves the panel with no visit patient.
    std::optional<AppointmentPatient> visit;

    db::Connection &conn() { return desk->conn(); }
    db::Connection &other() { return desk->other(); }

    // Every patient gets the same SOCSEC and ADD1 values, which the certificate test later expects
    // in its Edit3 and Edit4 boxes.
    void patient(const QString &hn, const QString &title, const QString &first, const QString &last)
    {
        other().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, ADD1) values (:n, :t, :f, :l, 40, 'ชาย')",
                     {{":n", hn}, {":t", title}, {":f", first}, {":l", last}});
    }
    // Books on the other connection from 09:00 to 10:00 and returns the new APPOINTMENTID, which
    // tests pass to select.
    qint64 book(const QString &hn, const QString &doctor, const QDate &day, const QString &details = {})
    {
        return other().exec("insert into appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, TIMELATER, "
                            "PROCEDURE_) values (:n, :d, :day, '09:00:00', '10:00:00', :p)",
                            {{":n", hn}, {":d", doctor}, {":day", day}, {":p", details}})
            .lastInsertId;
    }
    // Reads every stored row in key order, so rows()[0] is the earliest booking; the panel's
    // filters play no part.
    QList<Row> rows()
    {
        db::Query q(other());
        q.reopen("select * from appointment order by APPOINTMENTID");
        QList<Row> r;
        for (int i = 0; i < q.recordCount(); ++i)
            r << Row{q.fieldAt(i, "APPOINTMENTID").asInt64(), q.fieldAt(i, "NUMBER").asString(),
                     q.fieldAt(i, "DOCTORNAME").asString(), q.fieldAt(i, "APPOINTMENTDATE").asDate(),
                     q.fieldAt(i, "TIMEBEGIN").asTime(), q.fieldAt(i, "TIMELATER").asTime(),
                     q.fieldAt(i, "PROCEDURE_").asString()};
        return r;
    }
    // What the panel lists, in its model's order, as opposed to what the table holds.
    QStringList listedNumbers()
    {
        QStringList r;
        for (int i = 0; i < p->QueryAP->count(); ++i)
            r << p->QueryAP->value(i, "NUMBER").toString();
        return r;
    }
    QList<qint64> listedIds()
    {
        QList<qint64> r;
        for (int i = 0; i < p->QueryAP->count(); ++i)
            r << p->QueryAP->value(i, "APPOINTMENTID").toLongLong();
        return r;
    }
    void select(qint64 id) { p->selectAppointment(id); }
    qint64 selectedId() { return p->selectedValue("APPOINTMENTID").toLongLong(); }
    // Picks a patient as the user does: types a first-name prefix, moves in
    // the pick list and presses Enter.
    void pickByName(const QString &prefix, int down = 0)
    {
        // The box's click handler runs first, as a real click on the name box would trigger it.
        p->Edit31->setFocus();
        p->Edit31Click();
        p->Edit31->clear();
        // Inserted one character at a time rather than set at once, so each letter is an edit the
        // pick list reacts to.
        for (const QChar ch : prefix) {
            p->Edit31->insert(QString(ch));   // a user's edit
        }
        for (int i = 0; i < down; ++i)
            QTest::keyClick(p->Edit31, Qt::Key_Down);
        // Enter takes the highlighted row of the pick list.
        QTest::keyClick(p->Edit31, Qt::Key_Return);
    }
    void typeDetails(const QString &text)
    {
        // Sets the details without key presses, so Tab or Enter inside them plays no part.
        p->Memo25->setPlainText(text);
    }

private slots:
    // A fixed application font, so the width checks do not depend on the system font.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        desk = std::make_unique<DoctorDesk>();
        // Two users, so the doctor box holds two full names plus the choice of all doctors.
        other().exec("insert into usr (NAME, FULLNAME) values ('a', :a), ('b', :b)", {{":a", kMe}, {":b", kOther}});
        // Three of the four first names share one prefix, so that prefix matches several patients.
        patient("10", "นาย", "สมชาย", "ดีมาก");
        patient("12", "นาง", "สมหญิง", "ใจงาม");
        patient("123", "นาย", "สมศรี", "ใจดี");
        patient("30", "นาย", "วิชัย", "รักดี");
        host = std::make_unique<QWidget>();
        // A fixed size keeps the layout and width checks the same on every run.
        host->resize(982, 595);
        // The panel works on the program's connection, while the other desk uses the second one.
        p = new AppointmentPanel(db::Connection::main(), host.get());
        visit = AppointmentPatient{"10", "นาย", "สมชาย", "ดีมาก"};
        p->links.fullName = [] { return kMe; };
        p->links.visitPatient = [this] { return visit; };
        p->links.practice = [] {
            return session::PracticeProfile{"คลินิกทดสอบ", "Test Clinic", "1 ถ.หนึ่ง", "02-1", "9-17"};
        };
        p->links.paper = [] { return std::optional<report::Paper>(report::Paper::A4); };
        p->links.labelPrinter = [] { return QStringLiteral("Label-1"); };
        // Shown so focus, key and mouse events reach the panel's widgets.
        host->show();
    }
    void cleanup()
    {
        // The host goes first, taking the panel with it, before the desk closes the connections
        // the panel uses.
        host.reset();
        p = nullptr;
        desk.reset();
    }

    void openForVisitPatient()
    {
        // Another patient's appointment exists, yet the boxes fill from the visit's patient.
        book("30", kOther, QDate(2026, 1, 5));
        p->SpeedButton81Click();
        QVERIFY(p->isVisible());
        // Mode "0" is a new entry; the other tests show an empty mode when idle and "1" when
        // editing.
        QCOMPARE(p->mode(), QStringLiteral("0"));
        QCOMPARE(p->Edit35->text(), QStringLiteral("10"));
        QCOMPARE(p->hn->text(), QStringLiteral("10"));
        // The full name joins title and first name, then three blanks, then the last name.
        QCOMPARE(p->Edit31->text(), QStringLiteral("นายสมชาย   ดีมาก"));
        QCOMPARE(p->chosenDate(), QDate::currentDate());
        QCOMPARE(p->Edit32->text(), appointments::shownDate(QDate::currentDate()));
        QCOMPARE(p->ComboBox13->currentText(), kMe);
        // A new entry for the visit defaults to 08:00 to 20:00; one started with
        // SpeedButton107Click uses other times.
        QCOMPARE(p->DateTimePicker4->time(), QTime(8, 0));
        QCOMPARE(p->DateTimePicker5->time(), QTime(20, 0));
        QVERIFY(p->Memo25->isEnabled() && p->SpeedButton83->isEnabled() && p->Edit31->isEnabled());
        QVERIFY(p->Edit32->isReadOnly());
        // Every user's full name, then the choice of all.
        QCOMPARE(p->ComboBox13->count(), 3);
        QCOMPARE(p->ComboBox13->itemText(2), kAllDoctors);
        QVERIFY(p->Ra01->isChecked());
    }

    void shownDate()
    {
        // The shown date uses the Thai month name and the Buddhist era year, which is the
        // Gregorian year plus 543.
        QCOMPARE(appointments::shownDate(QDate(2026, 3, 5)), QStringLiteral("05 มีนาคม 2569"));
        QCOMPARE(appointments::countText(3), QStringLiteral("รายชื่อคนไข้ที่นัดหมาย  3  รายชื่อ"));
        QCOMPARE(appointments::patientName("นาง", "สมหญิง", "ใจงาม"), QStringLiteral("นางสมหญิง   ใจงาม"));
    }

    // The calendar's month bar and day names are Thai, the year Buddhist era;
    // loading an appointment of another month turns the bar to it.
    void calendarInThai()
    {
        QCOMPARE(AppointmentPanel::monthTitle(2026, 12), QStringLiteral("ธันวาคม 2569"));
        // The calendar's own navigation bar is hidden. MonthCalendar1Title shows the month instead
        // and follows the month shown.
        QVERIFY(!p->MonthCalendar1->isNavigationBarVisible());
        QCOMPARE(p->MonthCalendar1->locale().language(), QLocale::Thai);
        p->SpeedButton81Click();
        const QDate today = QDate::currentDate();
        QCOMPARE(p->MonthCalendar1Title->text(), AppointmentPanel::monthTitle(today.year(), today.month()));
        p->MonthCalendar1->showNextMonth();
        const QDate next = today.addMonths(1);
        QCOMPARE(p->MonthCalendar1Title->text(), AppointmentPanel::monthTitle(next.year(), next.month()));
        // A booking in a later month. Loading it with SpeedButton96Click turns the title to that
        // month.
        book("10", kMe, QDate(2027, 2, 3));
        p->SpeedButton81Click();
        select(-1);
        p->SpeedButton96Click();
        QCOMPARE(p->MonthCalendar1Title->text(), QStringLiteral("กุมภาพันธ์ 2570"));
    }

    // A doctor's full name and a Thai date show whole in the list, after every
    // re-read; the pick list's four columns stand inside it.
    void columnsShowWholeTexts()
    {
        // A long doctor name. The loop opens the list twice to check the widths are set again
        // after each re-read.
        book("10", QStringLiteral("นพ.ประเสริฐศักดิ์ วงศ์สวัสดิ์"), QDate(2026, 12, 22));
        for (int reread = 0; reread < 2; ++reread) {
            p->SpeedButton81Click();
            const QFontMetrics fm(p->DBGrid33->font());
            const QModelIndex doctor = p->QueryAP->index(0, 4), date = p->QueryAP->index(0, 5);
            // Column 4 holds the doctor and column 5 the date; each must be wider than its text in
            // the grid's font.
            QVERIFY(p->DBGrid33->columnWidth(4) > fm.horizontalAdvance(doctor.data().toString()));
            QVERIFY(p->DBGrid33->columnWidth(5) > fm.horizontalAdvance(date.data().toString()));
        }
        pickByName(QStringLiteral("ส"));
        QTableView *g = p->Panel70->grid();
        int sum = 0;
        for (int c = 0; c < 4; ++c)
            sum += g->columnWidth(c);
        // The pick list's four columns together fit inside Panel70.
        QVERIFY(sum <= p->Panel70->width());
    }

    // Tab in the details moves on and writes nothing into them.
    void tabLeavesDetails()
    {
        p->SpeedButton81Click();
        p->Memo25->setFocus();
        p->Memo25->setPlainText(QStringLiteral("ตรวจเลือด"));
        // The details box passes Tab on instead of inserting a tab character.
        QTest::keyClick(p->Memo25, Qt::Key_Tab);
        QCOMPARE(p->Memo25->toPlainText(), QStringLiteral("ตรวจเลือด"));
    }

    // Tab and Shift+Tab go round the panel's own controls, never into the
    // doctor's work area it covers.
    void tabStaysOnPanel_data()
    {
        QTest::addColumn<bool>("back");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }
    void tabStaysOnPanel()
    {
        QFETCH(bool, back);
        // A line edit under the panel, in the same host, stands for a box of the covered work
        // area.
        auto *covered = new QLineEdit(host.get());   // a box of the work area behind the panel
        covered->setGeometry(10, 10, 100, 24);
        covered->show();
        // Lowered below the panel, so it is hidden but can still take focus.
        covered->lower();
        book("10", kMe, QDate(2026, 12, 22));
        book("30", kOther, QDate(2026, 12, 23));
        p->SpeedButton81Click();
        p->Memo25->setFocus();
        QSet<QWidget *> visited;
        // Forty presses go round the panel's controls several times, and after each one focus must
        // be inside the panel.
        for (int i = 0; i < 40; ++i) {
            QWidget *at = host->focusWidget();
            QVERIFY(at);
            QTest::keyClick(at, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *now = host->focusWidget();
            QVERIFY2(now && p->isAncestorOf(now), now ? qPrintable(now->objectName()) : "none");
            visited.insert(now);
        }
        // Tab leaves the list, whose selected appointment stays.
        QVERIFY(visited.contains(p->DBGrid33) && visited.contains(p->SpeedButton107));
        // Passing through the list does not move its current row off the first appointment.
        QCOMPARE(p->currentRow(), 0);
        QVERIFY(visited.contains(p->Edit31));
        // An editable combo can give focus to its line edit or keep it itself; either counts.
        QVERIFY(visited.contains(p->ComboBox13->lineEdit()) || visited.contains(p->ComboBox13));
    }

    // A name longer than the box shows from its start, however it came
    // there: the visit's patient, a patient picked from the list, a booked
    // appointment chosen in the list.
    void longNameShowsFromItsStart_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("visit's patient") << "visit";
        QTest::newRow("picked") << "picked";
        QTest::newRow("appointment chosen") << "chosen";
    }
    void longNameShowsFromItsStart()
    {
        QFETCH(QString, how);
        // Thirty letters each for the first and last name, far wider than the name box.
        const QString first = QStringLiteral("ภัทร") + QString(26, QChar(0x0E12));
        const QString last(30, QChar(0x0E2C));
        patient("77", QStringLiteral("นางสาว"), first, last);
        const QString whole = QStringLiteral("นางสาว") + first + QStringLiteral("   ") + last;
        if (how == "visit") {
            visit = AppointmentPatient{"77", "นางสาว", first, last};
            p->SpeedButton81Click();
        } else if (how == "picked") {
            p->SpeedButton81Click();
            pickByName(QStringLiteral("ภัทร"));
            // Focus leaves the name box, so the check sees the text as it stays after the pick.
            p->setFocus();   // the name is looked at after the pick
        } else {
            const qint64 id = book("77", kMe, QDate::currentDate());
            p->SpeedButton81Click();
            select(id);
            p->SpeedButton96Click();   // the chosen appointment into the boxes, to change
        }
        QCOMPARE(p->Edit31->text(), whole);
        // The name must be wider than the box; otherwise a cursor at 0 would prove nothing.
        QVERIFY(p->Edit31->fontMetrics().horizontalAdvance(whole) > p->Edit31->width());
        // A cursor at the start means the box is scrolled to show the name's beginning.
        QCOMPARE(p->Edit31->cursorPosition(), 0);
    }

    // One entry saved twice: the second save, made idle, is for the visit's
    // patient; each saved row is selected, the list counted.
    void saveTwiceAfterOneEntry()
    {
        p->SpeedButton81Click();
        // Only one first name matches this prefix, so Enter picks patient 12.
        pickByName(QStringLiteral("สมห"));
        QCOMPARE(p->Edit35->text(), QStringLiteral("12"));
        QCOMPARE(p->Edit31->text(), QStringLiteral("นางสมหญิง   ใจงาม"));
        // The pick list closes after the pick.
        QVERIFY(!p->Panel70->isVisible());
        // A quote and a line break in the details check that they are stored unchanged.
        typeDetails(QStringLiteral("ตรวจเลือด 'งดอาหาร'\nนำยาเดิมมา"));
        p->DateTimePicker4->setTime(QTime(9, 30));
        // The first save is a new entry for the picked patient.
        p->SpeedButton83Click();
        QCOMPARE(desk->messages().texts(), QStringList{appointments::kSavedMessage});
        // After a save the panel is idle, with an empty mode.
        QCOMPARE(p->mode(), QString());
        // The second save is idle, so it books again for the visit's patient, 10, taking doctor,
        // date, times and details from the boxes.
        p->SpeedButton83Click();
        const QList<Row> r = rows();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].number, QStringLiteral("12"));
        QCOMPARE(r[1].number, QStringLiteral("10"));
        for (const Row &row : r) {
            QCOMPARE(row.doctor, kMe);
            QCOMPARE(row.date, QDate::currentDate());
            QCOMPARE(row.begin, QTime(9, 30));
            // The end time stays at the visit's default.
            QCOMPARE(row.end, QTime(20, 0));
            QCOMPARE(row.details, QStringLiteral("ตรวจเลือด 'งดอาหาร'\nนำยาเดิมมา"));
        }
        // The list selects the last saved row, and the id box shows its key.
        QCOMPARE(selectedId(), r[1].id);
        QCOMPARE(p->DBEdit44->text(), QString::number(r[1].id));
        QCOMPARE(p->Label166->text(), appointments::countText(2));
    }

    // Moving in the pick list with the arrows picks the row moved to.
    void pickWithArrows()
    {
        p->SpeedButton81Click();
        // By first name the matches are patients 10, 123 and 12, so one Down press picks the
        // second, 123.
        pickByName(QStringLiteral("สม"), 1);   // สมชาย, สมศรี, สมหญิง by first name
        QCOMPARE(p->Edit35->text(), QStringLiteral("123"));
        // A name typed after a pick is not that patient any more.
        p->Edit31->setFocus();
        // Typing after a pick clears the chosen patient number.
        p->Edit31->insert(QStringLiteral("x"));
        QCOMPARE(p->Edit35->text(), QString());
        // "%" and "_" are letters of a name here.
        pickByName(QStringLiteral("%"));
        QCOMPARE(p->Edit35->text(), QString());
    }

    // A time as it is typed: with or without the colon, or the hour alone;
    // no time for what a clock cannot show.
    void typedTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");   // invalid: no time
        // Accepted forms are H or HH alone as whole hours, H:MM or HH:MM, and three or four digits
        // whose last two are the minutes, so "930" is 9:30. Blanks around the text are dropped.
        // Hours run from 0 to 23 and minutes from 0 to 59.
        QTest::newRow("with the colon") << "09:00" << QTime(9, 0);
        QTest::newRow("one-digit hour") << "9:05" << QTime(9, 5);
        QTest::newRow("four digits") << "0900" << QTime(9, 0);
        QTest::newRow("three digits") << "930" << QTime(9, 30);
        QTest::newRow("afternoon") << "1745" << QTime(17, 45);
        QTest::newRow("hour alone") << "9" << QTime(9, 0);
        QTest::newRow("two-digit hour alone") << "13" << QTime(13, 0);
        QTest::newRow("midnight") << "00:00" << QTime(0, 0);
        QTest::newRow("last minute") << "2359" << QTime(23, 59);
        QTest::newRow("blanks around") << " 10:15 " << QTime(10, 15);
        // Refused: hours or minutes out of range, one-digit minutes, five digits, seconds, other
        // separators, letters, non-ASCII digits and empty text.
        QTest::newRow("hour 25") << "25:00" << QTime();
        QTest::newRow("hour 24") << "2400" << QTime();
        QTest::newRow("minute 61") << "0961" << QTime();
        QTest::newRow("minute 60") << "9:60" << QTime();
        QTest::newRow("one-digit minutes") << "9:5" << QTime();
        QTest::newRow("five digits") << "09000" << QTime();
        QTest::newRow("seconds") << "09:00:00" << QTime();
        QTest::newRow("point") << "9.00" << QTime();
        QTest::newRow("letters") << "9am" << QTime();
        QTest::newRow("Thai digits") << QStringLiteral("๐๙:๐๐") << QTime();
        QTest::newRow("colon alone") << ":" << QTime();
        QTest::newRow("empty") << "" << QTime();
    }
    void typedTime()
    {
        QFETCH(QString, typed);
        QFETCH(QTime, time);
        QCOMPARE(appointments::typedTime(typed), time);
    }

    // The time boxes as the user types into them: a time typed over the one
    // shown, the box entered by a click, by Tab or with its text selected,
    // is what is stored; a time a clock cannot show is told, its box to
    // correct, and nothing is stored.
    void typedTimesSaved_data()
    {
        QTest::addColumn<QString>("enter");   // "click", "tab" (from the start box) or "select"
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QTime>("storedBegin");   // invalid: nothing stored
        QTest::addColumn<QTime>("storedEnd");
        QTest::addColumn<QString>("message");
        const QString saved = appointments::kSavedMessage;
        QTest::newRow("clicked, no colon") << "click" << "0900" << "1030" << QTime(9, 0) << QTime(10, 30) << saved;
        QTest::newRow("selected, with the colon")
            << "select" << "09:00" << "10:30" << QTime(9, 0) << QTime(10, 30) << saved;
        QTest::newRow("by Tab") << "tab" << "9:15" << "945" << QTime(9, 15) << QTime(9, 45) << saved;
        QTest::newRow("hour 25") << "select" << "25:00" << "10:00" << QTime() << QTime()
                                 << QStringLiteral("เวลา \"25:00\" ไม่ใช่เวลาที่ถูกต้อง กรุณาพิมพ์เวลา เช่น 09:00 หรือ 0900");
        QTest::newRow("minute 61") << "click" << "0900" << "0961" << QTime() << QTime()
                                   << QStringLiteral("ถึงเวลา \"0961\" ไม่ใช่เวลาที่ถูกต้อง กรุณาพิมพ์เวลา เช่น 09:00 หรือ 0900");
    }
    void typedTimesSaved()
    {
        QFETCH(QString, enter);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QTime, storedBegin);
        QFETCH(QTime, storedEnd);
        QFETCH(QString, message);
        p->SpeedButton81Click();   // 08:00 to 20:00 for the visit's patient
        // Mouse clicks and keyboard focus need the host window to be active.
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        QWidget *const boxes[] = {p->DateTimePicker4, p->DateTimePicker5};
        const QString texts[] = {begin, end};
        for (int i = 0; i < 2; ++i) {
            QWidget *box = boxes[i];
            // In the Tab case, the start box is clicked and the end box is reached by Tab from it.
            if (enter == "click" || (enter == "tab" && i == 0)) {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 3, box->height() / 2));
            } else if (enter == "tab") {
                QTest::keyClick(boxes[0], Qt::Key_Tab);
            } else {
                box->setFocus();
                // Ctrl+A selects the time shown, so the typed text replaces it.
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            }
            // Every way of entering must leave focus in the box before typing.
            QVERIFY(box->hasFocus());
            QTest::keyClicks(box, texts[i]);
        }
        // click() goes through the button, as a user's press would.
        p->SpeedButton83->click();
        QCOMPARE(desk->messages().texts(), QStringList{message});
        const QList<Row> r = rows();
        if (!storedBegin.isValid()) {
            QVERIFY(r.isEmpty());
            // Focus goes to the box whose text was refused: the end box for "0961", the start box
            // for "25:00".
            QVERIFY(boxes[end == "0961" ? 1 : 0]->hasFocus());
            return;
        }
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].begin, storedBegin);
        QCOMPARE(r[0].end, storedEnd);
    }

    // No appointment without a patient or a date.
    void refusals_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("message");
        // A text refused for its column: the box names it, and the keys go to its box.
        QTest::addColumn<QString>("field");
        // With nobody picked, a new entry refuses to save and says a patient is missing.
        QTest::newRow("new entry, nobody picked") << "new" << appointments::kNoPatientMessage << QString();
        QTest::newRow("idle without a visit") << "idle-no-visit" << appointments::kNoPatientMessage << QString();
        QTest::newRow("editing one with no date")
            << "edit-no-date" << QStringLiteral("กรุณาเลือกวันที่นัดหมาย") << QString();
        // 256 characters, more than the details column accepts.
        QTest::newRow("details too long") << "long" << QStringLiteral("รายละเอียด") << "Memo25";
        QTest::newRow("doctor's name too long") << "long-doctor" << QStringLiteral("ชื่อแพทย์") << "ComboBox13";
        // Typographic quotes that the single-byte code page cannot hold.
        QTest::newRow("details with a letter the code page lacks")
            << "details-letter" << QStringLiteral("รายละเอียด") << "Memo25";
    }
    void refusals()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, message);
        QFETCH(QString, field);
        p->SpeedButton81Click();
        if (sequence == "new") {
            p->SpeedButton107Click();
            p->setChosenDate(QDate(2026, 5, 1));
        } else if (sequence == "idle-no-visit") {
            // An idle save first; then the visit is removed, so the next idle save has no patient.
            p->SpeedButton83Click();   // saved for visit patient 10
            visit.reset();
            // Clears the save message, so only the refusal is compared.
            desk->messages().clear();
        } else if (sequence == "edit-no-date") {
            // An imported appointment may carry no date.
            other().exec("insert into appointment (NUMBER, DOCTORNAME) values ('30', :d)", {{":d", kOther}});
            p->SpeedButton81Click();
            select(-1);
            p->SpeedButton96Click();
            // The edited row has no date, so the date box is empty and the save must be refused.
            QCOMPARE(p->Edit32->text(), QString());
        } else if (sequence == "long") {
            typeDetails(QString(256, QChar(u'ก')));
        } else if (sequence == "long-doctor") {
            p->ComboBox13->setEditText(QString(256, QChar(u'ก')));
        } else if (sequence == "details-letter") {
            typeDetails(QStringLiteral("นัดตรวจ “ซ้ำ”"));
        }
        const int before = rows().size();
        // Saved by the keys: the button has them as it is pressed.
        p->SpeedButton83->setFocus();
        p->SpeedButton83->click();
        // No refusal writes anything.
        QCOMPARE(rows().size(), before);
        if (!field.isEmpty()) {
            // A column refusal shows a single error naming that column's box and puts focus on the
            // box.
            QCOMPARE(desk->messages().shown().size(), 1);
            QCOMPARE(desk->messages().shown()[0].kind, MessageKind::Error);
            QVERIFY(desk->messages().shown()[0].text.contains(message));
            QWidget *focus = host->focusWidget();
            QCOMPARE(focus ? focus->objectName() : QString(), field);
        } else {
            // Other refusals show only their own message.
            QCOMPARE(desk->messages().texts(), QStringList{message});
        }
    }

    void newEntryDefaults()
    {
        p->SpeedButton81Click();
        // Details typed beforehand are cleared by the new entry.
        typeDetails("x");
        p->SpeedButton107Click();
        QCOMPARE(p->mode(), QStringLiteral("0"));
        // The calendar always shows a day: the new entry takes it.
        QCOMPARE(p->chosenDate(), QDate::currentDate());
        QCOMPARE(p->Edit32->text(), appointments::shownDate(QDate::currentDate()));
        QCOMPARE(p->Edit31->text(), QString());
        QCOMPARE(p->Memo25->toPlainText(), QString());
        // A new entry from SpeedButton107Click uses 08:30 to 22:00, not the visit's 08:00 to
        // 20:00.
        QCOMPARE(p->DateTimePicker4->time(), QTime(8, 30));
        QCOMPARE(p->DateTimePicker5->time(), QTime(22, 0));
        // The active mode's button is styled blue and the others black.
        QVERIFY(p->SpeedButton107->styleSheet().contains("blue"));
        QVERIFY(p->SpeedButton96->styleSheet().contains("black"));
        // A day chosen on the calendar.
        p->MonthCalendar1->setSelectedDate(QDate(2026, 7, 14));
        // The double-click handler copies the calendar's day into the date box and the chosen
        // date.
        p->MonthCalendar1DblClick();
        QCOMPARE(p->Edit32->text(), QStringLiteral("14 กรกฎาคม 2569"));
        // Picks patient 30, the only first name with this prefix.
        pickByName(QStringLiteral("วิ"));
        p->SpeedButton83Click();
        QCOMPARE(rows().size(), 1);
        QCOMPARE(rows()[0].number, QStringLiteral("30"));
        QCOMPARE(rows()[0].date, QDate(2026, 7, 14));
        // After the save, the new-entry button goes back to black.
        QVERIFY(p->SpeedButton107->styleSheet().contains("black"));
    }

    // The day on the calendar is the day shown and saved, however it was
    // reached: arrow keys, a click, or "เพิ่ม" after either.
    void calendarDayIsTheSavedDay_data()
    {
        QTest::addColumn<QString>("start");         // "visit": from the patient tab; "edit": 14 July 2026
        QTest::addColumn<QList<int>>("keys");       // pressed in the calendar
        QTest::addColumn<int>("clickDay");          // a day of the month shown, clicked; 0: none
        QTest::addColumn<bool>("thenAdd");          // "เพิ่ม" and a patient picked before the save
        QTest::addColumn<QDate>("day");
        const QDate today = QDate::currentDate();
        // Down moves a week on, Right a day on, Up a week back and Left a day back.
        QTest::newRow("Down: next week") << "visit" << QList<int>{Qt::Key_Down} << 0 << false << today.addDays(7);
        QTest::newRow("Right twice") << "visit" << QList<int>{Qt::Key_Right, Qt::Key_Right} << 0 << false
                                     << today.addDays(2);
        QTest::newRow("Down, then เพิ่ม") << "visit" << QList<int>{Qt::Key_Down} << 0 << true << today.addDays(7);
        QTest::newRow("edit: Up") << "edit" << QList<int>{Qt::Key_Up} << 0 << false << QDate(2026, 7, 7);
        QTest::newRow("edit: click") << "edit" << QList<int>{} << 31 << false << QDate(2026, 7, 31);
        QTest::newRow("edit: Left, then เพิ่ม") << "edit" << QList<int>{Qt::Key_Left} << 0 << true
                                               << QDate(2026, 7, 13);
    }
    void calendarDayIsTheSavedDay()
    {
        QFETCH(QString, start);
        QFETCH(QList<int>, keys);
        QFETCH(int, clickDay);
        QFETCH(bool, thenAdd);
        QFETCH(QDate, day);
        // A booking for patient 12 with the other doctor; it is the starting day for the edit
        // cases.
        const qint64 booked = book("12", kOther, QDate(2026, 7, 14));
        p->SpeedButton81Click();
        if (start == "edit") {
            select(booked);
            p->SpeedButton96Click();
        }
        // The calendar's inner table view is what takes the arrow keys and clicks.
        auto *view = p->MonthCalendar1->findChild<QTableView *>();
        QVERIFY(view);
        view->setFocus();
        for (int key : keys)
            QTest::keyClick(view, Qt::Key(key));
        if (clickDay) {
            QModelIndex cell;
            // Searches the cells for the day number's text and stops after the first row that
            // holds it.
            for (int r = 0; r < view->model()->rowCount() && !cell.isValid(); ++r)
                for (int c = 0; c < view->model()->columnCount(); ++c)
                    if (view->model()->index(r, c).data().toString() == QString::number(clickDay))
                        cell = view->model()->index(r, c);
            QVERIFY(cell.isValid());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        }
        auto agree = [&] {
            QCOMPARE(p->MonthCalendar1->selectedDate(), day);
            QCOMPARE(p->chosenDate(), day);
            QCOMPARE(p->Edit32->text(), appointments::shownDate(day));
        };
        // A failed QCOMPARE only leaves the lambda, so the test checks for a failure and returns
        // itself.
        agree();
        if (QTest::currentTestFailed())
            return;
        if (thenAdd) {
            // SpeedButton107 starts a new entry, which keeps the day already moved to.
            p->SpeedButton107->click();
            agree();
            if (QTest::currentTestFailed())
                return;
            pickByName(QStringLiteral("วิ"));
        }
        p->SpeedButton83->click();
        agree();
        QCOMPARE(desk->messages().texts(), QStringList{appointments::kSavedMessage});
        const QList<Row> r = rows();
        // Editing without SpeedButton107 updates the booked row, so one row remains. Otherwise a
        // second row is added, for the visit's patient 10 or the picked patient 30.
        if (start == "edit" && !thenAdd) {
            QCOMPARE(r.size(), 1);
            QCOMPARE(r[0].number, QStringLiteral("12"));
        } else {
            QCOMPARE(r.size(), 2);
            QCOMPARE(r[0].date, QDate(2026, 7, 14));
            QCOMPARE(r[1].number, thenAdd ? QStringLiteral("30") : QStringLiteral("10"));
        }
        // The last row, whether updated or added, carries the day reached on the calendar.
        QCOMPARE(r.last().date, day);
    }

    // The panel with a six-week month, for a look (set TOLVARO_SHOTS to a folder).
    void picture()
    {
        const QString dir = qEnvironmentVariable("TOLVARO_SHOTS");
        // Skipped unless a folder for the picture is given.
        if (dir.isEmpty())
            QSKIP("TOLVARO_SHOTS not set");
        const qint64 id = book("12", kOther, QDate(2026, 8, 31), QStringLiteral("ตรวจเลือด"));
        p->SpeedButton81Click();
        select(id);
        p->SpeedButton96Click();
        QVERIFY(p->grab().save(dir + "/appointmentpanel.png"));
    }

    void searchDisablesEntry()
    {
        p->SpeedButton81Click();
        // SpeedButton95Click switches to search, keeping mode "0" but turning the entry controls
        // off; the doctor box and the calendar stay on for filtering.
        p->SpeedButton95Click();
        QCOMPARE(p->mode(), QStringLiteral("0"));
        for (QWidget *w : std::initializer_list<QWidget *>{p->Memo25, p->SpeedButton83, p->SpeedButton85,
                                                           p->DateTimePicker4, p->DateTimePicker5, p->Edit31})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(p->ComboBox13->isEnabled());
        QVERIFY(p->MonthCalendar1->isEnabled());
        QVERIFY(p->SpeedButton95->styleSheet().contains("blue"));
        // A new entry turns the entry controls back on.
        p->SpeedButton107Click();
        QVERIFY(p->Memo25->isEnabled() && p->SpeedButton83->isEnabled());
    }

    // The day filter: one doctor's or every doctor's appointments of the
    // chosen day, in mode "0" only.
    void dayFilter_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QStringList>("listed");
        // Three bookings on the chosen day and one on the day after; only search mode filters by
        // day and doctor.
        QTest::newRow("one doctor") << "lookup" << kOther << QStringList{"12", "30"};
        QTest::newRow("all doctors") << "lookup" << kAllDoctors << QStringList{"10", "12", "30"};
        QTest::newRow("nobody of that name") << "lookup" << "x" << QStringList{};
        // Idle and editing list every appointment, whatever doctor is chosen.
        QTest::newRow("idle: no filter") << "idle" << kOther << QStringList{"10", "12", "30", "10"};
        QTest::newRow("editing: no filter") << "edit" << kOther << QStringList{"10", "12", "30", "10"};
    }
    void dayFilter()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, doctor);
        QFETCH(QStringList, listed);
        const QDate day(2026, 4, 1);
        book("10", kMe, day);
        book("12", kOther, day);
        book("30", kOther, day);
        book("10", kOther, day.addDays(1));
        p->SpeedButton81Click();
        if (sequence == "lookup") {
            p->SpeedButton95Click();
        } else if (sequence == "idle") {
            // Closing hides the panel and resets the mode, so showing it again leaves it idle
            // instead of opening a new entry.
            p->SpeedButton134Click();
            p->show();
        } else {
            p->SpeedButton96Click();
        }
        p->MonthCalendar1->setSelectedDate(day);
        p->MonthCalendar1DblClick();
        p->ComboBox13->setCurrentText(doctor);
        // ComboBox13Change runs the filter as a change of doctor would.
        p->ComboBox13Change();
        QCOMPARE(listedNumbers(), listed);
        // The count label follows the number of rows listed.
        QCOMPARE(p->Label166->text(), appointments::countText(listed.size()));
    }

    // "แก้ไข" captures the appointment and its patient; the save updates that
    // row whatever the shared list shows by then, and only what was changed.
    void editKeepsKeyAndPatient()
    {
        const QDate today = QDate::currentDate();
        const qint64 a = book("12", kOther, today.addDays(3), QStringLiteral("เดิม"));
        // A past booking, so b is due; the future booking a is not.
        const qint64 b = book("30", kOther, today.addDays(-2));
        p->SpeedButton81Click();
        select(a);
        // Editing captures a's key and patient number into the panel.
        p->SpeedButton96Click();
        QCOMPARE(p->mode(), QStringLiteral("1"));
        QCOMPARE(p->Edit31->text(), QStringLiteral("นางสมหญิง   ใจงาม"));
        QCOMPARE(p->Edit35->text(), QStringLiteral("12"));
        QCOMPARE(p->chosenDate(), today.addDays(3));
        QCOMPARE(p->DateTimePicker4->time(), QTime(9, 0));
        QCOMPARE(p->Memo25->toPlainText(), QStringLiteral("เดิม"));
        QCOMPARE(p->ComboBox13->currentText(), kOther);
        QVERIFY(p->SpeedButton96->styleSheet().contains("blue"));

        // Meanwhile the due tab re-reads the list and its row moves to b;
        // another desk changes the end time of a.
        p->TabSheet29Show();
        // Only b is due, so the shared list now shows and selects b instead of a.
        QCOMPARE(listedIds(), QList<qint64>{b});
        QCOMPARE(selectedId(), b);
        // The other desk changes a column that the edit leaves alone.
        other().exec("update appointment set TIMELATER = '11:30:00' where APPOINTMENTID = :a", {{":a", a}});

        p->ComboBox13->setCurrentText(kMe);
        typeDetails(QStringLiteral("ใหม่"));
        p->DateTimePicker4->setTime(QTime(13, 0));
        // The save updates a by its captured key even though b is selected, and writes only the
        // changed columns.
        p->SpeedButton83Click();
        const QList<Row> r = rows();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].id, a);
        QCOMPARE(r[0].number, QStringLiteral("12"));
        QCOMPARE(r[0].doctor, kMe);
        QCOMPARE(r[0].details, QStringLiteral("ใหม่"));
        QCOMPARE(r[0].begin, QTime(13, 0));
        QCOMPARE(r[0].end, QTime(11, 30));       // the other desk's change stays
        QCOMPARE(r[1].number, QStringLiteral("30"));
        QCOMPARE(r[1].doctor, kOther);
        QCOMPARE(r[1].date, today.addDays(-2));
        // After the save the list selects a again and the panel goes idle.
        QCOMPARE(selectedId(), a);
        QCOMPARE(p->mode(), QString());
        QCOMPARE(desk->messages().texts(), QStringList{appointments::kSavedMessage});
    }

    // A long list shows its first page before it is counted; the count
    // joins when ready, and an appointment saved far down the list is
    // still the one selected after the save.
    void longListCountedMeanwhile()
    {
        const QDate today = QDate::currentDate();
        // 700 bookings from a sequence table, alternating between patients 12 and 30.
        other().exec("insert into appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, TIMELATER, PROCEDURE_) "
                     "select if(seq mod 2, '12', '30'), :d, :day, '09:00:00', '10:00:00', '' from seq_1_to_700",
                     {{":d", kOther}, {":day", today.addDays(5)}});
        p->SpeedButton81Click();
        // The first page shows before the count, so the model holds only one default page.
        QVERIFY(!p->QueryAP->isCounted());
        QCOMPARE(p->QueryAP->rowCount(), db::PagedModel::kDefaultPageRows);
        QCOMPARE(p->Label166->text(), QStringLiteral("รายชื่อคนไข้ที่นัดหมาย  กำลังนับ…"));
        // Waits for the count, which runs meanwhile, to finish.
        QTRY_VERIFY(p->QueryAP->isCounted());
        QCOMPARE(p->QueryAP->rowCount(), 700);
        QCOMPARE(p->Label166->text(), appointments::countText(700));

        // rows() is in key order, so this is the 651st booking, far past the first page.
        const qint64 far = rows().at(650).id;
        select(far);
        p->SpeedButton96Click();
        typeDetails(QStringLiteral("ย้ายเวลา"));
        p->SpeedButton83Click();
        // The saved row is selected again even though it lies beyond the first page.
        QCOMPARE(selectedId(), far);
        // Saving keeps the count at 700.
        QCOMPARE(p->Label166->text(), appointments::countText(700));
        QCOMPARE(rows().at(650).details, QStringLiteral("ย้ายเวลา"));
    }

    // An appointment cancelled by another desk while being edited.
    void editAfterOtherDeskCancelled()
    {
        const qint64 a = book("12", kOther, QDate(2026, 6, 1));
        p->SpeedButton81Click();
        select(a);
        p->SpeedButton96Click();
        // The other desk deletes the row after the edit captured it.
        other().exec("delete from appointment where APPOINTMENTID = :a", {{":a", a}});
        // The save finds nothing to update and adds nothing.
        p->SpeedButton83Click();
        QVERIFY(rows().isEmpty());
        QCOMPARE(desk->messages().shown().size(), 1);
        // One message is shown, and it is not the saved message.
        QVERIFY(desk->messages().shown()[0].text != appointments::kSavedMessage);
        // The list is read again and counts zero.
        QCOMPARE(p->Label166->text(), appointments::countText(0));
    }

    // "ยกเลิกคิว" deletes the selected row by its key, not the id box's text.
    void cancel()
    {
        const qint64 a = book("12", kOther, QDate(2026, 6, 1));
        const qint64 b = book("30", kOther, QDate(2026, 6, 2));
        p->SpeedButton81Click();
        select(b);
        // The id box is made to show a's key while b is selected.
        p->DBEdit44->setText(QString::number(a));
        // SpeedButton97Click deletes b, the selected row, and leaves a.
        p->SpeedButton97Click();
        QCOMPARE(rows().size(), 1);
        QCOMPARE(rows()[0].id, a);
        QCOMPARE(listedIds(), QList<qint64>{a});
        QCOMPARE(p->Label166->text(), appointments::countText(1));
        // The panel stays open after the cancel.
        QVERIFY(p->isVisible());
        // Nothing selected: nothing deleted.
        p->selection->clear();
        // With the selection cleared, cancelling deletes nothing.
        p->SpeedButton97Click();
        QCOMPARE(rows().size(), 1);
    }

    // Due: dated today or earlier, also rows no finished visit has removed.
    void dueTab()
    {
        const QDate today = QDate::currentDate();
        const qint64 old = book("10", kMe, today.addDays(-30));
        const qint64 now = book("12", kOther, today);
        // Tomorrow's booking is not due.
        book("30", kMe, today.addDays(1));
        p->TabSheet29Show();
        QCOMPARE(listedIds(), (QList<qint64>{old, now}));
        QCOMPARE(p->Label169->text(), appointments::countText(2));
        // The detail boxes show the current row, at first the first one listed.
        QCOMPARE(p->DBEdit45->text(), kMe);
        QCOMPARE(p->DBEdit46->text(), today.addDays(-30).toString("dd/MM/") + QString::number(today.addDays(-30).year() + 543));
        select(now);
        // Selecting another row moves the detail boxes to it.
        QCOMPARE(p->DBEdit45->text(), kOther);
        // Both grids share one selection model, so a selection made in one shows in the other.
        QCOMPARE(p->DBGrid32->selectionModel(), p->DBGrid33->selectionModel());
    }

    // An appointment of a deleted patient is listed nowhere; its row stays.
    void deletedPatientHidden()
    {
        book("10", kMe, QDate::currentDate());
        book("12", kMe, QDate::currentDate());
        // Deleting patient 12 leaves that patient's appointment row in the table.
        other().exec("delete from patience where NUMBER = '12'");
        p->SpeedButton81Click();
        // Neither list shows the deleted patient's appointment.
        QCOMPARE(listedNumbers(), QStringList{"10"});
        p->TabSheet29Show();
        QCOMPARE(listedNumbers(), QStringList{"10"});
        QCOMPARE(rows().size(), 2);
    }

    // Both slip sizes print the entry's patient number beside the entry's name.
    void slips_data()
    {
        QTest::addColumn<bool>("fullPage");
        QTest::newRow("label") << false;
        QTest::newRow("full page") << true;
    }
    void slips()
    {
        QFETCH(bool, fullPage);
        const qint64 a = book("30", kOther, QDate(2026, 6, 1));
        p->SpeedButton81Click();
        // Another patient's row is selected, but the slip uses the patient picked for the entry.
        select(a);   // a row of another patient is selected in the list
        pickByName(QStringLiteral("สมห"));
        typeDetails(QStringLiteral("บรรทัดหนึ่ง\nบรรทัดสอง"));
        (fullPage ? p->Ra02 : p->Ra01)->setChecked(true);
        // SpeedButton85Click returns the preview it opens.
        report::PreviewWindow *pv = p->SpeedButton85Click();
        QVERIFY(pv);
        const report::ReportPages &pages = pv->pages();
        if (fullPage) {
            // The full page shows number, name, doctor, times with seconds and one line per
            // details line, on a page of 210 by 297 mm.
            QCOMPARE(pages.firstOf("La05")->text, QStringLiteral("12"));
            QCOMPARE(pages.firstOf("La06")->text, QStringLiteral("นางสมหญิง   ใจงาม"));
            QCOMPARE(pages.firstOf("La07")->text, kMe);
            QCOMPARE(pages.firstOf("La09")->text, QStringLiteral("08:00:00  ถึง  20:00:00"));
            QCOMPARE(pages.firstOf("La10")->lines, (QStringList{"บรรทัดหนึ่ง", "บรรทัดสอง"}));
            QCOMPARE(pages.pageSizeMm, QSizeF(210, 297));
        } else {
            // The label shows times without seconds and joins the details into one line with a
            // blank, and it goes to the label printer named by the links.
            QCOMPARE(pages.firstOf("La9")->text, QStringLiteral("12"));
            QCOMPARE(pages.firstOf("La5")->text, QStringLiteral("นางสมหญิง   ใจงาม"));
            QCOMPARE(pages.firstOf("La7")->text, QStringLiteral("08:00  ถึง  20:00"));
            QCOMPARE(pages.firstOf("La12")->text, QStringLiteral("บรรทัดหนึ่ง บรรทัดสอง"));
            QCOMPARE(appointmentSlipLabel().printerName(), QStringLiteral("Label-1"));
        }
        pv->close();
    }

    void closeHides()
    {
        p->SpeedButton81Click();
        p->SpeedButton96Click();   // nothing selected: nothing happens
        QCOMPARE(p->mode(), QStringLiteral("0"));
        // SpeedButton134Click closes the panel: it hides it, resets the mode and turns each of the
        // four mode buttons black.
        p->SpeedButton134Click();
        QVERIFY(!p->isVisible());
        QCOMPARE(p->mode(), QString());
        for (QToolButton *b : {p->SpeedButton107, p->SpeedButton95, p->SpeedButton96, p->SpeedButton97})
            QVERIFY(b->styleSheet().contains("black"));
    }

    // From the doctor's window the panel and the certificate take the loaded
    // visit's patient, not the row the queue's cursor moved to.
    void doctorWindowTakesLoadedVisit()
    {
        desk->useProgramFolder();
        // Two visits queued for the doctor, 12 first and then 30.
        for (const char *hn : {"12", "30"})
            desk->send(visitEntry(hn, kMe, QDate::currentDate(), kPaysCash, kVitalSigns));
        TaFormDoctor *w = &desk->openWindow(kMe);
        // The certificate editor wired as the program wires it.
        aForm21 = new TaForm21();
        aForm21->doctorPatient = [w] { return w->certificatePatient(); };
        w->links.openCertificate = [] { openCertificateEditor(CertificateSide::Doctor); };
        w->FormShow();   // loads the head of the queue: 12
        QVERIFY(w->loadedVisit());
        QCOMPARE(w->loadedVisit()->hn, QStringLiteral("12"));
        w->SpeedButton5Click(3);   // the cursor moves to 30; nothing is loaded
        QCOMPARE(w->Query2->field("NUMBER").asString(), QStringLiteral("30"));

        // The panel opens for the loaded visit, 12, not for the row the cursor shows.
        w->SpeedButton81->click();
        QVERIFY(w->Panel66->isVisibleTo(w));
        QCOMPARE(w->Panel66->Edit35->text(), QStringLiteral("12"));
        QCOMPARE(w->Panel66->Edit31->text(), QStringLiteral("นางสมหญิง   ใจงาม"));
        QCOMPARE(w->Panel66->ComboBox13->currentText(), kMe);
        // Closing and then saving while idle books for the loaded visit's patient.
        w->Panel66->SpeedButton134Click();
        w->Panel66->SpeedButton83Click();   // idle: for the loaded visit's patient
        QCOMPARE(rows().size(), 1);
        QCOMPARE(rows()[0].number, QStringLiteral("12"));

        // The due tab sits on the queue side.
        const int tab = w->PageControl3->indexOf(w->Panel66->TabSheet29);
        QVERIFY(tab >= 0);
        QCOMPARE(w->PageControl3->tabText(tab), QStringLiteral("รายชื่อคนไข้นัด"));
        w->PageControl3->setCurrentIndex(tab);
        // Showing that tab lists the one due booking just saved.
        QCOMPARE(w->Panel66->Label169->text(), appointments::countText(1));

        // SpeedButton10 opens the certificate editor through the link set above.
        w->SpeedButton10->click();
        QVERIFY(aForm21);
        QCOMPARE(aForm21->pageEdit("Edit5")->text(), QStringLiteral("12"));
        // The certificate puts five blanks between the names, where the panel puts three.
        QCOMPARE(aForm21->pageEdit("Edit2")->text(), QStringLiteral("นางสมหญิง     ใจงาม"));
        QCOMPARE(aForm21->pageEdit("Edit3")->text(), QStringLiteral("ชาย"));
        QCOMPARE(aForm21->pageEdit("Edit4")->text(), QStringLiteral("40"));
        QVERIFY(aForm21->SpeedButton4->isVisibleTo(aForm21));
        // The editor created by this test is deleted before the window closes.
        delete aForm21;
        desk->closeWindow();
    }
};

QTEST_MAIN(TestAppointments)
#include "tst_appointments.moc"
