#include "ui/listopen.h"
#include "ui/panelfocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>
#include <QtTest/QtTest>

#include <memory>

namespace {

// A window with a button that opens a panel over it, a box beside, and
// the panel holding a label-like disabled box and two boxes.
struct Form
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton *opener = new QPushButton(QStringLiteral("เปิด"), window.get());
    QLineEdit *beside = new QLineEdit(window.get());
    QWidget *panel = new QWidget(window.get());
    QLineEdit *off = new QLineEdit(panel);
    QLineEdit *first = new QLineEdit(panel);
    QLineEdit *second = new QLineEdit(panel);

    Form()
    {
        window->resize(400, 300);
        opener->setGeometry(10, 10, 100, 30);
        beside->setGeometry(120, 10, 100, 30);
        panel->setGeometry(0, 50, 400, 200);
        off->setGeometry(10, 10, 100, 30);
        off->setEnabled(false);
        first->setGeometry(10, 50, 100, 30);
        second->setGeometry(10, 90, 100, 30);
        panel->hide();
    }
};

bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

} // namespace

// The keys follow a panel shown over a window: in as it opens, back as it
// closes, and left alone where the user moved them.
class TestPanelFocus : public QObject
{
    Q_OBJECT
private slots:
    void keysFollowThePanel_data()
    {
        QTest::addColumn<bool>("named");          // the first box given, or found
        QTest::addColumn<QString>("whileOpen");   // what the user does meanwhile
        QTest::addColumn<QString>("backTo");      // where the keys are after closing
        QTest::newRow("first box found, closed from inside") << false << "" << "opener";
        QTest::newRow("first box named, closed from inside") << true << "second" << "opener";
        QTest::newRow("the user moved on") << false << "beside" << "beside";
        QTest::newRow("the window hidden and shown") << false << "window" << "opener";
    }
    void keysFollowThePanel()
    {
        QFETCH(bool, named);
        QFETCH(QString, whileOpen);
        QFETCH(QString, backTo);
        Form f;
        PanelFocus::watch(f.panel, named ? f.second : nullptr);
        QVERIFY(showActive(f.window.get()));
        f.opener->setFocus();
        f.panel->show();
        QCOMPARE(QApplication::focusWidget(), named ? f.second : f.first);

        if (whileOpen == "second") {
            f.second->setFocus();
        } else if (whileOpen == "beside") {
            f.beside->setFocus();
        } else if (whileOpen == "window") {
            f.window->hide();
            QVERIFY(showActive(f.window.get()));
            QCOMPARE(f.window->focusWidget(), named ? f.second : f.first);
        }
        f.panel->hide();
        QCOMPARE(f.window->focusWidget(), backTo == "opener" ? static_cast<QWidget *>(f.opener) : f.beside);
    }

    // A panel whose return place is chosen at its closing, and a closing
    // step that runs however it closes.
    void chosenBackAndClosingStep()
    {
        Form f;
        PanelFocus *focus = PanelFocus::watch(f.panel, f.first);
        int closings = 0;
        focus->setBack([&f] { return static_cast<QWidget *>(f.beside); });
        focus->setOnClose([&] {
            ++closings;
            f.beside->show();   // hidden while the panel was open
        });
        QVERIFY(showActive(f.window.get()));
        f.opener->setFocus();
        f.beside->hide();
        f.panel->show();
        f.panel->hide();
        QCOMPARE(QApplication::focusWidget(), f.beside);
        QCOMPARE(closings, 1);
        QCOMPARE(focus->cameFrom(), f.opener);
    }

    // Enter opens a list's current row, as a double click does; without a
    // current row, or with Ctrl, nothing opens.
    void enterOpensTheCurrentRow()
    {
        QTableView view;
        QStandardItemModel model(3, 1);
        view.setModel(&model);
        QStringList opened;
        openOnEnter(&view, [&] { opened << QString::number(view.currentIndex().row()); });
        QVERIFY(showActive(&view));
        view.selectionModel()->clearCurrentIndex();
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(opened, QStringList());
        view.setCurrentIndex(model.index(2, 0));
        QTest::keyClick(&view, Qt::Key_Return);
        QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&view, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(opened, (QStringList{"2", "2"}));
    }
};

QTEST_MAIN(TestPanelFocus)
#include "tst_panelfocus.moc"
