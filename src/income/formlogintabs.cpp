// The income window's tabs: five takings lists of one make, and the exports.
#include "income/formlogin.h"

#include "ui/formbuild.h"
#include "common/thaidateedit.h"
#include "income/incomeexports.h"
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
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using Kind = TakingsModel::Kind;

namespace {

// A null name leaves the object name unset; put names the tab buttons afterwards. The 28-pixel
// minimum height is shared by every button built here.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(parent);
    if (name)
        b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumHeight(28);
    return b;
}

// Each takings tab gets two of these on its panel, never shown.
QLabel *hiddenLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->hide();
    return l;
}

// The takings pickers start on today and open a calendar. Their width is half that of the export
// pickers.
QDateEdit *picker(QWidget *parent, const QString &accessibleName)
{
    auto *d = new ThaiDateEdit(QDate::currentDate(), parent);
    d->setCalendarPopup(true);
    d->setAccessibleName(accessibleName);
    d->setMinimumWidth(120);
    return d;
}

// Export pickers show the longer day, month-name and Buddhist-year text of ExportDatePicker, hence
// the 230-pixel minimum. They get no calendar popup here.
QDateEdit *exportPicker(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *d = new incomeexports::ExportDatePicker(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(name));
    d->setAccessibleName(accessibleName);
    d->setMinimumWidth(230);
    return d;
}

// The longest of the usual name titles, and an amount larger than a usual
// visit's: the columns that show them fit them whole.
const QString kLongestTitle = QStringLiteral("นางสาว");
// kLongestTitle sizes the NAMET column, and kLargeAmount sizes every Money column in
// makeTakingsTab. A larger declared width still wins.
const QString kLargeAmount = QStringLiteral("99,999.00");

// What one takings tab is made of.
struct TabParts
{
    // The sheet is the page inside the tab widget; the rest of the tab sits on it.
    QWidget *sheet = nullptr;
    QFrame *panel = nullptr;
    // Same order as TabSpec::options: today, range, this month, picked month, all.
    QRadioButton *options[5] = {};
    // from and to bound the range option, and month picks the month for the picked-month option.
    QDateEdit *from = nullptr, *to = nullptr, *month = nullptr;
    QToolButton *search = nullptr, *print = nullptr, *setup = nullptr;
    QHBoxLayout *extra = nullptr;    // the tab's own controls under the options
    QTableView *grid = nullptr;
    // First, previous, next and last, in that order.
    QToolButton *nav[4] = {};
    // Starts at "0.00".
    QLabel *total = nullptr;
};

// A part of a tab: the window's member that keeps it, and its name.
template <class T>
struct Part
{
    // Address of the window's member pointer; put writes the new widget there.
    T **slot;
    // Given to the widget as its object name.
    const char *name;
};

// Names the widget, stores it in the window's member and hands it back, so one expression fills
// both the member and the TabParts field.
template <class T>
T *put(const Part<T> &p, T *widget)
{
    widget->setObjectName(QLatin1String(p.name));
    *p.slot = widget;
    return widget;
}

// Where the window keeps each part of one takings tab.
struct TabSpec
{
    // The sheet is not made through put: addSheet takes the name itself, and the result is written
    // through the slot directly.
    Part<QWidget> sheet;
    Part<QFrame> panel;
    Part<QRadioButton> options[5];   // today, range, this month, picked month, all
    Part<QDateEdit> from, to, month;
    Part<QToolButton> search, print, setup;
    Part<QTableView> grid;
    Part<QToolButton> nav[4];
    Part<QLabel> total;
    // Their slots are filled, but the labels stay hidden.
    Part<QLabel> hidden[2];          // two hidden labels on the panel
};


// Builds one takings tab on pages, filling every member named in n and linking the grid to model.
// The panel's grid has three rows. Row 0 holds today, the range row and search; row 1 holds this
// month, the picked-month row and print; row 2 holds all, the extra row and setup. The returned
// row sits beside "all" and starts empty; the caller owns what goes in it.
QHBoxLayout *makeTakingsTab(QTabWidget *pages, const QString &caption, const TabSpec &n, TakingsModel *model)
{
    TabParts t;
    // Writes both the local part and the window's member in one step.
    t.sheet = *n.sheet.slot = addSheet(pages, n.sheet.name, caption);
    auto *v = new QVBoxLayout(t.sheet);
    v->setContentsMargins(6, 6, 6, 6);

    t.panel = put(n.panel, new QFrame(t.sheet));
    t.panel->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(t.panel);
    g->setContentsMargins(8, 4, 8, 4);
    g->setVerticalSpacing(2);
    // Indexed like options, so each caption lands on its slot.
    static const QString captions[5] = {
        QStringLiteral("แสดงรายรับของวันนี้"), QStringLiteral("แสดงรายรับของวันที่"),
        QStringLiteral("แสดงรายรับในเดือนนี้"), QStringLiteral("แสดงรายรับในเดือนเดียวกันนี้"),
        QStringLiteral("แสดงรายรับทั้งหมด")};
    // One group per panel keeps the five options exclusive of each other. The nested rows do not
    // change that.
    auto *group = new QButtonGroup(t.panel);
    for (int i = 0; i < 5; ++i) {
        t.options[i] = put(n.options[i], new QRadioButton(captions[i], t.panel));
        group->addButton(t.options[i]);
    }
    // The grid shows nothing until the tab's own show code runs; this is only the starting choice.
    t.options[2]->setChecked(true);   // this month, until the first show
    t.from = put(n.from, picker(t.panel, QStringLiteral("ตั้งแต่วันที่")));
    t.to = put(n.to, picker(t.panel, QStringLiteral("ถึงวันที่")));
    t.month = put(n.month, picker(t.panel, QStringLiteral("เดือนเดียวกันนี้")));

    // The range and picked-month options share a row with their pickers, so they go into sub-rows
    // rather than straight into the grid.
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
    // Column 1, the pickers and extra controls, takes the spare width. The options and buttons
    // keep their own sizes.
    g->setColumnStretch(1, 1);

    // No name here: put names the button from the spec.
    t.search = put(n.search, toolButton(t.panel, nullptr, QStringLiteral("ค้นหา"), QStringLiteral("ค้นหา")));
    t.print = put(n.print, toolButton(t.panel, nullptr, QStringLiteral("พิมพ์"), QStringLiteral("พิมพ์ ")));
    t.setup = put(n.setup, toolButton(t.panel, nullptr, QStringLiteral("ปรับตั้งเครื่องพิมพ์"),
                                      QStringLiteral("ปรับตั้งเครื่องพิมพ์")));
    // The three buttons take one width so column 2 lines up.
    for (QToolButton *b : {t.search, t.print, t.setup})
        b->setMinimumWidth(150);
    g->addWidget(t.search, 0, 2);
    g->addWidget(t.print, 1, 2);
    g->addWidget(t.setup, 2, 2);
    v->addWidget(t.panel);

    t.grid = put(n.grid, new QTableView(t.sheet));
    linkGrid(t.grid, model);
    t.grid->verticalHeader()->hide();
    t.grid->verticalHeader()->setDefaultSectionSize(24);
    t.grid->setAlternatingRowColors(true);
    // Each width is set per column index, so the model's column list and the view's columns must
    // line up.
    const auto &cols = model->takingsColumns();
    const QFontMetrics fm(t.grid->font());
    for (int i = 0; i < cols.size(); ++i) {
        // Room for the cell's margins and the grid line beside the text.
        const QString sample = cols[i].field == QLatin1String("NAMET") ? kLongestTitle
            : cols[i].kind == Kind::Money                              ? kLargeAmount
                                                                       : QString();
        const int fits = sample.isEmpty() ? 0 : fm.horizontalAdvance(sample) + 16;
        // A declared width of 0 with no sample leaves the column at the view's default. Otherwise
        // the larger value wins. For example, a Money column declared 80 whose sample measures 74
        // pixels gets 90.
        if (cols[i].width > 0 || fits > 0)
            t.grid->setColumnWidth(i, qMax(cols[i].width, fits));
    }
    v->addWidget(t.grid, 1);

    auto *bottom = new QHBoxLayout;
    // The arrow texts and hints are indexed like nav: first, previous, next, last.
    static const QString arrows[4] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                                      QStringLiteral(">|")};
    static const QString hints[4] = {QStringLiteral("ข้อมูลแรกสุด"), QStringLiteral("ข้อมูลก่อนนี้"),
                                     QStringLiteral("ข้อมูลต่อไป"), QStringLiteral("ข้อมูลท้ายสุด")};
    for (int i = 0; i < 4; ++i) {
        // The navigation buttons are parented to the sheet, not the panel. Only the two hidden
        // labels and the panel controls live on the panel.
        t.nav[i] = put(n.nav[i], toolButton(t.sheet, nullptr, arrows[i], hints[i]));
        t.nav[i]->setAccessibleName(hints[i]);
        t.nav[i]->setMinimumWidth(40);
        bottom->addWidget(t.nav[i]);
    }
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("รวมเงิน"), t.sheet));
    // Starts at "0.00" until the tab's show code writes a total.
    t.total = put(n.total, new QLabel(QStringLiteral("0.00"), t.sheet));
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
    // Made last, after the visible parts, and only their slots and names matter.
    for (const Part<QLabel> &h : n.hidden)
        put(h, hiddenLabel(t.panel));
    // The grid layout already owns this row. The caller only adds widgets to it.
    return t.extra;
}

// The visit date and the patient's number and name, with their widths.
QList<TakingsModel::Column> patientColumns(int titleWidth, int firstWidth, int lastWidth)
{
    // NAMET has no heading text; its width comes from the caller or, in makeTakingsTab, from the
    // longest title.
    return {{QStringLiteral("TREATDATE"), QStringLiteral("วันที่"), Kind::Date, 85},
            {QStringLiteral("NUMBER"), QStringLiteral("รหัส"), Kind::Text, 85},
            {QStringLiteral("NAMET"), QString(), Kind::Text, titleWidth},
            {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ"), Kind::Text, firstWidth},
            {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล"), Kind::Text, lastWidth}};
}

} // namespace

// Builds the staff takings tab over Query7d. Its extra row gets a one-staff check box and an
// editable staff list.
void TaFormLogin::buildStaffTab()
{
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
    // The braces follow TabSpec's member order: sheet, panel, the five options (today, range, this
    // month, picked month, all), from, to, month, search, print, setup, grid, the four nav
    // buttons, total, and the two hidden labels. A part out of place hands a member the wrong
    // widget without any compile error. Here RaCondition09 is "all", and DateTimePicker1 is the
    // month picker while 2 and 3 bound the range.
    QHBoxLayout *extra = makeTakingsTab(
        PageControl18, QStringLiteral("รายได้บุคลากร"),
        {{&TabSheet40, "TabSheet40"}, {&PaCondition, "PaCondition"},
         {{&RaCondition01, "RaCondition01"}, {&RaCondition08, "RaCondition08"}, {&RaCondition03, "RaCondition03"},
          {&RaCondition05, "RaCondition05"}, {&RaCondition09, "RaCondition09"}},
         {&DateTimePicker2, "DateTimePicker2"}, {&DateTimePicker3, "DateTimePicker3"},
         {&DateTimePicker1, "DateTimePicker1"}, {&SpeedButton35, "SpeedButton35"}, {&SpeedButton41, "SpeedButton41"},
         {&SpSetPrint, "SpSetPrint"}, {&DBGrid11, "DBGrid11"},
         {{&SpFirstad, "SpFirstad"}, {&SpPriorad, "SpPriorad"}, {&SpNextad, "SpNextad"}, {&SpLastad, "SpLastad"}},
         {&LaSumNet1, "LaSumNet1"}, {{&Condition, "Condition"}, {&Spcondition, "Spcondition"}}},
        DataSource1);
    // Only this tab's grid is set right to left.
    DBGrid11->setLayoutDirection(Qt::RightToLeft);
    ChOneName = new QCheckBox(QStringLiteral("เฉพาะพนักงานคนเดียวกันนี้"), PaCondition);
    ChOneName->setObjectName(QStringLiteral("ChOneName"));
    ComboBox2 = new QComboBox(PaCondition);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Typing is allowed, but NoInsert keeps typed names out of the list.
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setMinimumWidth(220);
    ComboBox2->setAccessibleName(QStringLiteral("พนักงาน"));
    // A name picked from the list shows from its start, however long.
    connect(ComboBox2, &QComboBox::currentIndexChanged, ComboBox2,
            [box = ComboBox2] { box->lineEdit()->setCursorPosition(0); });
    // Both go into the row beside the "all" option. The stretch after them keeps them at its
    // start.
    extra->addWidget(ChOneName);
    extra->addWidget(ComboBox2);
    extra->addStretch();
}

// Builds the paid-visits tab over Qsell_person2. It adds nothing to its extra row, so the returned
// layout is dropped.
void TaFormLogin::buildPaidVisitsTab()
{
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
    // Same slot order as in buildStaffTab. Ra3 fills the "all" slot, Ra4 is this month and Ra5 is
    // the picked month, so the numbers do not follow the rows.
    makeTakingsTab(PageControl18, QStringLiteral("ข้อมูลคนไข้"),
                   {{&TabSheet62, "TabSheet62"}, {&Panel96, "Panel96"},
                    {{&Ra1, "Ra1"}, {&Ra2, "Ra2"}, {&Ra4, "Ra4"}, {&Ra5, "Ra5"}, {&Ra3, "Ra3"}},
                    {&DateTimePicker12, "DateTimePicker12"}, {&DateTimePicker13, "DateTimePicker13"},
                    {&DateTimePicker14, "DateTimePicker14"}, {&SpeedButton204, "SpeedButton204"},
                    {&SpeedButton205, "SpeedButton205"}, {&SpeedButton206, "SpeedButton206"}, {&DBGrid71, "DBGrid71"},
                    {{&SpFirst1, "SpFirst1"}, {&SpPrior1, "SpPrior1"}, {&SpNext1, "SpNext1"}, {&SpLast1, "SpLast1"}},
                    {&LaSumNet4, "LaSumNet4"}, {{&Label14, "Label14"}, {&Spcondition1, "Spcondition1"}}},
                   DataSource2);
}

// Social security and the 30-baht scheme: the visit's patient, then the
// scheme's own columns.
void TaFormLogin::buildSchemeTabs()
{
    using Column = TakingsModel::Column;
    // The social-security model reads Query40. btnPrintFormClick takes TREATID from this query's
    // current row, so the grid's selected line is the claim that is sent.
    DataSource3 = new TakingsModel(
        Query40,
        patientColumns(65, 120, 130)
            + QList<Column>{{QStringLiteral("SOCSECNO"), QStringLiteral("เลขที่ประกันสังคม"), Kind::Text, 130},
                            {QStringLiteral("SOCSECMONEY"), QStringLiteral("จำนวนเงิน"), Kind::Money, 80},
                            {QStringLiteral("SOCSECHOSP"), QStringLiteral("สังกัด"), Kind::Text, 220}},
        this);
    QHBoxLayout *extra = makeTakingsTab(
        PageControl18, QStringLiteral("คนไข้ประกันสังคม"),
        {{&TabSheet41, "TabSheet41"}, {&Panel11, "Panel11"},
         {{&RaCondition011, "RaCondition011"}, {&RaCondition081, "RaCondition081"}, {&RaCondition031, "RaCondition031"},
          {&RaCondition051, "RaCondition051"}, {&RaCondition091, "RaCondition091"}},
         {&DateTimePicker6, "DateTimePicker6"}, {&DateTimePicker7, "DateTimePicker7"},
         {&DateTimePicker8, "DateTimePicker8"}, {&SpeedButton136, "SpeedButton136"},
         {&SpeedButton137, "SpeedButton137"}, {&SpeedButton138, "SpeedButton138"}, {&DBGrid37, "DBGrid37"},
         {{&SpFirstad1, "SpFirstad1"}, {&SpPriorad1, "SpPriorad1"}, {&SpNextad1, "SpNextad1"}, {&SpLastad1, "SpLastad1"}},
         {&LaSumNet2, "LaSumNet2"}, {{&Label8, "Label8"}, {&Label10, "Label10"}}},
        DataSource3);
    // The two report buttons go in this tab's extra row, beside "all". wireExports connects them.
    btnPrintForm = toolButton(Panel11, "btnPrintForm", QStringLiteral("รายงานประกันสังคม"),
                              QStringLiteral("รายงานประกันสังคม"));
    SpeedButton8 = toolButton(Panel11, "SpeedButton8", QStringLiteral("รายงานสรุปประกันสังคม"),
                              QStringLiteral("รายงานสรุปประกันสังคม"));
    extra->addWidget(btnPrintForm);
    extra->addWidget(SpeedButton8);
    extra->addStretch();

    // The 30-baht tab has the same patient columns, with no extra controls.
    DataSource4 = new TakingsModel(
        Query41,
        patientColumns(65, 120, 130)
            + QList<Column>{{QStringLiteral("HEALTHNO"), QStringLiteral("เลขที่บัตร"), Kind::Text, 130},
                            {QStringLiteral("HEALTHHOSP"), QStringLiteral("สถานพยาบาล1"), Kind::Text, 160},
                            {QStringLiteral("HEALTHHOSP2"), QStringLiteral("สถานพยาบาล2"), Kind::Text, 160}},
        this);
    makeTakingsTab(
        PageControl18, QStringLiteral("คนไข้ประกันสุขภาพ 30 บาท"),
        {{&TabSheet42, "TabSheet42"}, {&Panel12, "Panel12"},
         {{&RaCondition012, "RaCondition012"}, {&RaCondition082, "RaCondition082"}, {&RaCondition032, "RaCondition032"},
          {&RaCondition052, "RaCondition052"}, {&RaCondition092, "RaCondition092"}},
         {&DateTimePicker9, "DateTimePicker9"}, {&DateTimePicker10, "DateTimePicker10"},
         {&DateTimePicker11, "DateTimePicker11"}, {&SpeedButton139, "SpeedButton139"},
         {&SpeedButton140, "SpeedButton140"}, {&SpeedButton141, "SpeedButton141"}, {&DBGrid38, "DBGrid38"},
         {{&SpFirstad2, "SpFirstad2"}, {&SpPriorad2, "SpPriorad2"}, {&SpNextad2, "SpNextad2"}, {&SpLastad2, "SpLastad2"}},
         {&LaSumNet3, "LaSumNet3"}, {{&Label191, "Label191"}, {&Label205, "Label205"}}},
        DataSource4);
}

void TaFormLogin::buildCardTab()
{
    using Column = TakingsModel::Column;
    // The card tab uses narrower patient columns (40, 85, 90) to leave room for the card fields.
    // CardNumber has its own Kind::Card.
    DataSource5 = new TakingsModel(
        qry,
        patientColumns(40, 85, 90)
            + QList<Column>{{QStringLiteral("TT"), QStringLiteral("เงินสุทธิ"), Kind::Money, 80},
                            {QStringLiteral("CardType"), QStringLiteral("ประเภทบัตรเครดิต"), Kind::Text, 120},
                            {QStringLiteral("CardNumber"), QStringLiteral("หมายเลขบัตร"), Kind::Card, 158},
                            {QStringLiteral("expMount"), QStringLiteral("บัตรหมดอายุเดือน"), Kind::Text, 110},
                            {QStringLiteral("expYear"), QStringLiteral("บัตรหมดอายุปี"), Kind::Text, 90}},
        this);
    // Here the options have names of their own. The slot order is the same as for the other tabs.
    makeTakingsTab(PageControl18, QStringLiteral("คนไข้บัตรเครดิต"),
                   {{&TabSheet1, "TabSheet1"}, {&Panel1, "Panel1"},
                    {{&rbToday, "rbToday"}, {&rbBetween, "rbBetween"}, {&rbThisMount, "rbThisMount"},
                     {&rbSameMount, "rbSameMount"}, {&rbAll, "rbAll"}},
                    {&dstart, "dstart"}, {&dstop, "dstop"}, {&dMount, "dMount"}, {&SpeedButton1, "SpeedButton1"},
                    {&SpeedButton2, "SpeedButton2"}, {&SpeedButton3, "SpeedButton3"}, {&DBGrid1, "DBGrid1"},
                    {{&SpeedButton4, "SpeedButton4"}, {&SpeedButton5, "SpeedButton5"}, {&SpeedButton6, "SpeedButton6"},
                     {&SpeedButton7, "SpeedButton7"}},
                    {&LaSumNet5, "LaSumNet5"}, {{&Label1, "Label1"}, {&Label3, "Label3"}}},
                   DataSource5);
}

// The exports; their buttons are wired where the exports are written.
void TaFormLogin::buildExportTab()
{
    // Builds the export tab: six boxes in one grid column. wireExports connects their buttons.
    TabSheet2 = addSheet(PageControl18, "TabSheet2", QStringLiteral("นำออกข้อมูล"));
    auto *exports = new QGridLayout(TabSheet2);
    // Places a named group box at a grid cell. The boxes are created out of row order, so the row
    // argument alone decides where each one appears.
    auto group = [&](const char *name, const QString &caption, int row, int col) {
        auto *gb = new QGroupBox(caption, TabSheet2);
        gb->setObjectName(QLatin1String(name));
        exports->addWidget(gb, row, col);
        return gb;
    };
    // Every export button has the same caption and tooltip, and only its name differs.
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
        // wireExports makes this box non-editable, so its text is always one of these items.
        cbBJType = new QComboBox(gb5);
        cbBJType->setObjectName(QStringLiteral("cbBJType"));
        // btnExport4Click finds the current text in stockTypeNames() and uses its position as the
        // StockType. These three texts and their order must match that list.
        cbBJType->addItems({QStringLiteral("ทั้งหมด"), QStringLiteral("วัตถุออกฤทธิ์"), QStringLiteral("วัตถุไม่ออกฤทธิ์")});
        btnExport4 = exportButton(gb5, "btnExport4");
        cbBJType->setMinimumWidth(230);
        h->addWidget(Label12);
        h->addWidget(cbBJType);
        h->addWidget(btnExport4);
        h->addStretch();
    }
    // Fills the caller's three members through references. Start picker, end picker and button
    // share one row, and column 5 takes the spare width.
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
    // The picker and button numbers do not follow the box numbers. gb2 holds
    // dtpS5/dtpE5/btnExport5 (itemised dispensing), gb3 holds the 2s (procedures), gb4 holds the
    // 3s (lab) and gb6 holds the 6s (examinations).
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
}

// Wires the search buttons, the four navigation groups and the exports, then the tab switch. Every
// handler goes through guard(this, ...). This must run after all the build functions, since each
// button pointer is read here.
void TaFormLogin::connectHandlers()
{
    connect(SpeedButton35, &QToolButton::clicked, this, guard(this, [this] { SpeedButton35Click(); }));
    connect(SpeedButton204, &QToolButton::clicked, this, guard(this, [this] { SpeedButton204Click(); }));
    connect(SpeedButton136, &QToolButton::clicked, this, guard(this, [this] { SpeedButton136Click(); }));
    connect(SpeedButton139, &QToolButton::clicked, this, guard(this, [this] { SpeedButton139Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guard(this, [this] { SpeedButton1Click(); }));
    // Each of the three tabs' four buttons shares one handler, which gets the clicked button to
    // tell first, previous, next and last apart.
    for (QToolButton *b : {SpFirstad, SpPriorad, SpNextad, SpLastad})
        connect(b, &QToolButton::clicked, this, guard(this, [this, b] { SpFirstadClick(b); }));
    for (QToolButton *b : {SpFirst1, SpPrior1, SpNext1, SpLast1})
        connect(b, &QToolButton::clicked, this, guard(this, [this, b] { SpFirst1Click(b); }));
    for (QToolButton *b : {SpFirstad1, SpPriorad1, SpNextad1, SpLastad1})
        connect(b, &QToolButton::clicked, this, guard(this, [this, b] { SpFirstad1Click(b); }));
    for (QToolButton *b : {SpFirstad2, SpPriorad2, SpNextad2, SpLastad2})
        connect(b, &QToolButton::clicked, this, guard(this, [this, b] { SpFirstad2Click(b); }));
    // The card tab instead gives each navigation button a handler of its own.
    connect(SpeedButton4, &QToolButton::clicked, this, guard(this, [this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guard(this, [this] { SpeedButton5Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guard(this, [this] { SpeedButton6Click(); }));
    connect(SpeedButton7, &QToolButton::clicked, this, guard(this, [this] { SpeedButton7Click(); }));
    wireExports();
    // A tab change while the window is hidden shows nothing. currentTabShow runs only once the
    // window is visible.
    connect(PageControl18, &QTabWidget::currentChanged, this, guard(this, [this] {
                if (isVisible())
                    currentTabShow();
            }));
}
