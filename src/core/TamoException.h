#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

#include "RawStack.h"

// The base of the program's own exceptions. Messages are shown to the user or matched by callers
// (the silent cancel), so they are kept exactly as raised.
//
// Every exception keeps the stack of the place that made it: by the time a handler catches it at the
// event loop the stack has unwound, and the exception report still has to say where it came from.
class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_origin(CaptureRawStack()) {}
    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // Innermost first; the first frames may still lie in the constructors of the exception classes.
    const TRawStack& Origin() const noexcept { return m_origin; }

private:
    QString m_message;
    QByteArray m_utf8;
    TRawStack m_origin;
};
