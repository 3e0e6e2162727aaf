/*
 * Exercises the Query dataset and the helpers around it against a test database that is rebuilt
 * from the same SQL file before every test. The tests cover cursor moves and their bof/eof flags,
 * typed and null field reads, and locate. They also cover line edits and memos bound to a field,
 * the QueryModel grid linked to a view, refresh that keeps the row by key, and reads that fail at
 * fetch. Connection-level checks cover insert ids, shared counters, transactions and reconnecting.
 * Row positions everywhere rely on patience sorting by NUMBER as text: "1", "12", "123",
 * "HN-0001".
 */
#include "db/query.h"
#include "db/querymodel.h"
#include "support/modeltester.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest/QtTest>

#include <memory>
#include <thread>

using db::Query;

// Each private slot is one QtTest case, and tdb holds the database for the case running now.
class TestDataset : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;

    // Returned already open, on row 0. The unique_ptr lets tests hand a stable raw pointer to
    // bindField and QueryModel while keeping ownership here.
    std::unique_ptr<Query> patients()
    {
        auto q = std::make_unique<Query>(tdb->conn());
        q->setSql(QStringLiteral("select * from patience order by NUMBER"));
        q->open();
        return q;
    }

private slots:
    // A fresh database per case, so rows that one case deletes or inserts never reach the next.
    void init() { tdb = std::make_unique<TestDatabase>(TestDatabase::FromSqlFile, "tests/db/dataset.sql"); }
    void cleanup() { tdb.reset(); }

    // After open the cursor is on row 0 with bof already set. eof is set only by a move that
    // cannot be made, not by reaching the last row.
    void navigation()
    {
        auto q = patients();
        QCOMPARE(q->recordCount(), 4);
        QCOMPARE(q->recNo(), 0);
        QVERIFY(q->bof());
        QVERIFY(!q->eof());
        QStringList seen;
        for (q->first(); !q->eof(); q->next())
            seen << q->field("number").asString();   // names without regard to case
        QCOMPARE(seen, QStringList({"1", "12", "123", "HN-0001"}));
        QCOMPARE(q->recNo(), 3);                      // next() past the end stays on the last row
        // eof is a flag on row 3, not an extra position, so prior lands on row 2, "123".
        q->prior();
        QCOMPARE(q->field("NUMBER").asString(), QString("123"));
        // last() raises eof at once, unlike next() onto the last row.
        q->last();
        QVERIFY(q->eof());
        q->first();
        // prior on row 0 raises bof and leaves recNo at 0.
        q->prior();
        QVERIFY(q->bof());
        QCOMPARE(q->recNo(), 0);
    }

    // open on an open query neither rereads nor moves the cursor; only close followed by open runs
    // the statement again.
    void openIsNoOpWhenOpen()
    {
        auto q = patients();
        q->next();
        // Deleted through the connection, not the query, so the query's cached rows show whether
        // open reread them.
        tdb->conn().exec("delete from patience");
        q->open();                                   // still the old rows, same position
        QCOMPARE(q->recordCount(), 4);
        QCOMPARE(q->recNo(), 1);
        q->close();
        q->open();
        QCOMPARE(q->recordCount(), 0);
        QVERIFY(q->eof() && q->bof());
        // An empty result has no current row: recNo is -1 and both flags are set.
        QCOMPARE(q->recNo(), -1);
        QCOMPARE(q->field("NAMEF").asString(), QString());   // empty dataset reads as blank
    }

    // Patient "1" has no NAMEL and no treat row, so the left join yields nulls. These must read as
    // empty text, zero, 0.0 and an invalid date rather than throwing.
    void typedReadsAndNull()
    {
        Query q(tdb->conn());
        q.setSql("select * from patience p left join treat t on t.NUMBER = p.NUMBER where p.NUMBER = :n");
        q.bind(":n", "1");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QVERIFY(q.field("NAMEL").isNull());
        QCOMPARE(q.field("NAMEL").asString(), QString());
        QCOMPARE(q.field("SOCSEC").asInt64(), 0);
        QCOMPARE(q.field("PRICE").asDouble(), 0.0);
        QVERIFY(!q.field("TREATDATE").asDate().isValid());
        // A column name that is not in the result throws, even though a known column on an empty
        // dataset reads blank.
        QVERIFY_THROWS_EXCEPTION(db::DbError, q.field("NO_SUCH_COLUMN"));

        Query v(tdb->conn());
        v.setSql("select TREATDATE, TOTAL, PRICE from treat where NUMBER = :n order by TREATID");
        // bind accepts the parameter name without its leading colon.
        v.bind("n", "12");
        v.open();
        // The stored year 2569 comes back unchanged, and asString gives the ISO form.
        QCOMPARE(v.field("TREATDATE").asDate(), QDate(2569, 1, 5));
        QCOMPARE(v.field("TREATDATE").asString(), QString("2569-01-05"));
        QCOMPARE(v.field("TOTAL").asInt64(), 150);
        QCOMPARE(v.field("PRICE").asDouble(), 12.5);
        v.next();
        // A double of 0.1 reads back as "0.1", not as a long binary expansion.
        QCOMPARE(v.field("PRICE").asString(), QString("0.1"));
    }

    // Repeated result names get _1, _2 in the order they appear, and lookup by the new name
    // ignores case.
    void duplicateJoinColumnsAreRenamed()
    {
        Query q(tdb->conn());
        q.setSql("select p.NUMBER, p.NAMEF, t.NUMBER, t.TREATID, t.NUMBER from patience p "
                 "join treat t on t.NUMBER = p.NUMBER order by t.TREATID");
        q.open();
        QCOMPARE(q.fieldNames(), QStringList({"NUMBER", "NAMEF", "NUMBER_1", "TREATID", "NUMBER_2"}));
        QCOMPARE(q.field("number_1").asString(), QString("12"));
    }

    // Every row starts from the cursor on "12", so a failed locate shows up as landing on "12":
    // the cursor must not move. The "prefix 12" row shows that "12" is chosen even though "123"
    // also matches.
    void locate_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("exact 12 is not 123")  << "12" << false << true << "12";
        QTest::newRow("exact 123")            << "123" << false << true << "123";
        QTest::newRow("exact missing")        << "124" << false << false << "12";
        QTest::newRow("prefix 12 finds 12")   << "12" << true << true << "12";
        QTest::newRow("prefix HN")            << "HN" << true << true << "HN-0001";
        QTest::newRow("case-sensitive")       << "hn" << true << false << "12";
        QTest::newRow("exact needs whole")    << "HN" << false << false << "12";
    }
    void locate()
    {
        QFETCH(QString, value);
        QFETCH(bool, prefix);
        QFETCH(bool, found);
        QFETCH(QString, landsOn);
        auto q = patients();
        // Positions the cursor first so the not-found rows can prove that locate leaves it where
        // it was.
        q->locateExact("NUMBER", "12");
        QCOMPARE(q->locate("NUMBER", value, prefix ? Query::Match::Prefix : Query::Match::Exact), found);
        QCOMPARE(q->field("NUMBER").asString(), landsOn);
    }

    // Quotes, backslash, LIKE wildcards and Thai digits must be stored literally. NAMEL looks like
    // injected SQL, yet it matches exactly one row, so the values are bound and not spliced into
    // the text.
    void boundValuesKeepQuotesAndThai()
    {
        const QString tricky = QStringLiteral("O'Brien \"น้ำ\" ๑๒ %_\\ ; --");
        Query w(tdb->conn());
        w.setSql("insert into patience (NUMBER, NAMEF, NAMEL) values (:n, :f, :l)");
        w.bind(":n", "X'1");
        // Cut to 30 characters because 31 are refused (see tooLongTextIsRefused).
        w.bind(":f", tricky.left(30));
        w.bind(":l", QStringLiteral("ก่อน' OR '1'='1"));
        QCOMPARE(w.execSql().rowsAffected, 1);

        Query r(tdb->conn());
        r.setSql("select * from patience where NAMEL = :l");
        r.bind(":l", QStringLiteral("ก่อน' OR '1'='1"));
        r.open();
        QCOMPARE(r.recordCount(), 1);
        QCOMPARE(r.field("NUMBER").asString(), QString("X'1"));
        QCOMPARE(r.field("NAMEF").asString(), tricky.left(30));
    }

    void characterOutsideCodePageIsRefused()
    {
        // tis620 has no room for this; strict mode refuses instead of storing "?".
        QVERIFY_THROWS_EXCEPTION(db::DbError,
            tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('Z', :f)",
                             {{":f", QStringLiteral("日本")}}));
        // scalar returns an invalid QVariant when there is no row, which proves nothing was
        // inserted.
        QVERIFY(!tdb->conn().scalar("select NUMBER from patience where NUMBER = 'Z'").isValid());
    }

    // A 31-character NAMEF is refused with DbError instead of being truncated silently.
    void tooLongTextIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(db::DbError,
            tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('Y', :f)",
                             {{":f", QString(31, QLatin1Char('a'))}}));
    }

    // bindField fills the edit from the current row and follows row changes. The spy is made after
    // the first fill, so it counts only moves. The count reaches 3 as next fills "สมชาย", close
    // blanks the edit and open refills "Anna"; moveTo the current row adds nothing.
    void rowChangeSignalAndBoundEdit()
    {
        auto q = patients();
        QLineEdit edit;
        db::bindField(&edit, q.get(), "NAMEF");
        QSignalSpy changes(&edit, &QLineEdit::textChanged);
        QCOMPARE(edit.text(), QString("Anna"));
        q->next();
        QCOMPARE(edit.text(), QStringLiteral("สมชาย"));
        QCOMPARE(changes.count(), 1);
        q->moveTo(1);                                 // same row: nothing fires
        q->close();                                   // a closed dataset shows nothing
        QCOMPARE(edit.text(), QString());
        q->open();                                    // back to "Anna" on row 0
        QCOMPARE(changes.count(), 3);
        tdb->conn().exec("update patience set NAMEF = 'Anna' where NUMBER = '12'");
        q->close();
        q->open();
        changes.clear();
        // Row 1 now also holds "Anna", so a move that leaves the text the same must not emit
        // textChanged.
        q->next();                                    // a new row with the same text
        QCOMPARE(changes.count(), 0);
    }

    void boundMemoFiresOnlyOnRealChange()
    {
        // A note stored with Windows line breaks reads back from the memo with
        // its own; moving between rows with equal notes must fire nothing.
        tdb->conn().exec("update treat set TREATDETAIL = :t", {{":t", QStringLiteral("ไข้\r\nไอ")}});
        Query q(tdb->conn());
        q.setSql("select * from treat order by TREATID");
        q.open();
        QPlainTextEdit memo;
        db::bindField(&memo, &q, "TREATDETAIL");
        QSignalSpy changes(&memo, &QPlainTextEdit::textChanged);
        // Every treat row now holds the same note, so these two moves must not change the memo.
        q.next();
        q.next();
        QCOMPARE(changes.count(), 0);
        // The memo holds the note with "\n" breaks, which is why comparing against the stored
        // "\r\n" text would count as a change.
        QCOMPARE(memo.toPlainText(), QStringLiteral("ไข้\nไอ"));
    }

    // setColumns chooses and titles the grid columns, so column 1 is NAMEF. linkView keeps the
    // view's current row and the query cursor in step in both directions.
    void gridFollowsQuery()
    {
        auto q = patients();
        db::QueryModel model(q.get());
        testModel(&model);
        model.setColumns({{"NUMBER", QStringLiteral("เลขที่")}, {"NAMEF", QStringLiteral("ชื่อ")}});
        QTableView view;
        db::linkView(&view, &model);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ชื่อ"));
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("สมชาย"));
        // Locating on the query moves the view to row 2.
        q->locateExact("NUMBER", "123");
        QCOMPARE(view.selectionModel()->currentIndex().row(), 2);
        // Choosing a row in the view moves the query to it.
        view.selectionModel()->setCurrentIndex(model.index(3, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(q->field("NUMBER").asString(), QString("HN-0001"));
        q->close();
        // A closed query leaves the model with no rows.
        QCOMPARE(model.rowCount(), 0);
    }

    // A bound value echoed in the select list outgrows the column size the
    // server announced at prepare time: the rows fail at fetch, after the
    // statement itself succeeded.
    void fetchErrorThrows()
    {
        Query q(tdb->conn());
        q.setSql("select NUMBER, :v as V from patience order by NUMBER");
        q.bind(":v", QString(300, QLatin1Char('x')));
        QSignalSpy opened(&q, &Query::opened);
        // The statement prepared, but fetching failed, so the query must end closed and empty with
        // no opened signal.
        QVERIFY_THROWS_EXCEPTION(db::DbError, q.open());
        QVERIFY(!q.isOpen());
        QCOMPARE(q.recordCount(), 0);
        QCOMPARE(opened.count(), 0);

        // A failed re-read keeps the rows on screen.
        Query r(tdb->conn());
        r.setSql("select NUMBER, :v as V from patience order by NUMBER");
        r.bind(":v", "a");
        r.open();
        QCOMPARE(r.recordCount(), 4);
        // The same statement reread with a value that fails at fetch must leave the four old rows
        // and row 2 in place.
        r.bind(":v", QString(300, QLatin1Char('x')));
        r.moveTo(2);
        QVERIFY_THROWS_EXCEPTION(db::DbError, r.refresh("NUMBER"));
        QVERIFY(r.isOpen());
        QCOMPARE(r.recordCount(), 4);
        QCOMPARE(r.recNo(), 2);
    }

    // setSql on an open query closes it, emitting closed exactly once. The next open then runs the
    // new text with the binds given after it.
    void setSqlClosesTheQuery()
    {
        auto q = patients();
        QSignalSpy closed(q.get(), &Query::closed);
        q->setSql("select * from patience where NUMBER = :n");
        QVERIFY(!q->isOpen());
        QCOMPARE(closed.count(), 1);
        q->bind(":n", "123");
        q->open();                                   // runs the new text
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->field("NAMEF").asString(), QStringLiteral("สมหญิง"));
    }

    // Columns per row: the key the cursor sits on, a change made from another connection, where
    // refresh should land, and the row count after it. Inserting '0' sorts first and pushes "123"
    // from index 2 to 3, yet the key still finds it. When the key is deleted, refresh falls back
    // to row 0, never to "123" merely because it starts with "12".
    void refreshKeepsRowByKey_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("landsOn");
        QTest::addColumn<int>("count");
        QTest::newRow("row moves down") << "123" << "insert into patience (NUMBER, NAMEF) values ('0', 'ก')"
                                        << "123" << 5;
        QTest::newRow("row deleted: first row") << "123" << "delete from patience where NUMBER = '123'"
                                                << "1" << 3;
        QTest::newRow("exact, never a prefix") << "12" << "delete from patience where NUMBER = '12'"
                                               << "1" << 3;
        QTest::newRow("last row kept") << "HN-0001" << "update patience set NAMEF = 'ข' where NUMBER = '1'"
                                       << "HN-0001" << 4;
        QTest::newRow("all gone") << "12" << "delete from patience" << "" << 0;
    }
    void refreshKeepsRowByKey()
    {
        QFETCH(QString, current);
        QFETCH(QString, change);
        QFETCH(QString, landsOn);
        QFETCH(int, count);
        auto q = patients();
        db::QueryModel model(q.get());
        testModel(&model);
        // locateExact returns whether the key was found.
        QVERIFY(q->locateExact("NUMBER", current));
        QLineEdit edit;
        db::bindField(&edit, q.get(), "NAMEF");
        QSignalSpy closed(q.get(), &Query::closed);
        QSignalSpy rows(q.get(), &Query::currentRowChanged);
        // A separate connection, so q can only see the change by reading again.
        auto other = tdb->newConnection();          // another desk changes the list
        other->exec(change);
        q->refresh("NUMBER");
        QCOMPARE(q->recordCount(), count);
        QCOMPARE(q->field("NUMBER").asString(), landsOn);
        // Refresh rereads in place: no closed signal, and exactly one currentRowChanged even when
        // the row index is unchanged.
        QCOMPARE(closed.count(), 0);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(edit.text(), q->field("NAMEF").asString());
        // bof holds exactly on row 0 or on an empty result (recNo -1).
        QCOMPARE(q->bof(), q->recNo() <= 0);
        QCOMPARE(q->eof(), count == 0);
        QCOMPARE(model.rowCount(), count);
    }

    // refresh on a query that was never opened opens it on row 0. An unknown key column throws.
    void refreshOpensClosedQuery()
    {
        Query q(tdb->conn());
        q.setSql("select * from patience order by NUMBER");
        q.refresh("NUMBER");
        QVERIFY(q.isOpen());
        QCOMPARE(q.recNo(), 0);
        QVERIFY_THROWS_EXCEPTION(db::DbError, q.refresh("NO_SUCH_KEY"));
    }

    // A list kept current across reads that fail (the server away): the
    // same statement keeps its rows, another statement's failed read empties
    // the list, and a list so emptied comes back on the row it is given.
    void refreshAcrossFailedReads()
    {
        // The two statements differ only in the WHERE clause, so the failing cases can tell a
        // reread of the same text from a switch to new text.
        const QString all = "select NUMBER, :v as V from patience order by NUMBER";
        const QString some = "select NUMBER, :v as V from patience where NUMBER <> '1' order by NUMBER";
        const QString tooLong(300, QLatin1Char('x'));   // fails at fetch (see fetchErrorThrows)
        Query q(tdb->conn());
        QVERIFY(!q.isMeantOpen());
        // This overload sets the text and binds and opens in one call, which marks the query as
        // meant open.
        q.refresh("NUMBER", all, {{":v", "a"}});
        QVERIFY(q.isMeantOpen());
        QVERIFY(q.locateExact("NUMBER", "123"));

        q.bind(":v", tooLong);
        QVERIFY_THROWS_EXCEPTION(db::DbError, q.refresh("NUMBER"));
        // A failed reread of the same statement keeps the rows, the cursor on "123" and the old V
        // value "a".
        QCOMPARE(q.recordCount(), 4);
        QCOMPARE(q.field("NUMBER").asString(), QStringLiteral("123"));
        QCOMPARE(q.field("V").asString(), QStringLiteral("a"));

        QSignalSpy closed(&q, &Query::closed);
        // A failed switch to new text closes and empties the query, yet the query stays meant open
        // and already carries the new text.
        QVERIFY_THROWS_EXCEPTION(db::DbError, q.refresh("NUMBER", some, {{":v", tooLong}}));
        QVERIFY(!q.isOpen());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(q.recordCount(), 0);
        QVERIFY(q.isMeantOpen());
        QCOMPARE(q.sqlText(), some);

        q.bind(":v", "b");
        // Given a key value, refresh reopens on that row. There are 3 rows because '1' is
        // excluded.
        q.refresh("NUMBER", QStringLiteral("12"));
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(q.field("NUMBER").asString(), QStringLiteral("12"));
        QCOMPARE(q.field("V").asString(), QStringLiteral("b"));

        // Closed on purpose it is not meant open; an open that fails is.
        q.close();
        QVERIFY(!q.isMeantOpen());
        q.bind(":v", tooLong);
        QVERIFY_THROWS_EXCEPTION(db::DbError, q.open());
        QVERIFY(q.isMeantOpen());
    }

    // 200 extra treat rows give the grid enough rows to scroll, sorted by TOTAL descending with
    // TREATID breaking ties.
    void gridKeepsSelectionAndScrollOnRefresh()
    {
        auto &c = tdb->conn();
        for (int i = 0; i < 200; ++i)
            c.exec("insert into treat (NUMBER, TOTAL) values ('P', :t)", {{":t", i}});
        Query q(c);
        q.setSql("select TREATID, TOTAL from treat order by TOTAL desc, TREATID");
        q.open();
        db::QueryModel model(&q);
        testModel(&model);
        QTableView view;
        view.resize(300, 300);
        db::linkView(&view, &model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.verticalScrollBar()->setValue(100);
        // After scrolling to 100, the point (5, 60) falls on a row inside the viewport, and that
        // row becomes current.
        const QModelIndex pick = view.indexAt(QPoint(5, 60));
        QVERIFY(pick.isValid());
        view.selectionModel()->setCurrentIndex(pick, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QString key = q.field("TREATID").asString();
        const int row = q.recNo();

        // TOTAL 1000 sorts above every existing row, so the chosen row moves down by one, from row
        // to row + 1.
        c.exec("insert into treat (NUMBER, TOTAL) values ('P', 1000)");   // sorts above
        q.refresh("TREATID");
        QCOMPARE(q.field("TREATID").asString(), key);
        QCOMPARE(q.recNo(), row + 1);
        QCOMPARE(view.selectionModel()->currentIndex().row(), row + 1);
        QVERIFY(view.selectionModel()->isRowSelected(row + 1, {}));
        // The selection follows the key to row + 1, while the scroll bar stays at 100.
        QCOMPARE(view.verticalScrollBar()->value(), 100);
    }

    // Money shows two decimals and thousands separators. Text input "99.995" rounds to "100.00",
    // null shows blank, and the picture "#,##0" drops the decimals. Dates show a year 543 higher,
    // so 2026 becomes 2569. A typed null QDate shows blank like an untyped null.
    void columnFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        using F = db::QueryModel::Format;
        QTest::newRow("money") << int(F::Money) << "" << QVariant(1234.5) << "1,234.50";
        QTest::newRow("money from text") << int(F::Money) << "" << QVariant("99.995") << "100.00";
        QTest::newRow("money negative") << int(F::Money) << "" << QVariant(-0.5) << "-0.50";
        QTest::newRow("money NULL") << int(F::Money) << "" << QVariant() << "";
        QTest::newRow("money picture") << int(F::Money) << "#,##0" << QVariant(1234567.4) << "1,234,567";
        QTest::newRow("number") << int(F::Number) << "" << QVariant(qint64(42)) << "42";
        QTest::newRow("date") << int(F::Date) << "" << QVariant(QDate(2026, 1, 5)) << "05/01/2569";
        QTest::newRow("date picture") << int(F::Date) << "d mmmm eeee" << QVariant(QDate(2026, 3, 1))
                                      << QStringLiteral("1 มีนาคม 2569");
        QTest::newRow("date NULL") << int(F::Date) << "" << QVariant(QMetaType(QMetaType::QDate)) << "";
        QTest::newRow("text") << int(F::Text) << "" << QVariant(QStringLiteral("ไข้")) << QStringLiteral("ไข้");
    }
    void columnFormats()
    {
        QFETCH(int, format);
        QFETCH(QString, picture);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        // displayText is static, so formats can be checked without any query or model.
        const db::QueryModel::Column col("X", "x", db::QueryModel::Format(format), picture);
        QCOMPARE(db::QueryModel::displayText(col, value), shown);
    }

    void gridShowsColumnFormats()
    {
        using F = db::QueryModel::Format;
        Query q(tdb->conn());
        // TREATID is selected but not listed in setColumns, so model column 0 is TREATDATE.
        q.setSql("select TREATID, TREATDATE, PRICE, TOTAL, TREATDETAIL from treat where TREATID = 3");
        q.open();
        db::QueryModel model(&q);
        testModel(&model);
        // PRICE appears twice to show that one field can back two columns with different
        // alignment.
        model.setColumns({{"TREATDATE", "วันที่", F::Date}, {"PRICE", "ราคา", F::Money},
                          {"TOTAL", "รวม", F::Number}, {"TREATDETAIL", "อาการ"},
                          {"PRICE", "ชิดกลาง", F::Money, {}, Qt::AlignCenter}});
        const QStringList shown = {"01/02/2569", "99.99", "300", QStringLiteral("ไอ"), "99.99"};
        // By default Money and Number are right-aligned and vertically centred, Date and Text
        // carry no alignment, and an explicit alignment overrides the default.
        const QList<Qt::Alignment> aligns = {{}, Qt::AlignRight | Qt::AlignVCenter,
                                             Qt::AlignRight | Qt::AlignVCenter, {}, Qt::AlignCenter};
        for (int c = 0; c < shown.size(); ++c) {
            QCOMPARE(model.data(model.index(0, c)).toString(), shown[c]);
            QCOMPARE(model.data(model.index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>(), aligns[c]);
        }
    }

    void atomicUpdatesAndInsertIds()
    {
        auto &c = tdb->conn();
        const db::ExecResult r = c.exec("insert into treat (NUMBER) values (:n)", {{":n", "1"}});
        // The dataset holds three treat rows, so the new one gets id 4, both in the result and on
        // the connection.
        QCOMPARE(r.lastInsertId, 4);
        QCOMPARE(c.lastInsertId(), 4);
        // Stock changes by a single statement that refuses to go negative.
        const QString take = "update drug set NUM = NUM - :q where I = :i and NUM >= :q";
        QCOMPARE(c.exec(take, {{":q", 1}, {":i", 2}}).rowsAffected, 1);
        // Item 2 had one unit: the first take leaves 0, and the second matches no row because NUM
        // >= 1 fails.
        QCOMPARE(c.exec(take, {{":q", 1}, {":i", 2}}).rowsAffected, 0);
        QCOMPARE(c.scalar("select NUM from drug where I = 2").toInt(), 0);
    }

    void counterDrawsFromTwoWorkstations()
    {
        // a and b are each written by one thread only and read after both joins, so no lock is
        // needed.
        QList<qint64> a, b;
        // Each workstation draws on its own connection from its own thread.
        auto workstation = [this](const QString &name, QList<qint64> &out) {
            // Each thread builds its own Connection and never shares tdb's across threads.
            db::Connection c(name);
            c.setTarget(tdb->target());
            c.connect();
            for (int i = 0; i < 50; ++i)
                out << c.drawCounter("STEP1");
        };
        std::thread t1([&] { workstation("ws1", a); });
        std::thread t2([&] { workstation("ws2", b); });
        t1.join();
        t2.join();
        QList<qint64> all = a + b;
        std::sort(all.begin(), all.end());
        QList<qint64> expected;
        for (int i = 1; i <= 100; ++i)
            expected << i;
        // 50 draws from each thread must together be exactly 1..100: no value repeated and none
        // skipped.
        QCOMPARE(all, expected);                       // distinct and without gaps
        // The counter goes on from where the threads left it, and a counter not yet drawn starts
        // at 1.
        QCOMPARE(tdb->conn().drawCounter("STEP1"), 101);
        QCOMPARE(tdb->conn().drawCounter("RECEIPTID"), 1);
        // A counter name carrying SQL is refused with DbError.
        QVERIFY_THROWS_EXCEPTION(db::DbError, tdb->conn().drawCounter("STEP1; drop table x"));
    }

    void transactionIsAllOrNothing()
    {
        auto &c = tdb->conn();
        try {
            // The duplicate key throws before commit. Destroying tx while unwinding without commit
            // must roll back the first insert, leaving the treat count at 3.
            db::Transaction tx(c);
            c.exec("insert into treat (NUMBER) values ('12')");
            c.exec("insert into patience (NUMBER) values ('12')");   // duplicate key
            tx.commit();
            QFAIL("duplicate key was not refused");
        } catch (const db::DbError &e) {
            QVERIFY(e.isDuplicateKey());
        }
        QCOMPARE(c.scalar("select count(*) from treat").toInt(), 3);
        {
            db::Transaction tx(c);
            c.exec("insert into treat (NUMBER) values ('12')");
            tx.commit();
        }
        // A committed transaction keeps its insert, raising the count from 3 to 4.
        QCOMPARE(c.scalar("select count(*) from treat").toInt(), 4);
    }

    void reconnectsOnceAfterDroppedConnection()
    {
        auto &c = tdb->conn();
        // The server-side id of this session, killed from a second connection so the next
        // statement meets a dropped link.
        const qint64 id = c.scalar("select CONNECTION_ID()").toLongLong();
        auto killer = tdb->newConnection();
        killer->exec(QStringLiteral("KILL CONNECTION %1").arg(id));
        Query q(c);
        q.setSql("select count(*) as N from patience");
        // open must reconnect once by itself. The new session has a new id and still runs with
        // STRICT_ALL_TABLES, so session settings are applied again on reconnect.
        q.open();                                      // the dropped connection comes back
        QCOMPARE(q.field("N").asInt(), 4);
        QVERIFY(c.scalar("select CONNECTION_ID()").toLongLong() != id);
        QCOMPARE(c.scalar("select @@SESSION.sql_mode").toString().contains("STRICT_ALL_TABLES"), true);
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
