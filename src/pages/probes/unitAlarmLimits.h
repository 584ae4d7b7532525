#pragma once

#include <QList>
#include <array>

#include "TamoDomain.h"

// The alarm thresholds a control unit keeps per probe terminal, as the alarm dialogs show and write
// them: the units code of a tank, which threshold travels with which request index, how a raw value
// is shown, and the limits of the density alarms.

// The firmware from which the alarm dialogs offer what they offer, beside the gates every layer shares.
namespace FirmwareGate {
// Alarm thresholds in cubic metres, and alarm tests of the terminals that are no TAMO-Stick.
constexpr TFirmwareVersion AlarmCubicMetres{4, 7};
constexpr TFirmwareVersion SensorAlarmTest{4, 7};
constexpr TFirmwareVersion WideDensityOffset{4, 16};
}  // namespace FirmwareGate

// ---- Level and volume alarms

// The thresholds of one terminal in the order they travel; the value is the tank request index.
enum class TAlarmSlot : quint8 {
    Units = 0,
    ProductVeryHigh = 1,
    ProductHigh = 2,
    ProductLow = 3,
    ProductVeryLow = 4,
    WaterVeryHigh = 5,
    WaterHigh = 6,
};
constexpr int kAlarmSlotCount = 7;

// The kinds whose thresholds the alarm dialog edits.
bool HasAlarmThresholds(int kind);
// The slots read and written for `kind`, in request order; empty for a kind without thresholds.
QList<TAlarmSlot> AlarmSlots(int kind);
// The index of "RT_A"/"PT_A" (0..6).
constexpr int TankAlarmIndex(TAlarmSlot slot) {
    return int(slot);
}
// The index of "RT_Ax"/"PT_Ax": very high 4, high 3, low 2, very low 1; -1 for the others.
int SensorAlarmIndex(TAlarmSlot slot);

// Where the thresholds of a tank are counted: in mm or in the volume unit, litres or m³.
struct TAlarmUnits {
    bool ProductInVolume = false;
    bool WaterInVolume = false;
    bool CubicMetres = false;

    friend bool operator==(const TAlarmUnits&, const TAlarmUnits&) = default;
};
// 0 both in mm, 1 product in litres, 2 water in litres, 3 both in litres, 4..6 the same in m³.
int EncodeAlarmUnits(const TAlarmUnits& units);
// A code as the unit stores it, rounded; both thresholds in mm never name a volume unit (litres).
TAlarmUnits DecodeAlarmUnits(double code);

// In m³ the control unit counts tenths of a cubic metre.
constexpr double kCubicMetreFactor = 0.1;
// A pressure threshold is held in thousandths of a mbar.
constexpr double kPressureFactor = 0.001;
// A tank threshold larger than this is shown as this.
constexpr double kMaxShownTankLimit = 999999.0;

// Shown = raw × factor.
double AlarmDisplayFactor(int kind, bool inVolume, bool cubicMetres);
// The value shown for a raw threshold (a tank's cut to kMaxShownTankLimit first).
double ShownAlarmLimit(int kind, double raw, double factor);
// The whole raw number the unit takes for a shown value, so that its read-back compares equal.
double RawAlarmLimit(double shown, double factor);

// "&Test Alarms..." of the alarm dialog.
bool AlarmTestAvailable(int kind, double firmware);
// The codes the alarm test of a terminal that is no TAMO-Stick offers besides "no alarm" (0).
QList<int> SensorAlarmTestCodes(int kind);

// ---- Density alarms of a TAMO-Stick

// "RT_Tx" indices in the order read and written: product high, product low, sump high, sump low.
constexpr std::array<int, 4> kDensityLimitOrder{6, 7, 2, 3};
// "RT_J" selectors: the product offset travels with 1, the sump offset with 0.
constexpr int kProductDensityOffset = 1;
constexpr int kSumpDensityOffset = 0;
constexpr int kMinDensityLimit = 400;
constexpr int kMaxDensityLimit = 1200;

// 0 (no alarm) stays; anything else is pulled into 400..1200 g/l.
int ClampDensityLimit(int value);
// ±5.0 g/l, from 4.13 ±10.0, from 4.16 ±50.0.
double DensityOffsetLimit(double firmware);
double ClampDensityOffset(double value, double firmware);
