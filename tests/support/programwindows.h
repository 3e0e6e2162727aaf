#pragma once
// The whole program in a test: its folder with the installed Items, pointed
// at the tests' own server, and every window taken down again afterwards.
#include "app/form0.h"
#include "app/formconnect.h"
#include "app/formcontact.h"
#include "app/formmain.h"
#include "app/formpwd.h"
#include "app/formsplash.h"
#include "cashier/formcashier.h"
#include "common/itemsfile.h"
#include "db/connection.h"
#include "db/serversettings.h"
#include "examination/formdoctor.h"
#include "income/formlogin.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "settings/formsetting.h"
#include "stock/formdrug.h"
#include "stock/formdrugstore.h"
#include "support/testdb.h"
#include "ui/modulewindow.h"

#include <QDir>
#include <QFile>

// Makes the program folder under `base` and sets it as the program's;
// gives its path.
inline QString installProgramFolder(const QString &base)
{
    const QString programDir = base + QStringLiteral("/TolvaroProg/");
    QDir().mkpath(programDir + "Items");
    const QDir install(TestDatabase::sourcePath("install/Items"));
    for (const QString &f : install.entryList(QDir::Files))
        QFile::copy(install.filePath(f), programDir + "Items/" + f);
    setProgramFolder(programDir);
    const db::Target t = TestDatabase::serverTarget();
    db::saveServerDb(programDir, {t.host, t.password, t.user, t.protocol});
    writeItemsFile(programDir + "Items/number.txt", "0");
    return programDir;
}

template <typename T>
void destroyWindow(T *&w)
{
    delete w;
    w = nullptr;
}

// Every window of the program gone, its connection closed, no program folder.
inline void destroyProgramWindows()
{
    ModuleWindow::setSessionEnd({});
    destroyWindow(aFormConnect); destroyWindow(aFormLogin); destroyWindow(aFormDrug);
    destroyWindow(aFormDrugstore); destroyWindow(aFormCashier); destroyWindow(aFormDoctor);
    destroyWindow(aFormSetting); destroyWindow(aFormPatience); destroyWindow(aFormMain);
    destroyWindow(aForm0); destroyWindow(aFormPwd); destroyWindow(aFormContact); destroyWindow(aFormSplash);
    db::Connection::main().disconnect();
    setProgramFolder(QString());
}
