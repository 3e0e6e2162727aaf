// Message boxes wide enough for their caption.
#include "platform/messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QtTest>

class TestMessages : public QObject
{
    Q_OBJECT
private slots:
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
