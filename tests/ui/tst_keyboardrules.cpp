#include "ui/modulewindow.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest/QtTest>

#include <memory>

namespace {

// A panel that, as a panel keeping Tab within itself may, holds on to the
// focus whatever Tab is asked of it, shown or not.
class KeepingPanel : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    bool focusNextPrevChild(bool) override { return true; }
};

// A fresh window of the given kind, holding `before`, `view` and `after`
// one under the other.
struct Form
{
    std::unique_ptr<QWidget> window;
    QLineEdit *before = nullptr;
    QAbstractItemView *view = nullptr;
    QLineEdit *after = nullptr;
};

QAbstractItemView *makeView(const QString &kind, QWidget *parent)
{
    if (kind == "table widget") {
        auto *t = new QTableWidget(3, 3, parent);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t->setItem(r, c, new QTableWidgetItem(QStringLiteral("%1-%2").arg(r).arg(c)));
        return t;
    }
    QAbstractItemView *v = kind == "list" ? static_cast<QAbstractItemView *>(new QListView(parent))
                           : kind == "tree" ? static_cast<QAbstractItemView *>(new QTreeView(parent))
                                            : new QTableView(parent);
    auto *model = new QStandardItemModel(3, kind == "list" ? 1 : 3, v);
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("%1-%2").arg(r).arg(c)));
    v->setModel(model);
    return v;
}

Form makeForm(const QString &window, const QString &kind)
{
    Form f;
    QWidget *content = nullptr;
    if (window == "module window") {
        auto *m = new ModuleWindow;
        content = new QWidget(m);
        m->setCentralWidget(content);
        f.window.reset(m);
    } else {
        f.window = std::make_unique<QDialog>();
        content = f.window.get();
    }
    auto *column = new QVBoxLayout(content);
    f.before = new QLineEdit(content);
    f.view = makeView(kind, content);
    f.after = new QLineEdit(content);
    column->addWidget(f.before);
    column->addWidget(f.view);
    column->addWidget(f.after);
    return f;
}

bool showActive(QWidget *w)
{
    w->resize(600, 400);
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

} // namespace

// The keyboard rules hold for any window the program makes, without the
// window doing anything for them.
class TestKeyboardRules : public QObject
{
    Q_OBJECT
private slots:
    // Tab and Shift+Tab leave a grid or list for the next or previous
    // control, also one that asks to take Tab itself, in a module window and
    // in a dialog; the arrow keys still move between its cells.
    void tabLeavesEveryGrid_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("back");
        for (const char *window : {"module window", "dialog"})
            for (const char *kind : {"table", "table widget", "list", "tree"})
                for (const bool back : {false, true})
                    QTest::addRow("%s, %s, %s", window, kind, back ? "Shift+Tab" : "Tab") << window << kind << back;
    }
    void tabLeavesEveryGrid()
    {
        QFETCH(QString, window);
        QFETCH(QString, kind);
        QFETCH(bool, back);
        Form f = makeForm(window, kind);
        f.view->setTabKeyNavigation(true);   // as a table widget comes, asked for anew
        QVERIFY(showActive(f.window.get()));
        const QModelIndex middle = f.view->model()->index(1, 0);
        f.view->setFocus();
        f.view->setCurrentIndex(middle);
        QCOMPARE(QApplication::focusWidget(), f.view);

        QTest::keyClick(f.view, Qt::Key_Down);
        QCOMPARE(f.view->currentIndex().row(), 2);
        QTest::keyClick(f.view, Qt::Key_Up);
        QCOMPARE(f.view->currentIndex(), middle);
        if (kind != "list") {
            QTest::keyClick(f.view, Qt::Key_Right);
            QCOMPARE(f.view->currentIndex().column(), kind == "tree" ? 0 : 1);
            f.view->setCurrentIndex(middle);
        }

        QTest::keyClick(f.view, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), back ? f.before : f.after);
        QCOMPARE(f.view->currentIndex(), middle);
        // And back into it, and out at the other side.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::NoModifier : Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.view);
        QTest::keyClick(f.view, Qt::Key_Tab, back ? Qt::NoModifier : Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), back ? f.after : f.before);
    }

    // A panel or dialog closed with the focus inside it, whose own rules
    // would keep the focus on its hidden control: the focus goes on to a
    // control of the window the user can see, and the keys work again.
    void closedPanelGivesTheFocusBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("module window") << "module window";
        QTest::newRow("dialog") << "dialog";
    }
    void closedPanelGivesTheFocusBack()
    {
        QFETCH(QString, window);
        Form f = makeForm(window, "table");
        auto *panel = new KeepingPanel(f.after->parentWidget());
        panel->setGeometry(10, 10, 200, 80);
        auto *close = new QLineEdit(panel);
        QVERIFY(showActive(f.window.get()));
        close->setFocus();
        QCOMPARE(QApplication::focusWidget(), close);
        panel->hide();
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
        QWidget *at = QApplication::focusWidget();
        QCOMPARE(at->window(), f.window.get());
        QTest::keyClick(at, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != at);
        QVERIFY(QApplication::focusWidget()->isVisible());
    }
};

QTEST_MAIN(TestKeyboardRules)
#include "tst_keyboardrules.moc"
