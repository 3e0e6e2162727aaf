#include "app/programscope.h"

#include "db/connection.h"
#include "ui/meanwhile.h"

#include <QSqlDatabase>

ProgramConnectionScope::ProgramConnectionScope()
{
    // Statics end in the reverse order of their making: touching the registry
    // first makes it end after the connection object.
    (void)QSqlDatabase::contains(QString());
    (void)db::Connection::main();
}

ProgramConnectionScope::~ProgramConnectionScope()
{
    // The long work's kept connection first: it ends on its own thread.
    ui::Meanwhile::closeConnection();
    db::Connection::main().disconnect();
    // No handle of a connection may be alive while it is removed.
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::removeDatabase(name);
}
