#pragma once
#include <QDate>
#include <QObject>

#include <functional>

class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;
class TaForm60;
namespace db { class Connection; class Query; class QueryModel; }

// The psychotropic register: the substances of the register (บ.จ.8) and
// their month's printout, and the sample forms of บ.จ.8, 9 and 10.
class RegisterPage : public QObject
{
    Q_OBJECT
public:
    // Builds on the three sheets of `pages`; `printerSetup` joins the
    // register's buttons. `owner` shows the messages and the header dialog.
    RegisterPage(QWidget *owner, db::Connection &conn, QTabWidget *pages, QToolButton *printerSetup,
                 const QDate &today);

    QTabWidget *PageControl14 = nullptr;
    db::Query *Query8b = nullptr;
    db::QueryModel *Query8bModel = nullptr;
    QTableView *DBGrid12 = nullptr;
    QToolButton *SpFirst8 = nullptr, *SpPrior8 = nullptr, *SpNext8 = nullptr, *SpLast8 = nullptr;
    QToolButton *SpPrint8 = nullptr;
    QToolButton *SpeedButton3 = nullptr, *SpeedButton4 = nullptr, *SpeedButton5 = nullptr;
    TaForm60 *Form60 = nullptr;  // the header dialog, made once
    db::Query *Query7 = nullptr; // the month's register rows
    // Shows the header dialog; true when the user confirmed. Tests answer it.
    std::function<bool(TaForm60 &)> runHeaderDialog;

    void TabSheet19Show();       // the substances read again
    void SpPrint8Click();
    void sampleFormClick(const QString &file);
    void resetForSession();

private:
    void build(QToolButton *printerSetup);
    void connectAll();

    QWidget *m_owner;
    db::Connection &m_conn;
};
