#include "examination/earliervisitspage.h"

#include "common/numbers.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "examination/currentvisit.h"
#include "examination/doctorqueue.h"
#include "examination/ordertab.h"
#include "examination/picklist.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "reception/examqueue.h"
#include "reception/patientprints.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <cmath>

namespace {

const QString kTradeMode = QStringLiteral("ชื่อทางการค้า");
const QString kGenericMode = QStringLiteral("ชื่อสามัญทางยา");
const QString kNoDrugName = QStringLiteral("กรุณาระบุชื่อยา");
const QString kNoQuantity = QStringLiteral("กรุณาระบุจำนวน");

const QStringList kVitalCaptions = {QStringLiteral("ส่วนสูง"), QStringLiteral("น้ำหนัก"), QStringLiteral("ชีพจร"),
                                    QStringLiteral("การหายใจ"), QStringLiteral("อุณหภูมิ"), QStringLiteral("ความดัน")};
const QStringList kVitalUnits = {QStringLiteral("ซม."), QStringLiteral("กก."), QStringLiteral("ครั้ง/นาที"),
                                 QStringLiteral("ครั้ง/นาที"), QStringLiteral("องศา"), QStringLiteral("mmHg")};
const QStringList kEyeCaptions = {QStringLiteral("VA"), QStringLiteral("PH"), QStringLiteral("Tn"),
                                  QStringLiteral("VA"), QStringLiteral("PH"), QStringLiteral("Tn")};

// A handler of the doctor's window: guarded, and marked busy so no polling
// tick runs inside it.
template <typename F>
auto handler(QWidget *owner, F fn)
{
    return guard(owner, [fn = std::move(fn)]() mutable {
        doctorqueue::BusyScope busy;
        fn();
    });
}

QLabel *label(QWidget *on, const char *name, const QString &text, const QRect &r)
{
    auto *l = new QLabel(text, on);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    return l;
}

QLineEdit *edit(QWidget *on, const char *name, const QRect &r, const QString &accessible = {})
{
    auto *e = new QLineEdit(on);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(r);
    e->setAccessibleName(accessible);
    return e;
}

QPushButton *button(QWidget *on, const char *name, const QString &text, const QRect &r, const QString &hint = {})
{
    auto *b = new QPushButton(text, on);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setAccessibleName(hint);
    }
    return b;
}

QPlainTextEdit *memo(QWidget *on, const char *name, const QRect &r, const QString &accessible)
{
    auto *m = new QPlainTextEdit(on);
    m->setObjectName(QLatin1String(name));
    m->setGeometry(r);
    m->setAccessibleName(accessible);
    return m;
}

QTableView *grid(QWidget *on, const char *name, db::QueryModel *model)
{
    auto *g = new QTableView(on);
    g->setObjectName(QLatin1String(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setModel(model);
    db::linkView(g, model);
    return g;
}

QWidget *sheet(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(name));
    pages->addTab(w, caption);
    return w;
}

// The memo's text as a Windows memo holds it: line breaks as CR LF.
QString memoText(const QPlainTextEdit *m)
{
    QString t = m->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

qint64 keyOf(const db::Query *q, const char *field)
{
    if (!q->isOpen() || q->recNo() < 0)
        return 0;
    return q->field(QLatin1String(field)).asInt64();
}

} // namespace

EarlierVisitsPage::EarlierVisitsPage(db::Connection &conn, QWidget *parent) : QWidget(parent), m_conn(conn)
{
    setObjectName(QStringLiteral("EarlierVisitsPage"));
    resize(671, 565);

    label(this, "Label190b", QStringLiteral("รหัส"), QRect(4, 4, 34, 24));
    Edit61 = edit(this, "Edit61", QRect(40, 4, 100, 24), QStringLiteral("รหัสคนไข้"));
    Edit65 = edit(this, "Edit65", QRect(146, 4, 80, 24), QStringLiteral("คำนำหน้า"));
    Edit62 = edit(this, "Edit62", QRect(230, 4, 170, 24), QStringLiteral("ชื่อ"));
    Edit64 = edit(this, "Edit64", QRect(404, 4, 190, 24), QStringLiteral("นามสกุล"));

    Query4 = new db::Query(conn, this);
    Query4->setObjectName(QStringLiteral("Query4"));
    Query4Model = new db::QueryModel(Query4, this);
    Query4Model->setColumns({{QStringLiteral("TREATDATE"), QStringLiteral("วันที่"), db::QueryModel::Format::Date}});
    DBGrid3 = grid(this, "DBGrid3", Query4Model);
    DBGrid3->horizontalHeader()->hide();
    DBGrid3->setGeometry(4, 34, 140, 330);
    label(this, "Label193", QStringLiteral("แพทย์"), QRect(4, 368, 140, 22));
    DBEdit15 = edit(this, "DBEdit15", QRect(4, 390, 140, 24), QStringLiteral("แพทย์"));
    DBEdit15->setReadOnly(true);

    QLineEdit **days[] = {&day11, &day21, &day31, &day41, &day51, &day61};
    const char *dayNames[] = {"day11", "day21", "day31", "day41", "day51", "day61"};
    const char *unitNames[] = {"Label196", "Label197", "Label220", "Label221", "Label224", "Label226"};
    for (int i = 0; i < 6; ++i) {
        const int x = 150 + (i % 3) * 170, y = 34 + (i / 3) * 28;
        dayCaption[i] = label(this, "", kVitalCaptions[i], QRect(x, y, 56, 24));
        *days[i] = edit(this, dayNames[i], QRect(x + 56, y, 56, 24), kVitalCaptions[i]);
        (*days[i])->setMaxLength(kMeasurementWidth);
        dayUnit[i] = label(this, unitNames[i], kVitalUnits[i], QRect(x + 114, y, 56, 24));
    }
    lbOD2 = label(this, "lbOD2", QStringLiteral("OD"), QRect(632, 34, 36, 24));
    lbOS2 = label(this, "lbOS2", QStringLiteral("OS"), QRect(632, 62, 36, 24));
    lbOD2->hide();
    lbOS2->hide();

    PageControl8 = new QTabWidget(this);
    PageControl8->setObjectName(QStringLiteral("PageControl8"));
    PageControl8->setGeometry(150, 92, 517, 400);
    TabSheet11 = sheet(PageControl8, "TabSheet11", QStringLiteral("บันทีกการรักษา"));
    TabSheet12 = sheet(PageControl8, "TabSheet12", QStringLiteral("รายการยา"));
    TabSheet13 = sheet(PageControl8, "TabSheet13", QStringLiteral("รายการแล็บ"));
    TabSheet60 = sheet(PageControl8, "TabSheet60", QStringLiteral("หัตถการและอื่นๆ"));
    TabSheetEye2 = sheet(PageControl8, "TabSheetEye2", QStringLiteral("ค่าสายตาเพิ่มเติม"));
    for (QWidget *s : {TabSheet11, TabSheet12, TabSheet13, TabSheet60, TabSheetEye2})
        s->resize(509, 368);

    EdTotal2B = label(this, "EdTotal2B", earliervisits::feeLabel(0), QRect(4, 500, 210, 24));
    LaPD = label(this, "LaPD", visitpage::drugLabel(0), QRect(218, 500, 210, 24));
    LaPL = label(this, "LaPL", visitpage::labLabel(0), QRect(432, 500, 235, 24));
    LaPO = label(this, "LaPO", visitpage::otherLabel(0), QRect(4, 528, 300, 24));
    LaTotal = label(this, "LaTotal", visitpage::totalLabel(0), QRect(308, 528, 359, 24));
    QFont bold = LaTotal->font();
    bold.setBold(true);
    LaTotal->setFont(bold);

    buildNotesPage();
    buildDrugPage();

    Query20 = new db::Query(conn, this);
    Query20->setObjectName(QStringLiteral("Query20"));
    labTab = new PriceListOrderTab(TabSheet13, conn, orders::LineType::Lab, Query20,
                                   {"Edit79", "Panel79", "DBGrid56", "Query1a", "Button48", "Button49", "DBGrid9",
                                    "Memo14", "Button20"},
                                   QStringLiteral("ชื่อแล็บ"));
    Query54 = new db::Query(conn, this);
    Query54->setObjectName(QStringLiteral("Query54"));
    otherTab = new PriceListOrderTab(TabSheet60, conn, orders::LineType::Other, Query54,
                                     {"Edit95", "Panel91", "DBGrid67", "QOther", "Button64", "Button65", "DBGrid66"},
                                     QStringLiteral("ชื่อรายการ"));
    for (PriceListOrderTab *tab : {labTab, otherTab}) {
        tab->setLinesArea(QRect(8, 40, 493, 320));
        tab->treatId = [this] { return currentTreatId(); };
        tab->author = [this] { return author ? author() : orders::LineAuthor{}; };
    }
    labTab->changed = [this](qint64) { DB110Change(); };
    // After a procedure the page goes back to the queue's patient, as it
    // always has; the line itself went to the visit chosen before.
    otherTab->changed = [this](qint64) {
        DBEdit21Change();
        DB110Change();
    };

    // Eye values: shown only.
    auto *eyePanel = new QWidget(TabSheetEye2);
    eyePanel->setGeometry(0, 0, 509, 200);
    eyePanel->setEnabled(false);
    label(eyePanel, "LabelPD2", QStringLiteral("PD"), QRect(8, 8, 60, 24));
    eyeEdits << edit(eyePanel, "edtPD2", QRect(70, 8, 70, 24), QStringLiteral("PD"));
    const QStringList heads = {QStringLiteral("Sph"), QStringLiteral("Cyl"), QStringLiteral("Axis"),
                               QStringLiteral("Prism"), QStringLiteral("Base"), QStringLiteral("Add")};
    const char *od[] = {"edtOD_Sph2", "edtOD_Cyl2", "edtOD_Ang2", "edtOD_Pri2", "edtOD_Bas2", "edtOD_Add2"};
    const char *os[] = {"edtOS_Sph2", "edtOS_Cyl2", "edtOS_Ang2", "edtOS_Pri2", "edtOS_Bas2", "edtOS_Add2"};
    label(eyePanel, "LabelOD2", QStringLiteral("OD"), QRect(8, 68, 60, 24));
    label(eyePanel, "LabelOS2", QStringLiteral("OS"), QRect(8, 96, 60, 24));
    for (int i = 0; i < 6; ++i) {
        label(eyePanel, "", heads[i], QRect(70 + i * 72, 40, 68, 24));
        eyeEdits << edit(eyePanel, od[i], QRect(70 + i * 72, 68, 68, 24), QStringLiteral("OD ") + heads[i]);
    }
    for (int i = 0; i < 6; ++i)
        eyeEdits << edit(eyePanel, os[i], QRect(70 + i * 72, 96, 68, 24), QStringLiteral("OS ") + heads[i]);

    connect(Edit61, &QLineEdit::textChanged, this, handler(this, [this] { Edit61Change(); }));
    connect(Query4, &db::Query::currentRowChanged, this, handler(this, [this] { DB110Change(); }));
    connect(PageControl8, &QTabWidget::currentChanged, this, [this] { hidePickLists(); });
    for (QWidget *s : {TabSheet11, TabSheet12, TabSheet13, TabSheet60})
        s->installEventFilter(this);
    applyEyeLayout(false);
}

void EarlierVisitsPage::buildNotesPage()
{
    QWidget *p = TabSheet11;
    const QString captions[] = {QStringLiteral("อาการ"), QStringLiteral("ตรวจร่างกาย"), QStringLiteral("วินิจฉัยโรค"),
                                QStringLiteral("รักษา")};
    const char *names[] = {"Memo34", "Memo35", "Memo42", "Memo43"};
    QPlainTextEdit **memos[] = {&Memo34, &Memo35, &Memo42, &Memo43};
    for (int i = 0; i < 4; ++i) {
        const int x = 6 + (i % 2) * 252, y = 4 + (i / 2) * 160;
        label(p, "", captions[i], QRect(x, y, 240, 22));
        *memos[i] = memo(p, names[i], QRect(x, y + 24, 244, 130), captions[i]);
    }
    SpeedButton160 = button(p, "SpeedButton160", QStringLiteral("บันทึก"), QRect(6, 330, 100, 30));
    connect(SpeedButton160, &QPushButton::clicked, this, handler(this, [this] { SpeedButton160Click(); }));
}

void EarlierVisitsPage::buildDrugPage()
{
    QWidget *p = TabSheet12;
    ComboBox25 = new QComboBox(p);
    ComboBox25->setObjectName(QStringLiteral("ComboBox25"));
    ComboBox25->addItems({kTradeMode, kGenericMode});
    ComboBox25->setGeometry(6, 6, 120, 26);
    ComboBox25->setAccessibleName(QStringLiteral("ค้นหาจาก"));
    Label279 = label(p, "Label279", QStringLiteral("ชื่อยา"), QRect(132, 6, 40, 26));
    Label279->setCursor(Qt::PointingHandCursor);
    Edit75 = edit(p, "Edit75", QRect(174, 6, 180, 26), QStringLiteral("ชื่อยา"));
    Edit76 = new QComboBox(p);
    Edit76->setObjectName(QStringLiteral("Edit76"));
    Edit76->setEditable(true);
    for (int i = 1; i <= 20; ++i)
        Edit76->addItem(QString::number(i));
    Edit76->setCurrentIndex(-1);
    Edit76->setGeometry(360, 6, 64, 26);
    Edit76->setAccessibleName(QStringLiteral("จำนวน"));
    Label281 = label(p, "Label281", QString(), QRect(430, 6, 74, 26));
    Edit77 = edit(p, "Edit77", QRect(0, 0, 10, 10));
    Edit78 = edit(p, "Edit78", QRect(0, 0, 10, 10));
    Edit77->hide();
    Edit78->hide();
    Button45 = button(p, "Button45", QStringLiteral("+"), QRect(6, 38, 34, 26), QStringLiteral("บันทึก"));
    Button47 = button(p, "Button47", QStringLiteral("-"), QRect(44, 38, 34, 26), QStringLiteral("ลบข้อมูล"));

    Query5 = new db::Query(m_conn, this);
    Query5->setObjectName(QStringLiteral("Query5"));
    auto *model = new db::QueryModel(Query5, this);
    model->setColumns({{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                       {QStringLiteral("QUANTITY"), QStringLiteral("จำนวน"), db::QueryModel::Format::Number},
                       {QStringLiteral("UNIT"), QStringLiteral("หน่วย")},
                       {QStringLiteral("PRICE"), QStringLiteral("ราคา"), db::QueryModel::Format::Money},
                       {QStringLiteral("PRICETOTAL"), QStringLiteral("รวม"), db::QueryModel::Format::Money}});
    DBGrid4 = grid(p, "DBGrid4", model);
    DBGrid4->setGeometry(6, 70, 497, 180);
    const int widths[] = {170, 60, 60, 90};
    for (int i = 0; i < 4; ++i)
        DBGrid4->setColumnWidth(i, widths[i]);
    label(p, "Label283", QStringLiteral("วิธีใช้"), QRect(6, 254, 100, 22));
    Memo11 = memo(p, "Memo11", QRect(6, 276, 450, 86), QStringLiteral("วิธีใช้"));
    SpeedButton161 = button(p, "SpeedButton161", QStringLiteral("+"), QRect(462, 276, 40, 26), QStringLiteral("บันทึก"));

    Query39 = new db::Query(m_conn, this);
    Query39->setObjectName(QStringLiteral("Query39"));
    Query8 = new db::Query(m_conn, this);
    Query8->setObjectName(QStringLiteral("Query8"));
    Panel78 = new FloatingPickList(this, nullptr, Query39,
                                   {{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                                    {QStringLiteral("NAMETRADE"), QStringLiteral("ชื่อสามัญทางยา")}},
                                   "Panel78");
    Panel78->grid()->setObjectName(QStringLiteral("DBGrid55"));
    Panel56 = new FloatingPickList(this, nullptr, Query8,
                                   {{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                                    {QStringLiteral("NAMECHEM"), QStringLiteral("ชื่อทางการค้า")},
                                    {QStringLiteral("NUM"), QStringLiteral("คงเหลือ"), db::QueryModel::Format::Number}},
                                   "Panel56");
    Panel56->grid()->setObjectName(QStringLiteral("DBGrid54"));
    for (FloatingPickList *l : {Panel78, Panel56}) {
        l->resize(300, 260);
        l->grid()->setColumnWidth(0, 60);
        l->grid()->installEventFilter(this);
    }

    connect(Edit75, &QLineEdit::textChanged, this, handler(this, [this] { Edit75Change(); }));
    connect(Query39, &db::Query::currentRowChanged, this, handler(this, [this] { DBEdit1Change(); }));
    connect(Panel56, &FloatingPickList::picked, this, handler(this, [this] { DBGrid54DblClick(); }));
    connect(Panel78, &FloatingPickList::picked, this, handler(this, [this] { DBGrid54DblClick(); }));
    connect(Edit76, &QComboBox::editTextChanged, this, handler(this, [this] { Edit76Change(); }));
    connect(Button45, &QPushButton::clicked, this, handler(this, [this] { Button45Click(); }));
    connect(Button47, &QPushButton::clicked, this, handler(this, [this] { Button47Click(); }));
    connect(Query5, &db::Query::currentRowChanged, this, handler(this, [this] { DBEdit20Change(); }));
    connect(SpeedButton161, &QPushButton::clicked, this, handler(this, [this] { SpeedButton161Click(); }));
    for (QObject *o : QList<QObject *>{Label279, Edit75})
        o->installEventFilter(this);
    Edit76->lineEdit()->installEventFilter(this);
}

void EarlierVisitsPage::applyEyeLayout(bool eye)
{
    m_eye = eye;
    PageControl8->setTabVisible(PageControl8->indexOf(TabSheetEye2), eye);
    lbOD2->setVisible(eye);
    lbOS2->setVisible(eye);
    QLineEdit *d[] = {day11, day21, day31, day41, day51, day61};
    for (int i = 0; i < 6; ++i) {
        dayCaption[i]->setText(eye ? kEyeCaptions[i] : kVitalCaptions[i]);
        dayUnit[i]->setVisible(!eye);
        d[i]->setAccessibleName(eye ? (i < 3 ? QStringLiteral("OD ") : QStringLiteral("OS ")) + kEyeCaptions[i]
                                    : kVitalCaptions[i]);
    }
}

qint64 EarlierVisitsPage::currentTreatId() const
{
    return keyOf(Query4, "TREATID");
}

bool EarlierVisitsPage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == TabSheet11 || watched == TabSheet12 || watched == TabSheet13 || watched == TabSheet60) {
        if (type == QEvent::MouseButtonPress)
            hidePickLists();
        return false;
    }
    if (watched == Label279 && type == QEvent::MouseButtonPress) {
        guarded(this, [this] { doctorqueue::BusyScope b; Label279Click(); });
        return true;   // the label would pass the press on to its page, which closes the lists
    }
    if (watched == Edit75) {
        if (type == QEvent::FocusIn) {
            CFocus3 = false;
        } else if (type == QEvent::MouseButtonPress) {
            CFocus3 = false;
            guarded(this, [this] { doctorqueue::BusyScope b; Label279Click(); });
        } else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                db::Query *q = ComboBox25->currentText() == kGenericMode ? Query39 : Query8;
                if (q->isOpen())
                    key == Qt::Key_Down ? q->next() : q->prior();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                guarded(this, [this] { doctorqueue::BusyScope b; DBGrid54DblClick(); });
                return true;
            }
        }
        return false;
    }
    if (watched == Edit76->lineEdit() && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded(this, [this] { doctorqueue::BusyScope b; Button45Click(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EarlierVisitsPage::hidePickLists()
{
    FloatingPickList::hideAllIn(this);
}

// ---------------------------------------------------------------- patient and visits

void EarlierVisitsPage::DBEdit21Change()
{
    const std::optional<QueuePatient> p = queuePatient ? queuePatient() : std::nullopt;
    // With nobody in the queue the page keeps what it shows.
    if (!p)
        return;
    setEditText(Edit65, p->namet);
    setEditText(Edit62, p->namef);
    setEditText(Edit64, p->namel);
    setEditText(Edit61, p->hn);
}

void EarlierVisitsPage::Edit61Change()
{
    // Opening the list stands on its first visit, which loads it.
    pastvisits::openVisitList(*Query4, Edit61->text());
    // The name boxes name the patient whose visits are listed, never the
    // one listed before.
    const QStringList names = earliervisits::patientNames(m_conn, Edit61->text());
    setEditText(Edit65, names.value(0));
    setEditText(Edit62, names.value(1));
    setEditText(Edit64, names.value(2));
}

void EarlierVisitsPage::clearShown()
{
    m_visit = {};
    for (QLineEdit *d : {day11, day21, day31, day41, day51, day61, DBEdit15})
        setEditText(d, QString());
    for (QPlainTextEdit *m : {Memo34, Memo35, Memo42, Memo43})
        setMemoText(m, QString());
    for (db::Query *q : {Query5, Query20, Query54})
        q->close();
}

void EarlierVisitsPage::DB110Change()
{
    const qint64 t = currentTreatId();
    if (t == 0) {
        clearShown();
    } else {
        m_visit = earliervisits::loadEarlierVisit(m_conn, t);
        const pastvisits::VisitNotes &n = m_visit.notes;
        QLineEdit *d[] = {day11, day21, day31, day41, day51, day61};
        for (int i = 0; i < 6; ++i)
            setEditText(d[i], n.vitals.value(i));
        setEditText(DBEdit15, n.doctorName);
        setMemoText(Memo34, n.symptoms);
        setMemoText(Memo35, n.examination);
        setMemoText(Memo42, n.diagnosis);
        setMemoText(Memo43, n.treatment);
        pastvisits::openVisitLines(*Query5, t, orders::LineType::Drug);
        pastvisits::openVisitLines(*Query20, t, orders::LineType::Lab);
        pastvisits::openVisitLines(*Query54, t, orders::LineType::Other);
        // Without the eye variant the eye boxes keep what they held.
        if (m_eye)
            for (int i = 0; i < eyeEdits.size(); ++i)
                setEditText(eyeEdits[i], n.eyeValues.value(i));
    }
    EdTotal2B->setText(earliervisits::feeLabel(m_visit.feeBaht));
    LaPD->setText(visitpage::drugLabel(m_visit.drugSatang));
    LaPL->setText(visitpage::labLabel(m_visit.labSatang));
    LaPO->setText(visitpage::otherLabel(m_visit.otherSatang));
    LaTotal->setText(visitpage::totalLabel(earliervisits::totalSatang(m_visit)));
}

bool EarlierVisitsPage::visitStillThere()
{
    const qint64 t = currentTreatId();
    if (pastvisits::visitExists(m_conn, t))
        return true;
    showMessage(kNoTreatmentMessage, this);
    Edit61Change();
    return false;
}

void EarlierVisitsPage::SpeedButton160Click()
{
    const qint64 t = currentTreatId();
    if (t == 0)
        return;
    if (!visitStillThere())
        return;
    pastvisits::VisitNotes edited = m_visit.notes;
    QLineEdit *d[] = {day11, day21, day31, day41, day51, day61};
    for (int i = 0; i < 6; ++i)
        edited.vitals[i] = d[i]->text();
    edited.symptoms = memoText(Memo34);
    edited.examination = memoText(Memo35);
    edited.diagnosis = memoText(Memo42);
    edited.treatment = memoText(Memo43);
    // Only what was corrected here: the visit page's own saves of the same
    // visit stay as they are.
    pastvisits::saveVisitCorrections(m_conn, t, m_visit.notes, edited);
    // The list is read again and stands on its first visit.
    Edit61Change();
}

// ---------------------------------------------------------------- drug lines

void EarlierVisitsPage::showDrugPanels()
{
    if (ComboBox25->currentText() == kGenericMode) {
        Panel56->popUp(Edit75);
        Panel78->popUp(Edit75);
        Panel78->move(qMin(Panel56->x() + Panel56->width() + 4, width() - Panel78->width()), Panel56->y());
    } else if (ComboBox25->currentText() == kTradeMode) {
        Panel56->popUp(Edit75);
    }
}

void EarlierVisitsPage::Label279Click()
{
    showDrugPanels();
    if (ComboBox25->currentText() == kGenericMode)
        pastvisits::openGenericNameList(*Query39, QString());
    else if (ComboBox25->currentText() == kTradeMode)
        pastvisits::openTradeNameList(*Query8, QString());
}

void EarlierVisitsPage::Edit75Change()
{
    const QString x = Edit75->text();
    if (!x.isEmpty() && !CFocus3)
        showDrugPanels();
    if (Panel78->isVisible())
        pastvisits::openGenericNameList(*Query39, x);
    else if (Panel56->isVisible())
        pastvisits::openTradeNameList(*Query8, x);
}

void EarlierVisitsPage::DBEdit1Change()
{
    // The trade names follow the generic name the list stands on, so the
    // drug picked is always one of that generic name.
    if (ComboBox25->currentText() != kGenericMode || !Query39->isOpen())
        return;
    const QString g = Query39->recNo() < 0 ? QString() : Query39->field(QStringLiteral("NAMETRADE")).asString();
    pastvisits::openTradeNamesOfGeneric(*Query8, g);
}

void EarlierVisitsPage::DBGrid54DblClick()
{
    if (!Query8->isOpen() || Query8->recNo() < 0)
        return;
    CFocus3 = true;
    hidePickLists();
    setEditText(Edit78, Query8->field(QStringLiteral("CODE")).asString());
    setEditText(Edit75, Query8->field(QStringLiteral("NAMECHEM")).asString());
    setEditText(Edit77, Query8->field(QStringLiteral("NAMETRADE")).asString());
    Label281->setText(Query8->field(QStringLiteral("UNIT")).asString());
    setComboText(Edit76, QStringLiteral("1"));
    Edit76->setFocus();
}

void EarlierVisitsPage::Edit76Change()
{
    const AmountFieldCheck check = checkAmountField(Edit76->currentText());
    if (check.refused) {
        setComboText(Edit76, check.text);
        showMessage(kNotANumberMessage, this);
    }
}

void EarlierVisitsPage::Button45Click()
{
    hidePickLists();
    const qint64 drugKey = keyOf(Query8, "I");
    if (Edit75->text().isEmpty() || drugKey == 0) {
        showMessage(kNoDrugName, this);
        return;
    }
    // Stock is counted in whole units: a quantity is a whole number above 0.
    qint64 quantity = 0;
    try {
        const double q = NumberFromText(Edit76->currentText());
        if (q >= 1 && q <= 1e9 && std::floor(q) == q)
            quantity = static_cast<qint64>(q);
    } catch (const ConversionError &) {
    }
    if (quantity <= 0) {
        showMessage(kNoQuantity, this);
        Edit76->setFocus();
        return;
    }
    const qint64 t = currentTreatId();
    if (t == 0)
        return;   // no visit chosen: nothing, silently
    qint64 sellId = 0;
    try {
        // The line writes no register row: the register keeps what the
        // visit itself recorded.
        sellId = orders::addDrugLine(m_conn, t, drugKey, quantity, author ? author() : orders::LineAuthor{});
    } catch (const orders::StockShort &e) {
        showMessage(e.message(), this);
        Edit76->setFocus();
        return;
    }
    if (sellId == 0) {
        showMessage(kNoTreatmentMessage, this);
        Edit61Change();
        return;
    }
    DB110Change();
    Query5->locateExact(QStringLiteral("SELLID"), sellId);
    Query8->close();   // its stock figures are out of date now
    setEditText(Edit75, QString());
    setComboText(Edit76, QString());
    Label281->clear();
    CFocus3 = false;   // the name box is entered again
    Edit75->setFocus();
}

void EarlierVisitsPage::Button47Click()
{
    const qint64 s = keyOf(Query5, "SELLID");
    if (s == 0)
        return;
    // The units go back to the line's own drug; a register row stays.
    orders::removeLine(m_conn, s, orders::RegisterRows::Keep);
    DB110Change();
}

void EarlierVisitsPage::DBEdit20Change()
{
    if (keyOf(Query5, "SELLID") == 0) {
        setMemoText(Memo11, QString());
        return;
    }
    QStringList use;
    for (int i = 1; i <= 4; ++i)
        use << Query5->field(QStringLiteral("USE%1").arg(i)).asString();
    setMemoText(Memo11, pastvisits::usageMemoText(use));
}

void EarlierVisitsPage::SpeedButton161Click()
{
    const qint64 s = keyOf(Query5, "SELLID");
    if (s == 0)
        return;
    pastvisits::saveUsageLines(m_conn, s, Memo11->toPlainText());
    Query5->refresh(QStringLiteral("SELLID"));
}
