#include "modeltester.h"

#include <QAbstractItemModelTester>
#include <QAbstractTableModel>

void testModel(QAbstractItemModel *model)
{
    // Owned by the model, so a grid dropped with its window takes it along.
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

int testTableModels(QObject *root)
{
    int found = 0;
    for (QAbstractTableModel *m : root->findChildren<QAbstractTableModel *>()) {
        // Qt's own (a calendar's days) are not the program's to check.
        if (QByteArray(m->metaObject()->className()).startsWith('Q'))
            continue;
        testModel(m);
        ++found;
    }
    return found;
}
