#include "ui/gridfit.h"

#include "support/gridcheck.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

namespace {

const QString kKey = QStringLiteral("test/list");

// A list of patients as the desks show it: number, title, first name and
// surname, its columns fitted and kept under kKey.
struct PatientList
{
    QStandardItemModel model{0, 4};
    std::unique_ptr<QTableView> grid = std::make_unique<QTableView>();   // goes before its model

    explicit PatientList(const QList<QStringList> &rows)
    {
        model.setHorizontalHeaderLabels(
            {QStringLiteral("รหัส"), QString(), QStringLiteral("ชื่อ"), QStringLiteral("นามสกุล")});
        for (const QStringList &row : rows) {
            QList<QStandardItem *> items;
            for (const QString &text : row)
                items << new QStandardItem(text);
            model.appendRow(items);
        }
        grid->verticalHeader()->hide();
        grid->setModel(&model);
        grid->resize(444, 356);   // as wide as the doctor's queue
        fitKeptColumns(grid.get(), patientListColumns(), kKey);
    }

    bool show()
    {
        grid->show();
        return QTest::qWaitForWindowExposed(grid.get());
    }

    QList<int> widths() const
    {
        QList<int> w;
        for (int c = 0; c < model.columnCount(); ++c)
            w << grid->columnWidth(c);
        return w;
    }
};

const QList<QStringList> kLongNames = {
    {QStringLiteral("HN-0001235"), QStringLiteral("นางสาว"), kWideFirstName, kWordySurname},
    {QStringLiteral("HN-0001236"), QStringLiteral("นาง"), kWordyFirstName, kWidestSurname},
};

QString keptFile(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("Items/listcolumns.txt"));
}

void writeKeptFile(const QTemporaryDir &dir, const QByteArray &text)
{
    QFile f(keptFile(dir));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestGridFit : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void initTestCase()
    {
        QApplication::setFont(QFont(QStringLiteral("Garuda"), 10));
        installOneLineRows();   // as the program does when it starts
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        keepListWidthsIn(m_dir->path());
    }

    // A list's row is one line: a name wider than its column shows its
    // start up to where the column ends, with "…", whatever width the
    // column has and wherever its words would break it; a name that fits
    // shows whole. Any grid of the program, fitted or not.
    void namesShortenedOnlyWhereTheColumnEnds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("surname of several words") << "view" << kWordySurname;
        QTest::newRow("first name of several words") << "view" << kWordyFirstName;
        QTest::newRow("other words") << "view" << QStringLiteral("ทองคำแสงอรุณรุ่งเรืองศรีสว่าง");
        QTest::newRow("words apart by spaces") << "view" << QStringLiteral("สมศรี มีสุข ใจดี ณ อยุธยา");
        QTest::newRow("latin") << "view" << QStringLiteral("Maria del Carmen Fernandez");
        QTest::newRow("no word breaks") << "view" << kWidestSurname;
        QTest::newRow("table widget") << "widget" << kWordySurname;
        // Columns laid out right to left: the "…" still stands where the
        // name is cut, not before its start.
        QTest::newRow("right to left") << "rtl" << kWordySurname;
        QTest::newRow("right to left, no word breaks") << "rtl" << kWidestSurname;
    }

    void namesShortenedOnlyWhereTheColumnEnds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QStandardItemModel model(1, 2);
        std::unique_ptr<QTableView> grid;
        if (kind == "widget") {
            auto *w = new QTableWidget(1, 2);
            w->setItem(0, 0, new QTableWidgetItem(name));
            w->setItem(0, 1, new QTableWidgetItem(QStringLiteral("ถัดไป")));
            grid.reset(w);
        } else {
            model.setItem(0, 0, new QStandardItem(name));
            model.setItem(0, 1, new QStandardItem(QStringLiteral("ถัดไป")));
            grid = std::make_unique<QTableView>();
            grid->setModel(&model);
            if (kind == "rtl")
                grid->setLayoutDirection(Qt::RightToLeft);
        }
        grid->resize(600, 200);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        const int whole = grid->fontMetrics().horizontalAdvance(name) + 20;
        for (int width = 30; width <= whole; ++width) {
            grid->setColumnWidth(0, width);
            const QStringList wrong = cutOtherwiseThanAtColumnEnd(grid.get(), 0);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 px: ").arg(width) + wrong.join(QStringLiteral(" | "))));
        }
    }

    // A column fitted by a double click on its caption's edge, or dragged
    // wider, takes the width it is given; the other columns keep theirs
    // and the list scrolls sideways to show it all. Every width the user
    // then sees is kept: the list opens so the next time.
    void userWidthsSqueezeNoOtherColumnAndAreAllKept_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("column");
        QTest::newRow("first name fitted") << "fit" << 2;
        QTest::newRow("surname fitted") << "fit" << 3;
        QTest::newRow("first name dragged") << "drag" << 2;
    }

    void userWidthsSqueezeNoOtherColumnAndAreAllKept()
    {
        QFETCH(QString, how);
        QFETCH(int, column);
        QList<int> seen;
        {
            PatientList list(kLongNames);
            QVERIFY(list.show());
            const QList<int> before = list.widths();
            if (how == "fit")
                fitColumnByHand(list.grid.get(), column);
            else
                list.grid->horizontalHeader()->resizeSection(column, before.at(column) + 200);
            // The scroll bar comes once the grid has laid itself out again.
            QTRY_VERIFY(list.grid->horizontalScrollBar()->isVisible());
            QCoreApplication::processEvents();
            seen = list.widths();
            QVERIFY(seen.at(column) > before.at(column));
            for (int c = 0; c < seen.size(); ++c)
                if (c != column)
                    QCOMPARE(seen.at(c), before.at(c));
            QVERIFY(list.grid->horizontalHeader()->length() > list.grid->viewport()->width());
            if (how == "fit") {
                QList<int> others = {0, 1, 2, 3};
                others.removeAll(column);
                const QStringList cut = cutTexts(list.grid.get(), others);
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
            }
        }
        PatientList again(kLongNames);
        QVERIFY(again.show());
        QCOMPARE(again.widths(), seen);
    }

    // The kept widths are a file anyone may edit: a width is used only
    // within what the user could set by hand, between room for a letter and
    // "…" and the screen's width; any other, and a line that is not a
    // width, is passed over and the list opens as with no file.
    void keptWidthsReadWithinBounds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("firstName");   // the first name's width, 0: as with no file
        QTest::newRow("width of one") << QByteArray("test/list 2 1\r\ntest/list 3 0\r\n") << 0;
        QTest::newRow("widest int twice")
            << QByteArray("test/list 0 2147483647\r\ntest/list 1 2147483647\r\n") << 0;
        QTest::newRow("wider than the screen") << QByteArray("test/list 2 5000\r\n") << 0;
        QTest::newRow("negative") << QByteArray("test/list 2 -300\r\ntest/list 3 -2147483648\r\n") << 0;
        QTest::newRow("garbage")
            << QByteArray("test/list 2 abc\r\nxyz\r\n\r\ntest/list\r\ntest/list 3 99999999999999999999\r\n")
            << 0;
        QTest::newRow("no such column") << QByteArray("test/list 2147483647 300\r\ntest/list -1 300\r\n") << 0;
        QTest::newRow("another list's") << QByteArray("other/list 2 1\r\n") << 0;
        QTest::newRow("a width the user set") << QByteArray("test/list 2 300\r\n") << 300;
    }

    void keptWidthsReadWithinBounds()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, firstName);
        QList<int> afresh;
        {
            PatientList list(kLongNames);
            QVERIFY(list.show());
            afresh = list.widths();
        }
        QFile::remove(keptFile(*m_dir));
        writeKeptFile(*m_dir, file);
        PatientList list(kLongNames);
        QVERIFY(list.show());
        QTableView *grid = list.grid.get();
        if (firstName)
            QCOMPARE(grid->columnWidth(2), firstName);
        else
            QCOMPARE(list.widths(), afresh);
        // Every column shows at least a letter and "…" where it is scrolled to.
        const int screen = grid->screen()->availableGeometry().width();
        for (int c = 0; c < list.model.columnCount(); ++c) {
            QVERIFY2(grid->columnWidth(c) <= screen, qPrintable(QString::number(c)));
            grid->scrollTo(list.model.index(0, c));
            const QList<QStringList> painted = paintedTexts(grid, c);
            for (int r = 0; r < painted.size(); ++r)
                QVERIFY2(painted.at(r).size() == 1 && painted.at(r).first().size() >= 2,
                         qPrintable(QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(painted.at(r).join('/'))));
        }
    }
};

QTEST_MAIN(TestGridFit)
#include "tst_gridfit.moc"
