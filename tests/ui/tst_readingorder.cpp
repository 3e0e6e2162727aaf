// The reading order and the captions the program gives every window, on
// small windows built here.
#include "ui/readingorder.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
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

// A window of the program's own, as its windows are made.
class TaFormSample : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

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

    // Tab and Shift+Tab go round a window whose form, in a scroll area,
    // holds a tab widget, also once the window is put in order again: past
    // the tab bar and the shown page, and back to where they started.
    void tabGoesRoundPagesInAScrollArea()
    {
        QWidget w;
        auto *rows = new QVBoxLayout(&w);
        auto *first = new QLineEdit;
        first->setObjectName("first");
        rows->addWidget(first);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        rows->addWidget(scroll);
        auto *save = new QPushButton("บันทึก");
        save->setObjectName("save");
        rows->addWidget(save);
        // The form comes in last: as made, its page set lies after the
        // window's last control in the focus chain.
        auto *form = new QWidget;
        auto *formRows = new QVBoxLayout(form);
        auto *name = new QLineEdit;
        name->setObjectName("name");
        formRows->addWidget(name);
        auto *pages = new QTabWidget;
        formRows->addWidget(pages);
        for (const char *box : {"phone", "allergy"}) {
            auto *page = new QWidget;
            auto *pageRows = new QVBoxLayout(page);
            auto *e = new QLineEdit;
            e->setObjectName(box);
            pageRows->addWidget(e);
            pages->addTab(page, box);
        }
        scroll->setWidget(form);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        pages->tabBar()->setObjectName("bar");
        // Put in order on each showing.
        applyReadingOrder(&w);
        applyReadingOrder(&w);

        for (const bool back : {false, true}) {
            const QStringList expected = back ? QStringList{"save", "phone", "bar", "name", "first"}
                                              : QStringList{"name", "bar", "phone", "save", "first"};
            first->setFocus(Qt::TabFocusReason);
            QStringList walk;
            for (qsizetype i = 0; i < expected.size(); ++i) {
                QTest::keyClick(w.focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                walk << w.focusWidget()->objectName();
            }
            QCOMPARE(walk, expected);
        }
    }

    // What assistive technology is told of each control: its caption as its
    // name, a drop-down's value as the value, never a code name.
    // A list named after a heading that counts its rows reads the count the
    // heading reads now, not the one of when the window was built; a window
    // of the program's own is told as a window, or over another as a dialog,
    // by its title.
    void namesFollowTheirHeading()
    {
        installReadingOrder();
        TaFormSample w;
        w.setWindowTitle("รายชื่อ");
        w.resize(400, 300);
        auto *heading = placed<QLabel>(&w, "", QRect(10, 10, 300, 24));
        heading->setText("รายชื่อคนไข้ทั้งหมด 1000 รายชื่อ");
        auto *list = placed<QTableView>(&w, "DBGrid1", QRect(10, 36, 300, 200));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto told = [](QObject *c) { return QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name); };
        QCOMPARE(told(list), "รายชื่อคนไข้ทั้งหมด 1000 รายชื่อ");
        for (const QString count : {"3", "0", "12"}) {
            heading->setText("รายชื่อคนไข้ทั้งหมด " + count + " รายชื่อ");
            QTRY_COMPARE(told(list), heading->text());
        }

        struct Case { QWidget *window; QAccessible::Role role; };
        auto *over = new TaFormSample(&w, Qt::Window);
        over->setWindowTitle("จำนวนยาที่จ่าย");
        for (const Case &c : {Case{&w, QAccessible::Window}, Case{over, QAccessible::Dialog}}) {
            QCOMPARE(QAccessible::queryAccessibleInterface(c.window)->role(), c.role);
            QCOMPARE(told(c.window), c.window->windowTitle());
        }
    }

    // No two controls of a window share a name: the group tells them apart,
    // then the part of a date, then the place in the row; a name given
    // apart already stays.
    void namesKeptApart()
    {
        installReadingOrder();
        QWidget w;
        QList<QPushButton *> exports;
        for (const char *title : {"รายได้", "ค่ายา"}) {
            auto *group = placed<QGroupBox>(&w, title, QRect(10, exports.size() * 60, 300, 56));
            group->setTitle(QString::fromUtf8(title));
            exports << placed<QPushButton>(group, "Export", QRect(10, 20, 80, 28));
            exports.last()->setText("Export");
        }
        placed<QLabel>(&w, "", QRect(10, 130, 80, 24))->setText("วันออกบัตร");
        QList<QLineEdit *> date;
        for (int i = 0; i < 3; ++i) {
            date << placed<QLineEdit>(&w, "", QRect(100 + i * 60, 130, 40, 24));
            if (i)
                placed<QLabel>(&w, "", QRect(100 + i * 60 - 14, 130, 10, 24))->setText("/");
        }
        placed<QLabel>(&w, "", QRect(10, 170, 80, 24))->setText("เลขบัตร");
        QList<QLineEdit *> card;
        for (int i = 0; i < 4; ++i)
            card << placed<QLineEdit>(&w, "", QRect(100 + i * 45, 170, 40, 24));
        auto *own = placed<QLineEdit>(&w, "", QRect(10, 210, 80, 24));
        own->setAccessibleName("ส่วนลด");
        auto *unit = placed<QComboBox>(&w, "", QRect(100, 210, 80, 24));
        unit->setAccessibleName("หน่วยส่วนลด");
        // The same page in two tab sets: the page holding each tells them.
        auto *visits = placed<QTabWidget>(&w, "", QRect(10, 250, 300, 200));
        QList<QLineEdit *> labs;
        for (const char *visit : {"วันนี้", "ครั้งก่อน"}) {
            auto *page = new QWidget;
            visits->addTab(page, QString::fromUtf8(visit));
            auto *inner = new QTabWidget(page);
            inner->setGeometry(0, 0, 280, 150);
            auto *lab = new QWidget;
            inner->addTab(lab, QStringLiteral("แล็บ"));
            labs << placed<QLineEdit>(lab, "", QRect(10, 10, 100, 24));
            labs.last()->setAccessibleName("ชื่อแล็บ");
        }

        nameControlsByCaptions(&w);
        const auto told = [](QWidget *c) { return QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name); };
        QCOMPARE(told(exports[0]), "Export รายได้");
        QCOMPARE(told(exports[1]), "Export ค่ายา");
        QCOMPARE(told(date[0]), "วันออกบัตร วัน");
        QCOMPARE(told(date[1]), "วันออกบัตร เดือน");
        QCOMPARE(told(date[2]), "วันออกบัตร ปี");
        for (int i = 0; i < 4; ++i)
            QCOMPARE(told(card[i]), QStringLiteral("เลขบัตร ช่องที่ %1").arg(i + 1));
        QCOMPARE(told(own), "ส่วนลด");
        QCOMPARE(told(unit), "หน่วยส่วนลด");
        QCOMPARE(told(labs[0]), "ชื่อแล็บ วันนี้");
        QCOMPARE(told(labs[1]), "ชื่อแล็บ ครั้งก่อน");
    }

    // A tab strip is told by a name of its own, never by the open tab whose
    // caption the list on that page carries: by the page or group it stands
    // on, else by the tabs it shows; a name given stays.
    void tabStripsToldApart()
    {
        installReadingOrder();
        TaFormSample w;
        w.setWindowTitle("Tolvaro");
        auto *queue = placed<QTabWidget>(&w, "queue", QRect(0, 0, 300, 400));
        auto *queuePage = new QWidget;
        queue->addTab(queuePage, "รายชื่อคนไข้");
        auto *list = placed<QTableView>(queuePage, "DBGrid1", QRect(0, 0, 280, 300));
        auto *record = placed<QTabWidget>(&w, "record", QRect(310, 0, 400, 400));
        auto *today = new QWidget;
        record->addTab(today, "ข้อมูลการตรวจรักษา");
        record->addTab(new QWidget, "&ข้อมูลเก่า");
        record->addTab(new QWidget, "ใบนัด");
        record->setTabVisible(2, false);
        auto *inner = placed<QTabWidget>(today, "inner", QRect(0, 0, 380, 300));
        inner->addTab(new QWidget, "บันทึกการรักษา");
        inner->addTab(new QWidget, "จ่ายยา");
        auto *group = placed<QGroupBox>(&w, "group", QRect(0, 410, 300, 100));
        group->setTitle("Lab");
        auto *grouped = placed<QTabBar>(group, "", QRect(4, 20, 200, 30));
        grouped->addTab("แล็บ");
        auto *named = placed<QTabWidget>(&w, "named", QRect(310, 410, 300, 100));
        named->setAccessibleName("แถบหน้ารายงาน");
        named->addTab(new QWidget, "รายวัน");
        // One tab holding a strip on a page of the same caption.
        auto *history = placed<QTabWidget>(&w, "history", QRect(720, 0, 300, 300));
        auto *past = new QWidget;
        history->addTab(past, "ประวัติ");
        auto *pastInner = placed<QTabWidget>(past, "pastInner", QRect(0, 0, 280, 200));
        pastInner->addTab(new QWidget, "ยา");
        pastInner->addTab(new QWidget, "แล็บ");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        const auto told = [](QWidget *c) { return QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name); };
        QCOMPARE(told(list), "รายชื่อคนไข้");
        QCOMPARE(told(queue->tabBar()), "แถบรายชื่อคนไข้");
        QCOMPARE(told(record->tabBar()), "แถบข้อมูลการตรวจรักษา, ข้อมูลเก่า");
        QCOMPARE(told(inner->tabBar()), "แถบข้อมูลการตรวจรักษา");
        QCOMPARE(told(grouped), "แถบ Lab");
        QCOMPARE(told(named->tabBar()), "แถบหน้ารายงาน");
        QCOMPARE(told(history->tabBar()), "แถบประวัติ");
        QCOMPARE(told(pastInner->tabBar()), "แถบประวัติ ยา, แล็บ");
        // Turning to another tab leaves the strip its name.
        record->setCurrentIndex(1);
        QCOMPARE(told(record->tabBar()), "แถบข้อมูลการตรวจรักษา, ข้อมูลเก่า");
        for (QTabBar *bar : w.findChildren<QTabBar *>())
            QCOMPARE(QAccessible::queryAccessibleInterface(bar)->role(), QAccessible::PageTabList);
    }

    // The tabs stay the strip's children: each told by its caption, selected
    // while open, opened by its press action; the scroll buttons follow them.
    void tabStripKeepsItsTabs()
    {
        installReadingOrder();
        TaFormSample w;
        auto *pages = placed<QTabWidget>(&w, "pages", QRect(0, 0, 400, 300));
        pages->addTab(new QWidget, "&บันทึกการรักษา");
        pages->addTab(new QWidget, "จ่ายยา");
        pages->addTab(new QWidget, "รายการแล็บ");
        pages->setTabEnabled(2, false);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTabBar *bar = pages->tabBar();
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(strip->childCount(), 3 + 2);

        const QStringList captions{"บันทึกการรักษา", "จ่ายยา", "รายการแล็บ"};
        const auto check = [&](int open) {
            for (int i = 0; i < 3; ++i) {
                QAccessibleInterface *tab = strip->child(i);
                QVERIFY(tab);
                QCOMPARE(tab->role(), QAccessible::PageTab);
                QCOMPARE(tab->text(QAccessible::Name), captions[i]);
                QCOMPARE(tab->parent(), strip);
                QCOMPARE(strip->indexOfChild(tab), i);
                QCOMPARE(tab->rect(), QRect(bar->mapToGlobal(bar->tabRect(i).topLeft()), bar->tabRect(i).size()));
                QVERIFY(tab->state().selectable);
                QCOMPARE(bool(tab->state().selected), i == open);
                QCOMPARE(bool(tab->state().disabled), i == 2);
            }
            QCOMPARE(strip->focusChild(), strip->child(open));
        };
        check(0);
        QAccessibleInterface *second = strip->child(1);
        QVERIFY(second->actionInterface());
        second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pages->currentIndex(), 1);
        check(1);
        // A tab that cannot be opened stays shut.
        strip->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pages->currentIndex(), 1);
        for (int i : {3, 4}) {
            QAccessibleInterface *scroll = strip->child(i);
            QVERIFY(scroll);
            QVERIFY(qobject_cast<QToolButton *>(scroll->object()));
            QCOMPARE(strip->indexOfChild(scroll), i);
        }
    }

    void toldByCaptions()
    {
        installReadingOrder();
        QWidget w;
        // A tall box whose caption stands beside its first line.
        placed<QLabel>(&w, "", QRect(10, 78, 150, 24))->setText("ส่วนประกอบ");
        auto *memo = placed<QPlainTextEdit>(&w, "Memo26", QRect(160, 78, 400, 90));
        // A list under its heading, under a code name.
        placed<QLabel>(&w, "", QRect(10, 180, 300, 24))->setText("ชื่อทางการค้า");
        auto *list = placed<QTableView>(&w, "DBGrid5", QRect(10, 206, 300, 200));
        list->setAccessibleName("DBGrid5");
        // A filled drop-down and one the user types in.
        placed<QLabel>(&w, "", QRect(330, 180, 60, 24))->setText("คำนำหน้า");
        auto *title = placed<QComboBox>(&w, "title", QRect(392, 180, 100, 24));
        title->addItems({"นาย", "นาง"});
        title->setCurrentIndex(1);
        placed<QLabel>(&w, "", QRect(330, 210, 60, 24))->setText("หน่วย");
        auto *unit = placed<QComboBox>(&w, "unit", QRect(392, 210, 100, 24));
        unit->setEditable(true);
        unit->setEditText("เม็ด");
        // A box that only shows.
        placed<QLabel>(&w, "", QRect(330, 240, 60, 24))->setText("รวม");
        auto *total = placed<QLineEdit>(&w, "Edit1", QRect(392, 240, 100, 24));
        total->setReadOnly(true);
        // A list on a tab page with nothing over it.
        auto *pages = placed<QTabWidget>(&w, "pages", QRect(10, 420, 400, 200));
        auto *page = new QWidget;
        pages->addTab(page, "&รายการยา");
        auto *onPage = placed<QTableView>(page, "DBGrid6", QRect(0, 0, 380, 150));

        nameControlsByCaptions(&w);
        const auto told = [](QWidget *c, QAccessible::Text t = QAccessible::Name) {
            return QAccessible::queryAccessibleInterface(c)->text(t);
        };
        QCOMPARE(told(memo), "ส่วนประกอบ");
        QCOMPARE(told(list), "ชื่อทางการค้า");
        QCOMPARE(told(onPage), "รายการยา");
        QCOMPARE(told(total), "รวม");
        QCOMPARE(told(title), "คำนำหน้า");
        QCOMPARE(told(title, QAccessible::Value), "นาง");
        QCOMPARE(told(unit), "หน่วย");
        QCOMPARE(told(unit, QAccessible::Value), "เม็ด");
        // The focus of a drop-down one types in lands on its typing part.
        QAccessibleInterface *typing = QAccessible::queryAccessibleInterface(unit)->focusChild();
        QVERIFY(typing);
        QCOMPARE(typing->object(), unit->lineEdit());
        QCOMPARE(typing->text(QAccessible::Name), "หน่วย");
    }
};

QTEST_MAIN(TestReadingOrder)
#include "tst_readingorder.moc"
