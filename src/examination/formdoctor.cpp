#include "examination/formdoctor.h"

#include "app/formbuild.h"
#include "app/session.h"
#include "cashier/formcashier.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/desktop.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/timer.h"

#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TaFormDoctor *aFormDoctor = nullptr;

TaFormDoctor::TaFormDoctor(QWidget *parent) : ModuleWindow(parent)
{
    setObjectName(QStringLiteral("aFormDoctor"));

    Panel2 = makeWorkPanel("Panel2");
    PageControl3 = makePages(Panel2, "PageControl3", QRect(0, 0, 300, 595));
    TabSheet3 = addSheet(PageControl3, "TabSheet3", QStringLiteral("รายชื่อคนไข้"));
    PageControl4 = makePages(Panel2, "PageControl4", QRect(305, 0, 677, 595));
    TabSheet4 = addSheet(PageControl4, "TabSheet4", QStringLiteral("ข้อมูลการตรวจรักษา"));
    QWidget *oldData = addSheet(PageControl4, "TabSheet5", QStringLiteral("ข้อมูลเก่า"));

    PageControl6 = makePages(TabSheet4, "PageControl6", QRect(4, 4, 665, 555));
    TabSheet6 = addSheet(PageControl6, "TabSheet6", QStringLiteral("บันทึกการรักษา"));
    QWidget *dispensing = addSheet(PageControl6, "TabSheet7", QStringLiteral("จ่ายยา"));
    PageControl8 = makePages(oldData, "PageControl8", QRect(4, 4, 665, 555));
    TabSheet11 = addSheet(PageControl8, "TabSheet11", QStringLiteral("บันทีกการรักษา"));

    auto memo = [](QWidget *on, const char *name, const QRect &r) {
        auto *m = new QPlainTextEdit(on);
        m->setObjectName(QLatin1String(name));
        m->setGeometry(r);
        return m;
    };
    Memo10 = memo(dispensing, "Memo10", QRect(8, 8, 320, 200));
    Memo13 = memo(dispensing, "Memo13", QRect(336, 8, 320, 200));
    Memo11 = memo(TabSheet11, "Memo11", QRect(8, 8, 320, 200));
    Memo14 = memo(TabSheet11, "Memo14", QRect(336, 8, 320, 200));

    const QueueGrid queue = makeQueueGrid(this, TabSheet3, "Query2", QStringLiteral("select * from patience1"));
    Query2 = queue.query;
    Query2Model = queue.model;
    DBGrid1 = queue.grid;
    auto *queueBox = new QVBoxLayout(TabSheet3);
    queueBox->addWidget(DBGrid1);

    Timer1 = new IntervalTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A tick that fails shows its error box; the ticks that come while the box
    // waits for the user must not stack a new box on it every few seconds.
    connect(Timer1, &IntervalTimer::timeout, this, [this] {
        if (m_polling)
            return;
        m_polling = true;
        guarded(this, [this] { Timer1Timer(); });
        m_polling = false;
    });

    Sp13 = moduleToolbar()->addImageCaptureButton();
    connect(Sp13, &QToolButton::clicked, this, guard(this, [this] { Sp13Click(); }));
}

void TaFormDoctor::Sp13Click()
{
    const QString path = session::imageProgramPath(programFolder());
    if (!startProgram(path))
        throw AppError(QStringLiteral("เปิดโปรแกรม %1 ไม่ได้").arg(path));
}

void TaFormDoctor::Timer1Timer()
{
    if (Query2->isOpen()) {
        Query2->close();
        Query2->open();
    }
    if (aFormCashier && aFormCashier->Query9->isOpen()) {
        aFormCashier->Query9->close();
        aFormCashier->Query9->open();
    }
}
