#pragma once
#include "ui/modulewindow.h"
#include "report/report.h"
#include "stock/drugref.h"
#include "stock/drugrefprint.h"

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;

// What the window reads from the settings, filled by app/.
struct DrugWindowLinks
{
    std::function<session::PracticeProfile()> practice;   // the settings' practice profile
    std::function<std::optional<report::Paper>()> paper;  // settings: RaA4 / RaCon, or neither
};

// The read-only drug reference of generic and trade names.
class TaFormDrug : public ModuleWindow
{
    Q_OBJECT
public:
    // A new session starts: panels, lists and tabs back where a session begins.
    void resetForSession() override;
    // `dataFolder` is the `Data` folder beside the program unless given.
    explicit TaFormDrug(QWidget *parent = nullptr, const QString &dataFolder = QString());

    DrugWindowLinks links;

    QWidget *Panel63 = nullptr;         // work panel
    QTabWidget *PageControl15 = nullptr;
    QWidget *TabSheet28 = nullptr;      // "ค้นหาชื่อสามัญ"
    QWidget *TabSheet29 = nullptr;      // "ค้นหาชื่อทางการค้า"
    QLineEdit *EdFindName = nullptr, *EdFindName2 = nullptr;
    QTableWidget *DBGrid26 = nullptr;   // generics: CODE, NAME
    QTableWidget *DBGrid27 = nullptr;   // trade names: Name

    QWidget *PaDetail = nullptr;
    QLineEdit *Edit36 = nullptr, *Edit37 = nullptr;
    QPlainTextEdit *Memo26 = nullptr, *Memo27 = nullptr, *Memo28 = nullptr, *Memo29 = nullptr,
                   *Memo30 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button26 = nullptr;
    QToolButton *SpeedButton109 = nullptr;

    // Handlers
    void SpeedButton78Click();   // generic search
    void SpeedButton80Click();   // trade search
    void DBEdit42Change();       // trade names of the current generic
    void DBGrid27DblClick();     // open a trade name
    void SpeedButton109Click();  // close the details
    void Button26Click();        // print the details

    DrugReference &reference() { return m_ref; }

private:
    bool load();
    void showGenerics(const QVector<int> &rows);
    void showTrades(const QVector<int> &rows);

    DrugReference m_ref;
    // The list rows shown: indexes into the reference's generics and trades.
    QVector<int> m_genericRows, m_tradeRows;
};

extern TaFormDrug *aFormDrug;
