#include "reception/pastvisits.h"

#include "common/numbers.h"
#include "common/thaidate.h"
#include "db/connection.h"
#include "db/querymodel.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "reception/formtype.h"
#include "visit/pastvisitstore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kTradeMode = QStringLiteral("ชื่อทางการค้า");
const QString kGenericMode = QStringLiteral("ชื่อสามัญทางยา");
const QString kNoDrugName = QStringLiteral("กรุณาระบุชื่อยา");
const QString kNoQuantity = QStringLiteral("กรุณาระบุจำนวน");

QTableView *makeGrid(QWidget *parent, db::Query *q, const QList<db::QueryModel::Column> &columns)
{
    auto *view = new QTableView(parent);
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
    QHeaderView *h = view->horizontalHeader();
    h->setStretchLastSection(false);
    h->setMinimumSectionSize(40);
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    const QFontMetrics fm(view->font());
    const QFontMetrics hm(h->font());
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
    panel->setStyleSheet(QStringLiteral("QWidget#pickPanel { border: 1px solid #808080; }"));
    panel->setObjectName(QStringLiteral("pickPanel"));
    auto *lay = new QVBoxLayout(panel);
    lay->setContentsMargins(2, 2, 2, 2);
    grid = makeGrid(panel, q, columns);
    lay->addWidget(grid);
    panel->resize(width, 220);
    panel->hide();
    return panel;
}

qint64 currentKey(const db::Query *q, const char *field)
{
    if (!q->isOpen() || q->isEmpty() || q->recNo() < 0)
        return 0;
    return q->field(QLatin1String(field)).asInt64();
}

} // namespace

PastVisitsPage::PastVisitsPage(db::Connection &conn, QWidget *parent)
    : QWidget(parent), m_conn(conn)
{
    Query37 = new db::Query(conn, this);
    Query49 = new db::Query(conn, this);
    Query38 = new db::Query(conn, this);
    Query54 = new db::Query(conn, this);
    Query39 = new db::Query(conn, this);
    Query8 = new db::Query(conn, this);
    Query1a = new db::Query(conn, this);
    QOther = new db::Query(conn, this);
    buildUi();
}

PastVisitsPage::~PastVisitsPage() = default;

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
    DBComboBox4->setInsertPolicy(QComboBox::NoInsert);
    DBComboBox4->setEnabled(false);
    DBEdit38 = makeEdit(this, true);
    DBEdit39 = makeEdit(this, true);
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
    QLineEdit **days[] = {&day13, &day23, &day33, &day43, &day53, &day63};
    for (int i = 0; i < 6; ++i) {
        *days[i] = makeEdit(this);
        (*days[i])->setMaximumWidth(80);
        (*days[i])->setMaxLength(kMeasurementWidth);
        const int row = i / 3, col = (i % 3) * 3;
        vitals->addWidget(new QLabel(QString::fromUtf8(vs[i].label), this), row, col);
        vitals->addWidget(*days[i], row, col + 1);
        vitals->addWidget(new QLabel(QString::fromUtf8(vs[i].unit), this), row, col + 2);
    }
    visit->addLayout(vitals);

    PageControl20 = new QTabWidget(this);
    visit->addWidget(PageControl20, 1);

    // Notes.
    TabSheet53 = new QWidget;
    PageControl20->addTab(TabSheet53, QStringLiteral("บันทีกการรักษา"));
    {
        auto *g = new QGridLayout(TabSheet53);
        QPlainTextEdit **memos[] = {&Memo44, &Memo45, &Memo46, &Memo47};
        const char *titles[] = {"อาการ", "ตรวจร่างกาย", "วินิจฉัยโรค", "รักษา"};
        for (int i = 0; i < 4; ++i) {
            *memos[i] = new QPlainTextEdit(TabSheet53);
            limitMemoLength(*memos[i], i == 0 ? kSymptomsWidth : kNoteWidth);
            g->addWidget(new QLabel(QString::fromUtf8(titles[i]), TabSheet53), (i / 2) * 2, i % 2);
            g->addWidget(*memos[i], (i / 2) * 2 + 1, i % 2);
        }
        Button1 = new QPushButton(QStringLiteral("บันทึก"), TabSheet53);
        g->addWidget(Button1, 4, 1, Qt::AlignRight);
    }

    // Drug lines.
    TabSheet54 = new QWidget;
    PageControl20->addTab(TabSheet54, QStringLiteral("รายการยา"));
    {
        auto *v = new QVBoxLayout(TabSheet54);
        auto *pick = new QHBoxLayout;
        Label284 = new QLabel(QStringLiteral("ชื่อยา"), TabSheet54);
        Label284->setCursor(Qt::PointingHandCursor);
        ComboBox26 = new QComboBox(TabSheet54);
        ComboBox26->addItems({kTradeMode, kGenericMode});
        Edit68 = makeEdit(TabSheet54);
        Edit68->setMaxLength(40);   // drug.NAMECHEM, NAMETRADE
        Edit70 = new QComboBox(TabSheet54);
        Edit70->setEditable(true);
        for (int i = 1; i <= 20; ++i)
            Edit70->addItem(QString::number(i));
        Edit70->setCurrentIndex(-1);
        Edit70->setMaximumWidth(70);
        Label286 = new QLabel(TabSheet54);
        Label286->setMinimumWidth(50);
        Edit71 = makeEdit(TabSheet54);
        Edit72 = makeEdit(TabSheet54);
        Edit71->hide();
        Edit72->hide();
        Button57 = new QPushButton(TabSheet54);
        Button57->hide();
        Button58 = new QPushButton(QStringLiteral("-"), TabSheet54);
        Button58->setMaximumWidth(32);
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
                                                  {QStringLiteral("PRICE"), QStringLiteral("ราคา")},
                                                  {QStringLiteral("PRICETOTAL"), QStringLiteral("รวม")}});
        fitLineColumns(DBGrid53, {QStringLiteral("99999"), QStringLiteral("หลอดหยด"),
                                  QStringLiteral("99,999.00"), QStringLiteral("999,999.00")});
        v->addWidget(DBGrid53, 1);
        auto *use = new QHBoxLayout;
        use->addWidget(new QLabel(QStringLiteral("วิธีใช้:"), TabSheet54), 0, Qt::AlignTop);
        Memo22 = new QPlainTextEdit(TabSheet54);
        limitMemoLength(Memo22, 4 * kUsageLineWidth + 3);   // four lines; each checked at save
        Memo22->setMaximumHeight(90);
        use->addWidget(Memo22, 1);
        Button2 = new QPushButton(QStringLiteral("+"), TabSheet54);
        Button2->setMaximumWidth(32);
        use->addWidget(Button2, 0, Qt::AlignTop);
        v->addLayout(use);
    }

    // Laboratory lines.
    TabSheet55 = new QWidget;
    PageControl20->addTab(TabSheet55, QStringLiteral("รายการแล็บ"));
    {
        auto *v = new QVBoxLayout(TabSheet55);
        auto *pick = new QHBoxLayout;
        Edit73 = makeEdit(TabSheet55);
        Edit73->setMaxLength(200);   // lab.NAME
        Button60 = new QPushButton(TabSheet55);
        Button60->hide();
        Button59 = new QPushButton(QStringLiteral("-"), TabSheet55);
        Button59->setMaximumWidth(32);
        ButtonPrintLab = new QPushButton(QStringLiteral("พิมพ์"), TabSheet55);
        pick->addWidget(Edit73, 1);
        pick->addWidget(Button59);
        pick->addWidget(ButtonPrintLab);
        v->addLayout(pick);
        DBGrid20 = makeGrid(TabSheet55, Query38, {{QStringLiteral("NAME"), QStringLiteral("ชื่อ")},
                                                  {QStringLiteral("PRICE"), QStringLiteral("ราคา")}});
        fitLineColumns(DBGrid20, {QStringLiteral("99,999.00")});
        v->addWidget(DBGrid20, 1);
        auto *res = new QHBoxLayout;
        res->addWidget(new QLabel(QStringLiteral("ผลแล็บ:"), TabSheet55), 0, Qt::AlignTop);
        Memo24 = new QPlainTextEdit(TabSheet55);
        limitMemoLength(Memo24, kLabResultWidth);
        Memo24->setMaximumHeight(90);
        res->addWidget(Memo24, 1);
        Button3 = new QPushButton(QStringLiteral("+"), TabSheet55);
        Button3->setMaximumWidth(32);
        res->addWidget(Button3, 0, Qt::AlignTop);
        v->addLayout(res);
    }

    // Procedures and other charges.
    TabSheet61 = new QWidget;
    PageControl20->addTab(TabSheet61, QStringLiteral("หัตถการและอื่นๆ"));
    {
        auto *v = new QVBoxLayout(TabSheet61);
        auto *pick = new QHBoxLayout;
        Edit96 = makeEdit(TabSheet61);
        Edit96->setMaxLength(100);   // other.NAME
        Button67 = new QPushButton(TabSheet61);
        Button67->hide();
        Button66 = new QPushButton(QStringLiteral("-"), TabSheet61);
        Button66->setMaximumWidth(32);
        pick->addWidget(Edit96, 1);
        pick->addWidget(Button66);
        v->addLayout(pick);
        DBGrid68 = makeGrid(TabSheet61, Query54, {{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                                                  {QStringLiteral("PRICE"), QStringLiteral("ราคา")}});
        fitLineColumns(DBGrid68, {QStringLiteral("99,999.00")});
        v->addWidget(DBGrid68, 1);
    }

    // Eye values, display only.
    TabSheetEye = new QWidget;
    {
        auto *outer = new QVBoxLayout(TabSheetEye);
        auto *panel = new QWidget(TabSheetEye);
        panel->setEnabled(false);
        auto *g = new QGridLayout(panel);
        const QStringList heads{QStringLiteral("Sph"), QStringLiteral("Cyl"), QStringLiteral("Ang"),
                                QStringLiteral("Pri"), QStringLiteral("Bas"), QStringLiteral("Add")};
        g->addWidget(new QLabel(QStringLiteral("PD"), panel), 0, 0);
        auto *pd = makeEdit(panel);
        g->addWidget(pd, 0, 1);
        eyeEdits << pd;
        for (int i = 0; i < heads.size(); ++i)
            g->addWidget(new QLabel(heads[i], panel), 1, i + 1);
        for (int eye = 0; eye < 2; ++eye) {
            g->addWidget(new QLabel(eye == 0 ? QStringLiteral("OD") : QStringLiteral("OS"), panel), eye + 2, 0);
            for (int i = 0; i < heads.size(); ++i) {
                auto *e = makeEdit(panel);
                g->addWidget(e, eye + 2, i + 1);
                eyeEdits << e;
            }
        }
        outer->addWidget(panel);
        outer->addStretch(1);
    }

    // Floating pick lists.
    Panel80 = makePanel(this, DBGrid57, Query39, {{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                                                  {QStringLiteral("NAMETRADE"), QStringLiteral("ชื่อสามัญ")}}, 300);
    Panel81 = makePanel(this, DBGrid58, Query8, {{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                                                 {QStringLiteral("NAMECHEM"), QStringLiteral("ชื่อการค้า")},
                                                 {QStringLiteral("NUM"), QStringLiteral("คงเหลือ")}}, 380);
    Panel82 = makePanel(this, DBGrid59, Query1a, {{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                                                  {QStringLiteral("PRICE"), QStringLiteral("ราคา")}}, 340);
    Panel92 = makePanel(this, DBGrid69, QOther, {{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                                                 {QStringLiteral("PRICE"), QStringLiteral("ราคา")}}, 340);
    DBGrid57->setColumnWidth(0, 70);
    DBGrid58->setColumnWidth(0, 70);
    DBGrid58->setColumnWidth(1, 190);
    DBGrid59->setColumnWidth(0, 230);
    DBGrid69->setColumnWidth(0, 230);

    // Wiring.
    connect(DBEdit41, &QLineEdit::textChanged, this, guard(this, [this] { DBEdit41Change(); }));
    connect(Query49, &db::Query::currentRowChanged, this, [this] { fillUsageMemo(); });
    connect(Query38, &db::Query::currentRowChanged, this, [this] { fillResultMemo(); });
    connect(Query39, &db::Query::currentRowChanged, this, guard(this, [this] { DBEdit1Change(); }));
    connect(Button1, &QPushButton::clicked, this, guard(this, [this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guard(this, [this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guard(this, [this] { Button3Click(); }));
    connect(ButtonPrintLab, &QPushButton::clicked, this, [this] { emit printLabSheetRequested(currentTreatId()); });
    connect(PageControl20, &QTabWidget::currentChanged, this, [this] { hidePickLists(); });

    connect(Edit68, &QLineEdit::textChanged, this, guard(this, [this] { Edit68Change(); }));
    connect(DBGrid58, &QTableView::doubleClicked, this, guard(this, [this] { DBGrid58DblClick(); }));
    connect(Button57, &QPushButton::clicked, this, guard(this, [this] { Button57Click(); }));
    connect(Button58, &QPushButton::clicked, this, guard(this, [this] { Button58Click(); }));
    connect(Edit70, &QComboBox::editTextChanged, this, [this](const QString &text) {
        const AmountFieldCheck check = checkAmountField(text);
        if (check.refused) {
            setComboText(Edit70, check.text);
            showMessage(kNotANumberMessage, this);
        }
    });

    connect(Edit73, &QLineEdit::textChanged, this, guard(this, [this] { Edit73Change(); }));
    connect(DBGrid59, &QTableView::doubleClicked, this, guard(this, [this] { pickLab(); }));
    connect(Button60, &QPushButton::clicked, this, guard(this, [this] { Button60Click(); }));
    connect(Button59, &QPushButton::clicked, this, guard(this, [this] { Button59Click(); }));

    connect(Edit96, &QLineEdit::textChanged, this, guard(this, [this] { Edit96Change(); }));
    connect(DBGrid69, &QTableView::doubleClicked, this, guard(this, [this] { pickOther(); }));
    connect(Button67, &QPushButton::clicked, this, guard(this, [this] { Button67Click(); }));
    connect(Button66, &QPushButton::clicked, this, guard(this, [this] { Button66Click(); }));

    for (QObject *o : QList<QObject *>{Label284, Edit68, Edit70, Edit73, Edit96, DBGrid58, TabSheet53,
                                       TabSheet54, TabSheet55, TabSheet61})
        o->installEventFilter(this);
    Edit70->lineEdit()->installEventFilter(this);
}

orders::LineAuthor PastVisitsPage::currentAuthor() const
{
    return author ? author() : orders::LineAuthor{};
}

qint64 PastVisitsPage::currentTreatId() const
{
    return currentKey(Query37, "TREATID");
}

void PastVisitsPage::setEyeVariant(bool on)
{
    m_eyeVariant = on;
    const int at = PageControl20->indexOf(TabSheetEye);
    if (on && at < 0)
        PageControl20->addTab(TabSheetEye, QStringLiteral("ค่าสายตาเพิ่มเติม"));
    else if (!on && at >= 0)
        PageControl20->removeTab(at);
}

void PastVisitsPage::loadPatient(const QString &hn)
{
    m_hn = hn;
    DBEdit36Change();
}

void PastVisitsPage::refresh()
{
    const qint64 shown = currentTreatId();
    showVisitList(m_hn, VisitListRow::Newest);
    // Back on the visit that was shown (its edit follows the row and loads it).
    if (shown != 0 && currentTreatId() != shown && Query37->isOpen())
        Query37->locateExact(QStringLiteral("TREATID"), shown);
}

void PastVisitsPage::visitsChanged(const QString &hn)
{
    if (!m_hn.isEmpty() && hn == m_hn)
        refresh();
}

bool PastVisitsPage::shownVisitStillThere()
{
    if (pastvisits::visitExists(m_conn, currentTreatId()))
        return true;
    showMessage(pastvisits::kVisitGoneMessage, this);
    refresh();
    return false;
}

void PastVisitsPage::DBEdit36Change()
{
    db::Query p(m_conn);
    // No patient: nothing to ask the server.
    if (!m_hn.isEmpty())
        p.reopen(QStringLiteral("select NUMBER, NAMET, NAMEF, NAMEL from patience where NUMBER = :n"),
                 {{QStringLiteral(":n"), m_hn}});
    const auto text = [&p](const char *f) { return p.isEmpty() ? QString() : p.field(QLatin1String(f)).asString(); };
    setEditText(DBEdit37, text("NUMBER"));
    setComboText(DBComboBox4, text("NAMET"));
    setEditText(DBEdit38, text("NAMEF"));
    setEditText(DBEdit39, text("NAMEL"));

    showVisitList(m_hn, VisitListRow::Newest);
}

void PastVisitsPage::showVisitList(const QString &hn, VisitListRow row)
{
    const qint64 before = m_shownTreatId;
    {
        // Reading the list again passes through no row, the first and then
        // the newest: the visit is read once, for the row it ends on.
        const QSignalBlocker quiet(DBEdit41);
        if (hn.isEmpty())
            Query37->close();
        else
            pastvisits::openVisitList(*Query37, hn);
        if (row == VisitListRow::Newest && Query37->isOpen())
            Query37->last();
    }
    // Another visit loads as a row change does, its failure shown here; the
    // visit already shown loads directly, its failure left to the caller.
    if (currentTreatId() == before)
        DBEdit41Change();
    else
        guarded(this, [this] { DBEdit41Change(); });
}

void PastVisitsPage::DBEdit41Change()
{
    const qint64 t = currentTreatId();
    m_shownTreatId = t;
    // No visit shown: its notes and lines are empty without asking.
    const pastvisits::VisitNotes v = t != 0 ? pastvisits::loadVisit(m_conn, t) : pastvisits::VisitNotes{};
    m_shown = v;
    LaDoc->setText(v.doctorName);
    QLineEdit *days[] = {day13, day23, day33, day43, day53, day63};
    for (int i = 0; i < 6; ++i)
        setEditText(days[i], v.vitals.value(i));
    setMemoText(Memo44, v.symptoms);
    setMemoText(Memo45, v.examination);
    setMemoText(Memo46, v.diagnosis);
    setMemoText(Memo47, v.treatment);
    if (t != 0) {
        pastvisits::openVisitLines(*Query38, t, orders::LineType::Lab);
        pastvisits::openVisitLines(*Query49, t, orders::LineType::Drug);
        pastvisits::openVisitLines(*Query54, t, orders::LineType::Other);
    } else {
        Query38->close();
        Query49->close();
        Query54->close();
    }
    fillResultMemo();
    fillUsageMemo();
    if (m_eyeVariant) {
        for (int i = 0; i < eyeEdits.size(); ++i)
            setEditText(eyeEdits[i], v.eyeValues.value(i));
    }
}

void PastVisitsPage::Button1Click()
{
    const qint64 t = currentTreatId();
    if (t != 0 && t == m_shownTreatId) {
        if (!shownVisitStillThere())
            return;
        pastvisits::VisitNotes n;
        n.vitals = QStringList{day13->text(), day23->text(), day33->text(),
                               day43->text(), day53->text(), day63->text()};
        n.symptoms = Memo44->toPlainText();
        n.examination = Memo45->toPlainText();
        n.diagnosis = Memo46->toPlainText();
        n.treatment = Memo47->toPlainText();
        // Only what was corrected here: the session end saves too, and must
        // not put back texts the doctor has changed since the tab read them.
        pastvisits::saveVisitCorrections(m_conn, t, m_shown, n);
    }
    // The list is read again and stands on its first visit.
    if (DBEdit37->text().isEmpty())
        return;
    showVisitList(DBEdit37->text(), VisitListRow::First);
}

void PastVisitsPage::fillUsageMemo()
{
    QStringList use;
    if (Query49->isOpen() && !Query49->isEmpty() && Query49->recNo() >= 0) {
        for (int i = 1; i <= 4; ++i)
            use << Query49->field(QStringLiteral("USE%1").arg(i)).asString();
    }
    Memo22->setPlainText(use.isEmpty() ? QString() : pastvisits::usageMemoText(use));
}

void PastVisitsPage::fillResultMemo()
{
    Memo24->clear();
    if (Query38->isOpen() && !Query38->isEmpty() && Query38->recNo() >= 0)
        Memo24->setPlainText(Query38->field(QStringLiteral("LABDETAIL")).asString());
}

void PastVisitsPage::Button2Click()
{
    const qint64 s = currentKey(Query49, "SELLID");
    if (s == 0 || !shownVisitStillThere())
        return;
    pastvisits::saveUsageLines(m_conn, s, Memo22->toPlainText());
    pastvisits::openVisitLines(*Query49, currentTreatId(), orders::LineType::Drug);
    fillUsageMemo();
}

void PastVisitsPage::Button3Click()
{
    const qint64 s = currentKey(Query38, "SELLID");
    if (s == 0 || !shownVisitStillThere())
        return;
    pastvisits::saveLabResult(m_conn, s, Query38->field(QStringLiteral("NAME")).asString(), Memo24->toPlainText());
    pastvisits::openVisitLines(*Query38, currentTreatId(), orders::LineType::Lab);
    fillResultMemo();
}

void PastVisitsPage::hidePickLists()
{
    Panel80->hide();
    Panel81->hide();
    Panel82->hide();
    Panel92->hide();
}

void PastVisitsPage::showPanelBelow(QWidget *panel, QWidget *anchor, int dx)
{
    QPoint at = anchor->mapTo(this, QPoint(0, anchor->height())) + QPoint(dx, 0);
    at.setX(qBound(0, at.x(), qMax(0, width() - panel->width())));
    at.setY(qBound(0, at.y(), qMax(0, height() - panel->height())));
    panel->move(at);
    panel->show();
    panel->raise();
}

// ---- drug lines -------------------------------------------------------

void PastVisitsPage::showDrugPanels()
{
    if (ComboBox26->currentText() == kGenericMode) {
        showPanelBelow(Panel80, Edit68, Panel81->width());
        showPanelBelow(Panel81, Edit68);
    } else if (ComboBox26->currentText() == kTradeMode) {
        showPanelBelow(Panel81, Edit68);
    }
}

void PastVisitsPage::Label284Click()
{
    showDrugPanels();
    // The generic names, once open, list the trade names of their first row.
    if (ComboBox26->currentText() == kGenericMode)
        pastvisits::openGenericNameList(*Query39, QString());
    else if (ComboBox26->currentText() == kTradeMode)
        pastvisits::openTradeNameList(*Query8, QString());
}

void PastVisitsPage::Edit68Change()
{
    const QString x = Edit68->text();
    // The lists are read below, filtered by the text.
    if (!x.isEmpty() && !CFocus4)
        showDrugPanels();
    if (Panel80->isVisible())
        pastvisits::openGenericNameList(*Query39, x);
    if (Panel81->isVisible())
        pastvisits::openTradeNameList(*Query8, x);
}

void PastVisitsPage::DBEdit1Change()
{
    if (ComboBox26->currentText() != kGenericMode || !Query39->isOpen())
        return;
    const QString g = Query39->isEmpty() ? QString() : Query39->field(QStringLiteral("NAMETRADE")).asString();
    pastvisits::openTradeNamesOfGeneric(*Query8, g);
}

void PastVisitsPage::DBGrid58DblClick()
{
    if (!Query8->isOpen() || Query8->isEmpty())
        return;
    CFocus4 = true;
    hidePickLists();
    setEditText(Edit71, Query8->field(QStringLiteral("CODE")).asString());
    setEditText(Edit68, Query8->field(QStringLiteral("NAMECHEM")).asString());
    setEditText(Edit72, Query8->field(QStringLiteral("NAMETRADE")).asString());
    Label286->setText(Query8->field(QStringLiteral("UNIT")).asString());
    setComboText(Edit70, QStringLiteral("1"));
    Edit70->setFocus();
}

void PastVisitsPage::Button57Click()
{
    hidePickLists();
    const qint64 drugKey = currentKey(Query8, "I");
    if (Edit68->text().isEmpty() || drugKey == 0) {
        showMessage(kNoDrugName, this);
        return;
    }
    // Stock is counted in whole units: a quantity must be a whole number above 0.
    qint64 quantity = 0;
    try {
        const double q = NumberFromText(Edit70->currentText());
        if (q >= 1 && q <= 1e9 && std::floor(q) == q)
            quantity = static_cast<qint64>(q);
    } catch (const ConversionError &) {
    }
    if (Edit70->currentText().isEmpty() || quantity <= 0) {
        showMessage(kNoQuantity, this);
        Edit70->setFocus();
        return;
    }
    const qint64 t = currentTreatId();
    if (t == 0 || !shownVisitStillThere())
        return;
    qint64 sellId = 0;
    try {
        sellId = orders::addDrugLine(m_conn, t, drugKey, quantity, currentAuthor());
    } catch (const orders::StockShort &e) {
        showMessage(e.message(), this);
        Edit70->setFocus();
        return;
    }
    if (sellId == 0)
        return;
    pastvisits::openVisitLines(*Query49, t, orders::LineType::Drug);
    Query49->locateExact(QStringLiteral("SELLID"), sellId);
    Query8->close();   // its stock figures are out of date now
    setEditText(Edit68, QString());
    setComboText(Edit70, QString());
    Label286->clear();
    Edit68->setFocus();
}

void PastVisitsPage::Button58Click()
{
    const qint64 s = currentKey(Query49, "SELLID");
    if (s == 0)
        return;
    // Lines added here carry no register row; a register row stays with the
    // register as it was written.
    orders::removeLine(m_conn, s, orders::RegisterRows::Keep);
    pastvisits::openVisitLines(*Query49, currentTreatId(), orders::LineType::Drug);
    fillUsageMemo();
}

// ---- laboratory and other lines --------------------------------------------

void PastVisitsPage::Edit73Click()
{
    showPanelBelow(Panel82, Edit73);
    pastvisits::openPriceList(*Query1a, orders::LineType::Lab, QString());
}

void PastVisitsPage::Edit73Change()
{
    showPanelBelow(Panel82, Edit73);
    pastvisits::openPriceList(*Query1a, orders::LineType::Lab, Edit73->text());
}

void PastVisitsPage::pickLab()
{
    hidePickLists();
    const QString name = Query1a->isOpen() && !Query1a->isEmpty()
        ? Query1a->field(QStringLiteral("NAME")).asString() : QString();
    setEditText(Edit73, name);
    Button60Click();
}

void PastVisitsPage::Button60Click()
{
    const QString x = Edit73->text();
    const qint64 t = currentTreatId();
    if (x.isEmpty() || t == 0)
        return;   // nothing picked, or no visit shown
    if (!shownVisitStillThere())
        return;
    qint64 sellId = 0;
    try {
        sellId = orders::addPriceListLine(m_conn, t, orders::LineType::Lab, x, currentAuthor());
    } catch (const orders::AlreadyListed &e) {
        showMessage(e.message(), this);
        setEditText(Edit73, QString());
        return;
    }
    if (sellId == 0)
        return;
    // The new test becomes the current line, so the result typed next is its own.
    pastvisits::openVisitLines(*Query38, t, orders::LineType::Lab);
    Query38->locateExact(QStringLiteral("SELLID"), sellId);
    setEditText(Edit73, QString());
    Memo24->clear();
    Panel82->hide();
    Memo24->setFocus();
}

void PastVisitsPage::Button59Click()
{
    const qint64 s = currentKey(Query38, "SELLID");
    if (s == 0)
        return;
    orders::removeLine(m_conn, s);
    pastvisits::openVisitLines(*Query38, currentTreatId(), orders::LineType::Lab);
    fillResultMemo();
}

void PastVisitsPage::Edit96Click()
{
    showPanelBelow(Panel92, Edit96);
    pastvisits::openPriceList(*QOther, orders::LineType::Other, QString());
}

void PastVisitsPage::Edit96Change()
{
    showPanelBelow(Panel92, Edit96);
    pastvisits::openPriceList(*QOther, orders::LineType::Other, Edit96->text());
}

void PastVisitsPage::pickOther()
{
    hidePickLists();
    const QString name = QOther->isOpen() && !QOther->isEmpty()
        ? QOther->field(QStringLiteral("NAME")).asString() : QString();
    setEditText(Edit96, name);
    Button67Click();
}

void PastVisitsPage::Button67Click()
{
    const QString x = Edit96->text();
    const qint64 t = currentTreatId();
    if (x.isEmpty() || t == 0 || !shownVisitStillThere())
        return;
    qint64 sellId = 0;
    try {
        sellId = orders::addPriceListLine(m_conn, t, orders::LineType::Other, x, currentAuthor());
    } catch (const orders::AlreadyListed &e) {
        showMessage(e.message(), this);
        setEditText(Edit96, QString());
        return;
    }
    if (sellId == 0)
        return;
    DBEdit36Change();   // the list is read again and shows the newest visit
    setEditText(Edit96, QString());
    Panel92->hide();
    Edit96->setFocus();
}

void PastVisitsPage::Button66Click()
{
    const qint64 s = currentKey(Query54, "SELLID");
    if (s == 0)
        return;
    orders::removeLine(m_conn, s);
    pastvisits::openVisitLines(*Query54, currentTreatId(), orders::LineType::Other);
}

// ---- keys and clicks ------------------------------------------------------

void PastVisitsPage::mousePressEvent(QMouseEvent *event)
{
    hidePickLists();
    QWidget::mousePressEvent(event);
}

bool PastVisitsPage::eventFilter(QObject *watched, QEvent *event)
{
    const auto moveIn = [](db::Query *q, int key) {
        if (!q->isOpen())
            return;
        if (key == Qt::Key_Down)
            q->next();
        else
            q->prior();
    };
    const QEvent::Type type = event->type();

    if (watched == TabSheet53 || watched == TabSheet54 || watched == TabSheet55 || watched == TabSheet61) {
        if (type == QEvent::MouseButtonPress)
            hidePickLists();
        return false;
    }
    if (watched == Label284 && type == QEvent::MouseButtonPress) {
        guarded(this, [this] { Label284Click(); });
        // Taken here: a label passes the press on to its tab sheet, whose
        // mouse-down would close the lists just opened.
        return true;
    }
    if (watched == Edit68) {
        if (type == QEvent::FocusIn) {
            CFocus4 = false;
        } else if (type == QEvent::MouseButtonPress) {
            CFocus4 = false;
            guarded(this, [this] { Label284Click(); });
        } else if (type == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
                moveIn(ComboBox26->currentText() == kGenericMode ? Query39 : Query8, k->key());
                return true;
            }
            if (isEnterKey(k)) {
                guarded(this, [this] { DBGrid58DblClick(); });
                return true;
            }
        }
        return false;
    }
    if (watched == DBGrid58 && type == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent *>(event))) {
        guarded(this, [this] { DBGrid58DblClick(); });
        return true;
    }
    if ((watched == Edit70 || watched == Edit70->lineEdit()) && type == QEvent::KeyPress
        && isEnterKey(static_cast<QKeyEvent *>(event))) {
        guarded(this, [this] { Button57Click(); });
        return true;
    }
    if (watched == Edit73 || watched == Edit96) {
        const bool lab = watched == Edit73;
        if (type == QEvent::MouseButtonPress) {
            guarded(this, [this, lab] { lab ? Edit73Click() : Edit96Click(); });
        } else if (type == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
                moveIn(lab ? Query1a : QOther, k->key());
                static_cast<QLineEdit *>(watched)->selectAll();
                return true;
            }
            if (isEnterKey(k)) {
                guarded(this, [this, lab] { lab ? pickLab() : pickOther(); });
                return true;
            }
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
