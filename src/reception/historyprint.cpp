/*
 * Lets a desk pick which past visits of one patient to print. The visits are copied into
 * temp_treat as rows tagged with this workstation, then listed. A double click flips a row between
 * kPrint and kNoPrint. Print reads the treat and sell lines of the rows still marked. Cancel
 * deletes the workstation's rows. SpeedButton7Click must run first, since it sets the patient
 * number that Print uses, and every step is scoped by workstationId() so desks sharing the table
 * never see each other's rows.
 */
#include "reception/historyprint.h"

#include "common/error.h"
#include "common/thaidate.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/handler.h"
#include "platform/workstation.h"
#include "ui/listopen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace historyprint {

// Tries seconds first, then hours and minutes: "9:05" fails "h:m:s" and gives 09:05 by "h:m",
// while " 9:05:30 " is trimmed and gives 09:05:30.
QTime visitTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *f : {"h:m:s", "h:m"}) {
        const QTime time = QTime::fromString(t, QLatin1String(f));
        if (time.isValid())
            return time;
    }
    // The message quotes the untrimmed text, as it was read.
    throw ConversionError(QStringLiteral("'%1' ไม่ใช่เวลาที่ถูกต้อง").arg(text));
}

// Adds one temp_treat row per visit of the patient, in date then treat-id order, each marked
// kPrint. An empty result adds nothing.
void fillVisits(db::Connection &c, const QString &number, const QString &workstation)
{
    db::Query visits(c);
    visits.reopen(QStringLiteral("select TREATDATE, RECEIPTTIME from treat where NUMBER = :n"
                                 " order by TREATDATE, TREATID"),
                  {{QStringLiteral(":n"), number}});
    // The commit comes only after every time is parsed; a time that cannot be read throws out of
    // the loop before commit is reached.
    db::Transaction tx(c);
    for (int r = 0; r < visits.recordCount(); ++r) {
        const QTime time = visitTime(visits.fieldAt(r, QStringLiteral("RECEIPTTIME")).asString());
        c.exec(QStringLiteral("insert into temp_treat (TREATDATE, RECEIPTTIME, PRINT, WORKSTATION)"
                              " values (:d, :t, :p, :w)"),
               {{QStringLiteral(":d"), visits.fieldAt(r, QStringLiteral("TREATDATE")).asDate()},
                {QStringLiteral(":t"), sqlTime(time)},
                {QStringLiteral(":p"), kPrint},
                {QStringLiteral(":w"), workstation}});
    }
    tx.commit();
}

// Ordering by ID lists the rows in the order fillVisits inserted them.
void openList(db::Query &q, const QString &workstation)
{
    q.reopen(QStringLiteral("select * from temp_treat where WORKSTATION = :w order by ID"),
             {{QStringLiteral(":w"), workstation}});
}

// A row whose PRINT is empty is left alone. Any other value that is not kPrint becomes kPrint.
void toggleMark(db::Connection &c, qint64 id, const QString &workstation)
{
    // One statement, so a second desk cannot interleave a read and a write.
    c.exec(QStringLiteral("update temp_treat set PRINT = if(PRINT = :p, :np, :p)"
                          " where ID = :id and WORKSTATION = :w and PRINT <> ''"),
           {{QStringLiteral(":p"), kPrint},
            {QStringLiteral(":np"), kNoPrint},
            {QStringLiteral(":id"), id},
            {QStringLiteral(":w"), workstation}});
}

// Visits are matched to marked rows by date and by time cast to time, not by TREATID. Two visits
// sharing both are printed or skipped together.
void openMarkedLines(db::Query &q, const QString &number, const QString &workstation)
{
    q.reopen(QStringLiteral("select * from treat"
                            " join sell on sell.TREATID = treat.TREATID"
                            " where treat.NUMBER = :n and exists (select 1 from temp_treat"
                            "  where temp_treat.TREATDATE = treat.TREATDATE"
                            "  and temp_treat.RECEIPTTIME = cast(treat.RECEIPTTIME as time)"
                            "  and temp_treat.WORKSTATION = :w and temp_treat.PRINT = :p)"
                            " order by treat.TREATDATE, treat.TREATID, sell.SELLID"),
             {{QStringLiteral(":n"), number}, {QStringLiteral(":w"), workstation}, {QStringLiteral(":p"), kPrint}});
}

// Removes only this workstation's rows, so another desk's list survives.
void clear(db::Connection &c, const QString &workstation)
{
    c.exec(QStringLiteral("delete from temp_treat where WORKSTATION = :w"), {{QStringLiteral(":w"), workstation}});
}

} // namespace historyprint

HistoryPrintPanel::HistoryPrintPanel(db::Connection &conn, QWidget *parent)
    : QWidget(parent), m_conn(conn)
{
    QueryTmp = new db::Query(conn, this);
    ZQuery2 = new db::Query(conn, this);
    m_model = new db::QueryModel(QueryTmp, this);
    m_model->setColumns({{QStringLiteral("PRINT"), QStringLiteral("พิมพ์")},
                         {QStringLiteral("TREATDATE"), QStringLiteral("วันที่")},
                         {QStringLiteral("RECEIPTTIME"), QStringLiteral("เวลา")}});

    auto *v = new QVBoxLayout(this);
    Ch1 = new QCheckBox(QStringLiteral("พิมพ์ข้อมูลทั่วไป"));
    Ch2 = new QCheckBox(QStringLiteral("พิมพ์ข้อมูลการตรวจรักษา"));
    v->addWidget(Ch1);
    v->addWidget(Ch2);
    DBGrid3 = new QTableView;
    db::linkView(DBGrid3, m_model);
    v->addWidget(DBGrid3, 1);
    DBEdit4 = new QLineEdit(this);
    DBEdit5 = new QLineEdit(this);
    DBEdit4->hide();
    DBEdit5->hide();
    // The hidden edits follow the current list row, so DBGrid3DblClick reads that row's PRINT and
    // ID from them.
    db::bindField(DBEdit4, QueryTmp, QStringLiteral("PRINT"));
    db::bindField(DBEdit5, QueryTmp, QStringLiteral("ID"));
    auto *row = new QHBoxLayout;
    SpeedButton8 = new QPushButton(QStringLiteral("พิมพ์"));
    SpeedButton9 = new QPushButton(QStringLiteral("ยกเลิก"));
    row->addStretch();
    row->addWidget(SpeedButton8);
    row->addWidget(SpeedButton9);
    v->addLayout(row);

    openOnDoubleClickOrEnter(DBGrid3, guard(this, [this] { DBGrid3DblClick(); }));
    connect(SpeedButton8, &QPushButton::clicked, this, guard(this, [this] { SpeedButton8Click(); }));
    connect(SpeedButton9, &QPushButton::clicked, this, guard(this, [this] { SpeedButton9Click(); }));
    hide();
}

// Sets the patient number later used by SpeedButton8Click, then fills and lists the visits.
void HistoryPrintPanel::SpeedButton7Click(const QString &number)
{
    m_number = number;
    historyprint::fillVisits(m_conn, number, workstationId());
    historyprint::openList(*QueryTmp, workstationId());
    show();
    raise();
}

void HistoryPrintPanel::DBGrid3DblClick()
{
    // No current row, or a row with an empty mark, gives an empty text; toggleMark would skip such
    // a row anyway.
    if (DBEdit4->text().isEmpty())
        return;
    historyprint::toggleMark(m_conn, DBEdit5->text().toLongLong(), workstationId());
    // The list is reread so the grid shows the changed mark.
    historyprint::openList(*QueryTmp, workstationId());
}

void HistoryPrintPanel::SpeedButton8Click()
{
    historyprint::openMarkedLines(*ZQuery2, m_number, workstationId());
}

// Clears the rows and closes the list before hiding, so the next opening starts empty.
void HistoryPrintPanel::SpeedButton9Click()
{
    historyprint::clear(m_conn, workstationId());
    QueryTmp->close();
    hide();
}
