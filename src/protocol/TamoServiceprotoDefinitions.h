#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Exceptions of the service protocol. Messages are shown to the user or matched by callers
// (the silent cancel), so they are kept exactly as raised.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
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

// One row of the protocol's own text table: the key and its text per interface language, in the
// language order of the translation tables (native, German, English, Chinese, Turkish, Italian,
// Spanish, Russian, French).
constexpr int kLanguageCount = 9;

struct TProtocolTextRow {
    const char* Key;
    const char* Texts[kLanguageCount];
};

// The protocol's text rows: result-code texts, the version notice, and the vocabulary of input
// sources and triggers.
const TProtocolTextRow* ProtocolTextRows(int* count);

// Text lookup for the protocol's keys in the active interface language. The language layer installs
// its own lookup; until then the rows above are read directly with English as the active language.
using TProtocolTextLookup = QString (*)(const QString& key);
void SetProtocolTextLookup(TProtocolTextLookup lookup);
QString ProtocolText(const QString& key);
