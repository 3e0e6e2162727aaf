#pragma once
#include "examination/currentvisit.h"
#include "examination/earliervisits.h"
#include "visit/orderlines.h"

#include <QWidget>

#include <functional>
#include <optional>

class DrugPicker;
class FloatingPickList;
class PriceListOrderTab;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
namespace db { class Connection; class Query; class QueryModel; }

// The doctor's page of earlier visits "ข้อมูลเก่า": one patient's visits by
// date, the chosen visit's notes, vital signs, fee, eye values and order
// lines with their sums; corrections of notes and vital signs, and drug,
// laboratory and procedure lines added to or deleted from that visit.
class EarlierVisitsPage : public QWidget
{
    Q_OBJECT
public:
    explicit EarlierVisitsPage(db::Connection &conn, QWidget *parent = nullptr);

    // The examination queue's current patient, when there is one.
    struct QueuePatient
    {
        QString hn, namet, namef, namel;
    };
    std::function<std::optional<QueuePatient>()> queuePatient;
    // Who writes new lines (session: login id and full name).
    std::function<orders::LineAuthor()> author;
    // Told once a write of this page is stored: the visit, the stamp the
    // page had read and the one its write gave the visit.
    std::function<void(qint64 treatId, qint64 before, qint64 after)> visitWritten;
    // The visit page of the same desk wrote a visit: when this page read it
    // as it was before, it takes the new stamp and reads the visit again the
    // next time it is shown.
    void visitWrittenHere(qint64 treatId, qint64 before, qint64 after);

    // Patient.
    QLineEdit *Edit61 = nullptr;        // number: every change lists its visits
    QLineEdit *Edit65 = nullptr, *Edit62 = nullptr, *Edit64 = nullptr;   // title, first name, surname
    // Visits.
    db::Query *Query4 = nullptr;
    db::QueryModel *Query4Model = nullptr;
    QTableView *DBGrid3 = nullptr;      // the visit dates, oldest first
    QLineEdit *DBEdit15 = nullptr;      // the chosen visit's doctor
    QLineEdit *day11 = nullptr, *day21 = nullptr, *day31 = nullptr, *day41 = nullptr, *day51 = nullptr,
              *day61 = nullptr;
    QLabel *dayCaption[6] = {};
    QLabel *dayUnit[6] = {};            // Label196, Label197, Label220, Label221, Label224, Label226
    QLabel *lbOD2 = nullptr, *lbOS2 = nullptr;
    QLabel *EdTotal2B = nullptr, *LaPD = nullptr, *LaPL = nullptr, *LaPO = nullptr, *LaTotal = nullptr;

    QTabWidget *PageControl8 = nullptr;
    QWidget *TabSheet11 = nullptr;      // "บันทีกการรักษา"
    QWidget *TabSheet12 = nullptr;      // "รายการยา"
    QWidget *TabSheet13 = nullptr;      // "รายการแล็บ"
    QWidget *TabSheet60 = nullptr;      // "หัตถการและอื่นๆ"
    QWidget *TabSheetEye2 = nullptr;    // "ค่าสายตาเพิ่มเติม"

    // Notes.
    QPlainTextEdit *Memo34 = nullptr, *Memo35 = nullptr, *Memo42 = nullptr, *Memo43 = nullptr;
    QPushButton *SpeedButton160 = nullptr;   // "บันทึก"

    // Drug lines: the picker, and its controls by their names.
    DrugPicker *picker = nullptr;
    QComboBox *ComboBox25 = nullptr;    // trade or generic name
    QLabel *Label279 = nullptr;         // "ชื่อยา": opens the pick lists
    QLineEdit *Edit75 = nullptr;        // drug name
    QComboBox *Edit76 = nullptr;        // quantity, 1 to 20
    QLabel *Label281 = nullptr;         // unit
    QLineEdit *Edit77 = nullptr, *Edit78 = nullptr;   // hidden: generic name, code
    db::Query *Query39 = nullptr;       // generic names
    db::Query *Query8 = nullptr;        // trade names, with the stock left
    FloatingPickList *Panel78 = nullptr, *Panel56 = nullptr;
    QPushButton *Button45 = nullptr;    // "+"
    QPushButton *Button47 = nullptr;    // "-"
    db::Query *Query5 = nullptr;
    QTableView *DBGrid4 = nullptr;
    QPlainTextEdit *Memo11 = nullptr;   // usage lines of the selected line
    QPushButton *SpeedButton161 = nullptr;

    // Laboratory and procedure lines.
    db::Query *Query20 = nullptr, *Query54 = nullptr;
    PriceListOrderTab *labTab = nullptr;     // Edit79, Panel79, Button48, Button49, DBGrid9, Memo14, Button20
    PriceListOrderTab *otherTab = nullptr;   // Edit95, Panel91, Button64, Button65, DBGrid66

    // Eye values, shown only.
    QList<QLineEdit *> eyeEdits;        // edtPD2, edtOD_Sph2.., edtOS_Sph2..

    const earliervisits::EarlierVisit &shownVisit() const { return m_visit; }
    qint64 currentTreatId() const;

    // Commands.
    void DBEdit21Change();              // the queue's patient into the boxes
    void Edit61Change();                // list the number's visits, oldest first
    void DB110Change();                 // load the chosen visit
    void SpeedButton160Click();         // save notes and vital signs
    void Button45Click();               // add the drug line
    void Button47Click();               // delete the drug line
    void DBEdit20Change();              // usage lines of the selected line
    void SpeedButton161Click();         // save them
    void hidePickLists();
    // The eye-doctor variant: eye tab shown, vital boxes as eye values.
    void applyEyeLayout(bool eye);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildNotesPage();
    void buildDrugPage();
    void clearShown();
    // A write refused: the list read again, standing on the same visit.
    void readVisitAgain();

    db::Connection &m_conn;
    earliervisits::EarlierVisit m_visit;   // as read by the last load
    // Every write of the page goes to the visit as the page read it (its
    // stamp), and gives it a new stamp.
    visitpage::VisitGuard m_guard;
    qint64 m_newStamp = 0;
    bool m_readAgain = false;   // the visit page wrote the shown visit meanwhile
    bool m_eye = false;
};
