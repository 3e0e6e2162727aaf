#pragma once
#include <QString>

class QWidget;

// Types `text` into `widget` one character at a time as key presses and
// releases carrying the character, so the widget's handlers see typing.
// (QTest::keyClicks takes Latin-1 only.) CR or LF is sent as Return.
void typeText(QWidget *widget, const QString &text);
