// The reading order and the captions the program gives every window, on
// small windows built here.
#include "ui/readingorder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

QStringList names(const QList<QWidget *> &widgets)
{
    QStringList out;
    for (QWidget *w : widgets)
        out << w->objectName();
    return out;
}

template <typename T>
T *placed(QWidget *parent, const char *name, const QRect &r)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

} // namespace

class TestReadingOrder : public QObject
{
    Q_OBJECT
private slots:
    void plainCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("plain");
        QTest::newRow("required, in markup") << "<span style=\"color:red\">*</span>รหัสยา" << "รหัสยา";
        QTest::newRow("shortcut letter") << "&บันทึก" << "บันทึก";
        QTest::newRow("a shown ampersand") << "ตรวจ && รักษา" << "ตรวจ & รักษา";
        QTest::newRow("closing colon") << "ชื่อ  :" << "ชื่อ";
        QTest::newRow("plain Thai kept whole") << "วัน/เดือน/ปี เกิด" << "วัน/เดือน/ปี เกิด";
    }
    void plainCaption()
    {
        QFETCH(QString, caption);
        QTEST(::plainCaption(caption), "plain");
    }

    // A tall list on the left beside rows of boxes: the list first, then the
    // boxes row by row, and what lies below them all last; a hidden stand-in
    // keeps the place of the button it stands for.
    void columnsAndRows()
    {
        QWidget w;
        placed<QLineEdit>(&w, "find", QRect(4, 4, 200, 24));
        placed<QTableView>(&w, "list", QRect(4, 34, 200, 300));
        placed<QPushButton>(&w, "listButton", QRect(4, 340, 80, 26));
        placed<QLineEdit>(&w, "weight", QRect(330, 34, 60, 24));
        placed<QLineEdit>(&w, "height", QRect(230, 34, 60, 24));
        placed<QLineEdit>(&w, "pulse", QRect(230, 62, 60, 24));
        placed<QPushButton>(&w, "feeButton", QRect(230, 300, 80, 26));
        placed<QLineEdit>(&w, "fee", QRect(230, 300, 80, 26))->hide();
        placed<QPushButton>(&w, "done", QRect(330, 300, 80, 26));
        QCOMPARE(names(readingOrder(&w)), (QStringList{"find", "list", "height", "weight", "pulse", "feeButton",
                                                        "fee", "done", "listButton"}));
    }

    // A laid-out form reads by its rows and columns, whatever the order
    // its controls were made in.
    void layoutRows()
    {
        QWidget w;
        auto *grid = new QGridLayout(&w);
        auto *fax = new QLineEdit;
        fax->setObjectName("fax");
        auto *phone = new QLineEdit;
        phone->setObjectName("phone");
        auto *address = new QLineEdit;
        address->setObjectName("address");
        grid->addWidget(new QLabel("โทรศัพท์"), 1, 0);
        grid->addWidget(phone, 1, 1);
        grid->addWidget(new QLabel("โทรสาร"), 1, 2);
        grid->addWidget(fax, 1, 3);
        grid->addWidget(new QLabel("ที่อยู่"), 0, 0);
        grid->addWidget(address, 0, 1, 1, 3);
        QCOMPARE(names(readingOrder(&w)), (QStringList{"address", "phone", "fax"}));

        // Each box is told by the label before it in its row.
        nameControlsByCaptions(&w);
        QCOMPARE(address->accessibleName(), "ที่อยู่");
        QCOMPARE(phone->accessibleName(), "โทรศัพท์");
        QCOMPARE(fax->accessibleName(), "โทรสาร");
    }

    // Hand-placed boxes take the label to their left, else the one just
    // above; a button of signs only takes its tip, not the label beside it.
    void captionsByPlace()
    {
        QWidget w;
        placed<QLabel>(&w, "", QRect(4, 4, 60, 24))->setText("แพ้ยา");
        auto *allergy = placed<QLineEdit>(&w, "allergy", QRect(70, 4, 200, 24));
        placed<QLabel>(&w, "", QRect(4, 40, 200, 20))->setText("<b>อาการ</b>");
        auto *symptoms = placed<QLineEdit>(&w, "symptoms", QRect(4, 62, 200, 24));
        auto *add = placed<QPushButton>(&w, "add", QRect(274, 4, 30, 24));
        add->setText("+");
        add->setToolTip("เพิ่มรายการ");
        auto *tick = placed<QCheckBox>(&w, "tick", QRect(4, 100, 200, 24));
        tick->setText("เป็นวัตถุออกฤทธิ์");
        nameControlsByCaptions(&w);
        QCOMPARE(allergy->accessibleName(), "แพ้ยา");
        QCOMPARE(symptoms->accessibleName(), "อาการ");
        QCOMPARE(add->accessibleName(), "เพิ่มรายการ");
        QVERIFY(tick->accessibleName().isEmpty());   // told by its own text
    }
};

QTEST_MAIN(TestReadingOrder)
#include "tst_readingorder.moc"
