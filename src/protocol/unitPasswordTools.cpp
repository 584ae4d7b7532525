#include "unitPasswordTools.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include "TamoSettings.h"

namespace PasswordTools {

namespace {
constexpr int kSerialDigits = 6;
constexpr int kKeyBytes = 12;
constexpr int kGroupDigits = 6;

// Only the digits count, so "SN 0123" and "123" give the same key; the unit's serial numbers carry
// at most nine of them.
QString LastSerialDigits(const QString& serialNo) {
    QString digits;
    for (const QChar c : serialNo) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits.right(kSerialDigits).rightJustified(kSerialDigits, QLatin1Char('0'));
}

// Upper case without separators or blanks, so a key typed by hand maps to the same password.
QByteArray NormalisedKey(const QString& configurationKey) {
    QByteArray key;
    for (const QChar c : configurationKey.toUpper()) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            key += char(c.toLatin1());
    }
    return key;
}
}  // namespace

QString ConfigurationKey(const QString& serialNo, double version, const QDate& date) {
    const QString source = LastSerialDigits(serialNo) + QLatin1Char('|') + QString::number(version, 'f', 2) +
                           QLatin1Char('|') + date.toString(QStringLiteral("yyyy-MM-dd"));
    // A one-way scramble: the key names the unit and the day without showing either in plain.
    const QByteArray digest = QCryptographicHash::hash(source.toLatin1(), QCryptographicHash::Sha256);
    const QString hex = QString::fromLatin1(digest.left(kKeyBytes).toHex().toUpper());
    QStringList groups;
    for (int i = 0; i < hex.size(); i += kGroupDigits) groups << hex.mid(i, kGroupDigits);
    return groups.join(QLatin1Char('-'));
}

int SuperPassword(const QString& configurationKey, const QByteArray& secret) {
    const QByteArray mac =
        QMessageAuthenticationCode::hash(NormalisedKey(configurationKey), secret, QCryptographicHash::Sha256);
    return ((quint8(mac[0]) << 8) | quint8(mac[1])) % kSuperPasswordRange;
}

std::optional<int> SuperPassword(const QString& configurationKey) {
    const std::optional<QString> secret = TamoSettings::ReadString(kServicePasswordKeySetting);
    if (!secret || secret->isEmpty())
        return std::nullopt;
    return SuperPassword(configurationKey, secret->toUtf8());
}

}  // namespace PasswordTools
