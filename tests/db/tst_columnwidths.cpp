/*
 * Compares kColumnWidths with the char and varchar columns of a freshly installed test database.
 * Both sides are rendered as "table.column width" text and sorted, so any missing, extra or
 * differently sized column fails the single compare.
 */
#include "common/columnwidths.h"
#include "support/testdb.h"

#include <QSqlQuery>
#include <QtTest/QtTest>

// The widths the field checks hold texts to must be the widths the
// installation gives its columns: every text column, no more, no less.
class TestColumnWidths : public QObject
{
    Q_OBJECT

    static QString entry(const QString &table, const QString &column, qint64 width)
    {
        return QStringLiteral("%1.%2 %3").arg(table, column).arg(width);
    }

private slots:
    void tableMatchesTheInstalledSchema()
    {
        TestDatabase tdb;
        QStringList installed;
        // Only char and varchar columns of the test database's own schema are read, with the
        // schema name bound as a parameter.
        QSqlQuery q = tdb.conn().run(QStringLiteral(
            "select TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS "
            "where TABLE_SCHEMA = :s and DATA_TYPE in ('char', 'varchar')"),
            {{QStringLiteral(":s"), tdb.name()}});
        while (q.next())
            installed << entry(q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong());
        // Without this check, an empty query result and an empty table list would compare equal.
        QVERIFY(!installed.isEmpty());

        QStringList listed;
        for (const ColumnWidth &c : kColumnWidths)
            listed << entry(QString::fromLatin1(c.table.data(), qsizetype(c.table.size())),
                            QString::fromLatin1(c.column.data(), qsizetype(c.column.size())), c.width);

        // Sorting removes any dependence on order, while a duplicate entry on one side still
        // fails.
        installed.sort();
        listed.sort();
        QCOMPARE(listed, installed);
    }
};

QTEST_MAIN(TestColumnWidths)
#include "tst_columnwidths.moc"
