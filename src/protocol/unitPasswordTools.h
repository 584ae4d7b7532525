#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

// The configuration key that the password management shows for a control unit, the super password
// that the maker's service issues for it, and the text that carries a new password to the unit. The
// simulated control unit derives its level-1 password and reads a new password through the same
// routines, so both sides always agree.
//
// None of these values may ever be written to a log.
namespace PasswordTools {

// User passwords are four decimal digits.
constexpr int kMaxPassword = 9999;
// The challenge of the unit and the values the change text carries are 16-bit numbers.
constexpr int kMaxChallenge = 0xFFFF;
constexpr int kChangeTextDigits = 16;

// The name of the per-user setting that holds the service secret.
inline const QString kServicePasswordKeySetting = QStringLiteral("ServicePasswordKey");
// Super passwords are 16-bit numbers, like the responses the control unit checks.
constexpr int kSuperPasswordRange = 0x10000;

// 24 hexadecimal digits in four groups of six joined by "-", from the last six digits of the serial
// number, the software version written with two decimals and the date as yyyy-mm-dd.
QString ConfigurationKey(const QString& serialNo, double version, const QDate& date);

// The super password of a configuration key under the given service secret.
int SuperPassword(const QString& configurationKey, const QByteArray& secret);
// The same with the secret of the per-user setting; no value while that setting is missing or empty.
std::optional<int> SuperPassword(const QString& configurationKey);

// The text "Change" sends with "Z4=": 16 upper-case hexadecimal digits, one per 4-bit value, carrying
// the unit's challenge, the new password, a check value over both and 16 random bits. The challenge
// and the password travel masked with the random bits, so the same password never gives the same
// text twice, and the digits stand in a fixed scrambled order. The check value is the table CRC over
// the challenge's and the password's digits (as for the password response) from a start value of its
// own. Throws Exception for a challenge or password outside its range.
QString ChangeText(int challenge, int newPassword, quint16 randomBits);
// The same with random bits from the system's generator.
QString ChangeText(int challenge, int newPassword);

struct TPasswordChange {
    int Challenge = 0;
    int NewPassword = 0;
};
// What a change text carries; nothing for a text that is not one (wrong length, a digit that is not
// hexadecimal, a check value that does not match).
std::optional<TPasswordChange> ReadChangeText(const QString& text);

}  // namespace PasswordTools
