#pragma once
#include "db/query.h"
#include "visit/orderlines.h"
#include "visit/pastvisitstore.h"

#include <QWidget>
#include <functional>

class DrugPicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace db { class Connection; class QueryModel; }

// The patient window's history tab "ข้อมูลเก่า": a patient's past visits,
// with corrections of notes, vital signs, usage lines and laboratory results,
// and the drug, laboratory and other-charge lines of the visit shown.
//
// Host it in the tab and call loadPatient() whenever a patient is opened (or
// deleted: an unknown number empties the page).
class PastVisitsPage : public QWidget
{
    Q_OBJECT
public:
    explicit PastVisitsPage(db::Connection &conn, QWidget *parent = nullptr);
    ~PastVisitsPage() override;

    // Who writes new order lines (session: login id and full name).
    std::function<orders::LineAuthor()> author;

    // Lists the patient's visits and shows the newest.
    void loadPatient(const QString &hn);
    // The same for a patient whose stored title, first name and surname the
    // caller has just read: they are not read again.
    void loadPatient(const QString &hn, const QStringList &names);
    // Reads the shown patient's visits again, staying on the shown visit
    // when it is still there, else on the newest.
    void refresh();
    // Another command has changed the visits of `hn` (taken out of the
    // examination room): when they are the ones shown, read them again.
    void visitsChanged(const QString &hn);
    // The eye-refraction variant: shows the eye tab and fills its values.
    void setEyeVariant(bool on);

    qint64 currentTreatId() const;   // 0 when no visit is shown

    // Patient copies.
    QLineEdit *DBEdit37 = nullptr;       // patient number
    QComboBox *DBComboBox4 = nullptr;    // title
    QLineEdit *DBEdit38 = nullptr, *DBEdit39 = nullptr;   // first name, surname

    // Visits.
    db::Query *Query37 = nullptr;
    QTableView *DBGrid21 = nullptr;
    QLineEdit *DBEdit41 = nullptr;       // hidden: TREATID of the current visit
    QLabel *LaDoc = nullptr;
    QLineEdit *day13 = nullptr, *day23 = nullptr, *day33 = nullptr, *day43 = nullptr,
              *day53 = nullptr, *day63 = nullptr;

    QTabWidget *PageControl20 = nullptr;
    QWidget *TabSheet53 = nullptr;       // "บันทีกการรักษา"
    QWidget *TabSheet54 = nullptr;       // "รายการยา"
    QWidget *TabSheet55 = nullptr;       // "รายการแล็บ"
    QWidget *TabSheet61 = nullptr;       // "หัตถการและอื่นๆ"
    QWidget *TabSheetEye = nullptr;      // "ค่าสายตาเพิ่มเติม"

    // Notes.
    QPlainTextEdit *Memo44 = nullptr, *Memo45 = nullptr, *Memo46 = nullptr, *Memo47 = nullptr;
    QPushButton *Button1 = nullptr;      // "บันทึก"

    // Drug lines.
    DrugPicker *picker = nullptr;        // the controls and lists below, from Label284 to Query8
    db::Query *Query49 = nullptr;
    QTableView *DBGrid53 = nullptr;
    QPlainTextEdit *Memo22 = nullptr;    // usage lines
    QPushButton *Button2 = nullptr;      // "+" save usage lines
    QLabel *Label284 = nullptr;          // "ชื่อยา" (click: open the pick lists)
    QComboBox *ComboBox26 = nullptr;     // trade or generic name mode
    QLineEdit *Edit68 = nullptr;         // drug name
    QComboBox *Edit70 = nullptr;         // quantity
    QLabel *Label286 = nullptr;          // unit
    QLineEdit *Edit71 = nullptr, *Edit72 = nullptr;   // hidden: code, generic name
    QPushButton *Button57 = nullptr;     // hidden: add (Enter in the quantity)
    QPushButton *Button58 = nullptr;     // "-"
    QWidget *Panel80 = nullptr;          // generic names
    QTableView *DBGrid57 = nullptr;
    db::Query *Query39 = nullptr;
    QWidget *Panel81 = nullptr;          // trade names
    QTableView *DBGrid58 = nullptr;
    db::Query *Query8 = nullptr;

    // Laboratory lines.
    db::Query *Query38 = nullptr;
    QTableView *DBGrid20 = nullptr;
    QPlainTextEdit *Memo24 = nullptr;    // result
    QPushButton *Button3 = nullptr;      // "+" save the result
    QPushButton *ButtonPrintLab = nullptr; // "พิมพ์"
    QLineEdit *Edit73 = nullptr;
    QPushButton *Button60 = nullptr;     // hidden: add
    QPushButton *Button59 = nullptr;     // "-"
    QWidget *Panel82 = nullptr;
    QTableView *DBGrid59 = nullptr;
    db::Query *Query1a = nullptr;

    // Procedures and other charges.
    db::Query *Query54 = nullptr;
    QTableView *DBGrid68 = nullptr;
    QLineEdit *Edit96 = nullptr;
    QPushButton *Button67 = nullptr;     // hidden: add
    QPushButton *Button66 = nullptr;     // "-"
    QWidget *Panel92 = nullptr;
    QTableView *DBGrid69 = nullptr;
    db::Query *QOther = nullptr;

    // Eye values (display only): PD, OD_Sph..OD_Add, OS_Sph..OS_Add.
    QList<QLineEdit *> eyeEdits;

    // Commands; bound to the controls under the handler guard, callable
    // directly (the session end saves the shown visit with Button1Click).
    void DBEdit36Change();               // list the patient's visits, show the newest
    void DBEdit41Change();               // load the current visit
    void Button1Click();                 // save notes and vital signs
    void Button2Click();                 // save usage lines
    void Button3Click();                 // save the laboratory result
    void hidePickLists();

    void DBGrid58DblClick();             // pick the highlighted drug
    void Button57Click();                // add the drug line
    void Button58Click();                // remove the drug line

    void Edit73Click();
    void Edit73Change();
    void pickLab();                      // Enter in Edit73 / double-click in DBGrid59
    void Button60Click();                // add the laboratory line
    void Button59Click();                // remove it

    void Edit96Click();
    void Edit96Change();
    void pickOther();
    void Button67Click();
    void Button66Click();

signals:
    // "พิมพ์" on the laboratory tab: print the laboratory sheet of this visit.
    void printLabSheetRequested(qint64 treatId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    enum class VisitListRow { First, Newest };
    // Runs `write` on the shown visit as it was read (its stamp) and gives
    // it a new stamp. Another desk or page wrote it since, or it is gone:
    // nothing is written, the user is told, the list is read again on it,
    // and false. No read goes before it: one that met an outage the tab has
    // told would end the step untold, and the user would take the write as
    // made.
    bool writeShownVisit(const std::function<void()> &write);
    // Lists the visits of `hn` (none when empty), stands on `row` and loads
    // that visit.
    void showVisitList(const QString &hn, VisitListRow row);
    // The controls, by part (pastvisitsui.cpp).
    void buildUi();
    void buildNotesTab();
    void buildDrugTab();
    void buildLabTab();
    void buildOtherTab();
    void buildEyeTab();
    void wire();
    void fillUsageMemo();
    void fillResultMemo();
    void showPanelBelow(QWidget *panel, QWidget *anchor, int dx = 0);
    orders::LineAuthor currentAuthor() const;

    db::Connection &m_conn;
    QString m_hn;
    bool m_eyeVariant = false;
    qint64 m_shownTreatId = 0;
    QStringList m_knownNames;       // title, first name, surname of m_hn; empty: read them
    bool m_listJustRead = false;    // the current visit row was read a moment ago
    pastvisits::VisitNotes m_shown;      // the shown visit as it was read
};
