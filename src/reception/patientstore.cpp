/*
 * Reads and writes patient rows in the patience table and their card rows in patiencecredit,
 * through db::Query and the store's connection. The patientFields table pairs each text column
 * with a PatientRecord member, a width and a Thai caption; checking, insert, update and
 * recordFromQuery all walk it, while SOCSEC and SOCSECMONEY are handled apart as whole numbers.
 * insert and update refuse bad fields before any SQL runs, then do all their writes inside one
 * db::Transaction that is committed only as the last step. update writes only the columns that
 * changed and, when the number changes, moves the patient's rows in the linked tables. remove
 * refuses a patient with finished visits and clears each visit's order lines before deleting the
 * rows.
 */
#include "reception/patientstore.h"

#include "common/columnwidths.h"

#include "common/fieldcheck.h"
#include "common/numbers.h"
#include "visit/orderlines.h"
#include "db/query.h"
#include "visit/patientfields.h"

#include <cmath>

namespace {

using db::Params;

// SOCSEC (the age, BIGINT) and SOCSECMONEY (the limit, INT) are whole-number
// columns; typed text is read as an amount, empty as 0. A value no such
// column holds is refused in Thai, not by the server.
qint64 wholeFromText(const QString &caption, const QString &text, double limit)
{
    // Rounding comes first, so typed "12.6" is stored as 13.
    const double v = std::round(NumberFromText(text));
    // Written as a negated test so that a NaN, which fails every comparison, is refused too; the
    // limit applies to the magnitude, so -5 passes while 3000000000 is refused.
    if (!(std::fabs(v) <= limit))
        throw FieldRefused(QStringLiteral("%1 ไม่ถูกต้อง").arg(caption));
    // Any value that passed the limit fits in qint64 exactly.
    return static_cast<qint64>(v);
}
// The 32-bit signed maximum; both number columns are held to it.
constexpr double kIntLimit = 2147483647.0;
const QString kAgeCaption = QStringLiteral("อายุ");
const QString kLimitCaption = QStringLiteral("วงเงิน");

// Empty fields are stored as empty text, never NULL.
void appendColumn(const PatientField &f, const PatientRecord &r, QStringList &names, Params &p)
{
    // The bind name is the column with a leading colon, e.g. NAMEF binds as :NAMEF, which insert
    // and update rely on when building their placeholders.
    const QString col = QString::fromLatin1(f.column);
    names << col;
    // r.*f.member reads the record member this field row points at.
    p.append({QLatin1Char(':') + col, db::nonNullText(r.*f.member)});
}

// The two number columns, or those of them in `only`.
void appendNumbers(const PatientRecord &r, const std::optional<QStringList> &only, QStringList &names, Params &p)
{
    // With no list (insert) both columns go in; with a list only those it names, so {"SOCSEC"}
    // appends just the age.
    if (!only || only->contains(QLatin1String("SOCSECMONEY"))) {
        names << QStringLiteral("SOCSECMONEY");
        p.append({QStringLiteral(":SOCSECMONEY"), wholeFromText(kLimitCaption, r.socsecmoney, kIntLimit)});
    }
    if (!only || only->contains(QLatin1String("SOCSEC"))) {
        names << QStringLiteral("SOCSEC");
        p.append({QStringLiteral(":SOCSEC"), wholeFromText(kAgeCaption, r.age, kIntLimit)});
    }
}

// Tables that hold a patient's own rows by patient number.
const QStringList kPatientTables = {
    QStringLiteral("patiencecredit"), QStringLiteral("patience1"), QStringLiteral("patience2"),
    QStringLiteral("treat"), QStringLiteral("appointment"), QStringLiteral("sell_person"),
};

// Lets update compare the loaded and edited card field by field; each name is put into the upsert
// as "name = values(name)", so it must match the patiencecredit column exactly, expMount included.
struct CardColumn
{
    const char *name;
    QString CreditCard::*member;
};
const CardColumn kCardColumns[] = {
    {"CardType", &CreditCard::cardType}, {"CardNumber", &CreditCard::cardNumber},
    {"expMount", &CreditCard::expMonth}, {"expYear", &CreditCard::expYear},
};

} // namespace

// Both errors carry only their fixed message.
PatientGone::PatientGone() : AppError(kPatientGoneMessage) {}
PatientHasPayments::PatientHasPayments() : AppError(kPatientPaidMessage) {}

const QList<PatientField> &patientFields()
{
    using R = PatientRecord;
    // Built once on the first call; this order is also the column order of every insert, and
    // columnWidth runs only then.
    static const QList<PatientField> fields = {
        {"NUMBER", &R::number, kPatientNumberWidth, QStringLiteral("รหัสคนไข้")},
        {"HEALTHHOSP2", &R::healthhosp2, columnWidth("patience", "HEALTHHOSP2"), QStringLiteral("สถานพยาบาล 2")},
        {"HEALTHNO", &R::healthno, columnWidth("patience", "HEALTHNO"), QStringLiteral("เลขที่บัตรประกันสุขภาพ")},
        {"HEALTHMFG", &R::healthmfg, columnWidth("patience", "HEALTHMFG"), QStringLiteral("วันออกบัตรประกันสุขภาพ")},
        {"HEALTHHOSP", &R::healthhosp, columnWidth("patience", "HEALTHHOSP"), QStringLiteral("สถานพยาบาล 1")},
        {"NAMET", &R::namet, columnWidth("patience", "NAMET"), QStringLiteral("คำนำหน้าชื่อ")},
        {"NAMEF", &R::namef, columnWidth("patience", "NAMEF"), QStringLiteral("ชื่อ")},
        {"NAMEL", &R::namel, columnWidth("patience", "NAMEL"), QStringLiteral("นามสกุล")},
        {"IDENCARDNO", &R::idencardno, columnWidth("patience", "IDENCARDNO"), QStringLiteral("เลขบัตรประชาชน")},
        {"ADD1", &R::add1, columnWidth("patience", "ADD1"), QStringLiteral("เพศ")},
        {"BIRTHDAY", &R::birthday, columnWidth("patience", "BIRTHDAY"), QStringLiteral("วันเกิด")},
        {"ADD2", &R::add2, columnWidth("patience", "ADD2"), QStringLiteral("สถานภาพ")},
        {"ADD3", &R::add3, columnWidth("patience", "ADD3"), QStringLiteral("หมู่เลือด")},
        {"ADD4", &R::add4, columnWidth("patience", "ADD4"), QStringLiteral("อาชีพ")},
        {"ADD5", &R::add5, columnWidth("patience", "ADD5"), QStringLiteral("แพ้ยา")},
        {"ADD6", &R::add6, columnWidth("patience", "ADD6"), QStringLiteral("โรคประจำตัว")},
        {"ADDRESS", &R::address, columnWidth("patience", "ADDRESS"), QStringLiteral("ที่อยู่")},
        {"TEL", &R::tel, columnWidth("patience", "TEL"), QStringLiteral("โทรศัพท์")},
        {"FAX", &R::fax, columnWidth("patience", "FAX"), QStringLiteral("แฟกซ์")},
        {"SOCSECNO", &R::socsecno, columnWidth("patience", "SOCSECNO"), QStringLiteral("เลขบัตรประกันสังคม")},
        {"SOCSECMFG", &R::socsecmfg, columnWidth("patience", "SOCSECMFG"), QStringLiteral("วันออกบัตรประกันสังคม")},
        {"SOCSECEXP", &R::socsecexp, columnWidth("patience", "SOCSECEXP"), QStringLiteral("วันหมดอายุบัตรประกันสังคม")},
        {"SOCSECCOMP", &R::socseccomp, columnWidth("patience", "SOCSECCOMP"), QStringLiteral("บริษัท")},
        {"SOCSECHOSP", &R::socsechosp, columnWidth("patience", "SOCSECHOSP"), QStringLiteral("โรงพยาบาล")},
        {"SOCSECCOMPADD", &R::socseccompadd, columnWidth("patience", "SOCSECCOMPADD"), QStringLiteral("ที่อยู่บริษัท")},
        {"SOCSECCOMPCON", &R::socseccompcon, columnWidth("patience", "SOCSECCOMPCON"), QStringLiteral("โทรศัพท์บริษัท")},
        {"AddressAumper", &R::aumper, columnWidth("patience", "AddressAumper"), QStringLiteral("อำเภอ")},
        {"AddressJanghwad", &R::janghwad, columnWidth("patience", "AddressJanghwad"), QStringLiteral("จังหวัด")},
    };
    return fields;
}

QStringList changedPatientColumns(const PatientRecord &before, const PatientRecord &after)
{
    // Comparison is on the text, so "5" changed to "05" counts as a change.
    QStringList cols;
    for (const PatientField &f : patientFields())
        if (before.*f.member != after.*f.member)
            cols << QString::fromLatin1(f.column);
    if (before.socsecmoney != after.socsecmoney)
        cols << QStringLiteral("SOCSECMONEY");
    // The age lives in the SOCSEC column, so its change is reported under that name.
    if (before.age != after.age)
        cols << QStringLiteral("SOCSEC");
    return cols;
}

void requireStorablePatient(const PatientRecord &rec, const std::optional<QStringList> &columns)
{
    // With no list every field is checked; with a list, only the columns it names.
    for (const PatientField &f : patientFields())
        if (!columns || columns->contains(QLatin1String(f.column)))
            requireStorableField(f.caption, rec.*f.member, f.width);
    // The names and parameters are thrown away: appendNumbers is called only so wholeFromText
    // refuses a bad age or limit, e.g. an age of 3000000000 raises the อายุ refusal here.
    QStringList names;
    Params p;
    appendNumbers(rec, columns, names, p);
}

void requireStorableCard(const CreditCard &card)
{
    requireStorableField(QStringLiteral("ประเภทบัตร"), card.cardType, kCardTypeWidth);
    // The number is checked in the masked form, since that is what writeCard and update store.
    requireStorableField(QStringLiteral("เลขที่บัตร"), maskedCardNumber(card.cardNumber), kCardNumberWidth);
    requireStorableField(QStringLiteral("เดือนหมดอายุบัตร"), card.expMonth, kCardMonthWidth);
    requireStorableField(QStringLiteral("ปีหมดอายุบัตร"), card.expYear, kCardYearWidth);
}

std::optional<PatientStore::Clash> PatientStore::findClash(const QString &number, const QString &namef,
                                                          const QString &namel, bool checkNumber)
{
    // The filter is case-blind (the column's collation); the exact test below
    // decides, in number order.
    db::Query q(m_conn);
    q.setSql(QStringLiteral("select NUMBER, NAMEF, NAMEL from patience "
                            "where NUMBER = :n or (NAMEF = :f and coalesce(NAMEL, '') = :l) "
                            "order by NUMBER"));
    q.bind(QStringLiteral(":n"), number);
    q.bind(QStringLiteral(":f"), db::nonNullText(namef));
    q.bind(QStringLiteral(":l"), db::nonNullText(namel));
    q.open();
    // Rows arrive by number; when checkNumber is set the first exact number match wins, otherwise
    // the first exact first-and-last-name match. A row with the same number but other names is
    // passed over when checkNumber is false.
    for (q.first(); !q.eof(); q.next()) {
        const QString n = q.field(QStringLiteral("NUMBER")).asString();
        // The search for "A01" may also return "a01" through the case-blind filter; only the row
        // equal to "A01" counts here.
        if (checkNumber && n == number)
            return Clash{true, n};
        if (q.field(QStringLiteral("NAMEF")).asString() == namef
            && q.field(QStringLiteral("NAMEL")).asString() == namel)
            return Clash{false, n};
    }
    return std::nullopt;
}

bool PatientStore::numberExists(const QString &number)
{
    // The column's collation ignores case; the exact text decides.
    db::Query q(m_conn);
    q.reopen(QStringLiteral("select NUMBER from patience where NUMBER = :n"), {{QStringLiteral(":n"), number}});
    // Among the rows the filter returned, true only if one matches the text exactly.
    return q.locateExact(QStringLiteral("NUMBER"), number);
}

void PatientStore::insert(const PatientRecord &rec, const std::optional<CreditCard> &card)
{
    // Everything is checked before the transaction opens, so a refusal writes nothing.
    requireStorablePatient(rec);
    if (card)
        requireStorableCard(*card);
    QStringList names;
    Params p;
    // Every column is written, empty ones as empty text.
    for (const PatientField &f : patientFields())
        appendColumn(f, rec, names, p);
    appendNumbers(rec, std::nullopt, names, p);
    QStringList marks;
    for (const QString &n : names)
        marks << QLatin1Char(':') + n;
    db::Transaction tx(m_conn);
    try {
        m_conn.exec(QStringLiteral("insert into patience (%1) values (%2)")
                        .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    p);
    } catch (const db::DbError &e) {
        // A key clash at insert time, e.g. a number added since any earlier check, is reported as
        // the number taken.
        if (e.isDuplicateKey())
            throw DuplicatePatientNumber(kNumberTakenMessage);
        throw;
    }
    // The card goes in inside the same transaction, under the new patient's number.
    if (card)
        writeCard(rec.number, *card);
    tx.commit();
}

void PatientStore::update(const PatientRecord &loaded, const PatientRecord &edited, const CreditCard &loadedCard,
                          const CreditCard &editedCard)
{
    const QStringList changed = changedPatientColumns(loaded, edited);
    // Only changed columns are checked, so an unchanged stored value is never refused here.
    requireStorablePatient(edited, changed);
    QStringList cardChanged;
    for (const CardColumn &c : kCardColumns)
        if (loadedCard.*c.member != editedCard.*c.member)
            cardChanged << QString::fromLatin1(c.name);
    // Any one changed card field gets the whole card checked.
    if (!cardChanged.isEmpty())
        requireStorableCard(editedCard);

    QStringList names;
    Params p;
    for (const PatientField &f : patientFields())
        if (changed.contains(QLatin1String(f.column)))
            appendColumn(f, edited, names, p);
    appendNumbers(edited, changed, names, p);
    QStringList sets;
    for (const QString &n : names)
        sets << n + QStringLiteral(" = :") + n;
    // The WHERE uses the loaded number, so the row is found even when NUMBER itself is in the set
    // list.
    p.append({QStringLiteral(":loaded"), loaded.number});

    db::Transaction tx(m_conn);
    // The row is held until the end, so a delete from another desk waits for
    // this save or comes before it and is noticed here.
    if (m_conn.scalar(QStringLiteral("select count(*) from patience where NUMBER = :n for update"),
                      {{QStringLiteral(":n"), loaded.number}}).toLongLong() == 0)
        throw PatientGone();
    // The text comparison is exact: renaming "a01" to "A01" counts as a renumber, and numberExists
    // then finds no exact "A01", so it goes ahead.
    const bool renumbered = edited.number != loaded.number;
    if (renumbered && numberExists(edited.number))
        throw DuplicatePatientNumber(kNumberTakenMessage);
    try {
        // Nothing changed in the patient row means no update statement at all.
        if (!sets.isEmpty())
            m_conn.exec(QStringLiteral("update patience set %1 where NUMBER = :loaded").arg(sets.join(QStringLiteral(", "))),
                        p);
        // patience itself was renumbered by the set list; kPatientTables includes patiencecredit,
        // so the card row already carries the new number before the card upsert below.
        if (renumbered) {
            // The visits, queue rows and card stay with their patient.
            for (const QString &t : kPatientTables)
                m_conn.exec(QStringLiteral("update %1 set NUMBER = :new where NUMBER = :old").arg(t),
                            {{QStringLiteral(":new"), edited.number}, {QStringLiteral(":old"), loaded.number}});
        }
    } catch (const db::DbError &e) {
        if (e.isDuplicateKey())
            throw DuplicatePatientNumber(kNumberTakenMessage);
        throw;
    }
    if (!cardChanged.isEmpty()) {
        // Only the card fields changed here; a new row takes the loaded
        // values for the others.
        QStringList updates;
        // E.g. only the number changed gives "CardNumber = values(CardNumber)"; last3digits is
        // emptied on every card write.
        for (const QString &c : cardChanged)
            updates << QStringLiteral("%1 = values(%1)").arg(c);
        m_conn.exec(QStringLiteral(
                        "insert into patiencecredit (Number, CardType, CardNumber, expMount, expYear, last3digits) "
                        "values (:n, :type, :card, :m, :y, '') on duplicate key update %1, last3digits = ''")
                        .arg(updates.join(QStringLiteral(", "))),
                    {{QStringLiteral(":n"), db::nonNullText(edited.number)},
                     {QStringLiteral(":type"), db::nonNullText(editedCard.cardType)},
                     {QStringLiteral(":card"), db::nonNullText(maskedCardNumber(editedCard.cardNumber))},
                     {QStringLiteral(":m"), db::nonNullText(editedCard.expMonth)},
                     {QStringLiteral(":y"), db::nonNullText(editedCard.expYear)}});
    }
    tx.commit();
}

void PatientStore::saveCard(const QString &number, const CreditCard &card)
{
    // Runs only writeCard, with no check and no transaction of its own.
    writeCard(number, card);
}

void PatientStore::writeCard(const QString &number, const CreditCard &card)
{
    // A new row takes all four fields; an existing one has all four replaced and last3digits
    // emptied.
    m_conn.exec(QStringLiteral(
                    "insert into patiencecredit (Number, CardType, CardNumber, expMount, expYear, last3digits) "
                    "values (:n, :type, :card, :m, :y, '') "
                    "on duplicate key update CardType = values(CardType), CardNumber = values(CardNumber), "
                    "expMount = values(expMount), expYear = values(expYear), last3digits = ''"),
                {{QStringLiteral(":n"), db::nonNullText(number)},
                 {QStringLiteral(":type"), db::nonNullText(card.cardType)},
                 {QStringLiteral(":card"), db::nonNullText(maskedCardNumber(card.cardNumber))},
                 {QStringLiteral(":m"), db::nonNullText(card.expMonth)},
                 {QStringLiteral(":y"), db::nonNullText(card.expYear)}});
}

std::optional<CreditCard> PatientStore::loadCard(const QString &number)
{
    db::Query q(m_conn);
    q.setSql(QStringLiteral("select * from patiencecredit where Number = :n"));
    q.bind(QStringLiteral(":n"), number);
    q.open();
    // No card row for the number gives no card, which showCard presents as empty fields.
    if (q.isEmpty())
        return std::nullopt;
    return CreditCard{q.field(QStringLiteral("CardType")).asString(),
                      maskedCardNumber(q.field(QStringLiteral("CardNumber")).asString()),
                      q.field(QStringLiteral("expMount")).asString(),
                      q.field(QStringLiteral("expYear")).asString()};
}

void PatientStore::remove(const QString &number)
{
    const Params n{{QStringLiteral(":n"), number}};
    db::Transaction tx(m_conn);
    // Held until the end: a send to the doctor from another desk waits.
    if (m_conn.scalar(QStringLiteral("select count(*) from patience where NUMBER = :n for update"), n).toLongLong() == 0)
        throw PatientGone();
    // Any visit with FINISH = 1 stops the delete before anything is removed.
    if (m_conn.scalar(QStringLiteral("select count(*) from treat where NUMBER = :n and FINISH = 1"), n).toLongLong() > 0)
        throw PatientHasPayments();
    db::Query visits(m_conn);
    // The visits are locked in TREATID order and their order lines removed first, while the treat
    // rows they hang from still exist.
    visits.reopen(QStringLiteral("select TREATID from treat where NUMBER = :n order by TREATID for update"), n);
    for (int row = 0; row < visits.recordCount(); ++row)
        orders::removeAllLinesOfVisit(m_conn, visits.fieldAt(row, QStringLiteral("TREATID")).asInt64());
    // The main row and its visit, extra and card rows go under the same transaction; the delete is
    // committed only after all five succeed.
    for (const QString &t : {QStringLiteral("patience"), QStringLiteral("patience1"), QStringLiteral("patience2"),
                             QStringLiteral("treat"), QStringLiteral("patiencecredit")})
        m_conn.exec(QStringLiteral("delete from %1 where NUMBER = :n").arg(t), n);
    tx.commit();
}

qint64 PatientStore::count()
{
    // count(NUMBER) leaves out rows whose NUMBER is NULL.
    return m_conn.scalar(QStringLiteral("select count(NUMBER) from patience")).toLongLong();
}

QString PatientStore::searchSql(SearchMode mode)
{
    // Every mode is limited as the first-name search always was: a prefix of
    // one letter must not fetch the whole register at each keystroke.
    const QString limit = QStringLiteral(" limit %1").arg(kSearchRowLimit);
    // Every mode binds :t with '!' as the LIKE escape; only the first-name search orders by name,
    // the others by number.
    switch (mode) {
    case SearchMode::Number:
        return QStringLiteral("select number, namet, namef, namel from patience where number like :t escape '!' "
                              "order by NUMBER") + limit;
    case SearchMode::FirstName:
        return QStringLiteral("select number, namet, namef, namel from patience where namef like :t escape '!' "
                              "order by namef asc") + limit;
    case SearchMode::Surname:
        return QStringLiteral("select number, namet, namef, namel from patience where namel like :t escape '!' "
                              "order by NUMBER") + limit;
    }
    // Reached only for a value outside the three modes; the empty text is then the SQL.
    return {};
}

QString PatientStore::searchPrefix(const QString &typed)
{
    // The :t pattern for searchSql, built by db::likeStartsWith from what was typed.
    return db::likeStartsWith(typed);
}

PatientRecord PatientStore::recordFromQuery(const db::Query &q)
{
    auto f = [&](const char *name) {
        const QString n = QString::fromLatin1(name);
        // With no current row (recNo below zero) or a missing column, the field reads as empty
        // text rather than failing.
        return q.recNo() < 0 || !q.hasField(n) ? QString() : q.field(n).asString();
    };
    PatientRecord r;
    for (const PatientField &c : patientFields())
        r.*c.member = f(c.column);
    // Without a current row both numbers read as "0"; otherwise the stored whole number as text,
    // e.g. 35 gives "35".
    r.age = q.recNo() < 0 ? QStringLiteral("0") : QString::number(q.field(QStringLiteral("SOCSEC")).asInt64());
    r.socsecmoney = q.recNo() < 0 ? QStringLiteral("0") : QString::number(q.field(QStringLiteral("SOCSECMONEY")).asInt64());
    return r;
}
