#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TTamoServiceSimDevice;

// Starting configurations of the simulated unit, applied through its own request operations, one
// after the other, exactly as the program would write them.
namespace SimPresets {

// "demo": products, probe serial numbers and alarm limits on three tanks with small tank tables, an
// interstitial probe, an input box with one configured input, an output box and one output event:
// something to show on every page.
inline const QString kDemo = QStringLiteral("demo");

QStringList Names();
bool IsKnown(const QString& name);

// Applies the preset (nothing for an empty name) and calls `finished` once the last request has
// completed. Requests the unit's software version does not know are left out, as the unit refuses
// them. The unit answers at once meanwhile; its own answer delay is restored afterwards.
void Apply(TTamoServiceSimDevice& unit, const QString& name, std::function<void()> finished);

// The rows of the demo tank tables: (level in mm, volume in litres) of tank 1..3.
struct TTableRow {
    int Level;
    int Volume;
};
QList<TTableRow> DemoTable(int tank);

}  // namespace SimPresets
