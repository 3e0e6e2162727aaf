/*
 * Tests the history-print chooser and the visit summary against a test database. Visits go into
 * treat and their lines into sell. fillVisits copies one patient's visits into temp_treat under a
 * workstation id, and openList reads that desk's rows back. toggleMark flips a row's PRINT mark,
 * clear drops a desk's rows, and openMarkedLines returns the sell lines of the marked visits.
 * visitsummary::writeSummary and openSummary build and read one desk's rows in temp_ts. Each test
 * builds its own TestDatabase; the only shared state is the workstation id, which
 * panelUsesThisWorkstation sets and resets.
 */
#include "common/error.h"
#include "db/query.h"
#include "reception/historyprint.h"
#include "reception/visitsummary.h"
#include "platform/workstation.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QtTest>

using namespace historyprint;

namespace {

// Inserts one treat row with a fixed detail text and up to six vital-sign values.
// QStringList::value returns an empty string past the end, so days left out are stored empty.
// Returns lastInsertId, the visit id that addLine and toggleMark use.
qint64 addVisit(db::Connection &c, const QString &hn, const QString &date, const QString &time,
                const QStringList &days = {})
{
    return c.exec("insert into treat (NUMBER, TREATDATE, RECEIPTTIME, TREATDETAIL, DAY1, DAY2, DAY3, DAY4, DAY5, DAY6)"
                  " values (:n, :d, :t, 'ไข้', :a, :b, :c, :e, :f, :g)",
                  {{":n", hn}, {":d", date}, {":t", time}, {":a", days.value(0)}, {":b", days.value(1)},
                   {":c", days.value(2)}, {":e", days.value(3)}, {":f", days.value(4)}, {":g", days.value(5)}})
        .lastInsertId;
}

// Adds one sell line to a visit with quantity 2 and fixed usage and lab texts. The type picks the
// line kind: 1 is a drug, 0 a lab test and 2 an other charge, as summaryRows reads them back.
void addLine(db::Connection &c, qint64 treatId, int type, const QString &name, double price = 0)
{
    c.exec("insert into sell (TREATID, TYPE, NAME, QUANTITY, PRICETOTAL, USE1, USE3, LABDETAIL)"
           " values (:t, :y, :n, 2, :p, 'วันละ 3 ครั้ง', 'หลังอาหาร', 'ปกติ')",
           {{":t", treatId}, {":y", type}, {":n", name}, {":p", price}});
}

// Collects the PRINT column of every row in list order, so one comparison checks both the marks
// and which row carries each.
QStringList marks(db::Query &q)
{
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r)
        out << q.fieldAt(r, "PRINT").asString();
    return out;
}

} // namespace

class TestHistoryPrint : public QObject
{
    Q_OBJECT

private slots:
    // Two desks use the chooser at once: each lists, marks and clears only
    // its own rows.
    void desksKeptApart()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        // The two HN-1 visits are inserted newest first, so ordering by date has to put the second
        // insert first.
        addVisit(c, "HN-1", "2026-12-09", "14:35:00");
        // A time without seconds or a leading zero still reads back as QTime(9, 5).
        addVisit(c, "HN-1", "2026-12-01", "9:05");
        addVisit(c, "HN-2", "2026-12-01", "10:00:00");

        // Each desk is filled with a different patient, so any crossing between desks would show
        // up as an extra row.
        fillVisits(c, "HN-1", "desk-A");
        fillVisits(c, "HN-2", "desk-B");
        db::Query a(c), b(c);
        openList(a, "desk-A");
        openList(b, "desk-B");
        QCOMPARE(a.recordCount(), 2);
        // Row 0 is the 1 December visit, inserted after the 9 December one, because the list is
        // ordered by date.
        QCOMPARE(a.fieldAt(0, "TREATDATE").asDate(), QDate(2026, 12, 1));   // oldest first
        QCOMPARE(a.fieldAt(0, "RECEIPTTIME").asTime(), QTime(9, 5));
        QCOMPARE(b.recordCount(), 1);

        // Toggling twice returns the mark; another desk's id is left alone.
        const qint64 first = a.fieldAt(0, "ID").asInt64();
        // Filled rows start marked kPrint, so one toggle turns the oldest visit to kNoPrint.
        toggleMark(c, first, "desk-A");
        openList(a, "desk-A");
        QCOMPARE(marks(a), (QStringList{kNoPrint, kPrint}));
        // The id belongs to desk-B's row but desk-A is passed, so desk-B's mark must stay kPrint.
        toggleMark(c, b.fieldAt(0, "ID").asInt64(), "desk-A");
        openList(b, "desk-B");
        QCOMPARE(marks(b), QStringList{kPrint});
        // A second toggle restores the mark, so toggling is its own inverse.
        toggleMark(c, first, "desk-A");
        openList(a, "desk-A");
        QCOMPARE(marks(a), (QStringList{kPrint, kPrint}));

        // clear removes only desk-A's rows; desk-B still lists its one visit.
        clear(c, "desk-A");
        openList(a, "desk-A");
        openList(b, "desk-B");
        QCOMPARE(a.recordCount(), 0);
        QCOMPARE(b.recordCount(), 1);
    }

    // Only visits still marked kPrint in this desk's list give lines. Row 1 is the 9 December
    // visit because the list is oldest first; unmarking it leaves v1's single drug line.
    void markedLinesFollowTheirVisit()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        const qint64 v1 = addVisit(c, "HN-1", "2026-12-01", "09:00:00");
        const qint64 v2 = addVisit(c, "HN-1", "2026-12-09", "14:35:00");
        addLine(c, v1, 1, "ยา ก");
        addLine(c, v2, 1, "ยา ข");
        addLine(c, v2, 0, "ตรวจ ค");
        fillVisits(c, "HN-1", "desk-A");
        // desk-B's copies stay marked, and openMarkedLines must not count them for desk-A.
        fillVisits(c, "HN-1", "desk-B");   // the other desk's marks do not count here
        db::Query list(c);
        openList(list, "desk-A");
        toggleMark(c, list.fieldAt(1, "ID").asInt64(), "desk-A");   // not the 9 December visit

        db::Query lines(c);
        openMarkedLines(lines, "HN-1", "desk-A");
        QCOMPARE(lines.recordCount(), 1);
        QCOMPARE(lines.field("NAME").asString(), QStringLiteral("ยา ก"));

        // Opened twice without a cancel, every visit is listed twice; its
        // lines still print once.
        fillVisits(c, "HN-1", "desk-A");
        // After the second fill, desk-A lists each visit twice and the new copies are marked, so
        // v2's lines return. A visit listed twice still yields each of its lines once, in
        // insertion order.
        openMarkedLines(lines, "HN-1", "desk-A");
        QStringList names;
        for (int r = 0; r < lines.recordCount(); ++r)
            names << lines.fieldAt(r, "NAME").asString();
        QCOMPARE(names, (QStringList{"ยา ก", "ยา ข", "ตรวจ ค"}));
    }

    // A visit without a time stops the filling and adds no row at all.
    void visitWithoutTimeAddsNothing()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        addVisit(c, "HN-1", "2026-12-01", "09:00:00");
        addVisit(c, "HN-1", "2026-12-09", "");
        // The empty RECEIPTTIME fails conversion, and fillVisits throws ConversionError.
        QVERIFY_THROWS_EXCEPTION(ConversionError, fillVisits(c, "HN-1", "desk-A"));
        // Zero rows means the earlier visit, which converted fine, was not kept either, so the
        // fill writes all or nothing.
        QCOMPARE(c.scalar("select count(*) from temp_treat").toInt(), 0);
    }

    // HistoryPrintPanel takes its desk from setWorkstationId. The pre-inserted row for desk
    // 'other' checks that the panel neither lists nor clears another desk's rows.
    void panelUsesThisWorkstation()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        addVisit(c, "HN-1", "2026-12-01", "09:00:00");
        c.exec("insert into temp_treat (TREATDATE, RECEIPTTIME, PRINT, WORKSTATION) values ('2026-01-01', '08:00', :p, 'other')",
               {{":p", kPrint}});
        setWorkstationId("desk-A");
        HistoryPrintPanel panel(c);
        // Opening the panel for HN-1 fills and lists this desk's single visit; the other desk's
        // row is not counted.
        panel.SpeedButton7Click("HN-1");
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.QueryTmp->recordCount(), 1);
        // A double click toggles the current row, and the bound edit shows the new mark, kNoPrint.
        panel.DBGrid3DblClick();
        QCOMPARE(panel.DBEdit4->text(), kNoPrint);
        // Closing hides the panel and clears this desk's rows, so only the 'other' row remains.
        panel.SpeedButton9Click();
        QVERIFY(!panel.isVisible());
        QCOMPARE(c.scalar("select count(*) from temp_treat").toInt(), 1);   // the other desk's row stays
        // Resets the workstation id so later tests do not run as desk-A.
        setWorkstationId({});
    }

    // Each of the six values gets its own label, and entries always join with ", ". An empty value
    // drops its label but keeps its place, so six empties give ", , , , , ".
    void vitalSignsText_data()
    {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("all") << QStringList{"170", "60", "72", "18", "37", "120/80"}
                             << "ส่วนสูง 170, น้ำหนัก 60, ชีพจร 72, การหายใจ 18, อุณหภูมิ 37, ความดัน 120/80";
        QTest::newRow("none") << QStringList{"", "", "", "", "", ""} << ", , , , , ";
        QTest::newRow("some") << QStringList{"", "60", "", "", "", "120/80"} << ", น้ำหนัก 60, , , , ความดัน 120/80";
    }
    void vitalSignsText()
    {
        QFETCH(QStringList, days);
        QFETCH(QString, text);
        QCOMPARE(visitsummary::vitalSignsText(days), text);
    }

    // Two drug lines, one lab line, no other line: two rows, the second
    // repeating the lab line; a visit without lines gives none. Each visit
    // carries its own lines, and only this desk's rows are read back.
    void summaryRows()
    {
        TestDatabase tdb;
        db::Connection &c = tdb.conn();
        // Only the height is given, so BASIC has one labelled entry followed by five empty places.
        const qint64 v = addVisit(c, "HN-1", "2026-12-09", "14:35:00", {"170", "", "", "", "", ""});
        // This visit has no lines, so writeSummary never converts its empty time, unlike
        // fillVisits, which throws on it.
        addVisit(c, "HN-1", "2026-12-10", "");   // no lines: its missing time does not matter
        const qint64 w = addVisit(c, "HN-1", "2026-12-11", "10:00:00");
        addLine(c, v, 1, "ยา ก", 12.5);
        addLine(c, v, 1, "ยา ข", 30);
        addLine(c, v, 0, "ตรวจ ค", 100);
        addLine(c, w, 2, "ทำแผล", 50);
        // A desk-B row already in temp_ts checks that openSummary reads only the desk it is given.
        c.exec("insert into temp_ts (NAMEDRUG, WORKSTATION) values ('ของโต๊ะอื่น', 'desk-B')");

        // writeSummary returns the rows it wrote. Visit v gives two rows, one per drug line with
        // the lab line repeated, and w gives one; the visit without lines gives none.
        QCOMPARE(visitsummary::writeSummary(c, "HN-1", "desk-A"), 3);
        db::Query q(c);
        visitsummary::openSummary(q, "desk-A");
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(q.fieldAt(0, "NAMEDRUG").asString(), QStringLiteral("ยา ก"));
        // DRUGUSE joins four usage fields with ", ". addLine fills only USE1 and USE3, so the
        // second and fourth places are empty.
        QCOMPARE(q.fieldAt(0, "DRUGUSE").asString(), QStringLiteral("วันละ 3 ครั้ง, , หลังอาหาร, "));
        QCOMPARE(q.fieldAt(0, "SALEDRUG").asInt64(), 13);   // 12.5 rounded half away from zero
        QCOMPARE(q.fieldAt(1, "NAMEDRUG").asString(), QStringLiteral("ยา ข"));
        QCOMPARE(q.fieldAt(1, "NAMELAB").asString(), QStringLiteral("ตรวจ ค"));   // repeated
        QCOMPARE(q.fieldAt(1, "NAMEOTHER").asString(), QString());
        // A row without an other charge carries quantity 0 rather than an empty value.
        QCOMPARE(q.fieldAt(1, "QUANTITY_OTHER").asInt64(), 0);
        // BASIC holds vitalSignsText of the visit's days and is repeated on every row of that
        // visit.
        QCOMPARE(q.fieldAt(1, "BASIC").asString(), QStringLiteral("ส่วนสูง 170, , , , , "));
        QCOMPARE(q.fieldAt(1, "RECEIPTTIME").asTime(), QTime(14, 35));
        QCOMPARE(q.fieldAt(2, "NAMEOTHER").asString(), QStringLiteral("ทำแผล"));
        QCOMPARE(q.fieldAt(2, "NAMEDRUG").asString(), QString());
        // DETAIL1 carries the visit's TREATDETAIL, here on w's row, so each row takes its texts
        // from its own visit.
        QCOMPARE(q.fieldAt(2, "DETAIL1").asString(), QStringLiteral("ไข้"));
    }
};

// QTEST_MAIN builds the main function that runs every private slot, with its _data rows, in
// declaration order.
QTEST_MAIN(TestHistoryPrint)
#include "tst_historyprint.moc"
