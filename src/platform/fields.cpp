/*
 * Sets field values from code without stray change notifications, and keeps the keyboard rules of
 * number boxes. A NumberField is a child and event filter of its line edit. The window's change
 * handler calls dropRefusedCharacters or refuseLater; these mark a refusal pending and start a
 * single-shot pause timer, which each further edit restarts. tellNow runs when the timer fires,
 * when the box is left or when Enter is pressed. It runs any put-back, clears the pending state
 * and shows one message, after which the filter calls taken.
 */
#include "platform/fields.h"

#include "common/numbers.h"
#include "platform/messages.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <utility>

void setEditText(QLineEdit *edit, const QString &text)
{
    // Comparing first leaves an unchanged box alone, so its cursor and undo history stay as they
    // are.
    if (edit->text() != text)
        edit->setText(text);
}

void setMemoText(QPlainTextEdit *memo, const QString &text)
{
    // Compare in the form toPlainText() gives back: breaks as LF, the
    // separators U+2028 and U+2029 as LF, a no-break space as a blank.
    QString normal = text;
    // For example "a\r\nb" compares as "a\nb" and counts as unchanged, though the text set on a
    // change is the caller's own.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n')
        .replace(QChar::LineSeparator, u'\n')
        .replace(QChar::ParagraphSeparator, u'\n')
        .replace(QChar::Nbsp, u' ');
    if (memo->toPlainText() != normal)
        memo->setPlainText(text);
}

void setComboText(QComboBox *combo, const QString &text)
{
    const QSignalBlocker blocker(combo);
    if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void setComboIndex(QComboBox *combo, int index)
{
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

NumberField *NumberField::of(QLineEdit *box)
{
    // Reusing the direct child found here keeps one rules object and one event filter per box,
    // however often of() is called.
    if (auto *rules = box->findChild<NumberField *>(QString(), Qt::FindDirectChildrenOnly))
        return rules;
    return new NumberField(box);
}

NumberField *NumberField::of(QComboBox *box)
{
    return of(box->lineEdit());
}

NumberField::NumberField(QLineEdit *box) : QObject(box), m_box(box), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kPauseMs);
    connect(m_timer, &QTimer::timeout, this, [this] { tellNow(); });
    // Each key typed restarts the pause.
    connect(box, &QLineEdit::textEdited, this, [this] {
        // Typing with nothing pending starts no timer.
        if (refusalPending())
            m_timer->start();
    });
    box->installEventFilter(this);
}

bool NumberField::dropRefusedCharacters()
{
    const QString text = m_box->text();
    QString kept;
    int cursor = m_box->cursorPosition();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Each character dropped before the cursor moves it back one: "1a2" with the cursor at 3
        // keeps "12" with the cursor at 2.
        if ((c >= u'0' && c <= u'9') || c == u'.')
            kept += c;
        else if (i < m_box->cursorPosition())
            --cursor;
    }
    if (kept == text)
        return false;
    // Set before setText, so the change handler that runs on the rest already sees a refusal
    // pending.
    m_dropped = true;
    m_timer->start();
    m_box->setText(kept);
    m_box->setCursorPosition(qMax(0, cursor));
    return true;
}

void NumberField::refuseLater(const QString &message, std::function<void()> putBack)
{
    m_refused = true;
    m_message = message;
    m_putBack = std::move(putBack);
    m_timer->start();
}

void NumberField::withdrawRefusal()
{
    m_refused = false;
    m_putBack = {};
    // Characters already taken out are still told, so the timer keeps running for them.
    if (!m_dropped)
        m_timer->stop();
}

bool NumberField::tellNow()
{
    if (!refusalPending())
        return false;
    m_timer->stop();
    const QString message = m_refused ? m_message : kNotANumberMessage;
    // Flags and put-back are cleared before putBack runs, so a refusal it raises starts afresh.
    const std::function<void()> putBack = std::exchange(m_putBack, {});
    m_dropped = m_refused = false;
    if (putBack)
        putBack();
    showMessage(message, m_box->window());
    return true;
}

bool NumberField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        // Focus lost to another window or a popup does not count as leaving, so the message box
        // shown here does not start the filter again.
        const bool left = event->type() == QEvent::FocusOut
                          && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
                          && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
        const bool enter = event->type() == QEvent::KeyPress
                           && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                               || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
        if (left || enter) {
            tellNow();
            if (taken)
                taken();
        }
    }
    // The event is never consumed: Enter still reaches the box itself.
    return QObject::eventFilter(watched, event);
}
