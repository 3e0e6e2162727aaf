/*
 * Turns layout expressions into terms and evaluates them against the current row. parseExpression
 * scans the text once, left to right, and builds literal, number, COUNT and field terms separated
 * by "+". Malformed text throws AppError naming the expression. evaluateExpression folds the terms
 * left to right, adding numbers and joining everything else as plainText. plainText also gives
 * field values their printed form.
 */
#include "report/expressionparser.h"

#include "common/error.h"
#include "common/thaidate.h"
#include "report/layoutcontext.h"
#include "report/rowsource.h"

#include <QDate>
#include <QDateTime>

namespace report {

std::vector<ExprTerm> parseExpression(const QString &expression)
{
    std::vector<ExprTerm> terms;
    const QString &s = expression;
    int i = 0;
    auto skipBlanks = [&] { while (i < s.size() && s.at(i).isSpace()) ++i; };
    auto fail = [&](const QString &why) {
        throw AppError(QStringLiteral("Expression \"%1\": %2").arg(expression, why));
    };

    skipBlanks();
    // An empty or all-blank expression yields no terms, so evaluating it returns an invalid
    // QVariant.
    if (i == s.size())
        return terms;
    for (;;) {
        skipBlanks();
        if (i == s.size())
            fail(QStringLiteral("operand missing at the end"));
        ExprTerm t;
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'')) {
            ++i;
            for (;;) {
                if (i == s.size())
                    fail(QStringLiteral("unterminated text"));
                if (s.at(i) == QLatin1Char('\'')) {
                    // A doubled quote inside a literal stands for one quote: 'it''s' gives it's.
                    if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s.at(i++);
            }
            t.kind = ExprTerm::Kind::Literal;
        } else if (c.isDigit()) {
            const int start = i;
            while (i < s.size() && (s.at(i).isDigit() || s.at(i) == QLatin1Char('.')))
                ++i;
            bool ok = false;
            t.number = s.mid(start, i - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("bad number"));
            t.kind = ExprTerm::Kind::Number;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = i;
            // Dots belong to the name, so "Query3a.USE1" is read as one operand.
            while (i < s.size() && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_')
                                    || s.at(i) == QLatin1Char('.')))
                ++i;
            QString name = s.mid(start, i - start);
            skipBlanks();
            if (name.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0) {
                // Blanks may come before "()", but the two parentheses must be adjacent; a lone
                // "(" is left in place and then fails as "\"+\" expected".
                if (i + 1 < s.size() && s.at(i) == QLatin1Char('(') && s.at(i + 1) == QLatin1Char(')'))
                    i += 2;
                t.kind = ExprTerm::Kind::Count;
            } else {
                // Only the part after the last dot names the field, so "Query3a.USE1" reads USE1.
                const int dot = name.lastIndexOf(QLatin1Char('.'));
                t.kind = ExprTerm::Kind::Field;
                t.text = dot >= 0 ? name.mid(dot + 1) : name;
            }
        } else {
            fail(QStringLiteral("unexpected \"%1\"").arg(c));
        }
        terms.push_back(t);
        skipBlanks();
        if (i == s.size())
            break;
        if (s.at(i) != QLatin1Char('+'))
            fail(QStringLiteral("\"+\" expected"));
        ++i;
    }
    return terms;
}

namespace {
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
} // namespace

QVariant evaluateExpression(const std::vector<ExprTerm> &terms, const LayoutContext &ctx)
{
    QVariant acc;
    bool first = true;
    for (const ExprTerm &t : terms) {
        QVariant v;
        switch (t.kind) {
        case ExprTerm::Kind::Literal: v = t.text; break;
        case ExprTerm::Kind::Number: v = t.number; break;
        case ExprTerm::Kind::Count: v = ctx.detailCount; break;
        case ExprTerm::Kind::Field:
            v = ctx.source ? ctx.source->value(ctx.row, t.text) : QVariant();
            // A missing or null value becomes empty text, so it joins as text rather than adding.
            if (!v.isValid() || v.isNull())
                v = QString();
            break;
        }
        // The order of terms matters: "1+2+'x'" gives 3, then "3x", while "'x'+1+2" gives "x1",
        // then "x12".
        if (first)
            acc = v;
        else if (isNumber(acc) && isNumber(v))
            acc = acc.toDouble() + v.toDouble();
        else
            acc = plainText(acc) + plainText(v);
        first = false;
    }
    return acc;
}

QString thaiShortDate(const QDate &date)
{
    // An invalid date prints as empty text rather than failing.
    return date.isValid() ? formatThaiDate(QStringLiteral("dd/mm/eeee"), date) : QString();
}

QString plainText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return thaiShortDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return thaiShortDate(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits in 'g' form drop trailing zeros and add no grouping: 2.50
        // prints as "2.5".
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

} // namespace report
