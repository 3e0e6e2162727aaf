#pragma once
#include "common/error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db { class Connection; class Query; }

// One patient as the form holds it: every value is the text of its field.
struct PatientRecord
{
    QString number, namet, namef, namel, idencardno, birthday;
    QString add1, add2, add3, add4, add5, add6;
    QString address, aumper, janghwad, tel, fax;
    QString age;            // SOCSEC
    QString socsecno, socsecmfg, socsecexp, socseccomp, socsechosp;
    QString socsecmoney;    // typed limit, stored as a whole number
    QString socseccompadd, socseccompcon;
    QString healthno, healthmfg, healthhosp, healthhosp2;
};

// The patient's credit card. The card number is kept masked to its last four
// digits; the digits of the signature strip are never kept.
struct CreditCard
{
    QString cardType, cardNumber, expMonth, expYear;
};

// A save refused because another patient has the number.
class DuplicatePatientNumber : public AppError
{
public:
    using AppError::AppError;
};

inline const QString kNumberTakenMessage = QStringLiteral("รหัสคนไข้นี้มีอยู่แล้ว");
inline const QString kNameTakenMessage = QStringLiteral("ชื่อคนไข้นี้มีอยู่แล้ว");
inline const QString kSaveAsNumberTakenMessage =
    QStringLiteral("กรุณาเปลี่ยนรหัสคนไข้ รหัสคนไข้นี้มีอยู่แล้ว");

enum class SearchMode { Number, FirstName, Surname };

// The patient register's statements, all with bound values.
class PatientStore
{
public:
    explicit PatientStore(db::Connection &conn) : m_conn(conn) {}

    // The first patient in number order whose number is the given one, or
    // whose first name and surname are the given ones (exact text).
    struct Clash
    {
        bool numberTaken = false;   // else the name is taken
        QString number;             // the clashing patient
    };
    std::optional<Clash> findClash(const QString &number, const QString &namef, const QString &namel);
    bool numberExists(const QString &number);

    // Inserts the patient, and its card row when `card` is given, in one
    // transaction; `beforeCommit` runs inside it (recording the number), so a
    // failure there writes nothing. Throws DuplicatePatientNumber when the
    // number is taken, also by another workstation a moment before.
    void insert(const PatientRecord &rec, const std::optional<CreditCard> &card,
                const std::function<void()> &beforeCommit = {});

    // Rewrites the patient loaded as `loadedNumber`. A changed number must be
    // free (else DuplicatePatientNumber) and moves the patient's rows with it.
    void update(const QString &loadedNumber, const PatientRecord &rec, const std::optional<CreditCard> &card);

    // Writes the card row of a patient number (inserted or replaced).
    void saveCard(const QString &number, const CreditCard &card);
    std::optional<CreditCard> loadCard(const QString &number);

    // Deletes the patient with its queue rows, visits and card row.
    void remove(const QString &number);

    qint64 count();

    // The search statement of a mode; ":t" takes the prefix pattern.
    static QString searchSql(SearchMode mode);
    // Typed text as the pattern: a prefix, "%" and "_" keep their meaning.
    static QString searchPattern(const QString &typed) { return typed + QLatin1Char('%'); }

    static PatientRecord recordFromQuery(const db::Query &q);

private:
    void writeCard(const QString &number, const CreditCard &card);

    db::Connection &m_conn;
};
