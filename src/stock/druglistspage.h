#pragma once
#include "stock/drugrules.h"

#include <QDate>
#include <QObject>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class QTabWidget;
class QToolButton;
class QWidget;
namespace db { class Connection; class Query; class QueryModel; }

// The five list tabs of the drug stock over one list on `drug`: each tab its
// filter, its search, its sort choices and its navigation; the all-drugs tab
// also adds and deletes, the to-order tab starts the purchase order.
class DrugListsPage : public QObject
{
    Q_OBJECT
public:
    enum { AllTab, ToOrderTab, NearExpiryTab, ExpiredTab, PsychotropicTab };

    // Builds the tabs on the five sheets of `pages`; `owner` shows the messages.
    DrugListsPage(QWidget *owner, db::Connection &conn, QTabWidget *pages);

    // What the window gives: the workstation's date, and what follows when
    // the list's current row moved (once after a reopen), when the all-drugs
    // search found a drug, on a double-click, and after a drug was deleted.
    std::function<QDate()> today;
    std::function<void()> rowChanged;
    std::function<void()> searchFound;
    std::function<void()> doubleClicked;
    std::function<void(qint64 id)> deleted;

    QTabWidget *PageControl9 = nullptr;
    // The one list of the five tabs.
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

    QToolButton *SpeedButton34 = nullptr;   // "เพิ่มข้อมูล"
    QToolButton *SpeedButton38 = nullptr;   // small add button
    QToolButton *Sp35 = nullptr;            // delete
    QToolButton *SpeedButton82 = nullptr;   // "พิมพ์ใบสั่งซื้อยา"

    void showTab(int tab);
    void sortClick(int tab, QToolButton *choice);
    void searchChange(int tab);
    void sortMenuClick(int tab);
    void LaCountcClick();       // the all-drugs count caption
    void Label92Click();        // the to-order count caption after a sort
    void Sp35Click();           // delete
    void EdFindaEnter();        // hides every sort panel
    // After a write: the tab showing reopens its own statement on `id`.
    void reopenAfterWrite(qint64 id);
    void resetForSession();

    int currentTab() const;
    // The drug key of the list's current row; 0 when there is none.
    qint64 currentDrugId() const;
    // Puts the highlight on drug `id` without the editor following it.
    void highlightQuietly(qint64 id);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTab(int index, const QString &sortCaption);
    void addTabButtons();
    void connectAll();
    // Reopens the list with `tab`'s filter in `order`, on the drug `keepId`
    // (exact), else on the first row.
    void openList(int tab, stock::DrugSort order, qint64 keepId);
    void writeTitle(int tab);
    // The order the tab's checked choice sorts and searches by.
    stock::DrugSort checkedSort(int tab) const;

    QWidget *m_owner;
    db::Connection &m_conn;
    std::array<bool, 5> m_prefixTitle{};   // the title's last form per tab
    bool m_listing = false;                // a reopen of the list is under way
};
