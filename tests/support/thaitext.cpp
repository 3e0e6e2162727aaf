/*
 * Types a string into a widget by sending, for each character, a key press and release carrying
 * that character as text, so the widget sees Thai and other non-Latin text as typing.
 */
#include "thaitext.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringView>
#include <QWidget>

namespace {

void sendKey(QWidget *widget, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

void typeText(QWidget *widget, const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // A surrogate pair goes as one two-unit event; a lone high surrogate at the end goes
        // alone.
        const qsizetype len = (c.isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        if (c == u'\r' || c == u'\n') {
            sendKey(widget, Qt::Key_Return, QStringLiteral("\r"));
        } else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            // ASCII keys carry their Qt key code (letters as capitals).
            sendKey(widget, c.toUpper().unicode(), ch);
        } else {
            // Non-ASCII characters carry Key_unknown; only their text says what was typed.
            sendKey(widget, Qt::Key_unknown, ch);
        }
        i += len;
    }
}
