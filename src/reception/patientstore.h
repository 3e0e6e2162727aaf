#pragma once

#include "common/columnwidths.h"
#include "common/error.h"
#include "common/fieldcheck.h"

#include <QList>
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

// The patient this desk loaded is no longer in the register (another desk
// deleted it); nothing was written.
class PatientGone : public AppError
{
public:
    PatientGone();
};

// A delete refused because the patient has a paid visit: the takings must
// keep it. Nothing was deleted.
class PatientHasPayments : public AppError
{
public:
    PatientHasPayments();
};

inline const QString kNumberTakenMessage = QStringLiteral("รหัสคนไข้นี้มีอยู่แล้ว");
inline const QString kNameTakenMessage = QStringLiteral("ชื่อคนไข้นี้มีอยู่แล้ว");
inline const QString kSaveAsNumberTakenMessage =
    QStringLiteral("กรุณาเปลี่ยนรหัสคนไข้ รหัสคนไข้นี้มีอยู่แล้ว");
inline const QString kPatientGoneMessage = QStringLiteral("ไม่พบข้อมูลคนไข้รายนี้ อาจถูกลบไปแล้ว");
inline const QString kPatientPaidMessage = QStringLiteral("ไม่สามารถลบคนไข้ที่มีประวัติการชำระเงินแล้ว");
inline const QString kNumberMissingMessage = QStringLiteral("กรุณาใส่รหัสคนไข้");

// The most rows any patient search shows.
inline constexpr int kSearchRowLimit = 50;

// The column widths of the register (patience.NUMBER, patiencecredit).
inline constexpr int kPatientNumberWidth = columnWidth("patience", "NUMBER");

// A field of the patient form: its column, the record member that holds it,
// the column's width and the caption a refusal names.
struct PatientField
{
    const char *column;
    QString PatientRecord::*member;
    int width;
    QString caption;
};
// Every text column the form writes, NUMBER first.
const QList<PatientField> &patientFields();
// The widths of the card row's columns.
inline constexpr int kCardTypeWidth = columnWidth("patiencecredit", "CardType"),
                     kCardNumberWidth = columnWidth("patiencecredit", "CardNumber"),
                     kCardMonthWidth = columnWidth("patiencecredit", "expMount"),
                     kCardYearWidth = columnWidth("patiencecredit", "expYear");

// The text columns (by name) whose values differ between the two records.
QStringList changedPatientColumns(const PatientRecord &before, const PatientRecord &after);
// Throws FieldRefused for the first of the named columns (all when none are
// named) whose value its column cannot hold, an age or limit included.
void requireStorablePatient(const PatientRecord &rec, const std::optional<QStringList> &columns = std::nullopt);
void requireStorableCard(const CreditCard &card);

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
    // Without `checkNumber` only the name counts.
    std::optional<Clash> findClash(const QString &number, const QString &namef, const QString &namel,
                                   bool checkNumber = true);
    bool numberExists(const QString &number);

    // Inserts the patient, and its card row when `card` is given, in one
    // transaction. Throws DuplicatePatientNumber when the number is taken,
    // also by another workstation a moment before.
    void insert(const PatientRecord &rec, const std::optional<CreditCard> &card);

    // Writes to the patient loaded as `loaded` only what this desk changed
    // since: the columns in which `edited` differs from `loaded`, and the card
    // fields in which `editedCard` differs from `loadedCard`; what another
    // desk wrote meanwhile to other fields stays. Throws PatientGone when the
    // patient is no longer there, DuplicatePatientNumber when a changed number
    // is taken (a changed number moves the patient's rows with it), and
    // FieldRefused for a changed value its column cannot hold; then nothing
    // is written.
    void update(const PatientRecord &loaded, const PatientRecord &edited, const CreditCard &loadedCard,
                const CreditCard &editedCard);

    // Writes the card row of a patient number (inserted or replaced).
    void saveCard(const QString &number, const CreditCard &card);
    std::optional<CreditCard> loadCard(const QString &number);

    // Deletes the patient with its queue rows, visits and card row in one
    // transaction; the order lines of the (unpaid) visits go through the
    // order-line service, so drugs go back to stock. Throws
    // PatientHasPayments when a visit is paid (treat.FINISH = 1) and
    // PatientGone when there is no such patient; then nothing is deleted.
    void remove(const QString &number);

    qint64 count();

    // The search statement of a mode, at most kSearchRowLimit rows; ":t"
    // takes searchPrefix() of the typed text.
    static QString searchSql(SearchMode mode);
    // Typed text as a prefix, every character literal (a backslash, "%", "_").
    static QString searchPrefix(const QString &typed);

    static PatientRecord recordFromQuery(const db::Query &q);

private:
    void writeCard(const QString &number, const CreditCard &card);

    db::Connection &m_conn;
};
