/*
 * Table-driven tests of the BMI helpers. bmiFromTexts turns height (cm) and weight (kg) texts into
 * an index printed with one decimal and a class text. bmiClass maps an already printed index text
 * to a class, and returns its second argument when the text falls in no band. Empty or blank input
 * gives empty results, while zero height or non-numeric text gives the not-computable text.
 */
#include "visit/bmi.h"

#include <QtTest/QtTest>

class TestBmi : public QObject
{
    Q_OBJECT
private slots:
    void fromTexts_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("bmiClass");
        // Worked case: 170 cm is 1.7 m, 1.7² = 2.89, and 65 / 2.89 ≈ 22.49, which prints as 22.5.
        QTest::newRow("170 cm, 65 kg") << "170" << "65" << "22.5" << "ปกติ";
        // Zero weight still computes an index of 0.0, but 0.0 has no class, as in the classOfText
        // row for 0.0.
        QTest::newRow("weight 0") << "170" << "0" << "0.0" << "ระบุผลไม่ได้";
        QTest::newRow("height 0") << "0" << "65" << "คำนวนไม่ได้" << "ระบุผลไม่ได้";
        // Empty or whitespace-only input is not computed at all: both outputs stay empty instead
        // of showing the not-computable text.
        QTest::newRow("height empty") << "" << "65" << "" << "";
        QTest::newRow("weight blank") << "170" << " " << "" << "";
        QTest::newRow("both empty") << "" << "" << "" << "";
        QTest::newRow("not a number") << "170cm" << "65" << "คำนวนไม่ได้" << "ระบุผลไม่ได้";
        // 1.605² ≈ 2.576 and 80.2 / 2.576 ≈ 31.13, which prints 31.1 and so falls at or above
        // 30.0.
        QTest::newRow("decimals") << "160.5" << "80.2" << "31.1" << "อ้วนมาก";
        // 1.8² = 3.24 and 50 / 3.24 ≈ 15.43, which prints 15.4, below 18.5.
        QTest::newRow("thin") << "180" << "50" << "15.4" << "ผอม";
        // 1.6^2 = 2.56: 24.96 prints 25.0, and the printed text decides the class.
        QTest::newRow("printed 25.0") << "160" << "63.9" << "25.0" << "อ้วน";
    }
    void fromTexts()
    {
        QFETCH(QString, height);
        QFETCH(QString, weight);
        QFETCH(QString, index);
        QFETCH(QString, bmiClass);
        const BmiResult r = bmiFromTexts(height, weight);
        QCOMPARE(r.index, index);
        QCOMPARE(r.bmiClass, bmiClass);
    }

    void classOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bmiClass");
        // Each band starts at its printed lower bound: 18.5, 23.0, 25.0 and 30.0.
        QTest::newRow("18.4") << "18.4" << "ผอม";
        QTest::newRow("18.5") << "18.5" << "ปกติ";
        QTest::newRow("22.9") << "22.9" << "ปกติ";
        QTest::newRow("23.0") << "23.0" << "น้ำหนักเกิน";
        QTest::newRow("24.9") << "24.9" << "น้ำหนักเกิน";
        QTest::newRow("25.0") << "25.0" << "อ้วน";
        QTest::newRow("29.9") << "29.9" << "อ้วน";
        QTest::newRow("30.0") << "30.0" << "อ้วนมาก";
        QTest::newRow("45.2") << "45.2" << "อ้วนมาก";
        QTest::newRow("0.0") << "0.0" << "ระบุผลไม่ได้";
        // Only exactly 0.0 has no class; a negative value falls below 18.5 like any thin result.
        QTest::newRow("negative") << "-3.0" << "ผอม";
        QTest::newRow("not computable") << "คำนวนไม่ได้" << "ระบุผลไม่ได้";
        QTest::newRow("empty") << "" << "";
        // 22.95 lies above 22.9 and below 23.0, so no band matches and the passed-in class comes
        // back unchanged.
        QTest::newRow("between classes keeps the last") << "22.95" << "previous";
    }
    void classOfText()
    {
        QFETCH(QString, text);
        QFETCH(QString, bmiClass);
        // The :: reaches the free function, which the fetched QString named bmiClass hides here.
        QCOMPARE(::bmiClass(text, QStringLiteral("previous")), bmiClass);
    }
};

QTEST_MAIN(TestBmi)
#include "tst_bmi.moc"
