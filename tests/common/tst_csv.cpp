/*
 * Tests the export helpers. separatorFor picks the field separator from the file's last suffix,
 * and csvField quotes one value for that separator. writeExportFile replaces a file whole or
 * throws AppError. askExportPath gets its path through a replaceable hook, so the test needs no
 * dialog.
 */
#include "common/csv.h"
#include "common/error.h"

#include <QTemporaryDir>
#include <QtTest>

class TestCsv : public QObject
{
    Q_OBJECT

private slots:
    void separatorRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QChar>("sep");
        QTest::newRow("csv") << "/tmp/patience.csv" << QChar(',');
        QTest::newRow("CSV in capitals") << "/tmp/patience.CSV" << QChar(',');
        QTest::newRow("txt") << "/tmp/patience.txt" << QChar('\t');
        QTest::newRow("no extension") << "/tmp/patience" << QChar('\t');
        // Only the final suffix counts, compared without regard to case: "a.csv.bak" gets TAB,
        // while "x.CSV" gets a comma.
        QTest::newRow("csv inside the name") << "/tmp/a.csv.bak" << QChar('\t');
    }
    void separatorRule()
    {
        QFETCH(QString, path);
        QFETCH(QChar, sep);
        QCOMPARE(separatorFor(path), sep);
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QChar>("sep");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "12 ถ.สุขุมวิท" << QChar(',') << "12 ถ.สุขุมวิท";
        QTest::newRow("comma") << "12, ซอย 3" << QChar(',') << "\"12, ซอย 3\"";
        // A value is quoted only when it holds the separator in use, a quote or a line break, so a
        // comma is plain text under TAB. Quotes inside a value are doubled.
        QTest::newRow("comma under TAB") << "12, ซอย 3" << QChar('\t') << "12, ซอย 3";
        QTest::newRow("TAB under TAB") << "a\tb" << QChar('\t') << "\"a\tb\"";
        QTest::newRow("quote") << "ร้าน \"ดี\"" << QChar('\t') << "\"ร้าน \"\"ดี\"\"\"";
        QTest::newRow("line break") << "บรรทัด 1\r\nบรรทัด 2" << QChar(',') << "\"บรรทัด 1\r\nบรรทัด 2\"";
        QTest::newRow("empty") << "" << QChar(',') << "";
    }
    void quoting()
    {
        QFETCH(QString, value);
        QFETCH(QChar, sep);
        QFETCH(QString, field);
        QCOMPARE(csvField(value, sep), field);
    }

    void writeReplacesWholeFileOrThrows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("list.csv");
        // The first write is longer than the second, so leftover bytes would show if the file were
        // not truncated.
        writeExportFile(path, QByteArray(5000, 'x'));
        writeExportFile(path, "new\r\n");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new\r\n"));
        QVERIFY_THROWS_EXCEPTION(AppError, writeExportFile(dir.filePath("no/such/folder.csv"), "x"));
    }

    void dialogHookAnswers()
    {
        QString proposed;
        SavePathHook old = setSavePathHook([&](QWidget *, const QString &name) {
            proposed = name;
            return QStringLiteral("/tmp/x.csv");
        });
        QCOMPARE(askExportPath(nullptr, "stock"), QStringLiteral("/tmp/x.csv"));
        QCOMPARE(proposed, QStringLiteral("stock"));
        // Puts back the previous hook so later callers see it as before.
        setSavePathHook(old);
    }
};

QTEST_MAIN(TestCsv)
#include "tst_csv.moc"
