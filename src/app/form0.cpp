/*
 * Builds the hidden session window as a column of named labels, and reads them back into a
 * SessionState. sessionFromWindow depends on the global aForm0 being set and returns a
 * default-built state until then.
 */
#include "app/form0.h"

#include <QLabel>
#include <QVBoxLayout>

TaForm0 *aForm0 = nullptr;

TaForm0::TaForm0(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aForm0"));
    auto *box = new QVBoxLayout(this);
    // Each call makes a label owned by the window, names it, stacks it in the column and returns
    // it so the member keeps a pointer.
    auto label = [this, box](const char *name, const QString &caption) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        box->addWidget(l);
        return l;
    };
    LaUsrID = label("LaUsrID", QString());
    LaLoginName = label("LaLoginName", QString());
    LaFullName = label("LaFullName", QString());
    LaNumber = label("LaNumber", QString());
    LaLoginID = label("LaLoginID", QStringLiteral("99"));
    PaProgramDir = label("PaProgramDir", QStringLiteral("PaProgramDir"));
}

SessionState sessionFromWindow()
{
    SessionState s;
    if (!aForm0)
        return s;
    // toLongLong gives 0 for empty or non-numeric text, so before the labels are written usrId is
    // 0.
    s.usrId = aForm0->LaUsrID->text().toLongLong();
    s.loginName = aForm0->LaLoginName->text();
    s.fullName = aForm0->LaFullName->text();
    s.number = aForm0->LaNumber->text();
    // The session row id comes from the member set by setLoginId, not from the LaLoginID label.
    s.loginId = aForm0->loginId();
    return s;
}
