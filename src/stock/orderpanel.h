#pragma once
#include "stock/drugrules.h"

#include <QDate>
#include <QObject>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;
struct DrugstoreLinks;
namespace db { class Connection; class Query; class QueryModel; }

// The purchase order of this workstation: a panel over the whole work panel
// with the order's lines, the fields of one line and the two name pick lists.
class PurchaseOrderPanel : public QObject
{
    Q_OBJECT
public:
    // Builds Panel14 on `workPanel`, hidden; `owner` shows the messages,
    // `links` gives the practice and the paper of the printout.
    PurchaseOrderPanel(QWidget *owner, QWidget *workPanel, db::Connection &conn, const DrugstoreLinks &links);

    std::function<QDate()> today;

    QFrame *Panel14 = nullptr;
    db::Query *Query28 = nullptr;       // this workstation's lines
    db::QueryModel *Query28Model = nullptr;
    QTableView *DBGrid35 = nullptr;
    QLineEdit *Edit17 = nullptr, *Edit46 = nullptr, *Edit45 = nullptr;   // generic, trade, quantity
    QComboBox *ComboBox24 = nullptr;    // unit
    QLineEdit *Edit47 = nullptr;        // hidden: the code of a line added by hand (empty)
    QLabel *La2 = nullptr;              // hidden mode: "1" add, "0" edit, empty after a save
    QPushButton *Button8 = nullptr, *Button9 = nullptr;   // the two pick lists
    QToolButton *SpeedButton31 = nullptr, *SpeedButton116 = nullptr, *SpeedButton114 = nullptr,
                *SpeedButton117 = nullptr, *SpeedButton115 = nullptr, *SpeedButton118 = nullptr;
    QFrame *Panel24 = nullptr, *Panel25 = nullptr;
    QTableView *DBGrid36 = nullptr, *DBGrid39 = nullptr;
    db::Query *Query29 = nullptr, *Query30 = nullptr;     // generic_drug, trade_drug
    db::QueryModel *Query29Model = nullptr, *Query30Model = nullptr;

    // Builds the order from the drugs to order, listed in `order`, and shows it.
    void SpeedButton82Click(stock::DrugSort order);
    void DBEdit19Change();       // the current line into the fields
    void SpeedButton31Click();   // add
    void SpeedButton116Click();  // edit
    void SpeedButton117Click();  // save line
    void SpeedButton114Click();  // delete line
    void SpeedButton115Click();  // print
    void SpeedButton118Click();  // close
    void Button8Click();
    void Button9Click();
    void Edit45Change();
    void DBGrid36DblClick();     // pick a generic name
    void DBGrid39DblClick();     // pick a trade name (and its generic)
    void resetForSession();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void connectAll();
    void openLines(qint64 keepId);
    // Shows the pick list `panel` over the other one, its list read once,
    // on the name typed in `name`.
    void openPick(QFrame *panel, QFrame *other, db::Query *list, const QString &sql, QLineEdit *name);
    // A pick list that shows follows what is typed in its name box.
    static void followName(QFrame *panel, db::Query *list, QLineEdit *name);

    QWidget *m_owner;
    db::Connection &m_conn;
    const DrugstoreLinks &m_links;
};
