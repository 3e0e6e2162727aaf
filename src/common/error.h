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

private:
    QString m_message;
};

// The conversion error of NumberFromText and other text-to-number reads.
class ConversionError : public AppError
{
public:
    using AppError::AppError;
};
