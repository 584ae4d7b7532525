#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

// The configuration key that the password management shows for a control unit, and the super
// password that the maker's service issues for it. The simulated control unit derives its level-1
// password through the same two steps, so both sides always agree.
//
// Neither value may ever be written to a log.
namespace PasswordTools {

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

}  // namespace PasswordTools
