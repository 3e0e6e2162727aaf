#include "reception/patientnumbering.h"

#include "common/itemsfile.h"
#include "common/numbers.h"
#include "platform/paths.h"
#include "reception/patientstore.h"

#include <cmath>

namespace {

qint64 wholeNumber(const QString &text)
{
    return static_cast<qint64>(std::trunc(NumberFromText(text)));
}

// `s` over the rightmost characters of `digits`, or `s` alone when longer.
QString overwriteRight(const QString &digits, const QString &s)
{
    if (s.size() > digits.size())
        return s;
    return digits.left(digits.size() - s.size()) + s;
}

} // namespace

QString nextPatientNumber(const QString &last)
{
    if (last.isEmpty())
        return {};
    const qsizetype dash = last.indexOf(u'-');
    const QString head = dash < 0 ? QString() : last.left(dash + 1);
    const QString tail = dash < 0 ? last : last.mid(dash + 1);
    const QString s = QString::number(wholeNumber(tail) + 1);
    return head + overwriteRight(tail, s);
}

QString recordedPatientNumber(const QString &stored, const QString &issued)
{
    if (issued.isEmpty() || issued.contains(u'-'))
        return issued.isEmpty() ? stored : issued;
    return wholeNumber(issued) > wholeNumber(stored) ? issued : stored;
}

PatientNumbering::PatientNumbering(QString proDir) : m_proDir(std::move(proDir)) {}

QString PatientNumbering::filePath() const
{
    return itemsFile(m_proDir, QStringLiteral("t_num.txt"));
}

QString PatientNumbering::storedNumber() const
{
    return lineAt(readItemsFile(filePath()), 0);
}

QString PatientNumbering::propose(db::Connection &conn, const QString &startValue) const
{
    // The start value counts as taken only when a patient has exactly that
    // text.
    if (!PatientStore(conn).numberExists(startValue))
        return startValue;
    const QString next = nextPatientNumber(storedNumber());
    return next.isEmpty() ? startValue : next;
}

void PatientNumbering::record(const QString &issued) const
{
    if (issued.isEmpty())
        return;
    const QString stored = storedNumber();
    const QString kept = recordedPatientNumber(stored, issued);
    if (kept != stored)
        writeItemsFile(filePath(), linesText({kept}));
}
