#include "stock/formdrugstore.h"

#include "ui/formbuild.h"
#include "common/fieldcheck.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace stock;

TaFormDrugstore *aFormDrugstore = nullptr;

namespace {

const QString kCodeChoice = QStringLiteral("เรียงตาม/ค้นหาจาก รหัสยา");
const QString kGenericChoice = QStringLiteral("เรียงตาม/ค้นหาจาก ชื่อสามัญทางยา");
const QString kTradeChoice = QStringLiteral("เรียงตาม/ค้นหาจาก ชื่อทางการค้า");
const QString kDealerChoice = QStringLiteral("เรียงตาม/ค้นหาจาก ผู้จัดจำหน่าย");
const QString kNoDrugToReceive = QStringLiteral("ยังไม่ได้เลือกรายการยาที่จะรับยาเข้า");
const QString kNotTheHighlightedDrug = QStringLiteral(
    "ยาที่แสดงอยู่ไม่ใช่ยาที่เลือกในรายการ กรุณาบันทึกหรือยกเลิกการแก้ไขก่อนรับยาเข้า");

QStringList numbers(std::initializer_list<double> values)
{
    QStringList out;
    for (double v : values)
        out << QString::number(v);
    return out;
}

QStringList steps(int from, int to, int step)
{
    QStringList out;
    for (int v = from; v <= to; v += step)
        out << QString::number(v);
    return out;
}

// The suppliers offered for the maker and the supplier boxes.
QStringList supplierNames()
{
    return {"Amber Pharma", "Anchor Medical Supply", "Arun Drug", "Baan Suk Pharmacy Supply", "Banyan Health",
            "Chao Phraya Drug", "Coral Pharm", "Delta Medica", "Emerald Drug", "Garuda Health Supply",
            "Golden Lotus Pharma", "Harbor Medical", "Indigo Pharm", "Jasmine Drug", "Kinnaree Medical",
            "Lotus Valley Pharma", "Maple Health", "Mekong Medical Supply", "Nakhon Drug", "Orchid Pharma",
            "Pagoda Health", "Ping River Pharm", "Rattana Medical", "Sapphire Drug", "Silk Road Pharma",
            "Teak Medical", "Tamarind Health", "Unicorn Drug", "Vanda Pharm", "Willow Medical", "Zenith Pharma",
            QStringLiteral("บริษัทกรุงไทยเภสัช"), QStringLiteral("บี.เค. ฟาร์มา"), QStringLiteral("ชลบุรีเวชภัณฑ์"),
            QStringLiteral("ดอกบัวการแพทย์"), QStringLiteral("ทองคำเภสัช"), QStringLiteral("นครเวชภัณฑ์"),
            QStringLiteral("ประภาเภสัช"), QStringLiteral("พรเภสัชกรรม"), QStringLiteral("มณีการแพทย์"),
            QStringLiteral("รุ่งเรืองเภสัช"), QStringLiteral("ศรีสยามเวชภัณฑ์"), QStringLiteral("สุขใจเภสัช"),
            QStringLiteral("อรุณการแพทย์"), QStringLiteral("แสงทองเภสัช")};
}

QLabel *caption(const QString &text, QWidget *parent = nullptr, bool required = false)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(required ? Qt::RichText : Qt::PlainText);
    if (required)
        l->setText(QStringLiteral("<span style=\"color:red\">*</span>") + text.toHtmlEscaped());
    else
        l->setText(text);
    return l;
}

QLineEdit *lineEdit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    return e;
}

QComboBox *combo(const char *name, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    return b;
}

// A date picker with its display box over it, the picker's drop-down button
// left uncovered.
class DateBox : public QWidget
{
public:
    DateBox(QDateEdit *picker, QLineEdit *display)
        : m_picker(picker), m_display(display)
    {
        picker->setParent(this);
        display->setParent(this);
        display->raise();
        setMinimumHeight(picker->sizeHint().height());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {180, m_picker->sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_picker->setGeometry(rect());
        m_display->setGeometry(0, 0, std::max(0, width() - 24), height());
    }

private:
    QDateEdit *m_picker;
    QLineEdit *m_display;
};

} // namespace

TaFormDrugstore::TaFormDrugstore(QWidget *parent) : TaFormDrugstore(db::Connection::main(), parent) {}

TaFormDrugstore::TaFormDrugstore(db::Connection &conn, QWidget *parent)
    : ModuleWindow(parent), m_conn(conn), m_editor(std::make_unique<DrugEditor>(conn))
{
    setObjectName(QStringLiteral("aFormDrugstore"));
    build();
    connectAll();
    m_building = false;
}

TaFormDrugstore::~TaFormDrugstore() = default;

void TaFormDrugstore::showWriteFailure(const db::DbError &e)
{
    // The server's own words are English: the user reads the Thai summary.
    showErrorBox(QStringLiteral("บันทึกข้อมูลยาไม่สำเร็จ\n") + e.summary(), this);
}

void TaFormDrugstore::build()
{
    Panel8 = makeWorkPanel("Panel8");
    Query1 = new db::Query(m_conn, this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1Model = new db::QueryModel(Query1, this);
    Query1Model->setColumns({{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                             {QStringLiteral("NAMETRADE"), QStringLiteral("ชื่อสามัญทางยา")},
                             {QStringLiteral("NAMECHEM"), QStringLiteral("ชื่อทางการค้า")}});

    PageControl9 = makePages(Panel8, "PageControl9", QRect(0, 0, 462, 595));
    // Five long captions share the width: narrow tabs, none hidden.
    PageControl9->setUsesScrollButtons(false);
    PageControl9->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"));
    TabSheet14 = addSheet(PageControl9, "TabSheet14", QStringLiteral("รายชื่อยา"));
    TabSheet17 = addSheet(PageControl9, "TabSheet17", QStringLiteral("ยาที่ต้องสั่ง"));
    TabSheet23 = addSheet(PageControl9, "TabSheet23", QStringLiteral("ยาใกล้หมดอายุ"));
    TabSheet24 = addSheet(PageControl9, "TabSheet24", QStringLiteral("ยาหมดอายุ"));
    TabSheet25 = addSheet(PageControl9, "TabSheet25", QStringLiteral("ยาที่เป็นวัตถุออกฤทธิ์"));

    PageControl10 = makePages(Panel8, "PageControl10", QRect(466, 0, 516, 595));
    TabSheet15 = addSheet(PageControl10, "TabSheet15", QStringLiteral("ข้อมูลยา"));
    TabSheet19 = addSheet(PageControl10, "TabSheet19", QStringLiteral("ยาออกฤทธิ์"));
    PageControl14 = makePages(TabSheet19, "PageControl14", QRect(4, 4, 510, 550));
    TabSheet20 = addSheet(PageControl14, "TabSheet20", QStringLiteral("บ.จ.8"));
    TabSheet21 = addSheet(PageControl14, "TabSheet21", QStringLiteral("บ.จ.9"));
    TabSheet22 = addSheet(PageControl14, "TabSheet22", QStringLiteral("บ.จ.10"));
    SpSetPrint8 = makePrinterSetupButton(TabSheet20, "SpSetPrint8");
    SpSetPrint8->setText(QStringLiteral("ปรับตั้งเครื่องพิมพ์"));

    tabs[AllTab].kind = DrugTab::All;
    tabs[ToOrderTab].kind = DrugTab::ToOrder;
    tabs[NearExpiryTab].kind = DrugTab::NearExpiry;
    tabs[ExpiredTab].kind = DrugTab::Expired;
    tabs[PsychotropicTab].kind = DrugTab::Psychotropic;
    buildListTab(AllTab, TabSheet14, kCodeChoice);
    buildListTab(ToOrderTab, TabSheet17, QStringLiteral("ค้นหาจาก รหัสยา"));
    buildListTab(NearExpiryTab, TabSheet23, QStringLiteral("ค้นหาจาก รหัสยา"));
    buildListTab(ExpiredTab, TabSheet24, QStringLiteral("ค้นหาจาก รหัสยา"));
    buildListTab(PsychotropicTab, TabSheet25, QStringLiteral("ค้นหาจาก รหัสยา"));

    auto name = [](QObject *o, const char *n) { o->setObjectName(QLatin1String(n)); };
    const char *grids[] = {"DBGrid10", "DBGrid16", "DBGrid18", "DBGrid17", "DBGrid19"};
    const char *titles[] = {"LaCountc1", "Label91", "Label97", "Label94", "Label101"};
    const char *prefixes[] = {"LaCountc", "Label92", "Label98", "Label95", "Label102"};
    const char *searches[] = {"EdFinda", "Edit6", "Edit7", "Edit8", "Edit9"};
    const char *menus[] = {"SpeedButton25", "SpeedButton48", "SpeedButton46", "SpeedButton58", "SpeedButton60"};
    const char *panels[] = {"Panel21", "Panel49", "Panel51", "Panel52", "Panel53"};
    const char *bars[] = {"", "Panel41", "Panel43", "Panel45", "Panel47"};
    const char *choices[5][3] = {{"Sp276", "Sp277", "Sp278"}, {"Sp71", "Sp70", "Sp69"}, {"Sp78", "Sp79", "Sp80"},
                                 {"Sp81", "Sp82", "Sp83"},    {"Sp84", "Sp85", "Sp86"}};
    const char *navs[5][4] = {{"SpFirsta", "SpPriora", "SpNexta", "SpLasta"},
                              {"SpeedButton40", "SpeedButton42", "SpeedButton43", "SpeedButton45"},
                              {"SpeedButton64", "SpeedButton65", "SpeedButton66", "SpeedButton67"},
                              {"SpeedButton52", "SpeedButton53", "SpeedButton56", "SpeedButton57"},
                              {"SpeedButton74", "SpeedButton75", "SpeedButton76", "SpeedButton77"}};
    for (int i = 0; i < 5; ++i) {
        ListTab &t = tabs[i];
        name(t.grid, grids[i]);
        name(t.title, titles[i]);
        name(t.prefix, prefixes[i]);
        name(t.search, searches[i]);
        name(t.sortButton, menus[i]);
        name(t.sortPanel, panels[i]);
        if (*bars[i])
            name(t.bar, bars[i]);
        for (int c = 0; c < 3; ++c)
            name(t.choices[c], choices[i][c]);
        for (int n = 0; n < 4; ++n)
            name(t.nav[n], navs[i][n]);
    }
    DBGrid10 = tabs[0].grid; DBGrid16 = tabs[1].grid; DBGrid18 = tabs[2].grid; DBGrid17 = tabs[3].grid;
    DBGrid19 = tabs[4].grid;
    LaCountc1 = tabs[0].title; Label91 = tabs[1].title; Label97 = tabs[2].title; Label94 = tabs[3].title;
    Label101 = tabs[4].title;
    LaCountc = tabs[0].prefix; Label92 = tabs[1].prefix; Label98 = tabs[2].prefix; Label95 = tabs[3].prefix;
    Label102 = tabs[4].prefix;
    EdFinda = tabs[0].search; Edit6 = tabs[1].search; Edit7 = tabs[2].search; Edit8 = tabs[3].search;
    Edit9 = tabs[4].search;
    SpeedButton25 = tabs[0].sortButton; SpeedButton48 = tabs[1].sortButton; SpeedButton46 = tabs[2].sortButton;
    SpeedButton58 = tabs[3].sortButton; SpeedButton60 = tabs[4].sortButton;
    Panel21 = tabs[0].sortPanel; Panel49 = tabs[1].sortPanel; Panel51 = tabs[2].sortPanel;
    Panel52 = tabs[3].sortPanel; Panel53 = tabs[4].sortPanel;
    Panel41 = tabs[1].bar; Panel43 = tabs[2].bar; Panel45 = tabs[3].bar; Panel47 = tabs[4].bar;
    Sp276 = tabs[0].choices[0]; Sp277 = tabs[0].choices[1]; Sp278 = tabs[0].choices[2];
    Sp71 = tabs[1].choices[0]; Sp70 = tabs[1].choices[1]; Sp69 = tabs[1].choices[2];
    Sp78 = tabs[2].choices[0]; Sp79 = tabs[2].choices[1]; Sp80 = tabs[2].choices[2];
    Sp81 = tabs[3].choices[0]; Sp82 = tabs[3].choices[1]; Sp83 = tabs[3].choices[2];
    Sp84 = tabs[4].choices[0]; Sp85 = tabs[4].choices[1]; Sp86 = tabs[4].choices[2];
    SpFirsta = tabs[0].nav[0]; SpPriora = tabs[0].nav[1]; SpNexta = tabs[0].nav[2]; SpLasta = tabs[0].nav[3];

    // The all-drugs tab's own buttons, beside its navigation.
    auto *navRow = static_cast<QHBoxLayout *>(TabSheet14->property("navRow").value<QObject *>());
    SpeedButton38 = toolButton(TabSheet14, "SpeedButton38", QStringLiteral("+"));
    SpeedButton38->setToolTip(QStringLiteral("เพิ่มข้อมูล"));
    SpeedButton38->setAccessibleName(QStringLiteral("เพิ่มข้อมูล (ปุ่มเล็ก)"));
    Sp35 = toolButton(TabSheet14, "Sp35", QStringLiteral("ลบ"));
    Sp35->setToolTip(QStringLiteral("ลบข้อมูล"));
    SpeedButton34 = toolButton(TabSheet14, "SpeedButton34", QStringLiteral("เพิ่มข้อมูล"));
    navRow->addWidget(SpeedButton38);
    navRow->addWidget(Sp35);
    navRow->addStretch();
    navRow->addWidget(SpeedButton34);

    auto *orderRow = static_cast<QHBoxLayout *>(TabSheet17->property("navRow").value<QObject *>());
    SpeedButton82 = toolButton(TabSheet17, "SpeedButton82", QStringLiteral("พิมพ์ใบสั่งซื้อยา"));
    SpeedButton82->setToolTip(QStringLiteral("พิมพ์"));
    orderRow->addStretch();
    orderRow->addWidget(SpeedButton82);
    for (int i = 1; i < 5; ++i)
        static_cast<QHBoxLayout *>(tabs[i].sheet->property("navRow").value<QObject *>())->addStretch();

    buildEditor();

    // The purchase-order panel lies over the whole work panel until a build.
    Panel14 = makePanel(Panel8, "Panel14", QRect(0, 0, 982, 595));
    Panel14->setAutoFillBackground(true);
    Panel14->hide();
    buildOrderPanel();
    buildRegisterTab();
}

void TaFormDrugstore::buildListTab(int index, QWidget *sheet, const QString &sortCaption)
{
    ListTab &t = tabs[index];
    t.sheet = sheet;
    sheet->setMouseTracking(true);
    auto *lay = new QVBoxLayout(sheet);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(4);

    t.bar = new QWidget(sheet);
    t.bar->setMouseTracking(true);
    auto *barLay = new QGridLayout(t.bar);
    barLay->setContentsMargins(0, 0, 0, 0);
    barLay->setHorizontalSpacing(4);
    t.title = new QLabel(t.bar);
    t.title->setStyleSheet(QStringLiteral("font-weight: bold"));
    t.prefix = new QLabel(kCountPrefix, t.bar);
    t.prefix->hide();
    auto *find = new QLabel(QStringLiteral("ค้นหา >>"), t.bar);
    t.search = new QLineEdit(t.bar);
    t.search->setAccessibleName(QStringLiteral("ค้นหา"));
    find->setBuddy(t.search);
    t.sortButton = new QToolButton(t.bar);
    t.sortButton->setText(sortCaption);
    barLay->addWidget(t.title, 0, 0, 1, 3);
    barLay->addWidget(find, 1, 0);
    barLay->addWidget(t.search, 1, 1);
    barLay->addWidget(t.sortButton, 1, 2);
    barLay->setColumnStretch(1, 1);
    lay->addWidget(t.bar);

    t.grid = new QTableView(sheet);
    db::linkView(t.grid, Query1Model);
    t.grid->verticalHeader()->setVisible(false);
    t.grid->verticalHeader()->setDefaultSectionSize(t.grid->fontMetrics().height() + 8);
    t.grid->horizontalHeader()->setStretchLastSection(true);
    t.grid->setColumnWidth(0, 70);
    t.grid->setColumnWidth(1, 180);
    t.grid->setAlternatingRowColors(true);
    lay->addWidget(t.grid, 1);

    auto *navRow = new QHBoxLayout;
    navRow->setSpacing(2);
    const QString navText[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QString navHint[] = {QStringLiteral("ข้อมูลแรกสุด"), QStringLiteral("ข้อมูลก่อนนี้"),
                               QStringLiteral("ข้อมูลต่อไป"), QStringLiteral("ข้อมูลท้ายสุด")};
    for (int n = 0; n < 4; ++n) {
        t.nav[n] = new QToolButton(sheet);
        t.nav[n]->setText(navText[n]);
        t.nav[n]->setToolTip(navHint[n]);
        t.nav[n]->setAccessibleName(navHint[n]);
        t.nav[n]->setMinimumWidth(34);
        navRow->addWidget(t.nav[n]);
    }
    lay->addLayout(navRow);
    sheet->setProperty("navRow", QVariant::fromValue<QObject *>(navRow));

    // The sort choices drop down under the sort button when it is clicked.
    t.sortPanel = new QFrame(sheet);
    t.sortPanel->setFrameShape(QFrame::Box);
    t.sortPanel->setAutoFillBackground(true);
    auto *panelLay = new QVBoxLayout(t.sortPanel);
    panelLay->setContentsMargins(2, 2, 2, 2);
    panelLay->setSpacing(0);
    auto *group = new QButtonGroup(t.sortPanel);
    group->setExclusive(true);
    const QString texts[] = {kCodeChoice, kGenericChoice, kTradeChoice};
    for (int c = 0; c < 3; ++c) {
        auto *b = new QToolButton(t.sortPanel);
        b->setText(texts[c]);
        b->setCheckable(true);
        b->setChecked(c == 0);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(b);
        panelLay->addWidget(b);
        t.choices[c] = b;
    }
    t.dealer = new QToolButton(t.sortPanel);
    t.dealer->setText(kDealerChoice);
    t.dealer->setEnabled(false);
    t.dealer->setAutoRaise(true);
    t.dealer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    panelLay->addWidget(t.dealer);
    t.sortPanel->hide();
}

void TaFormDrugstore::buildEditor()
{
    auto *lay = new QVBoxLayout(TabSheet15);
    lay->setContentsMargins(6, 4, 6, 4);
    lay->setSpacing(3);
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(2);
    lay->addLayout(form);

    // No box cuts what is typed or pasted: a text too long for its column
    // is refused by the save with the shared width message.
    Ed01 = lineEdit("Ed01");
    Ed02 = lineEdit("Ed02");
    Ed03 = lineEdit("Ed03");
    Ed04 = lineEdit("Ed04");
    Ed05 = lineEdit("Ed05");
    Ed06 = lineEdit("Ed06");
    CB01 = combo("CB01", {});
    CB02 = combo("CB02", {});
    CB03 = combo("CB03", {});
    CB04 = combo("CB04", {});
    CB05 = combo("CB05", {});
    CB06 = combo("CB06", numbers({0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 20, 30, 40, 50, 70, 100, 200, 300, 400, 500}));
    CB07 = combo("CB07", numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100, 150,
                                  200, 250, 300, 350, 400, 450, 500, 550, 600, 700, 800, 900, 1000}));
    CB08 = combo("CB08",
                 {QStringLiteral("เม็ด"), QStringLiteral("ขวด"), QStringLiteral("ตลับ"), QStringLiteral("หลอด"),
                  QStringLiteral("ชิ้น"), QStringLiteral("แผง"), QStringLiteral("ใบ"), QStringLiteral("เข็ม"),
                  QStringLiteral("ชุด"), QStringLiteral("แท่ง"), QStringLiteral("กระป๋อง")});
    CB09 = combo("CB09", steps(1000, 10000, 1000));
    CB10 = combo("CB10", numbers({50, 100, 200, 300, 400, 500, 1000, 2000}));
    CB13 = combo("CB13", numbers({100, 200, 300, 500, 1000, 2000, 5000}));
    CB11 = combo("CB11", supplierNames());
    CB12 = combo("CB12", supplierNames());
    // A typed figure stays as typed: completing "500" to "5000" from the
    // list would store a figure nobody typed.
    for (QComboBox *c : {CB06, CB07, CB09, CB10, CB13})
        c->setCompleter(nullptr);
    M01 = new QPlainTextEdit;
    M01->setObjectName(QStringLiteral("M01"));
    M01->setTabChangesFocus(true);
    M01->setFixedHeight(M01->fontMetrics().lineSpacing() * 2 + 14);
    LaCode = new QLabel;
    LaCode->setObjectName(QStringLiteral("LaCode"));
    D01 = new QDateEdit;
    D01->setObjectName(QStringLiteral("D01"));
    D02 = new QDateEdit;
    D02->setObjectName(QStringLiteral("D02"));
    Edit1 = lineEdit("Edit1");
    Edit3 = lineEdit("Edit3");
    for (QDateEdit *d : {D01, D02}) {
        d->setCalendarPopup(true);
        d->setDate(QDate::currentDate());
    }
    for (QLineEdit *e : {Edit1, Edit3}) {
        e->setReadOnly(true);
        e->installEventFilter(this);
        e->setToolTip(QStringLiteral("เลือกวันที่จากปุ่มด้านขวา กด Delete เพื่อลบวันที่"));
    }
    Edit1->setAccessibleName(QStringLiteral("วันที่ผลิต"));
    Edit3->setAccessibleName(QStringLiteral("วันหมดอายุ"));
    auto unitLabel = [](const char *n) {
        auto *l = new QLabel(QStringLiteral("เม็ด"));
        l->setObjectName(QLatin1String(n));
        l->setMinimumWidth(40);
        return l;
    };
    La01 = unitLabel("La01");
    La02 = unitLabel("La02");
    La03 = unitLabel("La03");
    La04 = unitLabel("La04");
    Dtest = new QLabel(QStringLiteral("0"), TabSheet15);
    Dtest->setObjectName(QStringLiteral("Dtest"));
    Dtest->hide();

    auto withUnit = [](QWidget *field, QLabel *unit) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(field, 1);
        h->addWidget(unit);
        return w;
    };
    auto baht = [&](QComboBox *c) { return withUnit(c, new QLabel(QStringLiteral("บาท"))); };

    int r = 0;
    auto pair = [&](int col, const QString &text, QWidget *field, bool required = false, int span = 1) {
        QLabel *l = caption(text, nullptr, required);
        l->setBuddy(field);
        form->addWidget(l, r, col);
        form->addWidget(field, r, col + 1, 1, span);
    };
    pair(0, QStringLiteral("รหัสยา"), Ed01, true);
    pair(2, QStringLiteral("รหัสบาร์โค้ด"), LaCode);
    ++r;
    pair(0, QStringLiteral("ชื่อสามัญทางยา"), Ed02, true, 3);
    ++r;
    pair(0, QStringLiteral("ชื่อทางการค้า"), Ed03, true, 3);
    ++r;
    pair(0, QStringLiteral("ประเภทของยา"), CB01, false, 3);
    ++r;
    pair(0, QStringLiteral("ราคาซื้อต่อหน่วย"), baht(CB06), true);
    pair(2, QStringLiteral("ราคาขายต่อหน่วย"), baht(CB07), true);
    ++r;
    pair(0, QStringLiteral("หน่วยของยา"), CB08, true);
    pair(2, QStringLiteral("จำนวนที่มีอยู่"), withUnit(CB09, La01), true);
    ++r;
    pair(0, QStringLiteral("จะสั่งซื้อเมื่อเหลือ"), withUnit(CB10, La02));
    pair(2, QStringLiteral("มีได้ไม่เกิน"), withUnit(CB13, La04));
    ++r;
    pair(0, QStringLiteral("วันที่ผลิต"), new DateBox(D01, Edit1));
    pair(2, QStringLiteral("วันหมดอายุ"), new DateBox(D02, Edit3));
    ++r;
    pair(0, QStringLiteral("ผู้ผลิต แหล่งผลิต"), CB11, false, 3);
    ++r;
    pair(0, QStringLiteral("ผู้จัดจำหน่าย"), CB12, false, 3);
    ++r;
    pair(0, QStringLiteral("ที่อยู่"), M01, false, 3);
    ++r;
    pair(0, QStringLiteral("โทรศัพท์"), Ed04);
    pair(2, QStringLiteral("โทรสาร"), Ed05);
    ++r;
    pair(0, QStringLiteral("ผู้ติดต่อ"), Ed06, false, 3);
    ++r;
    pair(0, QStringLiteral("การใช้ยา"), CB02);
    form->addWidget(CB04, r, 2, 1, 2);
    ++r;
    pair(0, QStringLiteral("การใช้ยา"), CB03);
    form->addWidget(CB05, r, 2, 1, 2);
    ++r;
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    // The psychotropic tick: a small white box, clicked to set or clear.
    auto *flagRow = new QHBoxLayout;
    Panel2 = new QFrame;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Box);
    Panel2->setFixedSize(22, 22);
    Panel2->setStyleSheet(QStringLiteral("QFrame#Panel2 { background: white; }"));
    Panel2->setCursor(Qt::PointingHandCursor);
    Panel2->installEventFilter(this);
    ImCh1a = new QLabel(QStringLiteral("✔"), Panel2);
    ImCh1a->setObjectName(QStringLiteral("ImCh1a"));
    ImCh1a->setAlignment(Qt::AlignCenter);
    ImCh1a->setGeometry(1, 1, 20, 20);
    ImCh1a->setStyleSheet(QStringLiteral("color: #0a7d1e; font-weight: bold"));
    ImCh1a->installEventFilter(this);
    ImCh1a->hide();
    auto *flagCaption = new QLabel(QStringLiteral(" เป็นวัตถุออกฤทธิ์"));
    flagCaption->installEventFilter(this);
    flagCaption->setObjectName(QStringLiteral("Panel2Caption"));
    flagRow->addWidget(Panel2);
    flagRow->addWidget(flagCaption);
    flagRow->addStretch();

    Button4 = new QPushButton(QStringLiteral("แก้ไข"));
    Button4->setObjectName(QStringLiteral("Button4"));
    SpPosta = toolButton(nullptr, "SpPosta", QStringLiteral("บันทึก"));
    SpeedButton2 = toolButton(nullptr, "SpeedButton2", QStringLiteral("บันทึกเป็น"));
    SpCancela = toolButton(nullptr, "SpCancela", QStringLiteral("ยกเลิก"));
    for (QWidget *b : {static_cast<QWidget *>(SpPosta), static_cast<QWidget *>(SpeedButton2),
                       static_cast<QWidget *>(SpCancela)})
        b->setMinimumWidth(80);
    flagRow->addWidget(Button4);
    flagRow->addWidget(SpPosta);
    flagRow->addWidget(SpeedButton2);
    flagRow->addWidget(SpCancela);
    lay->addLayout(flagRow);

    Panel3 = new QFrame;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto *recv = new QHBoxLayout(Panel3);
    recv->setContentsMargins(6, 3, 6, 3);
    In1a = lineEdit("In1a");
    In1a->setMaximumWidth(80);
    Edit2 = lineEdit("Edit2");
    SpeedButton1 = toolButton(Panel3, "SpeedButton1", QStringLiteral("เพิ่มยา"));
    auto *inCaption = new QLabel(QStringLiteral("จำนวนยาที่เพิ่ม"));
    inCaption->setBuddy(In1a);
    auto *fromCaption = new QLabel(QStringLiteral("โดยรับยาจาก"));
    fromCaption->setBuddy(Edit2);
    recv->addWidget(inCaption);
    recv->addWidget(In1a);
    recv->addWidget(La03);
    recv->addWidget(fromCaption);
    recv->addWidget(Edit2, 1);
    recv->addWidget(SpeedButton1);
    lay->addWidget(Panel3);
    lay->addStretch();

    setSaving(false);
    CB09->setEnabled(false);

    // Enter moves on through the editor's boxes.
    EnterMovesFocus::install({Ed01, Ed02, Ed03, CB01, CB06, CB07, CB08, CB09, CB10, CB13, Edit1, Edit3, CB11, CB12,
                              Ed04, Ed05, Ed06, CB02, CB04, CB03, CB05, In1a, Edit2},
                             this);
}

void TaFormDrugstore::connectAll()
{
    auto on = [this](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(this, fn)); };

    on(SpSetPrint8, &QToolButton::clicked, [this] { SpSetPrint8Click(); });
    on(PageControl9, &QTabWidget::currentChanged, [this](int index) {
        if (!m_building && isVisible())
            showTab(index);
    });
    for (int i = 0; i < 5; ++i) {
        ListTab &t = tabs[i];
        on(t.search, &QLineEdit::textChanged, [this, i] { searchChange(i); });
        on(t.sortButton, &QToolButton::clicked, [this, i] { sortMenuClick(i); });
        for (QToolButton *c : t.choices) {
            on(c, &QToolButton::clicked, [this, i, c] { sortClick(i, c); });
        }
        for (int n = 0; n < 4; ++n)
            on(t.nav[n], &QToolButton::clicked, [this, i, n] { navigate(i, n); });
        on(t.grid, &QTableView::doubleClicked, [this, i] { gridDblClick(i); });
        t.search->installEventFilter(this);
        t.sheet->installEventFilter(this);
        t.bar->installEventFilter(this);
    }
    on(SpeedButton34, &QToolButton::clicked, [this] { SpeedButton34Click(); });
    on(SpeedButton38, &QToolButton::clicked, [this] { SpeedButton34Click(); });
    on(Sp35, &QToolButton::clicked, [this] { Sp35Click(); });
    on(Button4, &QPushButton::clicked, [this] { Button4Click(); });
    on(SpPosta, &QToolButton::clicked, [this] { SpPostaClick(); });
    on(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    on(SpCancela, &QToolButton::clicked, [this] { SpCancelaClick(); });
    on(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    on(D01, &QDateEdit::dateChanged, [this] { D01Change(); });
    on(D02, &QDateEdit::dateChanged, [this] { D02Change(); });
    // Picking the date the picker already holds sets the display box too.
    on(D01->calendarWidget(), &QCalendarWidget::clicked, [this] { D01Change(); });
    on(D02->calendarWidget(), &QCalendarWidget::clicked, [this] { D02Change(); });
    on(SpeedButton82, &QToolButton::clicked, [this] { SpeedButton82Click(); });
    // The editor shows the row the user highlights, on every tab and by any
    // means: keys, a click, the navigation buttons or a search.
    on(Query1, &db::Query::currentRowChanged, [this] { followList(); });
    connectOrderAndRegister();
}

QString TaFormDrugstore::itemsFolder() const
{
    const QString base = links.proDir ? links.proDir() : programFolder();
    return localPath(base + QStringLiteral("\\Items"));
}

int TaFormDrugstore::currentTab() const
{
    return std::max(0, PageControl9->currentIndex());
}

qint64 TaFormDrugstore::currentDrugId() const
{
    if (!Query1->isOpen() || Query1->recNo() < 0)
        return 0;
    return Query1->field(QStringLiteral("I")).asInt64();
}

// ---- Window steps ----------------------------------------------------------

void TaFormDrugstore::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TaFormDrugstore::changeEvent(QEvent *event)
{
    ModuleWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TaFormDrugstore::FormShow()
{
    const PickLists lists = readPickLists(itemsFolder());
    QComboBox *boxes[] = {CB01, CB02, CB03, CB04, CB05};
    for (int i = 0; i < 5; ++i) {
        if (!lists.lists[i])
            continue;
        const QString typed = boxes[i]->currentText();
        boxes[i]->clear();
        boxes[i]->addItems(*lists.lists[i]);
        boxes[i]->setCurrentIndex(-1);
        boxes[i]->setEditText(typed);
    }
    // The tab showing reads its list again, staying on its drug.
    showTab(currentTab());
    // A drug being typed in stays as typed.
    if (m_editor->mode() == DrugEditor::Mode::Showing)
        DBEdit17Change();
    if (!lists.errors.isEmpty())
        showErrorBox(lists.errors.join(QLatin1Char('\n')), this);
}

void TaFormDrugstore::FormActivate()
{
    if (m_editor->id() <= 0 || m_editor->mode() == DrugEditor::Mode::New)
        return;
    const QString typed = CB09->currentText();
    m_editor->rereadStock();
    if (m_editor->form().num != typed)
        CB09->setEditText(m_editor->form().num);
}

// ---- Editor ------------------------------------------------------------------

void TaFormDrugstore::showDate(QLineEdit *display, QDateEdit *picker, const std::optional<QDate> &d)
{
    if (d) {
        const QSignalBlocker block(picker);
        picker->setDate(*d);
        display->setText(displayDate(*d));
    } else {
        display->clear();
    }
}

void TaFormDrugstore::showForm()
{
    const DrugForm &f = m_editor->form();
    setEditText(Ed01, f.code);
    LaCode->setText(f.code);
    setEditText(Ed02, f.nameTrade);
    setEditText(Ed03, f.nameChem);
    setComboText(CB01, f.type);
    setComboText(CB02, f.use1);
    setComboText(CB03, f.use3);
    setComboText(CB04, f.use2);
    setComboText(CB05, f.use4);
    setComboText(CB06, f.priceBuy);
    setComboText(CB07, f.price);
    setComboText(CB08, f.unit);
    setComboText(CB09, f.num);
    setComboText(CB10, f.numMin);
    setComboText(CB11, f.maker);
    setComboText(CB12, f.dealer);
    setComboText(CB13, f.numMax);
    setMemoText(M01, f.dealerAddr);
    setEditText(Ed04, f.dealerTel);
    setEditText(Ed05, f.dealerFax);
    setEditText(Ed06, f.dealerConn);
    showDate(Edit1, D01, f.made);
    showDate(Edit3, D02, f.exp);
    ImCh1a->setVisible(f.psychotropic);
    for (QLabel *l : {La01, La02, La03, La04})
        l->setText(f.unit);
}

DrugForm TaFormDrugstore::formFromBoxes() const
{
    DrugForm f;
    f.code = Ed01->text();
    f.nameTrade = Ed02->text();
    f.nameChem = Ed03->text();
    f.type = CB01->currentText();
    f.use1 = CB02->currentText();
    f.use3 = CB03->currentText();
    f.use2 = CB04->currentText();
    f.use4 = CB05->currentText();
    f.priceBuy = CB06->currentText();
    f.price = CB07->currentText();
    f.unit = CB08->currentText();
    f.num = CB09->currentText();
    f.numMin = CB10->currentText();
    f.maker = CB11->currentText();
    f.dealer = CB12->currentText();
    f.numMax = CB13->currentText();
    f.dealerAddr = M01->toPlainText();
    f.dealerTel = Ed04->text();
    f.dealerFax = Ed05->text();
    f.dealerConn = Ed06->text();
    f.psychotropic = !ImCh1a->isHidden();
    f.storedFlag = m_editor->loaded().storedFlag;
    if (!Edit1->text().isEmpty())
        f.made = D01->date();
    if (!Edit3->text().isEmpty())
        f.exp = D02->date();
    return f;
}

void TaFormDrugstore::setSaving(bool on)
{
    SpPosta->setEnabled(on);
    SpCancela->setEnabled(on);
}

void TaFormDrugstore::DBEdit17Change()
{
    const qint64 id = currentDrugId();
    if (id > 0)
        m_editor->follow(id);
    else
        m_editor->show(0);
    if (m_editor->mode() == DrugEditor::Mode::Showing)
        setSaving(false);
    showForm();
}

void TaFormDrugstore::SpeedButton34Click()
{
    m_editor->startNew();
    Dtest->setText(QStringLiteral("1"));
    CB09->setEnabled(true);
    setSaving(true);
    showForm();
    // Both pickers start from today; the display boxes stay empty (no date).
    for (QDateEdit *d : {D01, D02}) {
        const QSignalBlocker block(d);
        d->setDate(today());
    }
    Edit1->clear();
    Edit3->clear();
    for (QLabel *l : {La01, La02, La03, La04})
        l->clear();
    Ed01->setFocus();
}

void TaFormDrugstore::Button4Click()
{
    if (!m_editor->startEdit())
        return;
    Dtest->setText(QStringLiteral("0"));
    // Stock moves only by receiving and dispensing: the box is not written.
    CB09->setEnabled(false);
    setSaving(true);
}

void TaFormDrugstore::SpPostaClick()
{
    m_editor->form() = formFromBoxes();
    if (m_editor->mode() != DrugEditor::Mode::Showing && !requiredFilled(m_editor->form())) {
        showMessage(kRequiredMessage, this);
        return;
    }
    DrugEditor::SaveResult result;
    try {
        result = m_editor->save();
    } catch (const NumberRefused &e) {
        showMessage(e.message(), this);
        return;
    } catch (const FieldRefused &e) {
        showMessage(e.message(), this);
        return;
    } catch (const db::DbError &e) {
        showWriteFailure(e);
        return;
    }
    setSaving(false);
    CB09->setEnabled(false);
    if (result != DrugEditor::SaveResult::Saved)
        return;
    Dtest->setText(QStringLiteral("0"));
    showForm();
    reopenAfterWrite(m_editor->id());
}

void TaFormDrugstore::SpeedButton2Click()
{
    if (!confirmOkCancel(kSaveAsNewQuestion, this))
        return;
    m_editor->form() = formFromBoxes();
    try {
        m_editor->saveAsNew();
    } catch (const NumberRefused &e) {
        showMessage(e.message(), this);
        return;
    } catch (const FieldRefused &e) {
        showMessage(e.message(), this);
        return;
    } catch (const db::DbError &e) {
        showWriteFailure(e);
        return;
    }
    showForm();
    reopenAfterWrite(m_editor->id());
}

void TaFormDrugstore::SpCancelaClick()
{
    m_editor->cancel();
    Dtest->setText(QStringLiteral("0"));
    CB09->setEnabled(false);
    if (m_editor->id() <= 0)
        DBEdit17Change();
    else
        showForm();
    setSaving(false);
    // The list may have moved while the editor held its drug.
    followList();
}

void TaFormDrugstore::ImCh1aClick()
{
    ImCh1a->setVisible(ImCh1a->isHidden());
}

void TaFormDrugstore::D01Change()
{
    Edit1->setText(displayDate(D01->date()));
}

void TaFormDrugstore::D02Change()
{
    Edit3->setText(displayDate(D02->date()));
}

void TaFormDrugstore::SpeedButton1Click()
{
    if (m_editor->id() <= 0 || m_editor->mode() == DrugEditor::Mode::New) {
        if (!In1a->text().trimmed().isEmpty())
            showMessage(kNoDrugToReceive, this);
        return;
    }
    // The units go to the drug the user sees highlighted, or nowhere.
    if (m_editor->id() != currentDrugId()) {
        if (!In1a->text().trimmed().isEmpty())
            showMessage(kNotTheHighlightedDrug, this);
        return;
    }
    bool changed = false;
    try {
        changed = m_editor->receive(In1a->text());
    } catch (const NumberRefused &e) {
        showMessage(e.message(), this);
        In1a->setFocus();
        return;
    } catch (const db::DbError &e) {
        showWriteFailure(e);
        return;
    } catch (const AppError &e) {
        if (e.message() != kNotEnoughStockMessage)
            throw;
        showMessage(e.message(), this);
        return;
    }
    In1a->clear();
    CB09->setEditText(m_editor->form().num);
    if (changed)
        reopenAfterWrite(m_editor->id());
}

// ---- Lists -------------------------------------------------------------------

void TaFormDrugstore::openList(int tab, DrugSort order, qint64 keepId)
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
    followList();
}

void TaFormDrugstore::followList()
{
    // A drug being typed in or edited stays in the editor.
    if (m_building || m_listing || m_editor->mode() != DrugEditor::Mode::Showing)
        return;
    if (currentDrugId() == m_editor->id())
        return;
    DBEdit17Change();
}

void TaFormDrugstore::writeTitle(int tab)
{
    const int n = Query1->recordCount();
    if (tab == AllTab || m_prefixTitle[tab])
        tabs[tab].title->setText(prefixCountCaption(tabs[tab].prefix->text(), n));
    else
        tabs[tab].title->setText(showCountCaption(n));
}

void TaFormDrugstore::reopenAfterWrite(qint64 id)
{
    const int tab = currentTab();
    openList(tab, tabs[tab].order, id);
    writeTitle(tab);
}

void TaFormDrugstore::showTab(int tab)
{
    if (tab < 0 || tab >= 5)
        return;
    openList(tab, DrugSort::Stored, currentDrugId());
    if (tab == AllTab) {
        LaCountcClick();
        Button4->setEnabled(true);
    } else {
        m_prefixTitle[tab] = false;
        writeTitle(tab);
    }
    Panel21->hide();
}

void TaFormDrugstore::LaCountcClick()
{
    LaCountc1->setText(prefixCountCaption(LaCountc->text(), Query1->recordCount()));
}

void TaFormDrugstore::Label92Click()
{
    m_prefixTitle[ToOrderTab] = true;
    Label91->setText(prefixCountCaption(Label92->text(), Query1->recordCount()));
}

void TaFormDrugstore::sortMenuClick(int tab)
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

void TaFormDrugstore::sortClick(int tab, QToolButton *choice)
{
    ListTab &t = tabs[tab];
    choice->setChecked(true);
    if (tab == AllTab)
        EdFinda->setEnabled(true);
    DrugSort order = DrugSort::Code;
    if (t.choices[1]->isChecked())
        order = DrugSort::Generic;
    else if (t.choices[2]->isChecked())
        order = DrugSort::Trade;
    openList(tab, order, currentDrugId());
    t.sortButton->setText(choice->text());
    t.sortPanel->hide();
    Panel21->hide();
    if (tab == ToOrderTab)
        Label92Click();
}

void TaFormDrugstore::searchChange(int tab)
{
    if (!Query1->isOpen())
        return;
    const ListTab &t = tabs[tab];
    DrugSort by = DrugSort::Code;
    if (t.choices[1]->isChecked())
        by = DrugSort::Generic;
    else if (t.choices[2]->isChecked())
        by = DrugSort::Trade;
    if (!Query1->locate(sortColumn(by), t.search->text(), db::Query::Match::Prefix))
        return;
    // Only the all-drugs tab's search brings the drug found into the editor.
    if (tab == AllTab && currentDrugId() != m_editor->id())
        DBEdit17Change();
}

void TaFormDrugstore::navigate(int, int button)
{
    Query1->navigate(button);
}

void TaFormDrugstore::gridDblClick(int)
{
    if (currentDrugId() <= 0)
        return;
    CB09->setEnabled(false);
    DBEdit17Change();
    // The stock as stored this moment.
    m_editor->rereadStock();
    CB09->setEditText(m_editor->form().num);
}

void TaFormDrugstore::Sp35Click()
{
    const qint64 id = currentDrugId();
    if (id > 0) {
        const QString which = Query1->field(QStringLiteral("CODE")).asString() + QStringLiteral(" ")
                              + Query1->field(QStringLiteral("NAMETRADE")).asString();
        if (confirmYesNo(deleteQuestion(which, dispensedLineCount(m_conn, id)), this)) {
            const int row = Query1->recNo();
            try {
                deleteDrug(m_conn, id);
            } catch (const db::DbError &e) {
                showWriteFailure(e);
                return;
            }
            const int tab = currentTab();
            openList(tab, tabs[tab].order, 0);
            Query1->moveTo(std::min(row, Query1->recordCount() - 1));
            // The editor lets go of a drug that is gone.
            if (m_editor->id() == id) {
                m_editor->show(0);
                DBEdit17Change();
                Dtest->setText(QStringLiteral("0"));
                setSaving(false);
            }
        }
    }
    LaCountcClick();
}

void TaFormDrugstore::EdFindaEnter()
{
    for (const ListTab &t : tabs)
        if (t.sortPanel->isVisible())
            t.sortPanel->hide();
}

bool TaFormDrugstore::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The date display boxes: Delete or Backspace clears the date.
    if ((watched == Edit1 || watched == Edit3) && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            static_cast<QLineEdit *>(watched)->clear();
            return true;
        }
        return false;
    }
    // The order's name boxes steer their pick list once it has been opened.
    if ((watched == Edit17 || watched == Edit46) && type == QEvent::KeyPress) {
        db::Query *list = watched == Edit17 ? Query29 : Query30;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down && !isEnterKey(key))
            return false;
        if (!list->isOpen() || list->recNo() < 0)
            return true;
        if (key->key() == Qt::Key_Up)
            list->prior();
        else if (key->key() == Qt::Key_Down)
            list->next();
        else
            guarded(this, [this, watched] { watched == Edit17 ? DBGrid36DblClick() : DBGrid39DblClick(); });
        return true;
    }
    if ((watched == Panel2 || watched == ImCh1a || watched->objectName() == QLatin1String("Panel2Caption"))
        && type == QEvent::MouseButtonPress) {
        guarded(this, [this] { ImCh1aClick(); });
        return true;
    }
    for (int i = 0; i < 5; ++i) {
        ListTab &t = tabs[i];
        if (watched == t.search) {
            if (type == QEvent::FocusIn || type == QEvent::MouseButtonPress) {
                EdFindaEnter();
            } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                if (key != Qt::Key_Up && key != Qt::Key_Down)
                    return false;
                if (type == QEvent::KeyPress) {
                    if (Query1->isOpen())
                        key == Qt::Key_Up ? Query1->prior() : Query1->next();
                } else {
                    // The next typed letter starts a new search.
                    EdFinda->setSelection(0, int(EdFinda->text().size()));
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
            if (!w->childAt(p) && t.sortPanel->isVisible())
                t.sortPanel->hide();
            return false;
        }
    }
    return ModuleWindow::eventFilter(watched, event);
}

void TaFormDrugstore::SpSetPrint8Click()
{
    if (links.printerSetup)
        links.printerSetup(this);
}

void TaFormDrugstore::resetForSession()
{
    Panel8->setGeometry(workPanelRect());
    Panel14->setGeometry(0, 0, 982, 595);
    Panel21->setGeometry(77, 396, 243, 67);
    selectSheet(PageControl10, TabSheet15);
    selectSheet(PageControl9, TabSheet14);
    selectSheet(PageControl14, TabSheet20);
}
