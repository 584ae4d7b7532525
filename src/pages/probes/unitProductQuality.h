#pragma once

#include <QList>
#include <QString>
#include <span>

#include "TamoDomain.h"

class TTranslationTable;

// The products a TAMO-Stick terminal can be set to: the product quality codes the control unit
// knows, by the firmware that knows them, with their names in the interface languages. The probes
// page offers them; the configuration files store the codes.

namespace ProductQuality {
constexpr int NotConfigured = 0;
constexpr int LightFluid = 98;
// Described by a density and a thermal expansion coefficient of its own instead of a code.
constexpr int FreelyConfigured = 99;
// What "RT_Q" and "PT_Q" carry.
constexpr int MaxCode = 255;
}  // namespace ProductQuality

struct TProductQuality {
    int Code = 0;
    // The key of the name in the translation table; also its native text.
    const char* Key = "";
    // The firmware from which the control unit takes the code; {0, 0}: always.
    TFirmwareVersion OfferedFrom;
};

// The longest product list the probes page is laid out for.
constexpr int cMaxProdQual = 18;

// Every product quality, in the order the lists show them.
std::span<const TProductQuality> ProductQualityTable();
// The entry of `code`; null for a code the table does not hold.
const TProductQuality* FindProductQuality(int code);
// The entries a control unit with `firmware` takes, in table order.
QList<TProductQuality> OfferedProductQualities(double firmware);
bool ProductQualityOffered(int code, double firmware);

// The name of `code` in the active language; empty for a code the table does not hold.
QString ProductQualityText(int code);
// The table behind the names, for translation editing.
TTranslationTable& ProductQualityTextTable();
inline const QString kProductQualityTextFile = QStringLiteral("unitProductQuality.sil");

// ---- Free products (quality 99)

// What the control unit takes for the density of a free product, in kg per litre ("PT_X").
struct TDensityRange {
    double Lowest = 0.0;
    double Highest = 0.0;
    bool Contains(double density) const { return density >= Lowest && density <= Highest; }
};
TDensityRange FreeProductDensityRange(double firmware);
// What the control unit takes for the thermal expansion coefficient, in per mille per °C ("PT_Y").
constexpr double kMinExpansionCoefficient = 0.0;
constexpr double kMaxExpansionCoefficient = 1.9999;

// ---- Product names ("PT_B")

constexpr int kMaxProductNameLength = 16;
// A character the request line carries unchanged: one byte of Latin-1, but none of the control
// characters below the blank and no DEL (a line break would end the request early and start another
// one). A unit that answers with bytes 0x80..0x9F gets them back as they came.
bool IsProductNameCharacter(QChar c);
// The whole name is short enough and every character is carried.
bool IsSendableProductName(const QString& name);
