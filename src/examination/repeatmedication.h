#pragma once
#include "examination/currentvisit.h"
#include "visit/orderlines.h"

#include <QFrame>

#include <functional>

class FloatingPickList;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
namespace db { class Connection; class Query; class QueryModel; }

// Repeat medication: a patient's earlier visits with their drug lines, one
// line or all lines of a visit copied into the loaded visit as new orders.
class RepeatMedicationPage : public QFrame
{
    Q_OBJECT
public:
    RepeatMedicationPage(QWidget *parent, db::Connection &conn);

    // What the window gives: the loaded visit (null: none), who writes the
    // lines, and what to do after lines were added (re-read the visit).
    std::function<const visitpage::LoadedVisit *()> visit;
    std::function<orders::LineAuthor()> author;
    std::function<void(qint64 sellId)> changed;
    // The check of the visit page before each copy.
    visitpage::VisitGuard guard;

    QLineEdit *EHn = nullptr, *Edit67 = nullptr, *Ename = nullptr, *Edit69 = nullptr;
    db::Query *Query50 = nullptr;           // the patient pick list
    FloatingPickList *Panel75 = nullptr;    // with DBGrid51
    db::Query *Qrm1 = nullptr;              // the patient's visits
    QTableView *DBGrid49 = nullptr;
    db::Query *Qrm2 = nullptr;              // drug lines of the selected visit
    QTableView *DBGrid50 = nullptr;
    QMenu *popup = nullptr;
    QAction *N2 = nullptr;                  // "คัดลอก"
    QAction *N1 = nullptr;                  // "คัดลอกทั้งหมด"
    QPushButton *Button52 = nullptr;        // "คัดลอกทั้งหมด"
    QPushButton *Button53 = nullptr;        // "ปิด"

    // Commands.
    void RMClick();             // opens on the loaded visit's patient
    void DBEdit57Change();      // the selected visit's drug lines
    void N2Click();             // copies the selected line
    void N1Click();             // copies every line of the selected visit
    void Button53Click();
    void searchChanged(QLineEdit *box);
    void pickPatient();         // the pick list's patient into the boxes

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listVisits(const QString &hn);
    void showPickList();
    orders::RegisterPatient registerPatient() const;

    db::Connection &m_conn;
    bool m_filling = false;
};
