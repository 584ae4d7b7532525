#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "TamoServiceDataImage.h"
#include "TankChart.h"
#include "unitTankChartErrors.h"

class TTranslationTable;

// The rules every tank table obeys, the ways a list of arbitrary points becomes a table, the checks
// before a table is written, its checksum, and the tables computed for standard tank shapes.

// Points of imports and calculations are held in extended precision, as the control unit's own
// tools compute them, so that values near a rounding half come out the same.
using TChartNumber = long double;

// One point of a point list: level in mm, volume in the table's unit.
struct TankChartRow {
    TChartNumber level = 0;
    TChartNumber volume = 0;
};
using TTankChartPoints = std::vector<TankChartRow>;

namespace TankChart {
constexpr int kTypeSmall = 1;          // up to 128 rows at any ascending levels, first row 0 / 0
constexpr int kTypeFixedDistance = 2;  // up to 2200 rows, row r at r × 10 mm
constexpr int kSmallTableRows = 128;
constexpr int kLargeTableRows = 2200;
constexpr int kRowPitchMm = 10;
constexpr int kBlockRows = 25;

constexpr int kUnitLitres = 0;
constexpr int kUnitCubicMetres = 1;

// Volume units, fine levels and the smaller volume limit come with 4.07; fixed-distance tables with
// 4.26.
constexpr TFirmwareVersion kUnitsFirmware = FirmwareGate::FineValues;
constexpr TFirmwareVersion kFixedDistanceFirmware = FirmwareGate::LargeTable;
// The delivery threshold kept beside the table comes with 3.14.
constexpr TFirmwareVersion kDeliveryThresholdFirmware{3, 14};

constexpr int kMaxLevelBefore407 = 9999;
constexpr int kMaxLevel = 65535;
constexpr int kMaxImportLevelFixedDistance = 22000;
// The volume field of the row request carries at most this raw number.
constexpr qint32 kMaxRawVolume = 999999;
// Tables below 4.07 may hold larger volumes, but only up to kMaxRawVolume can be written.
constexpr qint32 kMaxVolumeBefore407 = 99999999;
}  // namespace TankChart

// ---------------------------------------------------------------------------------------------
// Limits and rounding

// Rounds to the nearest integer, halves away from zero; exact for every double (also just below 0.5).
TChartNumber RoundHalfAway(TChartNumber value);

int MaxTankChartRows(int type, double firmware);
// The level limit of the configuration loader.
bool IsLevelInRange(double firmware, double level);
// The largest level a table takes with this firmware.
int LevelLimit(double firmware);
// The largest raw volume a table takes with this firmware.
qint32 RawVolumeLimit(double firmware);

// The type as the page uses it for a number read from the control unit: 0 counts as 1; nothing for
// an unknown number.
std::optional<int> TankTableTypeFromUnit(int received);
// "Invalid Tank Table Type received: " and the number, in the active language.
QString InvalidTankTableTypeMessage(int received);

// ---------------------------------------------------------------------------------------------
// Point lists (imports)

// Ascending level; of equal levels the one met first stays first.
void SortByLevel(TTankChartPoints& points);
// Puts (0, 0) in front unless the list already starts with it.
void EnsureZeroRow(TTankChartPoints& points);
// Keeps the first point of each run of equal levels; true when nothing was removed.
bool RemoveDuplicateLevels(TTankChartPoints& points);

// The volume at `level` interpolated linearly between the points (in ascending order of level); the
// last point's volume at and beyond it. Rounded half away from zero to tenths with `oneDecimal`,
// otherwise to an integer.
TChartNumber VolumeAtLevel(const TTankChartPoints& points, TChartNumber level, bool oneDecimal);

// Where the points of an import came from. A file's last level is rounded before the number of rows
// is taken from it, the clipboard's is not.
enum class TPointSource { File, Clipboard };

// Puts the rows every 10 mm that the points describe into `table` with InsertRow: sorted, (0, 0) in
// front, duplicate levels dropped, then for k = 1 .. last level / 10 the interpolated volume at
// k × 10 mm. The zero point serves only as the lower end; the first row is at 10 mm.
void ResampleFixedDistance(TTankChartPoints points, bool oneDecimal, TPointSource source, TTankChart& table);

// The number of 10-mm rows the points (in ascending order) make, at most 2200.
int FixedDistanceRowCount(const TTankChartPoints& points);

// One block of a block transfer, rows counted from 1.
struct TBlockSpan {
    int LastRow = 0;
    int Rows = 0;
};
TBlockSpan NextBlock(int firstRow, int rowCount);
// The block of `rows` rows from `firstRow` (counted from 1) with the raw volumes, ready to be written.
TTankTableBlock MakeTableBlock(const TTankChart& table, int firstRow, int rows);

// ---------------------------------------------------------------------------------------------
// Checks and checksum

// The checksum the control unit reports for the table ("RT_ZC").
quint16 TankChartChecksum(const TTankChart& table);

// A table with rows must start with 0 mm / 0.
bool CheckZeroRow(const TTankChart& table);

struct TTankChartCheck {
    enum class TFinding { None, Error, Warning };
    bool Passed = true;
    TFinding Finding = TFinding::None;
    int Row = 0;  // counted from 1; 0 without a finding
    QString Message;
};

// The rules of a fixed-distance table: row r at r × 10 mm (an error), volumes in one direction (a
// warning, the check still passes). Reports the first error or the first warning.
TTankChartCheck CheckFixedDistanceTable(const TTankChart& table);

// Every raw volume must fit the row request; tables below 4.07 may hold larger ones.
TTankChartCheck CheckWritableVolumes(const TTankChart& table);

// The rows (counted from 0) that break the order of the table: a level not above the one before, a
// volume against the direction of the whole table, and in a fixed-distance table a level other than
// 10 mm per row. For showing them; the checks before a write are those above.
std::vector<int> RowsAgainstTheRules(const TTankChart& table);

// ---------------------------------------------------------------------------------------------
// Calculation of standard tank shapes

// The page index of the calculation dialog.
enum class TTankShape { HorizontalCylinder = 0, Vertical = 1 };

struct TTankCalculation {
    TTankShape Shape = TTankShape::HorizontalCylinder;
    int TableType = TankChart::kTypeSmall;
    // Points of a type-1 table; a type-2 table takes its count from the size.
    int PointCount = 10;
    TChartNumber MaxVolume = 0;
    // Diameter of a horizontal cylinder, height of a vertical tank, in mm.
    TChartNumber Size = 0;
};

namespace TankChart {
// Smaller tanks are refused: a diameter of 0 would give no volumes at all.
constexpr int kMinTankSizeMm = 10;
}  // namespace TankChart

bool TankSizeAccepted(TChartNumber size);
// The rows of a type-2 table for a tank of `size` mm: size / 10, at most 2200.
int FixedDistancePointCount(TChartNumber size);

// The volume of a lying cylinder of diameter `diameter` and full volume `volume` filled to `level`.
TChartNumber HorizontalCylinderVolume(TChartNumber level, TChartNumber diameter, TChartNumber volume);

// The points of the table; empty when the size is refused or a type-1 table has fewer than 2 points.
TTankChartPoints CalculateTankTable(const TTankCalculation& calculation);

// Empties the table and takes the calculated points, each level rounded to whole mm and each volume
// to the unit's step.
void InsertCalculatedPoints(TTankChart& table, const TTankChartPoints& points);

// ---------------------------------------------------------------------------------------------
// Texts

// The texts of the checks and messages above, in the active language.
QString TankChartText(const QString& key);
// The table behind TankChartText, for translation editing.
TTranslationTable& TankChartTextTable();
inline const QString kTankChartTextFile = QStringLiteral("unitTankChartTools.sil");
