/*
 * Keeps the product quality codes in one constant table, in list order. Each entry carries its
 * native name as the translation key and the firmware from which it is offered. Lookups scan the
 * table by code, and the offered list and the single-code check both filter on the same
 * OfferedFrom gate, so they agree for every code. Names come through one static translation table
 * that is built on first use. The rest checks free-product densities and product names against
 * what the control unit's requests take.
 */
#include "unitProductQuality.h"

#include <algorithm>
#include <array>

#include "unitLanguageDispatcher.h"
#include "unitTranslationTable.h"

namespace {

// The order here is the order the lists show, with codes 98 and 99 placed last after 14.
constexpr std::array kProductQualities{
    TProductQuality{ProductQuality::NotConfigured, "- nicht konfiguriert -", {}},
    TProductQuality{1, "Normalkraftstoff", {}},
    TProductQuality{2, "Superkraftstoff (<E10)", {}},
    TProductQuality{3, "Dieselkraftstoff", {}},
    TProductQuality{4, "Biodiesel", FirmwareGate::FreeProduct},
    TProductQuality{5, "Jet A / Jet A-1", FirmwareGate::AviationFuels},
    TProductQuality{6, "Jet B", FirmwareGate::AviationFuels},
    TProductQuality{7, "Av Gas", FirmwareGate::AviationFuels},
    TProductQuality{8, "E10-E20", FirmwareGate::EthanolBlends},
    TProductQuality{9, "E21-E40", FirmwareGate::EthanolBlends},
    TProductQuality{10, "E41-E60", FirmwareGate::EthanolBlends},
    TProductQuality{11, "E61-E80", FirmwareGate::EthanolBlends},
    TProductQuality{12, "E81-E100", FirmwareGate::EthanolBlends},
    TProductQuality{13, "AdBlue", FirmwareGate::EthanolBlends},
    TProductQuality{14, "LPG", FirmwareGate::LiquefiedGas},
    TProductQuality{ProductQuality::LightFluid, "Leichtflüssigkeit", FirmwareGate::LightFluid},
    TProductQuality{ProductQuality::FreelyConfigured, "- frei konfiguriert -", FirmwareGate::FreeProduct},
};
// The lists are laid out for this many entries; a longer table is caught here, not at run time.
static_assert(kProductQualities.size() <= cMaxProdQual, "Implementation Error: Increase cMaxProdQual");

// Only the upper density limit depends on firmware: 0.89 kg/l before HeavyProduct and 1.2 from it
// on, with 0.6 as the lower limit in both cases.
constexpr double kLightestFreeProduct = 0.6;
constexpr double kHeaviestLightProduct = 0.89;
constexpr double kHeaviestFreeProduct = 1.2;

// For example, 'A' (0x41) and 'ü' (0xFC) pass, while a tab (0x09), DEL (0x7F) and '€' (0x20AC) are
// refused.
constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kDelete = 0x7F;
constexpr char16_t kLastLatin1 = 0xFF;

TLinkedTranslationTable& Texts() {
    // The dispatcher is created first inside the constructor, so it outlives the holder.
    static TLinkedTranslationTable texts(kProductQualityTextFile, QStringLiteral("unitProductQuality"));
    return texts;
}

}  // namespace

std::span<const TProductQuality> ProductQualityTable() {
    return kProductQualities;
}

const TProductQuality* FindProductQuality(int code) {
    const auto* found = std::find_if(kProductQualities.begin(), kProductQualities.end(),
                                     [code](const TProductQuality& entry) { return entry.Code == code; });
    // The result points into the constant table and stays valid for the program's lifetime.
    return found == kProductQualities.end() ? nullptr : found;
}

QList<TProductQuality> OfferedProductQualities(double firmware) {
    QList<TProductQuality> offered;
    // Entries are copied in table order; each entry whose gate is reached is kept.
    for (const TProductQuality& entry : kProductQualities) {
        if (FirmwareAtLeast(firmware, entry.OfferedFrom))
            offered.append(entry);
    }
    return offered;
}

bool ProductQualityOffered(int code, double firmware) {
    const TProductQuality* entry = FindProductQuality(code);
    // A code the table lacks is never offered, whatever the firmware.
    return entry && FirmwareAtLeast(firmware, entry->OfferedFrom);
}

QString ProductQualityText(int code) {
    const TProductQuality* entry = FindProductQuality(code);
    // A code outside the table returns an empty string without touching the translation table.
    return entry ? Texts().Table().Text(QString::fromUtf8(entry->Key)) : QString();
}

TTranslationTable& ProductQualityTextTable() {
    return Texts().Table();
}

TDensityRange FreeProductDensityRange(double firmware) {
    return {kLightestFreeProduct, FirmwareAtLeast(firmware, FirmwareGate::HeavyProduct)
                                      ? kHeaviestFreeProduct
                                      : kHeaviestLightProduct};
}

bool IsProductNameCharacter(QChar c) {
    const char16_t code = c.unicode();
    // The range is 0x20..0xFF with 0x7F left out.
    return code >= kFirstPrintable && code != kDelete && code <= kLastLatin1;
}

bool IsSendableProductName(const QString& name) {
    // Length counts UTF-16 units. Every accepted character is a single unit of at most 0xFF, so 16
    // also bounds the bytes sent. An empty name passes.
    return name.size() <= kMaxProductNameLength &&
           std::all_of(name.begin(), name.end(), IsProductNameCharacter);
}
