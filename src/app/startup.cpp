/*
 * Tries to make both password-holding settings files owner-only, collecting each failure so one
 * file's error does not stop the other, then throws the messages joined by newlines.
 */
#include "app/startup.h"

#include "common/error.h"
#include "common/itemsfile.h"
#include "db/serversettings.h"

#include <QStringList>

void narrowSecretFiles(const QString &programDir)
{
    QStringList failed;
    for (const QString &path : {db::serverDbPath(programDir), db::dbAccountPath(programDir)}) {
        try {
            narrowToOwnerOnly(path);
        } catch (const AppError &e) {
            failed << e.message();
        }
    }
    if (!failed.isEmpty())
        throw AppError(failed.join(QLatin1Char('\n')));
}
