#include "common/thaidateedit.h"

#include "common/thaidate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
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

// A text that is no date is not bent into a nearby one (31/02 into 28/02):
// the box goes back to the date it held.
void ThaiDateEdit::fixup(QString &) const {}

void ThaiDateEdit::keyPressEvent(QKeyEvent *event)
{
    // The date box's own typing works section by section on a layout that
    // does not know our year, and garbles a whole date typed over a selection.
    // Typing and deleting are plain text editing, checked by validate() and
    // read back through dateTimeFromText(); the arrow keys keep stepping the
    // section under the cursor.
    if (event->matches(QKeySequence::SelectAll)) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    const bool editing = event->key() == Qt::Key_Backspace
                         || event->key() == Qt::Key_Delete
                         || (!event->text().isEmpty() && event->text().at(0).isPrint()
                             && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (!editing) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    // The date box would also re-read a half-typed text through its section
    // parser on every cursor move and put the old date back; keep it out
    // while the key edits the text, and take the date once the text is one.
    QLineEdit *line = lineEdit();
    {
        const QSignalBlocker quiet(line);
        QAbstractSpinBox::keyPressEvent(event);
    }
    const QDate typed = parse(line->text());
    if (typed.isValid() && typed >= minimumDate() && typed <= maximumDate()) {
        const int cursor = line->cursorPosition();
        setDate(typed);
        line->setCursorPosition(qMin(cursor, int(line->text().size())));
    }
}

QDate ThaiDateEdit::parse(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt() - 543, m.captured(2).toInt(), m.captured(1).toInt());
}
