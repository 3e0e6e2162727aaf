// The doctor's appointment panel on the shared benchmark database: opening
// the panel (the whole list: its first page, while it is counted) and the
// day filter of one doctor on the busiest day of the coming weeks.
// Usage: bench_appointments [--rounds N]   (BENCH_DB names the database)
#include "examination/appointmentpanel.h"
#include "examination/appointments.h"

#include "benchkit.h"

#include <QApplication>
#include <QComboBox>

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();
    QSqlQuery busiest = conn.run(QStringLiteral(
        "select APPOINTMENTDATE, DOCTORNAME from appointment where APPOINTMENTDATE >= curdate() "
        "group by 1, 2 order by count(*) desc, 1 limit 1"));
    if (!busiest.next())
        bench::fail(QStringLiteral("appointments: none to come"));
    const QDate day = busiest.value(0).toDate();
    const QString doctor = busiest.value(1).toString();

    QWidget host;
    host.resize(982, 595);
    AppointmentPanel panel(conn, &host);
    panel.links.fullName = [&] { return doctor; };
    panel.links.visitPatient = [] { return std::optional<AppointmentPatient>(); };
    // The whole list shows its first page while it is counted on a
    // connection of its own; that count is waited for after the timing.
    const auto counted = [&] { panel.QueryAP->waitForCount(); };
    kit.measure({.name = QStringLiteral("doctor: open the appointment panel (whole list)"),
                 .program = [&] {
                     panel.SpeedButton81Click();
                     return qint64(panel.QueryAP->count());
                 },
                 // closed, as the doctor must before opening it again
                 .prepare = [&] { panel.SpeedButton134Click(); },
                 .settle = counted});
    kit.measure({.name = QStringLiteral("doctor: appointments of one day"),
                 .program = [&] {
                     panel.ComboBox13Change();
                     return qint64(panel.QueryAP->count());
                 },
                 .prepare = [&] {
                     panel.SpeedButton134Click();
                     panel.SpeedButton81Click();
                     counted();
                     panel.setChosenDate(day);   // mode "0": the day filter runs
                     panel.ComboBox13->setCurrentText(doctor);
                 },
                 .settle = counted});
    return 0;
}
