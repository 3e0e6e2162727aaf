/*
 * A floating repeat-medication frame for copying drug lines from a patient's past visits into the
 * current visit. A patient is found by number, first name or surname through a pick list. Qrm1
 * then lists that patient's visits, and each row change reloads Qrm2 with the selected visit's
 * drug lines. One line or a whole visit is copied under `guard`, passing the current visit's
 * patient data for the register, and `changed` tells the window. m_filling blocks searches while
 * the boxes are filled from code.
 */
#include "examination/repeatmedication.h"

#include "db/query.h"
#include "db/querymodel.h"
#include "examination/doctorqueue.h"
#include "visit/picklist.h"
#include "examination/widgets.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "ui/panelfocus.h"
#include "visit/patientprints.h"
#include "visit/pastvisitstore.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace doctorwindow;

RepeatMedicationPage::RepeatMedicationPage(QWidget *parent, db::Connection &conn)
    : QFrame(parent), m_conn(conn)
{
    setObjectName(QStringLiteral("PCRM"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *title = new QLabel(QStringLiteral("RM"), this);
    title->setGeometry(8, 2, 280, 20);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    // Captions above their boxes, two rows.
    const struct { QLineEdit **box; const char *name; QString caption; QRect r; } boxes[] = {
        {&EHn, "EHn", QStringLiteral("รหัสคนไข้"), QRect(8, 42, 100, 24)},
        {&Edit67, "Edit67", QStringLiteral("คำนำหน้า"), QRect(112, 42, 70, 24)},
        {&Ename, "Ename", QStringLiteral("ชื่อ"), QRect(8, 90, 136, 24)},
        {&Edit69, "Edit69", QStringLiteral("นามสกุล"), QRect(148, 90, 136, 24)},
    };
    // Each caption sits in a 20-pixel row directly above its box, at the same x and width.
    for (const auto &b : boxes) {
        auto *l = new QLabel(b.caption, this);
        l->setGeometry(b.r.x(), b.r.y() - 20, b.r.width(), 20);
        *b.box = new QLineEdit(this);
        (*b.box)->setObjectName(QLatin1String(b.name));
        (*b.box)->setAccessibleName(b.caption);
        (*b.box)->setGeometry(b.r);
        (*b.box)->installEventFilter(this);
    }
    // The title box is not searchable; only number, first name and surname filter the pick list.
    for (QLineEdit *box : {EHn, Ename, Edit69})
        connect(box, &QLineEdit::textChanged, this, handler(this, [this, box] { searchChanged(box); }));

    Qrm1 = new db::Query(m_conn, this);
    Qrm1->setObjectName(QStringLiteral("Qrm1"));
    auto *visits = new db::QueryModel(Qrm1, this);
    visits->setColumns({{QStringLiteral("TREATDATE"), QStringLiteral("วันที่"), db::QueryModel::Format::Date}});
    DBGrid49 = makeGrid(this, "DBGrid49", visits, QRect(8, 120, 280, 140));
    // Each move in the visit list reloads the drug lines of the visit now selected.
    connect(Qrm1, &db::Query::currentRowChanged, this, handler(this, [this] { DBEdit57Change(); }));

    Qrm2 = new db::Query(m_conn, this);
    Qrm2->setObjectName(QStringLiteral("Qrm2"));
    auto *lines = new db::QueryModel(Qrm2, this);
    lines->setColumns({{QStringLiteral("NAME"), QStringLiteral("รายการ")}});
    auto *drugsTitle = new QLabel(QStringLiteral("ชื่อยา"), this);
    drugsTitle->setGeometry(8, 264, 280, 20);
    DBGrid50 = makeGrid(this, "DBGrid50", lines, QRect(8, 284, 280, 190));
    // Filtered so Enter on the lines grid copies the current line.
    DBGrid50->installEventFilter(this);
    popup = new QMenu(DBGrid50);
    N2 = popup->addAction(QStringLiteral("คัดลอก"));
    N2->setObjectName(QStringLiteral("N2"));
    N1 = popup->addAction(QStringLiteral("คัดลอกทั้งหมด"));
    N1->setObjectName(QStringLiteral("N1"));
    DBGrid50->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid50, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popup->popup(DBGrid50->viewport()->mapToGlobal(at)); });
    connect(N2, &QAction::triggered, this, handler(this, [this] { N2Click(); }));
    connect(N1, &QAction::triggered, this, handler(this, [this] { N1Click(); }));
    // A double click copies the current line, the same as the first menu entry.
    connect(DBGrid50, &QTableView::doubleClicked, this, handler(this, [this] { N2Click(); }));

    Button52 = new QPushButton(QStringLiteral("คัดลอกทั้งหมด"), this);
    Button52->setObjectName(QStringLiteral("Button52"));
    Button52->setGeometry(8, 480, 136, 28);
    connect(Button52, &QPushButton::clicked, this, handler(this, [this] { N1Click(); }));
    Button53 = new QPushButton(QStringLiteral("ปิด"), this);
    Button53->setObjectName(QStringLiteral("Button53"));
    Button53->setGeometry(152, 480, 136, 28);
    connect(Button53, &QPushButton::clicked, this, handler(this, [this] { Button53Click(); }));

    Query50 = new db::Query(m_conn, this);
    Query50->setObjectName(QStringLiteral("Query50"));
    // The list has no anchor box; showPickList places it under the boxes.
    Panel75 = new FloatingPickList(this, nullptr, Query50,
                                   {{QStringLiteral("NUMBER"), QStringLiteral("รหัส")},
                                    {QStringLiteral("NAMET"), QString()},
                                    {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ")},
                                    {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล")}},
                                   "Panel75");
    Panel75->grid()->setObjectName(QStringLiteral("DBGrid51"));
    connect(Panel75, &FloatingPickList::picked, this, handler(this, [this] { pickPatient(); }));
    // Opened from "RM" on another page: the keys come here, and go back on closing.
    PanelFocus::watch(this, EHn);
    closeOnEscape(this, handler(this, [this] { Button53Click(); }));
    // Starts hidden; RMClick shows it.
    hide();
}

orders::RegisterPatient RepeatMedicationPage::registerPatient() const
{
    // Empty register data when there is no visit callback or no loaded visit.
    const visitpage::LoadedVisit *v = visit ? visit() : nullptr;
    if (!v)
        return {};
    return {v->namet, v->namef, v->namel, v->ageText, v->address, v->idCard};
}

void RepeatMedicationPage::listVisits(const QString &hn)
{
    pastvisits::openVisitList(*Qrm1, hn);
    // Moves to the last row of the visit list so its grid starts there.
    Qrm1->last();
}

void RepeatMedicationPage::RMClick()
{
    const visitpage::LoadedVisit *v = visit ? visit() : nullptr;
    show();
    raise();
    Panel75->hide();
    {
        // The boxes are filled from code here, so searchChanged must ignore these writes.
        m_filling = true;
        // With no loaded visit every box is emptied and the visit list is opened for an empty
        // number.
        setEditText(EHn, v ? v->hn : QString());
        setEditText(Edit67, v ? v->namet : QString());
        setEditText(Ename, v ? v->namef : QString());
        setEditText(Edit69, v ? v->namel : QString());
        m_filling = false;
    }
    listVisits(EHn->text());
}

void RepeatMedicationPage::DBEdit57Change()
{
    const qint64 t = Qrm1->isOpen() && Qrm1->recNo() >= 0 ? Qrm1->field(QStringLiteral("TREATID")).asInt64() : 0;
    // No selected visit closes the lines dataset instead of leaving another visit's lines shown.
    if (t == 0) {
        Qrm2->close();
        return;
    }
    pastvisits::openVisitLines(*Qrm2, t, orders::LineType::Drug);
    Qrm2->last();
}

void RepeatMedicationPage::N2Click()
{
    const visitpage::LoadedVisit *v = visit ? visit() : nullptr;
    // Copying needs a loaded visit that exists and a selected source line.
    if (!v || !v->hasVisit() || !Qrm2->isOpen() || Qrm2->recNo() < 0)
        return;
    const qint64 source = Qrm2->field(QStringLiteral("SELLID")).asInt64();
    const orders::RegisterPatient patient = registerPatient();
    qint64 id = 0;
    const qint64 treatId = v->treatId;
    try {
        if (!guard.run(m_conn, [&] {
                id = orders::copyDrugLine(m_conn, source, treatId, author ? author() : orders::LineAuthor{}, &patient);
            }))
            return;
    } catch (const AppError &e) {
        // Only a short stock or a refused drug is shown here; every other error is rethrown to the
        // handler.
        if (!dynamic_cast<const orders::StockShort *>(&e) && !dynamic_cast<const orders::DrugRefused *>(&e))
            throw;
        showMessage(e.message(), this);
        return;
    }
    // A zero id means the target visit no longer exists.
    if (id == 0) {
        showMessage(kNoTreatmentMessage, this);
        return;
    }
    Qrm2->refresh(QStringLiteral("SELLID"));   // copying from today's visit lists the copy too
    if (changed)
        changed(id);
}

void RepeatMedicationPage::N1Click()
{
    const visitpage::LoadedVisit *v = visit ? visit() : nullptr;
    // The source is the visit selected in the visit list, not the selected line.
    const qint64 source = Qrm1->isOpen() && Qrm1->recNo() >= 0 ? Qrm1->field(QStringLiteral("TREATID")).asInt64() : 0;
    if (!v || !v->hasVisit() || source == 0)
        return;
    const orders::RegisterPatient patient = registerPatient();
    const qint64 treatId = v->treatId;
    QList<qint64> made;
    try {
        if (!guard.run(m_conn, [&] {
                made = orders::copyVisitDrugLines(m_conn, source, treatId,
                                                  author ? author() : orders::LineAuthor{}, &patient);
            }))
            return;
    } catch (const orders::DrugRefused &e) {
        showMessage(e.message(), this);
        return;
    }
    Qrm2->refresh(QStringLiteral("SELLID"));
    if (changed)
        changed(made.isEmpty() ? 0 : made.last());
}

void RepeatMedicationPage::Button53Click()
{
    Panel75->hide();
    hide();
}

void RepeatMedicationPage::showPickList()
{
    // The list is at most 280 wide and narrower than the frame by 16 pixels.
    Panel75->popUpAt(QRect(8, 118, qMin(width() - 16, 280), 240));
}

void RepeatMedicationPage::searchChanged(QLineEdit *box)
{
    // Typing searches only while the pick list is open, so text typed before a click on a box
    // changes nothing.
    if (m_filling || Panel75->isHidden())
        return;
    const QString text = box->text();
    const QString column = box == EHn ? QStringLiteral("NUMBER") : box == Ename ? QStringLiteral("NAMEF")
                                                                                : QStringLiteral("NAMEL");
    // The column is chosen from the box, and the text matches as a prefix with '!' as the LIKE
    // escape character; at most 200 patients come back.
    Query50->reopen(QStringLiteral("select NUMBER, NAMET, NAMEF, NAMEL from patience where %1 like :p escape '!' "
                                   "order by %1 limit 200").arg(column),
                    {{QStringLiteral(":p"), db::likeStartsWith(text)}});
    // Typing a number also re-lists visits for the partial number.
    if (box == EHn)
        listVisits(text);
}

void RepeatMedicationPage::pickPatient()
{
    // With no open list or no current row the boxes keep what they hold.
    if (!Query50->isOpen() || Query50->recNo() < 0)
        return;
    {
        m_filling = true;
        setEditText(EHn, Query50->field(QStringLiteral("NUMBER")).asString());
        setEditText(Edit67, Query50->field(QStringLiteral("NAMET")).asString());
        setEditText(Ename, Query50->field(QStringLiteral("NAMEF")).asString());
        setEditText(Edit69, Query50->field(QStringLiteral("NAMEL")).asString());
        m_filling = false;
    }
    Panel75->hide();
    listVisits(EHn->text());
}

bool RepeatMedicationPage::eventFilter(QObject *watched, QEvent *event)
{
    const bool box = watched == EHn || watched == Ename || watched == Edit69;
    if (box && event->type() == QEvent::MouseButtonPress) {
        showPickList();
        // showPickList has just opened the list, so this search passes searchChanged's hidden
        // check and fills it for the number at once.
        if (watched == EHn)
            guarded(this, [this] { searchChanged(EHn); });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Up and Down move the pick-list row from any of the four boxes and are always consumed,
        // even with no list open.
        if ((box || watched == Edit67) && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            if (Query50->isOpen())
                key == Qt::Key_Down ? Query50->next() : Query50->prior();
            return true;
        }
        if (box && enter) {
            guarded(this, [this] { pickPatient(); });
            return true;
        }
        // Enter on the lines grid copies its current line into the visit.
        if (watched == DBGrid50 && enter) {
            runHandler(this, [this] { N2Click(); });
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
