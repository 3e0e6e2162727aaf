// Times the doctor's appointment panel on 100,000 patients and 200,000
// appointments: opening the panel (the whole list: its count and the rows on
// screen) and one day filter of one doctor, next to the same statements in
// one run of the mariadb client. Makes and drops a database of its own.
// Usage: bench_appointments [runs] [patients] [appointments]
#include "benchclient.h"
#include "db/pagedmodel.h"
#include "examination/appointmentpanel.h"
#include "examination/appointments.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>

namespace {

const QString kDoctor = QStringLiteral("นพ.เบนช์ นัด");

// A statement with its values written in, for the client.
QString literal(const appointments::ListStatement &s)
{
    QString sql = s.sql;
    for (const auto &[name, value] : s.params)
        sql.replace(name, quoted(value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                                     : value.toString()));
    return sql;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30;
    const int patients = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    const int booked = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 200000;

    TestDatabase tdb;
    db::Connection &c = tdb.conn();
    QElapsedTimer fill;
    fill.start();
    c.exec(QStringLiteral(
               "insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, ADD1) "
               "select concat('HN-', lpad(seq, 6, '0')), 'นาย', concat('ชื่อ', seq), concat('สกุล', seq), 40, 'ชาย' "
               "from seq_1_to_%1").arg(patients));
    // Over two years, eight doctors, a patient every 4 minutes of the day.
    c.exec(QStringLiteral(
               "insert into appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, TIMELATER, PROCEDURE_) "
               "select concat('HN-', lpad(1 + (seq * 7919) mod %2, 6, '0')), "
               "if(seq mod 8 = 0, :d, concat('แพทย์ ', seq mod 8)), "
               "date_add('2026-01-01', interval (seq mod 730) day), "
               "sec_to_time(28800 + (seq div 730) mod 180 * 240), "
               "sec_to_time(29700 + (seq div 730) mod 180 * 240), 'ตรวจติดตามอาการ' "
               "from seq_1_to_%1").arg(booked).arg(patients),
           {{":d", kDoctor}});
    c.exec(QStringLiteral("analyze table patience, appointment"));
    out << "database " << tdb.name() << ": " << patients << " patients, " << booked << " appointments ("
        << fill.elapsed() << " ms to fill)\n";
    out.flush();

    db::Connection &main = db::Connection::main();
    main.setTarget(tdb.target());
    main.connect();
    QWidget host;
    host.resize(982, 595);
    AppointmentPanel panel(main, &host);
    panel.links.fullName = [] { return kDoctor; };
    panel.links.visitPatient = [] { return std::optional<AppointmentPatient>(AppointmentPatient{"HN-000042", "นาย", "ชื่อ42", "สกุล42"}); };
    // An even day after the first: the benchmark doctor books on those.
    const QDate day(2026, 6, 16);

    QList<double> openMs, dayMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        panel.SpeedButton81Click();
        openMs << e.nsecsElapsed() / 1e6;
        panel.setChosenDate(day);   // mode "0": the day filter runs
        panel.ComboBox13->setCurrentText(kDoctor);
        e.restart();
        panel.ComboBox13Change();
        dayMs << e.nsecsElapsed() / 1e6;
        panel.SpeedButton134Click();   // closed, as the doctor must before opening it again
    }
    const int dayRows = panel.QueryAP->count();

    const appointments::ListStatement all = appointments::allList();
    const appointments::ListStatement one = appointments::dayList(day, kDoctor);
    const auto pageOf = [](const QString &sql) {
        return QStringLiteral("select count(*) from (%1) as t;\n%1 limit %2 offset 0;\n")
            .arg(sql).arg(db::PagedModel::kDefaultPageRows);
    };
    QString openSql, daySql;
    for (int i = 0; i < runs; ++i) {
        openSql += pageOf(literal(all));
        daySql += pageOf(literal(one));
    }
    const Client client{tdb.target(), tdb.name(), QStringLiteral("utf8mb4")};
    const double startMs = client.run(QStringLiteral("select 1;\n"));
    const double clientOpen = (client.run(openSql) - startMs) / qMax(1, runs);
    const double clientDay = (client.run(daySql) - startMs) / qMax(1, runs);

    out << QStringLiteral("open the panel, whole list of %1 (%2 times): median %3 ms\n")
               .arg(booked).arg(runs).arg(median(openMs), 0, 'f', 2);
    out << QStringLiteral("  count and first page, one mariadb client run: %1 ms\n").arg(clientOpen, 0, 'f', 2);
    out << QStringLiteral("day filter, one doctor, %1 rows (%2 times): median %3 ms\n")
               .arg(dayRows).arg(runs).arg(median(dayMs), 0, 'f', 2);
    out << QStringLiteral("  count and first page, one mariadb client run: %1 ms (%2 ms client start)\n")
               .arg(clientDay, 0, 'f', 2).arg(startMs, 0, 'f', 1);
    main.disconnect();
    return 0;
}
