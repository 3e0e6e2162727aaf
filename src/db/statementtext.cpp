/*
 * Reads statement text without a parser. It finds the leading keywords, decides whether a
 * statement writes rows, ends a transaction or locks rows, and rewrites ":name" placeholders as
 * "?". It skips quoted texts, backtick names and comments so that nothing inside them is taken as
 * a placeholder. toPositional yields the "?" text and the placeholder names in order.
 * valuesInOrder then matches those names against the bound values and throws a bad-statement error
 * on any duplicate, missing, unused or mixed binding.
 */
#include "db/connectiondetail.h"

#include <QHash>
#include <QRegularExpression>

namespace db {
namespace {

// Only ASCII letters, digits and underscore count, so any other letter ends a word.
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// The leading words of a statement, comments and blanks skipped, upper case.
QStringList leadingWords(const QString &sql, int count)
{
    QStringList words;
    int i = 0;
    const int n = sql.size();
    while (i < n && words.size() < count) {
        const QChar c = sql.at(i);
        // An opening bracket is skipped, so "(SELECT 1)" yields "SELECT".
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
        } else if (c == QLatin1Char('#')
                   || (c == QLatin1Char('-') && i + 2 <= n - 1 && sql.at(i + 1) == QLatin1Char('-')
                       && sql.at(i + 2).isSpace())) {
            // The newline itself is left for the next pass, which skips it as a blank.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment swallows the rest of the text, so no further words are
            // found.
            i = end < 0 ? n : end + 2;
        } else if (isNameChar(c)) {
            const int start = i;
            while (i < n && isNameChar(sql.at(i)))
                ++i;
            words << sql.mid(start, i - start).toUpper();
        } else {
            // Any other character, such as a quote or backtick, stops the scan, so the words so
            // far are all that is returned.
            break;
        }
    }
    return words;
}

QString placeholderKey(const QString &name)
{
    // "id" and ":id" both give ":id", so a value may be bound with or without its colon.
    return name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
}

} // namespace

namespace detail {

bool changesRows(const QString &sql)
{
    const QStringList w = leadingWords(sql, 1);
    static const QStringList writes = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                       QStringLiteral("DELETE"), QStringLiteral("REPLACE")};
    return !w.isEmpty() && writes.contains(w.first());
}

bool endsTransaction(const QString &sql)
{
    const QStringList w = leadingWords(sql, 3);
    if (w.isEmpty())
        return false;
    const QString &first = w.first();
    static const QStringList always = {
        QStringLiteral("ALTER"), QStringLiteral("RENAME"), QStringLiteral("TRUNCATE"),
        QStringLiteral("LOCK"), QStringLiteral("UNLOCK"), QStringLiteral("BEGIN"),
        QStringLiteral("START"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"),
        QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"), QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"), QStringLiteral("FLUSH"), QStringLiteral("OPTIMIZE"),
        QStringLiteral("REPAIR"), QStringLiteral("ANALYZE"), QStringLiteral("XA"),
    };
    if (always.contains(first))
        return true;
    // "CREATE TEMPORARY TABLE" does not end the transaction and "CREATE TABLE" does; a lone
    // "CREATE" counts as ending.
    if (first == QLatin1String("CREATE") || first == QLatin1String("DROP"))
        return w.size() < 2 || w.at(1) != QLatin1String("TEMPORARY");
    if (first == QLatin1String("SET"))
        return sql.contains(QRegularExpression(QStringLiteral("\\bautocommit\\b"),
                                               QRegularExpression::CaseInsensitiveOption));
    return false;
}

bool locksRows(const QString &sql)
{
    static const QRegularExpression lock(QStringLiteral("\\bfor\\s+(update|share)\\b|\\block\\s+in\\s+share\\s+mode\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The pattern is searched across the whole text, comments and quoted texts included.
    return sql.contains(lock);
}

QVariantList valuesInOrder(const QString &sql, const PositionalSql &pos, const Params &params)
{
    QHash<QString, QVariant> byName;
    for (const auto &p : params) {
        const QString key = placeholderKey(p.first);
        // Because keys are normalised first, binding both "id" and ":id" is a duplicate.
        if (byName.contains(key))
            throw badStatement(QStringLiteral("value bound twice for %1 in: %2").arg(key, sql));
        byName.insert(key, p.second);
    }
    if (pos.hasPositional && !params.isEmpty())
        throw badStatement(QStringLiteral("\"?\" beside named values in: %1").arg(sql));
    QVariantList values;
    values.reserve(pos.names.size());
    // A placeholder used twice takes the same value twice: names [":a", ":b", ":a"] with a=1, b=2
    // give [1, 2, 1].
    for (const QString &name : pos.names) {
        const auto it = byName.constFind(name);
        if (it == byName.constEnd())
            throw badStatement(QStringLiteral("no value for placeholder %1 in: %2").arg(name, sql));
        values << it.value();
    }
    // A bound value that no placeholder uses is refused too, so a misspelt name cannot pass
    // unnoticed.
    for (auto it = byName.constBegin(); it != byName.constEnd(); ++it) {
        if (!pos.names.contains(it.key()))
            throw badStatement(QStringLiteral("value for %1, which the statement lacks: %2").arg(it.key(), sql));
    }
    return values;
}

} // namespace detail

// Copies the text character by character and replaces each ":name" with "?", recording the names
// with their colons in the order they appear.
PositionalSql toPositional(const QString &sql)
{
    PositionalSql out;
    QString &t = out.text;
    t.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const char16_t u = c.unicode();
        if (u == '\'' || u == '"') {
            // A quoted text, its quote doubled or escaped with a backslash
            // inside. The escaped form is written doubled, which means the same
            // to the server and cannot end the text early for Qt's own scan.
            t += c;
            ++i;
            while (i < n) {
                const QChar d = sql.at(i);
                // Because of this branch, 'it\'s' becomes 'it''s'. Any other backslash pair is
                // copied whole, so in '\\' the second backslash cannot escape the closing quote.
                if (d == QLatin1Char('\\') && i + 1 < n) {
                    if (sql.at(i + 1) == c) {
                        t += c;
                        t += c;
                    } else {
                        t += d;
                        t += sql.at(i + 1);
                    }
                    i += 2;
                } else if (d == c) {
                    t += d;
                    ++i;
                    // A doubled quote stays inside the text; a single one closes it. An unclosed
                    // text copies to the end.
                    if (i < n && sql.at(i) == c) {
                        t += c;
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    t += d;
                    ++i;
                }
            }
        } else if (u == '`') {
            t += c;
            ++i;
            while (i < n) {
                const QChar d = sql.at(i++);
                t += d;
                // A doubled backtick inside a backtick name is kept and does not end the name.
                if (d == QLatin1Char('`')) {
                    if (i < n && sql.at(i) == QLatin1Char('`'))
                        t += sql.at(i++);
                    else
                        break;
                }
            }
        } else if (u == '#' || (u == '-' && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')
                                && (i + 2 >= n || sql.at(i + 2).isSpace()))) {
            // A comment is left out: nothing in it is a placeholder.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            // A blank stands in for the comment so that the words on either side do not join.
            t += QLatin1Char(' ');
        } else if (u == '/' && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            // A block comment starting with "!" or "M" is kept whole, and any placeholders inside
            // it are not rewritten.
            const bool executable = i + 2 < n && (sql.at(i + 2) == QLatin1Char('!')
                                                  || sql.at(i + 2) == QLatin1Char('M'));
            if (executable)
                t += sql.mid(i, stop - i);
            else
                t += QLatin1Char(' ');
            i = stop;
        } else if (u == '?') {
            // A literal "?" is kept as it is and only flagged, so valuesInOrder can refuse it
            // beside named values.
            out.hasPositional = true;
            t += c;
            ++i;
        } else if (u == ':' && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n
                   && isNameChar(sql.at(i + 1))) {
            // The colon check skips "::", so "x::int" is copied unchanged, while ":id" becomes "?"
            // with name ":id".
            int end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            out.names << sql.mid(i, end - i);
            t += QLatin1Char('?');
            i = end;
        } else {
            t += c;
            ++i;
        }
    }
    return out;
}

} // namespace db
