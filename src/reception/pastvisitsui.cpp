/*
 * Builds every control of the past-visits page and connects them. It relies on the constructor
 * having made the page's queries, because the grids and the hidden DBEdit41 bind to them. buildUi
 * lays out the patient copies, the visit grid with Buddhist-era dates, the vital signs and the tab
 * widget. It then calls the tab builders in tab order, makes the two floating pick panels, sets
 * the pick grids' column widths, and calls wire() last, once every control it connects exists. The
 * eye tab is built but not added; setEyeVariant adds it. The drug tab's controls and queries come
 * from a DrugPicker, and the page keeps pointers to them under its member names.
 */
#include "reception/pastvisits.h"
#include "ui/memoedit.h"
#include "ui/listopen.h"

#include "common/thaidate.h"
#include "db/connection.h"
#include "db/querymodel.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "visit/drugpicker.h"
#include "visit/pastvisitstore.h"
#include "visit/picklist.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These strings are the same as the page's member names for the picker's parts, listed in the
// order DrugPicker takes them.
const DrugPickerNames kDrugNames{"ComboBox26", "Label284", "Edit68", "Edit70", "Label286", "Edit71", "Edit72",
                                 "Panel81",    "DBGrid58", "Query8", "Panel80",  "DBGrid57", "Query39"};

QTableView *makeGrid(QWidget *parent, db::Query *q, const QList<db::QueryModel::Column> &columns)
{
    auto *view = new QTableView(parent);
    // The model is parented to the view, so it is deleted together with the grid. Rows are the
    // font height plus 8 pixels.
    auto *model = new db::QueryModel(q, view);
    model->setColumns(columns);
    db::linkView(view, model);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    return view;
}

// The visit list shows its dates with the Buddhist-era year.
class VisitListModel : public db::QueryModel
{
public:
    using db::QueryModel::QueryModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the display text of column 0 is replaced. An invalid date falls back to the query
        // model's own text, as do all other columns and roles.
        if (role == Qt::DisplayRole && index.isValid() && index.column() == 0) {
            const QDate d = query()->fieldAt(index.row(), QStringLiteral("TREATDATE")).asDate();
            if (d.isValid())
                return formatThaiDate(QStringLiteral("dd/mm/eeee"), d);
        }
        return db::QueryModel::data(index, role);
    }
};

// A line grid fits its pane: the name column takes the room left over and
// the figures keep widths their texts need, so no column hides behind a
// horizontal scroll bar.
void fitLineColumns(QTableView *view, const QStringList &widestFigures)
{
    // Column 0 stretches. Each later column gets a fixed width: the wider of its sample text and
    // its caption, plus 20, with a minimum of 40.
    QHeaderView *h = view->horizontalHeader();
    h->setStretchLastSection(false);
    h->setMinimumSectionSize(40);
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    const QFontMetrics fm(view->font());
    const QFontMetrics hm(h->font());
    // The loop stops at the model's column count, so extra samples are ignored. Example: for the
    // drug grid's five columns, the four samples size columns 1 to 4; a sample 60 px wide under a
    // 30 px caption gives 80.
    for (int c = 1; c <= widestFigures.size() && c < view->model()->columnCount(); ++c) {
        const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
        h->setSectionResizeMode(c, QHeaderView::Interactive);
        view->setColumnWidth(c, std::max(fm.horizontalAdvance(widestFigures.at(c - 1)),
                                         hm.horizontalAdvance(caption)) + 20);
    }
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QLineEdit *makeEdit(QWidget *parent, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(readOnly);
    return e;
}

// A floating pick list: a framed panel holding one grid.
QWidget *makePanel(QWidget *parent, QTableView *&grid, db::Query *q,
                   const QList<db::QueryModel::Column> &columns, int width)
{
    auto *panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    // The selector names the panel by object name, so only its frame gets the border and the grid
    // inside keeps its own look.
    panel->setStyleSheet(QStringLiteral("QWidget#pickPanel { border: 1px solid #808080; }"));
    panel->setObjectName(QStringLiteral("pickPanel"));
    auto *lay = new QVBoxLayout(panel);
    lay->setContentsMargins(2, 2, 2, 2);
    grid = makeGrid(panel, q, columns);
    lay->addWidget(grid);
    panel->resize(width, 220);
    // The panel starts hidden; showPanelBelow places and shows it.
    panel->hide();
    return panel;
}

} // namespace

void PastVisitsPage::buildUi()
{
    auto *root = new QVBoxLayout(this);

    // The patient whose visits these are.
    auto *who = new QHBoxLayout;
    DBEdit37 = makeEdit(this, true);
    DBComboBox4 = new QComboBox(this);
    DBComboBox4->addItems({QStringLiteral("คุณ"), QStringLiteral("ด.ช."), QStringLiteral("ด.ญ."),
                           QStringLiteral("นาง"), QStringLiteral("นางสาว"), QStringLiteral("นาย")});
    // Editable (never by hand: it is disabled) so that any stored title
    // shows, also one the record tab offers beyond this short list.
    DBComboBox4->setEditable(true);
    // NoInsert keeps a displayed title from being added to the item list.
    DBComboBox4->setInsertPolicy(QComboBox::NoInsert);
    DBComboBox4->setEnabled(false);
    DBComboBox4->setAccessibleName(QStringLiteral("คำนำหน้า"));
    DBEdit38 = makeEdit(this, true);
    DBEdit39 = makeEdit(this, true);
    // Copies of the patient opened, with no caption of their own.
    DBEdit37->setAccessibleName(QStringLiteral("รหัสคนไข้"));
    DBEdit38->setAccessibleName(QStringLiteral("ชื่อ"));
    DBEdit39->setAccessibleName(QStringLiteral("นามสกุล"));
    DBEdit37->setMaximumWidth(110);
    DBComboBox4->setMaximumWidth(90);
    who->addWidget(DBEdit37);
    who->addWidget(DBComboBox4);
    who->addWidget(DBEdit38);
    who->addWidget(DBEdit39);
    root->addLayout(who);

    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);

    DBGrid21 = new QTableView(this);
    {
        // The visit model is parented to the grid, so it is deleted with it.
        auto *model = new VisitListModel(Query37, DBGrid21);
        model->setColumns({{QStringLiteral("TREATDATE"), QStringLiteral("วันที่")},
                           {QStringLiteral("RECEIPTTIME"), QStringLiteral("เวลา")}});
        db::linkView(DBGrid21, model);
        DBGrid21->verticalHeader()->hide();
        DBGrid21->horizontalHeader()->setStretchLastSection(true);
    }
    DBGrid21->setMaximumWidth(220);
    DBGrid21->setMinimumWidth(190);
    body->addWidget(DBGrid21);

    auto *visit = new QVBoxLayout;
    body->addLayout(visit, 1);

    DBEdit41 = new QLineEdit(this);
    DBEdit41->hide();
    // Moving Query37's row changes this hidden edit's text. wire() connects that change to
    // DBEdit41Change, which is how selecting a visit loads it and why showVisitList blocks the
    // edit's signals.
    db::bindField(DBEdit41, Query37, QStringLiteral("TREATID"));

    auto *docRow = new QHBoxLayout;
    docRow->addWidget(new QLabel(QStringLiteral("แพทย์ที่รักษา : "), this));
    LaDoc = new QLabel(this);
    docRow->addWidget(LaDoc, 1);
    visit->addLayout(docRow);

    auto *vitals = new QGridLayout;
    const struct { const char *label; const char *unit; } vs[] = {
        {"ส่วนสูง", "ซม."}, {"น้ำหนัก", "กก."}, {"ชีพจร", "ครั้ง/นาที"},
        {"การหายใจ", "ครั้ง/นาที"}, {"อุณหภูมิ", "' C"}, {"ความดัน", "มม.ปรอท"},
    };
    // Pointers to the members let the loop create and assign each one. Each item takes three grid
    // columns: label, edit, unit. Example: i = 4 gives row 1 and columns 3, 4 and 5.
    QLineEdit **days[] = {&day13, &day23, &day33, &day43, &day53, &day63};
    for (int i = 0; i < 6; ++i) {
        *days[i] = makeEdit(this);
        (*days[i])->setMaximumWidth(80);
        const int row = i / 3, col = (i % 3) * 3;
        vitals->addWidget(new QLabel(QString::fromUtf8(vs[i].label), this), row, col);
        vitals->addWidget(*days[i], row, col + 1);
        vitals->addWidget(new QLabel(QString::fromUtf8(vs[i].unit), this), row, col + 2);
    }
    visit->addLayout(vitals);

    PageControl20 = new QTabWidget(this);
    visit->addWidget(PageControl20, 1);

    // The tabs appear in the order of these calls; buildEyeTab does not add its tab.
    buildNotesTab();
    buildDrugTab();
    buildLabTab();
    buildOtherTab();
    buildEyeTab();

    // Floating pick lists of the laboratory and other lines.
    Panel82 = makePanel(this, DBGrid59, Query1a, {{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                                                  {QStringLiteral("PRICE"), QStringLiteral("ราคา"), db::QueryModel::Format::Money}}, 340);
    Panel92 = makePanel(this, DBGrid69, QOther, {{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                                                 {QStringLiteral("PRICE"), QStringLiteral("ราคา"), db::QueryModel::Format::Money}}, 340);
    // DBGrid57 and DBGrid58 exist only after buildDrugTab, and DBGrid59 and DBGrid69 only after
    // makePanel, so the widths are set here.
    DBGrid57->setColumnWidth(0, 70);
    DBGrid58->setColumnWidth(0, 70);
    DBGrid58->setColumnWidth(1, 190);
    DBGrid59->setColumnWidth(0, 230);
    DBGrid69->setColumnWidth(0, 230);

    wire();
}

void PastVisitsPage::buildNotesTab()
{
    // Notes.
    TabSheet53 = new QWidget;
    PageControl20->addTab(TabSheet53, QStringLiteral("บันทีกการรักษา"));
    {
        auto *g = new QGridLayout(TabSheet53);
        QPlainTextEdit **memos[] = {&Memo44, &Memo45, &Memo46, &Memo47};
        const char *titles[] = {"อาการ", "ตรวจร่างกาย", "วินิจฉัยโรค", "รักษา"};
        for (int i = 0; i < 4; ++i) {
            *memos[i] = new MemoEdit(TabSheet53);
            // The memos form a 2 x 2 grid with each title in the row above its memo. Example: i =
            // 3 puts its title at row 2 and its memo at row 3, column 1, leaving row 4 for the
            // save button.
            g->addWidget(new QLabel(QString::fromUtf8(titles[i]), TabSheet53), (i / 2) * 2, i % 2);
            g->addWidget(*memos[i], (i / 2) * 2 + 1, i % 2);
        }
        Button1 = new QPushButton(QStringLiteral("บันทึก"), TabSheet53);
        g->addWidget(Button1, 4, 1, Qt::AlignRight);
    }
}

void PastVisitsPage::buildDrugTab()
{
    // Drug lines.
    TabSheet54 = new QWidget;
    PageControl20->addTab(TabSheet54, QStringLiteral("รายการยา"));
    {
        auto *v = new QVBoxLayout(TabSheet54);
        auto *pick = new QHBoxLayout;
        // The picker makes its own caption, edits, panels and queries; the page only keeps
        // pointers to them under its member names.
        picker = new DrugPicker(TabSheet54, kDrugNames, DrugPickerOptions::earlierVisit(this, m_conn));
        Label284 = picker->caption;
        Label284->setCursor(Qt::PointingHandCursor);
        ComboBox26 = picker->mode;
        Edit68 = picker->name;
        Edit70 = picker->quantity;
        Edit70->setMaximumWidth(70);
        Label286 = picker->unit;
        Label286->clear();
        Label286->setMinimumWidth(50);
        Edit71 = picker->code;
        Edit72 = picker->generic;
        Query39 = picker->genericQuery;
        Query8 = picker->tradeQuery;
        Panel80 = picker->genericPanel;
        Panel81 = picker->tradePanel;
        DBGrid57 = picker->genericPanel->grid();
        DBGrid58 = picker->tradePanel->grid();
        // The picker's panels are resized after the picker has created them.
        Panel81->resize(380, 220);
        Panel80->resize(300, 220);
        Button57 = new QPushButton(TabSheet54);
        Button57->hide();
        Button58 = new QPushButton(QStringLiteral("-"), TabSheet54);
        Button58->setMaximumWidth(32);
        Button58->setToolTip(QStringLiteral("ลบข้อมูล"));
        pick->addWidget(Label284);
        pick->addWidget(ComboBox26);
        pick->addWidget(Edit68, 1);
        pick->addWidget(Edit70);
        pick->addWidget(Label286);
        pick->addWidget(Button58);
        v->addLayout(pick);
        DBGrid53 = makeGrid(TabSheet54, Query49, {{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                                                  {QStringLiteral("QUANTITY"), QStringLiteral("จำนวน")},
                                                  {QStringLiteral("UNIT"), QStringLiteral("หน่วย")},
                                                  {QStringLiteral("PRICE"), QStringLiteral("ราคา"), db::QueryModel::Format::Money},
                                                  {QStringLiteral("PRICETOTAL"), QStringLiteral("รวม"), db::QueryModel::Format::Money}});
        // The samples stand for the widest expected quantity, unit, price and total, so those
        // columns do not need a horizontal scroll bar.
        fitLineColumns(DBGrid53, {QStringLiteral("99999"), QStringLiteral("หลอดหยด"),
                                  QStringLiteral("99,999.00"), QStringLiteral("999,999.00")});
        v->addWidget(DBGrid53, 1);
        auto *use = new QHBoxLayout;
        use->addWidget(new QLabel(QStringLiteral("วิธีใช้:"), TabSheet54), 0, Qt::AlignTop);
        Memo22 = new MemoEdit(TabSheet54);
        Memo22->setMaximumHeight(90);
        // The chosen line's usage, not the toolbar's help button "วิธีใช้".
        Memo22->setAccessibleName(QStringLiteral("วิธีใช้ของรายการยาที่เลือก"));
        use->addWidget(Memo22, 1);
        Button2 = new QPushButton(QStringLiteral("+"), TabSheet54);
        Button2->setMaximumWidth(32);
        Button2->setToolTip(QStringLiteral("บันทึกวิธีใช้"));
        use->addWidget(Button2, 0, Qt::AlignTop);
        v->addLayout(use);
    }
}

void PastVisitsPage::buildLabTab()
{
    // Laboratory lines.
    TabSheet55 = new QWidget;
    PageControl20->addTab(TabSheet55, QStringLiteral("รายการแล็บ"));
    {
        auto *v = new QVBoxLayout(TabSheet55);
        auto *pick = new QHBoxLayout;
        Edit73 = makeEdit(TabSheet55);
        Edit73->setAccessibleName(QStringLiteral("ชื่อแล็บ"));
        Button60 = new QPushButton(TabSheet55);
        Button60->hide();
        Button59 = new QPushButton(QStringLiteral("-"), TabSheet55);
        Button59->setMaximumWidth(32);
        Button59->setToolTip(QStringLiteral("ลบข้อมูล"));
        ButtonPrintLab = new QPushButton(QStringLiteral("พิมพ์"), TabSheet55);
        pick->addWidget(Edit73, 1);
        pick->addWidget(Button59);
        pick->addWidget(ButtonPrintLab);
        v->addLayout(pick);
        DBGrid20 = makeGrid(TabSheet55, Query38, {{QStringLiteral("NAME"), QStringLiteral("ชื่อ")},
                                                  {QStringLiteral("PRICE"), QStringLiteral("ราคา"), db::QueryModel::Format::Money}});
        // One sample sizes the single price column; the name column takes the rest.
        fitLineColumns(DBGrid20, {QStringLiteral("99,999.00")});
        v->addWidget(DBGrid20, 1);
        auto *res = new QHBoxLayout;
        res->addWidget(new QLabel(QStringLiteral("ผลแล็บ:"), TabSheet55), 0, Qt::AlignTop);
        Memo24 = new MemoEdit(TabSheet55);
        Memo24->setMaximumHeight(90);
        res->addWidget(Memo24, 1);
        Button3 = new QPushButton(QStringLiteral("+"), TabSheet55);
        Button3->setMaximumWidth(32);
        Button3->setToolTip(QStringLiteral("บันทึกผลแล็บ"));
        res->addWidget(Button3, 0, Qt::AlignTop);
        v->addLayout(res);
    }
}

void PastVisitsPage::buildOtherTab()
{
    // Procedures and other charges.
    TabSheet61 = new QWidget;
    PageControl20->addTab(TabSheet61, QStringLiteral("หัตถการและอื่นๆ"));
    {
        auto *v = new QVBoxLayout(TabSheet61);
        auto *pick = new QHBoxLayout;
        Edit96 = makeEdit(TabSheet61);
        Edit96->setAccessibleName(QStringLiteral("ชื่อรายการ"));
        Button67 = new QPushButton(TabSheet61);
        Button67->hide();
        Button66 = new QPushButton(QStringLiteral("-"), TabSheet61);
        Button66->setMaximumWidth(32);
        Button66->setToolTip(QStringLiteral("ลบข้อมูล"));
        pick->addWidget(Edit96, 1);
        pick->addWidget(Button66);
        v->addLayout(pick);
        DBGrid68 = makeGrid(TabSheet61, Query54, {{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                                                  {QStringLiteral("PRICE"), QStringLiteral("ราคา"), db::QueryModel::Format::Money}});
        // One sample sizes the single price column; the name column takes the rest.
        fitLineColumns(DBGrid68, {QStringLiteral("99,999.00")});
        v->addWidget(DBGrid68, 1);
    }
}

void PastVisitsPage::buildEyeTab()
{
    // Eye values, display only.
    TabSheetEye = new QWidget;
    {
        auto *outer = new QVBoxLayout(TabSheetEye);
        auto *panel = new QWidget(TabSheetEye);
        // The whole grid is disabled, so the values can be read but not edited.
        panel->setEnabled(false);
        auto *g = new QGridLayout(panel);
        const QStringList heads{QStringLiteral("Sph"), QStringLiteral("Cyl"), QStringLiteral("Ang"),
                                QStringLiteral("Pri"), QStringLiteral("Bas"), QStringLiteral("Add")};
        g->addWidget(new QLabel(QStringLiteral("PD"), panel), 0, 0);
        auto *pd = makeEdit(panel);
        pd->setAccessibleName(QStringLiteral("PD"));
        g->addWidget(pd, 0, 1);
        // eyeEdits fills in this order: PD at index 0, OD Sph to Add at 1 to 6, then OS at 7 to
        // 12, 13 edits in all. DBEdit41Change fills them from eyeValues by the same index.
        eyeEdits << pd;
        for (int i = 0; i < heads.size(); ++i)
            g->addWidget(new QLabel(heads[i], panel), 1, i + 1);
        for (int eye = 0; eye < 2; ++eye) {
            g->addWidget(new QLabel(eye == 0 ? QStringLiteral("OD") : QStringLiteral("OS"), panel), eye + 2, 0);
            for (int i = 0; i < heads.size(); ++i) {
                auto *e = makeEdit(panel);
                e->setAccessibleName((eye == 0 ? QStringLiteral("OD ") : QStringLiteral("OS ")) + heads[i]);
                g->addWidget(e, eye + 2, i + 1);
                eyeEdits << e;
            }
        }
        outer->addWidget(panel);
        outer->addStretch(1);
    }
}

void PastVisitsPage::wire()
{
    // This connection is what loads a visit whenever the visit list's current row changes.
    connect(DBEdit41, &QLineEdit::textChanged, this, guard(this, [this] { DBEdit41Change(); }));
    // A row change in the drug or laboratory lines only refills its memo; nothing is written.
    connect(Query49, &db::Query::currentRowChanged, this, [this] { fillUsageMemo(); });
    connect(Query38, &db::Query::currentRowChanged, this, [this] { fillResultMemo(); });
    connect(Button1, &QPushButton::clicked, this, guard(this, [this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guard(this, [this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guard(this, [this] { Button3Click(); }));
    // The signal carries 0 when no visit is shown, and this connection is not guarded.
    connect(ButtonPrintLab, &QPushButton::clicked, this, [this] { emit printLabSheetRequested(currentTreatId()); });
    // Switching tabs closes any open pick list.
    connect(PageControl20, &QTabWidget::currentChanged, this, [this] { hidePickLists(); });

    // The picker's own add request and the hidden Button57 both lead to Button57Click.
    connect(picker, &DrugPicker::addRequested, this, guard(this, [this] { Button57Click(); }));
    connect(Button57, &QPushButton::clicked, this, guard(this, [this] { Button57Click(); }));
    connect(Button58, &QPushButton::clicked, this, guard(this, [this] { Button58Click(); }));

    connect(Edit73, &QLineEdit::textChanged, this, guard(this, [this] { Edit73Change(); }));
    // A double-click or Enter in the pick grid takes the highlighted item, as Enter in the edit
    // does.
    openOnDoubleClickOrEnter(DBGrid59, guard(this, [this] { pickLab(); }));
    connect(Button60, &QPushButton::clicked, this, guard(this, [this] { Button60Click(); }));
    connect(Button59, &QPushButton::clicked, this, guard(this, [this] { Button59Click(); }));

    connect(Edit96, &QLineEdit::textChanged, this, guard(this, [this] { Edit96Change(); }));
    openOnDoubleClickOrEnter(DBGrid69, guard(this, [this] { pickOther(); }));
    connect(Button67, &QPushButton::clicked, this, guard(this, [this] { Button67Click(); }));
    connect(Button66, &QPushButton::clicked, this, guard(this, [this] { Button66Click(); }));

    // eventFilter gives these objects their arrow, Enter and click handling.
    for (QObject *o : QList<QObject *>{Edit73, Edit96, TabSheet53, TabSheet54, TabSheet55, TabSheet61})
        o->installEventFilter(this);
}
