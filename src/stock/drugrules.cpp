/*
 * Checks, converts and stores what the drug-stock editor types into the `drug` table, and builds
 * the statements for its list tabs, its captions and its pick-list reads. A static column table
 * drives the work. checkColumn checks a box against its column's rule, boundValue turns checked
 * text into the bound value, and insertDrug and updateDrug loop over that table. readNumber is the
 * one parser behind every number rule, including the received amount. refusedBox runs the same
 * checks again so a refusal message can be traced back to the box that caused it.
 */
#include "stock/drugrules.h"

#include "common/columnwidths.h"

#include "common/fieldcheck.h"
#include "common/itemsfile.h"
#include "common/numbers.h"
#include "common/thaidate.h"
#include "db/assignments.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace stock {

namespace {

// How a box is checked and bound: Text by width and code page, Money read to the satang, Whole as
// whole units.
enum class Kind { Text, Money, Whole };

// One editor box: its database column, the Thai caption that starts its refusals, its width, its
// kind and the DrugForm member that holds its text.
struct DrugColumn
{
    const char *name;
    QString caption;
    int width;      // text columns only
    Kind kind;
    // The pointer to member lets each loop read a box as `f.*col.member` without naming the fields
    // one by one.
    QString DrugForm::*member;
};

// Every box the editor writes, in the order of the insert.
const QList<DrugColumn> &columns()
{
    // Built once on the first call, including the columnWidth lookups. The order is also the order
    // checkForm stops in and refusedBox searches in, so the first matching box wins.
    static const QList<DrugColumn> cols = {
        {"CODE", QStringLiteral("รหัสยา"), columnWidth("drug", "CODE"), Kind::Text, &DrugForm::code},
        {"NAMETRADE", QStringLiteral("ชื่อสามัญทางยา"), columnWidth("drug", "NAMETRADE"), Kind::Text, &DrugForm::nameTrade},
        {"NAMECHEM", QStringLiteral("ชื่อทางการค้า"), columnWidth("drug", "NAMECHEM"), Kind::Text, &DrugForm::nameChem},
        {"TYPE", QStringLiteral("ประเภทของยา"), columnWidth("drug", "TYPE"), Kind::Text, &DrugForm::type},
        {"PRICEBUY", QStringLiteral("ราคาซื้อต่อหน่วย"), 0, Kind::Money, &DrugForm::priceBuy},
        {"UNIT", QStringLiteral("หน่วยของยา"), columnWidth("drug", "UNIT"), Kind::Text, &DrugForm::unit},
        {"PRICE", QStringLiteral("ราคาขายต่อหน่วย"), 0, Kind::Money, &DrugForm::price},
        {"NUM", QStringLiteral("จำนวนที่มีอยู่"), 0, Kind::Whole, &DrugForm::num},
        {"NUMMIN", QStringLiteral("จะสั่งซื้อเมื่อเหลือ"), 0, Kind::Whole, &DrugForm::numMin},
        {"NUMMAX", QStringLiteral("มีได้ไม่เกิน"), 0, Kind::Whole, &DrugForm::numMax},
        {"MAKER", QStringLiteral("ผู้ผลิต แหล่งผลิต"), columnWidth("drug", "MAKER"), Kind::Text, &DrugForm::maker},
        {"DEALER", QStringLiteral("ผู้จัดจำหน่าย"), columnWidth("drug", "DEALER"), Kind::Text, &DrugForm::dealer},
        {"DEALERADDR", QStringLiteral("ที่อยู่"), columnWidth("drug", "DEALERADDR"), Kind::Text, &DrugForm::dealerAddr},
        {"DEALERTEL", QStringLiteral("โทรศัพท์"), columnWidth("drug", "DEALERTEL"), Kind::Text, &DrugForm::dealerTel},
        {"DEALERFAX", QStringLiteral("โทรสาร"), columnWidth("drug", "DEALERFAX"), Kind::Text, &DrugForm::dealerFax},
        {"DEALERCONN", QStringLiteral("ผู้ติดต่อ"), columnWidth("drug", "DEALERCONN"), Kind::Text, &DrugForm::dealerConn},
        {"USE1", QStringLiteral("การใช้ยา 1"), columnWidth("drug", "USE1"), Kind::Text, &DrugForm::use1},
        {"USE2", QStringLiteral("การใช้ยา 2"), columnWidth("drug", "USE2"), Kind::Text, &DrugForm::use2},
        {"USE3", QStringLiteral("การใช้ยา 3"), columnWidth("drug", "USE3"), Kind::Text, &DrugForm::use3},
        {"USE4", QStringLiteral("การใช้ยา 4"), columnWidth("drug", "USE4"), Kind::Text, &DrugForm::use4},
    };
    return cols;
}

// NUM is the stock quantity: insertDrug may bind it as 0 instead of the box, and updateDrug never
// writes it.
bool isNum(const DrugColumn &c) { return QLatin1String(c.name) == QLatin1String("NUM"); }

NumberBox numberBox(Kind kind)
{
    // Money uses the Price rule and Whole uses the Stock rule, so NUM, NUMMIN and NUMMAX all share
    // the 0 .. kMaxUnits bound.
    return kind == Kind::Money ? NumberBox::Price : NumberBox::Stock;
}

// The value bound for a box: text as typed ("" never NULL), numbers read
// exactly, an empty number box NULL. The box has been checked.
QVariant boundValue(const DrugColumn &col, const QString &text)
{
    if (col.kind == Kind::Text)
        return db::nonNullText(text);
    // The problem field is not looked at here, because of the precondition that the box has
    // already passed checkColumn. "1,118.50" reads as 111850 satang and is handed to
    // bahtFromSatang.
    const NumberRead n = readNumber(text, numberBox(col.kind));
    if (col.kind == Kind::Money)
        return n.empty ? QVariant(QMetaType(QMetaType::Double)) : QVariant(bahtFromSatang(n.value));
    // A null of type LongLong, like the null Double above, so an empty number box binds as a typed
    // NULL.
    return n.empty ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(n.value);
}

QVariant dateValue(const std::optional<QDate> &d)
{
    // An unset date and an invalid date both bind as a NULL date.
    return d && d->isValid() ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate));
}

// Throws on the first problem: text through requireStorableField, numbers as NumberRefused
// carrying the caption-prefixed message. An empty number box passes, because readNumber reports it
// as empty with no problem.
void checkColumn(const DrugColumn &col, const QString &text)
{
    if (col.kind == Kind::Text) {
        requireStorableField(col.caption, text, col.width);
        return;
    }
    const QString refusal = numberRefusal(col.caption, text, numberBox(col.kind));
    if (!refusal.isEmpty())
        throw NumberRefused(refusal);
}

// A price as every amount on screen is written: "1,118.50".
QString priceText(const QVariant &v)
{
    // A NULL price is shown as zero, not as an empty box.
    return formatAmount(v.isNull() ? 0.0 : v.toDouble(), AmountFormat::Money);
}

QString wholeText(const QVariant &v)
{
    // A NULL quantity gives an empty box; formFromRow handles NUMMAX on its own path.
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

} // namespace

NumberRead readNumber(const QString &text, NumberBox box)
{
    NumberRead r;
    // Text holding only blanks counts as empty, not as a malformed number.
    QString t = text.trimmed();
    if (t.isEmpty()) {
        r.empty = true;
        return r;
    }
    // The minus sign a word processor or a Thai keyboard layout may give.
    t.replace(QChar(0x2212), QLatin1Char('-'));
    // A price reads as the record shows it, thousands grouped: "1,118.50".
    if (box == NumberBox::Price)
        t.remove(QLatin1Char(','));
    // Optional sign, digits, optional point with digits. "1e5", "1 000" and "1.2.3" fail; "-" and
    // "." match with both parts empty.
    static const QRegularExpression re(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = re.match(t);
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    // For example "-", "+" or "." is refused here. "5." passes, with whole "5" and an empty
    // fraction.
    if (!m.hasMatch() || (whole.isEmpty() && fraction.isEmpty())) {
        r.problem = NumberProblem::NotANumber;
        return r;
    }
    // Zeros that change nothing are no reason to refuse: "2.50", "007".
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // After stripping, "0.00" and "000" leave both parts empty, and they read as 0 further down.
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const bool money = box == NumberBox::Price;
    // "2.50" in a quantity box leaves fraction "5" and is refused; "2.00" leaves nothing and reads
    // as 2.
    if (!money && !fraction.isEmpty()) {
        r.problem = NumberProblem::NotWhole;
        return r;
    }
    // "1.005" keeps "005", three digits, and is refused; "1.050" keeps "05" and reads as 105
    // satang.
    if (money && fraction.size() > 2) {
        r.problem = NumberProblem::TooManyDecimals;
        return r;
    }
    // "-0" and "-0.00" reduce to empty parts, so they count as zero and not as negative.
    const bool negative = m.captured(1) == QLatin1String("-") && !(whole.isEmpty() && fraction.isEmpty());
    // Only a received amount may be negative, since a correction lowers the stock.
    if (negative && box != NumberBox::Received) {
        r.problem = NumberProblem::BelowZero;
        return r;
    }
    // Any bound here has at most nine digits; more digits are too large
    // before they could overflow.
    if (whole.size() > 12) {
        r.problem = NumberProblem::TooLarge;
        return r;
    }
    // An empty whole part, as in ".5", counts as 0.
    qint64 v = whole.isEmpty() ? 0 : whole.toLongLong();
    if (money)
        v = v * 100 + (fraction.isEmpty() ? 0 : fraction.leftJustified(2, QLatin1Char('0')).toLongLong());
    // Stock and Received share kMaxUnits. The bound is tested on the magnitude before the sign is
    // applied, so a received amount is limited to -kMaxUnits .. kMaxUnits.
    const qint64 bound = money                                 ? kMaxPriceSatang
                         : box == NumberBox::OrderQuantity ? kMaxOrderQuantity
                                                           : kMaxUnits;
    if (v > bound) {
        r.problem = NumberProblem::TooLarge;
        return r;
    }
    // The sign is applied last, once the magnitude has passed every rule.
    r.value = negative ? -v : v;
    return r;
}

QString numberRefusal(const QString &caption, const QString &text, NumberBox box)
{
    return numberRefusal(caption, readNumber(text, box).problem, box);
}

QString numberRefusal(const QString &caption, NumberProblem problem, NumberBox box)
{
    QString why;
    // None yields an empty string, so callers test isEmpty to learn whether the text can be
    // stored.
    switch (problem) {
    case NumberProblem::None:
        return {};
    case NumberProblem::NotANumber:
        why = kNotANumberMessage;
        break;
    case NumberProblem::NotWhole:
        why = QStringLiteral("ต้องเป็นจำนวนเต็ม");
        break;
    case NumberProblem::TooManyDecimals:
        why = QStringLiteral("ใส่ทศนิยมได้ไม่เกิน 2 ตำแหน่ง");
        break;
    case NumberProblem::BelowZero:
        why = QStringLiteral("ต้องไม่ติดลบ");
        break;
    case NumberProblem::TooLarge:
        // The limit named in the message follows the box, because each box has its own bound.
        if (box == NumberBox::Price)
            why = QStringLiteral("ต้องไม่เกิน 999,999.99");
        else if (box == NumberBox::Received)
            why = QStringLiteral("ต้องอยู่ระหว่าง -9,999,999 ถึง 9,999,999");
        else if (box == NumberBox::OrderQuantity)
            why = QStringLiteral("ต้องไม่เกิน 9,999");
        else
            why = QStringLiteral("ต้องไม่เกิน 9,999,999");
        break;
    }
    // The caption comes first, so the message says which box it is about.
    return caption + QStringLiteral(": ") + why;
}

bool requiredFilled(const DrugForm &f)
{
    // Only emptiness is tested here; whether the contents are valid is left to checkForm.
    for (const QString *s : {&f.code, &f.nameTrade, &f.nameChem, &f.priceBuy, &f.price, &f.unit, &f.num})
        if (s->isEmpty())
            return false;
    return true;
}

// Stops at the first box that throws, in column order, so the user hears about one box at a time.
void checkForm(const DrugForm &f, bool withStock)
{
    for (const DrugColumn &col : columns()) {
        if (!withStock && isNum(col))
            continue;
        checkColumn(col, f.*col.member);
    }
}

// Runs every check again, NUM included, and returns the first box whose thrown AppError carries
// exactly the given message.
QString DrugForm::*refusedBox(const DrugForm &f, const QString &refusal)
{
    for (const DrugColumn &col : columns()) {
        try {
            checkColumn(col, f.*col.member);
        } catch (const AppError &e) {
            if (e.message() == refusal)
                return col.member;
        }
    }
    return nullptr;
}

DrugForm formFromRow(const QVariantMap &row)
{
    // A column missing from the row gives an empty text.
    auto text = [&](const char *name) { return row.value(QLatin1String(name)).toString(); };
    DrugForm f;
    f.code = text("CODE");
    f.nameTrade = text("NAMETRADE");
    f.nameChem = text("NAMECHEM");
    f.type = text("TYPE");
    f.priceBuy = priceText(row.value(QStringLiteral("PRICEBUY")));
    f.unit = text("UNIT");
    f.price = priceText(row.value(QStringLiteral("PRICE")));
    f.num = wholeText(row.value(QStringLiteral("NUM")));
    f.numMin = wholeText(row.value(QStringLiteral("NUMMIN")));
    const QVariant max = row.value(QStringLiteral("NUMMAX"));
    // Unlike NUMMIN, a NULL maximum shows as "0" rather than an empty box.
    f.numMax = max.isNull() ? QStringLiteral("0") : QString::number(max.toLongLong());
    f.maker = text("MAKER");
    f.dealer = text("DEALER");
    f.dealerAddr = text("DEALERADDR");
    f.dealerTel = text("DEALERTEL");
    f.dealerFax = text("DEALERFAX");
    f.dealerConn = text("DEALERCONN");
    f.use1 = text("USE1");
    f.use2 = text("USE2");
    f.use3 = text("USE3");
    f.use4 = text("USE4");
    // Kept exactly as stored, so updateDrug can tell whether BJ already holds the plain "1" or
    // "0".
    f.storedFlag = text("BJ");
    f.psychotropic = f.storedFlag == QLatin1String("1");
    const QVariant exp = row.value(QStringLiteral("EXP"));
    // A NULL or unreadable date leaves the optional empty, which the editor shows as an empty box.
    if (!exp.isNull() && exp.toDate().isValid())
        f.exp = exp.toDate();
    const QVariant made = row.value(QStringLiteral("BJCODE"));
    if (!made.isNull() && made.toDate().isValid())
        f.made = made.toDate();
    return f;
}

std::optional<QVariantMap> readDrug(db::Connection &c, qint64 id)
{
    QSqlQuery q = c.run(QStringLiteral("select * from drug where I = :i"), {{QStringLiteral(":i"), id}});
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i).toUpper(), q.value(i));
    return row;
}

qint64 insertDrug(db::Connection &c, const DrugForm &f, bool startStockAtZero)
{
    // When the stock starts at zero the quantity box is not written, so it is not checked either.
    checkForm(f, !startStockAtZero);
    QStringList names, marks;
    db::Params params;
    for (const DrugColumn &col : columns()) {
        // Each placeholder is the column name in lower case, for example ":pricebuy".
        const QString mark = QStringLiteral(":") + QLatin1String(col.name).toString().toLower();
        names << QLatin1String(col.name);
        marks << mark;
        if (isNum(col) && startStockAtZero)
            params.append({mark, qint64(0)});
        else
            params.append({mark, boundValue(col, f.*col.member)});
    }
    // The tick and both dates are bound after the twenty table columns, in the same order for
    // names and placeholders.
    names << QStringLiteral("BJ") << QStringLiteral("EXP") << QStringLiteral("BJCODE");
    marks << QStringLiteral(":bj") << QStringLiteral(":exp") << QStringLiteral(":bjcode");
    params.append({QStringLiteral(":bj"), f.psychotropic ? QStringLiteral("1") : QStringLiteral("0")});
    params.append({QStringLiteral(":exp"), dateValue(f.exp)});
    params.append({QStringLiteral(":bjcode"), dateValue(f.made)});
    const db::ExecResult r = c.exec(QStringLiteral("insert into drug (") + names.join(QLatin1Char(','))
                                        + QStringLiteral(") values (") + marks.join(QLatin1Char(','))
                                        + QStringLiteral(")"),
                                    params);
    return r.lastInsertId;
}

bool updateDrug(db::Connection &c, qint64 id, const DrugForm &loaded, const DrugForm &edited)
{
    // Only the boxes written are checked: a figure stored elsewhere past a
    // bound does not block a change of another box.
    db::Assignments sets;
    for (const DrugColumn &col : columns()) {
        if (isNum(col))
            continue;
        const QString &now = edited.*col.member;
        // The typed text is compared, not the value: retyping "1,118.50" as "1118.5" counts as a
        // change and is written again.
        if (loaded.*col.member != now) {
            checkColumn(col, now);
            sets.add(QLatin1String(col.name), boundValue(col, now));
        }
    }
    // A flag stored as anything but "1" or "0" is written in its plain form.
    const QString flag = edited.psychotropic ? QStringLiteral("1") : QStringLiteral("0");
    // For example, a stored "2" with the tick clear gives a flag of "0" that differs from
    // storedFlag, so BJ is rewritten as "0" even though the tick did not change.
    if (loaded.psychotropic != edited.psychotropic || loaded.storedFlag != flag)
        sets.add(QStringLiteral("BJ"), flag);
    if (loaded.exp != edited.exp)
        sets.add(QStringLiteral("EXP"), dateValue(edited.exp));
    if (loaded.made != edited.made)
        sets.add(QStringLiteral("BJCODE"), dateValue(edited.made));
    // The look for the drug inside the write's transaction: outside, in an
    // outage told already, it would end the save untold.
    db::Transaction tx(c);
    if (!readDrug(c, id))
        throw AppError(QStringLiteral("ไม่พบรายการยานี้แล้ว อาจถูกลบจากเครื่องอื่น"));
    // The drug-gone check comes before this return, so saving an unchanged form for a deleted drug
    // still reports that the drug is gone.
    if (sets.isEmpty())
        return false;
    c.exec(QStringLiteral("update drug set %1 where I = :id").arg(sets.sql()),
           sets.params({{QStringLiteral(":id"), id}}));
    tx.commit();
    return true;
}

bool receiveStock(db::Connection &c, qint64 id, const QString &amountText)
{
    // Both an empty text and "0" return false without touching the database.
    const NumberRead n = readNumber(amountText, NumberBox::Received);
    if (n.problem != NumberProblem::None)
        throw NumberRefused(numberRefusal(kReceivedCaption, n.problem, NumberBox::Received));
    const qint64 amount = n.value;
    if (n.empty || amount == 0)
        return false;
    // The guard sits in the WHERE clause, so stock 5 with amount -7 gives 5 - 7 = -2, no row is
    // updated and nothing is written. A NULL stock counts as 0; the amount is bound twice under
    // two names.
    const db::ExecResult r = c.exec(
        QStringLiteral("update drug set NUM = COALESCE(NUM, 0) + :a "
                       "where I = :i and COALESCE(NUM, 0) + :b >= 0"),
        {{QStringLiteral(":a"), amount}, {QStringLiteral(":i"), id}, {QStringLiteral(":b"), amount}});
    if (r.rowsAffected > 0)
        return true;
    // No row changed means either the drug is gone or the stock would fall below zero; reading the
    // drug tells the two apart.
    if (!readDrug(c, id))
        throw AppError(QStringLiteral("ไม่พบรายการยานี้แล้ว อาจถูกลบจากเครื่องอื่น"));
    throw AppError(kNotEnoughStockMessage);
}

std::optional<qint64> storedStock(db::Connection &c, qint64 id)
{
    QSqlQuery q = c.run(QStringLiteral("select NUM from drug where I = :i"), {{QStringLiteral(":i"), id}});
    if (!q.next())
        return std::nullopt;
    // A NULL stock becomes 0 through toLongLong.
    return q.value(0).toLongLong();
}

void deleteDrug(db::Connection &c, qint64 id)
{
    if (id <= 0)
        return;
    c.exec(QStringLiteral("delete from drug where I = :i"), {{QStringLiteral(":i"), id}});
}

qint64 dispensedLineCount(db::Connection &c, qint64 id)
{
    if (id <= 0)
        return 0;
    // Counts TYPE 1 lines linked by DRUGI, plus unlinked lines whose non-empty CODE equals the
    // drug's current code. The `<> ''` keeps lines with blank codes from matching a drug whose
    // code is blank.
    return c
        .scalar(QStringLiteral("select count(*) from sell s where s.TYPE = 1 and (s.DRUGI = :i or "
                               "(s.DRUGI is null and s.CODE <> '' and "
                               "s.CODE = (select d.CODE from drug d where d.I = :j)))"),
                {{QStringLiteral(":i"), id}, {QStringLiteral(":j"), id}})
        .toLongLong();
}

QString deleteQuestion(const QString &which, qint64 dispensedLines)
{
    // The count line is added only when there are dispensed lines, so a drug that was never
    // dispensed gets just the plain question.
    QString q = kDeleteQuestion + QStringLiteral("\n") + which;
    if (dispensedLines > 0)
        q += QStringLiteral("\n\nยานี้มีรายการจ่ายยา %1 รายการในประวัติการรักษา "
                            "รายการเหล่านั้นจะยังอยู่ แต่จะไม่มีข้อมูลยานี้ให้อ้างอิงอีก")
                 .arg(dispensedLines);
    return q;
}

DateWindow nearExpiryWindow(const QDate &today)
{
    // Both ends are included through BETWEEN in listStatement: from today to today plus 90 days.
    return {today, today.addDays(90)};
}

// Generic maps to NAMETRADE and Trade to NAMECHEM, following how those columns are used. The
// return after the switch covers a value outside the enum.
QString sortColumn(DrugSort sort)
{
    switch (sort) {
    case DrugSort::Stored:
    case DrugSort::Code:
        return QStringLiteral("CODE");
    case DrugSort::Generic:
        return QStringLiteral("NAMETRADE");
    case DrugSort::Trade:
        return QStringLiteral("NAMECHEM");
    }
    return QStringLiteral("CODE");
}

ListStatement listStatement(DrugTab tab, DrugSort sort, const QDate &today)
{
    ListStatement s;
    s.sql = QStringLiteral("select * from drug");
    switch (tab) {
    case DrugTab::All:
        break;
    case DrugTab::ToOrder:
        // A row with NULL in NUM or NUMMIN fails this comparison in SQL and is not listed.
        s.sql += QStringLiteral(" where NUM < NUMMIN");
        break;
    case DrugTab::NearExpiry: {
        const DateWindow w = nearExpiryWindow(today);
        s.sql += QStringLiteral(" where EXP between :first and :last");
        s.params = {{QStringLiteral(":first"), w.first}, {QStringLiteral(":last"), w.last}};
        break;
    }
    case DrugTab::Expired:
        // Strictly before today: a drug that expires today is listed under near expiry, not as
        // expired.
        s.sql += QStringLiteral(" where EXP < :today");
        s.params = {{QStringLiteral(":today"), today}};
        break;
    case DrugTab::Psychotropic:
        s.sql += QStringLiteral(" where BJ > 0");
        break;
    }
    if (sort == DrugSort::Stored)
        s.sql += QStringLiteral(" order by I");
    else
        s.sql += QStringLiteral(" order by ") + sortColumn(sort) + QStringLiteral(", I");
    return s;
}

QString prefixCountCaption(const QString &prefix, int count)
{
    // Single spaces around the count, for example prefix, " 3", " รายการ"; showCountCaption puts
    // two on each side.
    return prefix + QStringLiteral(" ") + QString::number(count) + QStringLiteral(" รายการ");
}

QString showCountCaption(int count)
{
    return QStringLiteral("ยาทั้งหมด  ") + QString::number(count) + QStringLiteral("  รายการ");
}

std::array<QString, 5> pickListFileNames()
{
    const QString type = QStringLiteral("ประเภทของยา");
    const QString use = QStringLiteral("การใช้ยา");
    return {type + QStringLiteral(".txt"), use + QStringLiteral("1.txt"), use + QStringLiteral("2.txt"),
            use + QStringLiteral("3.txt"), use + QStringLiteral("4.txt")};
}

PickLists readPickLists(const QString &itemsFolder)
{
    PickLists out;
    const auto names = pickListFileNames();
    // Index i ties each file name to lists[i] and to its combo.
    for (int i = 0; i < 5; ++i) {
        const QString path = itemsFolder + QStringLiteral("/") + names[i];
        // A missing file leaves its list empty and names the path; the remaining files are still
        // read.
        if (!QFileInfo::exists(path)) {
            out.errors << QStringLiteral("ไม่พบไฟล์ ") + path;
            continue;
        }
        try {
            QStringList lines = splitLines(readItemsFile(path));
            out.lists[i] = lines;
        } catch (const AppError &e) {
            // A read failure is caught per file, so one bad file does not stop the others from
            // loading.
            out.errors << QStringLiteral("อ่านไฟล์ ") + path + QStringLiteral(" ไม่ได้: ") + e.message();
        }
    }
    return out;
}

QString displayDate(const QDate &d)
{
    // The pattern is handed to formatThaiDate, which gives the editor's date display.
    return formatThaiDate(QStringLiteral("d mmmm eeee"), d);
}

} // namespace stock
