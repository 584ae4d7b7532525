/*
 * Reads and writes per-user settings through a QSettings that is opened anew on each call, so no
 * settings object is kept between calls and each call sees what the store holds at that moment.
 * Reads give an empty optional for a missing value or one of the wrong type.
 */
#include "TamoSettings.h"

#include <QSettings>

namespace TamoSettings {

namespace {
// The object is returned as a prvalue, so C++17 copy elision builds it in the caller; QSettings
// itself cannot be copied.
QSettings Store() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("BRELOM"),
                     QStringLiteral("TAMO-Setup"));
}
}  // namespace

std::optional<QString> ReadString(const QString& name) {
    const QVariant value = Store().value(name);
    // A stored number is refused here rather than turned into text.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<int> ReadInteger(const QString& name) {
    const QVariant value = Store().value(name);
    if (!value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: {
            bool ok = false;
            // The conversion fails for a 64-bit or unsigned value outside int's range, e.g.
            // 3000000000, which then counts as absent.
            const int number = value.toInt(&ok);
            return ok ? std::optional<int>(number) : std::nullopt;
        }
        default:
            // Text-based stores hand back strings; only a plain decimal integer counts.
            if (value.typeId() == QMetaType::QString) {
                bool ok = false;
                const int number = value.toString().toInt(&ok);
                // The round trip refuses text that toInt accepts but that is not plain, e.g. "+42"
                // or "042" both give 42, which prints back as "42".
                if (ok && QString::number(number) == value.toString())
                    return number;
            }
            return std::nullopt;
    }
}

void WriteString(const QString& name, const QString& value) {
    Store().setValue(name, value);
}

void WriteInteger(const QString& name, int value) {
    Store().setValue(name, value);
}

}  // namespace TamoSettings
