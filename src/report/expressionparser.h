#pragma once
#include <QString>
#include <QVariant>

#include <vector>

namespace report {

struct LayoutContext;

// One operand of a layout expression; operands are joined with "+".
struct ExprTerm
{
    enum class Kind { Literal, Number, Field, Count };
    Kind kind = Kind::Literal;
    QString text;      // literal text or field name
    double number = 0;
};

// Parses "Query3a.USE1+'     '+Query3a.USE2", "COUNT", "'No. '+COUNT".
// Throws AppError when the text is not such an expression.
std::vector<ExprTerm> parseExpression(const QString &expression);
QVariant evaluateExpression(const std::vector<ExprTerm> &terms, const LayoutContext &ctx);

// Plain text of a field value: Thai short date for dates (day/month/
// Buddhist-era year), numbers without grouping.
QString plainText(const QVariant &value);
QString thaiShortDate(const QDate &date);

} // namespace report
