/*
 * Implements the alarm threshold rules as plain functions without state. They give the slots each
 * probe kind carries, map tank slots to sensor indices and pack the units code. They also scale
 * between raw and shown thresholds and give the firmware-dependent density limits.
 */
#include "unitAlarmLimits.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kProductBit = 1;
constexpr int kWaterBit = 2;
// Codes above this one name m³.
constexpr int kHighestLitreCode = 3;
constexpr int kVeryHighSensorIndex = 4;

constexpr double kNarrowDensityOffset = 5.0;
constexpr double kMediumDensityOffset = 10.0;
constexpr double kWideDensityOffset = 50.0;
}  // namespace

bool HasAlarmThresholds(int kind) {
    return !AlarmSlots(kind).isEmpty();
}

QList<TAlarmSlot> AlarmSlots(int kind) {
    using S = TAlarmSlot;
    // Kinds not listed get an empty list, which makes HasAlarmThresholds false and leaves
    // SensorAlarmTestCodes empty.
    switch (kind) {
        case ProbeTamoStick:
            return {S::Units,          S::ProductVeryHigh, S::ProductHigh, S::ProductLow,
                    S::ProductVeryLow, S::WaterVeryHigh,   S::WaterHigh};
        case ProbeInterstitial:
            return {S::ProductHigh, S::ProductLow};
        case ProbeManholeSump:
        case ProbeDispenserSump:
            return {S::ProductVeryHigh, S::ProductHigh};
        case ProbePressure:
            return {S::ProductVeryHigh, S::ProductHigh, S::ProductLow, S::ProductVeryLow};
        default:
            return {};
    }
}

int SensorAlarmIndex(TAlarmSlot slot) {
    if (slot < TAlarmSlot::ProductVeryHigh || slot > TAlarmSlot::ProductVeryLow)
        return -1;
    // Reverses the product slots: ProductVeryHigh (1) gives 4 + 1 − 1 = 4, ProductVeryLow (4)
    // gives 4 + 1 − 4 = 1. Units and the water slots fall outside and give −1.
    return kVeryHighSensorIndex + 1 - TankAlarmIndex(slot);
}

int EncodeAlarmUnits(const TAlarmUnits& units) {
    const int code = (units.ProductInVolume ? kProductBit : 0) + (units.WaterInVolume ? kWaterBit : 0);
    // The offset of 3 for m³ is added only when a bit is set, so m³ with both in mm still encodes
    // as 0. Example: product in volume, water in mm, m³ gives 1 + 3 = 4.
    return units.CubicMetres && code > 0 ? code + kHighestLitreCode : code;
}

TAlarmUnits DecodeAlarmUnits(double code) {
    // A NaN or infinite code decodes as 0, both in mm. 5.6 rounds to 6, which is above 3, so
    // CubicMetres is set and 3 leaves both bits.
    int bits = std::isfinite(code) ? int(std::lround(code)) : 0;
    TAlarmUnits units;
    if (bits > kHighestLitreCode) {
        units.CubicMetres = true;
        bits -= kHighestLitreCode;
    }
    units.ProductInVolume = (bits & kProductBit) != 0;
    units.WaterInVolume = (bits & kWaterBit) != 0;
    return units;
}

double AlarmDisplayFactor(int kind, bool inVolume, bool cubicMetres) {
    if (kind == ProbePressure)
        return kPressureFactor;
    // Only a tank probe counting in volume in m³ scales by 0.1; every other case that is not
    // pressure shows the raw value.
    return kind == ProbeTamoStick && inVolume && cubicMetres ? kCubicMetreFactor : 1.0;
}

double ShownAlarmLimit(int kind, double raw, double factor) {
    if (kind == ProbeTamoStick)
        raw = std::min(raw, kMaxShownTankLimit);
    return raw * factor;
}

double RawAlarmLimit(double shown, double factor) {
    // Rounds to the nearest whole count. Shown 12.3 with factor 0.1 divides to just under 123 and
    // rounds to 123.
    return double(std::llround(shown / factor));
}

bool AlarmTestAvailable(int kind, double firmware) {
    if (kind == ProbeTamoStick)
        return FirmwareAtLeast(firmware, FirmwareGate::TankAlarmTest);
    return HasAlarmThresholds(kind) && FirmwareAtLeast(firmware, FirmwareGate::SensorAlarmTest);
}

QList<int> SensorAlarmTestCodes(int kind) {
    QList<int> codes;
    // A tank probe gets no codes here; its alarm test is gated separately by TankAlarmTest.
    if (kind == ProbeTamoStick)
        return codes;
    for (const TAlarmSlot slot : AlarmSlots(kind)) {
        // Skips −1, so only the four product slots a kind carries yield codes.
        if (const int index = SensorAlarmIndex(slot); index > 0)
            codes << index;
    }
    return codes;
}

int ClampDensityLimit(int value) {
    // 0 passes through as no alarm; 300 becomes 400 and 1500 becomes 1200.
    return value == 0 ? 0 : std::clamp(value, kMinDensityLimit, kMaxDensityLimit);
}

double DensityOffsetLimit(double firmware) {
    // The widest gate is checked first, so firmware past both gates gets ±50.0.
    if (FirmwareAtLeast(firmware, FirmwareGate::WideDensityOffset))
        return kWideDensityOffset;
    if (FirmwareAtLeast(firmware, FirmwareGate::MediumDensityOffset))
        return kMediumDensityOffset;
    return kNarrowDensityOffset;
}

double ClampDensityOffset(double value, double firmware) {
    const double limit = DensityOffsetLimit(firmware);
    return std::clamp(value, -limit, limit);
}
