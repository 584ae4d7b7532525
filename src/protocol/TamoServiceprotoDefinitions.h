#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

#include "RawStack.h"

// Exceptions of the service protocol. Messages are shown to the user or matched by callers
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

class ETamoProtException : public Exception {
public:
    using Exception::Exception;
};

class EWriteBeforeAnswerException : public ETamoProtException {
public:
    EWriteBeforeAnswerException() : ETamoProtException(QStringLiteral("Write before Answer Exception")) {}
};

// The message of the silent cancel: the user has already been told why an operation ended.
inline const QString kSilentCancelMessage = QStringLiteral("#~ cancelled ~#");

// Result codes of an exchange; 1..7 are the control unit's own "ERROR n" answers.
namespace ResultCode {
constexpr int Ok = 0;
constexpr int InvalidCommand = 1;
constexpr int InvalidTank = 2;
constexpr int InvalidParameter = 3;
constexpr int EepromFailed = 4;
constexpr int NotSupported = 5;
constexpr int MissingConfiguration = 6;
constexpr int WriteProtected = 7;
constexpr int TimeOut = 101;
constexpr int InvalidHeader = 102;
constexpr int InvalidData = 103;
constexpr int InvalidParameterLocal = 104;
constexpr int IncorrectConfirmation = 105;
constexpr int InvalidTankTableSize = 106;
constexpr int TankTableTypeLocked = 107;
constexpr int PlainError = 201;
}  // namespace ResultCode

// The protocol's text of `key` (result-code texts, the version notice, source-type and trigger texts)
// in the active interface language; empty for a key without text. The texts live in the table of
// TfrmTamoServiceprotoLanguage.
QString ProtocolText(const QString& key);
