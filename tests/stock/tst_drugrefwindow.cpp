/*
 * Drives the drug reference window TaFormDrug against a small Paradox reference book written into
 * a temporary folder. It checks the window's search lists, detail panel, keyboard paths and error
 * messages through a MessageSpy, whose shown() and texts() the tests read. writeBook builds the
 * generic and trade tables once in initTestCase. Each test then opens its own window on that
 * folder, on a missing folder, or on a copy with damaged tables. The printout tests fill a
 * TaForm20 report through fillDrugDetails and check page size, column offsets and footer lines for
 * each paper and footer combination.
 */
#include "platform/messages.h"
#include "report/report.h"
#include "stock/drugrefprint.h"
#include "stock/formdrug.h"
#include "stock/layouts/taform20.h"
#include "support/paradoxwriter.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// A small made-up reference book written through pxlib.
void writeBook(const QString &folder)
{
    // mkpath lets writeBook serve both the shared Data folder and the Damaged folder, neither of
    // which exists yet inside the temporary directory.
    QDir().mkpath(folder);
    // The generic rows are stored out of key order and in mixed case, so the search tests see
    // results ordered by the first field rather than by storage order: PARA-AMINO (key 1) comes
    // before Paracetamol (key 2).
    paradoxwriter::writeTable(QDir(folder).filePath("generic_drug.DB"), paradoxwriter::genericColumns(6, 50),
               {{"2", "G02", "Paracetamol"}, {"1", "G01", "PARA-AMINO"}, {"3", "G03", "ibuprofen"}});
    // Trade rows link to generics by the code in their first field. G02 has two trades, Tylenol
    // then Sara, which the trade-follows-generic check and the row-1 keyboard case rely on.
    // Tylenol's long repeated sixth field gives the details memo a multi-line text, and the last
    // argument names the .MB file kept beside the table.
    paradoxwriter::writeTable(QDir(folder).filePath("trade_drug.DB"), paradoxwriter::tradeColumns(6, 60),
               {{"G02", "Tylenol", "TYLENOL", "Paracetamol 500 mg", "ยับยั้ง", QStringLiteral("ลดไข้ แก้ปวด ").repeated(40),
                 "1 เม็ด", "ตับ"},
                {"G01", "Amino", "AMINO", "x", "", "", "", ""},
                {"G02", "Sara", "SARA", "Paracetamol", "", "", "", ""},
                {"G03", "Brufen", "BRUFEN", "Ibuprofen", "", "", "", ""}},
               QDir(folder).filePath("trade_drug.MB"));
}

// Collects the text of column c for every row of the grid. It dereferences item(r, c) unchecked,
// so every cell in that column must hold an item.
QStringList column(QTableWidget *g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->item(r, c)->text();
    return out;
}

// Linear search for the first placed item with that element name. The pointer points into
// pages.items, so it lives only as long as pages does. It is nullptr when the element was not
// placed, as the footer lines are not when no profile is given.
const report::PlacedItem *item(const report::ReportPages &pages, const QString &element)
{
    for (const auto &i : pages.items)
        if (i.element == element) return &i;
    return nullptr;
}

}  // namespace

// Each slot builds a fresh TaFormDrug over the temporary book, so no window state carries between
// tests.
class TestDrugRefWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every slot; all later tests read the Data folder written here.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeBook(m_dir.filePath("Data"));
    }

    void genericSearchFollowsTrades()
    {
        // Created before the window so that every message the window raises while searching is
        // recorded.
        MessageSpy spy;
        TaFormDrug w(nullptr, m_dir.filePath("Data"));
        // "Para" finds what begins "Para", "PARA" or "para"; "para" not the first.
        w.EdFindName->setText("para");
        QCOMPARE(column(w.DBGrid26, 1), QStringList{"PARA-AMINO"});
        // Feeds the box one prefix at a time, as typing would, ending on "Para"; only the list
        // after the last step is compared.
        for (const char *typed : {"P", "Pa", "Par", "Para"}) w.EdFindName->setText(typed);
        QCOMPARE(column(w.DBGrid26, 1), (QStringList{"PARA-AMINO", "Paracetamol"}));  // I order
        // The trade grid follows the current generic row, which is first the G01 row, and G01 has
        // only Amino.
        QCOMPARE(column(w.DBGrid27, 0), QStringList{"Amino"});
        // Making Paracetamol (G02) current refills the trade grid with both G02 trades, in the
        // order they were stored.
        w.DBGrid26->setCurrentCell(1, 1);
        QCOMPARE(column(w.DBGrid27, 0), (QStringList{"Tylenol", "Sara"}));
        // Searches that find something raise no message at all.
        QVERIFY(spy.shown().isEmpty());

        // A prefix matching no generic raises the not-found message and leaves the generic grid
        // empty.
        w.EdFindName->setText("parx");
        QCOMPARE(spy.texts(), QStringList{"ไม่พบข้อมูลจากคีย์เวิร์ดที่ใช้ค้นหา"});
        QCOMPARE(w.DBGrid26->rowCount(), 0);
        spy.clear();
        // Clearing the box counts as a search with no keyword and is reported as such, not
        // silently accepted.
        w.EdFindName->clear();
        QCOMPARE(spy.texts(), QStringList{"กรุณาระบุคีย์เวิร์ดที่ต้องการค้นหา"});
    }

    void tradeSearchAndDetails()
    {
        MessageSpy spy;
        TaFormDrug w(nullptr, m_dir.filePath("Data"));
        // Nothing listed yet: opening reports the empty list.
        w.DBGrid27DblClick();
        QCOMPARE(spy.texts(), QStringList{"ไม่มีข้อมูลชื่อทางการค้าที่เลือก"});
        spy.clear();

        // Index 1 is the trade tab, whose box EdFindName2 searches trade names directly.
        w.PageControl15->setCurrentIndex(1);
        w.EdFindName2->setText("ty");
        QCOMPARE(column(w.DBGrid27, 0), QStringList{"Tylenol"});
        w.DBGrid27->setCurrentCell(0, 0);
        w.DBGrid27DblClick();
        QVERIFY(spy.shown().isEmpty());
        // Opening succeeded when the detail panel is no longer hidden and its boxes carry the
        // Tylenol row.
        QVERIFY(!w.PaDetail->isHidden());
        QCOMPARE(w.Edit36->text(), QStringLiteral("Tylenol"));
        QCOMPARE(w.Edit37->text(), QStringLiteral("Paracetamol"));  // the trade row's own generic
        QCOMPARE(w.Memo28->toPlainText(), QStringLiteral("ลดไข้ แก้ปวด ").repeated(40));
        QCOMPARE(w.Memo29->toPlainText(), QStringLiteral("1 เม็ด"));
        // For a look by eye: DRUGREF_PDF=<folder> also keeps screenshots.
        const QString shots = qEnvironmentVariable("DRUGREF_PDF");
        if (!shots.isEmpty()) {
            w.resize(1366, 768);
            w.show();
            w.grab().save(QDir(shots).filePath("panel.png"));
            w.SpeedButton109Click();
            w.grab().save(QDir(shots).filePath("trade-tab.png"));
            w.PageControl15->setCurrentIndex(0);
            w.EdFindName->setText("Para");
            w.grab().save(QDir(shots).filePath("generic-tab.png"));
        }
        // SpeedButton109 closes the detail panel; the keyboard test presses the same button with
        // Space.
        w.SpeedButton109Click();
        QVERIFY(w.PaDetail->isHidden());
    }

    // Each box of the details tells its caption; the trade name opened only
    // shows and takes no typing.
    void detailsTellTheirCaptions()
    {
        TaFormDrug w(nullptr, m_dir.filePath("Data"));
        w.resize(1366, 768);
        w.show();
        // Waits until the window is on screen, so that setFocus and hasFocus on the detail boxes
        // reflect real focus.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.PageControl15->setCurrentIndex(1);
        w.EdFindName2->setText("ty");
        w.DBGrid27->setCurrentCell(0, 0);
        w.DBGrid27DblClick();
        // Pairs each detail box with the accessible name it must report; the same list drives the
        // no-typing loop below.
        const QList<std::pair<QWidget *, QString>> boxes = {
            {w.Edit36, QStringLiteral("ชื่อทางการค้า")},    {w.Edit37, QStringLiteral("ชื่อสามัญ")},
            {w.Memo26, QStringLiteral("ส่วนประกอบ")},       {w.Memo27, QStringLiteral("กลไกการออกฤทธิ์")},
            {w.Memo28, QStringLiteral("ข้อบ่งใช้การใช้ยา")}, {w.Memo29, QStringLiteral("ขนาดการใช้ยา")},
            {w.Memo30, QStringLiteral("ข้อควรระวัง")}};
        for (const auto &[box, caption] : boxes)
            QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), caption);
        // Each box only shows: it takes the keys to be read, and no typing.
        for (const auto &[box, caption] : boxes) {
            // The init-capture copies the pointer into the lambda. Every box that is not a
            // QLineEdit must be a QPlainTextEdit for the fallback cast to hold.
            const auto shown = [box = box] {
                if (const auto *line = qobject_cast<QLineEdit *>(box))
                    return line->text();
                return qobject_cast<QPlainTextEdit *>(box)->toPlainText();
            };
            const QString before = shown();
            box->setFocus();
            // The box must still take focus, so a reader can move into it and scroll or select,
            // even though it refuses edits.
            QVERIFY2(box->hasFocus(), qPrintable(caption));
            // Letters, Backspace, Delete and Return are each tried; the text compared afterwards
            // must match the text captured before.
            QTest::keyClicks(box, "zz");
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(shown(), before);
            // Accessibility must also see the box as read-only, not just the key handling.
            QVERIFY2(QAccessible::queryAccessibleInterface(box)->state().readOnly, qPrintable(caption));
        }
        QCOMPARE(w.Edit36->text(), QStringLiteral("Tylenol"));
    }

    // The details by keys: Enter on a trade name opens them as a double
    // click does, with the keys in them, so what is typed goes to no list
    // under them; "ปิด" gives the keys back to the list, on the same row.
    void detailsByKeys_data()
    {
        QTest::addColumn<QString>("search");   // the tab the list was filled from
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("trade");
        QTest::addColumn<QString>("closing");   // "button" or "Escape"
        // Typing "b" on the trade tab lists only Brufen, so row 0 is the trade opened.
        QTest::newRow("trade search") << "trade" << "b" << 0 << "Brufen" << "button";
        // "Parac" leaves Paracetamol (G02) as the current generic; its second trade, at row 1, is
        // Sara.
        QTest::newRow("generic search, second trade") << "generic" << "Parac" << 1 << "Sara" << "button";
        QTest::newRow("trade search, Escape") << "trade" << "b" << 0 << "Brufen" << "Escape";
        QTest::newRow("generic search, Escape in a memo") << "generic" << "Parac" << 1 << "Sara" << "Escape";
    }
    void detailsByKeys()
    {
        QFETCH(QString, search);
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(QString, trade);
        QFETCH(QString, closing);
        MessageSpy spy;
        TaFormDrug w(nullptr, m_dir.filePath("Data"));
        w.resize(1366, 768);
        w.show();
        w.activateWindow();
        // Key events and QApplication::focusWidget are only meaningful once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const bool byTrade = search == "trade";
        w.PageControl15->setCurrentIndex(byTrade ? 1 : 0);
        QLineEdit *box = byTrade ? w.EdFindName2 : w.EdFindName;
        box->setFocus();
        QTest::keyClicks(box, typed);
        // One Tab leaves the search box. On the generic tab, a second Tab passes the generic grid,
        // so both paths must end on the trade grid.
        QTest::keyClick(box, Qt::Key_Tab);
        if (!byTrade)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);   // past the generic list
        QCOMPARE(QApplication::focusWidget(), w.DBGrid27);
        // Down is pressed row times to make the wanted trade current before opening it.
        for (int i = 0; i < row; ++i)
            QTest::keyClick(w.DBGrid27, Qt::Key_Down);
        // Return on the trade grid opens the details just as DBGrid27DblClick does.
        QTest::keyClick(w.DBGrid27, Qt::Key_Return);
        QVERIFY(w.PaDetail->isVisible());
        QCOMPARE(w.Edit36->text(), trade);
        // Focus moves into the details at the trade-name box, so further keys stay there.
        QCOMPARE(QApplication::focusWidget(), w.Edit36);
        // Typing while the details are open must raise no message, which it would if the keys
        // reached a search box behind the panel.
        QTest::keyClicks(QApplication::focusWidget(), "zz");
        QVERIFY2(spy.shown().isEmpty(), qPrintable(spy.texts().join('|')));

        if (closing == "button") {
            w.SpeedButton109->setFocus();
            QTest::keyClick(w.SpeedButton109, Qt::Key_Space);
        } else {
            // Escape is tried from the line edit in the trade cases and from a memo in the generic
            // cases, covering both box kinds. The static_cast gives the two branches of the
            // conditional one type.
            QWidget *in = byTrade ? static_cast<QWidget *>(w.Edit36) : w.Memo28;
            in->setFocus();
            QTest::keyClick(in, Qt::Key_Escape);
        }
        // However the panel closes, focus must return to the trade grid on the row that was
        // opened.
        QVERIFY(!w.PaDetail->isVisible());
        QCOMPARE(QApplication::focusWidget(), w.DBGrid27);
        QCOMPARE(w.DBGrid27->currentRow(), row);
    }

    void missingBookShowsErrorAndEmptyList()
    {
        MessageSpy spy;
        TaFormDrug w(nullptr, m_dir.filePath("Nowhere"));
        // The book is read on the first search, so the missing folder shows up here as one Error
        // message naming generic_drug.DB.
        w.EdFindName->setText("p");
        QCOMPARE(spy.shown().size(), 1);
        QCOMPARE(spy.shown()[0].kind, MessageKind::Error);
        QVERIFY(spy.shown()[0].text.contains("generic_drug.DB"));
        QCOMPARE(w.DBGrid26->rowCount(), 0);
    }

    // A damaged table gives the unreadable-file message at once, on either
    // tab and on every try, and the window stays usable and closes.
    void damagedBookShowsErrorAndStaysUsable()
    {
        const QString folder = m_dir.filePath("Damaged");
        writeBook(folder);
        const QString generic = QDir(folder).filePath("generic_drug.DB");
        const QString trade = QDir(folder).filePath("trade_drug.DB");
        {
            // Cutting the generic table to its first 88 bytes leaves a file that cannot be read as
            // a table.
            QFile f(generic);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(88));
        }
        {
            QFile f(trade);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(0x21));
            QCOMPARE(f.write("\xFF\x7F", 2), qint64(2));  // field count 0x7FFF
        }
        // The window names the file with native separators, so the expected text is built the same
        // way.
        const QString genericError = QStringLiteral("ไม่สามารถอ่านไฟล์ %1").arg(QDir::toNativeSeparators(generic));
        MessageSpy spy;
        TaFormDrug w(nullptr, folder);
        w.show();
        // Both damaged-table searches together must finish within 2000 ms.
        QElapsedTimer timer;
        timer.start();
        w.EdFindName->setText("p");
        w.EdFindName->setText("pa");
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        // The error is raised again on the second search, one message per try, and both grids stay
        // empty.
        QCOMPARE(spy.texts(), (QStringList{genericError, genericError}));
        QCOMPARE(spy.shown()[0].kind, MessageKind::Error);
        QCOMPARE(w.DBGrid26->rowCount(), 0);
        QCOMPARE(w.DBGrid27->rowCount(), 0);

        // Mended generics: the damaged trade table is the one named.
        spy.clear();
        // Replaces the cut generic table with a readable one-row table, so the damaged trade table
        // becomes the only failure.
        QFile::remove(generic);
        paradoxwriter::writeTable(generic, paradoxwriter::genericColumns(6, 50), {{"1", "G01", "Paracetamol"}});
        // On the trade tab the search reads trade_drug.DB, so the error now names that file.
        w.PageControl15->setCurrentIndex(1);
        timer.restart();
        w.EdFindName2->setText("ty");
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(spy.texts(), QStringList{QStringLiteral("ไม่สามารถอ่านไฟล์ %1").arg(QDir::toNativeSeparators(trade))});
        QCOMPARE(w.DBGrid27->rowCount(), 0);
        // The reference counts as not loaded while one of its tables cannot be read.
        QVERIFY(!w.reference().loaded());

        spy.clear();
        // The empty-keyword message still comes first after the load errors, without touching the
        // damaged file.
        w.EdFindName2->clear();
        QCOMPARE(spy.texts(), QStringList{"กรุณาระบุคีย์เวิร์ดที่ต้องการค้นหา"});
        // close() must return true; the window does not refuse to close in this state.
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
    }

    void printout_data()
    {
        QTest::addColumn<int>("paper");   // 0 continuous, 1 A4
        QTest::addColumn<bool>("footer");
        QTest::newRow("continuous, footer") << 0 << true;
        QTest::newRow("continuous, no footer") << 0 << false;
        QTest::newRow("A4, footer") << 1 << true;
        QTest::newRow("A4, no footer") << 1 << false;
    }

    void printout()
    {
        QFETCH(int, paper);
        QFETCH(bool, footer);
        // A fresh report per data row, so layout from one paper or footer case cannot leak into
        // the next.
        TaForm20 r;
        const DrugDetails d{"Tylenol", "Paracetamol", "Paracetamol 500 mg", "ยับยั้ง",
                            QStringLiteral("ลดไข้ แก้ปวด ").repeated(40), "1 เม็ด", "ตับ"};
        std::optional<session::PracticeProfile> lines;
        if (footer)
            lines = session::PracticeProfile{
                .thaiName = "คลินิกทดสอบ", .address = "1 ถนนสุขุมวิท", .phone = "02-123-4567", .hours = "8.00-20.00"};
        // The footer profile is passed only when the row asks for it; paper 1 selects A4 and 0
        // selects continuous.
        fillDrugDetails(r, d, lines, paper ? report::Paper::A4 : report::Paper::Continuous);
        const report::ReportPages pages = r.layOut();
        // For a look by eye: DRUGREF_PDF=<folder> writes each case as a PDF.
        if (qEnvironmentVariableIsSet("DRUGREF_PDF"))
            r.writePdf(QDir(qEnvironmentVariable("DRUGREF_PDF")).filePath(QStringLiteral("drugref-%1-%2.pdf").arg(paper).arg(footer)));
        // The long indication still fits on one page in every case.
        QCOMPARE(pages.pageCount, 1);
        // A4 is 210 by 297 mm; the continuous form is 229 by 278 mm.
        if (paper)
            QCOMPARE(pages.pageSizeMm, QSizeF(210, 297));
        else
            QCOMPARE(pages.pageSizeMm, QSizeF(229, 278));
        // These are the expected left offsets from the 10 mm margin. The value column sits 100
        // further right than the caption column on both papers: 6 and 106 on A4, 40 and 140 on
        // continuous.
        const double caption = paper ? 6 : 40, value = paper ? 106 : 140;
        const double margin = report::mmToPx(10);
        const auto left = [&](const char *name) {
            const report::PlacedItem *i = item(pages, name);
            // A missing element reads as -1000, so the comparison fails instead of dereferencing
            // null.
            return i ? i->rect.left() - margin : -1000.0;
        };
        QCOMPARE(left("QRLabel2"), caption);
        QCOMPARE(left("LaTrade"), value);
        QCOMPARE(left("LaGeneric"), value);
        QCOMPARE(left("MeCompos"), value);
        // The indication block starts at the caption column rather than the value column.
        QCOMPARE(left("MeIndication"), caption);
        QCOMPARE(item(pages, "LaTrade")->text, QStringLiteral("Tylenol"));
        // The long indication wraps inside its block.
        QVERIFY(item(pages, "MeIndication")->lines.size() > 1);
        const report::PlacedItem *f3 = item(pages, "LaFoot3");
        const QString foot3 = f3 ? f3->text : QString();
        // The third footer line joins phone and hours, and the first holds the Thai practice name.
        // Without a profile neither element is placed, so both compare as an empty QString.
        QCOMPARE(foot3, footer ? QStringLiteral("02-123-4567   เวลาทำการ 8.00-20.00") : QString());
        const report::PlacedItem *f1 = item(pages, "LaFoot1");
        QCOMPARE(f1 ? f1->text : QString(), footer ? QStringLiteral("คลินิกทดสอบ") : QString());
    }

private:
    // Holds the Data and Damaged folders; the Nowhere folder is never created. All are removed
    // with the test object.
    QTemporaryDir m_dir;
};

// QTEST_MAIN creates a full QApplication, which the widget tests need.
QTEST_MAIN(TestDrugRefWindow)
#include "tst_drugrefwindow.moc"
