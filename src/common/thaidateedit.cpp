#include "common/thaidateedit.h"

#include "common/thaidate.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

// The box's sections (day, month, year for the arrow keys and typing) come
// from the display format; it must lay them out where our text has them,
// whatever the machine's locale would choose.
static const QString kSectionLayout = QStringLiteral("dd/MM/yyyy");

// The date an empty box holds: below any date the program keeps.
static const QDate kNoDate(1753, 1, 1);

namespace {

// Page Up / Page Down (a month) and with Ctrl (a year), as months; 0 for
// any other key.
int monthStepOf(const QKeyEvent *event)
{
    const int sign = event->key() == Qt::Key_PageUp ? -1 : event->key() == Qt::Key_PageDown ? 1 : 0;
    return (event->modifiers() & Qt::ControlModifier) ? sign * 12 : sign;
}

} // namespace

ThaiCalendar::ThaiCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Thai, QLocale::Thailand));
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Qt's own bar writes the Christian-era year: ours takes its place.
    setNavigationBarVisible(false);
    auto *bar = m_bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ThaiCalendarBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    const auto button = [&](const QString &text, const QString &tip, int months) {
        auto *b = new QToolButton(bar);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, months] { stepMonths(months); });
        return b;
    };
    row->addWidget(button(QStringLiteral("«"), QStringLiteral("ปีก่อน (Ctrl+Page Up)"), -12));
    row->addWidget(button(QStringLiteral("‹"), QStringLiteral("เดือนก่อน (Page Up)"), -1));
    m_header = new QLabel(bar);
    m_header->setObjectName(QStringLiteral("ThaiCalendarMonth"));
    m_header->setAlignment(Qt::AlignCenter);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    // Room for the longest month with its year.
    m_header->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("พฤศจิกายน 2570")) + 12);
    row->addWidget(m_header, 1);
    row->addWidget(button(QStringLiteral("›"), QStringLiteral("เดือนถัดไป (Page Down)"), 1));
    row->addWidget(button(QStringLiteral("»"), QStringLiteral("ปีถัดไป (Ctrl+Page Down)"), 12));
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(0, bar);
    if (auto *view = findChild<QAbstractItemView *>())
        view->installEventFilter(this);
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { showHeader(); });
    showHeader();
}

QString ThaiCalendar::shownMonthText() const
{
    return m_header->text();
}

QSize ThaiCalendar::sizeHint() const
{
    const QSize own = QCalendarWidget::sizeHint(), bar = m_bar->sizeHint();
    return {qMax(own.width(), bar.width()), own.height() + bar.height()};
}

QSize ThaiCalendar::minimumSizeHint() const
{
    const QSize own = QCalendarWidget::minimumSizeHint(), bar = m_bar->minimumSizeHint();
    return {qMax(own.width(), bar.width()), own.height() + bar.height()};
}

void ThaiCalendar::showHeader()
{
    m_header->setText(thaiMonthName(monthShown()) + u' ' + QString::number(yearShown() + 543));
}

void ThaiCalendar::stepMonths(int months)
{
    const QDate from = selectedDate().isValid() ? selectedDate() : QDate(yearShown(), monthShown(), 1);
    const QDate to = from.addMonths(months);
    setSelectedDate(to);
    setCurrentPage(to.year(), to.month());
}

bool ThaiCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (const int months = monthStepOf(static_cast<QKeyEvent *>(event))) {
            stepMonths(months);
            return true;
        }
    }
    return QCalendarWidget::eventFilter(watched, event);
}

ThaiDateEdit::ThaiDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setUp();
}

ThaiDateEdit::ThaiDateEdit(const QDate &date, QWidget *parent) : QDateEdit(date, parent)
{
    setUp();
}

void ThaiDateEdit::setUp()
{
    setDisplayFormat(kSectionLayout);
    setCalendarPopup(true);
    auto *calendar = new ThaiCalendar(this);
    setCalendarWidget(calendar);
}

void ThaiDateEdit::setEmptyAllowed(bool allowed)
{
    m_emptyAllowed = allowed;
    if (allowed) {
        setMinimumDate(kNoDate);
        setSpecialValueText(QStringLiteral(" "));
    } else {
        setSpecialValueText(QString());
    }
}

bool ThaiDateEdit::isEmpty() const
{
    return m_emptyAllowed && date() == minimumDate();
}

void ThaiDateEdit::setOptionalDate(const std::optional<QDate> &d)
{
    setDate(d && d->isValid() ? *d : minimumDate());
}

std::optional<QDate> ThaiDateEdit::optionalDate() const
{
    if (isEmpty())
        return std::nullopt;
    return date();
}

void ThaiDateEdit::stepBy(int steps)
{
    // Stepping an empty box starts from today, not from the empty mark.
    if (isEmpty()) {
        setDate(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
}

void ThaiDateEdit::stepMonths(int months)
{
    setDate(isEmpty() ? QDate::currentDate() : date().addMonths(months));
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
    if (m_emptyAllowed && input.trimmed().isEmpty())
        return QValidator::Acceptable;
    return parse(input).isValid() ? QValidator::Acceptable : QValidator::Intermediate;
}

// A text that is no date is not bent into a nearby one (31/02 into 28/02):
// the box goes back to the date it held.
void ThaiDateEdit::fixup(QString &) const {}

void ThaiDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (const int months = monthStepOf(event)) {
        stepMonths(months);
        event->accept();
        return;
    }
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
    if (isEmpty() && line->text() == specialValueText() && event->text().size() == 1
        && event->text().at(0).isPrint()) {
        const QSignalBlocker quiet(line);
        line->clear();   // the empty mark is no text to type into
    }
    {
        const QSignalBlocker quiet(line);
        QAbstractSpinBox::keyPressEvent(event);
    }
    if (m_emptyAllowed && line->text().trimmed().isEmpty()) {
        setDate(minimumDate());
        return;
    }
    // Through the box's own reading, so a box with another text form types
    // the same way.
    QString text = line->text();
    int at = line->cursorPosition();
    if (validate(text, at) != QValidator::Acceptable)
        return;
    const QDate typed = dateTimeFromText(text).date();
    if (typed.isValid() && typed >= minimumDate() && typed <= maximumDate()) {
        const int cursor = line->cursorPosition();
        setDate(typed);
        line->setCursorPosition(qMin(cursor, int(line->text().size())));
    }
}

bool ThaiDateEdit::focusNextPrevChild(bool next)
{
    if (isEmpty())
        return QWidget::focusNextPrevChild(next);
    return QDateEdit::focusNextPrevChild(next);
}

QDate ThaiDateEdit::parse(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt() - 543, m.captured(2).toInt(), m.captured(1).toInt());
}
