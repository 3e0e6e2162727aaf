#include "income/formlogin.h"

#include "ui/formbuild.h"
#include "common/thaidateedit.h"
#include "db/query.h"
#include "income/incomeexports.h"
#include "income/incomeprints.h"
#include "income/takingsgrid.h"
#include "platform/handler.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace takings;
using Kind = TakingsModel::Kind;

TaFormLogin *aFormLogin = nullptr;

namespace {

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumHeight(28);
    return b;
}

QLabel *hiddenLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->hide();
    return l;
}

QDateEdit *picker(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *d = new ThaiDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setAccessibleName(accessibleName);
    d->setMinimumWidth(120);
    return d;
}

QDateEdit *exportPicker(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *d = new incomeexports::ExportDatePicker(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(name));
    d->setAccessibleName(accessibleName);
    d->setMinimumWidth(230);
    return d;
}

// What one takings tab is made of; the window names the parts.
struct TabParts
{
    QWidget *sheet = nullptr;
    QFrame *panel = nullptr;
    QRadioButton *options[5] = {};   // today, range, this month, picked month, all
    QDateEdit *from = nullptr, *to = nullptr, *month = nullptr;
    QToolButton *search = nullptr, *print = nullptr, *setup = nullptr;
    QHBoxLayout *extra = nullptr;    // the tab's own controls under the options
    QTableView *grid = nullptr;
    QToolButton *nav[4] = {};
    QLabel *total = nullptr;
};

struct TabNames
{
    const char *sheet, *panel;
    const char *options[5];
    const char *from, *to, *month;
    const char *search, *print, *setup;
    const char *grid;
    const char *nav[4];
    const char *total;
};

TabParts makeTakingsTab(QTabWidget *pages, const QString &caption, const TabNames &n, TakingsModel *model)
{
    TabParts t;
    t.sheet = addSheet(pages, n.sheet, caption);
    auto *v = new QVBoxLayout(t.sheet);
    v->setContentsMargins(6, 6, 6, 6);

    t.panel = new QFrame(t.sheet);
    t.panel->setObjectName(QLatin1String(n.panel));
    t.panel->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(t.panel);
    g->setContentsMargins(8, 4, 8, 4);
    g->setVerticalSpacing(2);
    static const QString captions[5] = {
        QStringLiteral("แสดงรายรับของวันนี้"), QStringLiteral("แสดงรายรับของวันที่"),
        QStringLiteral("แสดงรายรับในเดือนนี้"), QStringLiteral("แสดงรายรับในเดือนเดียวกันนี้"),
        QStringLiteral("แสดงรายรับทั้งหมด")};
    auto *group = new QButtonGroup(t.panel);
    for (int i = 0; i < 5; ++i) {
        t.options[i] = new QRadioButton(captions[i], t.panel);
        t.options[i]->setObjectName(QLatin1String(n.options[i]));
        group->addButton(t.options[i]);
    }
    t.options[2]->setChecked(true);   // this month, until the first show
    t.from = picker(t.panel, n.from, QStringLiteral("ตั้งแต่วันที่"));
    t.to = picker(t.panel, n.to, QStringLiteral("ถึงวันที่"));
    t.month = picker(t.panel, n.month, QStringLiteral("เดือนเดียวกันนี้"));

    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(t.options[1]);
    rangeRow->addWidget(t.from);
    rangeRow->addWidget(new QLabel(QStringLiteral("ถึง"), t.panel));
    rangeRow->addWidget(t.to);
    rangeRow->addStretch();
    auto *monthRow = new QHBoxLayout;
    monthRow->addWidget(t.options[3]);
    monthRow->addWidget(t.month);
    monthRow->addStretch();
    t.extra = new QHBoxLayout;

    g->addWidget(t.options[0], 0, 0);
    g->addLayout(rangeRow, 0, 1);
    g->addWidget(t.options[2], 1, 0);
    g->addLayout(monthRow, 1, 1);
    g->addWidget(t.options[4], 2, 0);
    g->addLayout(t.extra, 2, 1);
    g->setColumnStretch(1, 1);

    t.search = toolButton(t.panel, n.search, QStringLiteral("ค้นหา"), QStringLiteral("ค้นหา"));
    t.print = toolButton(t.panel, n.print, QStringLiteral("พิมพ์"), QStringLiteral("พิมพ์ "));
    t.setup = toolButton(t.panel, n.setup, QStringLiteral("ปรับตั้งเครื่องพิมพ์"),
                         QStringLiteral("ปรับตั้งเครื่องพิมพ์"));
    for (QToolButton *b : {t.search, t.print, t.setup})
        b->setMinimumWidth(150);
    g->addWidget(t.search, 0, 2);
    g->addWidget(t.print, 1, 2);
    g->addWidget(t.setup, 2, 2);
    v->addWidget(t.panel);

    t.grid = new QTableView(t.sheet);
    t.grid->setObjectName(QLatin1String(n.grid));
    db::linkView(t.grid, model);
    t.grid->verticalHeader()->hide();
    t.grid->verticalHeader()->setDefaultSectionSize(24);
    t.grid->setAlternatingRowColors(true);
    const auto &cols = model->takingsColumns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0)
            t.grid->setColumnWidth(i, cols[i].width);
    v->addWidget(t.grid, 1);

    auto *bottom = new QHBoxLayout;
    static const QString arrows[4] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                                      QStringLiteral(">|")};
    static const QString hints[4] = {QStringLiteral("ข้อมูลแรกสุด"), QStringLiteral("ข้อมูลก่อนนี้"),
                                     QStringLiteral("ข้อมูลต่อไป"), QStringLiteral("ข้อมูลท้ายสุด")};
    for (int i = 0; i < 4; ++i) {
        t.nav[i] = toolButton(t.sheet, n.nav[i], arrows[i], hints[i]);
        t.nav[i]->setAccessibleName(hints[i]);
        t.nav[i]->setMinimumWidth(40);
        bottom->addWidget(t.nav[i]);
    }
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("รวมเงิน"), t.sheet));
    t.total = new QLabel(QStringLiteral("0.00"), t.sheet);
    t.total->setObjectName(QLatin1String(n.total));
    t.total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t.total->setMinimumWidth(160);
    QFont f = t.total->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    t.total->setFont(f);
    t.total->setStyleSheet(QStringLiteral("color: red;"));
    bottom->addWidget(t.total);
    bottom->addWidget(new QLabel(QStringLiteral("บาท"), t.sheet));
    v->addLayout(bottom);
    return t;
}

Option optionOf(QRadioButton *const options[5])
{
    static const Option order[5] = {Option::Today, Option::Range, Option::ThisMonth, Option::PickedMonth,
                                    Option::All};
    for (int i = 0; i < 5; ++i)
        if (options[i]->isChecked())
            return order[i];
    return Option::All;   // a radio group always has one ticked
}

// Runs `next` on `q`. A re-read of the same statement keeps the current row
// by its key; a new search stands on its last row (or its first).
void openList(db::Query *q, Statement &last, const Statement &next, const QString &key, bool onLastRow)
{
    QVariant kept;
    if (q->isOpen() && last == next && q->recNo() >= 0)
        kept = q->field(key).value();
    q->reopen(next.sql, next.params);
    last = next;
    if (!kept.isNull() && q->locateExact(key, kept))
        return;
    if (onLastRow)
        q->last();
    else
        q->first();
}

// The visit date and the patient's number and name, with their widths.
QList<TakingsModel::Column> patientColumns(int titleWidth, int firstWidth, int lastWidth)
{
    return {{QStringLiteral("TREATDATE"), QStringLiteral("วันที่"), Kind::Date, 85},
            {QStringLiteral("NUMBER"), QStringLiteral("รหัส"), Kind::Text, 85},
            {QStringLiteral("NAMET"), QString(), Kind::Text, titleWidth},
            {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ"), Kind::Text, firstWidth},
            {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล"), Kind::Text, lastWidth}};
}

} // namespace

TaFormLogin::TaFormLogin(QWidget *parent) : ModuleWindow(parent)
{
    setObjectName(QStringLiteral("aFormLogin"));
    setWindowTitle(QStringLiteral("Tolvaro3.0"));

    Panel31 = makeWorkPanel("Panel31");
    PageControl18 = makePages(Panel31, "PageControl18", QRect(0, 0, 982, 595));

    Query7d = makeQuery(this, "Query7d", QStringLiteral("select * from login"));
    Qsell_person2 = makeQuery(this, "Qsell_person2",
                              QStringLiteral("select * from patience,sell_person  where sell_person.number=patience.number "));
    Query40 = makeQuery(this, "Query40",
                        QStringLiteral("select * from patience,treat where treat.number=patience.number and treat.credit=2"));
    Query41 = makeQuery(this, "Query41",
                        QStringLiteral("select * from patience,treat where treat.number=patience.number and treat.credit=3"));
    qry = makeQuery(this, "qry", QString());

    // Tab 1: staff sessions.
    DataSource1 = new TakingsModel(Query7d,
                                   {{QStringLiteral("LOGINNAME"), QStringLiteral("บุคลากร"), Kind::Text, 150},
                                    {QStringLiteral("LOGINDATE"), QStringLiteral("วันที่เข้า"), Kind::Date, 90},
                                    {QStringLiteral("LOGINTIME"), QStringLiteral("เวลาเข้า"), Kind::Time, 70},
                                    {QStringLiteral("LOGOUTDATE"), QStringLiteral("วันที่ออก"), Kind::Date, 90},
                                    {QStringLiteral("LOGOUTTIME"), QStringLiteral("เวลาออก"), Kind::Time, 70},
                                    {QStringLiteral("COSTDRUG"), QStringLiteral("ค่ายาอื่นๆ"), Kind::Money, 100},
                                    {QStringLiteral("COSTDF"), QStringLiteral("ค่ารักษา"), Kind::Money, 100},
                                    {QStringLiteral("DISCOUNT"), QStringLiteral("ส่วนลด"), Kind::Money, 90},
                                    {QStringLiteral("NET"), QStringLiteral("เงินสุทธิ"), Kind::Money, 110}},
                                   this);
    TabParts t1 = makeTakingsTab(PageControl18, QStringLiteral("รายได้บุคลากร"),
                                 {"TabSheet40", "PaCondition",
                                  {"RaCondition01", "RaCondition08", "RaCondition03", "RaCondition05", "RaCondition09"},
                                  "DateTimePicker2", "DateTimePicker3", "DateTimePicker1",
                                  "SpeedButton35", "SpeedButton41", "SpSetPrint", "DBGrid11",
                                  {"SpFirstad", "SpPriorad", "SpNextad", "SpLastad"}, "LaSumNet1"},
                                 DataSource1);
    TabSheet40 = t1.sheet, PaCondition = t1.panel;
    RaCondition01 = t1.options[0], RaCondition08 = t1.options[1], RaCondition03 = t1.options[2];
    RaCondition05 = t1.options[3], RaCondition09 = t1.options[4];
    DateTimePicker2 = t1.from, DateTimePicker3 = t1.to, DateTimePicker1 = t1.month;
    SpeedButton35 = t1.search, SpeedButton41 = t1.print, SpSetPrint = t1.setup;
    DBGrid11 = t1.grid, LaSumNet1 = t1.total;
    SpFirstad = t1.nav[0], SpPriorad = t1.nav[1], SpNextad = t1.nav[2], SpLastad = t1.nav[3];
    DBGrid11->setLayoutDirection(Qt::RightToLeft);
    ChOneName = new QCheckBox(QStringLiteral("เฉพาะพนักงานคนเดียวกันนี้"), PaCondition);
    ChOneName->setObjectName(QStringLiteral("ChOneName"));
    ComboBox2 = new QComboBox(PaCondition);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setMinimumWidth(220);
    ComboBox2->setAccessibleName(QStringLiteral("พนักงาน"));
    t1.extra->addWidget(ChOneName);
    t1.extra->addWidget(ComboBox2);
    t1.extra->addStretch();
    Condition = hiddenLabel(PaCondition, "Condition");
    Spcondition = hiddenLabel(PaCondition, "Spcondition");

    // Tab 2: paid visits.
    DataSource2 = new TakingsModel(Qsell_person2,
                                   {{QStringLiteral("NUMBER"), QStringLiteral("รหัส"), Kind::Text, 90},
                                    {QStringLiteral("NAMET"), QString(), Kind::Text, 60},
                                    {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ"), Kind::Text, 110},
                                    {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล"), Kind::Text, 120},
                                    {QStringLiteral("COSTDRUG"), QStringLiteral("ค่ายา"), Kind::Money, 80},
                                    {QStringLiteral("COSTLAB"), QStringLiteral("ค่าแล็บ"), Kind::Money, 80},
                                    {QStringLiteral("COSTOTHER"), QStringLiteral("ค่าหัตถการ"), Kind::Money, 80},
                                    {QStringLiteral("COSTDF"), QStringLiteral("ค่ารักษา"), Kind::Money, 80},
                                    {QStringLiteral("DISCOUNT"), QStringLiteral("ส่วนลด"), Kind::Money, 75},
                                    {QStringLiteral("NET"), QStringLiteral("เงินสุทธิ"), Kind::Money, 90},
                                    {QStringLiteral("LOGINDATE"), QStringLiteral("วันที่"), Kind::Date, 90}},
                                   this);
    TabParts t2 = makeTakingsTab(PageControl18, QStringLiteral("ข้อมูลคนไข้"),
                                 {"TabSheet62", "Panel96", {"Ra1", "Ra2", "Ra4", "Ra5", "Ra3"},
                                  "DateTimePicker12", "DateTimePicker13", "DateTimePicker14",
                                  "SpeedButton204", "SpeedButton205", "SpeedButton206", "DBGrid71",
                                  {"SpFirst1", "SpPrior1", "SpNext1", "SpLast1"}, "LaSumNet4"},
                                 DataSource2);
    TabSheet62 = t2.sheet, Panel96 = t2.panel;
    Ra1 = t2.options[0], Ra2 = t2.options[1], Ra4 = t2.options[2], Ra5 = t2.options[3], Ra3 = t2.options[4];
    DateTimePicker12 = t2.from, DateTimePicker13 = t2.to, DateTimePicker14 = t2.month;
    SpeedButton204 = t2.search, SpeedButton205 = t2.print, SpeedButton206 = t2.setup;
    DBGrid71 = t2.grid, LaSumNet4 = t2.total;
    SpFirst1 = t2.nav[0], SpPrior1 = t2.nav[1], SpNext1 = t2.nav[2], SpLast1 = t2.nav[3];
    Label14 = hiddenLabel(Panel96, "Label14");
    Spcondition1 = hiddenLabel(Panel96, "Spcondition1");

    // Tab 3: social security.
    QList<TakingsModel::Column> socsec = patientColumns(65, 120, 130);
    socsec << TakingsModel::Column{QStringLiteral("SOCSECNO"), QStringLiteral("เลขที่ประกันสังคม"), Kind::Text, 130}
           << TakingsModel::Column{QStringLiteral("SOCSECMONEY"), QStringLiteral("จำนวนเงิน"), Kind::Whole, 80}
           << TakingsModel::Column{QStringLiteral("SOCSECHOSP"), QStringLiteral("สังกัด"), Kind::Text, 220};
    DataSource3 = new TakingsModel(Query40, socsec, this);
    TabParts t3 = makeTakingsTab(PageControl18, QStringLiteral("คนไข้ประกันสังคม"),
                                 {"TabSheet41", "Panel11",
                                  {"RaCondition011", "RaCondition081", "RaCondition031", "RaCondition051", "RaCondition091"},
                                  "DateTimePicker6", "DateTimePicker7", "DateTimePicker8",
                                  "SpeedButton136", "SpeedButton137", "SpeedButton138", "DBGrid37",
                                  {"SpFirstad1", "SpPriorad1", "SpNextad1", "SpLastad1"}, "LaSumNet2"},
                                 DataSource3);
    TabSheet41 = t3.sheet, Panel11 = t3.panel;
    RaCondition011 = t3.options[0], RaCondition081 = t3.options[1], RaCondition031 = t3.options[2];
    RaCondition051 = t3.options[3], RaCondition091 = t3.options[4];
    DateTimePicker6 = t3.from, DateTimePicker7 = t3.to, DateTimePicker8 = t3.month;
    SpeedButton136 = t3.search, SpeedButton137 = t3.print, SpeedButton138 = t3.setup;
    DBGrid37 = t3.grid, LaSumNet2 = t3.total;
    SpFirstad1 = t3.nav[0], SpPriorad1 = t3.nav[1], SpNextad1 = t3.nav[2], SpLastad1 = t3.nav[3];
    btnPrintForm = toolButton(Panel11, "btnPrintForm", QStringLiteral("รายงานประกันสังคม"),
                              QStringLiteral("รายงานประกันสังคม"));
    SpeedButton8 = toolButton(Panel11, "SpeedButton8", QStringLiteral("รายงานสรุปประกันสังคม"),
                              QStringLiteral("รายงานสรุปประกันสังคม"));
    t3.extra->addWidget(btnPrintForm);
    t3.extra->addWidget(SpeedButton8);
    t3.extra->addStretch();
    Label8 = hiddenLabel(Panel11, "Label8");
    Label10 = hiddenLabel(Panel11, "Label10");

    // Tab 4: the 30-baht scheme.
    QList<TakingsModel::Column> health = patientColumns(65, 120, 130);
    health << TakingsModel::Column{QStringLiteral("HEALTHNO"), QStringLiteral("เลขที่บัตร"), Kind::Text, 130}
           << TakingsModel::Column{QStringLiteral("HEALTHHOSP"), QStringLiteral("สถานพยาบาล1"), Kind::Text, 160}
           << TakingsModel::Column{QStringLiteral("HEALTHHOSP2"), QStringLiteral("สถานพยาบาล2"), Kind::Text, 160};
    DataSource4 = new TakingsModel(Query41, health, this);
    TabParts t4 = makeTakingsTab(PageControl18, QStringLiteral("คนไข้ประกันสุขภาพ 30 บาท"),
                                 {"TabSheet42", "Panel12",
                                  {"RaCondition012", "RaCondition082", "RaCondition032", "RaCondition052", "RaCondition092"},
                                  "DateTimePicker9", "DateTimePicker10", "DateTimePicker11",
                                  "SpeedButton139", "SpeedButton140", "SpeedButton141", "DBGrid38",
                                  {"SpFirstad2", "SpPriorad2", "SpNextad2", "SpLastad2"}, "LaSumNet3"},
                                 DataSource4);
    TabSheet42 = t4.sheet, Panel12 = t4.panel;
    RaCondition012 = t4.options[0], RaCondition082 = t4.options[1], RaCondition032 = t4.options[2];
    RaCondition052 = t4.options[3], RaCondition092 = t4.options[4];
    DateTimePicker9 = t4.from, DateTimePicker10 = t4.to, DateTimePicker11 = t4.month;
    SpeedButton139 = t4.search, SpeedButton140 = t4.print, SpeedButton141 = t4.setup;
    DBGrid38 = t4.grid, LaSumNet3 = t4.total;
    SpFirstad2 = t4.nav[0], SpPriorad2 = t4.nav[1], SpNextad2 = t4.nav[2], SpLastad2 = t4.nav[3];
    Label191 = hiddenLabel(Panel12, "Label191");
    Label205 = hiddenLabel(Panel12, "Label205");

    // Tab 5: credit cards.
    QList<TakingsModel::Column> cards = patientColumns(40, 85, 90);
    cards << TakingsModel::Column{QStringLiteral("TT"), QStringLiteral("เงินสุทธิ"), Kind::Money, 80}
          << TakingsModel::Column{QStringLiteral("CardType"), QStringLiteral("ประเภทบัตรเครดิต"), Kind::Text, 120}
          << TakingsModel::Column{QStringLiteral("CardNumber"), QStringLiteral("หมายเลขบัตร"), Kind::Card, 158}
          << TakingsModel::Column{QStringLiteral("expMount"), QStringLiteral("บัตรหมดอายุเดือน"), Kind::Text, 110}
          << TakingsModel::Column{QStringLiteral("expYear"), QStringLiteral("บัตรหมดอายุปี"), Kind::Text, 90};
    DataSource5 = new TakingsModel(qry, cards, this);
    TabParts t5 = makeTakingsTab(PageControl18, QStringLiteral("คนไข้บัตรเครดิต"),
                                 {"TabSheet1", "Panel1", {"rbToday", "rbBetween", "rbThisMount", "rbSameMount", "rbAll"},
                                  "dstart", "dstop", "dMount", "SpeedButton1", "SpeedButton2", "SpeedButton3", "DBGrid1",
                                  {"SpeedButton4", "SpeedButton5", "SpeedButton6", "SpeedButton7"}, "LaSumNet5"},
                                 DataSource5);
    TabSheet1 = t5.sheet, Panel1 = t5.panel;
    rbToday = t5.options[0], rbBetween = t5.options[1], rbThisMount = t5.options[2];
    rbSameMount = t5.options[3], rbAll = t5.options[4];
    dstart = t5.from, dstop = t5.to, dMount = t5.month;
    SpeedButton1 = t5.search, SpeedButton2 = t5.print, SpeedButton3 = t5.setup;
    DBGrid1 = t5.grid, LaSumNet5 = t5.total;
    SpeedButton4 = t5.nav[0], SpeedButton5 = t5.nav[1], SpeedButton6 = t5.nav[2], SpeedButton7 = t5.nav[3];
    Label1 = hiddenLabel(Panel1, "Label1");
    Label3 = hiddenLabel(Panel1, "Label3");

    // Tab 6: exports; their buttons are wired where the exports are written.
    TabSheet2 = addSheet(PageControl18, "TabSheet2", QStringLiteral("นำออกข้อมูล"));
    auto *exports = new QGridLayout(TabSheet2);
    auto group = [&](const char *name, const QString &caption, int row, int col) {
        auto *gb = new QGroupBox(caption, TabSheet2);
        gb->setObjectName(QLatin1String(name));
        exports->addWidget(gb, row, col);
        return gb;
    };
    auto exportButton = [](QWidget *on, const char *name) {
        auto *b = toolButton(on, name, QStringLiteral("Export"), QStringLiteral("Export"));
        b->setMinimumWidth(90);
        return b;
    };
    gb5 = group("gb5", QStringLiteral("นำออกข้อมูลยาคงเหลือ ณ ปัจจุบัน"), 0, 0);
    {
        auto *h = new QHBoxLayout(gb5);
        Label12 = new QLabel(QStringLiteral("ประเภท :"), gb5);
        Label12->setObjectName(QStringLiteral("Label12"));
        cbBJType = new QComboBox(gb5);
        cbBJType->setObjectName(QStringLiteral("cbBJType"));
        cbBJType->addItems({QStringLiteral("ทั้งหมด"), QStringLiteral("วัตถุออกฤทธิ์"), QStringLiteral("วัตถุไม่ออกฤทธิ์")});
        btnExport4 = exportButton(gb5, "btnExport4");
        cbBJType->setMinimumWidth(230);
        h->addWidget(Label12);
        h->addWidget(cbBJType);
        h->addWidget(btnExport4);
        h->addStretch();
    }
    auto rangeBox = [&](QGroupBox *gb, const char *s, const char *e, const char *button, QDateEdit *&start,
                        QDateEdit *&end, QToolButton *&b) {
        auto *h = new QGridLayout(gb);
        start = exportPicker(gb, s, QStringLiteral("เลือกช่วงเวลา"));
        end = exportPicker(gb, e, QStringLiteral("ถึง"));
        b = exportButton(gb, button);
        h->addWidget(new QLabel(QStringLiteral("เลือกช่วงเวลา :"), gb), 0, 0);
        h->addWidget(start, 0, 1);
        h->addWidget(new QLabel(QStringLiteral("ถึง"), gb), 0, 2);
        h->addWidget(end, 0, 3);
        h->addWidget(b, 0, 4);
        h->setColumnStretch(5, 1);
    };
    gb1 = group("gb1", QStringLiteral("นำออกข้อมูลการจ่ายยาให้คนไข้(สรุปรายการโดยรวม)"), 1, 0);
    rangeBox(gb1, "dtpS1", "dtpE1", "btnExport1", dtpS1, dtpE1, btnExport1);
    gb3 = group("gb3", QStringLiteral("นำออกข้อมูลการสั่งหัตถการ"), 3, 0);
    rangeBox(gb3, "dtpS2", "dtpE2", "btnExport2", dtpS2, dtpE2, btnExport2);
    gb4 = group("gb4", QStringLiteral("นำออกข้อมูลการสั่งแล็บ"), 4, 0);
    rangeBox(gb4, "dtpS3", "dtpE3", "btnExport3", dtpS3, dtpE3, btnExport3);
    gb2 = group("gb2", QStringLiteral("นำออกข้อมูลการจ่ายยาให้คนไข้(แจกแจงรายละเอียดทั้งหมด)"), 2, 0);
    rangeBox(gb2, "dtpS5", "dtpE5", "btnExport5", dtpS5, dtpE5, btnExport5);
    gb6 = group("gb6", QStringLiteral("นำออกข้อมูลการรับตรวจไข้ของแพทย์ทุกท่าน"), 5, 0);
    rangeBox(gb6, "dtpS6", "dtpE6", "btnExport6", dtpS6, dtpE6, btnExport6);
    // One box a row: two whole date texts and the button fit side by side.
    exports->setRowStretch(6, 1);

    // Searches, tab shows and navigation.
    connect(SpeedButton35, &QToolButton::clicked, this, guard(this, [this] { SpeedButton35Click(); }));
    connect(SpeedButton204, &QToolButton::clicked, this, guard(this, [this] { SpeedButton204Click(); }));
    connect(SpeedButton136, &QToolButton::clicked, this, guard(this, [this] { SpeedButton136Click(); }));
    connect(SpeedButton139, &QToolButton::clicked, this, guard(this, [this] { SpeedButton139Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guard(this, [this] { SpeedButton1Click(); }));
    for (QToolButton *b : {SpFirstad, SpPriorad, SpNextad, SpLastad})
        connect(b, &QToolButton::clicked, this, guard(this, [this, b] { SpFirstadClick(b); }));
    for (QToolButton *b : {SpFirst1, SpPrior1, SpNext1, SpLast1})
        connect(b, &QToolButton::clicked, this, guard(this, [this, b] { SpFirst1Click(b); }));
    for (QToolButton *b : {SpFirstad1, SpPriorad1, SpNextad1, SpLastad1})
        connect(b, &QToolButton::clicked, this, guard(this, [this, b] { SpFirstad1Click(b); }));
    for (QToolButton *b : {SpFirstad2, SpPriorad2, SpNextad2, SpLastad2})
        connect(b, &QToolButton::clicked, this, guard(this, [this, b] { SpFirstad2Click(b); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guard(this, [this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guard(this, [this] { SpeedButton5Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guard(this, [this] { SpeedButton6Click(); }));
    connect(SpeedButton7, &QToolButton::clicked, this, guard(this, [this] { SpeedButton7Click(); }));
    wireExports();
    connect(PageControl18, &QTabWidget::currentChanged, this, guard(this, [this] {
                if (isVisible())
                    currentTabShow();
            }));
    prints = new IncomePrints(this);
}

void TaFormLogin::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    if (event->spontaneous())
        return;
    guarded(this, [this] {
        FormShow();
        if (PageControl18->currentWidget() != TabSheet40)
            currentTabShow();
    });
}

void TaFormLogin::currentTabShow()
{
    QWidget *sheet = PageControl18->currentWidget();
    if (sheet == TabSheet40)
        TabSheet40Show();
    else if (sheet == TabSheet62)
        TabSheet62Show();
    else if (sheet == TabSheet41)
        TabSheet41Show();
    else if (sheet == TabSheet42)
        TabSheet42Show();
    else if (sheet == TabSheet1)
        TabSheet1Show();
}

void TaFormLogin::fillStaffList()
{
    const QString chosen = ComboBox2->currentText();
    const bool first = ComboBox2->count() == 0;
    db::Query users;
    users.reopen(QStringLiteral("select FULLNAME from usr order by USRID"));
    QStringList names;
    for (int row = 0; row < users.recordCount(); ++row)
        names << users.fieldAt(row, QStringLiteral("FULLNAME")).asString();
    const QSignalBlocker quiet(ComboBox2);
    ComboBox2->clear();
    ComboBox2->addItems(names);
    if (first)
        ComboBox2->setCurrentIndex(names.isEmpty() ? -1 : 0);
    else
        ComboBox2->setEditText(chosen);
}

void TaFormLogin::FormShow()
{
    const QDate day = today();
    for (QDateEdit *p : {DateTimePicker2, DateTimePicker1, DateTimePicker3, DateTimePicker6, DateTimePicker7,
                         DateTimePicker8, DateTimePicker9, DateTimePicker10, DateTimePicker11, DateTimePicker12,
                         DateTimePicker13, DateTimePicker14})
        p->setDate(day);
    fillStaffList();
    TabSheet40Show();
    SpeedButton204Click();
    SpeedButton136Click();
    SpeedButton139Click();
    SpeedButton1Click();
}

void TaFormLogin::TabSheet40Show()
{
    RaCondition01->setChecked(true);
    SpeedButton35Click();
}

void TaFormLogin::TabSheet62Show()
{
    Ra1->setChecked(true);
    SpeedButton204Click();
}

void TaFormLogin::TabSheet41Show()
{
    RaCondition011->setChecked(true);
    SpeedButton136Click();
}

void TaFormLogin::TabSheet42Show()
{
    RaCondition012->setChecked(true);
    SpeedButton139Click();
}

void TaFormLogin::TabSheet1Show()
{
    const QDate day = today();
    for (QDateEdit *p : {dstart, dstop, dMount})
        p->setDate(day);
    rbToday->setChecked(true);
    SpeedButton1Click();
}

void TaFormLogin::SpeedButton35Click()
{
    QRadioButton *const options[5] = {RaCondition01, RaCondition08, RaCondition03, RaCondition05, RaCondition09};
    const Option option = optionOf(options);
    const QDate day = today();
    const Period period = periodOf(option, day, DateTimePicker2->date(), DateTimePicker3->date(),
                                   DateTimePicker1->date());
    std::optional<QString> staff;
    if (ChOneName->isChecked())
        staff = ComboBox2->currentText();
    openList(Query7d, Query7dStatement, sessionsStatement(period, staff), QStringLiteral("LOGINID"), true);
    Spcondition->setText(sessionSubtitle(option, period, day, DateTimePicker1->date(), staff));
    LaSumNet1->setText(totalText(sumSatang(*Query7d, QStringLiteral("NET"))));
}

void TaFormLogin::SpeedButton204Click()
{
    QRadioButton *const options[5] = {Ra1, Ra2, Ra4, Ra5, Ra3};
    const Option option = optionOf(options);
    const QDate day = today();
    const Period period = periodOf(option, day, DateTimePicker12->date(), DateTimePicker13->date(),
                                   DateTimePicker14->date());
    openList(Qsell_person2, Qsell_person2Statement, paidVisitsStatement(period), QStringLiteral("ID"), true);
    Spcondition1->setText(paidVisitSubtitle(option, period, day, DateTimePicker14->date()));
    LaSumNet4->setText(totalText(sumSatang(*Qsell_person2, QStringLiteral("NET"))));
}

void TaFormLogin::SpeedButton136Click()
{
    QRadioButton *const options[5] = {RaCondition011, RaCondition081, RaCondition031, RaCondition051,
                                      RaCondition091};
    const Option option = optionOf(options);
    const Period period = periodOf(option, today(), DateTimePicker6->date(), DateTimePicker7->date(),
                                   DateTimePicker8->date());
    openList(Query40, Query40Statement, schemeVisitsStatement(2, period), QStringLiteral("TREATID"), true);
    Query40Period = {option, period};
    LaSumNet2->setText(totalText(sumSatang(*Query40, QStringLiteral("SOCSECMONEY"))));
}

void TaFormLogin::SpeedButton139Click()
{
    QRadioButton *const options[5] = {RaCondition012, RaCondition082, RaCondition032, RaCondition052,
                                      RaCondition092};
    const Option option = optionOf(options);
    const Period period = periodOf(option, today(), DateTimePicker9->date(), DateTimePicker10->date(),
                                   DateTimePicker11->date());
    openList(Query41, Query41Statement, schemeVisitsStatement(3, period), QStringLiteral("TREATID"), false);
    Query41Period = {option, period};
    LaSumNet3->setText(totalText(thirtyBahtSatang(Query41->recordCount())));
}

void TaFormLogin::SpeedButton1Click()
{
    QRadioButton *const options[5] = {rbToday, rbBetween, rbThisMount, rbSameMount, rbAll};
    const Option option = optionOf(options);
    const Period period = periodOf(option, today(), dstart->date(), dstop->date(), dMount->date());
    openList(qry, qryStatement, cardVisitsStatement(period), QStringLiteral("TREATID"), true);
    qryPeriod = {option, period};
    LaSumNet5->setText(totalText(sumSatang(*qry, QStringLiteral("TT"))));
}

namespace {
// The move of one of a tab's four navigation buttons.
void navigateBy(db::Query *q, QToolButton *sender, QToolButton *first, QToolButton *prior, QToolButton *next,
                QToolButton *last)
{
    if (sender == first)
        q->navigate(0);
    else if (sender == prior)
        q->navigate(1);
    else if (sender == next)
        q->navigate(2);
    else if (sender == last)
        q->navigate(3);
}
} // namespace

void TaFormLogin::SpFirstadClick(QToolButton *sender)
{
    navigateBy(Query7d, sender, SpFirstad, SpPriorad, SpNextad, SpLastad);
}

void TaFormLogin::SpFirst1Click(QToolButton *sender)
{
    navigateBy(Qsell_person2, sender, SpFirst1, SpPrior1, SpNext1, SpLast1);
}

void TaFormLogin::SpFirstad1Click(QToolButton *sender)
{
    navigateBy(Query40, sender, SpFirstad1, SpPriorad1, SpNextad1, SpLastad1);
}

void TaFormLogin::SpFirstad2Click(QToolButton *sender)
{
    navigateBy(Query41, sender, SpFirstad2, SpPriorad2, SpNextad2, SpLastad2);
}

void TaFormLogin::SpeedButton4Click() { qry->navigate(0); }
void TaFormLogin::SpeedButton5Click() { qry->navigate(1); }
void TaFormLogin::SpeedButton6Click() { qry->navigate(2); }
void TaFormLogin::SpeedButton7Click() { qry->navigate(3); }

void TaFormLogin::resetForSession()
{
    Panel31->setGeometry(workPanelRect());
    selectSheet(PageControl18, TabSheet40);
}
