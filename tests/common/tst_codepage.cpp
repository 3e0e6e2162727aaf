/*
 * Tests the Windows-874 conversion in both directions and the tis620 check. encodeWindows874
 * returns the bytes, an ok flag and the characters it could not map. decodeWindows874 reports
 * through its bool pointer whether every byte was defined. fitsWindows874 and notInTis620 give the
 * yes/no and the list forms of the same question. Each data row pairs a text with its exact bytes,
 * so one table checks both directions.
 */
#include "common/codepage.h"

#include <QtTest>

class TestCodepage : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void wholeThaiBlock();
    void unmappable_data();
    void unmappable();
    void undefinedBytes_data();
    void undefinedBytes();
    void tis620_data();
    void tis620();
};

void TestCodepage::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // CR LF must pass through unchanged, since the encoder works byte for byte with no line-end
    // translation.
    QTest::newRow("ascii with crlf") << "HostName:localhost\r\nUser:root\r\n"
                                     << QByteArray("HostName:localhost\r\nUser:root\r\n");
    QTest::newRow("thai letters") << QStringLiteral("กข") << QByteArray("\xA1\xA2");
    QTest::newRow("stacked marks") << QStringLiteral("น้ำ") << QByteArray("\xB9\xE9\xD3");
    QTest::newRow("baht sign") << QStringLiteral("฿") << QByteArray("\xDF");
    QTest::newRow("thai digits") << QStringLiteral("๐๙") << QByteArray("\xF0\xF9");
    // U+0E5B at 0xFB is the top of the Thai range, the same upper end that wholeThaiBlock counts
    // to.
    QTest::newRow("last thai") << QStringLiteral("\u0E5B") << QByteArray("\xFB");
    // The ten characters beyond ASCII and Thai that Windows-874 carries; the tis620 rows show that
    // the server check refuses every one of them.
    QTest::newRow("windows extras") << QStringLiteral("€…‘’“”•–—\u00A0")
                                    << QByteArray("\x80\x85\x91\x92\x93\x94\x95\x96\x97\xA0");
    QTest::newRow("mixed line") << QStringLiteral("ไม่ใช้ Skins\r\n") << QByteArray("\xE4\xC1\xE8\xE3\xAA\xE9 Skins\r\n");
    // Empty text must encode to empty bytes with ok still true, not count as a failure.
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCodepage::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const Windows874Encoded encoded = encodeWindows874(text);
    QVERIFY(encoded.ok());
    QCOMPARE(encoded.bytes, bytes);
    // Starts false so the check proves decodeWindows874 sets the flag, rather than merely leaving
    // it unchanged.
    bool ok = false;
    QCOMPARE(decodeWindows874(bytes, &ok), text);
    QVERIFY(ok);
}

// Every defined byte decodes to a character that encodes back to that byte.
void TestCodepage::wholeThaiBlock()
{
    // Each byte is decoded on its own and undefined bytes report ok false and are skipped, so the
    // count checks how many bytes are defined. The Thai share works out as 0xA1..0xFB, which is 91
    // values, less the four from 0xDB to 0xDE, giving 87.
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        bool ok = false;
        const QString text = decodeWindows874(one, &ok);
        if (!ok)
            continue;
        ++defined;
        QCOMPARE(encodeWindows874(text).bytes, one);
    }
    // 128 ASCII + 10 extras + 87 Thai (0xA1..0xFB less 0xDB..0xDE)
    QCOMPARE(defined, 128 + 10 + 87);
}

void TestCodepage::unmappable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bad");
    QTest::newRow("latin accent") << QStringLiteral("café") << QStringLiteral("é");
    // The unmappable list keeps the order of first appearance and names a repeated character once:
    // "é ก ü é" gives "éü", and the mappable ก is left out.
    QTest::newRow("each once, in order") << QStringLiteral("é ก ü é") << QStringLiteral("éü");
    // A character outside the BMP is two UTF-16 units but must be reported as one whole character,
    // not two halves.
    QTest::newRow("emoji as one") << QStringLiteral("ok\U0001F600") << QStringLiteral("\U0001F600");
    QTest::newRow("unassigned thai") << QStringLiteral("\u0E3B") << QStringLiteral("\u0E3B");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QString(QChar(0xD800));
    QTest::newRow("replacement char") << QStringLiteral("\uFFFD") << QStringLiteral("\uFFFD");
}

void TestCodepage::unmappable()
{
    QFETCH(QString, text);
    QFETCH(QString, bad);
    const Windows874Encoded encoded = encodeWindows874(text);
    QVERIFY(!encoded.ok());
    QCOMPARE(encoded.unmappable, bad);
    // Any unmappable character leaves the bytes empty instead of giving a partial encoding.
    QVERIFY(encoded.bytes.isEmpty());  // never a "?" stand-in
    QVERIFY(!fitsWindows874(text));
}

void TestCodepage::undefinedBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("0x81") << QByteArray("a\x81");
    QTest::newRow("0xDB") << QByteArray("\xDB");
    QTest::newRow("0xFF") << QByteArray("\xFF");
}

void TestCodepage::undefinedBytes()
{
    QFETCH(QByteArray, bytes);
    // Starts true so the test proves the decoder clears the flag.
    bool ok = true;
    const QString text = decodeWindows874(bytes, &ok);
    QVERIFY(!ok);
    // Undefined bytes decode to U+FFFD. That character is itself unmappable (see the replacement
    // char row), so fitsWindows874 rejects the decoded text.
    QVERIFY(text.contains(QChar(QChar::ReplacementCharacter)));
    QVERIFY(!fitsWindows874(text));
}

void TestCodepage::tis620_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bad");
    QTest::newRow("thai and ascii fit") << QStringLiteral("น้ำ 5 มล. ฿๐๙\u0E5B") << QString();
    QTest::newRow("empty") << QString() << QString();
    // tis620 has none of the extra Windows-874 characters, so pasted curly quotes and dashes are
    // reported here even though encodeWindows874 accepts them.
    QTest::newRow("pasted quotes and dash") << QStringLiteral("“ยา” – ก") << QStringLiteral("“”–");
    QTest::newRow("every windows extra") << QStringLiteral("€…‘’“”•–—\u00A0") << QStringLiteral("€…‘’“”•–—\u00A0");
    QTest::newRow("outside the code page") << QStringLiteral("café \U0001F600") << QStringLiteral("é\U0001F600");
    QTest::newRow("unassigned thai") << QStringLiteral("\u0E3B") << QStringLiteral("\u0E3B");
}

// What the server's tis620 columns refuse, so a caller can say so first.
void TestCodepage::tis620()
{
    QFETCH(QString, text);
    QFETCH(QString, bad);
    QCOMPARE(notInTis620(text), bad);
}

QTEST_APPLESS_MAIN(TestCodepage)
#include "tst_codepage.moc"
