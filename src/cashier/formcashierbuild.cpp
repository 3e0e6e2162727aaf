// The cashier's window: its pages, panels and the wiring of their controls.
#include "cashier/formcashier.h"
#include "ui/memoedit.h"

#include "ui/formbuild.h"
#include "ui/gridfit.h"
#include "visit/examqueue.h"
#include "cashier/cashierstore.h"
#include "common/numbers.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "report/fonts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

using namespace cashier;

namespace {

// Creates a label as a child of `parent`, which then owns it, at a fixed geometry. A null `name`
// leaves it unnamed; the bill page's row captions use that.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &r)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    return l;
}

// An amount panel: a framed, right-aligned value.
QLabel *makeAmount(QWidget *parent, const char *name, const QRect &r)
{
    // Starts empty; the frame and right alignment make the value read as a figure box.
    QLabel *l = makeLabel(parent, name, QString(), r);
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A clickable amount panel.
QPushButton *makeAmountButton(QWidget *parent, const char *name, const QRect &r)
{
    // A push button has no alignment setter, so the style sheet sets the right alignment, with 6
    // px of padding.
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setStyleSheet(QStringLiteral("text-align: right; padding-right: 6px;"));
    return b;
}

// Prices and line amounts in the bill grid: thousands separated, two
// decimals, right-aligned.
class AmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The value is read as text and parsed as a number. On success it is grouped with two
    // decimals, so "1500" shows as "1,500.00". Text that does not parse, such as an empty cell, is
    // shown unchanged.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        bool ok = false;
        const double v = value.toString().toDouble(&ok);
        return ok ? formatAmount(v, AmountFormat::Grouped) : value.toString();
    }
    // The base class fills the option first, so setting the alignment afterwards overrides
    // whatever alignment the model gave the cell.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// A hidden 10×10 label at the origin that never shows. It only holds text for the printouts to
// read.
QLabel *makeHolder(QWidget *parent, const char *name, const QString &text = QString())
{
    QLabel *l = makeLabel(parent, name, text, QRect(0, 0, 10, 10));
    l->hide();
    return l;
}

// The queue page is wider than the doctor's by what a first name of 25
// letters and a surname of 29 need in the program's font; the bill page,
// which has width to spare at 1366 pixels, gives it up.
constexpr int kQueueExtra = kQueuePageExtra + 40;
// The 40 pixels the queue gains come out of the bill. The bill page starts at 305 + kQueueExtra
// and is 677 + 140 = 817 wide.
constexpr int kBillExtra = 180 - 40;

// The longest values a bill line usually shows: code, name, quantity, unit,
// price and amount.
const QStringList kBillColumnSamples = {QStringLiteral("PARA-0500"),
                                        QStringLiteral("Dextromethorphan syrup 60 ml bottle"),
                                        QStringLiteral("1,000"), QStringLiteral("แคปซูล"),
                                        QStringLiteral("1,234,567.00"), QStringLiteral("1,234,567.00")};

} // namespace

// The pages must exist before connectHandlers wires their widgets. StartClick runs last, once
// every control it may touch has been created.
void TaFormCashier::build()
{
    // The queue and the bill take the width the fixed panel leaves empty at
    // 1366 pixels: their lists show whole, never scrolled sideways.
    Panel5 = makeWorkPanel("Panel5");
    // Every page and panel below is placed in Panel5's coordinates.
    Panel5->setGeometry(wideWorkPanelRect());
    buildQueuePage();
    buildBillPage();
    buildBigDisplay();
    connectHandlers();
    buildPrintPanels();
    StartClick();
}

void TaFormCashier::buildQueuePage()
{
    // The queue page is 300 + kQueueExtra wide and 595 tall. The bill page is placed 5 px to its
    // right.
    PageControl1 = makePages(Panel5, "PageControl1", QRect(0, 0, 300 + kQueueExtra, 595));
    TabSheet1 = addSheet(PageControl1, "TabSheet1", QStringLiteral("รายชื่อคนไข้"));
    // The caption text is kept on a hidden holder. LaCountb1 is the visible count line.
    makeHolder(TabSheet1, "LaCountb", QStringLiteral("รายชื่อคนไข้ที่รอรับยา"));
    LaCountb1 = makeLabel(TabSheet1, "LaCountb1", QString(), QRect(8, 8, 236 + kQueueExtra, 28));
    // Placed 2 px right of the count label, which ends at 8 + 236 + kQueueExtra = 244 +
    // kQueueExtra.
    SpeedButton186 = makeToolButton(TabSheet1, "SpeedButton186", QStringLiteral("รีเฟรช"),
                                    QRect(246 + kQueueExtra, 6, 44, 30));
    SpeedButton186->setToolTip(QStringLiteral("รีเฟรช"));

    // Parented to the window, so it is deleted with it. Only the statement is set here; no rows
    // are read.
    Query9 = new db::Query(m_conn, this);
    Query9->setObjectName(QStringLiteral("Query9"));
    Query9->setSql(kQueueSql);
    Query9Model = new db::QueryModel(Query9, this);
    // NAMET is shown with an empty header. The column order here is the queue grid's column order.
    Query9Model->setColumns({{QStringLiteral("NUMBER"), QStringLiteral("รหัส")},
                             {QStringLiteral("NAMET"), QString()},
                             {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ")},
                             {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล")}});
    DBGrid5 = new QTableView(TabSheet1);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    // The grid ends at y = 390; the appointment box starts 8 px below it.
    DBGrid5->setGeometry(4, 40, 286 + kQueueExtra, 350);
    // The grid shows Query9's rows through the model.
    db::linkView(DBGrid5, Query9Model);
    DBGrid5->verticalHeader()->hide();
    // Rows are chosen, not cells: Tab leaves for the bill; the arrows, Home
    // and End move in the queue.
    DBGrid5->setTabKeyNavigation(false);
    fitKeptColumns(DBGrid5, patientListColumns(), QStringLiteral("cashier/queue"));

    // Below the queue grid: the next appointment and the printing of its card.
    auto *meet = new QGroupBox(QStringLiteral("การนัดคนไข้ครั้งต่อไป"), TabSheet1);
    meet->setGeometry(4, 398, 286 + kQueueExtra, 160);
    // Starts with the no-appointment text. Word wrap lets a long appointment line break inside the
    // 54 px box.
    pnlMeetDate = makeLabel(meet, "pnlMeetDate", kNoAppointmentText, QRect(8, 26, 270 + kQueueExtra, 54));
    pnlMeetDate->setWordWrap(true);
    pnlMeetDate->setFrameShape(QFrame::StyledPanel);
    SpeedButton2 = makeToolButton(meet, "SpeedButton2", QStringLiteral("พิมพ์บัตรนัด"),
                                  QRect(8, 86, 130, 32));
    rb1 = new QRadioButton(QStringLiteral("พิมพ์ขนาดฉลากยา"), meet);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb1->setGeometry(8, 124, 140, 26);
    // Both radio buttons share the group box as parent, so they exclude each other. The label size
    // is chosen at start.
    rb1->setChecked(true);
    rb2 = new QRadioButton(QStringLiteral("พิมพ์ขนาด A4"), meet);
    rb2->setObjectName(QStringLiteral("rb2"));
    rb2->setGeometry(150, 124, 130, 26);
}

void TaFormCashier::buildBillPage()
{
    // x = 305 + kQueueExtra leaves a 5 px gap after the queue page.
    PageControl2 = makePages(Panel5, "PageControl2", QRect(305 + kQueueExtra, 0, 677 + kBillExtra, 595));
    TabSheet2 = addSheet(PageControl2, "TabSheet2", QStringLiteral("ข้อมูลค่ารักษา"));
    LaCredit1 = makeLabel(TabSheet2, "LaCredit1", QString(), QRect(8, 2, 655 + kBillExtra, 36));
    {
        // The patient line uses the mapped AngsanaUPC family at 24 px, bold, so it stands out
        // above the grid.
        QFont f(report::mapFontFamily(QStringLiteral("AngsanaUPC")).family);
        f.setPixelSize(24);
        f.setBold(true);
        LaCredit1->setFont(f);
    }
    Query15 = new db::Query(m_conn, this);
    Query15->setObjectName(QStringLiteral("Query15"));
    Query15Model = new db::QueryModel(Query15, this);
    // PRICE and PRICETOTAL are columns 4 and 5, the two columns given the amount delegate below.
    Query15Model->setColumns({{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                              {QStringLiteral("NAME"), QStringLiteral("รายการ")},
                              {QStringLiteral("QUANTITY"), QStringLiteral("จำนวน")},
                              {QStringLiteral("UNIT"), QStringLiteral("หน่วย")},
                              {QStringLiteral("PRICE"), QStringLiteral("ราคา")},
                              {QStringLiteral("PRICETOTAL"), QStringLiteral("รวม")}});
    DBGrid6 = new QTableView(TabSheet2);
    DBGrid6->setObjectName(QStringLiteral("DBGrid6"));
    DBGrid6->setGeometry(8, 40, 655 + kBillExtra, 200);
    db::linkView(DBGrid6, Query15Model);
    DBGrid6->verticalHeader()->hide();
    DBGrid6->setTabKeyNavigation(false);
    // The sample list follows the column order above: code, name, quantity, unit, price, amount.
    fitColumns(DBGrid6, kBillColumnSamples);
    DBGrid6->setItemDelegateForColumn(4, new AmountDelegate(DBGrid6));
    DBGrid6->setItemDelegateForColumn(5, new AmountDelegate(DBGrid6));

    // Kind totals and the fee, left; the payment, right.
    const int rowH = 32, left = 8, right = 340;
    // The four arrays are matched by index: caption, member to fill and object name.
    const char *kindCaptions[] = {"ค่ายา", "ค่าแล็บ", "ค่าหัตถการ", "ค่ารักษา"};
    QPushButton **kindPanels[] = {&Panel90, &Panel87, &Panel88, &Panel54};
    const char *kindNames[] = {"Panel90", "Panel87", "Panel88", "Panel54"};
    for (int i = 0; i < 4; ++i) {
        // Rows step by rowH + 4 = 36, giving tops of 248, 284, 320 and 356. The fee row ends at
        // 388, just above Memo15 at 394.
        const int top = 248 + i * (rowH + 4);
        makeLabel(TabSheet2, nullptr, QString::fromUtf8(kindCaptions[i]), QRect(left, top, 100, rowH));
        *kindPanels[i] = makeAmountButton(TabSheet2, kindNames[i], QRect(left + 104, top, 200, rowH));
    }
    Panel54->setObjectName(QStringLiteral("Panel54"));
    // The fee, not the module button "ค่ารักษา" on the toolbar.
    Panel54->setAccessibleName(QStringLiteral("ยอดค่ารักษา"));
    // Only the fee opens for editing; the kind totals come from the lines.
    for (QPushButton *p : {Panel90, Panel87, Panel88})
        p->setFocusPolicy(Qt::NoFocus);
    // Hidden and unplaced here; it stands in for Panel54 while the fee is edited in place.
    EdTotal2 = new QLineEdit(TabSheet2);
    EdTotal2->setObjectName(QStringLiteral("EdTotal2"));
    EdTotal2->setAccessibleName(QStringLiteral("ค่ารักษา"));
    EdTotal2->setAlignment(Qt::AlignRight);
    EdTotal2->hide();

    // Read-only; it sits under the fee row, from y 394 to 490.
    Memo15 = new MemoEdit(TabSheet2);
    Memo15->setObjectName(QStringLiteral("Memo15"));
    Memo15->setGeometry(left, 394, 304, 96);
    Memo15->setReadOnly(true);
    // It shows the usage of the drug line chosen in the bill, not the fee above it.
    Memo15->setAccessibleName(QStringLiteral("วิธีใช้ยาของรายการที่เลือก"));

    // Captions of the right-hand column sit at x = 340 on the same 36 px row steps as the kind
    // totals.
    auto caption = [this, right](const QString &text, int row) {
        return makeLabel(TabSheet2, nullptr, text, QRect(right, 248 + row * (rowH + 4), 120, rowH));
    };
    // Values start at x = 340 + 124 = 464. They are 200 px wide unless a width is given.
    auto slot = [right, rowH](int row, int width = 200) {
        return QRect(right + 124, 248 + row * (rowH + 4), width, rowH);
    };
    caption(QStringLiteral("รวมเงิน"), 0);
    LaTotal = makeAmount(TabSheet2, "LaTotal", slot(0));
    caption(QStringLiteral("ส่วนลด"), 1);
    EdDiscount = new QLineEdit(TabSheet2);
    EdDiscount->setObjectName(QStringLiteral("EdDiscount"));
    EdDiscount->setAccessibleName(QStringLiteral("ส่วนลด"));
    EdDiscount->setAlignment(Qt::AlignRight);
    EdDiscount->setGeometry(slot(1, 120));
    // Placed at x = 588, 4 px after EdDiscount, which spans 464 to 584.
    CoDiscount = new QComboBox(TabSheet2);
    CoDiscount->setObjectName(QStringLiteral("CoDiscount"));
    // Index 0 is baht and index 1 is percent. The activated handler below resets the unit to index
    // 0.
    CoDiscount->addItems({QStringLiteral("บาท"), QStringLiteral("%")});
    CoDiscount->setAccessibleName(QStringLiteral("หน่วยส่วนลด"));
    CoDiscount->setGeometry(QRect(right + 124 + 124, slot(1).top(), 76, rowH));
    // Named, unlike the other captions, and placed on row 2 like them.
    makeLabel(TabSheet2, "Net", QStringLiteral("เป็นเงินทั้งสิ้น"),
              QRect(right, 248 + 2 * (rowH + 4), 120, rowH));
    LaNet = makeAmount(TabSheet2, "LaNet", slot(2));
    QFont bold = LaNet->font();
    bold.setBold(true);
    LaNet->setFont(bold);
    caption(QStringLiteral("รับเงินสด"), 3)->setToolTip(QStringLiteral("คิดเงิน (Page Down)"));
    LaCash = makeAmountButton(TabSheet2, "LaCash", slot(3));
    LaCash->setToolTip(QStringLiteral("คิดเงิน (Page Down)"));
    // Starts at "500.00" and hidden; it opens in place of LaCash.
    EdCash = new QLineEdit(QStringLiteral("500.00"), TabSheet2);
    EdCash->setObjectName(QStringLiteral("EdCash"));
    EdCash->setAccessibleName(QStringLiteral("รับเงินสด"));
    EdCash->setAlignment(Qt::AlignRight);
    EdCash->hide();
    caption(QStringLiteral("เงินทอน"), 4);
    LaChange = makeAmount(TabSheet2, "LaChange", slot(4));

    // Hidden holders the printouts read, filled when a bill is loaded.
    LaTotal1 = makeHolder(TabSheet2, "LaTotal1");
    LaTotal1Buy = makeHolder(TabSheet2, "LaTotal1Buy");
    Memo52 = makeHolder(TabSheet2, "Memo52");
    Memo53 = makeHolder(TabSheet2, "Memo53");
    Memo54 = makeHolder(TabSheet2, "Memo54");
    Label291 = makeHolder(TabSheet2, "Label291");
    // Starts at "0" until a booking gives a receipt number.
    LaReceiptID = makeHolder(TabSheet2, "LaReceiptID", QStringLiteral("0"));

    // Spans x 340–664 and y 432–490, under the change row.
    SpeedButton24 = new QPushButton(QStringLiteral("ชำระเงินแล้ว"), TabSheet2);
    SpeedButton24->setObjectName(QStringLiteral("SpeedButton24"));
    SpeedButton24->setGeometry(right, 432, 324, 58);
    {
        QFont f = SpeedButton24->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        SpeedButton24->setFont(f);
    }
    auto tool = [this](const char *name, const QString &text, const QRect &r) {
        return makeToolButton(TabSheet2, name, text, r);
    };
    // Only the y and the height set here last. The loop below resets each button's x and width.
    SpeedButton22 = tool("SpeedButton22", QStringLiteral("พิมพ์ฉลากยา"), QRect(left, 500, 130, 32));
    SpeedButton71 = tool("SpeedButton71", QStringLiteral("พิมพ์ใบสั่งยา"), QRect(left + 134, 500, 130, 32));
    SpeedButton208 = tool("SpeedButton208", QStringLiteral("พิมพ์ใบรับรองแพทย์"), QRect(left + 268, 500, 150, 32));
    SpeedButton3 = tool("SpeedButton3", QStringLiteral("พิมพ์ใบเสร็จรับเงิน"), QRect(left + 422, 500, 140, 32));
    // Shares SpeedButton3's place and stays hidden.
    SpeedButton23 = tool("SpeedButton23", QStringLiteral("พิมพ์ใบเสร็จรับเงิน"), QRect(left + 422, 500, 140, 32));
    SpeedButton23->hide();
    SpeedButton4 = tool("SpeedButton4", QStringLiteral("พิมพ์ OPD card"), QRect(left + 566, 500, 90, 32));
    // Each print button as wide as its caption needs in the program's font,
    // side by side from the left, so the row keeps inside the page.
    int x = left;
    // Each button is sizeHint + 12 wide with 4 px gaps. If the first hint is 100, it takes x 8 at
    // width 112 and the next starts at 124.
    for (QToolButton *b : {SpeedButton22, SpeedButton71, SpeedButton208, SpeedButton3, SpeedButton4}) {
        b->setGeometry(x, b->y(), b->sizeHint().width() + 12, b->height());
        x += b->width() + 4;
    }
    // SpeedButton23 was placed before the loop, so it copies SpeedButton3's final geometry.
    SpeedButton23->setGeometry(SpeedButton3->geometry());
}

// The large display, over the bill.
void TaFormCashier::buildBigDisplay()
{
    // Created after both pages on the same parent, so it is drawn above them. Its rectangle is in
    // Panel5's coordinates.
    PaBig = makePanel(Panel5, "PaBig", QRect(1, 200, 979, 220));
    PaBig->setAutoFillBackground(true);
    // The style sheet selects by object name, so only this panel and its labels get the black
    // background and green text.
    PaBig->setStyleSheet(QStringLiteral(
        "#PaBig { background: black; } #PaBig QLabel { color: #00ff40; }"));
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(32);
    big.setBold(true);
    const char *bigCaptions[] = {"เป็นเงิน", "รับเงิน", "เงินทอน"};
    QLabel **bigValues[] = {&PaNet, &PaCash, &PaChange};
    const char *bigNames[] = {"PaNet", "PaCash", "PaChange"};
    // Rows start at y 16, 80 and 144 and are 56 tall. The last ends at 200, inside the 220 px
    // panel.
    for (int i = 0; i < 3; ++i) {
        QLabel *c = makeLabel(PaBig, nullptr, QString::fromUtf8(bigCaptions[i]), QRect(40, 16 + i * 64, 200, 56));
        c->setFont(big);
        QLabel *v = makeLabel(PaBig, bigNames[i], QString(), QRect(250, 16 + i * 64, 520, 56));
        v->setFont(big);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *bigValues[i] = v;
    }
    // Top right of the display, spanning x 880–970.
    PaBigx = new QPushButton(QStringLiteral("ปิด"), PaBig);
    PaBigx->setObjectName(QStringLiteral("PaBigx"));
    PaBigx->setGeometry(880, 8, 90, 36);
    // Hidden until cash is taken.
    PaBig->hide();
}

void TaFormCashier::connectHandlers()
{
    // Each handler below is wrapped in guard before it is connected.
    connect(SpeedButton186, &QToolButton::clicked, this, guard(this, [this] { SpeedButton186Click(); }));
    // A single click chooses the patient just as a double click does.
    connect(DBGrid5, &QTableView::clicked, this, guard(this, [this] { DBGrid5DblClick(); }));
    connect(DBGrid5, &QTableView::doubleClicked, this, guard(this, [this] { DBGrid5DblClick(); }));
    // Events on the queue grid also pass through this window's eventFilter.
    DBGrid5->installEventFilter(this);
    // Clicking a bill line shows that line's usage in Memo15.
    connect(DBGrid6, &QTableView::clicked, this, guard(this, [this] { DBUse1Change(); }));
    DBGrid6->installEventFilter(this);
    connect(Panel54, &QPushButton::clicked, this, guard(this, [this] { Panel54Click(); }));
    connect(EdTotal2, &QLineEdit::textChanged, this, guard(this, [this] { EdTotal2Change(); }));
    EdTotal2->installEventFilter(this);
    // Enter or leaving the box ends the in-place edit; a message box taking
    // the focus does not.
    NumberField::of(EdTotal2)->taken = [this] { feeTaken(); };
    // The net is recomputed on every keystroke in the discount box.
    connect(EdDiscount, &QLineEdit::textChanged, this, guard(this, [this] { NetClick(); }));
    EdDiscount->installEventFilter(this);
    CoDiscount->installEventFilter(this);
    // activated fires only on a user's choice, so the setComboIndex calls inside do not run this
    // handler again.
    connect(CoDiscount, &QComboBox::activated, this, guard(this, [this] {
        // amountsAllowed runs this when right 9 cannot be read: the unit goes back to index 0 and
        // the net is recomputed.
        const auto backToStored = [this] {
            setComboIndex(CoDiscount, 0);   // the unit stays as the visit gave it
            NetClick();
        };
        // Without the right the unit is also put back to index 0. The net is then recomputed with
        // whichever unit stands.
        if (!amountsAllowed(backToStored))
            setComboIndex(CoDiscount, 0);   // without the right, too
        NetClick();
    }));
    connect(LaCash, &QPushButton::clicked, this, guard(this, [this] { LaCashClick(); }));
    connect(EdCash, &QLineEdit::textChanged, this, guard(this, [this] { EdCashChange(); }));
    // Enter in the cash box accepts the cash. Typing alone only runs EdCashChange.
    connect(EdCash, &QLineEdit::returnPressed, this, guard(this, [this] { acceptCash(); }));
    EdCash->installEventFilter(this);
    connect(PaBigx, &QPushButton::clicked, this, guard(this, [this] { PaBigxClick(); }));
    // Escape closes the large display as its close button does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), PaBig);
    // The shortcut fires only while the focus is inside the large display.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, guard(this, [this] { PaBigxClick(); }));
    // With the change on the display the focus waits on the paid button
    // under it: Enter (or Space) books, Escape closes the display first.
    SpeedButton24->setAutoDefault(true);
    // WidgetShortcut: this Escape fires only while the paid button itself has the focus.
    auto *escapePaid = new QShortcut(QKeySequence(Qt::Key_Escape), SpeedButton24);
    escapePaid->setContext(Qt::WidgetShortcut);
    connect(escapePaid, &QShortcut::activated, this, guard(this, [this] {
        // With the display already hidden, Escape on the paid button does nothing.
        if (PaBig->isVisible())
            PaBigxClick();
    }));
    connect(SpeedButton24, &QPushButton::clicked, this, guard(this, [this] { SpeedButton24Click(); }));
    // The default window context lets Page Down fire anywhere in this window. The local variable
    // shadows the member, so the lambda calls this->pageDown().
    auto *pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pageDown, &QShortcut::activated, this, guard(this, [this] { this->pageDown(); }));
}
