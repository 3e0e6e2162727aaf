#pragma once
#include "examination/currentvisit.h"
#include "visit/orderlines.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class DrugPicker;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;
class TaFormBack;
namespace db { class Connection; class Query; class QueryModel; }

// The drug page of the current visit: the drug picker, the visit's drug
// lines with "+" and "-", the usage lines of the selected line and the
// dispensed-quantity dialog. Every write goes through the order-line service.
class DrugOrderPage : public QObject
{
    Q_OBJECT
public:
    // Builds the controls on `page`. `lines` is the window's dataset of the
    // visit's drug lines; `usageFrame` the memo drawn behind the usage lines.
    DrugOrderPage(QWidget *page, db::Connection &conn, db::Query *lines, QPlainTextEdit *usageFrame);

    // What the window gives: the visit that was loaded (null: none), who
    // writes the lines, what to do after lines changed (re-read the visit;
    // the SELLID to stand on, 0 for none) and the "RM" button's page.
    std::function<const visitpage::LoadedVisit *()> visit;
    std::function<orders::LineAuthor()> author;
    std::function<void(qint64 sellId)> changed;
    std::function<void()> openRepeat;
    // The check of the visit page before each write; setGuard also gives it
    // to the quantity dialog.
    void setGuard(const visitpage::VisitGuard &g);

    DrugPicker *picker = nullptr;           // ComboBox12, Label40, Edit4, Edit5, Unit, Edit3, Edit48,
                                            // Panel62/DBGrid25/Query8, PaFindName/GrFindName/Query39
    QPushButton *Button19 = nullptr;        // "+"
    QPushButton *Button21 = nullptr;        // "-"
    QPushButton *RM = nullptr;              // repeat medication
    db::Query *Query21 = nullptr;           // the visit's drug lines
    db::QueryModel *linesModel = nullptr;
    QTableView *DBGrid7 = nullptr;
    QLabel *Label44 = nullptr;              // "วิธีใช้"
    QPlainTextEdit *Memo10 = nullptr;       // frame of the usage lines
    QLineEdit *Eduse[4] = {};               // Eduse1..Eduse4
    QToolButton *SpeedButton119 = nullptr;  // "+": saves the usage lines
    TaFormBack *dialog = nullptr;           // the dispensed-quantity dialog

    // Commands (bound to the controls under the handler guard).
    void Button19Click();       // adds the picked drug
    void Edit5Enter();          // adds, then empties the entry whatever came of it
    void Button21Click();       // deletes the selected line, no question
    void DBEdit22Change();      // the usage of the selected line into the edits
    void SpeedButton119Click(); // saves the usage edits into the selected line
    void DBGrid7DblClick();     // the dialog for the selected line

    // The usage edits when they differ from what the selected line holds:
    // the finish of the visit writes them.
    struct PendingUsage
    {
        qint64 sellId = 0;
        QStringList lines;
    };
    std::optional<PendingUsage> pendingUsage() const;
    // Empties the page's entry and usage edits and closes its lists, without
    // writing: the page has moved to another visit.
    void clear();

private:
    // Adds the picked drug. NoVisit: no visit is loaded to take it; that was
    // said and the entry stays for one.
    enum class AddOutcome { Done, NoVisit };
    AddOutcome addPicked();
    qint64 treatId() const;
    orders::RegisterPatient registerPatient() const;
    qint64 currentSellId() const;
    void afterChange(qint64 sellId);

    db::Connection &m_conn;
    visitpage::VisitGuard m_guard;
    qint64 m_usageSellId = 0;
    QStringList m_usageShown;
};
