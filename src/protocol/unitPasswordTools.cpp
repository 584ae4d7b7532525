#include "unitPasswordTools.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <array>

#include "TableCrc.h"
#include "TamoException.h"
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
// The change text: the start value of its check value, the mask of the password and the place of
// each 4-bit value in the text. They are shared with the control unit and must never change.
constexpr quint16 kChangeCheckSeed = 0xC35A;
constexpr quint16 kChangePasswordMask = 0x9E37;
// Text position i holds value kChangeDigitOrder[i] of: masked challenge (0..3), masked password
// (4..7), check value (8..11), random bits (12..15), each most significant first.
constexpr std::array<int, kChangeTextDigits> kChangeDigitOrder = {9, 2,  14, 5, 0,  11, 7,  12,
                                                                  3, 15, 6,  1, 10, 4,  13, 8};
constexpr int kNibbleBits = 4;
constexpr int kNibblesPerValue = 4;

quint16 RotateLeft(quint16 value, int bits) {
    return quint16((value << bits) | (value >> (16 - bits)));
}

quint16 PasswordMask(quint16 randomBits) {
    return quint16(RotateLeft(randomBits, 8) ^ kChangePasswordMask);
}

// The same digits as the password response: four 4-bit values each, most significant first.
quint16 ChangeCheckValue(quint16 challenge, quint16 password) {
    char nibbles[2 * kNibblesPerValue];
    for (int i = 0; i < kNibblesPerValue; ++i) {
        const int shift = kNibbleBits * (kNibblesPerValue - 1 - i);
        nibbles[i] = char((challenge >> shift) & 0x0F);
        nibbles[kNibblesPerValue + i] = char((password >> shift) & 0x0F);
    }
    return TableCrc(nibbles, sizeof nibbles, kChangeCheckSeed);
}

}  // namespace

QString ChangeText(int challenge, int newPassword, quint16 randomBits) {
    if (challenge < 0 || challenge > kMaxChallenge || newPassword < 0 || newPassword > kMaxPassword)
        throw Exception(QStringLiteral("Z4: Illegal Parameter"));
    const quint16 values[] = {quint16(challenge ^ randomBits),
                              quint16(newPassword ^ PasswordMask(randomBits)),
                              ChangeCheckValue(quint16(challenge), quint16(newPassword)), randomBits};
    std::array<int, kChangeTextDigits> nibbles{};
    for (int v = 0; v < 4; ++v) {
        for (int i = 0; i < kNibblesPerValue; ++i)
            nibbles[size_t(v * kNibblesPerValue + i)] =
                (values[v] >> (kNibbleBits * (kNibblesPerValue - 1 - i))) & 0x0F;
    }
    QString text;
    for (const int source : kChangeDigitOrder) text += QString::number(nibbles[size_t(source)], 16).toUpper();
    return text;
}

QString ChangeText(int challenge, int newPassword) {
    return ChangeText(challenge, newPassword, quint16(QRandomGenerator::system()->generate()));
}

std::optional<TPasswordChange> ReadChangeText(const QString& text) {
    if (text.size() != kChangeTextDigits)
        return std::nullopt;
    std::array<int, kChangeTextDigits> nibbles{};
    for (int i = 0; i < kChangeTextDigits; ++i) {
        bool ok = false;
        const int digit = QString(text[i]).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        nibbles[size_t(kChangeDigitOrder[size_t(i)])] = digit;
    }
    quint16 values[4] = {};
    for (int v = 0; v < 4; ++v) {
        for (int i = 0; i < kNibblesPerValue; ++i)
            values[v] = quint16((values[v] << kNibbleBits) | nibbles[size_t(v * kNibblesPerValue + i)]);
    }
    const quint16 randomBits = values[3];
    const auto challenge = quint16(values[0] ^ randomBits);
    const auto password = quint16(values[1] ^ PasswordMask(randomBits));
    if (ChangeCheckValue(challenge, password) != values[2] || password > kMaxPassword)
        return std::nullopt;
    return TPasswordChange{challenge, password};
}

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
