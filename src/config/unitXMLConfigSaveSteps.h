#pragma once

// What the three parts of the save's walk share: the request indices and counts it uses and the
// element and status text of each probe terminal kind. Internal to the configuration library.

#include "TamoDomain.h"
#include "unitXMLTools.h"

namespace XmlSave {

using XmlTools::AppendLeaf;
using XmlTools::FormatBoolean;
using XmlTools::FormatFixed;
using XmlTools::FormatInteger;

inline constexpr int kInputBoxType = 0;
inline constexpr int kOutputBoxType = 1;
inline constexpr int kOutputsPerBox = 8;
inline constexpr int kLargeTableType = 2;
inline constexpr int kBlockRows = 25;
// The row a large table starts with, as the file has always carried it.
inline const QString kZeroRow = QStringLiteral("   0;        0");
inline constexpr int kMicrobarPerMillibar = 1000;
inline constexpr int kFreeProduct = 99;
inline constexpr int kProductDensity = 1;
inline constexpr int kSumpDensity = 0;
// Indices of the alarm limits read into the file.
inline constexpr int kTankAlarmUnits = 0;
inline constexpr int kProductDensityHigh = 6;
inline constexpr int kProductDensityLow = 7;
inline constexpr int kSumpDensityHigh = 2;
inline constexpr int kSumpDensityLow = 3;
inline constexpr int kSensorVeryHigh = 4;
inline constexpr int kSensorHigh = 3;
inline constexpr int kSensorLow = 2;
inline constexpr int kSensorVeryLow = 1;

struct TKindEntry {
    const char* Element;
    const char* StatusKey;
};
// Per probe terminal kind: its element and the key of its status text.
inline constexpr TKindEntry kKinds[kProbeKindCount] = {
    {"TAMO_STICK", "Tank"},
    {"INTERSTITIAL", "Interstitial"},
    {"TANK_SUMP", "Tank Sump"},
    {"DISPENSER_SUMP", "Dispenser Sump"},
    {"LOMS_PRODUCT_PIPE", "LOMS Product Pipe"},
    {"LOMS_TANK", "LOMS Tank"},
    {"SLUDGE", "TAMO-Sludge"},
    {"DRK_PRESSURE", "DRK-Pressure"},
    {"TAMO_STICK_TEMP", "TAMO-Stick Temp"},
};

}  // namespace XmlSave
