#include "examination/appointmentpanel.h"
#include "examination/drugpage.h"
#include "examination/earliervisitspage.h"
#include "examination/formdoctor.h"
#include "examination/ordertab.h"
#include "examination/quantitydialog.h"
#include "examination/repeatmedication.h"
#include "visit/drugpicker.h"
#include "visit/picklist.h"
#include "support/doctordesk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/QtTest>

#include <functional>
#include <map>
#include <memory>

namespace {
const QString kMe = QStringLiteral("นพ.ปรีชา รักษา");
}

// The doctor's window at the keyboard, shown at 1366 x 768: Tab through its
// grids and past the pick lists and panels opened over its pages, Enter in
// the ICD pickers. Reception, the cashier and the drug store on a second
// connection.
class TestDoctorKeys : public QObject
{
    Q_OBJECT
    std::unique_ptr<DoctorDesk> desk;
    TaFormDoctor *w = nullptr;
    qint64 t10 = 0;

    db::Connection &other() { return desk->other(); }
    qint64 send(const QString &hn)
    {
        return desk->send(visitEntry(hn, kMe, QDate::currentDate(), kPaysCash, kVitalSigns, QStringLiteral("ไข้")));
    }
    // Whether the user sees the control: shown, and what lies at its middle
    // is the control itself, not a list or panel opened over it.
    bool seen(QWidget *c)
    {
        if (!c->isVisible() || !c->isEnabled())
            return false;
        QWidget *top = w->childAt(c->mapTo(w, c->rect().center()));
        return top && (top == c || c->isAncestorOf(top));
    }
    // Each grid of the window, shown as the user gets to it.
    std::map<QString, std::function<QAbstractItemView *()>> grids()
    {
        return {
            {"queue", [this] { return w->DBGrid2; }},
            {"drug lines", [this] {
                 w->PageControl6->setCurrentWidget(w->TabSheet7);
                 return w->drugs->DBGrid7;
             }},
            {"lab lines", [this] {
                 w->PageControl6->setCurrentWidget(w->TabSheet8);
                 return w->labTab->linesGrid;
             }},
            {"procedure lines", [this] {
                 w->PageControl6->setCurrentWidget(w->TabSheet58);
                 return w->otherTab->linesGrid;
             }},
            {"cashier queue", [this] {
                 w->SpeedButton121->click();
                 return w->DBGrid43;
             }},
            {"repeat medication", [this] {
                 w->PageControl6->setCurrentWidget(w->TabSheet7);
                 w->drugs->RM->click();
                 return w->PCRM->DBGrid49;
             }},
            {"earlier visits", [this] {
                 w->PageControl4->setCurrentWidget(w->TabSheet10);
                 w->DBGrid2DblClick();
                 return w->earlierVisits->DBGrid3;
             }},
            {"ICD-10 codes", [this] {
                 w->Button46->click();
                 return w->PCICD10->grid();
             }},
            {"phrases", [this] {
                 w->Button34->click();
                 return w->Panel33->grid();
             }},
            {"appointments", [this] {
                 w->SpeedButton81->click();
                 return w->Panel66->DBGrid33;
             }},
        };
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    // Patient 10 loaded with a drug, a lab and a procedure line, an earlier
    // visit and an appointment; 12 waiting after 10, 30 at the cashier;
    // codes and phrases to pick.
    void init()
    {
        desk = std::make_unique<DoctorDesk>(DoctorDesk::WithProgramFolder);
        for (const char *hn : {"10", "12", "30"})
            other().exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC) "
                         "values (:n, 'นาย', :f, 'ใจดี', 40)",
                         {{":n", QString::fromLatin1(hn)}, {":f", QStringLiteral("สมชาย") + QString::fromLatin1(hn)}});
        const qint64 earlier = send("10");
        other().exec("delete from patience1");
        t10 = send("10");
        send("12");
        other().exec("insert into sell (TREATID, TYPE, NAME, QUANTITY, PRICE, PRICETOTAL) values "
                     "(:t, 1, 'Sara', 2, 1, 2), (:t, 0, 'CBC', 1, 150, 150), (:t, 2, :o, 1, 50, 50), "
                     "(:e, 1, 'Sara', 4, 1, 4)",
                     {{":t", t10}, {":e", earlier}, {":o", QStringLiteral("ฉีดยา")}});
        other().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, NUM) values "
                     "('P1', 'Paracetamol', 'Sara', 'เม็ด', 1, 100)");
        other().exec("insert into patience2 (NUMBER, NAMEF, TH) values ('30', :f, 9)", {{":f", QStringLiteral("วิชัย")}});
        other().exec("insert into icd10 (CODE, NAME, UPNAME) values "
                     "('J00', 'Acute nasopharyngitis', 'ACUTE NASOPHARYNGITIS'), ('A09', 'Diarrhoea', 'DIARRHOEA')");
        other().exec("insert into icd9 (CODE, NAME, UPNAME) values ('96.04', 'Intubation', 'INTUBATION')");
        other().exec("insert into state (NAME, STATUS) values (:p, '1')", {{":p", QStringLiteral("ปวดหัว")}});
        other().exec("insert into appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, TIMELATER) "
                     "values ('10', :d, CURDATE() + INTERVAL 7 DAY, '09:00', '10:00')", {{":d", kMe}});
        w = &desk->openWindow(kMe);
        w->links.author = [] { return orders::LineAuthor{99, kMe}; };
        w->resize(1366, 768);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->FormShow();
        QCOMPARE(w->loadedVisit()->treatId, t10);
    }
    void cleanup()
    {
        w = nullptr;
        desk.reset();
    }

    // Tab and Shift+Tab leave every grid of the window for the next control,
    // as in the cashier's queue; Ctrl+Tab never moves in its cells.
    void tabLeavesEveryGrid_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("modifiers");
        const QStringList names = [] {
            QStringList r;
            TestDoctorKeys t;
            for (const auto &[name, fn] : t.grids())
                r << name;
            return r;
        }();
        for (const QString &name : names) {
            QTest::addRow("%s, Tab", qPrintable(name)) << name << int(Qt::NoModifier);
            QTest::addRow("%s, Shift+Tab", qPrintable(name)) << name << int(Qt::ShiftModifier);
            QTest::addRow("%s, Ctrl+Tab", qPrintable(name)) << name << int(Qt::ControlModifier);
        }
    }
    void tabLeavesEveryGrid()
    {
        QFETCH(QString, grid);
        QFETCH(int, modifiers);
        QAbstractItemView *g = grids().at(grid)();
        QVERIFY(seen(g));
        QVERIFY2(g->model()->rowCount() > 0, "a grid with rows");
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, 0));
        QVERIFY(g->hasFocus());
        QTest::keyClick(g, Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(g->currentIndex(), g->model()->index(0, 0));
        if (modifiers != Qt::ControlModifier) {
            QVERIFY(!g->hasFocus());
            QVERIFY(w->focusWidget());
            QVERIFY2(seen(w->focusWidget()), qPrintable(w->focusWidget()->objectName()));
        }
        // No grid of the window takes Tab for itself.
        for (const QAbstractItemView *v : w->findChildren<QAbstractItemView *>())
            QVERIFY2(!v->tabKeyNavigation(), qPrintable(v->objectName()));
    }

    // Tab and Shift+Tab stop only on controls the user sees, whatever pick
    // list or panel lies open over the page, and go round the window.
    void tabStopsOnlyWhereSeen_data()
    {
        QTest::addColumn<QString>("open");
        for (const char *open : {"nothing", "fee box", "drug list", "ICD-10 picker", "ICD-9 picker", "phrase list",
                                 "repeat medication", "cashier queue"})
            QTest::newRow(open) << QString::fromLatin1(open);
    }
    void tabStopsOnlyWhereSeen()
    {
        QFETCH(QString, open);
        QWidget *from = w->DBGrid2;
        if (open == "fee box") {
            w->Panel54->click();
            from = w->EdTotal2;
        } else if (open == "drug list") {
            w->PageControl6->setCurrentWidget(w->TabSheet7);
            typeInto(w->drugs->picker->name, "Sa");
            QVERIFY(w->drugs->picker->tradePanel->isVisible());
            from = w->drugs->picker->name;
        } else if (open == "ICD-10 picker") {
            w->Button46->click();
            from = w->CodeICD10;
        } else if (open == "ICD-9 picker") {
            w->Button54->click();
            from = w->CodeICD9;
        } else if (open == "phrase list") {
            w->Button34->click();
            from = w->Edit83;
        } else if (open == "repeat medication") {
            w->PageControl6->setCurrentWidget(w->TabSheet7);
            w->drugs->RM->click();
            from = w->PCRM->EHn;
        } else if (open == "cashier queue") {
            w->SpeedButton121->click();
            from = w->DBGrid43;
        }
        for (const bool back : {false, true}) {
            from->setFocus();
            QSet<QWidget *> stops;
            for (int i = 0; i < 80; ++i) {
                QTest::keyClick(w->focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                QWidget *at = w->focusWidget();
                QVERIFY(at);
                QVERIFY2(seen(at), qPrintable(QStringLiteral("%1 (%2)").arg(at->objectName(),
                                                                            at->parentWidget()->objectName())));
                stops.insert(at);
            }
            QVERIFY(stops.contains(from));
            QVERIFY(stops.size() > 10);
        }
    }

    // Enter in an ICD picker's boxes takes the highlighted code into its
    // note, as a double click on its list does; the picker stays open.
    void enterInIcdPicker_data()
    {
        QTest::addColumn<bool>("icd10");
        QTest::addColumn<QString>("box");   // "code", "name" or "current"
        QTest::newRow("ICD-10, code") << true << "code";
        QTest::newRow("ICD-10, name") << true << "name";
        QTest::newRow("ICD-10, the highlighted code") << true << "current";
        QTest::newRow("ICD-9, code") << false << "code";
        QTest::newRow("ICD-9, name") << false << "name";
    }
    void enterInIcdPicker()
    {
        QFETCH(bool, icd10);
        QFETCH(QString, box);
        QPlainTextEdit *note = icd10 ? w->Memo17 : w->Memo18;
        note->clear();
        (icd10 ? w->Button46 : w->Button54)->click();
        QLineEdit *typed = box == "code" ? (icd10 ? w->CodeICD10 : w->CodeICD9) : (icd10 ? w->NameICD10 : w->NameICD9);
        QLineEdit *at = box == "current" ? (icd10 ? w->DBEdit53 : w->DBEdit61) : typed;
        typeInto(typed, box == "code" ? (icd10 ? "J" : "96") : (icd10 ? "acute" : "intu"));
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Return);
        const QString expected = icd10 ? QStringLiteral("J00 Acute nasopharyngitis")
                                       : QStringLiteral("96.04 Intubation");
        QCOMPARE(note->toPlainText(), expected);
        QCOMPARE(desk->conn()
                     .scalar(QStringLiteral("select %1 from treat where TREATID = :t")
                                 .arg(icd10 ? "TREATDETAIL2" : "TREATDETAIL3"),
                             {{":t", t10}})
                     .toString(),
                 expected);
        QVERIFY((icd10 ? w->PCICD10 : w->PCID9)->isVisible());
    }

    // Enter on a drug line opens its dispensed quantity, as a double click
    // does, with the line's name and quantity as stored and the keys in it.
    void enterOnDrugLineOpensItsQuantity_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterOnDrugLineOpensItsQuantity()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        w->PageControl6->setCurrentWidget(w->TabSheet7);
        QTableView *lines = w->drugs->DBGrid7;
        QVERIFY(seen(lines));
        QCOMPARE(lines->model()->rowCount(), 1);
        lines->setFocus();
        lines->setCurrentIndex(lines->model()->index(0, 0));
        TaFormBack *d = w->drugs->dialog;
        QVERIFY(!d->isVisible());
        QTest::keyClick(lines, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(d->isVisible());
        const db::Params stored{{":t", t10}};
        QCOMPARE(d->La1->text(), desk->conn().scalar("select NAME from sell where TREATID = :t and TYPE = 1", stored).toString());
        QCOMPARE(d->Ed1->text(),
                 desk->conn().scalar("select QUANTITY from sell where TREATID = :t and TYPE = 1", stored).toString());
        QCOMPARE(d->focusWidget(), d->Ed1);
    }

    // A panel or pick list closed from the keyboard leaves the focus on a
    // control of the window the user sees, and Tab goes on from there:
    // opened by Space on its button, Shift+Tab to its "ปิด", Space.
    void closingByKeysKeepsTheKeyboard_data()
    {
        QTest::addColumn<QString>("panel");
        for (const char *panel : {"appointments", "ICD-10 picker", "ICD-9 picker"})
            QTest::newRow(panel) << QString::fromLatin1(panel);
    }
    void closingByKeysKeepsTheKeyboard()
    {
        QFETCH(QString, panel);
        QAbstractButton *opener = panel == "appointments" ? static_cast<QAbstractButton *>(w->SpeedButton81)
                                  : panel == "ICD-10 picker" ? static_cast<QAbstractButton *>(w->Button46)
                                                             : w->Button54;
        QWidget *shown = panel == "appointments" ? static_cast<QWidget *>(w->Panel66)
                                                 : panel == "ICD-10 picker" ? w->PCICD10 : w->PCID9;
        QToolButton *close = panel == "appointments" ? w->Panel66->SpeedButton134
                                                     : panel == "ICD-10 picker" ? w->SpeedButton152 : w->SpeedButton159;
        QVERIFY(opener->isVisible());
        opener->setFocus();
        QTest::keyClick(opener, Qt::Key_Space);
        QVERIFY(shown->isVisible());
        for (int i = 0; i < 60 && QApplication::focusWidget() != close; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), close);
        QTest::keyClick(close, Qt::Key_Space);
        QVERIFY(!shown->isVisible());

        QWidget *at = QApplication::focusWidget();
        QVERIFY(at);
        QCOMPARE(at->window(), w);
        QVERIFY2(seen(at), qPrintable(at->objectName()));
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next && next != at);
        QVERIFY2(seen(next), qPrintable(next->objectName()));
    }

    // A panel or picker takes the keys into its first box as it opens, so
    // a second Space no longer presses the covered button that opened it,
    // and gives them back as it closes: to that button, or, for the phrase
    // list, to the note it fills, its buttons back in sight.
    void panelTakesAndGivesBackTheKeys_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("closing");   // "Escape" or "button"
        QTest::newRow("appointments, its close button") << "appointments" << "button";
        QTest::newRow("appointments, Escape") << "appointments" << "Escape";
        QTest::newRow("ICD-10 picker, Escape") << "ICD-10 picker" << "Escape";
        QTest::newRow("ICD-10 picker, its close button") << "ICD-10 picker" << "button";
        QTest::newRow("ICD-9 picker, Escape") << "ICD-9 picker" << "Escape";
        QTest::newRow("phrase list, Escape") << "phrase list" << "Escape";
        QTest::newRow("phrase list, its title") << "phrase list" << "button";
        QTest::newRow("phrase list, Escape in its list") << "phrase list" << "Escape in list";
        QTest::newRow("repeat medication, its close button") << "repeat medication" << "button";
        QTest::newRow("repeat medication, Escape") << "repeat medication" << "Escape";
    }
    void panelTakesAndGivesBackTheKeys()
    {
        QFETCH(QString, panel);
        QFETCH(QString, closing);
        struct Case { QAbstractButton *opener; QWidget *shown, *first; QAbstractButton *close; QWidget *back; };
        const Case c = panel == "appointments"
                           ? Case{w->SpeedButton81, w->Panel66, w->Panel66->ComboBox13, w->Panel66->SpeedButton134,
                                  w->SpeedButton81}
                       : panel == "ICD-10 picker"
                           ? Case{w->Button46, w->PCICD10, w->CodeICD10, w->SpeedButton152, w->Button46}
                       : panel == "ICD-9 picker"
                           ? Case{w->Button54, w->PCID9, w->CodeICD9, w->SpeedButton159, w->Button54}
                       : panel == "repeat medication"
                           ? Case{w->drugs->RM, w->PCRM, w->PCRM->EHn, w->PCRM->Button53, w->drugs->RM}
                           : Case{w->Button34, w->Panel33, w->Edit83, w->SpC, w->Memo12};
        if (panel == "repeat medication")
            w->PageControl6->setCurrentWidget(w->TabSheet7);
        c.opener->setFocus();
        QTest::keyClick(c.opener, Qt::Key_Space);
        QVERIFY(c.shown->isVisible());
        QWidget *at = QApplication::focusWidget();
        QVERIFY2(at && (at == c.first || c.first->isAncestorOf(at)), at ? qPrintable(at->objectName()) : "none");
        QVERIFY(seen(c.first));

        if (closing == "button") {
            c.close->setFocus();
            QTest::keyClick(c.close, Qt::Key_Space);
        } else {
            QWidget *in = closing == "Escape in list" ? static_cast<FloatingPickList *>(c.shown)->grid() : at;
            in->setFocus();
            QTest::keyClick(in, Qt::Key_Escape);
        }
        QVERIFY(!c.shown->isVisible());
        QCOMPARE(QApplication::focusWidget(), c.back);
        QVERIFY(seen(c.back));
        if (panel == "phrase list") {
            for (QPushButton *b : {w->Button34, w->Button35, w->Button36, w->Button37, w->Button46})
                QVERIFY2(seen(b), qPrintable(b->text()));
            QTest::keyClick(w->Button35, Qt::Key_Space);   // another list opens, as the first did
            QCOMPARE(QApplication::focusWidget(), w->Edit83);
        }
    }

    // Escape on the appointment panel with an entry the user changed and
    // did not save asks first; a key pressed in haste (Enter, Escape) keeps
    // the entry and the panel.
    void appointmentEscapeAsksBeforeTypedEntryGoes()
    {
        desk->messages().clear();
        w->SpeedButton81->setFocus();
        QTest::keyClick(w->SpeedButton81, Qt::Key_Space);
        AppointmentPanel *p = w->Panel66;
        QVERIFY(p->isVisible());
        p->Memo25->setFocus();
        QTest::keyClicks(p->Memo25, "follow up");
        desk->messages().answerWithEnter();
        QTest::keyClick(p->Memo25, Qt::Key_Escape);
        QCOMPARE(desk->messages().texts(), QStringList{kCloseTypedAppointment});
        QVERIFY(p->isVisible());
        QCOMPARE(p->Memo25->toPlainText(), QStringLiteral("follow up"));
        QCOMPARE(QApplication::focusWidget(), p->Memo25);

        desk->messages().setAnswer(true);
        QTest::keyClick(p->Memo25, Qt::Key_Escape);
        QVERIFY(!p->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->SpeedButton81);
    }

    // The drug's four usage lines are one box: Enter and Tab go down its
    // lines and then to its save button, so a usage of several lines is
    // typed and saved from the keyboard.
    void usageLinesByKeys()
    {
        w->PageControl6->setCurrentWidget(w->TabSheet7);
        QLineEdit *const *use = w->drugs->Eduse;
        QVERIFY(!w->drugs->Eduse[0]->isReadOnly());   // the patient's one drug line is selected
        use[0]->setFocus();
        use[0]->selectAll();
        QTest::keyClicks(use[0], "1 tab");
        QTest::keyClick(use[0], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), use[1]);
        QTest::keyClicks(use[1], "after meals");
        QTest::keyClick(use[1], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), use[2]);
        QTest::keyClick(use[2], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), use[3]);
        QTest::keyClick(use[3], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->drugs->SpeedButton119);
        QTest::keyClick(w->drugs->SpeedButton119, Qt::Key_Space);
        const db::Params line{{":t", t10}};
        QCOMPARE(desk->conn().scalar("select USE1 from sell where TREATID = :t and TYPE = 1", line).toString(),
                 QStringLiteral("1 tab"));
        QCOMPARE(desk->conn().scalar("select USE2 from sell where TREATID = :t and TYPE = 1", line).toString(),
                 QStringLiteral("after meals"));
    }

    // Each opening of an ICD picker searches afresh: what was typed at the
    // last opening, perhaps for another patient, is gone, so the code typed
    // now finds its row and Enter takes it.
    void icdPickerStartsAfresh_data()
    {
        QTest::addColumn<bool>("icd10");
        QTest::addColumn<bool>("byName");
        QTest::newRow("ICD-10, code") << true << false;
        QTest::newRow("ICD-10, name") << true << true;
        QTest::newRow("ICD-9, code") << false << false;
    }
    void icdPickerStartsAfresh()
    {
        QFETCH(bool, icd10);
        QFETCH(bool, byName);
        other().exec("insert into icd9 (CODE, NAME, UPNAME) values ('01.11', 'Closed biopsy', 'CLOSED BIOPSY')");
        QPlainTextEdit *note = icd10 ? w->Memo17 : w->Memo18;
        FloatingPickList *picker = icd10 ? w->PCICD10 : w->PCID9;
        QAbstractButton *opener = icd10 ? w->Button46 : w->Button54;
        QLineEdit *code = icd10 ? w->CodeICD10 : w->CodeICD9, *name = icd10 ? w->NameICD10 : w->NameICD9;
        QLineEdit *box = byName ? name : code;
        opener->click();
        QTest::keyClicks(code, icd10 ? "J03" : "96");
        QTest::keyClicks(name, "ACUTE");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!picker->isVisible());

        // The next patient's code.
        w->DBGrid2->setCurrentIndex(w->DBGrid2->model()->index(1, 0));
        w->DBGrid2DblClick();
        note->clear();
        opener->setFocus();
        QTest::keyClick(opener, Qt::Key_Space);
        QVERIFY(picker->isVisible());
        QCOMPARE(code->text(), QString());
        QCOMPARE(name->text(), QString());
        QCOMPARE(picker->grid()->model()->rowCount(), 2);   // every code of the table
        box->setFocus();
        QTest::keyClicks(box, byName ? (icd10 ? "diarr" : "closed") : (icd10 ? "A09" : "01"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(note->toPlainText(), icd10 ? QStringLiteral("A09 Diarrhoea") : QStringLiteral("01.11 Closed biopsy"));
    }

    // The ICD pickers by keys alone: Down and Up in the search boxes move the
    // highlighted code, Enter takes it into the note, Escape closes the
    // picker and the focus stays on a control the user sees.
    void icdPickerByKeys_data()
    {
        QTest::addColumn<bool>("icd10");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("ups");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("taken");
        QTest::newRow("ICD-10 code, two down and one up")
            << true << false << "J" << 2 << 1 << 1 << QStringLiteral("J01 Acute sinusitis");
        QTest::newRow("ICD-10 code, to the last")
            << true << false << "J" << 5 << 0 << 2 << QStringLiteral("J02 Acute pharyngitis");
        QTest::newRow("ICD-10 name, one down")
            << true << true << "acute" << 1 << 0 << 1 << QStringLiteral("J01 Acute sinusitis");
        QTest::newRow("ICD-9 code, one down")
            << false << false << "96" << 1 << 0 << 1 << QStringLiteral("96.05 Nasogastric intubation");
    }
    void icdPickerByKeys()
    {
        QFETCH(bool, icd10);
        QFETCH(bool, byName);
        QFETCH(QString, typed);
        QFETCH(int, downs);
        QFETCH(int, ups);
        QFETCH(int, row);
        QFETCH(QString, taken);
        other().exec("insert into icd10 (CODE, NAME, UPNAME) values "
                     "('J01', 'Acute sinusitis', 'ACUTE SINUSITIS'), ('J02', 'Acute pharyngitis', 'ACUTE PHARYNGITIS')");
        other().exec("insert into icd9 (CODE, NAME, UPNAME) values "
                     "('96.05', 'Nasogastric intubation', 'NASOGASTRIC INTUBATION')");
        QPlainTextEdit *note = icd10 ? w->Memo17 : w->Memo18;
        note->clear();
        FloatingPickList *picker = icd10 ? w->PCICD10 : w->PCID9;
        (icd10 ? w->Button46 : w->Button54)->click();
        QLineEdit *box = byName ? (icd10 ? w->NameICD10 : w->NameICD9) : (icd10 ? w->CodeICD10 : w->CodeICD9);
        box->setFocus();
        QTest::keyClicks(box, typed);
        QCOMPARE(picker->grid()->currentIndex().row(), 0);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        for (int i = 0; i < ups; ++i)
            QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(picker->grid()->currentIndex().row(), row);
        QCOMPARE(box->text(), typed);   // the keys moved the list, not the text
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(note->toPlainText(), taken);
        QVERIFY(picker->isVisible());

        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QWidget *at = QApplication::focusWidget();
        QVERIFY(at && at->window() == w);
        QVERIFY2(seen(at), qPrintable(at->objectName()));
        QCOMPARE(note->toPlainText(), taken);
    }

    // Outside eye mode the eye-values tab is not shown, and no key or wheel
    // chooses it: its boxes are never typed into. In eye mode it is an
    // ordinary tab.
    void eyeTabOnlyInEyeMode_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("eye");
        for (const char *input : {"Right", "Ctrl+Tab", "wheel"})
            for (const bool eye : {false, true})
                QTest::addRow("%s, %s", input, eye ? "eye mode" : "not eye mode") << QString::fromLatin1(input) << eye;
    }
    void eyeTabOnlyInEyeMode()
    {
        QFETCH(QString, input);
        QFETCH(bool, eye);
        w->links.eyeVariant = [eye] { return eye; };
        w->FormShow();
        QTabWidget *pages = w->PageControl6;
        QTabBar *bar = pages->tabBar();
        pages->setCurrentWidget(w->TabSheet58);   // "หัตถการและอื่นๆ", before the eye tab
        if (input == "Right") {
            bar->setFocus();
            QTest::keyClick(bar, Qt::Key_Right);
        } else if (input == "wheel") {
            const QPoint at = bar->tabRect(pages->currentIndex()).center();
            QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &wheel);
        } else {
            QWidget *box = nullptr;
            for (QLineEdit *e : w->TabSheet58->findChildren<QLineEdit *>())
                if (!box && e->isVisible() && e->isEnabled())
                    box = e;
            QVERIFY(box);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
        }
        QCOMPARE(pages->currentWidget() == w->TabSheetEye, eye);
        if (!eye) {
            QVERIFY(!w->TabSheetEye->isVisible());
            QVERIFY(!w->TabSheetEye->isAncestorOf(QApplication::focusWidget()));
        }
    }
};

QTEST_MAIN(TestDoctorKeys)
#include "tst_doctorkeys.moc"
