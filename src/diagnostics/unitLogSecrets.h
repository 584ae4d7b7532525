#pragma once

#include <QString>
#include <QStringList>

// Secrets never reach the log or the exception report: the password check and change requests
// ("Z3=…", "Z4=…") keep their name but lose their value, configuration keys become "*", a value given
// after a password or response keyword is hidden, and every literal text of `secrets` (the service
// secret of the per-user setting) is cut out wherever it stands.
namespace LogSecrets {

inline const QString kMask = QStringLiteral("***");

QString Mask(const QString& text, const QStringList& secrets = {});

// The literal secrets of this user: the service secret setting, when it holds one.
QStringList UserSecrets();

}  // namespace LogSecrets
