#include "ConnectionTexts.h"

#include <QHash>

namespace ConnectionTexts {

namespace {
QString Find(const QHash<QString, QString>& table, const QString& key) {
    const auto it = table.constFind(key);
    return it == table.constEnd() ? key : it.value();
}
}  // namespace

QString SerialEnglish(const QString& key) {
    static const QHash<QString, QString> table{
        {QStringLiteral("IDS_0"), QStringLiteral("(Please select)")},
        {QStringLiteral("IDS_7"), QStringLiteral(" (busy)")},
        {QStringLiteral("IDS_8"), QStringLiteral("none")},
        {QStringLiteral("IDS_9"), QStringLiteral("No Comport selected.")},
        {QStringLiteral("IDS_4a"), QStringLiteral("No connection to TAMO-Command on COM")},
        {QStringLiteral("IDS_4b"), QString()},
    };
    return Find(table, key);
}

QString NetworkEnglish(const QString& key) {
    static const QHash<QString, QString> table{
        {QStringLiteral("IDS_3a"), QStringLiteral("No connection to TAMO-Command with Address ")},
        {QStringLiteral("IDS_3b"), QString()},
        {QStringLiteral("IDS_4"), QStringLiteral(" Port ")},
    };
    return Find(table, key);
}

QString ModemEnglish(const QString& key) {
    static const QHash<QString, QString> table{
        {QStringLiteral("IDS_0"), QStringLiteral("(Please select)")},
        {QStringLiteral("IDS_4"), QStringLiteral("No connection to TAMO-Command ")},
        {QStringLiteral("IDS_5"), QStringLiteral("with the specified Phone No.")},
        {QStringLiteral("IDS_7"), QStringLiteral("The remote device is busy.")},
        {QStringLiteral("IDS_8"), QStringLiteral("The remote device does not respond.")},
        {QStringLiteral("IDS_9"), QStringLiteral("No dialtone.")},
        {QStringLiteral("IDS_10"), QStringLiteral("The selected modem is not available.")},
        {QStringLiteral("IDS_11"), QStringLiteral("none")},
        {QStringLiteral("Bitte geben Sie eine Rufnummer ein."), QStringLiteral("Please enter a phone no.")},
        {QStringLiteral("Ungültige Rufnummer."), QStringLiteral("The phone number is not valid.")},
    };
    return Find(table, key);
}

}  // namespace ConnectionTexts
