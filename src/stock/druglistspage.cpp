/*
 * Builds and drives five list tabs that share one query and one model. Each tab gets a title bar
 * with a count caption, a search box, a sort button with a floating panel of choices, a grid over
 * the shared model, and four navigation buttons. Showing a tab, picking a sort, a delete or a
 * write reopens the single query with that tab's statement through openList. openList keeps the
 * highlighted drug when the new list holds it, then fires rowChanged once. The m_listing flag is
 * raised during reopens and quiet highlights, and it keeps the query's row-change signal from
 * reaching the window mid-step.
 */
#include "stock/druglistspage.h"

#include "db/query.h"
#include "db/querymodel.h"
#include "db/writestep.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "stock/storewidgets.h"
#include "ui/formbuild.h"
#include "ui/gridfit.h"
#include "ui/listopen.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace stock;
using drugstore::toolButton;

namespace {

// Captions of the sort choices. kCodeChoice also starts as the all-drugs tab's sort button
// caption, and sortClick copies the picked choice's text onto the button.
const QString kCodeChoice = QStringLiteral("เรียงตาม/ค้นหาจาก รหัสยา");
const QString kGenericChoice = QStringLiteral("เรียงตาม/ค้นหาจาก ชื่อสามัญทางยา");
const QString kTradeChoice = QStringLiteral("เรียงตาม/ค้นหาจาก ชื่อทางการค้า");
const QString kDealerChoice = QStringLiteral("เรียงตาม/ค้นหาจาก ผู้จัดจำหน่าย");

// The names of one tab's controls.
struct TabNames
{
    // Object names for one tab's controls. bar is empty for the all-drugs tab, so that tab's bar
    // widget gets an empty object name.
    DrugTab kind;
    const char *grid, *title, *prefix, *search, *menu, *panel, *bar;
    // choices are in code, generic, trade order, matching the indexes checkedSort reads. nav is in
    // first, prior, next, last order, and its index is passed straight to Query1->navigate.
    const char *choices[3];
    const char *nav[4];
};

// Indexed by tab number in buildTab, alongside PageControl9->widget(index), so the entry order
// must follow the tab enum and the sheet order.
const TabNames kTabs[5] = {
    {DrugTab::All, "DBGrid10", "LaCountc1", "LaCountc", "EdFinda", "SpeedButton25", "Panel21", "",
     {"Sp276", "Sp277", "Sp278"}, {"SpFirsta", "SpPriora", "SpNexta", "SpLasta"}},
    {DrugTab::ToOrder, "DBGrid16", "Label91", "Label92", "Edit6", "SpeedButton48", "Panel49", "Panel41",
     {"Sp71", "Sp70", "Sp69"}, {"SpeedButton40", "SpeedButton42", "SpeedButton43", "SpeedButton45"}},
    {DrugTab::NearExpiry, "DBGrid18", "Label97", "Label98", "Edit7", "SpeedButton46", "Panel51", "Panel43",
     {"Sp78", "Sp79", "Sp80"}, {"SpeedButton64", "SpeedButton65", "SpeedButton66", "SpeedButton67"}},
    {DrugTab::Expired, "DBGrid17", "Label94", "Label95", "Edit8", "SpeedButton58", "Panel52", "Panel45",
     {"Sp81", "Sp82", "Sp83"}, {"SpeedButton52", "SpeedButton53", "SpeedButton56", "SpeedButton57"}},
    {DrugTab::Psychotropic, "DBGrid19", "Label101", "Label102", "Edit9", "SpeedButton60", "Panel53", "Panel47",
     {"Sp84", "Sp85", "Sp86"}, {"SpeedButton74", "SpeedButton75", "SpeedButton76", "SpeedButton77"}},
};

// Reads back the layout that buildTab stored as a dynamic property on the sheet, so it is only
// usable after buildTab has run for that sheet.
QHBoxLayout *navRowOf(QWidget *sheet)
{
    return static_cast<QHBoxLayout *>(sheet->property("navRow").value<QObject *>());
}

} // namespace

// The shared query and its model are made before the tabs, because every tab's grid is bound to
// Query1Model. Buttons are added and signals connected only once all five tabs exist.
DrugListsPage::DrugListsPage(QWidget *owner, db::Connection &conn, QTabWidget *pages)
    : QObject(owner), PageControl9(pages), m_owner(owner), m_conn(conn)
{
    Query1 = new db::Query(m_conn, this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1Model = new db::QueryModel(Query1, this);
    Query1Model->setColumns({{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                             {QStringLiteral("NAMETRADE"), QStringLiteral("ชื่อสามัญทางยา")},
                             {QStringLiteral("NAMECHEM"), QStringLiteral("ชื่อทางการค้า")}});
    // Only the all-drugs tab's sort button starts with the full choice caption. The other four
    // start with the shorter search caption until a choice is picked.
    for (int i = 0; i < 5; ++i)
        buildTab(i, i == AllTab ? kCodeChoice : QStringLiteral("ค้นหาจาก รหัสยา"));
    addTabButtons();
    connectAll();
}

// Fills sheet `index` and records its controls in tabs[index]. The sort panel is a child of the
// sheet that is left out of every layout, so it floats over the grid and sortMenuClick places it.
void DrugListsPage::buildTab(int index, const QString &sortCaption)
{
    const TabNames &n = kTabs[index];
    ListTab &t = tabs[index];
    t.kind = n.kind;
    t.sheet = PageControl9->widget(index);
    QWidget *sheet = t.sheet;
    // Mouse tracking on the sheet and bar lets eventFilter see moves with no button held. That is
    // how the sort panel hides when the pointer rests on bare background.
    sheet->setMouseTracking(true);
    auto *lay = new QVBoxLayout(sheet);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(4);

    t.bar = new QWidget(sheet);
    t.bar->setObjectName(QLatin1String(n.bar));
    t.bar->setMouseTracking(true);
    auto *barLay = new QGridLayout(t.bar);
    barLay->setContentsMargins(0, 0, 0, 0);
    barLay->setHorizontalSpacing(4);
    t.title = new QLabel(t.bar);
    t.title->setObjectName(QLatin1String(n.title));
    t.title->setStyleSheet(QStringLiteral("font-weight: bold"));
    // The prefix label stays hidden. Only its text is used, by writeTitle and the count handlers,
    // to build the title caption.
    t.prefix = new QLabel(kCountPrefix, t.bar);
    t.prefix->setObjectName(QLatin1String(n.prefix));
    t.prefix->hide();
    auto *find = new QLabel(QStringLiteral("ค้นหา >>"), t.bar);
    t.search = new QLineEdit(t.bar);
    t.search->setObjectName(QLatin1String(n.search));
    t.search->setAccessibleName(QStringLiteral("ค้นหา"));
    find->setBuddy(t.search);
    t.sortButton = toolButton(t.bar, n.menu, sortCaption);
    barLay->addWidget(t.title, 0, 0, 1, 3);
    barLay->addWidget(find, 1, 0);
    barLay->addWidget(t.search, 1, 1);
    barLay->addWidget(t.sortButton, 1, 2);
    // The search field's column takes the spare width.
    barLay->setColumnStretch(1, 1);
    lay->addWidget(t.bar);

    // All five grids show the same model, so each one shows whichever statement Query1 has open.
    t.grid = drugstore::dataGrid(sheet, n.grid, Query1Model);
    fitColumns(t.grid, {drugstore::kCodeSample, drugstore::kDrugNameSample, drugstore::kDrugNameSample});
    t.grid->setAlternatingRowColors(true);
    lay->addWidget(t.grid, 1);

    auto *navRow = new QHBoxLayout;
    navRow->setSpacing(2);
    t.nav = drugstore::addNavButtons(sheet, navRow);
    for (int b = 0; b < 4; ++b)
        t.nav[b]->setObjectName(QLatin1String(n.nav[b]));
    lay->addLayout(navRow);
    // Kept on the sheet so that addTabButtons can later append buttons to this row through
    // navRowOf.
    sheet->setProperty("navRow", QVariant::fromValue<QObject *>(navRow));

    // The sort choices drop down under the sort button when it is clicked.
    t.sortPanel = new QFrame(sheet);
    t.sortPanel->setObjectName(QLatin1String(n.panel));
    t.sortPanel->setFrameShape(QFrame::Box);
    t.sortPanel->setAutoFillBackground(true);
    auto *panelLay = new QVBoxLayout(t.sortPanel);
    panelLay->setContentsMargins(2, 2, 2, 2);
    panelLay->setSpacing(0);
    // The group is exclusive, so checking one choice unchecks the rest. Choice 0 (code) starts
    // checked, which matches checkedSort's fallback.
    auto *group = new QButtonGroup(t.sortPanel);
    group->setExclusive(true);
    const QString texts[] = {kCodeChoice, kGenericChoice, kTradeChoice};
    for (int c = 0; c < 3; ++c) {
        QToolButton *b = toolButton(t.sortPanel, n.choices[c], texts[c]);
        b->setCheckable(true);
        b->setChecked(c == 0);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(b);
        panelLay->addWidget(b);
        t.choices[c] = b;
    }
    // The dealer entry is disabled and stays outside the group, so checkedSort never counts it as
    // a sort.
    t.dealer = new QToolButton(t.sortPanel);
    t.dealer->setText(kDealerChoice);
    t.dealer->setEnabled(false);
    t.dealer->setAutoRaise(true);
    t.dealer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    panelLay->addWidget(t.dealer);
    t.sortPanel->hide();
}

// All-drugs row: the small add and delete buttons follow the navigation, then a stretch pushes the
// large add button to the right end.
void DrugListsPage::addTabButtons()
{
    // The all-drugs tab's own buttons, beside its navigation.
    QWidget *all = tabs[AllTab].sheet;
    QHBoxLayout *navRow = navRowOf(all);
    SpeedButton38 = toolButton(all, "SpeedButton38", QStringLiteral("+"));
    SpeedButton38->setToolTip(QStringLiteral("เพิ่มข้อมูล"));
    SpeedButton38->setAccessibleName(QStringLiteral("เพิ่มข้อมูล (ปุ่มเล็ก)"));
    Sp35 = toolButton(all, "Sp35", QStringLiteral("ลบ"));
    Sp35->setToolTip(QStringLiteral("ลบข้อมูล"));
    SpeedButton34 = toolButton(all, "SpeedButton34", QStringLiteral("เพิ่มข้อมูล"));
    navRow->addWidget(SpeedButton38);
    navRow->addWidget(Sp35);
    navRow->addStretch();
    navRow->addWidget(SpeedButton34);

    QWidget *toOrder = tabs[ToOrderTab].sheet;
    QHBoxLayout *orderRow = navRowOf(toOrder);
    SpeedButton82 = toolButton(toOrder, "SpeedButton82", QStringLiteral("พิมพ์ใบสั่งซื้อยา"));
    SpeedButton82->setToolTip(QStringLiteral("พิมพ์"));
    orderRow->addStretch();
    orderRow->addWidget(SpeedButton82);
    // Tabs 1 to 4 get a trailing stretch so their navigation sits at the left. On the to-order tab
    // this adds a second stretch after the print button.
    for (int i = 1; i < 5; ++i)
        navRowOf(tabs[i].sheet)->addStretch();
}

void DrugListsPage::connectAll()
{
    // Every slot goes through guard with the owner window. The callbacks are tested before each
    // call because the window may leave any of them unset.
    auto on = [this](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(m_owner, fn)); };
    for (int i = 0; i < 5; ++i) {
        ListTab &t = tabs[i];
        // The tab index is captured by value, so one set of handlers serves all five tabs.
        on(t.search, &QLineEdit::textChanged, [this, i] { searchChange(i); });
        on(t.sortButton, &QToolButton::clicked, [this, i] { sortMenuClick(i); });
        for (QToolButton *c : t.choices) {
            on(c, &QToolButton::clicked, [this, i, c] { sortClick(i, c); });
        }
        for (int n = 0; n < 4; ++n)
            on(t.nav[n], &QToolButton::clicked, [this, n] { Query1->navigate(n); });
        // A double-click or Enter on any grid reports through doubleClicked.
        openOnDoubleClickOrEnter(t.grid, guard(m_owner, [this] {
            if (doubleClicked)
                doubleClicked();
        }));
        // These filters feed eventFilter: arrow keys and focus on the search box, and mouse moves
        // that hide the sort panel.
        t.search->installEventFilter(this);
        t.sheet->installEventFilter(this);
        t.bar->installEventFilter(this);
    }
    on(Sp35, &QToolButton::clicked, [this] { Sp35Click(); });
    // The editor shows the row the user highlights, on every tab and by any
    // means: keys, a click, the navigation buttons or a search.
    on(Query1, &db::Query::currentRowChanged, [this] {
        if (!m_listing && rowChanged)
            rowChanged();
    });
}

// currentIndex is -1 when the widget has no current page. Clamping to 0 keeps tabs[] indexing in
// range.
int DrugListsPage::currentTab() const
{
    return std::max(0, PageControl9->currentIndex());
}

// A negative recNo means no current row, as in an empty list. Returning 0 works as "none" because
// openList and highlightQuietly treat ids of 0 or less as absent.
qint64 DrugListsPage::currentDrugId() const
{
    if (!Query1->isOpen() || Query1->recNo() < 0)
        return 0;
    return Query1->field(QStringLiteral("I")).asInt64();
}

// Ids of 0 or less and a closed query are ignored. The rollback restores m_listing when the scope
// ends, including if locateExact throws.
void DrugListsPage::highlightQuietly(qint64 id)
{
    if (id <= 0 || !Query1->isOpen())
        return;
    const QScopedValueRollback listing(m_listing, true);
    Query1->locateExact(QStringLiteral("I"), id);
}

// The order is stored first so that reopenAfterWrite can repeat it. today must be set before the
// first call, because an empty std::function throws when called. With keepId 0, or a drug the new
// filter excludes, the list lands on the first row.
void DrugListsPage::openList(int tab, DrugSort order, qint64 keepId)
{
    tabs[tab].order = order;
    const ListStatement s = listStatement(tabs[tab].kind, order, today());
    {
        // The editor follows where the list ends, not each step of the reopen.
        const QScopedValueRollback listing(m_listing, true);
        Query1->reopen(s.sql, s.params);
        if (keepId <= 0 || !Query1->locateExact(QStringLiteral("I"), keepId))
            Query1->first();
    }
    // Fires after m_listing has dropped back, so the window reacts once, to the final row.
    if (rowChanged)
        rowChanged();
}

// The all-drugs tab, and any tab whose prefix form was last chosen, shows the prefix text with the
// count. The others show the plain count caption. For example, after a sort on the to-order tab, a
// later write keeps the prefix form.
void DrugListsPage::writeTitle(int tab)
{
    const int n = Query1->recordCount();
    if (tab == AllTab || m_prefixTitle[tab])
        tabs[tab].title->setText(prefixCountCaption(tabs[tab].prefix->text(), n));
    else
        tabs[tab].title->setText(showCountCaption(n));
}

void DrugListsPage::reopenAfterWrite(qint64 id)
{
    const int tab = currentTab();
    openList(tab, tabs[tab].order, id);
    writeTitle(tab);
}

// Out-of-range tabs are ignored. The tab opens in its stored order, not the checked choice. It
// keeps the current drug if the new filter contains it, and non-all tabs go back to the plain
// count form.
void DrugListsPage::showTab(int tab)
{
    if (tab < 0 || tab >= 5)
        return;
    openList(tab, DrugSort::Stored, currentDrugId());
    if (tab == AllTab) {
        LaCountcClick();
    } else {
        m_prefixTitle[tab] = false;
        writeTitle(tab);
    }
    tabs[AllTab].sortPanel->hide();
}

// The count comes from the shared query, so it matches whatever statement is open at the time.
void DrugListsPage::LaCountcClick()
{
    const ListTab &t = tabs[AllTab];
    t.title->setText(prefixCountCaption(t.prefix->text(), Query1->recordCount()));
}

// Setting the flag makes later writeTitle calls for this tab keep the prefix form.
void DrugListsPage::Label92Click()
{
    m_prefixTitle[ToOrderTab] = true;
    const ListTab &t = tabs[ToOrderTab];
    t.title->setText(prefixCountCaption(t.prefix->text(), Query1->recordCount()));
}

// Positions the panel below the sort button in sheet coordinates, clamped to the sheet's width.
// adjustSize runs first so the width is current. Example: sheet 400 wide, panel 243 wide, button
// bottom-left at x 300 gives x = max(0, min(300, 157)) = 157.
void DrugListsPage::sortMenuClick(int tab)
{
    ListTab &t = tabs[tab];
    // The choices drop down right under the button.
    t.sortPanel->adjustSize();
    const QPoint below = t.sortButton->mapTo(t.sheet, QPoint(0, t.sortButton->height()));
    const int x = std::max(0, std::min(below.x(), t.sheet->width() - t.sortPanel->width()));
    t.sortPanel->move(x, below.y());
    t.sortPanel->raise();
    t.sortPanel->show();
}

// Falls back to Code when choice 0, or no choice, is checked.
DrugSort DrugListsPage::checkedSort(int tab) const
{
    const ListTab &t = tabs[tab];
    if (t.choices[1]->isChecked())
        return DrugSort::Generic;
    if (t.choices[2]->isChecked())
        return DrugSort::Trade;
    return DrugSort::Code;
}

// setChecked makes the clicked choice the checked one before checkedSort reads the group. Both
// sort panels are hidden afterwards, and the to-order tab switches its title to the prefix form.
void DrugListsPage::sortClick(int tab, QToolButton *choice)
{
    ListTab &t = tabs[tab];
    choice->setChecked(true);
    if (tab == AllTab)
        t.search->setEnabled(true);
    openList(tab, checkedSort(tab), currentDrugId());
    t.sortButton->setText(choice->text());
    t.sortPanel->hide();
    tabs[AllTab].sortPanel->hide();
    if (tab == ToOrderTab)
        Label92Click();
}

// Moves the current row to the first row whose sort column, as chosen by the checked choice,
// starts with the typed text. When locate finds no match it returns false, the row stays put and
// nothing more happens.
void DrugListsPage::searchChange(int tab)
{
    if (!Query1->isOpen())
        return;
    if (!Query1->locate(sortColumn(checkedSort(tab)), tabs[tab].search->text(), db::Query::Match::Prefix))
        return;
    // Only the all-drugs tab's search brings the drug found into the editor.
    if (tab == AllTab && searchFound)
        searchFound();
}

// Asks with the drug's code, name and dispensed-line count. On yes it deletes, reopens the current
// tab in its stored order, and keeps the same row position, clamped to the new last row. A failed
// delete shows the error and returns before the count is rewritten.
void DrugListsPage::Sp35Click()
{
    const qint64 id = currentDrugId();
    if (id > 0) {
        const QString which = Query1->field(QStringLiteral("CODE")).asString() + QStringLiteral(" ")
                              + Query1->field(QStringLiteral("NAMETRADE")).asString();
        qint64 dispensed = 0;
        {
            // Read for the question of a delete asked for: in an outage the
            // window has told, the delete is still told as not made.
            const db::WriteStep step;
            dispensed = dispensedLineCount(m_conn, id);
        }
        if (confirmRemoval(deleteQuestion(which, dispensed), m_owner)) {
            const int row = Query1->recNo();
            try {
                deleteDrug(m_conn, id);
            } catch (const db::DbError &e) {
                drugstore::showWriteFailure(e, m_owner);
                return;
            }
            const int tab = currentTab();
            openList(tab, tabs[tab].order, 0);
            // Example: deleting the last of 10 rows (recNo 9) leaves 9 rows, so the highlight
            // moves to min(9, 8) = 8.
            Query1->moveTo(std::min(row, Query1->recordCount() - 1));
            if (deleted)
                deleted(id);
        }
    }
    LaCountcClick();
}

// Hides every tab's sort panel; a panel that is already hidden is skipped.
void DrugListsPage::EdFindaEnter()
{
    for (const ListTab &t : tabs)
        if (t.sortPanel->isVisible())
            t.sortPanel->hide();
}

// Puts the all-drugs sort panel back at a fixed geometry and selects the all-drugs sheet.
void DrugListsPage::resetForSession()
{
    tabs[AllTab].sortPanel->setGeometry(77, 396, 243, 67);
    selectSheet(PageControl9, tabs[AllTab].sheet);
}

// In a search box, focus or a mouse press hides the sort panels. Up and Down are consumed: a press
// moves the shared query one row, and a release selects the search text. Every other event passes
// on. On a sheet or bar, a mouse move over bare background hides that tab's panel.
bool DrugListsPage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    for (ListTab &t : tabs) {
        if (watched == t.search) {
            if (type == QEvent::FocusIn || type == QEvent::MouseButtonPress) {
                EdFindaEnter();
            } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                if (key != Qt::Key_Up && key != Qt::Key_Down)
                    return false;
                if (type == QEvent::KeyPress) {
                    // On a closed query the arrow key is still consumed, but no row moves.
                    if (Query1->isOpen())
                        key == Qt::Key_Up ? Query1->prior() : Query1->next();
                } else {
                    // The next typed letter starts a new search.
                    QLineEdit *all = tabs[AllTab].search;
                    all->setSelection(0, int(all->text().size()));
                    t.search->selectAll();
                }
                return true;
            }
            return false;
        }
        if ((watched == t.sheet || watched == t.bar) && type == QEvent::MouseMove) {
            // Only over the sheet itself, not over its controls.
            auto *w = static_cast<QWidget *>(watched);
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            // A null childAt means the pointer is over the sheet or bar itself rather than one of
            // its controls.
            if (!w->childAt(p) && t.sortPanel->isVisible())
                t.sortPanel->hide();
            return false;
        }
    }
    return QObject::eventFilter(watched, event);
}
