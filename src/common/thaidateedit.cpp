#include "common/thaidateedit.h"

#include "common/thaidate.h"

#include <QRegularExpression>

// The box's sections (day, month, year for the arrow keys and typing) come
// from the display format; it must lay them out where our text has them,
// whatever the machine's locale would choose.
static const QString kSectionLayout = QStringLiteral("dd/MM/yyyy");

ThaiDateEdit::ThaiDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(kSectionLayout);
}

ThaiDateEdit::ThaiDateEdit(const QDate &date, QWidget *parent) : QDateEdit(date, parent)
{
    setDisplayFormat(kSectionLayout);
}

QString ThaiDateEdit::textFromDateTime(const QDateTime &dt) const
{
    return formatThaiDate(QStringLiteral("dd/mm/eeee"), dt.date());
}

QDateTime ThaiDateEdit::dateTimeFromText(const QString &text) const
{
    const QDate d = parse(text);
    return d.isValid() ? QDateTime(d, QTime()) : dateTime();
}

QValidator::State ThaiDateEdit::validate(QString &input, int &) const
{
    return parse(input).isValid() ? QValidator::Acceptable : QValidator::Intermediate;
}

QDate ThaiDateEdit::parse(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt() - 543, m.captured(2).toInt(), m.captured(1).toInt());
}
