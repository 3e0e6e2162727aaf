// Reception on the shared benchmark database: showing the patient window,
// the searches of its three modes, opening a patient, the month and year
// tabs of the visit lists, and taking a patient out of the examination room
// (the queue row and the visit are written inside a transaction that is
// rolled back). Search terms are taken from the database's own rows.
// Usage: bench_reception_desk [--rounds N]   (BENCH_DB names the database)
#include "platform/messages.h"
#include "reception/examroom.h"
#include "reception/formpatience.h"
#include "reception/periodlists.h"
#include "reception/periodqueries.h"

#include "benchkit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();
    const qint64 patients = conn.scalar(QStringLiteral("select count(*) from patience")).toLongLong();
    const QString hn = conn.scalar(QStringLiteral("select NUMBER from patience order by NUMBER limit 1 offset :k"),
                                   {{QStringLiteral(":k"), patients / 2}}).toString();
    const QString namef = conn.scalar(QStringLiteral("select NAMEF from patience where NUMBER = :n"),
                                      {{QStringLiteral(":n"), hn}}).toString();
    const QString namel = conn.scalar(QStringLiteral("select NAMEL from patience where NUMBER = :n"),
                                      {{QStringLiteral(":n"), hn}}).toString();

    QTemporaryDir dir;
    MessageSpy quiet;   // no box waits for a click
    TaFormPatience w(nullptr, &conn);
    w.links.proDir = [&dir] { return dir.path() + QLatin1Char('/'); };
    w.resize(1366, 768);
    // A session's first showing: it counts the register (later showings of
    // the same session show the count they have).
    kit.measure({.name = QStringLiteral("reception: open the patient window"),
                 .program = [&] {
                     w.show();
                     QCoreApplication::processEvents();
                     return qint64(w.isVisible());
                 },
                 .prepare = [&] {
                     w.hide();
                     QCoreApplication::processEvents();
                     w.resetForSession();
                 }});

    // Searching: every mode, the first letters of a patient's own values.
    const struct
    {
        QToolButton *mode;
        const char *name;
        QString typed;
    } searches[] = {{w.Sp261, "number", hn.left(6)},
                    {w.Sp263, "first name", namef.left(2)},
                    {w.Sp264, "surname", namel.left(2)}};
    for (const auto &s : searches) {
        w.ListClick(s.mode);
        kit.measure({.name = QStringLiteral("reception: search by %1 (\"%2\")").arg(QLatin1String(s.name), s.typed),
                     .program = [&] {
                         w.EdFind->setText(s.typed);
                         QCoreApplication::processEvents();
                         return qint64(w.ano->recordCount());
                     },
                     .prepare = [&] { w.EdFind->clear(); }});
    }

    kit.measure({.name = QStringLiteral("reception: open a patient"),
                 .program = [&] {
                     w.openPatient(hn);
                     QCoreApplication::processEvents();
                     return qint64(w.Query1->recordCount());
                 },
                 .prepare = [&] { w.Query1->close(); }});

    // Saving an edited patient, the list then showing the whole register on
    // that patient (the update is rolled back).
    const QString phone = QStringLiteral("0899999999");
    w.show();
    QCoreApplication::processEvents();
    kit.measure({.name = QStringLiteral("reception: save a patient, the list after it"),
                 .program = [&] {
                     w.Button15Click();
                     QCoreApplication::processEvents();   // the list paints its rows around the patient
                     return qint64(w.DBGrid1->model()->rowCount());
                 },
                 .prepare = [&] {
                     w.openPatient(hn);
                     w.Button18Click();
                     w.EdPhone->setText(phone);
                 },
                 .inTransaction = true});
    w.hide();

    // The visit lists: the month and the year tab of last year.
    PeriodListsPage page(conn);
    page.resize(560, 700);
    page.show();
    QCoreApplication::processEvents();
    const int year = QDate::currentDate().year() - 1;
    const QString buddhist = QString::number(year + 543);
    page.PageControl1->setCurrentWidget(page.TabSheet2);
    QCoreApplication::processEvents();
    kit.measure({.name = QStringLiteral("reception: month tab (March of last year)"),
                 .program = [&] {
                     page.ComboBox28Change();
                     QCoreApplication::processEvents();   // the grid paints its first screen
                     return qint64(page.QPdate->count());
                 },
                 .prepare = [&] {
                     page.ComboBox27->setCurrentText(buddhist);
                     page.ComboBox28->setCurrentIndex(2);
                 }});
    page.PageControl1->setCurrentWidget(page.TabSheet56);
    QCoreApplication::processEvents();
    kit.measure({.name = QStringLiteral("reception: year tab (last year)"),
                 .program = [&] {
                     page.ComboBox14Change();
                     QCoreApplication::processEvents();
                     return qint64(page.QPdate->count());
                 },
                 .prepare = [&] { page.ComboBox14->setCurrentText(buddhist); }});

    // Taking a patient out of the examination room: the patient was sent
    // (queue row, visit, a drug line) inside the transaction.
    const QList<bench::Statement> sent{
        {QStringLiteral("insert into patience1 (DOCTORNAME, NUMBER, NAMET, NAMEF, NAMEL, TH, TimeIn) "
                        "select 'ไม่ระบุชื่อแพทย์', NUMBER, NAMET, NAMEF, NAMEL, 900001, '09:00 น.' from patience "
                        "where NUMBER = :n"), {{QStringLiteral(":n"), hn}}},
        {QStringLiteral("insert into treat (NUMBER, NAMET, NAMEF, NAMEL, TREATDATE, TimeIn, CREDIT, DAY1) "
                        "select NUMBER, NAMET, NAMEF, NAMEL, curdate(), '09:00 น.', 1, '170' from patience "
                        "where NUMBER = :n"), {{QStringLiteral(":n"), hn}}},
        {QStringLiteral("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE, DRUGI) "
                        "select last_insert_id(), 1, CODE, NAMETRADE, 1, PRICE, I from drug order by I limit 1")}};
    kit.measure({.name = QStringLiteral("reception: take out of the examination room"),
                 .program = [&] {
                     removeFromExaminationRoom(conn, hn);
                     return qint64(1);
                 },
                 .prepare = [&] {
                     for (const bench::Statement &s : sent)
                         conn.exec(s.sql, s.params);
                 },
                 .inTransaction = true,
                 .check = [&] {
                     // Out of the queue, and the visit gone with it.
                     const qint64 left = conn.scalar(QStringLiteral("select count(*) from patience1 where NUMBER = :n"),
                                                     {{QStringLiteral(":n"), hn}}).toLongLong();
                     return qint64(left == 0);
                 }});
    return 0;
}
