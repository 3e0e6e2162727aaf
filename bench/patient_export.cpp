// The patient register's export on the shared benchmark database: every
// patient (the list export with nothing typed) written to a file by the
// program's streamed export, which reads the register a chunk at a time in
// patient-number order. Peak MB shows whether the export holds the
// register.
// Usage: bench_patient_export [--rounds N]   (BENCH_DB names the database)
#include "reception/patientexport.h"

#include "benchkit.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("patience.csv"));
    const QString name = QStringLiteral("reception: export the whole patient register (streamed)");
    kit.measure({.name = name,
                 .program = [&] {
                     return patientexport::writePatientListExport(conn, SearchMode::Number, QString(), file,
                                                                  separatorFor(file));
                 }});
    bench::out() << "INFO\t" << name << ": file " << QFileInfo(file).size() / 1024 << " KB\n";
    return 0;
}
