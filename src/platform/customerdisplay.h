#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The customer displays on the serial ports: each port is opened at 9600
// baud, 8 data bits, no parity, 1 stop bit and no flow control, given the
// text and closed again. A port that cannot be opened or written is skipped
// without a word, and every wait is bounded so a dead port never holds the
// window.

// Sends `text` to one port ("COM1"); true when every byte went out in time.
bool sendToSerialPort(const QString &portName, const QByteArray &text, int timeoutMs = 500);

// Sends `text` to each port in turn (COM1, then COM2).
void sendToCustomerDisplays(const QByteArray &text,
                            const QStringList &ports = {QStringLiteral("COM1"), QStringLiteral("COM2")});
