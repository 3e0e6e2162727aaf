/*
 * Drug reference lookup: one tab searches generic names, another searches trade names, and a trade
 * list beside the tabs shows the trades for the chosen generic or the trade search hits. Typing a
 * search loads the reference data on first use, searches it and fills a grid. m_genericRows and
 * m_tradeRows map each grid row back to an index in m_ref's lists, and every handler that reads a
 * row goes through them. Opening a trade reads its memos into a detail panel that covers the
 * lists, and printing copies that panel into the TaForm20 layout.
 */
#include "stock/formdrug.h"
#include "ui/memoedit.h"

#include "ui/formbuild.h"
#include "platform/busycursor.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "stock/layouts/taform20.h"
#include "ui/listopen.h"
#include "ui/panelfocus.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

TaFormDrug *aFormDrug = nullptr;

namespace {

const QString kNoKeyword = QStringLiteral("กรุณาระบุคีย์เวิร์ดที่ต้องการค้นหา");
const QString kNoHit = QStringLiteral("ไม่พบข้อมูลจากคีย์เวิร์ดที่ใช้ค้นหา");
const QString kNoTrade = QStringLiteral("ไม่มีข้อมูลชื่อทางการค้าที่เลือก");

// Read-only grid: a whole row is selected at a time, only one at once, there are no row numbers,
// and the last column takes up the remaining width.
QTableWidget *makeGrid(QWidget *parent, const char *name, const QStringList &titles, const QRect &geometry)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(titles);
    g->setGeometry(geometry);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The caption and the box sit at the same fixed place on each search tab.
QLineEdit *makeSearch(QWidget *parent, const char *name)
{
    auto *caption = new QLabel(QStringLiteral("ค้นหาชื่อ >>"), parent);
    caption->setGeometry(8, 12, 90, 24);
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(100, 10, 300, 28);
    return e;
}

// Caption on the left, memo to its right at the given top and height.
QPlainTextEdit *makeMemo(QWidget *parent, const char *name, const QString &caption, int top, int height)
{
    auto *l = new QLabel(caption, parent);
    l->setGeometry(10, top, 150, 24);
    auto *m = new MemoEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setGeometry(160, top, 800, height);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The reference is only read here: the text can be gone through and
    // copied by keys, not changed.
    m->setReadOnly(true);
    m->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return m;
}

}  // namespace

// m_ref is given the data folder; its data is read only when a search first needs it.
TaFormDrug::TaFormDrug(QWidget *parent, const QString &dataFolder) : ModuleWindow(parent), m_ref(dataFolder)
{
    setObjectName(QStringLiteral("aFormDrug"));

    Panel63 = makeWorkPanel("Panel63");
    PageControl15 = makePages(Panel63, "PageControl15", QRect(0, 0, 982, 595));
    TabSheet28 = addSheet(PageControl15, "TabSheet28", QStringLiteral("ค้นหาชื่อสามัญ"));
    TabSheet29 = addSheet(PageControl15, "TabSheet29", QStringLiteral("ค้นหาชื่อทางการค้า"));

    EdFindName = makeSearch(TabSheet28, "EdFindName");
    DBGrid26 = makeGrid(TabSheet28, "DBGrid26", {QStringLiteral("รหัส"), QStringLiteral("ชื่อสามัญ")},
                        QRect(8, 46, 400, 505));
    DBGrid26->setAccessibleName(QStringLiteral("รายชื่อยาสามัญ"));
    DBGrid26->setColumnWidth(0, 52);
    DBGrid26->setColumnWidth(1, 292);
    EdFindName2 = makeSearch(TabSheet29, "EdFindName2");

    // The trade list sits beside the tabs, so it follows the generic list
    // in view and serves the trade search alike.
    auto *tradeCaption = new QLabel(QStringLiteral("ชื่อทางการค้า (ดับเบิลคลิกเพื่อดูรายละเอียด)"), Panel63);
    tradeCaption->setGeometry(430, 34, 540, 24);
    DBGrid27 = makeGrid(Panel63, "DBGrid27", {QStringLiteral("ชื่อทางการค้า")}, QRect(430, 60, 540, 520));

    // The detail panel has the same rectangle as the pages, so once raised it covers both the tabs
    // and the trade list.
    PaDetail = makePanel(Panel63, "PaDetail", QRect(0, 0, 982, 595));
    static_cast<QFrame *>(PaDetail)->setFrameShape(QFrame::Box);
    PaDetail->setAutoFillBackground(true);
    auto *l36 = new QLabel(QStringLiteral("ชื่อทางการค้า"), PaDetail);
    l36->setGeometry(10, 10, 150, 24);
    Edit36 = new QLineEdit(PaDetail);
    Edit36->setObjectName(QStringLiteral("Edit36"));
    Edit36->setGeometry(160, 8, 500, 28);
    Edit36->setReadOnly(true);   // shows the trade name opened, takes no typing
    auto *l37 = new QLabel(QStringLiteral("ชื่อสามัญ"), PaDetail);
    l37->setGeometry(10, 44, 150, 24);
    Edit37 = new QLineEdit(PaDetail);
    Edit37->setObjectName(QStringLiteral("Edit37"));
    Edit37->setGeometry(160, 42, 500, 28);
    Edit37->setReadOnly(true);
    Memo26 = makeMemo(PaDetail, "Memo26", QStringLiteral("ส่วนประกอบ"), 78, 60);
    Memo27 = makeMemo(PaDetail, "Memo27", QStringLiteral("กลไกการออกฤทธิ์"), 144, 90);
    Memo28 = makeMemo(PaDetail, "Memo28", QStringLiteral("ข้อบ่งใช้การใช้ยา"), 240, 110);
    Memo29 = makeMemo(PaDetail, "Memo29", QStringLiteral("ขนาดการใช้ยา"), 356, 90);
    Memo30 = makeMemo(PaDetail, "Memo30", QStringLiteral("ข้อควรระวัง"), 452, 90);
    CheckBox1 = new QCheckBox(QStringLiteral("พิมพ์ชื่อ ที่อยู่ และเบอร์โทรศัพท์ของสถานพยาบาล"), PaDetail);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(160, 552, 400, 28);
    Button26 = new QPushButton(QStringLiteral("พิมพ์"), PaDetail);
    Button26->setObjectName(QStringLiteral("Button26"));
    Button26->setGeometry(760, 550, 90, 32);
    SpeedButton109 = makeToolButton(PaDetail, "SpeedButton109", QStringLiteral("ปิด"), QRect(860, 550, 100, 32));
    PaDetail->hide();

    // The search runs on every keystroke as well as on Enter, so clearing the box also shows the
    // no-keyword message.
    connect(EdFindName, &QLineEdit::textChanged, this, guard(this, [this] { SpeedButton78Click(); }));
    connect(EdFindName, &QLineEdit::returnPressed, this, guard(this, [this] { SpeedButton78Click(); }));
    connect(EdFindName2, &QLineEdit::textChanged, this, guard(this, [this] { SpeedButton80Click(); }));
    connect(EdFindName2, &QLineEdit::returnPressed, this, guard(this, [this] { SpeedButton80Click(); }));
    // Choosing a generic refills the trade list. showGenerics blocks this signal while it refills,
    // so the search step calls DBEdit42Change itself.
    connect(DBGrid26, &QTableWidget::currentCellChanged, this, guard(this, [this] { DBEdit42Change(); }));
    const auto openTrade = guard(this, [this] { DBGrid27DblClick(); });
    connect(DBGrid27, &QTableWidget::cellDoubleClicked, this, openTrade);
    // Double-click and Enter open the chosen trade through the same handler.
    openOnEnter(DBGrid27, openTrade);
    // The details take the keys while they show, so nothing typed goes to
    // the list they cover; closed, the keys go back to that list.
    PanelFocus::watch(PaDetail, Edit36);
    // Escape and the close button both just hide the panel; the lists underneath keep their rows.
    closeOnEscape(PaDetail, guard(this, [this] { SpeedButton109Click(); }));
    connect(SpeedButton109, &QToolButton::clicked, this, guard(this, [this] { SpeedButton109Click(); }));
    connect(Button26, &QPushButton::clicked, this, guard(this, [this] { Button26Click(); }));
}

// Returns false after reporting the error, and callers then clear their list.
bool TaFormDrug::load()
{
    try {
        m_ref.ensureLoaded();
        return true;
    } catch (const AppError &e) {
        reportError(this, e);
        return false;
    }
}

void TaFormDrug::showGenerics(const QVector<int> &rows)
{
    // The row map is replaced before the grid, so handlers never index with a stale map.
    m_genericRows = rows;
    // Stops currentCellChanged from firing while rows are removed and added.
    const QSignalBlocker block(DBGrid26);
    // Clearing to zero rows first drops the old items before the new count is set.
    DBGrid26->setRowCount(0);
    DBGrid26->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const GenericDrug &g = m_ref.generics()[rows[r]];
        DBGrid26->setItem(r, 0, new QTableWidgetItem(g.code));
        DBGrid26->setItem(r, 1, new QTableWidgetItem(g.name));
    }
    // Selects the first row, keeping the current column or column 1 when there is none.
    if (!rows.isEmpty()) DBGrid26->setCurrentCell(0, DBGrid26->currentColumn() < 0 ? 1 : DBGrid26->currentColumn());
}

void TaFormDrug::showTrades(const QVector<int> &rows)
{
    m_tradeRows = rows;
    const QSignalBlocker block(DBGrid27);
    DBGrid27->setRowCount(0);
    DBGrid27->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        DBGrid27->setItem(r, 0, new QTableWidgetItem(m_ref.trades()[rows[r]].name));
    if (!rows.isEmpty()) DBGrid27->setCurrentCell(0, 0);
}

void TaFormDrug::SpeedButton78Click()
{
    const QString keyword = EdFindName->text();
    // An empty keyword clears the list as well, so no earlier hits stay on screen.
    if (keyword.isEmpty()) {
        showGenerics({});
        showMessage(kNoKeyword, this);
        EdFindName->setFocus();
        return;
    }
    QVector<int> hits;
    {
        // The busy cursor is scoped to loading and searching, so it is restored before any message
        // box appears.
        BusyCursor busy;
        if (!load()) {
            showGenerics({});
            return;
        }
        hits = searchGenerics(m_ref.generics(), keyword);
    }
    showGenerics(hits);
    if (hits.isEmpty()) {
        showMessage(kNoHit, this);
        EdFindName->setFocus();
        return;
    }
    // The trade list follows the first hit, because the signal that would do this was blocked
    // during the refill.
    DBEdit42Change();
}

// Same flow as the generic search, but the trade hits are themselves the result, so no follow-up
// is needed.
void TaFormDrug::SpeedButton80Click()
{
    const QString keyword = EdFindName2->text();
    if (keyword.isEmpty()) {
        showTrades({});
        showMessage(kNoKeyword, this);
        EdFindName2->setFocus();
        return;
    }
    QVector<int> hits;
    {
        BusyCursor busy;
        if (!load()) {
            showTrades({});
            return;
        }
        hits = searchTrades(m_ref.trades(), keyword);
    }
    showTrades(hits);
    if (hits.isEmpty()) {
        showMessage(kNoHit, this);
        EdFindName2->setFocus();
    }
}

void TaFormDrug::DBEdit42Change()
{
    const int row = DBGrid26->currentRow();
    // An out-of-range row, or a generic with an empty code, leaves the trade list as it was.
    if (row < 0 || row >= m_genericRows.size()) return;
    const QString code = m_ref.generics()[m_genericRows[row]].code;
    if (code.isEmpty()) return;
    showTrades(tradesOfGeneric(m_ref.trades(), code));
}

void TaFormDrug::DBGrid27DblClick()
{
    const int row = DBGrid27->currentRow();
    // With no row, a row outside the map, or an empty trade name, only a message is shown.
    if (row < 0 || row >= m_tradeRows.size() || m_ref.trades()[m_tradeRows[row]].name.isEmpty()) {
        showMessage(kNoTrade, this);
        return;
    }
    const TradeDrug &t = m_ref.trades()[m_tradeRows[row]];
    TradeMemos memos;
    {
        BusyCursor busy;
        // The composition comes from the trade entry itself; the other four texts come from the
        // memos read here.
        memos = m_ref.memos(t);
    }
    // A negative index means the trade has no generic, and the generic name box is left blank.
    const int g = genericOfTrade(m_ref.generics(), t);
    Edit36->setText(t.name);
    Edit37->setText(g >= 0 ? m_ref.generics()[g].name : QString());
    Memo26->setPlainText(t.compos);
    Memo27->setPlainText(memos.action);
    Memo28->setPlainText(memos.indication);
    Memo29->setPlainText(memos.dosage);
    Memo30->setPlainText(memos.precaution);
    PaDetail->show();
    // The panel is raised so it is drawn above the lists it shares space with.
    PaDetail->raise();
}

void TaFormDrug::SpeedButton109Click()
{
    PaDetail->hide();
}

void TaFormDrug::Button26Click()
{
    // The print layout is created on the first print and reused after that.
    if (!aForm20) aForm20 = new TaForm20();
    std::optional<session::PracticeProfile> footer;
    // When ticked, the profile comes from links.practice, or a default profile is used when no
    // provider is set. Unticked leaves it empty, so the foot lines print blank.
    if (CheckBox1->isChecked()) footer = links.practice ? links.practice() : session::PracticeProfile{};
    // The texts are taken from the panel as shown, in the order of DrugDetails' fields.
    const DrugDetails d{Edit36->text(),           Edit37->text(),           Memo26->toPlainText(),
                        Memo27->toPlainText(),    Memo28->toPlainText(),    Memo29->toPlainText(),
                        Memo30->toPlainText()};
    // With no paper provider, no paper is passed, and the layout keeps its last page and
    // positions.
    fillDrugDetails(*aForm20, d, footer, links.paper ? links.paper() : std::nullopt);
    aForm20->preview(this);
}

void TaFormDrug::resetForSession()
{
    // Refits the work panel to the current work area and goes back to the generic search tab; the
    // detail panel's visibility is left as it is.
    Panel63->setGeometry(workPanelRect());
    selectSheet(PageControl15, TabSheet28);
}
