#include "reception/patientlisttab.h"

#include "common/fieldcheck.h"
#include "db/connection.h"
#include "db/pagedmodel.h"
#include "db/querymodel.h"
#include "db/rowlink.h"
#include "platform/enternext.h"
#include "platform/handler.h"
#include "reception/patientexport.h"
#include "reception/patientformrows.h"
#include "reception/patientstore.h"
#include "ui/gridfit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using patientform::label;
using patientform::row;

namespace {
// The current patient's row. The card row comes along, so opening a patient
// needs no statement of its own for it.
const QString kPatientRowSql = QStringLiteral(
    "select p.*, c.Number as CARD_KEY, c.CardType as CARD_TYPE, "
    "c.CardNumber as CARD_NUMBER, c.expMount as CARD_MONTH, c.expYear as CARD_YEAR "
    "from patience p left join patiencecredit c on c.Number = p.NUMBER where p.NUMBER = :n");
const QString kNumberKey = QStringLiteral("p.NUMBER");
} // namespace

PatientListTab::PatientListTab(QWidget *sheet, db::Connection &conn, QWidget *owner)
    : QObject(owner), m_sheet(sheet), m_owner(owner), m_conn(conn)
{
    Query1 = new db::Query(conn, owner);
    ano = new db::Query(conn, owner);
    auto *listLay = new QVBoxLayout(sheet);
    EdFind = new QLineEdit;
    Sp26 = new QToolButton;
    Sp26->setText(QStringLiteral(" เรียงตาม/ค้นหาจาก รหัส "));
    Pa4 = row(sheet, {label(QStringLiteral("ค้นหา >>")), EdFind, Sp26});
    Pa4->layout()->itemAt(1)->widget()->setMinimumWidth(180);
    listLay->addWidget(Pa4);

    Panel26 = new QFrame(sheet);
    static_cast<QFrame *>(Panel26)->setFrameShape(QFrame::Box);
    auto *dropLay = new QVBoxLayout(Panel26);
    auto *modes = new QButtonGroup(Panel26);
    auto modeButton = [&](const QString &caption, bool down) {
        auto *b = new QToolButton(Panel26);
        b->setText(caption);
        b->setCheckable(true);
        b->setChecked(down);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        modes->addButton(b);
        dropLay->addWidget(b);
        return b;
    };
    Sp261 = modeButton(QStringLiteral("เรียงตาม/ค้นหาจาก รหัส"), true);
    Sp263 = modeButton(QStringLiteral("เรียงตาม/ค้นหาจาก ชื่อ "), false);
    Sp264 = modeButton(QStringLiteral("เรียงตาม/ค้นหาจาก นามสกุล"), false);
    Sp265 = modeButton(QStringLiteral("เรียงตาม/ค้นหาจาก ชื่อเล่น"), false);
    Sp265->setEnabled(false);
    Panel26->hide();

    LaSearchNotRun = new QLabel(sheet);
    LaSearchNotRun->setWordWrap(true);
    LaSearchNotRun->hide();
    listLay->addWidget(LaSearchNotRun);
    m_searchRetry = new QTimer(this);
    m_searchRetry->setInterval(1500);
    connect(m_searchRetry, &QTimer::timeout, this, [this] { searchAgain(); });

    LaCountz = new QLabel(QStringLiteral("รายชื่อคนไข้ทั้งหมด 1000 รายชื่อ"));
    listLay->addWidget(LaCountz);

    // The quick-search list and the patient list show the same four columns.
    const QList<db::QueryModel::Column> columns = {
        {"NUMBER", QStringLiteral("รหัส")}, {"NAMET", QStringLiteral("คำนำ")},
        {"NAMEF", QStringLiteral("ชื่อ")}, {"NAMEL", QStringLiteral("นามสกุล")}};
    auto patientGrid = [] {
        auto *grid = new QTableView;
        grid->verticalHeader()->hide();
        return grid;
    };
    searchModel = new db::QueryModel(ano, owner);
    searchModel->setColumns(columns);
    DBGrid5 = patientGrid();
    db::linkView(DBGrid5, searchModel);
    fitKeptColumns(DBGrid5, patientListColumns(), QStringLiteral("patients/search"));
    // The search result needs a few rows; the patient list is the main list.
    listLay->addWidget(DBGrid5, 2);

    // The patient list shows Query1's rows, or the register a page at a time
    // with Query1 holding the row's patient: moving in the list reads that
    // one patient, and a patient Query1 takes otherwise is found in the list.
    listModel = new db::QueryModel(Query1, owner);
    listModel->setColumns(columns);
    registerRows = new db::PagedModel(conn, owner);
    registerRows->setColumns(columns);
    m_shown = new QIdentityProxyModel(owner);
    m_shown->setSourceModel(listModel);
    DBGrid1 = patientGrid();
    m_follow = db::linkCurrentRow(
        DBGrid1, m_shown, this,
        [this] {
            if (listsRegister())
                return m_registerRow;
            return Query1->isOpen() ? Query1->recNo() : -2;
        },
        [this](int row) {
            if (listsRegister())
                guarded(m_owner, [this, row] { moveRegisterTo(row); });
            else
                Query1->moveTo(row);
        });
    connect(Query1, &db::Query::currentRowChanged, DBGrid1, [this](int row) {
        if (m_loading)
            return;
        if (listsRegister())
            guarded(m_owner, [this] { followCurrentPatient(); });
        else
            m_follow(row);
    });
    fitKeptColumns(DBGrid1, patientListColumns(), QStringLiteral("patients/list"));
    listLay->addWidget(DBGrid1, 3);

    auto nav = [&](const QString &t, int which) {
        static const QString hints[] = {QStringLiteral("ข้อมูลแรกสุด"), QStringLiteral("ข้อมูลก่อนนี้"),
                                        QStringLiteral("ข้อมูลต่อไป"), QStringLiteral("ข้อมูลท้ายสุด")};
        auto *b = new QToolButton;
        b->setText(t);
        b->setToolTip(hints[which]);
        connect(b, &QToolButton::clicked, this, guard(owner, [this, which] { SpFirstClick(which); }));
        return b;
    };
    BuMem = new QToolButton;
    BuMem->setText(QStringLiteral("+"));
    BuMem->setToolTip(QStringLiteral("เพิ่มข้อมูล"));
    // Told apart from the "เพิ่มข้อมูล" button under the list, which does the same.
    BuMem->setAccessibleName(QStringLiteral("เพิ่มข้อมูล ปุ่ม +"));
    SpDelete = new QPushButton(QStringLiteral("x"));
    SpDelete->setToolTip(QStringLiteral("ลบข้อมูล"));
    SpDelete->setFixedWidth(30);
    SpeedButton187 = new QToolButton;
    SpeedButton187->setText(QStringLiteral("รีเฟรช"));
    SpeedButton120 = new QToolButton;
    SpeedButton120->setText(QStringLiteral("บันทึกเป็น Excel"));
    listLay->addWidget(row(sheet, {nav(QStringLiteral("|<"), 0), nav(QStringLiteral("<"), 1),
                                   nav(QStringLiteral(">"), 2), nav(QStringLiteral(">|"), 3), BuMem,
                                   SpDelete, SpeedButton187, SpeedButton120}));
    SpeedButton32 = new QPushButton(QStringLiteral("เพิ่มข้อมูล"));
    SpeedButton32->setToolTip(QStringLiteral("เพิ่มข้อมูล"));
    SpWait = new QToolButton;
    SpWait->setText(QStringLiteral("ส่งตรวจรักษา"));
    SpWait->setToolTip(QStringLiteral("ส่งตรวจรักษา"));
    SpPrint = new QToolButton;
    SpPrint->setText(QStringLiteral("พิมพ์บัตรคนไข้"));
    SpPrint->setToolTip(QStringLiteral("พิมพ์บัตรคนไข้"));
    SpPrintBar = new QToolButton;
    SpPrintBar->setText(QStringLiteral("พิมพ์บัตรตรวจ"));
    SpPrintBar->setToolTip(QStringLiteral("พิมพ์บัตรตรวจ"));
    listLay->addWidget(row(sheet, {SpeedButton32, SpWait, SpPrint, SpPrintBar}));

    auto on = [this, owner](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(owner, fn)); };
    on(SpeedButton187, &QToolButton::clicked, [this] { SpeedButton187Click(); });
    on(SpeedButton120, &QToolButton::clicked, [this] { SpeedButton120Click(); });
    on(DBGrid1, &QTableView::doubleClicked, [this] { emit listRowChosen(); });
    on(DBGrid5, &QTableView::doubleClicked, [this] { emit searchRowChosen(); });
    on(EdFind, &QLineEdit::textChanged, [this] { EdFindChange(); });
    on(Sp26, &QToolButton::clicked, [this] { Sp26Click(); });
    for (QToolButton *b : {Sp261, Sp263, Sp264})
        on(b, &QToolButton::clicked, [this, b] { ListClick(b); });

    for (QObject *o : {static_cast<QObject *>(EdFind), static_cast<QObject *>(DBGrid1),
                       static_cast<QObject *>(DBGrid5), static_cast<QObject *>(sheet), static_cast<QObject *>(Pa4)})
        o->installEventFilter(this);
    sheet->setMouseTracking(true);
    Pa4->setMouseTracking(true);
}

void PatientListTab::refreshSearch()
{
    if (!ano->isOpen())
        return;
    // A read that fails leaves the list as it was.
    const int row = ano->recNo();
    ano->refresh(QStringLiteral("NUMBER"));
    if (row >= 0 && row < ano->recordCount())
        ano->moveTo(row);
}

void PatientListTab::LaCountClick()
{
    m_count = PatientStore(m_conn).count();
    showCountText();
}

void PatientListTab::showCount()
{
    // Counting the register reads all of it: once, not at every showing.
    // The register listed is read with its count, so the two agree.
    if (m_count)
        return;
    if (listsRegister())
        refreshRegister();
    else
        LaCountClick();
}

void PatientListTab::patientsAdded(int n)
{
    if (!m_count)
        return;   // counted in full at the next showing
    *m_count = std::max<qint64>(0, *m_count + n);
    showCountText();
}

void PatientListTab::countIs(qint64 n)
{
    m_count = n;
    showCountText();
}

void PatientListTab::forgetCount()
{
    m_count.reset();
}

void PatientListTab::showCountText()
{
    LaCountz->setText(QStringLiteral("รายชื่อคนไข้ทั้งหมด ") + QString::number(m_count.value_or(0))
                      + QStringLiteral(" รายชื่อ"));
}

void PatientListTab::EdFindChange()
{
    if (EdFind->text() == QLatin1String(" ")) {
        EdFind->setText(QString());
        return;
    }
    const QString t = EdFind->text();
    // A search not run is not run later for text no longer typed.
    m_searchRetry->stop();
    LaSearchNotRun->hide();
    if (t.isEmpty())
        return;
    // No patient's name or number holds a letter the register cannot store:
    // such text finds nothing, without asking the server.
    if (!storableText(t)) {
        ano->close();
        return;
    }
    if (refused)
        refused([this] { search(); });
    else
        search();
}

void PatientListTab::search()
{
    const QString t = EdFind->text();
    try {
        ano->reopenWhenRead(PatientStore::searchSql(searchMode()),
                            {{QStringLiteral(":t"), PatientStore::searchPrefix(t)}});
    } catch (const AppError &e) {
        searchNotRun(e);
        throw;
    }
    m_searchRetry->stop();
    LaSearchNotRun->hide();
}

void PatientListTab::searchNotRun(const AppError &e)
{
    // An empty list would read as "no such patient": the last result stays,
    // marked as such, and the search runs once the server answers.
    if (e.outage() == 0)
        return;
    LaSearchNotRun->setText(QStringLiteral("ยังค้นหา \"%1\" ไม่ได้ เพราะติดต่อฐานข้อมูลไม่ได้ "
                                           "รายชื่อด้านล่างเป็นผลการค้นหาครั้งก่อน "
                                           "โปรแกรมจะค้นหาให้อีกครั้งเมื่อติดต่อฐานข้อมูลได้")
                                .arg(EdFind->text()));
    LaSearchNotRun->show();
    m_searchRetry->start();
}

void PatientListTab::searchAgain()
{
    // Quietly while the tab is out of sight; the outage the search met was
    // told, and a later one is told by the window's rule.
    if (!m_sheet->isVisible())
        return;
    m_searchRetry->stop();
    guarded(m_owner, [this] { search(); });
}

void PatientListTab::Sp26Click()
{
    // The list drops down right under the button, over the grids: moving the
    // mouse from the button to a mode crosses nothing that closes it.
    Panel26->adjustSize();
    const QPoint below = Sp26->mapTo(m_sheet, QPoint(0, Sp26->height()));
    const int x = std::max(0, std::min(below.x(), m_sheet->width() - Panel26->width()));
    Panel26->move(x, below.y());
    Panel26->raise();
    Panel26->show();
}

void PatientListTab::ListClick(QToolButton *mode)
{
    mode->setChecked(true);
    emit searchModeChosen();
    for (QToolButton *b : {Sp261, Sp263, Sp264})
        if (b->isChecked()) {
            Sp26->setText(b->text());
            break;
        }
    Panel26->hide();
}

void PatientListTab::SpFirstClick(int which)
{
    ano->navigate(which);
}

void PatientListTab::SpeedButton120Click()
{
    patientexport::exportPatientList(m_owner, m_conn, searchMode(), EdFind->text());
}

SearchMode PatientListTab::searchMode() const
{
    if (Sp263->isChecked())
        return SearchMode::FirstName;
    if (Sp264->isChecked())
        return SearchMode::Surname;
    return SearchMode::Number;
}

void PatientListTab::SpeedButton187Click()
{
    refreshSearch();
    // The list is read again too, staying on its patient; counted with it.
    if (listsRegister()) {
        refreshRegister();
        return;
    }
    // A list never opened, or holding one patient alone, shows the whole
    // register its count speaks of, on that patient.
    showRegister(queryNumber());
}

QString PatientListTab::queryNumber() const
{
    return Query1->isOpen() && Query1->recNo() >= 0 ? Query1->field(QStringLiteral("NUMBER")).asString() : QString();
}

void PatientListTab::refreshRegister()
{
    const int row = m_registerRow;
    if (row < 0) {
        // No row chosen, or the list's patient not among the rows read: on
        // that patient when the register now holds it, else on no row.
        showRegister(queryNumber());
        return;
    }
    const QString number = registerNumber(row);
    openRegister();
    const int found = registerRowOf(number);
    moveRegisterTo(found >= 0 ? found : row);
}

void PatientListTab::showRegister(const QString &number)
{
    openRegister();
    const int row = registerRowOf(number);
    if (row >= 0) {
        moveRegisterTo(row);
        return;
    }
    // Nobody is the list's patient until a row is chosen; the grid's
    // cursor too stands on no row, so taking the focus picks none.
    Query1->close();
    m_follow(-1);
    DBGrid1->setCurrentIndex(QModelIndex());
}

void PatientListTab::loadPatient(const QString &number)
{
    // The number is the register's key: Query1 holds that patient or none.
    Query1->reopen(kPatientRowSql, {{QStringLiteral(":n"), db::nonNullText(number)}});
}

void PatientListTab::showQueryRows()
{
    if (m_shown->sourceModel() != listModel)
        m_shown->setSourceModel(listModel);
    registerRows->close();
    m_registerRow = -1;
}

void PatientListTab::listOnlyPatient(const QString &number)
{
    showQueryRows();
    loadPatient(number);
}

void PatientListTab::closeList()
{
    showQueryRows();
    Query1->close();
}

bool PatientListTab::listsRegister() const
{
    return m_shown->sourceModel() == registerRows && registerRows->isOpen();
}

void PatientListTab::openRegister()
{
    db::OrderedSelect all;
    all.columns = QStringLiteral("p.NUMBER, p.NAMET, p.NAMEF, p.NAMEL");
    all.from = QStringLiteral("patience p");
    all.order = {{kNumberKey, QStringLiteral("NUMBER")}};
    registerRows->open(all);
    m_registerRow = -1;
    if (m_shown->sourceModel() != registerRows)
        m_shown->setSourceModel(registerRows);
    // The count and the rows come from the same reading: they agree.
    countIs(registerRows->count());
}

bool PatientListTab::listRegister(const QString &number)
{
    openRegister();
    const int row = registerRowOf(number);
    if (row < 0) {
        showQueryRows();
        return false;
    }
    moveRegisterTo(row);
    return true;
}

bool PatientListTab::moveToPatient(const QString &number)
{
    if (!listsRegister())
        return Query1->isOpen() && Query1->locateExact(QStringLiteral("NUMBER"), number);
    // Already there (the waiting room asks at every move): read the patient
    // again, without placing it in the register anew.
    if (m_registerRow >= 0 && !number.isEmpty() && registerNumber(m_registerRow) == number) {
        moveRegisterTo(m_registerRow);
        return true;
    }
    const int row = registerRowOf(number);
    if (row < 0)
        return false;
    moveRegisterTo(row);
    return true;
}

bool PatientListTab::rowPatientGone() const
{
    return listsRegister() && m_registerRow >= 0 && !(Query1->isOpen() && Query1->recNo() >= 0);
}

QString PatientListTab::registerNumber(int row) const
{
    return row >= 0 ? db::Field(registerRows->value(row, QStringLiteral("NUMBER"))).asString() : QString();
}

int PatientListTab::registerRowOf(const QString &number) const
{
    if (number.isEmpty())
        return -1;
    // The server places the patient among the rows there are now; the list
    // holds the patient only when its row, as read, is that patient (one
    // another desk added since the count is not listed until the refresh).
    const int row = registerRows->rowOfKey(kNumberKey, number);
    return row >= 0 && row < registerRows->count() && registerNumber(row) == number ? row : -1;
}

void PatientListTab::moveRegisterTo(int row)
{
    const int n = registerRows->count();
    m_registerRow = n == 0 ? -1 : std::clamp(row, 0, n - 1);
    {
        // A row another desk deleted since its page was read loads nobody.
        const QScopedValueRollback<bool> loading(m_loading, true);
        loadPatient(registerNumber(m_registerRow));
    }
    m_follow(m_registerRow);
}

void PatientListTab::followCurrentPatient()
{
    const QString number = Query1->isOpen() && Query1->recNo() >= 0
                               ? Query1->field(QStringLiteral("NUMBER")).asString() : QString();
    if (!number.isEmpty() && number == registerNumber(m_registerRow))
        return;
    // No row stands for a patient the list does not hold.
    m_registerRow = registerRowOf(number);
    m_follow(m_registerRow);
}

bool PatientListTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && (watched == m_sheet || watched->parent() == m_sheet)
        && watched != Panel26) {
        Panel26->hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (isEnterKey(key) && (watched == DBGrid1 || watched == DBGrid5)) {
        guarded(m_owner, [this, watched] {
            if (watched == DBGrid1)
                emit listRowChosen();
            else
                emit searchRowChosen();
        });
        return true;
    }
    if (watched == EdFind && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        guarded(m_owner, [this, key] {
            if (!ano->isOpen())
                return;
            if (key->key() == Qt::Key_Down) {
                ano->next();
            } else {
                ano->prior();
                EdFind->selectAll();
            }
        });
        return true;
    }
    return QObject::eventFilter(watched, event);
}
