#pragma once
#include <QString>
#include <stdexcept>

// The one exception type of the program: a failed step with a message for the
// standard error box. Handlers let it propagate to their guard (see
// platform/handler.h), which shows the box and stops the handler.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }
    // The outage this failure belongs to (the server out of reach), 0 when
    // none: a window tells each outage once, however many of its steps meet it.
    qint64 outage() const { return m_outage; }
    // A write the user asked for was given up (not stored, or not known
    // yet): told even in an outage the window has told already.
    bool writeGivenUp() const { return m_writeGivenUp; }

protected:
    void setOutage(qint64 outage) { m_outage = outage; }
    void setWriteGivenUp() { m_writeGivenUp = true; }

private:
    QString m_message;
    qint64 m_outage = 0;
    bool m_writeGivenUp = false;
};

// The conversion error of NumberFromText and other text-to-number reads.
class ConversionError : public AppError
{
public:
    using AppError::AppError;
};
