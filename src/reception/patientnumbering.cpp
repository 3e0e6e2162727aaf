#include "reception/patientnumbering.h"

#include "common/itemsfile.h"
#include "common/error.h"
#include "common/numbers.h"
#include "platform/paths.h"
#include "reception/patientstore.h"

#include <cmath>

namespace {

// The whole number of a text as NumberFromText reads it, kept as a decimal
// text so that a number of any length is raised without overflow.
QString wholeDigits(const QString &text)
{
    QString kept;
    for (const QChar ch : text)
        if (ch.isDigit() && ch.unicode() < 0x80)
            kept += ch;
        else if (ch == u'-' || ch == u'.')
            kept += ch;
    const qsizetype firstDigit = [&] {
        qsizetype i = 0;
        while (i < kept.size() && kept.at(i) == u'0')
            ++i;
        return i;
    }();
    bool plain = true;
    for (const QChar ch : kept)
        plain = plain && ch.isDigit();
    if (plain)
        return firstDigit == kept.size() ? QStringLiteral("0") : kept.mid(firstDigit);
    // A sign or a point: read as a number, which must stay in range.
    const double v = std::trunc(NumberFromText(text));
    if (!(std::fabs(v) < 9.0e15))
        throw ConversionError(QStringLiteral("'%1' ไม่ใช่ตัวเลขที่ถูกต้อง").arg(text));
    return QString::number(static_cast<qint64>(v));
}

// One more than a whole number given in decimal.
QString plusOne(const QString &n)
{
    if (n.startsWith(u'-'))
        return QString::number(n.toLongLong() + 1);
    QString s = n;
    qsizetype i = s.size() - 1;
    while (i >= 0 && s.at(i) == u'9')
        s[i--] = u'0';
    if (i < 0)
        return QLatin1Char('1') + s;
    s[i] = QChar(s.at(i).unicode() + 1);
    return s;
}

// a > b for two whole numbers in decimal.
bool greater(const QString &a, const QString &b)
{
    const bool na = a.startsWith(u'-'), nb = b.startsWith(u'-');
    if (na || nb)
        return a.toLongLong() > b.toLongLong();
    if (a.size() != b.size())
        return a.size() > b.size();
    return a > b;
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
    const QString s = plusOne(wholeDigits(tail));
    return head + overwriteRight(tail, s);
}

QString recordedPatientNumber(const QString &stored, const QString &issued)
{
    if (issued.isEmpty() || issued.contains(u'-'))
        return issued.isEmpty() ? stored : issued;
    return greater(wholeDigits(issued), wholeDigits(stored)) ? issued : stored;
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

QString PatientNumbering::nextFree(db::Connection &conn, const QString &taken) const
{
    // Other desks record what they issue, so the file is the first guess;
    // numbers typed by hand may still lie in the way.
    PatientStore store(conn);
    QString candidate = nextPatientNumber(taken);
    const QString fromFile = nextPatientNumber(storedNumber());
    if (!fromFile.isEmpty() && fromFile != taken && fromFile.size() == candidate.size() && fromFile > candidate)
        candidate = fromFile;
    for (int tries = 0; tries < 1000 && !candidate.isEmpty() && store.numberExists(candidate); ++tries)
        candidate = nextPatientNumber(candidate);
    return candidate;
}
