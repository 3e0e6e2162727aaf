#pragma once
#include "ui/modulewindow.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "report/report.h"
#include "stock/drugeditor.h"
#include "stock/drugrefprint.h"

#include <QDate>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class QToolButton;
class TaForm60;

// What the window reads from elsewhere, filled by app/.
struct DrugstoreLinks
{
    std::function<QString()> proDir;    // the shared folder; the program folder when unset
    std::function<session::PracticeProfile()> practice;   // the settings' practice profile
    std::function<std::optional<report::Paper>()> paper;  // settings: RaA4 / RaCon, or neither
    std::function<void(QWidget *owner)> printerSetup;     // nothing when unset
};

// The drug stock: the drug master and its editor, receiving stock, the five
// list tabs over one list, the purchase order and the register.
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

    QWidget *Panel8 = nullptr;          // work panel
    QWidget *Panel14 = nullptr;         // purchase order, over the work panel, hidden
    QTabWidget *PageControl9 = nullptr; // the list tabs (left)
    QTabWidget *PageControl10 = nullptr;// the editor and the register (right)
    QWidget *TabSheet15 = nullptr;      // "ข้อมูลยา"
    QWidget *TabSheet19 = nullptr;      // "ยาออกฤทธิ์"
    QTabWidget *PageControl14 = nullptr;
    QWidget *TabSheet20 = nullptr, *TabSheet21 = nullptr, *TabSheet22 = nullptr;
    QToolButton *SpSetPrint8 = nullptr; // printer set-up

    // The one list of the five tabs, on `drug`.
    db::Query *Query1 = nullptr;
    db::QueryModel *Query1Model = nullptr;

    // One list tab's controls, in the order of the tabs.
    struct ListTab
    {
        stock::DrugTab kind;
        QWidget *sheet = nullptr;
        QWidget *bar = nullptr;             // the panel under the grid's title
        QTableView *grid = nullptr;
        QLabel *title = nullptr;            // carries the count
        QLabel *prefix = nullptr;           // hidden: "ยาทั้งหมด"
        QLineEdit *search = nullptr;
        QToolButton *sortButton = nullptr;
        QFrame *sortPanel = nullptr;
        std::array<QToolButton *, 3> choices{};   // code, generic, trade
        QToolButton *dealer = nullptr;            // disabled
        std::array<QToolButton *, 4> nav{};       // first, prior, next, last
        stock::DrugSort order = stock::DrugSort::Stored;   // of the statement now open
    };
    std::array<ListTab, 5> tabs;
    enum { AllTab, ToOrderTab, NearExpiryTab, ExpiredTab, PsychotropicTab };

    QWidget *TabSheet14 = nullptr, *TabSheet17 = nullptr, *TabSheet23 = nullptr, *TabSheet24 = nullptr,
            *TabSheet25 = nullptr;
    QTableView *DBGrid10 = nullptr, *DBGrid16 = nullptr, *DBGrid18 = nullptr, *DBGrid17 = nullptr,
               *DBGrid19 = nullptr;
    QLabel *LaCountc1 = nullptr, *LaCountc = nullptr, *Label91 = nullptr, *Label92 = nullptr, *Label97 = nullptr,
           *Label98 = nullptr, *Label94 = nullptr, *Label95 = nullptr, *Label101 = nullptr, *Label102 = nullptr;
    QLineEdit *EdFinda = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr;
    QToolButton *SpeedButton25 = nullptr, *SpeedButton48 = nullptr, *SpeedButton46 = nullptr,
                *SpeedButton58 = nullptr, *SpeedButton60 = nullptr;
    QFrame *Panel21 = nullptr, *Panel49 = nullptr, *Panel51 = nullptr, *Panel52 = nullptr, *Panel53 = nullptr;
    QWidget *Panel41 = nullptr, *Panel43 = nullptr, *Panel45 = nullptr, *Panel47 = nullptr;
    QToolButton *Sp276 = nullptr, *Sp277 = nullptr, *Sp278 = nullptr;   // all drugs: code, generic, trade
    QToolButton *Sp71 = nullptr, *Sp70 = nullptr, *Sp69 = nullptr;      // to order
    QToolButton *Sp78 = nullptr, *Sp79 = nullptr, *Sp80 = nullptr;      // near expiry
    QToolButton *Sp81 = nullptr, *Sp82 = nullptr, *Sp83 = nullptr;      // expired
    QToolButton *Sp84 = nullptr, *Sp85 = nullptr, *Sp86 = nullptr;      // psychotropic
    QToolButton *SpFirsta = nullptr, *SpPriora = nullptr, *SpNexta = nullptr, *SpLasta = nullptr;
    QToolButton *SpeedButton34 = nullptr;   // "เพิ่มข้อมูล"
    QToolButton *SpeedButton38 = nullptr;   // small add button
    QToolButton *Sp35 = nullptr;            // delete
    QToolButton *SpeedButton82 = nullptr;   // "พิมพ์ใบสั่งซื้อยา"

    // The editor.
    QLineEdit *Ed01 = nullptr, *Ed02 = nullptr, *Ed03 = nullptr, *Ed04 = nullptr, *Ed05 = nullptr,
              *Ed06 = nullptr;
    QComboBox *CB01 = nullptr, *CB02 = nullptr, *CB03 = nullptr, *CB04 = nullptr, *CB05 = nullptr,
              *CB06 = nullptr, *CB07 = nullptr, *CB08 = nullptr, *CB09 = nullptr, *CB10 = nullptr,
              *CB11 = nullptr, *CB12 = nullptr, *CB13 = nullptr;
    QPlainTextEdit *M01 = nullptr;
    QLabel *LaCode = nullptr;
    QDateEdit *D01 = nullptr, *D02 = nullptr;       // manufacturing, expiry
    QLineEdit *Edit1 = nullptr, *Edit3 = nullptr;   // their display boxes; empty: no date
    QFrame *Panel2 = nullptr;
    QLabel *ImCh1a = nullptr;                       // the psychotropic tick
    QLabel *La01 = nullptr, *La02 = nullptr, *La03 = nullptr, *La04 = nullptr;
    QLabel *Dtest = nullptr;                        // hidden: "1" new, "0" existing
    QPushButton *Button4 = nullptr;                 // "แก้ไข"
    QToolButton *SpPosta = nullptr, *SpeedButton2 = nullptr, *SpCancela = nullptr;
    QFrame *Panel3 = nullptr;                       // receiving
    QLineEdit *In1a = nullptr, *Edit2 = nullptr;
    QToolButton *SpeedButton1 = nullptr;            // "เพิ่มยา"

    // Window steps.
    void FormShow();
    void FormActivate();

    // Editor.
    void DBEdit17Change();      // the list's current row into the editor
    void SpeedButton34Click();  // new drug
    void Button4Click();        // edit
    void SpPostaClick();        // save
    void SpeedButton2Click();   // save as new
    void SpCancelaClick();
    void ImCh1aClick();
    void D01Change();
    void D02Change();
    void SpeedButton1Click();   // receive stock

    // Lists: one step per tab, by index.
    void showTab(int tab);
    void sortClick(int tab, QToolButton *choice);
    void searchChange(int tab);
    void navigate(int tab, int button);
    void gridDblClick(int tab);
    void sortMenuClick(int tab);
    void LaCountcClick();       // the all-drugs count caption
    void Label92Click();        // the to-order count caption after a sort
    void Sp35Click();           // delete
    void EdFindaEnter();        // hides every sort panel

    void TabSheet14Show() { showTab(AllTab); }
    void TabSheet17Show() { showTab(ToOrderTab); }
    void TabSheet23Show() { showTab(NearExpiryTab); }
    void TabSheet24Show() { showTab(ExpiredTab); }
    void TabSheet25Show() { showTab(PsychotropicTab); }
    void EdFindaChange() { searchChange(AllTab); }
    void DBGrid10DblClick() { gridDblClick(AllTab); }

    void SpSetPrint8Click();

    // Purchase order (Panel14).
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

    void SpeedButton82Click();   // build the order from the drugs to order
    void DBEdit19Change();       // the current line into the fields
    void SpeedButton31Click();   // add
    void SpeedButton116Click();  // edit
    void SpeedButton117Click();  // save line
    void SpeedButton114Click();  // delete line
    void SpeedButton115Click();  // print
    void SpeedButton118Click();  // close
    void Button8Click();
    void Button9Click();
    void Edit17Change();
    void Edit46Change();
    void Edit45Change();
    void DBGrid36DblClick();     // pick a generic name
    void DBGrid39DblClick();     // pick a trade name (and its generic)
    QString workstation() const;

    // Register tab.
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

    void TabSheet19Show();
    void SpPrint8Click();
    void sampleFormClick(const QString &file);

    stock::DrugEditor &editor() { return *m_editor; }
    int currentTab() const;
    // The drug key of the list's current row; 0 when there is none.
    qint64 currentDrugId() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void buildListTab(int index, QWidget *sheet, const QString &sortCaption);
    void buildEditor();
    void buildOrderPanel();
    void buildRegisterTab();
    void connectOrderAndRegister();
    void openLines(qint64 keepId);
    void connectAll();
    QString itemsFolder() const;

    // Reopens the list with `tab`'s filter in `order`, on the drug `keepId`
    // (exact), else on the first row.
    void openList(int tab, stock::DrugSort order, qint64 keepId);
    // After a write: the tab showing reopens its own statement on `id`.
    void reopenAfterWrite(qint64 id);
    // The editor shows the list's current row while it only shows a drug.
    void followList();
    // A stock write the server refused, told in Thai.
    void showWriteFailure(const db::DbError &e);
    void writeTitle(int tab);

    stock::DrugForm formFromBoxes() const;
    void showForm();            // the editor's form into its boxes
    void setSaving(bool on);    // save and cancel buttons
    void showDate(QLineEdit *display, QDateEdit *picker, const std::optional<QDate> &d);

    db::Connection &m_conn;
    std::unique_ptr<stock::DrugEditor> m_editor;
    std::array<bool, 5> m_prefixTitle{};   // the title's last form per tab
    bool m_building = true;
    bool m_listing = false;   // a reopen of the list is under way
};

extern TaFormDrugstore *aFormDrugstore;
