#include "reception/patientstore.h"

#include "common/numbers.h"
#include "db/query.h"
#include "reception/patientfields.h"

#include <cmath>

namespace {

using db::Params;

// Empty fields are stored as empty text, never NULL.
QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// SOCSEC and SOCSECMONEY are whole-number columns; typed text is read as an
// amount, empty as 0.
qint64 wholeFromText(const QString &text)
{
    return std::llround(NumberFromText(text));
}

// The text columns in the order of the register's statements.
QList<QPair<QString, QString>> textColumns(const PatientRecord &r)
{
    return {
        {QStringLiteral("HEALTHHOSP2"), r.healthhosp2}, {QStringLiteral("HEALTHNO"), r.healthno},
        {QStringLiteral("HEALTHMFG"), r.healthmfg},     {QStringLiteral("HEALTHHOSP"), r.healthhosp},
        {QStringLiteral("NAMET"), r.namet},             {QStringLiteral("NAMEF"), r.namef},
        {QStringLiteral("NAMEL"), r.namel},             {QStringLiteral("IDENCARDNO"), r.idencardno},
        {QStringLiteral("ADD1"), r.add1},               {QStringLiteral("BIRTHDAY"), r.birthday},
        {QStringLiteral("ADD2"), r.add2},               {QStringLiteral("ADD3"), r.add3},
        {QStringLiteral("ADD4"), r.add4},               {QStringLiteral("ADD5"), r.add5},
        {QStringLiteral("ADD6"), r.add6},               {QStringLiteral("ADDRESS"), r.address},
        {QStringLiteral("TEL"), r.tel},                 {QStringLiteral("FAX"), r.fax},
        {QStringLiteral("SOCSECNO"), r.socsecno},       {QStringLiteral("SOCSECMFG"), r.socsecmfg},
        {QStringLiteral("SOCSECEXP"), r.socsecexp},     {QStringLiteral("SOCSECCOMP"), r.socseccomp},
        {QStringLiteral("SOCSECHOSP"), r.socsechosp},   {QStringLiteral("SOCSECCOMPADD"), r.socseccompadd},
        {QStringLiteral("SOCSECCOMPCON"), r.socseccompcon}, {QStringLiteral("AddressAumper"), r.aumper},
        {QStringLiteral("AddressJanghwad"), r.janghwad},
    };
}

Params recordParams(const PatientRecord &r, QStringList &names)
{
    Params p;
    for (const auto &[col, value] : textColumns(r)) {
        names << col;
        p.append({QLatin1Char(':') + col, text(value)});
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
    q.bind(QStringLiteral(":f"), text(namef));
    q.bind(QStringLiteral(":l"), text(namel));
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
    p.prepend({QStringLiteral(":NUMBER"), text(rec.number)});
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
    p.append({QStringLiteral(":NUMBER"), text(rec.number)});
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
                {{QStringLiteral(":n"), text(number)},
                 {QStringLiteral(":type"), text(card.cardType)},
                 {QStringLiteral(":card"), text(maskedCardNumber(card.cardNumber))},
                 {QStringLiteral(":m"), text(card.expMonth)},
                 {QStringLiteral(":y"), text(card.expYear)}});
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
    r.number = f("NUMBER"); r.namet = f("NAMET"); r.namef = f("NAMEF"); r.namel = f("NAMEL");
    r.idencardno = f("IDENCARDNO"); r.birthday = f("BIRTHDAY");
    r.add1 = f("ADD1"); r.add2 = f("ADD2"); r.add3 = f("ADD3"); r.add4 = f("ADD4"); r.add5 = f("ADD5"); r.add6 = f("ADD6");
    r.address = f("ADDRESS"); r.aumper = f("AddressAumper"); r.janghwad = f("AddressJanghwad");
    r.tel = f("TEL"); r.fax = f("FAX");
    r.age = q.recNo() < 0 ? QStringLiteral("0") : QString::number(q.field(QStringLiteral("SOCSEC")).asInt64());
    r.socsecno = f("SOCSECNO"); r.socsecmfg = f("SOCSECMFG"); r.socsecexp = f("SOCSECEXP");
    r.socseccomp = f("SOCSECCOMP"); r.socsechosp = f("SOCSECHOSP");
    r.socsecmoney = q.recNo() < 0 ? QStringLiteral("0") : QString::number(q.field(QStringLiteral("SOCSECMONEY")).asInt64());
    r.socseccompadd = f("SOCSECCOMPADD"); r.socseccompcon = f("SOCSECCOMPCON");
    r.healthno = f("HEALTHNO"); r.healthmfg = f("HEALTHMFG"); r.healthhosp = f("HEALTHHOSP"); r.healthhosp2 = f("HEALTHHOSP2");
    return r;
}
