// The patient window driven through its commands as reception uses them, on
// one or more desks (one window and one connection each) over one database.
#include "common/itemsfile.h"
#include "db/query.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "reception/formtype.h"
#include "visit/patientfields.h"
#include "reception/patientstore.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Drives the patient window through its commands as reception would, then checks the messages it
// showed and the rows left in the patience and patiencecredit tables. Before each case, init()
// empties the tables, inserts one patient with a card and writes the next-number file. desk()
// builds windows, each on its own connection, so several desks can race over the same database.
// run() turns a short text step into a click or a field change, and sequences() plays lists of
// such steps across three desks, the third numbering by typing. The other cases cover field
// widths, literal search, numbering races, tab commands, address entry, statement counts, server
// errors and optional screenshots.
const QString kA = QStringLiteral("HN-0001");
// Expected once a desk clicks edit after new, with no patient reopened; the save that follows then
// writes nothing.
const QString kNoPatientToEdit = QStringLiteral("ไม่มีคนไข้ที่เปิดไว้ให้แก้ไข กรุณาเลือกคนไข้ก่อน");
// The code and name here match the row init() inserts, so changing that row means changing this
// text too.
const QString kConfirmA = QStringLiteral("ท่านต้องการลบข้อมูล ใช่หรือไม่?\nรหัส HN-0001  นางสมศรี ใจดี");

} // namespace

// Each private slot is a Qt Test case. initTestCase sets up the folder and database once, init
// resets the data before every case, and the private helpers build desks and read the tables back
// for comparison.
class TestPatientCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void sequences_data();
    void sequences();
    void everyFieldHeldToItsColumn_data();
    void everyFieldHeldToItsColumn();
    void searchTakesTypedTextLiterally_data();
    void searchTakesTypedTextLiterally();
    void threeDesksNumberAutomaticallyAtOnce();
    void patientWithoutNumberIsNotSent();
    void periodTabsAddAndEdit();
    void enterLeavesNoBlankAddressLines();
    void showingAndSavingReadOnlyWhatIsNeeded();
    void serverErrorToldInThai();
    void pictures();

private:
    // conn is declared before w, so w is destroyed first and never outlives the connection it was
    // given as a raw pointer.
    struct Desk
    {
        std::unique_ptr<db::Connection> conn;
        std::unique_ptr<TaFormPatience> w;
    };
    // A desk of its own connection; automatic numbering unless `typed`.
    Desk desk(bool typed = false)
    {
        Desk d;
        // A separate connection per desk makes the desks behave like separate clients, which the
        // numbering and delete races rely on.
        d.conn = m_tdb->newConnection();
        d.w = std::make_unique<TaFormPatience>(nullptr, d.conn.get());
        // The program folder is the temporary folder that init() writes the number file into, and
        // the starting number is patient A's.
        d.w->links.proDir = [this] { return m_dir.path() + "/"; };
        d.w->links.startNumber = [] { return kA; };
        // The two links always answer opposite ways, so a desk follows exactly one numbering
        // scheme.
        d.w->links.automaticNumbering = [typed] { return !typed; };
        d.w->links.typedNumbering = [typed] { return typed; };
        // Shown so that focus and viewport sizes behave as they do on screen;
        // enterLeavesNoBlankAddressLines depends on both.
        d.w->show();
        return d;
    }
    // Every patient as "NUMBER|NAMEF|TEL", in number order.
    QStringList patients()
    {
        QStringList out;
        db::Query q(m_tdb->conn());
        // Read through the test's own connection rather than a desk's. A missing TEL leaves the
        // field after the last bar empty, as in "77|name|".
        q.reopen(QStringLiteral("select NUMBER, NAMEF, TEL from patience order by NUMBER"));
        for (q.first(); !q.eof(); q.next())
            out << QStringList{q.field("NUMBER").asString(), q.field("NAMEF").asString(), q.field("TEL").asString()}
                       .join(QLatin1Char('|'));
        return out;
    }
    // Every card row as "Number|CardNumber". A patient saved without a card still appears here as
    // "77|", so a saved new patient gets an empty card row.
    QStringList cards()
    {
        QStringList out;
        db::Query q(m_tdb->conn());
        q.reopen(QStringLiteral("select Number, CardNumber from patiencecredit order by Number"));
        for (q.first(); !q.eof(); q.next())
            out << q.field("Number").asString() + QLatin1Char('|') + q.field("CardNumber").asString();
        return out;
    }
    QString stored(const QString &column, const QString &number)
    {
        // The column name is pasted into the SQL, while the patient number is bound as a
        // parameter; callers pass only column names written in this file.
        return m_tdb->conn()
            .scalar(QStringLiteral("select %1 from patience where NUMBER = :n").arg(column), {{":n", number}})
            .toString();
    }
    static void run(TaFormPatience *w, const QString &step);
    static QWidget *fieldOf(TaFormPatience *w, const QString &name);

    // Serves as the program folder for the whole run; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Created in initTestCase and deleted in cleanupTestCase; every helper reaches the database
    // through it.
    TestDatabase *m_tdb = nullptr;
};

void TestPatientCommands::initTestCase()
{
    // Created up front so that item files can be written under the program folder.
    QVERIFY(QDir(m_dir.path()).mkpath("Items"));
    setProgramFolder(m_dir.path() + "/");
    m_tdb = new TestDatabase;
}

void TestPatientCommands::cleanupTestCase()
{
    // The global window that patientWithoutNumberIsNotSent checks is deleted and reset before the
    // database goes.
    delete aFormType;
    aFormType = nullptr;
    delete m_tdb;
    setProgramFolder(QString());
}

void TestPatientCommands::init()
{
    // Patient A with a card, as every case starts.
    db::Connection &c = m_tdb->conn();
    // All six tables are emptied so that rows left by an earlier case cannot alter the lists or
    // counts compared in the next.
    for (const char *t : {"patience", "patiencecredit", "treat", "patience1", "patience2", "sell"})
        c.exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, TEL, SOCSEC) "
           "values ('HN-0001', 'นาง', 'สมศรี', 'ใจดี', '021', 40)");
    c.exec("insert into patiencecredit (Number, CardType, CardNumber) values ('HN-0001', 'VISA', 'XXXX-XXXX-XXXX-1234')");
    // The file holds the last number given, so automatic numbering proposes HN-0002 next; after
    // the three saves in threeDesksNumberAutomaticallyAtOnce it reads HN-0004.
    writeItemsFile(itemsFile(m_dir.path() + "/", "t_num.txt"), "HN-0001\r\n");
}

QWidget *TestPatientCommands::fieldOf(TaFormPatience *w, const QString &name)
{
    // Built on every call from the window's current members and keyed by database column name.
    const QMap<QString, QWidget *> f = {
        {"NUMBER", w->EdNum}, {"NAMET", w->CbNT}, {"NAMEF", w->EdNF}, {"NAMEL", w->EdNL}, {"TEL", w->EdPhone},
        {"FAX", w->EdFax}, {"ADD1", w->CbAdd1}, {"ADD2", w->CbAdd2}, {"ADD3", w->CbAdd3}, {"ADD4", w->CbAdd4},
        {"ADD5", w->CbAdd5}, {"ADD6", w->CbAdd6}, {"ADDRESS", w->MAddress}, {"AddressAumper", w->cbLocalAddress1},
        {"AddressJanghwad", w->cbLocalAddress2}, {"SOCSECCOMP", w->EdComp}, {"SOCSECHOSP", w->EdHosp},
        {"SOCSECCOMPADD", w->mmComAdd}, {"SOCSECCOMPCON", w->edtComTel}, {"HEALTHNO", w->EdHNo},
        {"HEALTHHOSP", w->EdHHosp}, {"HEALTHHOSP2", w->EdHHosp2}, {"CardType", w->Edit1}, {"CardNumber", w->Edit2},
        {"SOCSEC", w->EdAge}, {"SOCSECMONEY", w->EdMoney}};
    // An unknown name yields nullptr, which sends run() to its QFAIL branch and fails QVERIFY(f)
    // in everyFieldHeldToItsColumn.
    return f.value(name);
}

// One step: "open HN", "new", "edit", "save", "cancel", "delete", "set FIELD text",
// "birth d/m/y". Buttons are clicked, so a disabled one does nothing.
void TestPatientCommands::run(TaFormPatience *w, const QString &step)
{
    // section(' ', 0, 0) is the first word, and section(' ', 1) is everything after the first
    // space with later spaces kept, so "set NAMEF a b" sets the text "a b".
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString rest = step.section(QLatin1Char(' '), 1);
    if (verb == "open") {
        w->openPatient(rest);
    } else if (verb == "new") {
        // new and delete call their slots directly instead of clicking, so they run even while
        // their buttons are disabled.
        w->SpeedButton32Click();
    } else if (verb == "edit") {
        w->Button18->click();
    } else if (verb == "save") {
        w->Button15->click();
    } else if (verb == "cancel") {
        w->Button17->click();
    } else if (verb == "delete") {
        w->SpDeleteClick();
    } else if (verb == "birth") {
        // For "31/x/2567" the parts go to day, month and year in that order; value() returns an
        // empty string for a missing part, so a short date leaves the later boxes blank.
        const QStringList p = rest.split(QLatin1Char('/'));
        w->ComboBox3->setEditText(p.value(0));
        w->ComboBox4->setEditText(p.value(1));
        w->ComboBox5->setEditText(p.value(2));
    } else if (verb == "set") {
        const QString name = rest.section(QLatin1Char(' '), 0, 0);
        const QString text = rest.section(QLatin1Char(' '), 1);
        QWidget *f = fieldOf(w, name);
        // The widget's type decides the setter. Combos take edit text, so values absent from their
        // lists can still be entered.
        if (auto *e = qobject_cast<QLineEdit *>(f))
            e->setText(text);
        else if (auto *c = qobject_cast<QComboBox *>(f))
            c->setEditText(text);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(f))
            m->setPlainText(text);
        else
            QFAIL(qPrintable("no field " + name));
    } else {
        QFAIL(qPrintable("no step " + step));
    }
}

void TestPatientCommands::sequences_data()
{
    // Steps are "<desk> <step>"; desk 3 numbers by typing.
    QTest::addColumn<QStringList>("steps");
    // The list is compared whole and in order, so any extra or missing message fails the row.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("rows");    // NUMBER|NAMEF|TEL afterwards
    QTest::addColumn<QStringList>("cardRows");
    // These are the rows init() inserts, expected unchanged unless a row deletes or edits patient
    // A.
    const QString a = "HN-0001|สมศรี|021";
    const QString cardA = "HN-0001|XXXX-XXXX-XXXX-1234";
    QTest::newRow("open A / new / edit / save writes nothing")
        << QStringList{"1 open HN-0001", "1 new", "1 set NAMEF ใหม่", "1 edit", "1 save"}
        << QStringList{kNoPatientToEdit} << QStringList{a} << QStringList{cardA};
    // The delete removes A and its card, so both tables end empty, and the later save adds
    // nothing.
    QTest::newRow("delete / new / edit / save writes nothing")
        << QStringList{"1 open HN-0001", "1 delete", "1 new", "1 set NAMEF ใหม่", "1 edit", "1 save"}
        << QStringList{kConfirmA, kNoPatientToEdit} << QStringList{} << QStringList{};
    // cancel turns save off, so the changed first name is never written.
    QTest::newRow("open A / edit / cancel / save: save is off")
        << QStringList{"1 open HN-0001", "1 edit", "1 set NAMEF เปลี่ยน", "1 cancel", "1 save"}
        << QStringList{} << QStringList{a} << QStringList{cardA};
    QTest::newRow("new / save with an empty typed number")
        << QStringList{"3 new", "3 set NAMEF ไม่มีรหัส", "3 save"}
        << QStringList{"กรุณาใส่รหัสคนไข้"} << QStringList{a} << QStringList{cardA};
    // "77" sorts before "HN-0001" under order by NUMBER, so the new patient comes first in both
    // lists.
    QTest::newRow("new / typed number / save")
        << QStringList{"3 new", "3 set NUMBER 77", "3 set NAMEF พิมพ์", "3 save"}
        << QStringList{} << QStringList{"77|พิมพ์|", a} << QStringList{"77|", cardA};
    // Desk 1 changes only TEL and desk 2 only NAMEF, yet the final row holds both, so each save
    // must write only the fields its own desk changed.
    QTest::newRow("two desks edit one patient, each keeps its fields")
        << QStringList{"1 open HN-0001", "2 open HN-0001", "1 edit", "1 set TEL 081", "2 edit",
                       "2 set NAMEF สมศรีแก้", "1 save", "2 save"}
        << QStringList{} << QStringList{"HN-0001|สมศรีแก้|081"} << QStringList{cardA};
    // Desk 2's save after the delete must report that the patient is missing and must not bring A
    // or its card back.
    QTest::newRow("one desk deletes while another edits")
        << QStringList{"1 open HN-0001", "2 open HN-0001", "2 edit", "2 set NAMEF สาย", "2 set CardNumber 5555666677778888",
                       "1 delete", "2 save"}
        << QStringList{kConfirmA, "ไม่พบข้อมูลคนไข้รายนี้ อาจถูกลบไปแล้ว"} << QStringList{} << QStringList{};
    // Both desks propose HN-0002. Desk 1 saves first and keeps it, so desk 2's save is moved to
    // HN-0003, and one message reports the change.
    QTest::newRow("automatic number taken meanwhile is replaced")
        << QStringList{"1 new", "2 new", "1 set NAMEF ก", "2 set NAMEF ข", "1 save", "2 save"}
        << QStringList{"รหัสคนไข้ HN-0002 ถูกใช้ไปแล้ว คนไข้รายนี้ได้รับรหัสคนไข้ HN-0003"}
        << QStringList{a, "HN-0002|ก|", "HN-0003|ข|"} << QStringList{cardA, "HN-0002|", "HN-0003|"};
    // A number typed over an automatic desk's proposal is refused when taken, not replaced as an
    // automatic one would be.
    QTest::newRow("a typed number taken is still refused")
        << QStringList{"1 new", "1 set NUMBER HN-0001", "1 set NAMEF ค", "1 save"}
        << QStringList{"รหัสคนไข้นี้มีอยู่แล้ว"} << QStringList{a} << QStringList{cardA};
    // The next row saves 29 February of year 2567 as a leap day, so day 31 in that month must be
    // refused.
    QTest::newRow("impossible birth date")
        << QStringList{"1 new", "1 set NAMEF เกิด", "1 birth 31/กุมภาพันธ์/2567", "1 save"}
        << QStringList{"วันเกิดไม่ถูกต้อง"} << QStringList{a} << QStringList{cardA};
    QTest::newRow("29 February of a leap year")
        << QStringList{"1 new", "1 set NAMEF เกิด", "1 birth 29/กุมภาพันธ์/2567", "1 save"}
        << QStringList{} << QStringList{a, "HN-0002|เกิด|"} << QStringList{cardA, "HN-0002|"};
    // One unstorable character refuses the whole save, so the valid TEL change is not written
    // either.
    QTest::newRow("edit of a text the code page lacks")
        << QStringList{"1 open HN-0001", "1 edit", "1 set NAMEL ใจ–ดี", "1 set TEL 099", "1 save"}
        << QStringList{"นามสกุล มีตัวอักษรที่บันทึกไม่ได้: –"} << QStringList{a} << QStringList{cardA};
}

void TestPatientCommands::sequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, cardRows);
    // Fresh desks for every row, with desk 3 numbering by typing; all three are destroyed when the
    // row ends.
    Desk desks[3] = {desk(), desk(), desk(true)};
    MessageSpy spy(true);
    for (const QString &s : steps)
        run(desks[s.left(1).toInt() - 1].w.get(), s.mid(2));
    QCOMPARE(spy.texts(), messages);
    QCOMPARE(patients(), rows);
    QCOMPARE(cards(), cardRows);
}

void TestPatientCommands::everyFieldHeldToItsColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("caption");
    // CardType is added by hand after the loop, with kCardTypeWidth as its width.
    for (const PatientField &f : patientFields()) {
        if (QByteArray(f.column).startsWith("IDENCARDNO") || QByteArray(f.column).startsWith("SOCSECNO")
            || QByteArray(f.column).endsWith("MFG") || QByteArray(f.column) == "SOCSECEXP"
            || QByteArray(f.column) == "BIRTHDAY")
            continue;   // boxes of digits and dates, held by their parts
        // The column name doubles as the row's data tag.
        QTest::newRow(f.column) << QString::fromLatin1(f.column) << f.width << f.caption;
    }
    QTest::newRow("CardType") << "CardType" << int(kCardTypeWidth) << QStringLiteral("ประเภทบัตร");
}

void TestPatientCommands::everyFieldHeldToItsColumn()
{
    QFETCH(QString, column);
    QFETCH(int, width);
    QFETCH(QString, caption);
    Desk d = desk();
    TaFormPatience *w = d.w.get();
    MessageSpy spy;
    w->openPatient(kA);
    // Enters edit mode through the slot so that typed keys reach fields that are only editable
    // while editing.
    w->Button18Click();
    QWidget *f = fieldOf(w, column);
    QVERIFY(f);
    // Typed past its width, the field keeps all of it; the save refuses it,
    // naming the field, and nothing is written.
    const QString typed(width + 5, QLatin1Char('7'));
    // Typed as key events, so a maxLength or input limit would cut the text; held() then shows the
    // field kept all of it.
    QTest::keyClicks(f, typed);
    const auto held = [&] {
        if (auto *e = qobject_cast<QLineEdit *>(f))
            return e->text();
        if (auto *c = qobject_cast<QComboBox *>(f))
            return c->currentText();
        return qobject_cast<QPlainTextEdit *>(f)->toPlainText();
    };
    QVERIFY2(held().contains(typed), qPrintable(held()));
    // A valid change to a second column shows that the refusal blocks the whole save. TEL is
    // paired with FAX so the two columns never coincide.
    const QString other = column == QLatin1String("TEL") ? QStringLiteral("FAX") : QStringLiteral("TEL");
    const QString before = stored(other, kA);
    run(w, "set " + other + " 0999");
    // Cleared so only the messages from this save are compared.
    spy.clear();
    w->Button15Click();
    QCOMPARE(spy.texts(), QStringList{caption + QStringLiteral(" ยาวเกินไป (ไม่เกิน %1 ตัวอักษร)").arg(width)});
    QVERIFY(held().contains(typed));
    QCOMPARE(stored(other, kA), before);
    // So is a letter the Thai code page lacks.
    run(w, "set " + column + " 1–2");
    spy.clear();
    w->Button15Click();
    QCOMPARE(spy.texts(), QStringList{caption + " มีตัวอักษรที่บันทึกไม่ได้: –"});
    QCOMPARE(stored(other, kA), before);
    QCOMPARE(w->La1->text(), QStringLiteral("0"));   // still editing
}

void TestPatientCommands::searchTakesTypedTextLiterally_data()
{
    // Mode picks which list button selects the search column.
    QTest::addColumn<int>("mode");   // 0 number, 1 first name, 2 surname
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("backslash") << 2 << "O\\N" << QStringList{"BS-1"};
    QTest::newRow("quote") << 2 << "O'N" << QStringList{"Q-1"};
    QTest::newRow("percent finds no letter") << 1 << "%" << QStringList{};
    QTest::newRow("en dash, quietly nothing") << 0 << "HN–" << QStringList{};
    QTest::newRow("emoji, quietly nothing") << 1 << "\U0001F600" << QStringList{};
    QTest::newRow("number mode limited") << 0 << "L-" << QStringList{};
    QTest::newRow("surname mode limited") << 2 << "ยาว" << QStringList{};
}

void TestPatientCommands::searchTakesTypedTextLiterally()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QStringList, numbers);
    db::Connection &c = m_tdb->conn();
    // With the server's backslash escaping, 'O\\Neil' in the SQL stores O\Neil and 'O''Neil'
    // stores O'Neil. ONeil is a near miss that would match if the typed backslash or quote were
    // read as pattern or escape syntax.
    c.exec("insert into patience (NUMBER, NAMEF, NAMEL) values ('BS-1', 'Sean', 'O\\\\Neil'), "
           "('Q-1', 'John', 'O''Neil'), ('X-1', 'Ann', 'ONeil')");
    // Sixty rows, L-000 to L-059, share a number prefix and a surname, so the limited rows expect
    // the count to stop at kSearchRowLimit.
    for (int i = 0; i < 60; ++i)
        c.exec("insert into patience (NUMBER, NAMEF, NAMEL) values (:n, 'หลาย', 'ยาวมาก')",
               {{":n", QStringLiteral("L-%1").arg(i, 3, 10, QLatin1Char('0'))}});
    Desk d = desk();
    TaFormPatience *w = d.w.get();
    w->ListClick(mode == 0 ? w->Sp261 : mode == 1 ? w->Sp263 : w->Sp264);
    MessageSpy spy;
    // Setting the text alone runs the search, and no message may appear, even for characters the
    // database cannot store.
    w->EdFind->setText(typed);
    QCOMPARE(spy.texts(), QStringList{});
    // The limited rows check only the row count, not which numbers came back.
    if (QByteArray(QTest::currentDataTag()).endsWith("limited")) {
        QCOMPARE(w->ano->recordCount(), kSearchRowLimit);
        return;
    }
    QStringList got;
    // Numbers are read in the order the result holds them, so the expected list also checks the
    // order.
    for (int r = 0; r < w->ano->recordCount(); ++r)
        got << w->ano->fieldAt(r, "number").asString();
    QCOMPARE(got, numbers);
}

void TestPatientCommands::threeDesksNumberAutomaticallyAtOnce()
{
    // All three desks number automatically.
    Desk desks[3] = {desk(), desk(), desk()};
    MessageSpy spy;
    // All three take a new record before any saves: the same proposal.
    for (Desk &d : desks)
        d.w->SpeedButton32Click();
    for (Desk &d : desks)
        QCOMPARE(d.w->EdNum->text(), QStringLiteral("HN-0002"));
    const QStringList names{"หนึ่ง", "สอง", "สาม"};
    for (int i = 0; i < 3; ++i)
        desks[i].w->EdNF->setText(names[i]);
    for (Desk &d : desks)
        d.w->Button15->click();
    // Saves run in desk order, so desk 1 keeps HN-0002 and the other two move to HN-0003 and
    // HN-0004.
    QCOMPARE(patients(), (QStringList{"HN-0001|สมศรี|021", "HN-0002|หนึ่ง|", "HN-0003|สอง|", "HN-0004|สาม|"}));
    // Each desk shows the patient it saved, under the number given.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(desks[i].w->EdNum->text(), QStringLiteral("HN-000%1").arg(i + 2));
        // La1 reads "1" on a new record, "0" while editing, and is empty once a save has finished,
        // as the other cases check.
        QCOMPARE(desks[i].w->La1->text(), QString());
    }
    // Two messages, one for each desk whose proposed number had been taken.
    QCOMPARE(spy.texts().size(), 2);
    QCOMPARE(readItemsFile(itemsFile(m_dir.path() + "/", "t_num.txt")), QStringLiteral("HN-0004\r\n"));
}

void TestPatientCommands::patientWithoutNumberIsNotSent()
{
    // A patient row whose number is the empty string.
    m_tdb->conn().exec("insert into patience (NUMBER, NAMEF) values ('', 'ไม่มีรหัส')");
    Desk d = desk();
    MessageSpy spy;
    // An empty number opens that row, as the name check below confirms.
    d.w->openPatient(QString());
    QCOMPARE(d.w->EdNF->text(), QStringLiteral("ไม่มีรหัส"));
    // Sending must stop at the missing number: a message, no visible form, and nothing added to
    // patience1.
    d.w->SpWait->click();
    QCOMPARE(spy.texts(), QStringList{"กรุณาใส่รหัสคนไข้"});
    // The global form may never have been created, so null also passes.
    QVERIFY(!aFormType || !aFormType->isVisible());
    QCOMPARE(m_tdb->conn().scalar("select count(*) from patience1").toInt(), 0);
}

void TestPatientCommands::periodTabsAddAndEdit()
{
    Desk d = desk();
    TaFormPatience *w = d.w.get();
    MessageSpy spy;
    w->openPatient(kA);
    // The month and year tabs leave the edit command as it is; the day tab takes it away.
    w->PageControl1->setCurrentWidget(w->TabSheet2);
    QVERIFY(w->Button18->isEnabled());
    w->PageControl1->setCurrentWidget(w->TabSheet56);
    QVERIFY(w->Button18->isEnabled());
    w->PageControl1->setCurrentWidget(w->TabSheet49);
    QVERIFY(!w->Button18->isEnabled());
    w->PageControl1->setCurrentWidget(w->TabSheet1);
    QVERIFY(w->Button18->isEnabled());
    // Each period tab has its own "เพิ่มข้อมูล", the new-record command.
    for (QToolButton *add : {w->SpeedButton11, w->SpeedButton15, w->SpeedButton19}) {
        QCOMPARE(add->text(), QStringLiteral("เพิ่มข้อมูล"));
        w->Button17Click();
        add->click();
        QCOMPARE(w->La1->text(), QStringLiteral("1"));
        QCOMPARE(w->EdNum->text(), QStringLiteral("HN-0002"));
    }
    // The day tab's add button is visible inside that tab.
    QVERIFY(w->SpeedButton11->isVisibleTo(w->TabSheet49));
}

void TestPatientCommands::enterLeavesNoBlankAddressLines()
{
    Desk d = desk();
    TaFormPatience *w = d.w.get();
    // The wait's result is ignored, so the case still runs where the window never becomes active.
    QVERIFY(QTest::qWaitForWindowActive(w->window()) || true);
    w->SpeedButton32Click();
    // Enter through an empty address moves on and adds nothing.
    w->MAddress->setFocus();
    // Return in an empty address moves focus on and adds no line.
    QTest::keyClick(w->MAddress, Qt::Key_Return);
    QCOMPARE(w->MAddress->toPlainText(), QString());
    QVERIFY(QApplication::focusWidget() != w->MAddress);
    // A typed line, Enter for the next, then Enter on the empty line moves on
    // without leaving it behind.
    w->MAddress->setFocus();
    w->MAddress->insertPlainText(QStringLiteral("12 ถนนสุขุมวิท"));
    QTest::keyClick(w->MAddress, Qt::Key_Return);
    w->MAddress->insertPlainText(QStringLiteral("กรุงเทพ"));
    // After text, Return keeps focus and starts a new empty line; a Return on that empty line then
    // removes it and moves on.
    QTest::keyClick(w->MAddress, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->MAddress);
    QTest::keyClick(w->MAddress, Qt::Key_Return);
    QCOMPARE(w->MAddress->toPlainText(), QStringLiteral("12 ถนนสุขุมวิท\nกรุงเทพ"));
    QVERIFY(QApplication::focusWidget() != w->MAddress);
    // Three lines show whole, Thai marks and all.
    const qreal line = w->MAddress->document()->documentLayout()->blockBoundingRect(w->MAddress->document()->firstBlock()).height();
    QVERIFY2(3 * line <= w->MAddress->viewport()->height(),
             qPrintable(QStringLiteral("%1 %2").arg(line).arg(w->MAddress->viewport()->height())));
    // Cancelled so the window leaves its new-record state before it is destroyed.
    w->Button17Click();
}

void TestPatientCommands::showingAndSavingReadOnlyWhatIsNeeded()
{
    // Counted by the server: the statements this desk's connection ran.
    Desk d = desk();
    TaFormPatience *w = d.w.get();
    auto statements = [&] {
        // QUESTIONS counts every statement this session ran, this reading query included, so each
        // difference subtracts one for the read itself.
        return d.conn->scalar(QStringLiteral("select VARIABLE_VALUE from information_schema.SESSION_STATUS "
                                             "where VARIABLE_NAME = 'QUESTIONS'")).toLongLong();
    };
    MessageSpy spy;
    qint64 before = statements();
    // desk() already showed the window once, so this second showing must run nothing.
    w->FormShow();
    // Nothing: the count was read at the first showing, and the lists that
    // hold nothing are not asked for.
    QCOMPARE(statements() - before - 1, 0);
    QCOMPARE(w->Query1->recordCount(), 0);
    QCOMPARE(w->ano->recordCount(), 0);

    // A save reads the list back, every patient as its count says; the list
    // stands on the one saved.
    w->openPatient(kA);
    w->Button18Click();
    w->EdPhone->setText("088");
    w->Button15Click();
    // After the save, the list holds as many rows as the table and is positioned on the patient
    // just saved.
    QCOMPARE(w->Query1->recordCount(), int(patients().size()));
    QCOMPARE(w->Query1->field("NUMBER").asString(), kA);
    QCOMPARE(w->Query1->field("TEL").asString(), QStringLiteral("088"));
    // The card box shows the stored, masked number at once.
    w->Button18Click();
    w->Edit2->setText("4111222233334444");
    w->Button15Click();
    // Only the last four digits survive: 4111222233334444 is stored and shown as
    // XXXX-XXXX-XXXX-4444.
    QCOMPARE(w->Edit2->text(), QStringLiteral("XXXX-XXXX-XXXX-4444"));
    QCOMPARE(spy.texts(), QStringList{});
}

void TestPatientCommands::serverErrorToldInThai()
{
    db::Connection &c = m_tdb->conn();
    // The trigger fails every update on patience with server text in English, so the save's update
    // is refused.
    c.exec("create trigger refuse_all before update on patience for each row "
           "signal sqlstate '45000' set message_text = 'Refused by the server'");
    Desk d = desk();
    MessageSpy spy;
    d.w->openPatient(kA);
    d.w->Button18Click();
    d.w->EdPhone->setText("099");
    // The server's own words go to the log; the box speaks Thai only.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused by the server"));
    d.w->Button15Click();
    // Dropped at once because the trigger lives in the shared database and would refuse updates in
    // later cases.
    c.exec("drop trigger refuse_all");
    QCOMPARE(spy.shown().size(), 1);
    QCOMPARE(spy.shown().at(0).kind, MessageKind::Error);
    QVERIFY(spy.texts().at(0).startsWith(QStringLiteral("ทำรายการกับฐานข้อมูลไม่สำเร็จ\n\n")));
    // No Latin letter may appear, which keeps the server's English text out of the box.
    QVERIFY2(!spy.texts().at(0).contains(QRegularExpression("[A-Za-z]")), qPrintable(spy.texts().at(0)));
    QCOMPARE(stored("TEL", kA), QStringLiteral("021"));
    QCOMPARE(d.w->La1->text(), QStringLiteral("0"));   // still editing: the save can be tried again
}

// The patient window on a 1366 x 768 screen, for a look (TOLVARO_SHOTS names
// a folder; run on a real display, e.g. Xvfb with a window manager).
void TestPatientCommands::pictures()
{
    const QString dir = qEnvironmentVariable("TOLVARO_SHOTS");
    // Skipped unless a folder is given, so ordinary runs take no screenshots.
    if (dir.isEmpty())
        QSKIP("TOLVARO_SHOTS not set");
    db::Connection &c = m_tdb->conn();
    // Fills patient A's address and history fields so the picture shows the window with data.
    c.exec("update patience set BIRTHDAY = '5/มีนาคม/2520', ADDRESS = :a, ADD5 = 'เพนนิซิลลิน', "
           "ADD6 = 'ความดันโลหิตสูง', AddressAumper = 'เมืองลำปาง', AddressJanghwad = 'ลำปาง', "
           "IDENCARDNO = '3520100123456' where NUMBER = 'HN-0001'",
           {{":a", QStringLiteral("999/99 หมู่ 12 ถ.พหลโยธิน\nต.สบตุ๋ย\nใกล้ตลาดอัศวิน")}});
    // Adds HN-0002 to HN-0029, 28 patients whose first names all match the search typed below.
    for (int i = 2; i < 30; ++i)
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values (:n, 'นาย', 'สมชาย', :l)",
               {{":n", QStringLiteral("HN-%1").arg(i, 4, 10, QLatin1Char('0'))},
                {":l", QStringLiteral("ทดสอบ%1").arg(i)}});
    Desk d = desk();
    TaFormPatience *w = d.w.get();
    w->showMaximized();
    w->ListClick(w->Sp263);
    w->EdFind->setText(QStringLiteral("สม"));
    w->openPatient(kA);
    // The list is reopened over every patient and placed on A, so its row is shown as current.
    w->Query1->reopen(QStringLiteral("select * from patience order by NUMBER"));
    w->Query1->locateExact("NUMBER", kA);
    // The wait gives the window time to lay out and paint before the grab.
    QTest::qWait(800);
    // grabWindow(0) captures the whole screen, not only this window.
    QApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/patient_window_1366.png"));
    w->PageControl1->setCurrentWidget(w->TabSheet2);
    QTest::qWait(500);
    QApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/patient_window_month_1366.png"));
}

// QTEST_MAIN builds the QApplication that the widgets need before any case runs.
QTEST_MAIN(TestPatientCommands)
#include "tst_patientcommands.moc"
