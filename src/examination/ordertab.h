#pragma once
#include "examination/currentvisit.h"
#include "visit/orderlines.h"

#include <QObject>
#include <QString>

#include <functional>

class FloatingPickList;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;
namespace db { class Connection; class Query; class QueryModel; }

// Object names of one order tab's controls.
struct OrderTabNames
{
    const char *search;                 // the name box
    const char *panel;                  // the drop-down pick list
    const char *pickGrid;
    const char *pickQuery;
    const char *add;                    // hidden: adds the picked name
    const char *remove;                 // "-"
    const char *lines;                  // the visit's lines
    const char *result = nullptr;       // laboratory tabs: the result memo
    const char *saveResult = nullptr;   // and its "+" button
};

// One tab of price-list orders (laboratory tests, or procedures and other
// charges) of a visit: a name box with a drop-down of the price list, the
// visit's lines with a "-" that deletes without a question, and for
// laboratory tests the result of the selected line. Every line goes through
// the order-line service.
class PriceListOrderTab : public QObject
{
    Q_OBJECT
public:
    // Builds the controls on `page`. `lines` is the window's dataset of the
    // visit's lines of this kind; the tab shows it and follows its row.
    PriceListOrderTab(QWidget *page, db::Connection &conn, orders::LineType type, db::Query *lines,
                      const OrderTabNames &names, const QString &searchCaption);

    // What the window gives: the visit that lines go to (0: none), who
    // writes them, and what to do after a line was added (its SELLID) or
    // deleted (0) — re-read the visit, its lines and sums.
    std::function<qint64()> treatId;
    std::function<orders::LineAuthor()> author;
    std::function<void(qint64 sellId)> changed;
    // The check of the current-visit page before each write (empty on a page
    // that corrects past visits).
    visitpage::VisitGuard guard;
    // Said when an add finds no visit to take the line; empty: nothing is said.
    QString noVisitMessage;

    orders::LineType type() const { return m_type; }
    QWidget *page() const { return m_page; }

    QLabel *caption = nullptr;
    QLineEdit *search = nullptr;
    FloatingPickList *panel = nullptr;
    db::Query *pickQuery = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
    db::Query *lines = nullptr;
    db::QueryModel *linesModel = nullptr;
    QTableView *linesGrid = nullptr;
    QPlainTextEdit *result = nullptr;   // null on a tab without results
    QPushButton *saveResultButton = nullptr;

    // Commands (bound to the controls under the handler guard).
    void searchChanged();   // filters the list; opens it when the user typed
    void searchClicked();   // opens the whole price list
    void pick();            // the list's current name into the box, then add
    void add();             // adds the name in the box to the visit
    void removeLine();      // deletes the selected line
    void showResult();      // the selected line's result into the memo
    void saveResult();      // the memo's text as the selected line's result
    // The name box emptied and the pick list closed, with no row to pick:
    // the page has moved to another visit.
    void clear();

    // Places the lines grid (and the result controls) in `area` of the page.
    void setLinesArea(const QRect &area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSearchQuietly(const QString &text);
    qint64 currentSellId() const;

    QWidget *m_page;
    db::Connection &m_conn;
    orders::LineType m_type;
    bool m_quiet = false;   // the box is being set by the tab: no drop-down
};
