// The doctor's appointment panel on the shared benchmark database: opening
// the panel (the whole list: its count and the rows on screen) and the day
// filter of one doctor on the busiest day of the coming weeks.
// Usage: bench_appointments [--rounds N]   (BENCH_DB names the database)
#include "db/pagedmodel.h"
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
    const auto pageOf = [](const appointments::ListStatement &s) {
        return QList<bench::Statement>{
            {QStringLiteral("select count(*) from (%1) as t").arg(s.sql), s.params},
            {s.sql + QStringLiteral(" limit %1 offset 0").arg(db::PagedModel::kDefaultPageRows), s.params}};
    };
    kit.measure({QStringLiteral("doctor: open the appointment panel (whole list)"),
                 [&] {
                     panel.SpeedButton81Click();
                     return qint64(panel.QueryAP->count());
                 },
                 pageOf(appointments::allList()),
                 [&] { panel.SpeedButton134Click(); }});   // closed, as the doctor must before opening it again
    kit.measure({QStringLiteral("doctor: appointments of one day"),
                 [&] {
                     panel.ComboBox13Change();
                     return qint64(panel.QueryAP->count());
                 },
                 pageOf(appointments::dayList(day, doctor)),
                 [&] {
                     panel.SpeedButton134Click();
                     panel.SpeedButton81Click();
                     panel.setChosenDate(day);   // mode "0": the day filter runs
                     panel.ComboBox13->setCurrentText(doctor);
                 }});
    return 0;
}
