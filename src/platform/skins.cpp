/*
 * Sets the widget application's style sheet from a skin file or clears it, leaving the current
 * sheet untouched on any failure.
 */
#include "platform/skins.h"

#include "platform/paths.h"

#include <QApplication>
#include <QFile>

bool applySkinFile(const QString &path)
{
    // Without a QApplication there is no style sheet to set.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray sheet = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    app->setStyleSheet(QString::fromUtf8(sheet));
    return true;
}

void clearSkin()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(QString());
}

bool applySkin(const QString &choice)
{
    if (choice.isEmpty() || choice == kNoSkin) {
        clearSkin();
        return true;
    }
    // Reducing first returns false here for a bad name, where fileInFolder would throw.
    const QString bare = bareFileName(choice);
    if (bare.isEmpty())
        return false;
    return applySkinFile(fileInFolder(programFolder() + QStringLiteral("Skins"), bare));
}
