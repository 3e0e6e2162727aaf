#include "ui/gridfit.h"

#include "support/gridcheck.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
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
    std::unique_ptr<QTableView> grid = std::make_unique<QTableView>();
    QStandardItemModel model{0, 4};

    explicit PatientList(const QList<QStringList> &rows, int width = 444)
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
        grid->resize(width, 356);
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
    }

    void namesShortenedOnlyWhereTheColumnEnds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        std::unique_ptr<QTableView> grid;
        QStandardItemModel model(1, 2);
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
};

QTEST_MAIN(TestGridFit)
#include "tst_gridfit.moc"
