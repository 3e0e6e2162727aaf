// The doctor's window: drug orders of the loaded visit, repeat medication,
// finishing the visit and the cashier's queue.
#include "ui/formbuild.h"
#include "common/fieldcheck.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "examination/drugpage.h"
#include "examination/formdoctor.h"
#include "visit/examqueue.h"
#include "examination/formdoctorfill.h"
#include "examination/handover.h"
#include "visit/picklist.h"
#include "examination/repeatmedication.h"
#include "examination/widgets.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace doctorwindow;

void TaFormDoctor::buildDrugPage()
{
    drugs = new DrugOrderPage(TabSheet7, m_conn, Query21, Memo10);
    // Lines go to the visit that was loaded, whatever row the queue stands on.
    drugs->visit = [this]() -> const visitpage::LoadedVisit * { return m_visit ? &*m_visit : nullptr; };
    drugs->author = [this] { return links.author ? links.author() : orders::LineAuthor{}; };
    drugs->setGuard(m_guard);
    drugs->changed = [this](qint64) {
        if (m_visit)
            loadVisitOf(m_visit->hn);
    };

    // Repeat medication takes the patient list's place.
    PCRM = new RepeatMedicationPage(Panel2, m_conn);
    PCRM->setGeometry(PageControl3->geometry());
    PCRM->visit = drugs->visit;
    PCRM->author = drugs->author;
    PCRM->guard = m_guard;
    PCRM->changed = [this](qint64 sellId) {
        if (m_visit)
            loadVisitOf(m_visit->hn);
        if (sellId > 0 && Query21->isOpen())
            Query21->locateExact(QStringLiteral("SELLID"), sellId);
    };
    drugs->openRepeat = [this] {
        FloatingPickList::hideAllIn(TabSheet6);
        PCRM->RMClick();
    };

    buildCashierPanel();
}

void TaFormDoctor::buildCashierPanel()
{
    SpTreated = makeToolButton(TabSheet6, "SpTreated", QStringLiteral("ตรวจรักษาเสร็จสิ้น"), QRect(336, 32, 110, 24));
    SpTreated->setToolTip(QStringLiteral("ตรวจรักษาเสร็จสิ้น"));
    connect(SpTreated, &QToolButton::clicked, this, handler(this, [this] { SpTreatedClick(); }));
    SpeedButton121 = makeToolButton(TabSheet3, "SpeedButton121", QStringLiteral("ตรวจรักษาใหม่"),
                                    QRect(4, 490, 284 + kQueuePageExtra, 28));
    SpeedButton121->setToolTip(QStringLiteral("ตรวจรักษาใหม่"));
    connect(SpeedButton121, &QToolButton::clicked, this, handler(this, [this] { SpeedButton121Click(); }));

    Panel34 = makePanel(Panel2, "Panel34", QRect(424, 4, 300, 520));
    Panel34->setFrameShape(QFrame::Box);
    Panel34->setAutoFillBackground(true);
    SpeedButton153 = makeToolButton(Panel34, "SpeedButton153", QStringLiteral("<<  ส่งกลับห้องตรวจ"),
                                    QRect(4, 4, 292, 30));
    connect(SpeedButton153, &QToolButton::clicked, this, handler(this, [this] { SpeedButton153Click(); }));
    QTabWidget *pages = makePages(Panel34, "PageControl34", QRect(4, 38, 292, 478));
    QWidget *list = addSheet(pages, "TabSheet59", QStringLiteral("รายชื่อคนไข้"));
    Label238 = new QLabel(handover::cashierCountText(0), list);
    Label238->setObjectName(QStringLiteral("Label238"));
    Label238->setGeometry(4, 4, 200, 24);
    SpeedButton145 = makeToolButton(list, "SpeedButton145", QStringLiteral("ปิด"), QRect(208, 4, 72, 24));
    SpeedButton145->setToolTip(QStringLiteral("ตรวจรักษาเสร็จสิ้น"));
    connect(SpeedButton145, &QToolButton::clicked, this, handler(this, [this] { SpeedButton145Click(); }));

    Query9 = makeQuery(this, m_conn, "Query9", QStringLiteral("select * from patience2"));
    auto *model = new db::QueryModel(Query9, this);
    model->setColumns({{QStringLiteral("NUMBER"), QStringLiteral("รหัส")},
                       {QStringLiteral("NAMET"), QStringLiteral("   ")},
                       {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ")},
                       {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล")}});
    DBGrid43 = new QTableView(list);
    DBGrid43->setObjectName(QStringLiteral("DBGrid43"));
    DBGrid43->setGeometry(4, 32, 276, 370);
    DBGrid43->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid43->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid43->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid43->verticalHeader()->hide();
    DBGrid43->horizontalHeader()->setStretchLastSection(true);
    db::linkView(DBGrid43, model);
    const int widths[] = {60, 50, 80};
    for (int i = 0; i < 3; ++i)
        DBGrid43->setColumnWidth(i, widths[i]);
    const char *names[] = {"Sp161", "Sp171", "Sp181", "Sp191"};
    const QString captions[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QString hints[] = {QStringLiteral("ข้อมูลแรกสุด"), QStringLiteral("ข้อมูลก่อนนี้"),
                             QStringLiteral("ข้อมูลต่อไป"), QStringLiteral("ข้อมูลท้ายสุด")};
    QToolButton **nav[] = {&Sp161, &Sp171, &Sp181, &Sp191};
    for (int i = 0; i < 4; ++i) {
        *nav[i] = makeToolButton(list, names[i], captions[i], QRect(4 + i * 38, 408, 34, 28));
        (*nav[i])->setToolTip(hints[i]);
        (*nav[i])->setAccessibleName(hints[i]);
        connect(*nav[i], &QToolButton::clicked, this, handler(this, [this, i] { Sp161Click(i); }));
    }
    Panel34->hide();
}

void TaFormDoctor::SpTreatedClick()
{
    if (!Query2->isOpen() || Query2->isEmpty() || !m_visit) {
        showMessage(handover::kNoPatientMessage, this);
        return;
    }
    // What the boxes show goes to the visit first: a note an outage held is
    // never left behind by the finish.
    switch (m_held.retry(visitpage::HeldWrites::Outage::Quiet)) {
    case visitpage::HeldWrites::Result::Stored: break;
    case visitpage::HeldWrites::Result::Held: showMessage(handover::kFinishHeldMessage, this); return;
    case visitpage::HeldWrites::Result::VisitLeft: return;
    }
    // The visit is checked as every write of the page checks it, before the
    // question: a visit finished, paid, removed or written elsewhere
    // meanwhile is refused. The check writes nothing, so the stamp stays.
    visitpage::VisitGuard check = m_guard;
    check.advance = nullptr;
    check.committed = nullptr;
    if (!check.run(m_conn, [] {}))
        return;
    if (!confirmOkCancel(handover::kFinishQuestion, this))
        return;

    handover::FinishInput in;
    in.hn = m_visit->hn;
    in.treatId = m_visit->treatId;
    in.th = m_visit->th;
    in.doctorName = fullName();
    in.stamp = m_visit->stamp;
    // Only what the user changed since the page read the visit or last wrote
    // it goes back to the visit: none, once every write has been stored.
    for (const QString &c : m_changedTexts.columns()) {
        const int n = visitpage::kNoteColumns.indexOf(c);
        in.columns << c;
        in.values << (n >= 0 ? m_visit->notes.value(n) : m_visit->days.value(visitpage::kDayColumns.indexOf(c)));
    }
    if (const auto usage = drugs->pendingUsage()) {
        in.usageSellId = usage->sellId;
        in.usage = usage->lines;
    }
    const bool unsettledBefore = m_conn.commitUnsettled();
    try {
        const handover::FinishResult r = handover::finishVisit(m_conn, in);
        if (r != handover::FinishResult::Finished) {
            // Finished at another desk, paid, removed or written while the
            // question was open: refused as every other write of the page is.
            leaveVisit(handover::finishRefusal(r));
            return;
        }
    } catch (const FieldRefused &e) {
        showMessage(e.message(), this);
        return;
    } catch (const db::DbError &) {
        // The finish was cut off on its way and may have landed: the patient
        // may wait at the cashier already. The page empties without writing
        // rather than show a visit that may be closed; opening the patient
        // again once the server has told reads what is stored.
        if (!unsettledBefore && m_conn.commitUnsettled())
            emptyPage();
        throw;
    }
    reloadQueue();
    Query9->reopen(handover::cashierQueueSql());
    Label238->setText(handover::cashierCountText(Query9->recordCount()));
    refresh9Click();
    // The page is emptied without writing, then the next patient loads.
    loadVisitOf(QString());
    DBGrid2->setFocus();
    DBGrid2DblClick();
}

void TaFormDoctor::visitClosed(const visitpage::VisitClosed &e)
{
    leaveVisit(e.message());
}

void TaFormDoctor::leaveVisit(const QString &message)
{
    m_held.drop();
    showMessage(message, this);
    // Nothing more goes to that visit: the page empties without writing and
    // loads afresh the patient when they still wait for this doctor. It
    // never turns to another patient by itself: the doctor may be typing
    // still, and what was meant for one patient would go to the next. The
    // page stays empty, with the keys in the queue, until the doctor opens
    // the next patient.
    const QString hn = m_visit ? m_visit->hn : QString();
    emptyPage();
    reloadQueue();
    if (!hn.isEmpty() && Query2->locateExact(QStringLiteral("NUMBER"), hn)) {
        DBEdit13Change();
        return;
    }
    Query2->first();
    DBGrid2->setFocus();
}

void TaFormDoctor::emptyPage()
{
    m_held.drop();
    PCRM->Button53Click();
    TabSheet6Show();
    loadVisitOf(QString());
}

void TaFormDoctor::SpeedButton121Click()
{
    Query9->reopen(handover::cashierQueueSql());
    Panel34->show();
    Panel34->raise();
    Label238->setText(handover::cashierCountText(Query9->recordCount()));
}

void TaFormDoctor::SpeedButton145Click()
{
    Panel34->hide();
}

void TaFormDoctor::Sp161Click(int button)
{
    Query9->navigate(button);
}

void TaFormDoctor::SpeedButton153Click()
{
    if (!Query9->isOpen() || Query9->isEmpty() || Query9->recNo() < 0) {
        showMessage(handover::kNoCashierPatientMessage, this);
        return;
    }
    const QString hn = Query9->field(QStringLiteral("NUMBER")).asString();
    const handover::SendBackResult r = handover::sendBack(m_conn, hn, fullName());
    Query9->reopen(handover::cashierQueueSql());
    Label238->setText(handover::cashierCountText(Query9->recordCount()));
    if (r == handover::SendBackResult::NotWaiting) {
        showMessage(handover::kNoCashierPatientMessage, this);
        return;
    }
    if (r == handover::SendBackResult::Paid) {
        showMessage(handover::kPaidMessage, this);
        return;
    }
    reloadQueue();
    refresh9Click();
    // The notes and fee of the loaded visit are shown again; nothing is written.
    {
        FillScope filling(m_filling);
        QPlainTextEdit *memos[] = {Memo12, Memo16, Memo17, Memo18};
        for (int i = 0; i < 4; ++i)
            setMemoText(memos[i], m_visit ? m_visit->notes.value(i) : QString());
        if (m_visit && m_visit->feeBaht != 0) {
            setEditText(EdTotal2, QString::number(m_visit->feeBaht));
            setEditText(EdDiscount, QString::number(m_visit->discountBaht));
        }
        showFeeCaption();
    }
    Label238->setText(handover::cashierCountText(Query9->recordCount()));
}
