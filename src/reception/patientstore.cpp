#include "reception/patientstore.h"

#include "common/numbers.h"
#include "db/query.h"
#include "reception/patientfields.h"

#include <cmath>

namespace {

using db::Params;

// SOCSEC and SOCSECMONEY are whole-number columns; typed text is read as an
// amount, empty as 0.
qint64 wholeFromText(const QString &text)
{
    return std::llround(NumberFromText(text));
}

// The text columns, in the order of the register's statements, and the
// record member each one holds; written and read through this one table.
struct TextColumn
{
    const char *name;
    QString PatientRecord::*member;
};
const TextColumn kTextColumns[] = {
    {"HEALTHHOSP2", &PatientRecord::healthhosp2}, {"HEALTHNO", &PatientRecord::healthno},
    {"HEALTHMFG", &PatientRecord::healthmfg},     {"HEALTHHOSP", &PatientRecord::healthhosp},
    {"NAMET", &PatientRecord::namet},             {"NAMEF", &PatientRecord::namef},
    {"NAMEL", &PatientRecord::namel},             {"IDENCARDNO", &PatientRecord::idencardno},
    {"ADD1", &PatientRecord::add1},               {"BIRTHDAY", &PatientRecord::birthday},
    {"ADD2", &PatientRecord::add2},               {"ADD3", &PatientRecord::add3},
    {"ADD4", &PatientRecord::add4},               {"ADD5", &PatientRecord::add5},
    {"ADD6", &PatientRecord::add6},               {"ADDRESS", &PatientRecord::address},
    {"TEL", &PatientRecord::tel},                 {"FAX", &PatientRecord::fax},
    {"SOCSECNO", &PatientRecord::socsecno},       {"SOCSECMFG", &PatientRecord::socsecmfg},
    {"SOCSECEXP", &PatientRecord::socsecexp},     {"SOCSECCOMP", &PatientRecord::socseccomp},
    {"SOCSECHOSP", &PatientRecord::socsechosp},   {"SOCSECCOMPADD", &PatientRecord::socseccompadd},
    {"SOCSECCOMPCON", &PatientRecord::socseccompcon}, {"AddressAumper", &PatientRecord::aumper},
    {"AddressJanghwad", &PatientRecord::janghwad},
};

// Empty fields are stored as empty text, never NULL.
Params recordParams(const PatientRecord &r, QStringList &names)
{
    Params p;
    for (const TextColumn &c : kTextColumns) {
        const QString col = QString::fromLatin1(c.name);
        names << col;
        p.append({QLatin1Char(':') + col, db::nonNullText(r.*c.member)});
    }
    names << QStringLiteral("SOCSECMONEY") << QStringLiteral("SOCSEC");
    p.append({QStringLiteral(":SOCSECMONEY"), wholeFromText(r.socsecmoney)});
    p.append({QStringLiteral(":SOCSEC"), wholeFromText(r.age)});
    return p;
}

// Tables that hold a patient's own rows by patient number.
const QStringList kPatientTables = {
    QStringLiteral("patiencecredit"), QStringLiteral("patience1"), QStringLiteral("patience2"),
    QStringLiteral("treat"), QStringLiteral("appointment"), QStringLiteral("sell_person"),
};

} // namespace

std::optional<PatientStore::Clash> PatientStore::findClash(const QString &number, const QString &namef,
                                                          const QString &namel)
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
    for (q.first(); !q.eof(); q.next()) {
        const QString n = q.field(QStringLiteral("NUMBER")).asString();
        if (n == number)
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
    return q.locateExact(QStringLiteral("NUMBER"), number);
}

void PatientStore::insert(const PatientRecord &rec, const std::optional<CreditCard> &card,
                          const std::function<void()> &beforeCommit)
{
    QStringList names;
    Params p = recordParams(rec, names);
    names.prepend(QStringLiteral("NUMBER"));
    p.prepend({QStringLiteral(":NUMBER"), db::nonNullText(rec.number)});
    QStringList marks;
    for (const QString &n : names)
        marks << QLatin1Char(':') + n;
    db::Transaction tx(m_conn);
    try {
        m_conn.exec(QStringLiteral("insert into patience (%1) values (%2)")
                        .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    p);
    } catch (const db::DbError &e) {
        if (e.isDuplicateKey())
            throw DuplicatePatientNumber(kNumberTakenMessage);
        throw;
    }
    if (card)
        writeCard(rec.number, *card);
    if (beforeCommit)
        beforeCommit();
    tx.commit();
}

void PatientStore::update(const QString &loadedNumber, const PatientRecord &rec,
                          const std::optional<CreditCard> &card)
{
    QStringList names;
    Params p = recordParams(rec, names);
    QStringList sets{QStringLiteral("NUMBER = :NUMBER")};
    for (const QString &n : names)
        sets << n + QStringLiteral(" = :") + n;
    p.append({QStringLiteral(":NUMBER"), db::nonNullText(rec.number)});
    p.append({QStringLiteral(":loaded"), loadedNumber});

    db::Transaction tx(m_conn);
    const bool renumbered = rec.number != loadedNumber;
    if (renumbered && numberExists(rec.number))
        throw DuplicatePatientNumber(kNumberTakenMessage);
    try {
        m_conn.exec(QStringLiteral("update patience set %1 where NUMBER = :loaded").arg(sets.join(QStringLiteral(", "))),
                    p);
        if (renumbered) {
            // The visits, queue rows and card stay with their patient.
            for (const QString &t : kPatientTables)
                m_conn.exec(QStringLiteral("update %1 set NUMBER = :new where NUMBER = :old").arg(t),
                            {{QStringLiteral(":new"), rec.number}, {QStringLiteral(":old"), loadedNumber}});
        }
    } catch (const db::DbError &e) {
        if (e.isDuplicateKey())
            throw DuplicatePatientNumber(kNumberTakenMessage);
        throw;
    }
    if (card)
        writeCard(rec.number, *card);
    tx.commit();
}

void PatientStore::saveCard(const QString &number, const CreditCard &card)
{
    writeCard(number, card);
}

void PatientStore::writeCard(const QString &number, const CreditCard &card)
{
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
    if (q.isEmpty())
        return std::nullopt;
    return CreditCard{q.field(QStringLiteral("CardType")).asString(),
                      maskedCardNumber(q.field(QStringLiteral("CardNumber")).asString()),
                      q.field(QStringLiteral("expMount")).asString(),
                      q.field(QStringLiteral("expYear")).asString()};
}

void PatientStore::remove(const QString &number)
{
    db::Transaction tx(m_conn);
    for (const QString &t : {QStringLiteral("patience"), QStringLiteral("patience1"), QStringLiteral("patience2"),
                             QStringLiteral("treat"), QStringLiteral("patiencecredit")})
        m_conn.exec(QStringLiteral("delete from %1 where NUMBER = :n").arg(t), {{QStringLiteral(":n"), number}});
    tx.commit();
}

qint64 PatientStore::count()
{
    return m_conn.scalar(QStringLiteral("select count(NUMBER) from patience")).toLongLong();
}

QString PatientStore::searchSql(SearchMode mode)
{
    switch (mode) {
    case SearchMode::Number:
        return QStringLiteral("select number, namet, namef, namel from patience where number like :t order by NUMBER");
    case SearchMode::FirstName:
        return QStringLiteral("select number, namet, namef, namel from patience where namef like :t "
                              "order by namef asc limit 50");
    case SearchMode::Surname:
        return QStringLiteral("select number, namet, namef, namel from patience where namel like :t order by NUMBER");
    }
    return {};
}

PatientRecord PatientStore::recordFromQuery(const db::Query &q)
{
    auto f = [&](const char *name) {
        const QString n = QString::fromLatin1(name);
        return q.recNo() < 0 || !q.hasField(n) ? QString() : q.field(n).asString();
    };
    PatientRecord r;
    r.number = f("NUMBER");
    for (const TextColumn &c : kTextColumns)
        r.*c.member = f(c.name);
    r.age = q.recNo() < 0 ? QStringLiteral("0") : QString::number(q.field(QStringLiteral("SOCSEC")).asInt64());
    r.socsecmoney = q.recNo() < 0 ? QStringLiteral("0") : QString::number(q.field(QStringLiteral("SOCSECMONEY")).asInt64());
    return r;
}
