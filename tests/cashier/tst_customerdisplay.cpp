/*
 * Tests sending a text to the two customer display ports. Each COM name is pointed at one side of
 * a pseudo-terminal pair with redirectSerialDevice, so the test can read back exactly what was
 * written. cleanup clears both redirections after every test, so the next test starts from the
 * default devices.
 */
#include "platform/customerdisplay.h"
#include "platform/paths.h"
#include "ptypair.h"

#include <QElapsedTimer>
#include <QtTest/QtTest>

// The customer displays: the text goes to COM1 then COM2, byte for byte with
// no line end; a port that is missing is passed over without a word.
class TestCustomerDisplay : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // An empty target undoes the redirection, so portNames sees the stock device names
        // whatever test ran before it.
        redirectSerialDevice("COM1", QString());
        redirectSerialDevice("COM2", QString());
    }

    void bothPortsGetTheText()
    {
        PtyPair one, two;
        QVERIFY(one.ok() && two.ok());
        redirectSerialDevice("COM1", one.device());
        redirectSerialDevice("COM2", two.device());
        sendToCustomerDisplays("NET : 1,250.00 Bath");
        QCOMPARE(one.readAll(), QByteArray("NET : 1,250.00 Bath"));
        QCOMPARE(two.readAll(), QByteArray("NET : 1,250.00 Bath"));
    }

    void missingPortIsSkipped_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("COM1 missing") << "COM1";
        QTest::newRow("COM2 missing") << "COM2";
    }
    void missingPortIsSkipped()
    {
        QFETCH(QString, missing);
        PtyPair live;
        QVERIFY(live.ok());
        const QString other = missing == "COM1" ? "COM2" : "COM1";
        redirectSerialDevice(missing, "/nonexistent/ttyX9");
        redirectSerialDevice(other, live.device());
        QElapsedTimer clock;
        clock.start();
        // A device path that cannot open makes sendToSerialPort return false. The whole send must
        // still finish within 2000 ms and reach the live port, instead of waiting on the missing
        // one.
        QVERIFY(!sendToSerialPort(missing, "x"));
        sendToCustomerDisplays("NET : 0 Bath");
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(live.readAll(), QByteArray("NET : 0 Bath"));
    }

    void portNames()
    {
        QCOMPARE(serialDevice("COM1"), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(serialDevice("COM2"), QStringLiteral("/dev/ttyS1"));
        QVERIFY(!sendToSerialPort("LPT1", "x"));
    }
};

QTEST_GUILESS_MAIN(TestCustomerDisplay)
#include "tst_customerdisplay.moc"
