#include "reception/waitingroom.h"

#include "common/fieldcheck.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "visit/examqueue.h"
#include "reception/examroom.h"
#include "visit/patientfields.h"
#include "ui/listopen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

void openDoctorQueue(db::Query &q, const QString &doctorName)
{
    // A typed name no user can have lists nobody, quietly.
    if (!storableText(doctorName)) {
        q.close();
        return;
    }
    // The name matches exactly: the column's collation alone would ignore
    // letter case and trailing blanks.
    // Read again, the list stays on its patient; a failed read of the same
    // doctor's queue leaves it as it was.
    q.refresh(QStringLiteral("NUMBER"),
              QStringLiteral("select * from patience1 where DOCTORNAME = :doctor "
                             "and DOCTORNAME collate tis620_nopad_bin = :doctorExact order by TH"),
              {{QStringLiteral(":doctor"), doctorName}, {QStringLiteral(":doctorExact"), doctorName}});
}

QString waitingCountText(int count)
{
    return QStringLiteral("รายชื่อคนไข้  %1  รายชื่อ").arg(count);
}

WaitingRoomPage::WaitingRoomPage(db::Connection &conn, QWidget *parent)
    : QWidget(parent), m_conn(conn)
{
    build();
}

WaitingRoomPage::WaitingRoomPage(QWidget *parent)
    : WaitingRoomPage(db::Connection::main(), parent)
{
}

void WaitingRoomPage::build()
{
    Query2 = new db::Query(m_conn, this);   // given its statement by openDoctorQueue

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel3 = new QWidget(this);
    outer->addWidget(Panel3);
    auto *lay = new QVBoxLayout(Panel3);

    auto *top = new QHBoxLayout;
    Label8 = new QLabel(QStringLiteral("ห้องแพทย์"), Panel3);
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumContentsLength(20);
    setComboText(ComboBox1, kNoDoctorName);
    top->addWidget(Label8);
    top->addWidget(ComboBox1, 1);
    lay->addLayout(top);

    Label2 = new QLabel(QStringLiteral("รายชื่อคนไข้ทั้งหมด 1000 รายชื่อ"), Panel3);
    lay->addWidget(Label2);

    DBGrid2 = new QTableView(Panel3);
    m_model = new db::QueryModel(Query2, this);
    m_model->setColumns({{QStringLiteral("NUMBER"), QStringLiteral("รหัส")},
                         {QStringLiteral("NAMET"), QString()},
                         {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ")},
                         {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล")}});
    db::linkView(DBGrid2, m_model);
    DBGrid2->verticalHeader()->hide();
    // Wide enough for a whole patient number in the Thai screen font; a cut
    // "HN-00..." cannot be read out to the patient.
    setPatientColumnWidths(DBGrid2);
    lay->addWidget(DBGrid2, 1);

    DBEdit2 = new QLineEdit(Panel3);
    DBEdit2->hide();
    db::bindField(DBEdit2, Query2, QStringLiteral("NUMBER"));

    auto *nav = new QHBoxLayout;
    auto navButton = [&](QToolButton *&b, QStyle::StandardPixmap icon, const QString &hint, int which) {
        b = new QToolButton(Panel3);
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, guard(this, [this, which] { navigate(which); }));
        nav->addWidget(b);
    };
    navButton(SpeedButton5, QStyle::SP_MediaSkipBackward, QStringLiteral("ข้อมูลแรกสุด"), 0);
    navButton(SpeedButton1, QStyle::SP_MediaSeekBackward, QStringLiteral("ข้อมูลก่อนนี้"), 1);
    navButton(SpeedButton2, QStyle::SP_MediaSeekForward, QStringLiteral("ข้อมูลต่อไป"), 2);
    navButton(SpeedButton6, QStyle::SP_MediaSkipForward, QStringLiteral("ข้อมูลท้ายสุด"), 3);
    nav->addStretch(1);
    SpeedButton121 = new QPushButton(QStringLiteral("นำคนไข้ออกจากห้องตรวจรักษา"), Panel3);
    SpeedButton121->setToolTip(SpeedButton121->text());
    nav->addWidget(SpeedButton121);
    lay->addLayout(nav);

    // The user's choice or typing reads the queue; text set by code does not.
    connect(ComboBox1, &QComboBox::textActivated, this, guard(this, [this] { ComboBox1Change(); }));
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this,
            guard(this, [this] { ComboBox1Change(); }));
    connect(SpeedButton121, &QPushButton::clicked, this,
            guard(this, [this] { SpeedButton121Click(); }));
    connect(DBEdit2, &QLineEdit::textChanged, this,
            [this](const QString &hn) { emit currentPatientChanged(hn); });
    const auto open = [this] {
        emit currentPatientChanged(currentNumber());
        emit patientOpenRequested(currentNumber());
    };
    connect(DBGrid2, &QTableView::doubleClicked, this, open);
    openOnEnter(DBGrid2, open);
}

void WaitingRoomPage::refresh()
{
    fillDoctorChoices(m_conn, ComboBox1);
    ComboBox1Change();
}

void WaitingRoomPage::ComboBox1Change()
{
    // The count is the list's, also when a failed read kept or emptied it.
    const auto count = qScopeGuard([this] { Label2->setText(waitingCountText(Query2->recordCount())); });
    openDoctorQueue(*Query2, ComboBox1->currentText());
}

void WaitingRoomPage::navigate(int which)
{
    // An empty queue has no row to move to: every move leaves it as it is.
    Query2->navigate(which);
}

void WaitingRoomPage::SpeedButton121Click()
{
    const QString hn = currentNumber();
    // With an empty list there is nobody to take out; only the list is read.
    if (!hn.isEmpty())
        removeFromExaminationRoom(m_conn, hn);
    ComboBox1Change();
    if (!hn.isEmpty())
        emit patientTakenOut(hn);
}

QString WaitingRoomPage::currentNumber() const
{
    if (!Query2->isOpen() || Query2->recNo() < 0)
        return {};
    return Query2->field(QStringLiteral("NUMBER")).asString();
}
