#include "platform/enternext.h"
#include "ui/modulewindow.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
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

// A window of boxes at fixed places, as the program's windows are laid out,
// with a panel that opens over the middle two and a caption reaching over
// the last one.
struct CoveredForm
{
    std::unique_ptr<QWidget> window;
    QLineEdit *first = nullptr, *under1 = nullptr, *under2 = nullptr, *last = nullptr;
    QLineEdit *half = nullptr;   // sticks out past the panel's right-hand edge
    QFrame *panel = nullptr;
    QLineEdit *inPanel = nullptr;
    QPushButton *panelButton = nullptr;
};

CoveredForm makeCoveredForm(const QString &window)
{
    CoveredForm f;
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
    const auto box = [content](int y) {
        auto *e = new QLineEdit(content);
        e->setGeometry(10, y, 200, 24);
        return e;
    };
    f.first = box(10);
    f.under1 = box(60);
    f.under2 = box(110);
    f.last = box(210);
    f.half = box(100);
    f.half->move(250, 100);
    auto *caption = new QLabel(QStringLiteral("จำนวนยาที่เพิ่ม (เม็ด)"), content);
    caption->setGeometry(100, 205, 300, 34);   // reaches over the box's middle
    f.panel = new QFrame(content);
    f.panel->setAutoFillBackground(true);
    f.panel->setGeometry(0, 50, 400, 110);
    f.inPanel = new QLineEdit(f.panel);
    f.inPanel->setGeometry(250, 10, 120, 24);
    f.panelButton = new QPushButton(QStringLiteral("ปิด"), f.panel);
    f.panelButton->setGeometry(250, 60, 120, 30);
    f.panel->hide();
    return f;
}

// Counts the focus frames drawn with the focus by the widgets it styles.
class FocusFrames : public QProxyStyle
{
public:
    FocusFrames() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect && (option->state & State_HasFocus))
            ++drawn;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable int drawn = 0;
};

// A pick list's Enter: takes the pick, closes the list and moves on.
class ClosesOnEnter : public QObject
{
public:
    explicit ClosesOnEnter(QWidget *panel) : QObject(panel), m_panel(panel) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !isEnterKey(static_cast<QKeyEvent *>(event)))
            return false;
        m_panel->hide();
        focusNextField(static_cast<QWidget *>(watched));
        return true;
    }

private:
    QWidget *m_panel;
};

// A window or dialog with an edit of an Enter chain, buttons of each kind
// after it, an edit outside the chain and, in a dialog, a default button.
// Each button counts its presses.
struct ButtonForm
{
    std::unique_ptr<QWidget> window;
    QMap<QString, int> presses;

    explicit ButtonForm(bool dialog)
    {
        window = dialog ? std::unique_ptr<QWidget>(new QDialog) : std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        auto *chained = new QLineEdit(window.get());
        chained->setObjectName("chained edit");
        column->addWidget(chained);
        EnterMovesFocus::install({chained}, window.get());
        const auto add = [&](QAbstractButton *b, const char *name) {
            b->setObjectName(name);
            b->setText(name);
            column->addWidget(b);
            QObject::connect(b, &QAbstractButton::clicked, window.get(), [this, name] { ++presses[name]; });
        };
        auto *push = new QPushButton(window.get());
        push->setAutoDefault(false);
        add(push, "push button");
        add(new QToolButton(window.get()), "tool button");
        auto *off = new QPushButton(window.get());
        off->setAutoDefault(false);
        add(off, "disabled button");
        off->setEnabled(false);
        auto *autoDefault = new QPushButton(window.get());
        autoDefault->setAutoDefault(dialog);
        add(autoDefault, "auto-default button");
        auto *plain = new QLineEdit(window.get());
        plain->setObjectName("plain edit");
        column->addWidget(plain);
        if (dialog) {
            auto *def = new QPushButton(window.get());
            add(def, "default button");
            def->setDefault(true);
        }
    }
    QWidget *widget(const QString &name) const { return window->findChild<QWidget *>(name); }
};

// Where the focus goes at each of `n` presses of Tab (or Shift+Tab).
QList<QWidget *> tabWalk(int n, bool back)
{
    QList<QWidget *> seen;
    for (int i = 0; i < n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        seen << QApplication::focusWidget();
    }
    return seen;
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

    // A panel opened over boxes: the focus left on one of them goes into
    // the panel, Tab both ways walks the panel and the boxes left in view,
    // never one under the panel, and a key aimed at one is not taken. A box
    // a caption reaches over is still walked to.
    void coveredControlsTakeNoKey_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("back");
        for (const char *window : {"module window", "dialog"})
            for (const bool back : {false, true})
                QTest::addRow("%s, %s", window, back ? "Shift+Tab" : "Tab") << window << back;
    }
    void coveredControlsTakeNoKey()
    {
        QFETCH(QString, window);
        QFETCH(bool, back);
        CoveredForm f = makeCoveredForm(window);
        QVERIFY(showActive(f.window.get()));
        f.under1->setFocus();
        f.panel->show();
        f.panel->raise();
        QTRY_COMPARE(QApplication::focusWidget(), f.inPanel);

        const QList<QWidget *> walk = tabWalk(8, back);
        QVERIFY(!walk.contains(f.under1));
        QVERIFY(!walk.contains(f.under2));
        for (QWidget *reached : {static_cast<QWidget *>(f.first), static_cast<QWidget *>(f.last),
                                 static_cast<QWidget *>(f.inPanel), static_cast<QWidget *>(f.panelButton)})
            QVERIFY(walk.contains(reached));

        // Enter, which moves on to the next field as Tab does, passes over
        // them too.
        EnterMovesFocus::installOnWindow(f.window.get());
        f.first->setFocus();
        QTest::keyClick(f.first, Qt::Key_Return);
        // The next stop in the window's order that the user can see: the
        // panel in reading order, the last box in the order of creation.
        const QList<QWidget *> seen{f.inPanel, f.panelButton, f.last};
        QVERIFY2(seen.contains(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()));

        // A focus the program put on a covered box: its keys type nothing.
        f.under2->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QCOMPARE(f.under2->text(), QString());
        QVERIFY(QApplication::focusWidget() == f.inPanel || QApplication::focusWidget() == f.panelButton);

        // A box that shows in part, clicked there, takes its keys.
        QTest::mouseClick(f.half, Qt::LeftButton, {}, QPoint(f.half->width() - 20, 12));
        QCOMPARE(QApplication::focusWidget(), f.half);
        QTest::keyClicks(f.half, QStringLiteral("7"));
        QCOMPARE(f.half->text(), QStringLiteral("7"));

        // Enter that closes the panel moves on to a box it uncovered.
        QWidget::setTabOrder(f.inPanel, f.under1);
        f.inPanel->installEventFilter(new ClosesOnEnter(f.panel));
        f.inPanel->setFocus();
        QTest::keyClick(f.inPanel, Qt::Key_Return);
        QVERIFY(f.panel->isHidden());
        QCOMPARE(QApplication::focusWidget(), f.under1);

        // The panel gone, the boxes are walked again.
        f.panel->hide();
        f.first->setFocus();
        const QList<QWidget *> again = tabWalk(4, back);
        QVERIFY(again.contains(f.under1));
        QVERIFY(again.contains(f.under2));
    }

    // A panel opened over a scroll area: Tab both ways walks the panel only,
    // also past the area's boxes scrolled out of view above and below, which
    // would scroll in under the panel.
    void scrolledOutBoxesUnderAPanel_data()
    {
        QTest::addColumn<bool>("back");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }
    void scrolledOutBoxesUnderAPanel()
    {
        QFETCH(bool, back);
        QWidget window;
        auto *area = new QScrollArea(&window);
        area->setGeometry(0, 0, 300, 200);
        auto *page = new QWidget;
        page->resize(260, 1200);
        for (int i = 0; i < 20; ++i)
            (new QLineEdit(page))->setGeometry(10, 10 + i * 58, 200, 24);
        area->setWidget(page);
        auto *panel = new QFrame(&window);
        panel->setAutoFillBackground(true);
        panel->setGeometry(0, 0, 400, 300);
        auto *inPanel = new QLineEdit(panel);
        inPanel->setGeometry(10, 10, 120, 24);
        auto *close = new QPushButton(QStringLiteral("ปิด"), panel);
        close->setGeometry(10, 60, 120, 30);
        QVERIFY(showActive(&window));
        area->verticalScrollBar()->setValue(500);
        panel->raise();
        inPanel->setFocus();
        const QList<QWidget *> walk = tabWalk(6, back);
        for (QWidget *at : walk)
            QVERIFY2(at == inPanel || at == close, qPrintable(at ? at->metaObject()->className() : "none"));
    }

    // A tab that is not shown is chosen by no key, no wheel and no click:
    // Left and Right on the tabs, Ctrl+Tab on a page, the wheel over the
    // tabs pass over it; shown again, it is chosen as any other.
    void hiddenTabCannotBeChosen_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("to");
        QTest::newRow("Right") << 0 << "right" << 2;
        QTest::newRow("Right at the last shown tab") << 2 << "right" << 2;
        QTest::newRow("Left") << 2 << "left" << 0;
        QTest::newRow("Ctrl+Tab on the page") << 0 << "ctrl+tab" << 2;
        QTest::newRow("Ctrl+Tab round from the last") << 2 << "ctrl+tab" << 0;
        QTest::newRow("Ctrl+Shift+Tab round from the first") << 0 << "ctrl+shift+tab" << 2;
        QTest::newRow("wheel down") << 0 << "wheel down" << 2;
        QTest::newRow("wheel down at the last shown tab") << 2 << "wheel down" << 2;
        QTest::newRow("wheel up") << 2 << "wheel up" << 0;
        QTest::newRow("click past the last shown tab") << 0 << "click after" << 0;
    }
    void hiddenTabCannotBeChosen()
    {
        QFETCH(int, from);
        QFETCH(QString, input);
        QFETCH(int, to);
        QWidget window;
        auto *pages = new QTabWidget(&window);
        pages->setGeometry(0, 0, 580, 300);
        QList<QLineEdit *> boxes;
        for (const QString &caption : {QStringLiteral("ข้อมูลทั่วไป"), QStringLiteral("ระบบเครือข่าย"),
                                       QStringLiteral("กู้คืนข้อมูล"), QStringLiteral("ลงค่าสายตาเพิ่มเติม")}) {
            auto *page = new QWidget;
            boxes << new QLineEdit(page);
            pages->addTab(page, caption);
        }
        pages->setTabVisible(1, false);
        pages->setTabVisible(3, false);
        QVERIFY(showActive(&window));
        pages->setCurrentIndex(from);
        QTabBar *bar = pages->tabBar();
        QList<int> chosen;
        connect(pages, &QTabWidget::currentChanged, this, [&chosen](int i) { chosen << i; });

        const auto apply = [&](const QString &what) {
            if (what == "right" || what == "left") {
                bar->setFocus();
                QTest::keyClick(bar, what == "right" ? Qt::Key_Right : Qt::Key_Left);
            } else if (what.startsWith("ctrl")) {
                boxes[pages->currentIndex()]->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                                what.contains("shift") ? Qt::ControlModifier | Qt::ShiftModifier
                                                       : Qt::ControlModifier);
            } else if (what.startsWith("wheel")) {
                const QPoint at = bar->tabRect(bar->currentIndex()).center();
                QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, what.endsWith("down") ? -120 : 120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(bar, &wheel);
            } else {
                const QRect lastShown = bar->tabRect(2);
                QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(lastShown.right() + 20, lastShown.center().y()));
            }
        };
        apply(input);
        QCOMPARE(pages->currentIndex(), to);
        QVERIFY(!chosen.contains(1) && !chosen.contains(3));
        for (int i = 0; i < pages->count(); ++i)
            QVERIFY(bar->isTabEnabled(i));

        // Shown again, the tab is an ordinary one.
        pages->setTabVisible(1, true);
        pages->setTabVisible(3, true);
        pages->setCurrentIndex(0);
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(pages->currentIndex(), 1);
    }

    // Enter on a push or tool button that has the focus presses it once, as
    // Space does, in a plain window as in a dialog, and a held Enter no
    // more than once. A disabled button takes nothing, an edit of an Enter
    // chain still moves on, and in a dialog Enter in an edit still presses
    // the default button, but on another button presses that one.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("on");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("pressed");   // the one button pressed once, or none
        QTest::addColumn<QString>("focusAfter");
        const int ret = Qt::Key_Return, pad = Qt::Key_Enter;
        for (const bool dialog : {false, true}) {
            const char *in = dialog ? "dialog" : "window";
            QTest::addRow("%s, push button", in) << dialog << "push button" << ret << false << "push button" << "push button";
            QTest::addRow("%s, push button, keypad Enter", in) << dialog << "push button" << pad << false << "push button" << "push button";
            QTest::addRow("%s, tool button", in) << dialog << "tool button" << ret << false << "tool button" << "tool button";
            QTest::addRow("%s, push button, held", in) << dialog << "push button" << ret << true << "push button" << "push button";
            QTest::addRow("%s, edit of an Enter chain", in) << dialog << "chained edit" << ret << false << "" << "push button";
        }
        QTest::newRow("window, disabled button") << false << "disabled button" << ret << false << "" << "";
        QTest::newRow("dialog, auto-default button, held")
            << true << "auto-default button" << ret << true << "auto-default button" << "auto-default button";
        QTest::newRow("dialog, edit outside any chain")
            << true << "plain edit" << ret << false << "default button" << "plain edit";
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(bool, dialog);
        QFETCH(QString, on);
        QFETCH(int, key);
        QFETCH(bool, held);
        QFETCH(QString, pressed);
        QFETCH(QString, focusAfter);
        ButtonForm f(dialog);
        QVERIFY(showActive(f.window.get()));
        QWidget *target = f.widget(on);
        QVERIFY(target);
        target->setFocus();
        if (target->isEnabled())
            QCOMPARE(QApplication::focusWidget(), target);
        const auto mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        if (held) {
            for (int i = 0; i < 4; ++i) {
                QKeyEvent press(QEvent::KeyPress, key, mods, QStringLiteral("\r"), i > 0);
                QApplication::sendEvent(target, &press);
            }
            QKeyEvent release(QEvent::KeyRelease, key, mods, QStringLiteral("\r"));
            QApplication::sendEvent(target, &release);
        } else {
            QTest::keyClick(target, Qt::Key(key), mods);
        }
        QCoreApplication::processEvents();
        QMap<QString, int> expected;
        if (!pressed.isEmpty())
            expected[pressed] = 1;
        QCOMPARE(f.presses, expected);
        if (!focusAfter.isEmpty())
            QCOMPARE(QApplication::focusWidget(), f.widget(focusAfter));
    }

    // A list with nothing in it still shows that Tab has brought the keys
    // there: its area is framed while it has the focus, and no longer once
    // Tab has moved on.
    void focusedEmptyListShowsTheFocus_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("kind");
        QTest::newRow("table in a module window") << "module window" << "table";
        QTest::newRow("list in a dialog") << "dialog" << "list";
        QTest::newRow("tree in a dialog") << "dialog" << "tree";
        QTest::newRow("table widget in a dialog") << "dialog" << "table widget";
    }
    void focusedEmptyListShowsTheFocus()
    {
        QFETCH(QString, window);
        QFETCH(QString, kind);
        FocusFrames style;
        Form f = makeForm(window, kind);
        if (auto *table = qobject_cast<QTableWidget *>(f.view))
            table->setRowCount(0);
        else
            static_cast<QStandardItemModel *>(f.view->model())->setRowCount(0);
        f.view->setStyle(&style);
        QVERIFY(showActive(f.window.get()));
        const QImage unfocused = f.view->viewport()->grab().toImage();
        QCOMPARE(style.drawn, 0);

        f.before->setFocus();
        QTest::keyClick(f.before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.view);
        const QImage focused = f.view->viewport()->grab().toImage();
        QVERIFY(style.drawn > 0);
        QVERIFY(focused != unfocused);

        QTest::keyClick(f.view, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.after);
        style.drawn = 0;
        QCOMPARE(f.view->viewport()->grab().toImage(), unfocused);
        QCOMPARE(style.drawn, 0);
        f.view->setStyle(nullptr);
    }

    // A field given the focus, by a key or by the program, is scrolled into
    // view in the scroll area it lies in.
    void focusedFieldScrolledIntoView()
    {
        QWidget window;
        auto *area = new QScrollArea(&window);
        area->setGeometry(0, 0, 300, 200);
        auto *page = new QWidget;
        page->resize(260, 1200);
        QList<QLineEdit *> fields;
        for (int i = 0; i < 20; ++i) {
            auto *e = new QLineEdit(page);
            e->setGeometry(10, 10 + i * 58, 200, 24);
            fields << e;
        }
        area->setWidget(page);
        QVERIFY(showActive(&window));
        const auto inView = [area](QWidget *f) {
            return area->viewport()->rect().contains(QRect(f->mapTo(area->viewport(), QPoint(0, 0)), f->size()));
        };
        fields[15]->setFocus();
        QTRY_VERIFY(inView(fields[15]));
        fields[1]->setFocus();
        QTRY_VERIFY(inView(fields[1]));
        for (int i = 2; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), fields[i]);
            QVERIFY(inView(fields[i]));
        }
    }
};

QTEST_MAIN(TestKeyboardRules)
#include "tst_keyboardrules.moc"
