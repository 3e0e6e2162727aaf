// The check of laid-out pages catches what a reader sees on paper, and the
// engine keeps a text inside its box by wrapping, shrinking and cutting.
#include "support/layoutcheck.h"
#include "report/elements.h"
#include "report/fonts.h"
#include "report/report.h"

#include <QFontMetricsF>
#include <QtTest/QtTest>

using namespace report;

namespace {

const QString kThai = QStringLiteral("พาราเซตามอลชนิดเม็ดเคลือบสำหรับบรรเทาอาการปวดและลดไข้");

// An A5 sheet with one band; each case adds what it needs.
class Sheet : public Report
{
public:
    Band *band;
    Sheet()
    {
        page().setPaperSize(PaperSize::A5);
        page().setMargins(0);
        setPrintIfEmpty(true);
        band = addBand(BandKind::Title, QStringLiteral("Band"), 400);
    }
};

bool mentions(const QStringList &problems, const QString &what)
{
    for (const QString &p : problems)
        if (p.contains(what))
            return true;
    return false;
}

} // namespace

class TstLayoutCheck : public QObject
{
    Q_OBJECT

private slots:
    // A deliberately bad layout: each fault is found and named; the same
    // texts placed apart pass.
    void findsFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");   // empty: no problem
        QTest::newRow("apart") << "apart" << QString();
        QTest::newRow("overlap") << "overlap" << "page 1: A (Band) overlaps B (Band)";
        QTest::newRow("clipped") << "clipped" << "page 1: A (Band): \"";
        QTest::newRow("margin") << "margin" << "page 1: A (Band) lies outside the printable area";
        QTest::newRow("line in margin") << "line" << "page 1: Rule (Band) lies outside the printable area";
        QTest::newRow("page edge") << "edge" << "page 1: A (Band) lies outside the printable area";
    }
    void findsFaults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        Sheet s;
        const double m = 30;   // inside the 5 mm (19 px) margin
        Label *a = s.band->addLabel(QStringLiteral("A"), m, m, kThai);
        a->setAutoSize(true);
        Label *b = s.band->addLabel(QStringLiteral("B"), m, m + 100, QStringLiteral("1234567"));
        b->setAutoSize(true);
        if (fault == "overlap")
            b->setGeometry(m + a->textWidth(kThai) - 10, m + 4, 0, 0);
        if (fault == "clipped") {
            a->setAutoSize(false);
            a->setWidth(60);
        }
        if (fault == "margin")
            a->setLeft(10);
        if (fault == "line")
            s.band->addHLine(QStringLiteral("Rule"), m, 390, mmToPx(148) - m);
        if (fault == "edge")
            a->setLeft(mmToPx(148) - 40);
        const QStringList problems = layoutcheck::check(s.layOut());
        if (expected.isEmpty())
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        else
            QVERIFY2(mentions(problems, expected), qPrintable(problems.join('\n')));
    }

    // Frames and rules around texts are no overlap; a text on a rule's
    // ink is not either (only texts and bars clash).
    void framesAroundTextsPass()
    {
        Sheet s;
        s.band->addFrame(QStringLiteral("Box"), 30, 30, 300, 100);
        s.band->addLabel(QStringLiteral("In"), 40, 40, kThai)->setAutoSize(true);
        const QStringList problems = layoutcheck::check(s.layOut());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // A text that wraps prints whole; one shrunk and cut, or not printed at
    // all, is named.
    void findsTextsNotPrintedWhole_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");   // empty: printed whole
        QTest::newRow("wrapped") << "wrap" << QString();
        QTest::newRow("cut") << "cut" << "page 1: A (Band) prints \"";
        QTest::newRow("left out") << "off" << "A does not print";
    }
    void findsTextsNotPrintedWhole()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        Sheet s;
        const QString text = kThai + QStringLiteral(" ") + kThai;
        Label *a = s.band->addLabel(QStringLiteral("A"), 30, 30, text, 120, 20);
        a->setWordWrap(true);
        if (how == "wrap")
            a->setAutoStretch(true);
        if (how == "cut")
            a->setShrinkFloor(10);
        if (how == "off")
            a->setEnabled(false);
        const QStringList problems = layoutcheck::printedWhole(s.layOut(), QStringLiteral("A"), text);
        if (expected.isEmpty())
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        else
            QVERIFY2(mentions(problems, expected), qPrintable(problems.join('\n')));
    }

    void printableArea()
    {
        const QRectF a4 = layoutcheck::printableArea(QSizeF(210, 297));
        QCOMPARE(qRound(a4.left()), qRound(mmToPx(5)));
        QCOMPARE(qRound(a4.right()), qRound(mmToPx(205)));
        const QRectF a5across = layoutcheck::printableArea(QSizeF(210, 148));
        QCOMPARE(qRound(a5across.bottom()), qRound(mmToPx(143)));
        // Continuous paper across, as the lists print on it.
        const QRectF continuous = layoutcheck::printableArea(QSizeF(278, 229));
        QCOMPARE(qRound(continuous.left()), qRound(mmToPx(5)));
        QCOMPARE(qRound(continuous.right()), qRound(mmToPx(273)));
        const QRectF label = layoutcheck::printableArea(QSizeF(120, 38));
        QCOMPARE(label, QRectF(0, 0, mmToPx(120), mmToPx(38)));
    }

    // Thai has no blanks between words: a long name still wraps inside its
    // width, at word or letter boundaries, and loses no letter.
    void thaiWraps()
    {
        const QString text = kThai + kThai;
        const FontSpec font{QStringLiteral("AngsanaUPC"), 14};
        const FittedText f = fitText(text, font, QSizeF(150, 200), 0, true);
        QVERIFY(f.lines.size() > 2);
        QVERIFY(!f.cut);
        QCOMPARE(f.lines.join(QString()), text);
        const QFontMetricsF fm(f.font, layoutDevice());
        for (const QString &line : f.lines)
            QVERIFY2(fm.horizontalAdvance(line) <= 150.5, qPrintable(line));
    }

    // Shrinks only as far as needed, never under the floor; cuts at the
    // floor; the whole part always stays.
    void shrinkAndCut_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("floor");
        QTest::addColumn<bool>("expectShrunk");
        QTest::addColumn<bool>("expectCut");
        QTest::newRow("fits as drawn") << 200.0 << 8.0 << false << false;
        QTest::newRow("shrinks") << 60.0 << 8.0 << true << false;
        QTest::newRow("cut at floor") << 20.0 << 12.0 << true << true;
        QTest::newRow("no floor: cut") << 20.0 << 0.0 << false << true;
    }
    void shrinkAndCut()
    {
        QFETCH(double, height);
        QFETCH(double, floor);
        QFETCH(bool, expectShrunk);
        QFETCH(bool, expectCut);
        const QString tail = QStringLiteral(" (1234567 แคปซูลชนิดแข็ง)");
        const QString text = kThai + kThai + tail;
        const FontSpec font{QStringLiteral("AngsanaUPC"), 14};
        const QSizeF box(200, height);
        const FittedText f = fitText(text, font, box, floor, true, text.size() - tail.size());
        const double designed = printFont(font).pointSizeF();
        QCOMPARE(f.font.pointSizeF() < designed, expectShrunk);
        QVERIFY(f.font.pointSizeF() >= printFont(font.withSize(floor > 0 ? floor : 14)).pointSizeF() - 1e-9);
        QCOMPARE(f.cut, expectCut);
        const QFontMetricsF fm(f.font, layoutDevice());
        QVERIFY(f.lines.size() * fm.lineSpacing() <= std::max(height, fm.lineSpacing()) + 0.5);
        for (const QString &line : f.lines)
            QVERIFY2(fm.horizontalAdvance(line) <= box.width() + 0.5, qPrintable(line));
        QString printed = f.lines.join(QString());
        printed.replace(QChar(0x00A0), QLatin1Char(' '));
        QVERIFY2(printed.endsWith(tail.mid(1)), qPrintable(printed));
    }
};

QTEST_MAIN(TstLayoutCheck)
#include "tst_layoutcheck.moc"
