/*
 * Loads Qt's own Thai translation from the program's resources and installs it for the whole
 * application, with native dialogs turned off so Qt's translated widget dialogs show.
 */
#include "app/qtthai.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

bool loadQtThai(QTranslator &translator)
{
    return translator.load(QLocale(QLocale::Thai, QLocale::Thailand), QStringLiteral("qt"), QStringLiteral("_"),
                           QStringLiteral(":/translations"));
}

bool installQtThai()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Parented to the application object, so Qt deletes it with the application; a failed load
    // deletes it at once.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!loadQtThai(*translator)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
