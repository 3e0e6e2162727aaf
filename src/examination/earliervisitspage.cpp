/*
 * Builds and drives the earlier-visits page. A number in Edit61 opens that patient's visit list in
 * Query4, and each change of its current row loads the chosen visit into m_visit, the boxes, the
 * memos, the three line queries and the sum labels. Every write goes through m_guard: the page's
 * notes, drug and usage writes, and the lab and procedure tabs that share it. Its check compares
 * the visit's locked stamp with the one m_visit was read with, advance gives a new stamp,
 * committed adopts it and reports it through visitWritten, and closed tells the refusal and reads
 * the list again. visitWrittenHere lets this desk's visit page pass on its own stamp change, so a
 * later write here is not refused.
 */
#include "examination/earliervisitspage.h"

#include "ui/formbuild.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "examination/currentvisit.h"
#include "visit/drugpicker.h"
#include "examination/ordertab.h"
#include "visit/picklist.h"
#include "examination/widgets.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "visit/examqueue.h"
#include "visit/patientprints.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <utility>

using namespace doctorwindow;

namespace {

// Object names given to the drug picker's controls when buildDrugPage creates it.
const DrugPickerNames kDrugNames{"ComboBox25", "Label279", "Edit75", "Edit76", "Label281", "Edit78", "Edit77",
                                 "Panel56",    "DBGrid54", "Query8", "Panel78",  "DBGrid55", "Query39"};

// Key of the query's current row, or 0 when the query is closed or has no current row (recNo below
// 0). Callers take 0 as nothing chosen.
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
    // No stamp means the visit's row is not found; a different stamp means someone wrote the visit
    // since this page loaded it. Either case throws VisitClosed with its state.
    m_guard.check = [this](db::Connection &c) {
        const std::optional<qint64> stamp = pastvisits::lockVisitStamp(c, m_visit.treatId);
        if (!stamp)
            throw visitpage::VisitClosed(visitpage::VisitState::Gone);
        // Today's visit written at the doctor's page or reception since this
        // page read it, or any visit at another desk.
        if (*stamp != m_visit.notes.stamp)
            throw visitpage::VisitClosed(visitpage::VisitState::Changed);
    };
    // The new stamp waits in m_newStamp. m_visit keeps the stamp it was read with until committed
    // adopts the new one.
    m_guard.advance = [this](db::Connection &c) { m_newStamp = restampVisit(c, m_visit.treatId); };
    m_guard.committed = [this] {
        // std::exchange adopts the new stamp and returns the old one, so visitWritten gets both.
        const qint64 before = std::exchange(m_visit.notes.stamp, m_newStamp);
        if (visitWritten)
            visitWritten(m_visit.treatId, before, m_newStamp);
    };
    // The message comes first, then readVisitAgain reloads the list and stands on the same visit,
    // so the page shows what is stored now.
    m_guard.closed = [this](const visitpage::VisitClosed &e) {
        showMessage(e.message(), this);
        readVisitAgain();
    };
    resize(671, 565);

    makeLabel(this, "Label190b", QStringLiteral("รหัส"), QRect(4, 4, 34, 24));
    Edit61 = makeEdit(this, "Edit61", QRect(40, 4, 100, 24), QStringLiteral("รหัสคนไข้"));
    Edit65 = makeEdit(this, "Edit65", QRect(146, 4, 80, 24), QStringLiteral("คำนำหน้า"));
    Edit62 = makeEdit(this, "Edit62", QRect(230, 4, 170, 24), QStringLiteral("ชื่อ"));
    Edit64 = makeEdit(this, "Edit64", QRect(404, 4, 190, 24), QStringLiteral("นามสกุล"));

    Query4 = new db::Query(conn, this);
    Query4->setObjectName(QStringLiteral("Query4"));
    Query4Model = new db::QueryModel(Query4, this);
    Query4Model->setColumns({{QStringLiteral("TREATDATE"), QStringLiteral("วันที่"), db::QueryModel::Format::Date}});
    DBGrid3 = makeGrid(this, "DBGrid3", Query4Model);
    DBGrid3->horizontalHeader()->hide();
    DBGrid3->setGeometry(4, 34, 140, 330);
    makeLabel(this, "Label193", QStringLiteral("แพทย์"), QRect(4, 368, 140, 22));
    DBEdit15 = makeEdit(this, "DBEdit15", QRect(4, 390, 140, 24), QStringLiteral("แพทย์"));
    // Read-only because SpeedButton160Click never reads this box, so an edit here would not be
    // saved.
    DBEdit15->setReadOnly(true);

    QLineEdit **days[] = {&day11, &day21, &day31, &day41, &day51, &day61};
    const char *dayNames[] = {"day11", "day21", "day31", "day41", "day51", "day61"};
    const char *unitNames[] = {"Label196", "Label197", "Label220", "Label221", "Label224", "Label226"};
    for (int i = 0; i < 6; ++i) {
        // Two rows of three, 170 pixels apart: i = 4 gives x = 150 + 1*170 = 320 and y = 34 + 1*28
        // = 62.
        const int x = 150 + (i % 3) * 170, y = 34 + (i / 3) * 28;
        dayCaption[i] = makeLabel(this, "", kVitalCaptions[i], QRect(x, y, 56, 24));
        *days[i] = makeEdit(this, dayNames[i], QRect(x + 56, y, 56, 24), kVitalCaptions[i]);
        dayUnit[i] = makeLabel(this, unitNames[i], kVitalUnits[i], QRect(x + 114, y, 56, 24));
    }
    // The OD and OS markers sit beside the two rows of vital boxes; applyEyeLayout shows them only
    // in the eye variant.
    lbOD2 = makeLabel(this, "lbOD2", QStringLiteral("OD"), QRect(632, 34, 36, 24));
    lbOS2 = makeLabel(this, "lbOS2", QStringLiteral("OS"), QRect(632, 62, 36, 24));
    lbOD2->hide();
    lbOS2->hide();

    PageControl8 = new QTabWidget(this);
    PageControl8->setObjectName(QStringLiteral("PageControl8"));
    PageControl8->setGeometry(150, 92, 517, 400);
    TabSheet11 = addSheet(PageControl8, "TabSheet11", QStringLiteral("บันทีกการรักษา"));
    TabSheet12 = addSheet(PageControl8, "TabSheet12", QStringLiteral("รายการยา"));
    TabSheet13 = addSheet(PageControl8, "TabSheet13", QStringLiteral("รายการแล็บ"));
    TabSheet60 = addSheet(PageControl8, "TabSheet60", QStringLiteral("หัตถการและอื่นๆ"));
    TabSheetEye2 = addSheet(PageControl8, "TabSheetEye2", QStringLiteral("ค่าสายตาเพิ่มเติม"));
    for (QWidget *s : {TabSheet11, TabSheet12, TabSheet13, TabSheet60, TabSheetEye2})
        s->resize(509, 368);

    // The labels start at zero sums. DB110Change rewrites all five on every load, also when no
    // visit is chosen.
    EdTotal2B = makeLabel(this, "EdTotal2B", earliervisits::feeLabel(0), QRect(4, 500, 210, 24));
    LaPD = makeLabel(this, "LaPD", visitpage::drugLabel(0), QRect(218, 500, 210, 24));
    LaPL = makeLabel(this, "LaPL", visitpage::labLabel(0), QRect(432, 500, 235, 24));
    LaPO = makeLabel(this, "LaPO", visitpage::otherLabel(0), QRect(4, 528, 300, 24));
    LaTotal = makeLabel(this, "LaTotal", visitpage::totalLabel(0), QRect(308, 528, 359, 24));
    QFont bold = LaTotal->font();
    bold.setBold(true);
    LaTotal->setFont(bold);

    // Both builders place their controls on TabSheet11 and TabSheet12, so they must run after the
    // tabs are created.
    buildNotesPage();
    buildDrugPage();

    Query20 = new db::Query(conn, this);
    Query20->setObjectName(QStringLiteral("Query20"));
    // The lab and procedure tabs each get their own line query, which DB110Change reopens for the
    // chosen visit.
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
        // Lines go to the visit the page read, which the guard knows.
        tab->treatId = [this] { return m_visit.treatId; };
        // Tab writes run through the same check, advance, committed and closed steps, whose
        // lambdas capture this page, so they move m_visit's stamp too.
        tab->guard = m_guard;
        // The author is read at each write, so one set after construction is still used. Without
        // one, the line gets a default LineAuthor.
        tab->author = [this] { return author ? author() : orders::LineAuthor{}; };
    }
    // A stored lab line reloads the visit so the sums and labels follow it; the key passed in is
    // not used.
    labTab->changed = [this](qint64) { DB110Change(); };
    // After a procedure the page goes back to the queue's patient, as it
    // always has; the line itself went to the visit chosen before.
    otherTab->changed = [this](qint64) {
        DBEdit21Change();
        DB110Change();
    };

    // Eye values: shown only.
    auto *eyePanel = new QWidget(TabSheetEye2);
    // Disabling the panel disables every eye box in it, so they only show what DB110Change writes.
    eyePanel->setGeometry(0, 0, 509, 200);
    eyePanel->setEnabled(false);
    makeLabel(eyePanel, "LabelPD2", QStringLiteral("PD"), QRect(8, 8, 60, 24));
    // DB110Change fills eyeEdits[i] from eyeValues index i, so the order of appends sets where
    // each value lands: 0 is PD, 1 to 6 are OD, 7 to 12 are OS.
    eyeEdits << makeEdit(eyePanel, "edtPD2", QRect(70, 8, 70, 24), QStringLiteral("PD"));
    const QStringList heads = {QStringLiteral("Sph"), QStringLiteral("Cyl"), QStringLiteral("Axis"),
                               QStringLiteral("Prism"), QStringLiteral("Base"), QStringLiteral("Add")};
    const char *od[] = {"edtOD_Sph2", "edtOD_Cyl2", "edtOD_Ang2", "edtOD_Pri2", "edtOD_Bas2", "edtOD_Add2"};
    const char *os[] = {"edtOS_Sph2", "edtOS_Cyl2", "edtOS_Ang2", "edtOS_Pri2", "edtOS_Bas2", "edtOS_Add2"};
    makeLabel(eyePanel, "LabelOD2", QStringLiteral("OD"), QRect(8, 68, 60, 24));
    makeLabel(eyePanel, "LabelOS2", QStringLiteral("OS"), QRect(8, 96, 60, 24));
    for (int i = 0; i < 6; ++i) {
        // Columns are 72 pixels apart: i = 5 puts the Add column at x = 70 + 360 = 430.
        makeLabel(eyePanel, "", heads[i], QRect(70 + i * 72, 40, 68, 24));
        eyeEdits << makeEdit(eyePanel, od[i], QRect(70 + i * 72, 68, 68, 24), QStringLiteral("OD ") + heads[i]);
    }
    for (int i = 0; i < 6; ++i)
        eyeEdits << makeEdit(eyePanel, os[i], QRect(70 + i * 72, 96, 68, 24), QStringLiteral("OS ") + heads[i]);

    connect(Edit61, &QLineEdit::textChanged, this, handler(this, [this] { Edit61Change(); }));
    // Any change of Query4's current row loads the visit it stands on; this is also how a freshly
    // opened list gets its first visit loaded.
    connect(Query4, &db::Query::currentRowChanged, this, handler(this, [this] { DB110Change(); }));
    connect(PageControl8, &QTabWidget::currentChanged, this, [this] { hidePickLists(); });
    for (QWidget *s : {TabSheet11, TabSheet12, TabSheet13, TabSheet60})
        s->installEventFilter(this);
    // Starts in the plain layout with the eye tab hidden; the window calls applyEyeLayout again
    // with the workstation's variant.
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
        // A 2x2 grid: i = 3 gives x = 6 + 252 = 258 and y = 4 + 160 = 164, with the memo 24 pixels
        // below its caption.
        const int x = 6 + (i % 2) * 252, y = 4 + (i / 2) * 160;
        makeLabel(p, "", captions[i], QRect(x, y, 240, 22));
        *memos[i] = makeMemo(p, names[i], QRect(x, y + 24, 244, 130), captions[i]);
    }
    SpeedButton160 = makeButton(p, "SpeedButton160", QStringLiteral("บันทึก"), QRect(6, 330, 100, 30));
    connect(SpeedButton160, &QPushButton::clicked, this, handler(this, [this] { SpeedButton160Click(); }));
}

void EarlierVisitsPage::buildDrugPage()
{
    QWidget *p = TabSheet12;
    // The picker's controls are taken over under their own names so the rest of the page can place
    // and read them.
    DrugPickerOptions options = DrugPickerOptions::earlierVisit(this, m_conn);
    options.handlerScope = runBusy;
    picker = new DrugPicker(p, kDrugNames, options);
    ComboBox25 = picker->mode;
    Label279 = picker->caption;
    Edit75 = picker->name;
    Edit76 = picker->quantity;
    Label281 = picker->unit;
    Edit77 = picker->generic;
    Edit78 = picker->code;
    Query39 = picker->genericQuery;
    Query8 = picker->tradeQuery;
    Panel78 = picker->genericPanel;
    Panel56 = picker->tradePanel;
    ComboBox25->setGeometry(6, 6, 120, 26);
    ComboBox25->setAccessibleName(QStringLiteral("ค้นหาจาก"));
    Label279->setGeometry(132, 6, 40, 26);
    Label279->setCursor(Qt::PointingHandCursor);
    Edit75->setGeometry(174, 6, 180, 26);
    Edit76->setGeometry(360, 6, 64, 26);
    Label281->setGeometry(430, 6, 74, 26);
    Label281->clear();
    // The picker's own add request takes the same path as the + button.
    connect(picker, &DrugPicker::addRequested, this, handler(this, [this] { Button45Click(); }));

    Button45 = makeButton(p, "Button45", QStringLiteral("+"), QRect(6, 38, 34, 26), QStringLiteral("บันทึก"));
    Button47 = makeButton(p, "Button47", QStringLiteral("-"), QRect(44, 38, 34, 26), QStringLiteral("ลบข้อมูล"));

    Query5 = new db::Query(m_conn, this);
    Query5->setObjectName(QStringLiteral("Query5"));
    auto *model = new db::QueryModel(Query5, this);
    model->setColumns({{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                       {QStringLiteral("QUANTITY"), QStringLiteral("จำนวน"), db::QueryModel::Format::Number},
                       {QStringLiteral("UNIT"), QStringLiteral("หน่วย")},
                       {QStringLiteral("PRICE"), QStringLiteral("ราคา"), db::QueryModel::Format::Money},
                       {QStringLiteral("PRICETOTAL"), QStringLiteral("รวม"), db::QueryModel::Format::Money}});
    DBGrid4 = makeGrid(p, "DBGrid4", model);
    DBGrid4->setGeometry(6, 70, 497, 180);
    // Only the first four columns get widths; the PRICETOTAL column keeps its default.
    const int widths[] = {170, 60, 60, 90};
    for (int i = 0; i < 4; ++i)
        DBGrid4->setColumnWidth(i, widths[i]);
    makeLabel(p, "Label283", QStringLiteral("วิธีใช้"), QRect(6, 254, 100, 22));
    // The chosen line's usage, not the toolbar's help button "วิธีใช้".
    Memo11 = makeMemo(p, "Memo11", QRect(6, 276, 450, 86), QStringLiteral("วิธีใช้ของรายการยาที่เลือก"));
    SpeedButton161 = makeButton(p, "SpeedButton161", QStringLiteral("+"), QRect(462, 276, 40, 26), QStringLiteral("บันทึก"));
    SpeedButton161->setAccessibleName(QStringLiteral("บันทึกวิธีใช้"));

    connect(Button45, &QPushButton::clicked, this, handler(this, [this] { Button45Click(); }));
    connect(Button47, &QPushButton::clicked, this, handler(this, [this] { Button47Click(); }));
    // Each move in the drug lines shows that line's usage in Memo11.
    connect(Query5, &db::Query::currentRowChanged, this, handler(this, [this] { DBEdit20Change(); }));
    connect(SpeedButton161, &QPushButton::clicked, this, handler(this, [this] { SpeedButton161Click(); }));
}

void EarlierVisitsPage::applyEyeLayout(bool eye)
{
    // DB110Change reads m_eye and fills the eye boxes only while it is true.
    m_eye = eye;
    PageControl8->setTabVisible(PageControl8->indexOf(TabSheetEye2), eye);
    lbOD2->setVisible(eye);
    lbOS2->setVisible(eye);
    QLineEdit *const d[] = {day11, day21, day31, day41, day51, day61};
    // In the eye variant the six vital boxes are labelled as eye values.
    labelVitalBoxes(dayCaption, dayUnit, d, eye);
}

qint64 EarlierVisitsPage::currentTreatId() const
{
    // This can differ from m_visit.treatId, which is the visit last loaded.
    return keyOf(Query4, "TREATID");
}

bool EarlierVisitsPage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A click on any of the four visit sheets closes the floating pick lists. Returning false lets
    // the click go on to the sheet.
    if (watched == TabSheet11 || watched == TabSheet12 || watched == TabSheet13 || watched == TabSheet60) {
        if (type == QEvent::MouseButtonPress)
            hidePickLists();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void EarlierVisitsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // std::exchange clears the flag whether or not a visit is shown, so one visitWrittenHere
    // causes at most one reload.
    if (std::exchange(m_readAgain, false) && m_visit.treatId != 0)
        guarded(this, [this] { DB110Change(); });
}

void EarlierVisitsPage::visitWrittenHere(qint64 treatId, qint64 before, qint64 after)
{
    // Only a write of the shown visit, made on top of the very stamp this page read, is taken.
    // Otherwise the old stamp stays, and the next write here is refused by check.
    if (treatId == 0 || treatId != m_visit.treatId || m_visit.notes.stamp != before)
        return;
    // Its own desk's write: nothing the page shows was written elsewhere.
    // A correction being typed here stays; the page reads the visit again
    // when it next comes to the front.
    m_visit.notes.stamp = after;
    // Example: a hidden page sets m_readAgain to true, and the next showEvent calls DB110Change
    // once. A visible page sets it to false and rereads nothing.
    m_readAgain = !isVisible();
}

void EarlierVisitsPage::readVisitAgain()
{
    // Kept before Edit61Change, which reopens the list on its first visit and loads that one into
    // m_visit.
    const qint64 t = m_visit.treatId;
    Edit61Change();
    // Only when the reopened list did not land on it. When locateExact finds the former visit, the
    // row change loads it again.
    if (t != 0 && currentTreatId() != t)
        Query4->locateExact(QStringLiteral("TREATID"), t);
}

void EarlierVisitsPage::hidePickLists()
{
    FloatingPickList::hideAllIn(this);
}

// ---------------------------------------------------------------- patient and visits

void EarlierVisitsPage::DBEdit21Change()
{
    // Without a queuePatient callback the page acts as if the queue were empty.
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
    // An unknown number gives three empty names, so the boxes are cleared rather than left with
    // the previous patient.
    setEditText(Edit65, names.value(0));
    setEditText(Edit62, names.value(1));
    setEditText(Edit64, names.value(2));
}

void EarlierVisitsPage::clearShown()
{
    // Resetting m_visit sets treatId and all sums to 0. The page's own writes then stop at their
    // treatId checks, and the labels below show zero.
    m_visit = {};
    for (QLineEdit *d : {day11, day21, day31, day41, day51, day61, DBEdit15})
        setEditText(d, QString());
    for (QPlainTextEdit *m : {Memo34, Memo35, Memo42, Memo43})
        setMemoText(m, QString());
    // Closed line queries empty the three grids; keyOf then returns 0 for Query5, so delete and
    // usage-save do nothing.
    for (db::Query *q : {Query5, Query20, Query54})
        q->close();
}

void EarlierVisitsPage::DB110Change()
{
    // The list's current row decides, not m_visit; 0 means the list is closed or has no current
    // row.
    const qint64 t = currentTreatId();
    if (t == 0) {
        clearShown();
    } else {
        // The loaded notes carry the stamp that m_guard's check compares with at every later
        // write.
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
        // Each line query opens on the same visit with its own line type, so the drug, lab and
        // procedure grids split the visit's lines between them.
        pastvisits::openVisitLines(*Query5, t, orders::LineType::Drug);
        pastvisits::openVisitLines(*Query20, t, orders::LineType::Lab);
        pastvisits::openVisitLines(*Query54, t, orders::LineType::Other);
        // Without the eye variant the eye boxes keep what they held.
        if (m_eye)
            for (int i = 0; i < eyeEdits.size(); ++i)
                setEditText(eyeEdits[i], n.eyeValues.value(i));
    }
    // Written on both branches, so clearing also shows zero sums; the total leaves the discount
    // out.
    EdTotal2B->setText(earliervisits::feeLabel(m_visit.feeSatang));
    LaPD->setText(visitpage::drugLabel(m_visit.drugSatang));
    LaPL->setText(visitpage::labLabel(m_visit.labSatang));
    LaPO->setText(visitpage::otherLabel(m_visit.otherSatang));
    LaTotal->setText(visitpage::totalLabel(earliervisits::totalSatang(m_visit)));
}

void EarlierVisitsPage::SpeedButton160Click()
{
    // The write goes to m_visit, the visit last loaded, even if the list cursor has moved since. A
    // refused run returns before the relisting below, since closed has already read the list
    // again.
    const qint64 t = m_visit.treatId;
    if (t == 0)
        return;
    // No read before the write: in an outage a read ends the step as a read,
    // untold once the outage is, while the write's own lock tells it and
    // also finds a visit removed meanwhile.
    pastvisits::VisitNotes edited = m_visit.notes;
    QLineEdit *d[] = {day11, day21, day31, day41, day51, day61};
    for (int i = 0; i < 6; ++i)
        edited.vitals[i] = d[i]->text();
    edited.symptoms = memoText(Memo34);
    edited.examination = memoText(Memo35);
    edited.diagnosis = memoText(Memo42);
    edited.treatment = memoText(Memo43);
    // Only what was corrected here, and only to the visit as this page read
    // it; nothing corrected writes nothing.
    if (pastvisits::hasVisitCorrections(m_visit.notes, edited)
        && !m_guard.run(m_conn, [&] { pastvisits::saveVisitCorrections(m_conn, t, m_visit.notes, edited); }))
        return;
    // The list is read again and stands on its first visit.
    Edit61Change();
}

// ---------------------------------------------------------------- drug lines

void EarlierVisitsPage::Button45Click()
{
    // Takes the picker's drug and quantity, handing it a callback that closes the pick lists; no
    // entry ends the step.
    const auto entry = picker->takeEntry(this, [this] { hidePickLists(); });
    if (!entry)
        return;
    // The line goes to m_visit, not to the row the list cursor stands on.
    const qint64 t = m_visit.treatId;
    if (t == 0)
        return;   // no visit chosen: nothing, silently
    // sellId keeps 0 unless addDrugLine returns a key. A 0 after a stored run is taken as no
    // treatment to add to: the message is shown and the list read again.
    qint64 sellId = 0;
    try {
        // The line writes no register row: the register keeps what the
        // visit itself recorded.
        if (!m_guard.run(m_conn, [&] {
                sellId = orders::addDrugLine(m_conn, t, entry->drug, entry->quantity,
                                             author ? author() : orders::LineAuthor{});
            }))
            return;
    } catch (const orders::StockShort &e) {
        // A stock shortfall is told by the picker, and nothing is reloaded.
        picker->refuseStock(e, this);
        return;
    }
    if (sellId == 0) {
        showMessage(kNoTreatmentMessage, this);
        Edit61Change();
        return;
    }
    // The reload reopens Query5, so it must come first; only then can locateExact find the new
    // line by SELLID and put the cursor on it.
    DB110Change();
    Query5->locateExact(QStringLiteral("SELLID"), sellId);
    picker->entryAdded();
}

void EarlierVisitsPage::Button47Click()
{
    // The line under Query5's cursor; 0 when the query is closed or empty, which ends the step.
    const qint64 s = keyOf(Query5, "SELLID");
    if (s == 0)
        return;
    // The units go back to the line's own drug; a register row stays.
    if (!m_guard.run(m_conn, [&] { orders::removeLine(m_conn, s, orders::RegisterRows::Keep); }))
        return;
    // The reload shows the line gone and the sums lowered.
    DB110Change();
}

void EarlierVisitsPage::DBEdit20Change()
{
    // With no current drug line, a closed query included, the usage memo is emptied.
    if (keyOf(Query5, "SELLID") == 0) {
        setMemoText(Memo11, QString());
        return;
    }
    QStringList use;
    // The fields are read in order: i from 1 to 4 gives USE1, USE2, USE3 and USE4.
    for (int i = 1; i <= 4; ++i)
        use << Query5->field(QStringLiteral("USE%1").arg(i)).asString();
    setMemoText(Memo11, pastvisits::usageMemoText(use));
}

void EarlierVisitsPage::SpeedButton161Click()
{
    // Saved to the line under Query5's cursor, whose USE fields Memo11 was filled from.
    const qint64 s = keyOf(Query5, "SELLID");
    if (s == 0)
        return;
    if (!m_guard.run(m_conn, [&] { pastvisits::saveUsageLines(m_conn, s, Memo11->toPlainText()); }))
        return;
    // Query5 is read again, keyed on SELLID, so it shows the usage as stored.
    Query5->refresh(QStringLiteral("SELLID"));
}
