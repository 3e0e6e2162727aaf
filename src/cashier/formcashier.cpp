#include "cashier/formcashier.h"

#include "ui/formbuild.h"
#include "session/session.h"
#include "session/workstationoptions.h"
#include "cashier/cashierstore.h"
#include "cashier/layouts/cashierlayouts.h"
#include "common/numbers.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/customerdisplay.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "report/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

using namespace cashier;

TaFormCashier *aFormCashier = nullptr;

namespace {

const QString kQueueEmptyMessage = QStringLiteral("ไม่มีคนไข้ที่รอรับยา");
const QString kNotPaidMessage = QStringLiteral("คนไข้ยังไม่ได้ชำระเงิน");
const QString kNoVisitMessage = QStringLiteral("ไม่พบข้อมูลการรักษาของคนไข้รายนี้");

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
    QLabel *l = makeLabel(parent, name, QString(), r);
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setAccessibleName(QLatin1String(name));
    return l;
}

// A clickable amount panel.
QPushButton *makeAmountButton(QWidget *parent, const char *name, const QRect &r)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(QLatin1String(name));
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
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        bool ok = false;
        const double v = value.toString().toDouble(&ok);
        return ok ? formatAmount(v, AmountFormat::Grouped) : value.toString();
    }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

QLabel *makeHolder(QWidget *parent, const char *name, const QString &text = QString())
{
    QLabel *l = makeLabel(parent, name, text, QRect(0, 0, 10, 10));
    l->hide();
    return l;
}

} // namespace

TaFormCashier::TaFormCashier(QWidget *parent) : TaFormCashier(db::Connection::main(), parent) {}

TaFormCashier::TaFormCashier(db::Connection &conn, QWidget *parent)
    : ModuleWindow(parent), m_conn(conn)
{
    setObjectName(QStringLiteral("aFormCashier"));
    setWindowTitle(QStringLiteral("Tolvaro3.0"));
    m_layouts = std::make_unique<CashierLayouts>();
    build();
}

TaFormCashier::~TaFormCashier() = default;

void TaFormCashier::build()
{
    Panel5 = makeWorkPanel("Panel5");

    // Queue page.
    PageControl1 = makePages(Panel5, "PageControl1", QRect(0, 0, 300, 595));
    TabSheet1 = addSheet(PageControl1, "TabSheet1", QStringLiteral("รายชื่อคนไข้"));
    makeHolder(TabSheet1, "LaCountb", QStringLiteral("รายชื่อคนไข้ที่รอรับยา"));
    LaCountb1 = makeLabel(TabSheet1, "LaCountb1", QString(), QRect(8, 8, 236, 28));
    SpeedButton186 = makeToolButton(TabSheet1, "SpeedButton186", QStringLiteral("รีเฟรช"),
                                    QRect(246, 6, 44, 30));
    SpeedButton186->setToolTip(QStringLiteral("รีเฟรช"));

    Query9 = new db::Query(m_conn, this);
    Query9->setObjectName(QStringLiteral("Query9"));
    Query9->setSql(kQueueSql);
    Query9Model = new db::QueryModel(Query9, this);
    Query9Model->setColumns({{QStringLiteral("NUMBER"), QStringLiteral("รหัส")},
                             {QStringLiteral("NAMET"), QString()},
                             {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ")},
                             {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล")}});
    DBGrid5 = new QTableView(TabSheet1);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    DBGrid5->setAccessibleName(QStringLiteral("DBGrid5"));
    DBGrid5->setGeometry(4, 40, 286, 350);
    db::linkView(DBGrid5, Query9Model);
    DBGrid5->verticalHeader()->hide();
    DBGrid5->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid5->setColumnWidth(0, 64);
    DBGrid5->setColumnWidth(1, 52);
    DBGrid5->setColumnWidth(2, 72);
    DBGrid5->horizontalHeader()->setStretchLastSection(true);

    auto *meet = new QGroupBox(QStringLiteral("การนัดคนไข้ครั้งต่อไป"), TabSheet1);
    meet->setGeometry(4, 398, 286, 160);
    pnlMeetDate = makeLabel(meet, "pnlMeetDate", kNoAppointmentText, QRect(8, 26, 270, 54));
    pnlMeetDate->setWordWrap(true);
    pnlMeetDate->setFrameShape(QFrame::StyledPanel);
    SpeedButton2 = makeToolButton(meet, "SpeedButton2", QStringLiteral("พิมพ์บัตรนัด"),
                                  QRect(8, 86, 130, 32));
    rb1 = new QRadioButton(QStringLiteral("พิมพ์ขนาดฉลากยา"), meet);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb1->setGeometry(8, 124, 140, 26);
    rb1->setChecked(true);
    rb2 = new QRadioButton(QStringLiteral("พิมพ์ขนาด A4"), meet);
    rb2->setObjectName(QStringLiteral("rb2"));
    rb2->setGeometry(150, 124, 130, 26);

    // Bill page.
    PageControl2 = makePages(Panel5, "PageControl2", QRect(305, 0, 677, 595));
    TabSheet2 = addSheet(PageControl2, "TabSheet2", QStringLiteral("ข้อมูลค่ารักษา"));
    LaCredit1 = makeLabel(TabSheet2, "LaCredit1", QString(), QRect(8, 2, 655, 36));
    {
        QFont f(report::mapFontFamily(QStringLiteral("AngsanaUPC")).family);
        f.setPixelSize(24);
        f.setBold(true);
        LaCredit1->setFont(f);
    }
    Query15 = new db::Query(m_conn, this);
    Query15->setObjectName(QStringLiteral("Query15"));
    Query15Model = new db::QueryModel(Query15, this);
    Query15Model->setColumns({{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                              {QStringLiteral("NAME"), QStringLiteral("รายการ")},
                              {QStringLiteral("QUANTITY"), QStringLiteral("จำนวน")},
                              {QStringLiteral("UNIT"), QStringLiteral("หน่วย")},
                              {QStringLiteral("PRICE"), QStringLiteral("ราคา")},
                              {QStringLiteral("PRICETOTAL"), QStringLiteral("รวม")}});
    DBGrid6 = new QTableView(TabSheet2);
    DBGrid6->setObjectName(QStringLiteral("DBGrid6"));
    DBGrid6->setAccessibleName(QStringLiteral("DBGrid6"));
    DBGrid6->setGeometry(8, 40, 655, 200);
    db::linkView(DBGrid6, Query15Model);
    DBGrid6->verticalHeader()->hide();
    DBGrid6->setColumnWidth(0, 80);
    DBGrid6->setColumnWidth(1, 250);
    DBGrid6->setColumnWidth(2, 60);
    DBGrid6->setColumnWidth(3, 70);
    DBGrid6->setColumnWidth(4, 80);
    DBGrid6->horizontalHeader()->setStretchLastSection(true);
    DBGrid6->setItemDelegateForColumn(4, new AmountDelegate(DBGrid6));
    DBGrid6->setItemDelegateForColumn(5, new AmountDelegate(DBGrid6));

    // Kind totals and the fee, left; the payment, right.
    const int rowH = 32, left = 8, right = 340;
    const char *kindCaptions[] = {"ค่ายา", "ค่าแล็บ", "ค่าหัตถการ", "ค่ารักษา"};
    QPushButton **kindPanels[] = {&Panel90, &Panel87, &Panel88, &Panel54};
    const char *kindNames[] = {"Panel90", "Panel87", "Panel88", "Panel54"};
    for (int i = 0; i < 4; ++i) {
        const int top = 248 + i * (rowH + 4);
        makeLabel(TabSheet2, nullptr, QString::fromUtf8(kindCaptions[i]), QRect(left, top, 100, rowH));
        *kindPanels[i] = makeAmountButton(TabSheet2, kindNames[i], QRect(left + 104, top, 200, rowH));
    }
    Panel54->setObjectName(QStringLiteral("Panel54"));
    // Only the fee opens for editing; the kind totals come from the lines.
    for (QPushButton *p : {Panel90, Panel87, Panel88})
        p->setFocusPolicy(Qt::NoFocus);
    EdTotal2 = new QLineEdit(TabSheet2);
    EdTotal2->setObjectName(QStringLiteral("EdTotal2"));
    EdTotal2->setAccessibleName(QStringLiteral("EdTotal2"));
    EdTotal2->setAlignment(Qt::AlignRight);
    EdTotal2->hide();

    Memo15 = new QPlainTextEdit(TabSheet2);
    Memo15->setObjectName(QStringLiteral("Memo15"));
    Memo15->setGeometry(left, 394, 304, 96);
    Memo15->setReadOnly(true);

    auto caption = [this, right](const QString &text, int row) {
        return makeLabel(TabSheet2, nullptr, text, QRect(right, 248 + row * (rowH + 4), 120, rowH));
    };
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
    CoDiscount = new QComboBox(TabSheet2);
    CoDiscount->setObjectName(QStringLiteral("CoDiscount"));
    CoDiscount->addItems({QStringLiteral("บาท"), QStringLiteral("%")});
    CoDiscount->setGeometry(QRect(right + 124 + 124, slot(1).top(), 76, rowH));
    makeLabel(TabSheet2, "Net", QStringLiteral("เป็นเงินทั้งสิ้น"),
              QRect(right, 248 + 2 * (rowH + 4), 120, rowH));
    LaNet = makeAmount(TabSheet2, "LaNet", slot(2));
    QFont bold = LaNet->font();
    bold.setBold(true);
    LaNet->setFont(bold);
    caption(QStringLiteral("รับเงินสด"), 3)->setToolTip(QStringLiteral("คิดเงิน (Page Down)"));
    LaCash = makeAmountButton(TabSheet2, "LaCash", slot(3));
    LaCash->setToolTip(QStringLiteral("คิดเงิน (Page Down)"));
    EdCash = new QLineEdit(QStringLiteral("500.00"), TabSheet2);
    EdCash->setObjectName(QStringLiteral("EdCash"));
    EdCash->setAccessibleName(QStringLiteral("รับเงินสด"));
    EdCash->setAlignment(Qt::AlignRight);
    EdCash->hide();
    caption(QStringLiteral("เงินทอน"), 4);
    LaChange = makeAmount(TabSheet2, "LaChange", slot(4));

    LaTotal1 = makeHolder(TabSheet2, "LaTotal1");
    LaTotal1Buy = makeHolder(TabSheet2, "LaTotal1Buy");
    Memo52 = makeHolder(TabSheet2, "Memo52");
    Memo53 = makeHolder(TabSheet2, "Memo53");
    Memo54 = makeHolder(TabSheet2, "Memo54");
    Label291 = makeHolder(TabSheet2, "Label291");
    LaReceiptID = makeHolder(TabSheet2, "LaReceiptID", QStringLiteral("0"));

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
    SpeedButton22 = tool("SpeedButton22", QStringLiteral("พิมพ์ฉลากยา"), QRect(left, 500, 130, 32));
    SpeedButton71 = tool("SpeedButton71", QStringLiteral("พิมพ์ใบสั่งยา"), QRect(left + 134, 500, 130, 32));
    SpeedButton208 = tool("SpeedButton208", QStringLiteral("พิมพ์ใบรับรองแพทย์"), QRect(left + 268, 500, 150, 32));
    SpeedButton3 = tool("SpeedButton3", QStringLiteral("พิมพ์ใบเสร็จรับเงิน"), QRect(left + 422, 500, 140, 32));
    SpeedButton23 = tool("SpeedButton23", QStringLiteral("พิมพ์ใบเสร็จรับเงิน"), QRect(left + 422, 500, 140, 32));
    SpeedButton23->hide();
    SpeedButton4 = tool("SpeedButton4", QStringLiteral("พิมพ์ OPD card"), QRect(left + 566, 500, 90, 32));

    // The large display, over the bill.
    PaBig = makePanel(Panel5, "PaBig", QRect(1, 200, 979, 220));
    PaBig->setAutoFillBackground(true);
    PaBig->setStyleSheet(QStringLiteral(
        "#PaBig { background: black; } #PaBig QLabel { color: #00ff40; }"));
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(32);
    big.setBold(true);
    const char *bigCaptions[] = {"เป็นเงิน", "รับเงิน", "เงินทอน"};
    QLabel **bigValues[] = {&PaNet, &PaCash, &PaChange};
    const char *bigNames[] = {"PaNet", "PaCash", "PaChange"};
    for (int i = 0; i < 3; ++i) {
        QLabel *c = makeLabel(PaBig, nullptr, QString::fromUtf8(bigCaptions[i]), QRect(40, 16 + i * 64, 200, 56));
        c->setFont(big);
        QLabel *v = makeLabel(PaBig, bigNames[i], QString(), QRect(250, 16 + i * 64, 520, 56));
        v->setFont(big);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setAccessibleName(QLatin1String(bigNames[i]));
        *bigValues[i] = v;
    }
    Edit1 = new QLineEdit(PaBig);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Edit1"));
    Edit1->setGeometry(800, 180, 20, 20);
    Edit1->setStyleSheet(QStringLiteral("background: black; border: none; color: black;"));
    PaBigx = new QPushButton(QStringLiteral("ปิด"), PaBig);
    PaBigx->setObjectName(QStringLiteral("PaBigx"));
    PaBigx->setGeometry(880, 8, 90, 36);
    PaBig->hide();

    // Handlers.
    connect(SpeedButton186, &QToolButton::clicked, this, guard(this, [this] { SpeedButton186Click(); }));
    connect(DBGrid5, &QTableView::clicked, this, guard(this, [this] { DBGrid5DblClick(); }));
    connect(DBGrid5, &QTableView::doubleClicked, this, guard(this, [this] { DBGrid5DblClick(); }));
    DBGrid5->installEventFilter(this);
    connect(DBGrid6, &QTableView::clicked, this, guard(this, [this] { DBUse1Change(); }));
    DBGrid6->installEventFilter(this);
    connect(Panel54, &QPushButton::clicked, this, guard(this, [this] { Panel54Click(); }));
    connect(EdTotal2, &QLineEdit::textChanged, this, guard(this, [this] { EdTotal2Change(); }));
    EdTotal2->installEventFilter(this);
    // Enter ends the in-place edit; a message box taking the focus does not.
    connect(EdTotal2, &QLineEdit::returnPressed, this, [this] {
        if (EdTotal2->isVisible()) {
            EdTotal2->hide();
            Panel54->setText(formatSatang(m_fee, AmountFormat::Fixed2));
        }
    });
    connect(EdDiscount, &QLineEdit::textChanged, this, guard(this, [this] { NetClick(); }));
    connect(CoDiscount, &QComboBox::activated, this, guard(this, [this] {
        if (!amountsAllowed())
            setComboIndex(CoDiscount, 0);   // the unit stays as the visit gave it
        NetClick();
    }));
    connect(LaCash, &QPushButton::clicked, this, guard(this, [this] { LaCashClick(); }));
    connect(EdCash, &QLineEdit::textChanged, this, guard(this, [this] { EdCashChange(); }));
    connect(EdCash, &QLineEdit::returnPressed, this, guard(this, [this] { acceptCash(); }));
    EdCash->installEventFilter(this);
    connect(PaBigx, &QPushButton::clicked, this, guard(this, [this] { PaBigxClick(); }));
    connect(Edit1, &QLineEdit::returnPressed, this, guard(this, [this] { SpeedButton24Click(); }));
    connect(SpeedButton24, &QPushButton::clicked, this, guard(this, [this] { SpeedButton24Click(); }));
    auto *pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pageDown, &QShortcut::activated, this, guard(this, [this] {
        if (!PaBig->isVisible())
            LaCashClick();
    }));

    buildPrintPanels();
    StartClick();
}

void TaFormCashier::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

bool TaFormCashier::eventFilter(QObject *watched, QEvent *event)
{
    const auto key = [event] { return static_cast<QKeyEvent *>(event)->key(); };
    if (watched == DBGrid5) {
        if (event->type() == QEvent::KeyRelease) {
            switch (key()) {
            case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp:
            case Qt::Key_Home: case Qt::Key_End:
                guarded(this, [this] { DBGrid5DblClick(); });
                break;
            default:
                break;
            }
        } else if (event->type() == QEvent::KeyPress
                   && (key() == Qt::Key_Return || key() == Qt::Key_Enter)) {
            guarded(this, [this] { DBGrid5DblClick(); });
            return true;
        }
    } else if (watched == DBGrid6 && event->type() == QEvent::KeyRelease) {
        guarded(this, [this] { DBUse1Change(); });
    } else if (watched == EdTotal2 && event->type() == QEvent::KeyRelease) {
        guarded(this, [this] { EdTotal2KeyUp(); });
    } else if ((watched == cb1 || watched == cb2) && event->type() == QEvent::MouseButtonRelease) {
        // The box takes its new state as it handles the release; store after.
        QMetaObject::invokeMethod(this, [this] { guarded(this, [this] { cb1MouseUp(); }); },
                                  Qt::QueuedConnection);
    } else if (watched == EdCash && event->type() == QEvent::KeyPress && key() == Qt::Key_Escape) {
        closeCash();
        return true;
    }
    return ModuleWindow::eventFilter(watched, event);
}

QString TaFormCashier::currentNumber() const
{
    if (!Query9->isOpen() || Query9->recNo() < 0)
        return QString();
    return Query9->field(QStringLiteral("NUMBER")).asString();
}

void TaFormCashier::openQueue(const QString &sql)
{
    Query9->reopen(sql);
    Query9->first();
}

void TaFormCashier::FormShow()
{
    openQueue(kQueueSql);
    LaCountbClick();
    DBGrid5->setFocus();
    DBGrid5DblClick();
    if (const std::optional<bool> opd = session::workstationOptions().opdCard()) {
        SpeedButton3->setVisible(*opd);
        SpeedButton4->setVisible(*opd);
        SpeedButton23->setVisible(!*opd);
    }
    // The label options; a folder that cannot take the file leaves the boxes
    // as they are (storing them on a click reports the failure).
    try {
        const StickerOptions o = readStickerOptions(stickerOptionsPath());
        cb1->setChecked(o.practice);
        cb2->setChecked(o.drugName);
    } catch (const AppError &) {
    }
}

void TaFormCashier::SpeedButton186Click()
{
    const QString hn = currentNumber();
    Query9->reopen(kQueueByThSql);
    if (hn.isEmpty() || !Query9->locateExact(QStringLiteral("NUMBER"), hn))
        Query9->first();
    LaCountbClick();
    if (currentNumber() != m_billHn)
        DBGrid5DblClick();
}

void TaFormCashier::requeryQueue()
{
    if (!Query9->isOpen())
        return;
    const QString hn = currentNumber();
    Query9->close();
    Query9->open();
    if (hn.isEmpty() || !Query9->locateExact(QStringLiteral("NUMBER"), hn))
        Query9->first();
    LaCountbClick();
    // The bill always belongs to the queue's current patient.
    if (currentNumber() != m_billHn)
        DBGrid5DblClick();
}

void TaFormCashier::LaCountbClick()
{
    const int n = Query9->isOpen() ? Query9->recordCount() : 0;
    LaCountb1->setText(QStringLiteral("รายชื่อคนไข้ที่รอรับยา %1 รายชื่อ").arg(n));
}

void TaFormCashier::DBGrid5DblClick()
{
    setComboIndex(CoDiscount, 0);
    const QString hn = currentNumber();
    pnlMeetDate->setText(appointmentText(hn.isEmpty() ? std::nullopt : nextAppointment(m_conn, hn)));
    DBEdit25Change();
}

void TaFormCashier::StartClick()
{
    LaTotal->clear();
    LaNet->clear();
    setEditText(EdCash, QString());
    LaCash->setText(QString());
    LaChange->clear();
    m_change.reset();
    m_net.reset();
}

void TaFormCashier::closeCash()
{
    EdCash->hide();
}

void TaFormCashier::DBEdit25Change()
{
    m_loading = true;
    struct Done { bool &f; ~Done() { f = false; } } done{m_loading};

    const QString hn = currentNumber();
    m_billHn = hn;
    closeCash();
    PaBig->hide();
    EdTotal2->hide();
    StartClick();

    const std::optional<Visit> visit = hn.isEmpty() ? std::nullopt : currentVisit(m_conn, hn);
    m_treatId = visit ? std::optional<qint64>(visit->treatId) : std::nullopt;
    m_credit = visit ? visit->credit : QVariant();
    m_fee = visit ? visit->fee : 0;
    m_storedFee = m_fee;
    m_storedDiscount = visit ? visit->discount : 0;
    setEditText(EdTotal2, formatSatang(m_fee, AmountFormat::Fixed2));
    m_lastDiscount = visit ? formatSatang(m_storedDiscount, AmountFormat::Fixed2) : QStringLiteral("0");
    m_loadedDiscount = m_lastDiscount;
    setEditText(EdDiscount, m_lastDiscount);
    Panel54->setText(formatSatang(m_fee, AmountFormat::Fixed2));
    Label291->setText(visit ? visit->doctor : QString());

    m_billPatient = {};
    if (!hn.isEmpty()) {
        m_billPatient = {hn, Query9->field(QStringLiteral("NAMET")).asString(),
                         Query9->field(QStringLiteral("NAMEF")).asString(),
                         Query9->field(QStringLiteral("NAMEL")).asString()};
        LaCredit1->setText(patientLine(Query9->field(QStringLiteral("NAMET")).asString(),
                                       Query9->field(QStringLiteral("NAMEF")).asString(),
                                       Query9->field(QStringLiteral("NAMEL")).asString(),
                                       patientAgeText(m_conn, hn), m_credit));
    } else {
        LaCredit1->clear();
    }

    Query15->reopen(kLinesSql, {{QStringLiteral(":id"), m_treatId.value_or(-1)}});
    Query15->last();
    QList<LineAmounts> lines;
    for (int i = 0; i < Query15->recordCount(); ++i) {
        lines.append({Query15->fieldAt(i, QStringLiteral("TYPE")).asInt64(),
                      Query15->fieldAt(i, QStringLiteral("QUANTITY")).asInt64(),
                      Query15->fieldAt(i, QStringLiteral("PRICE")).asDouble(),
                      Query15->fieldAt(i, QStringLiteral("PRICEBUY")).asDouble()});
    }
    m_sums = sumLines(lines);
    const auto grouped = [](qint64 s) { return formatSatang(s, AmountFormat::Grouped); };
    LaTotal1->setText(grouped(m_sums.items));
    LaTotal1Buy->setText(grouped(m_sums.cost));
    Panel90->setText(grouped(m_sums.drugs));
    Memo52->setText(grouped(m_sums.drugs));
    Panel87->setText(grouped(m_sums.lab));
    Memo53->setText(grouped(m_sums.lab));
    Panel88->setText(grouped(m_sums.other));
    Memo54->setText(grouped(m_sums.other));
    DBUse1Change();

    m_loading = false;
    if (hn.isEmpty()) {
        // Nobody waits: zeros, and nothing to pay.
        LaTotal->setText(formatSatang(0, AmountFormat::Money));
        LaNet->setText(formatSatang(0, AmountFormat::Money));
        return;
    }
    recomputeNet();
}

void TaFormCashier::DBUse1Change()
{
    QStringList lines;
    if (Query15->isOpen() && Query15->recNo() >= 0) {
        for (const char *f : {"USE1", "USE2", "USE3", "USE4"})
            lines << Query15->field(QLatin1String(f)).asString();
    }
    Memo15->setPlainText(lines.join(u'\n'));
}

bool TaFormCashier::amountsAllowed() const
{
    return links.amountsRight && links.amountsRight();
}

void TaFormCashier::Panel54Click()
{
    if (!amountsAllowed() || !m_treatId)
        return;
    EdTotal2->setGeometry(Panel54->geometry());
    Panel54->setText(QString());
    EdTotal2->show();
    EdTotal2->raise();
    EdTotal2->setFocus();
    EdTotal2->selectAll();
}

void TaFormCashier::EdTotal2Change()
{
    if (m_loading)
        return;
    const AmountFieldCheck check = checkAmountField(EdTotal2->text());
    if (check.refused) {
        showMessage(kNotANumberMessage, this);
        setEditText(EdTotal2, check.text);
        EdTotal2->setCursorPosition(int(check.text.size()));
        return;
    }
    if (typedAmount(EdTotal2->text()).status == TypedAmount::Status::TooLarge) {
        showMessage(kAmountTooLargeMessage, this);
        setEditText(EdTotal2, QString::number(wholeBaht(m_fee)));   // back to the fee that netted
        return;
    }
    if (const std::optional<qint64> fee = feeFromText(EdTotal2->text())) {
        m_fee = *fee * 100;
        recomputeNet();
    }
}

void TaFormCashier::EdTotal2KeyUp()
{
    if (!amountsAllowed() || !m_treatId || !EdTotal2->isVisible())
        return;
    const std::optional<qint64> fee = feeFromText(EdTotal2->text());
    if (!fee)
        return;
    if (!storeFee(m_conn, *m_treatId, *fee, m_storedFee)) {
        DBGrid5DblClick();
        showMessage(kBillChangedMessage, this);
        return;
    }
    m_storedFee = *fee * 100;
}

void TaFormCashier::NetClick()
{
    if (m_loading)
        return;
    if (!amountsAllowed() && EdDiscount->text() != m_loadedDiscount) {
        setEditText(EdDiscount, m_loadedDiscount);   // runs the net again
        return;
    }
    const AmountFieldCheck check = checkAmountField(EdDiscount->text());
    if (check.refused) {
        showMessage(kNotANumberMessage, this);
        setEditText(EdDiscount, check.text);   // runs the net again
        EdDiscount->setCursorPosition(int(check.text.size()));
        return;
    }
    recomputeNet();
}

void TaFormCashier::recomputeNet()
{
    if (m_loading || m_billHn.isEmpty())
        return;
    // A net that moves voids cash taken against the old one.
    if (m_change) {
        m_change.reset();
        LaCash->setText(QString());
        LaChange->clear();
        PaBig->hide();
    }
    const DiscountUnit unit = CoDiscount->currentIndex() == 1 ? DiscountUnit::Percent : DiscountUnit::Baht;
    const Net net = netAmount(m_sums.items, m_fee, EdDiscount->text(), unit, m_credit);
    LaTotal->setText(formatSatang(net.total, AmountFormat::Money));
    if (net.ok()) {
        m_net = net;
        m_lastDiscount = EdDiscount->text();
        LaNet->setText(net.text);
        return;
    }
    m_net.reset();
    LaNet->clear();
    showMessage(netMessage(net.status), this);
    if (EdDiscount->text() != m_lastDiscount)
        setEditText(EdDiscount, m_lastDiscount);   // back to the discount that netted
}

void TaFormCashier::LaCashClick()
{
    if (m_billHn.isEmpty() || !m_net)
        return;
    EdCash->setGeometry(LaCash->geometry());
    setEditText(EdCash, QStringLiteral("0"));
    LaCash->setText(QString());
    LaChange->clear();
    m_change.reset();
    EdCash->show();
    EdCash->raise();
    EdCash->setFocus();
    EdCash->selectAll();
}

void TaFormCashier::EdCashChange()
{
    const AmountFieldCheck check = checkAmountField(EdCash->text());
    if (check.refused) {
        showMessage(kNotANumberMessage, this);
        setEditText(EdCash, check.text);
        EdCash->setCursorPosition(int(check.text.size()));
    }
}

void TaFormCashier::acceptCash()
{
    if (!m_net || m_billHn.isEmpty())
        return;
    if (typedAmount(EdCash->text()).status == TypedAmount::Status::TooLarge) {
        showMessage(kAmountTooLargeMessage, this);
        EdCash->setFocus();
        EdCash->selectAll();
        return;
    }
    const qint64 cash = satangFromText(EdCash->text());
    LaCash->setText(formatSatang(cash, AmountFormat::Money));
    const std::optional<qint64> change = changeFor(m_net->net, EdCash->text());
    if (!change) {
        LaCash->setText(QString());
        EdCash->setFocus();
        EdCash->selectAll();
        return;
    }
    m_change = change;
    LaChange->setText(formatSatang(*change, AmountFormat::Money));
    EdCash->hide();
    PaNet->setText(LaNet->text());
    PaCash->setText(LaCash->text());
    PaChange->setText(LaChange->text());
    PaBig->show();
    PaBig->raise();
    Edit1->setFocus();
    sendToCustomerDisplays(displayText(PaNet->text()));
}

void TaFormCashier::PaBigxClick()
{
    PaBig->hide();
}

void TaFormCashier::SpeedButton24Click()
{
    if (!Query9->isOpen() || Query9->isEmpty()) {
        showMessage(kQueueEmptyMessage, this);
        return;
    }
    if (!m_change || LaChange->text().isEmpty()) {
        showMessage(kNotPaidMessage, this);
        LaCashClick();
        return;
    }
    if (currentNumber() != m_billHn || !m_net) {
        DBGrid5DblClick();
        showMessage(kBillChangedMessage, this);
        return;
    }
    if (!m_treatId) {
        showMessage(kNoVisitMessage, this);
        return;
    }

    Payment p;
    p.hn = m_billHn;
    p.treatId = *m_treatId;
    p.sums = m_sums;
    p.credit = m_credit;
    p.storedFee = m_storedFee;
    p.storedDiscount = m_storedDiscount;
    p.fee = m_fee;
    p.net = m_net->net;
    p.when = QDateTime::currentDateTime();
    const Booking b = bookPayment(m_conn, p);
    switch (b.status) {
    case Booking::Status::AlreadyPaid:
        openQueue(kQueueByThSql);
        LaCountbClick();
        DBGrid5DblClick();
        showMessage(kAlreadyPaidMessage, this);
        return;
    case Booking::Status::BillChanged:
        DBGrid5DblClick();
        showMessage(kBillChangedMessage, this);
        return;
    case Booking::Status::Booked:
        break;
    }
    m_lastReceipt = b.receiptId;
    LaReceiptID->setText(QString::number(b.receiptId));

    openQueue(kQueueByThSql);
    LaCountbClick();
    DBGrid5DblClick();
    PaBig->hide();
    DBGrid5->setFocus();
    if (!b.sessionFound)
        showMessage(kNoSessionMessage, this);
}

bool TaFormCashier::billStands()
{
    if (!m_treatId)
        return true;
    const std::optional<BillBasis> now = readBillBasis(m_conn, *m_treatId);
    if (now && sameBill({m_sums, m_credit, m_storedFee, m_storedDiscount}, *now))
        return true;
    // As the booking does: the bill as it is now, and the cashier told.
    DBGrid5DblClick();
    showMessage(kBillChangedMessage, this);
    return false;
}

void TaFormCashier::lockAmounts()
{
    for (QWidget *w : {static_cast<QWidget *>(Panel54), static_cast<QWidget *>(Panel87),
                       static_cast<QWidget *>(Panel88), static_cast<QWidget *>(Panel90),
                       static_cast<QWidget *>(EdDiscount), static_cast<QWidget *>(CoDiscount)})
        w->setEnabled(false);
}

void TaFormCashier::resetForSession()
{
    Panel5->setGeometry(workPanelRect());
    Memo15->clear();
    PaBig->setGeometry(1, 200, 979, 220);
}

void TaFormCashier::applySessionRights(const session::Rights &rights, bool)
{
    if (!rights.cashierAmounts)
        lockAmounts();
}
