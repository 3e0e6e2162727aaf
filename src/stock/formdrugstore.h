#pragma once
#include "ui/modulewindow.h"
#include "report/report.h"
#include "stock/drugeditor.h"
#include "stock/drugeditorpage.h"
#include "stock/druglistspage.h"
#include "stock/drugrefprint.h"
#include "stock/orderpanel.h"
#include "stock/registerpage.h"

#include <QDate>

#include <functional>
#include <memory>

class QTabWidget;
class QToolButton;
namespace db { class Connection; }

// What the window reads from elsewhere, filled by app/.
struct DrugstoreLinks
{
    std::function<QString()> proDir;    // the shared folder; the program folder when unset
    std::function<session::PracticeProfile()> practice;   // the settings' practice profile
    std::function<std::optional<report::Paper>()> paper;  // settings: RaA4 / RaCon, or neither
    std::function<void(QWidget *owner)> printerSetup;     // nothing when unset
};

// The drug stock: the five list tabs over one list (left), the drug editor
// with receiving and the psychotropic register (right), and the purchase
// order over them all. The window composes the pages and carries the steps
// between them.
class TaFormDrugstore : public ModuleWindow
{
    Q_OBJECT
public:
    // A new session starts: panels, lists and tabs back where a session begins.
    void resetForSession() override;
    explicit TaFormDrugstore(QWidget *parent = nullptr);                       // the program's connection
    explicit TaFormDrugstore(db::Connection &conn, QWidget *parent = nullptr);
    ~TaFormDrugstore() override;

    DrugstoreLinks links;
    // The workstation's date when a list step runs; tests fix it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    QTabWidget *PageControl10 = nullptr;// the editor and the register (right)
    QWidget *TabSheet19 = nullptr;      // "ยาออกฤทธิ์"

    DrugListsPage *lists = nullptr;         // PageControl9 and its five tabs
    DrugEditorPage *editor = nullptr;       // on TabSheet15
    PurchaseOrderPanel *order = nullptr;    // Panel14, over the work panel
    RegisterPage *drugRegister = nullptr;   // PageControl14 on TabSheet19

    // The window comes back to the front: the editor's stock as stored.
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Each show: the pick lists and the tab showing read again.
    void FormShow();
    void build();
    void connectAll();
    QString itemsFolder() const;
    void showTab(int tab);
    // The editor shows the list's current row while it only shows a drug.
    void followList();

    QWidget *Panel8 = nullptr;          // work panel
    QWidget *TabSheet15 = nullptr;      // "ข้อมูลยา"
    QToolButton *SpSetPrint8 = nullptr; // printer set-up
    db::Connection &m_conn;
    std::unique_ptr<stock::DrugEditor> m_editor;
    bool m_building = true;
};

extern TaFormDrugstore *aFormDrugstore;
