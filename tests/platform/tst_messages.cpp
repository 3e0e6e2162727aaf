// Qt's own texts in Thai, and message boxes wide enough for their caption.
#include "platform/messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QtTest>

class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    void fileDialogSpeaksThai_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::newRow("look in") << "QFileDialog" << "Look in:";
        QTest::newRow("file name") << "QFileDialog" << "File &name:";
        QTest::newRow("open") << "QFileDialog" << "&Open";
        QTest::newRow("save") << "QFileDialog" << "&Save";
        QTest::newRow("cancel") << "QPlatformTheme" << "Cancel";
    }
    void fileDialogSpeaksThai()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        installThaiTranslations();
        const QString shown = QCoreApplication::translate(qPrintable(context), qPrintable(source));
        QVERIFY2(shown != source, qPrintable(shown));
        QVERIFY(!shown.isEmpty());
        if (qtThaiTranslationFile().isEmpty())   // the program's own words
            QCOMPARE(shown, thaiQtText(qPrintable(context), qPrintable(source)));
    }

    void boxFitsItsCaption()
    {
        QWidget w;
        for (const QString &caption : {QStringLiteral("tolvaro"), QStringLiteral("ตั้งค่าการติดต่อกับระบบฐานข้อมูล")}) {
            QFont title = QApplication::font("QMdiSubWindowTitleBar");
            title.setBold(true);
            QVERIFY(boxWidthForCaption(caption, &w) > QFontMetrics(title).horizontalAdvance(caption) + 100);
        }
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
