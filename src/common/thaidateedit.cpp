#include "common/thaidateedit.h"

#include "common/thaidate.h"

#include <QRegularExpression>

ThaiDateEdit::ThaiDateEdit(QWidget *parent) : QDateEdit(parent)
{
}

ThaiDateEdit::ThaiDateEdit(const QDate &date, QWidget *parent) : QDateEdit(date, parent)
{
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
