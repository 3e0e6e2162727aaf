#include "platform/workstation.h"

#include "platform/paths.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace {
QString g_override;
}

QString workstationId()
{
    if (!g_override.isEmpty())
        return g_override;
    // The folder may hold characters the scratch tables' code page cannot
    // keep; its digest is plain ASCII and short.
    const QByteArray digest =
        QCryptographicHash::hash(programFolder().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QString host = QSysInfo::machineHostName();
    host.remove(QLatin1Char('/'));
    return (host.left(47) + QLatin1Char('/') + QString::fromLatin1(digest)).left(64);
}

void setWorkstationId(const QString &id)
{
    g_override = id.left(64);
}
