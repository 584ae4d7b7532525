#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The per-user settings of TAMO-Setup (organisation "BRELOM", application "TAMO-Setup"). A value that
// is missing or of the wrong type counts as absent, so a hand-edited or damaged entry never turns
// into a surprising number.
namespace TamoSettings {

std::optional<QString> ReadString(const QString& name);
std::optional<int> ReadInteger(const QString& name);
void WriteString(const QString& name, const QString& value);
void WriteInteger(const QString& name, int value);

}  // namespace TamoSettings
