/*
 * Writes a byte string to the serial customer displays one port at a time; each port is opened,
 * set up, written, drained within a time limit, and closed.
 */
#include "platform/customerdisplay.h"

#include "platform/paths.h"

#include <QElapsedTimer>
#include <QSerialPort>

bool sendToSerialPort(const QString &portName, const QByteArray &text, int timeoutMs)
{
    const QString device = serialDevice(portName);
    if (device.isEmpty())
        return false;
    QSerialPort port;
    port.setPortName(device);
    if (!port.open(QIODevice::WriteOnly))
        return false;
    const bool set = port.setBaudRate(QSerialPort::Baud9600)
        && port.setDataBits(QSerialPort::Data8)
        && port.setParity(QSerialPort::NoParity)
        && port.setStopBits(QSerialPort::OneStop)
        && port.setFlowControl(QSerialPort::NoFlowControl);
    bool ok = set && port.write(text) == text.size();
    QElapsedTimer clock;
    clock.start();
    // Each wait gets only what remains of timeoutMs, so the whole drain is bounded: with 500 ms
    // and 320 already spent, the next wait is 180.
    while (ok && port.bytesToWrite() > 0) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || !port.waitForBytesWritten(left))
            ok = false;
    }
    port.close();
    return ok;
}

void sendToCustomerDisplays(const QByteArray &text, const QStringList &ports)
{
    // Each port's result is dropped, so a failed port never stops the next one.
    for (const QString &p : ports)
        sendToSerialPort(p, text);
}
