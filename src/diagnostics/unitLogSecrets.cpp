#include "unitLogSecrets.h"

#include <QRegularExpression>

#include "TamoSettings.h"
#include "unitPasswordTools.h"

namespace LogSecrets {

namespace {

// A request line may be padded with blanks inside its value ("Z3=0=  123"): the rest of the line goes.
const QRegularExpression kSecretRequest(QStringLiteral("\\b(Z[34]=)[^\\r\\n]*"),
                                        QRegularExpression::CaseInsensitiveOption);
// 24 hexadecimal digits in four groups of six.
const QRegularExpression kConfigurationKey(QStringLiteral("\\b[0-9A-F]{6}(?:-[0-9A-F]{6}){3}\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
const QString kMaskedKey = QStringLiteral("******-******-******-******");
// "password: 1234", "Super Password = 4711", "response=0815" and the German words; a message such
// as "Password not accepted:" has no value after its keyword and stays as it is.
const QRegularExpression kKeywordValue(
    QStringLiteral("\\b((?:super[ \\t]*)?(?:password|passwort|kennwort|response|antwort)[ \\t]*[:=][ \\t]*)"
                   "[^\\s,;]+"),
    QRegularExpression::CaseInsensitiveOption);

}  // namespace

QString Mask(const QString& text, const QStringList& secrets) {
    QString masked = text;
    for (const QString& secret : secrets) {
        if (!secret.isEmpty())
            masked.replace(secret, kMask);
    }
    masked.replace(kSecretRequest, QStringLiteral("\\1") + kMask);
    masked.replace(kConfigurationKey, kMaskedKey);
    masked.replace(kKeywordValue, QStringLiteral("\\1") + kMask);
    return masked;
}

QStringList UserSecrets() {
    QStringList secrets;
    if (const auto secret = TamoSettings::ReadString(PasswordTools::kServicePasswordKeySetting)) {
        if (!secret->isEmpty())
            secrets << *secret;
    }
    return secrets;
}

}  // namespace LogSecrets
