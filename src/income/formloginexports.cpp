// The income window's social-security hand-over and its CSV exports.
#include "income/formlogin.h"

#include "income/claimfile.h"
#include "income/incomeexports.h"
#include "income/takingsgrid.h"
#include "platform/desktop.h"
#include "platform/handler.h"
#include "platform/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>

using namespace incomeexports;

// Called from connectHandlers. Each click goes through guard(this, ...) to its handler here. The
// buttons are read from members when the connection is made, so buildSchemeTabs and buildExportTab
// must run before this.
void TaFormLogin::wireExports()
{
    // The type box offers its three types only: a typed type chose nothing.
    cbBJType->setEditable(false);
    connect(btnPrintForm, &QToolButton::clicked, this, guard(this, [this] { btnPrintFormClick(); }));
    connect(SpeedButton8, &QToolButton::clicked, this, guard(this, [this] { SpeedButton8Click(); }));
    connect(btnExport4, &QToolButton::clicked, this, guard(this, [this] { btnExport4Click(); }));
    connect(btnExport1, &QToolButton::clicked, this, guard(this, [this] { btnExport1Click(); }));
    connect(btnExport2, &QToolButton::clicked, this, guard(this, [this] { btnExport2Click(); }));
    connect(btnExport3, &QToolButton::clicked, this, guard(this, [this] { btnExport3Click(); }));
    connect(btnExport5, &QToolButton::clicked, this, guard(this, [this] { btnExport5Click(); }));
    connect(btnExport6, &QToolButton::clicked, this, guard(this, [this] { btnExport6Click(); }));
}

void TaFormLogin::btnPrintFormClick()
{
    // A closed query, or one with no current row (recNo() below zero), means no patient line is
    // picked, so no claim is built.
    if (!Query40->isOpen() || Query40->recNo() < 0) {
        showMessage(QStringLiteral("กรุณาเลือกรายการคนไข้ประกันสังคมที่ต้องการก่อน"), this);
        return;
    }
    // The visit key comes from the current row of the same query that fills the social-security
    // grid.
    const qint64 treatId = Query40->field(QStringLiteral("TREATID")).asInt64();
    // Without a practice callback, the claim is built from a default-constructed profile.
    const session::PracticeProfile practice =
        claimLinks.practice ? claimLinks.practice() : session::PracticeProfile{};
    const claimfile::Claim claim = claimfile::claimFor(m_conn, practice, treatId);
    if (!claim.found) {
        showMessage(QStringLiteral("ไม่พบข้อมูลการรักษาครั้งนี้ อาจถูกลบไปแล้ว กรุณาค้นหาใหม่"), this);
        return;
    }
    // An unpaid visit has no cost lines. The user may still send it, and answering no stops before
    // any file is written.
    if (!claim.paid
        && !confirmYesNo(QStringLiteral("การรักษาครั้งนี้ยังไม่ได้ชำระเงิน จึงไม่มีรายการค่าใช้จ่าย\n"
                                        "ต้องการส่งข้อมูลไปยังโปรแกรมเบิกประกันสังคมหรือไม่"),
                         this))
        return;
    // The claim program reads the file when it starts: only a whole file
    // starts it.
    claimfile::writeClaimFile(claimfile::claimFilePath(), claim.lines);
    // The claim program is started after the write returns.
    startProgram(claimfile::claimProgramPath());
}

void TaFormLogin::SpeedButton8Click()
{
    // Only starts the summary program; it writes no file first.
    startProgram(claimfile::summaryProgramPath());
}

void TaFormLogin::btnExport4Click()
{
    // The box's text is looked up in stockTypeNames(), and its position there is cast to
    // StockType. The box's texts must therefore appear in that list in the enum's order. A text
    // that isn't found gives -1 and exports nothing.
    const int type = stockTypeNames().indexOf(cbBJType->currentText());
    if (type < 0)
        return;
    run(m_conn, currentStock(StockType(type), today()), this);
}

void TaFormLogin::btnExport1Click()
{
    // dateRange puts the two picked days in order, so a start after the end still exports. run
    // returns -1, with no file, when another export is under way or no path is chosen.
    run(m_conn, dispensedPerDrug(dateRange(dtpS1->date(), dtpE1->date())), this);
}

void TaFormLogin::btnExport2Click()
{
    run(m_conn, procedures(dateRange(dtpS2->date(), dtpE2->date())), this);
}

void TaFormLogin::btnExport3Click()
{
    run(m_conn, laboratoryTests(dateRange(dtpS3->date(), dtpE3->date())), this);
}

void TaFormLogin::btnExport5Click()
{
    run(m_conn, itemisedDispensing(dateRange(dtpS5->date(), dtpE5->date())), this);
}

void TaFormLogin::btnExport6Click()
{
    run(m_conn, examinations(dateRange(dtpS6->date(), dtpE6->date())), this);
}
