#include "app/formsplash.h"
#include "app/programscope.h"
#include "app/qtthai.h"
#include "app/startup.h"
#include "app/windows.h"
#include "platform/handler.h"
#include "platform/paths.h"

#include <QApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const ProgramConnectionScope connection;   // ends before the application
    installQtThai();
    // A Thai face whose stacked vowels and tone marks fit inside the line.
    app.setFont(QFont(QStringLiteral("Garuda"), 10));
    // Before anything reads them; a file that stays open is reported and the
    // program goes on.
    guarded(nullptr, [] { narrowSecretFiles(programFolder()); });
    guarded(nullptr, [&] {
        // The module windows follow while the start-up picture is shown.
        createStartupWindows();
        aFormSplash->show();
        app.exec();
    });
    return 0;
}
