#pragma once
#include <QString>

namespace db { class Connection; }

// The number after `last`: the part after the first "-" (or the whole text
// when there is none) raised by one, keeping the length where the digits fit.
// "HN-0099" -> "HN-0100", "HN-99" -> "HN-100", "12A" -> "113". Empty for an
// empty text. Throws ConversionError when that part is no number.
QString nextPatientNumber(const QString &last);

// What Items\t_num.txt holds after `issued` was saved over `stored`: a number
// with a "-" always replaces it, one without only when it is higher. Throws
// ConversionError when the two cannot be compared as numbers.
QString recordedPatientNumber(const QString &stored, const QString &issued);

// Automatic patient numbers, shared by all workstations through
// Items\t_num.txt in the shared folder.
class PatientNumbering
{
public:
    explicit PatientNumbering(QString proDir);

    QString filePath() const;
    // The first line of the file. Throws AppError when it cannot be read.
    QString storedNumber() const;
    // The number the new-record command proposes: the start value while no
    // patient has it, afterwards the successor of the stored number.
    QString propose(db::Connection &conn, const QString &startValue) const;
    // The number to give instead of `taken`, which another desk took since it
    // was proposed: the first free one after it (or after the number the
    // file records, when that is further on). Empty when none can be made.
    QString nextFree(db::Connection &conn, const QString &taken) const;
    // Records a number just saved; an empty number records nothing.
    void record(const QString &issued) const;

private:
    QString m_proDir;
};
