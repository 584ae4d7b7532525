/*
 * Maps the protocol's source types and trigger bits to words, translation keys and descriptions,
 * and limits which triggers may be written. Each source type, or group of types, has a trigger
 * table. Each table entry gives the trigger's word and bit, the firmware version from which it is
 * written, and whether it is read-only. Written filters a table by firmware and read-only flag,
 * and the allowed masks, the offered lists and the descriptions are all built from that filtered
 * list. The rest checks a record's ranges before a write, builds a box's options word from its
 * settings, and translates option and condition values to and from words.
 */
#include "unitIOVocabulary.h"

#include <array>
#include <span>

namespace IOVocabulary {
namespace {

// The position in this array is the source type's number, so SourceTypeWord and SourceTypeFromWord
// read it in both directions.
constexpr std::array<const char*, kSourceTypeCount> kSourceTypeWords = {
    "DEACTIVATED",
    "TANK_INVENTORY",
    "TANK_INTERSTITIAL",
    "MAN_HOLE_SUMP",
    "DISPENSER_SUMP",
    "LEAK_SURVEIL_TANK",
    "LEAK_SURVEIL_PROD_PIPE",
    "LEAK_SURVEIL_DELIV_PIPE",
    "LEAK_SURVEIL_MAN_HOLE",
    "LEAK_SURVEIL_OIL_SEPARATOR",
    "OUTPUT_BOX",
};

// The firmware from which the later trigger bits are written.
constexpr TFirmwareVersion kAlways{0, 0};
// Each version below gates the entries that name it: such a trigger is written only from that
// firmware on.
constexpr TFirmwareVersion kFluidDetection{4, 4};
constexpr TFirmwareVersion kDensityTriggers = FirmwareGate::DensityConfig;
constexpr TFirmwareVersion kPipeTriggers = FirmwareGate::Loms;
constexpr TFirmwareVersion kLongHighLevel{4, 25};

// Per group of source types, the triggers in the order they are written.
constexpr TTriggerWord kLeakInput[] = {
    {"SURVEIL_SYS_ERROR", 1, kAlways, false},
    {"PRESSURE_VAC_RQST", 2, kAlways, false},
    {"PRESSURE_VAC_LOSS", 4, kAlways, false},
    {"FLUID_DETECTED", 8, kFluidDetection, false},
};
// This table serves both inputs and events of the oil separator. Its SUMP_HEIGHT entry is
// read-only, so it is never written and never appears among the offered triggers.
constexpr TTriggerWord kOilSeparator[] = {
    {"SURVEIL_SYS_ERROR", 1, kAlways, false},
    {"HIGH_LEVEL", 2, kAlways, false},
    {"LIGHT_FLUID_THICKNESS", 4, kAlways, false},
    {"SUMP_HEIGHT", 8, kAlways, true},
};
constexpr TTriggerWord kOutputBoxInput[] = {
    {"MAINTENANCE_MODE", 1, kAlways, false},
};
// Bits 2 to 8 do not occur in this table.
constexpr TTriggerWord kTankInventoryEvent[] = {
    {"PROBE_TERMINAL_ERROR", 1, kAlways, false},
    {"PRODUCT_VERY_LOW", 16, kAlways, false},
    {"PRODUCT_LOW", 32, kAlways, false},
    {"PRODUCT_HIGH", 64, kAlways, false},
    {"PRODUCT_VERY_HIGH", 128, kAlways, false},
    {"WATER_HIGH", 256, kAlways, false},
    {"WATER_VERY_HIGH", 512, kAlways, false},
    {"SUMP_DENSITY_LOW", 1024, kDensityTriggers, false},
    {"SUMP_DENSITY_HIGH", 2048, kDensityTriggers, false},
    {"PRODUCT_DENSITY_LOW", 4096, kDensityTriggers, false},
    {"PRODUCT_DENSITY_HIGH", 8192, kDensityTriggers, false},
};
constexpr TTriggerWord kInterstitialEvent[] = {
    {"PROBE_TERMINAL_ERROR", 1, kAlways, false}, {"MOUNTING_ERROR", 2, kAlways, false},
    {"PRODUCT_ALARM", 4, kAlways, false},        {"LEVEL_LOW", 32, kAlways, false},
    {"LEVEL_HIGH", 64, kAlways, false},
};
constexpr TTriggerWord kSumpEvent[] = {
    {"PROBE_TERMINAL_ERROR", 1, kAlways, false}, {"MOUNTING_ERROR", 2, kAlways, false},
    {"PRODUCT_ALARM", 4, kAlways, false},        {"LEVEL_HIGH", 64, kAlways, false},
    {"LEVEL_VERY_HIGH", 128, kAlways, false},    {"LEVEL_VERY_HIGH_72H", 256, kLongHighLevel, false},
};
constexpr TTriggerWord kLeakEvent[] = {
    {"SURVEIL_SYS_ERROR", 1, kAlways, false},       {"PRESSURE_VAC_RQST", 2, kAlways, false},
    {"PRESSURE_VAC_LOSS", 4, kAlways, false},       {"FLUID_DETECTED", 8, kFluidDetection, false},
    {"PRODUCT_DETECTED", 16, kPipeTriggers, false}, {"NO_PRESSURE_VAC", 32, kPipeTriggers, false},
    {"OVER_PRESSURE", 256, kPipeTriggers, false},
};

// Types 5 to 8 are the four LEAK_SURVEIL_ entries ahead of the oil separator word in
// kSourceTypeWords.
bool IsLeakSurveillance(int sourceType) {
    return sourceType >= 5 && sourceType <= 8;
}

std::span<const TTriggerWord> InputTriggers(int sourceType) {
    if (IsLeakSurveillance(sourceType))
        return kLeakInput;
    if (sourceType == kSourceOilSeparator)
        return kOilSeparator;
    if (sourceType == kSourceOutputBox)
        return kOutputBoxInput;
    // A type with no table offers no triggers, so its allowed mask is 0.
    return {};
}

std::span<const TTriggerWord> EventTriggers(int sourceType) {
    switch (sourceType) {
        case kSourceTankInventory:
            return kTankInventoryEvent;
        // Type 2 is TANK_INTERSTITIAL; types 3 and 4 are the two sump types, and both share one
        // table.
        case 2:
            return kInterstitialEvent;
        case 3:
        case 4:
            return kSumpEvent;
        case kSourceOilSeparator:
            return kOilSeparator;
        default:
            return IsLeakSurveillance(sourceType) ? std::span<const TTriggerWord>(kLeakEvent)
                                                  : std::span<const TTriggerWord>();
    }
}

// A trigger stays in the list only when it is not read-only and the firmware has reached its
// version; the table's order is kept.
QList<TTriggerWord> Written(std::span<const TTriggerWord> triggers, double firmware) {
    QList<TTriggerWord> written;
    for (const TTriggerWord& trigger : triggers) {
        if (!trigger.ReadOnly && FirmwareAtLeast(firmware, trigger.WrittenFrom))
            written.append(trigger);
    }
    return written;
}

int MaskOf(const QList<TTriggerWord>& triggers) {
    int mask = 0;
    // For example, the tank inventory triggers before the density gate give 1|16|32|...|512 =
    // 1009, and 16369 once the four density bits are added.
    for (const TTriggerWord& trigger : triggers) mask |= trigger.Bit;
    return mask;
}

// These are the upper bounds the *Writable checks use. The terminal and output bit counts fix how
// many numbers a description decodes from a mask.
constexpr int kMaxSourceDevices = 65535;
constexpr int kMaxTriggers = 16383;
constexpr int kMaxTargetOutput = 255;
constexpr int kTerminalBits = 16;
constexpr int kOutputBits = 8;

QString SourceTypeText(int sourceType, const TDescriptionTexts& texts) {
    // A type outside the table shows the error text instead of building a key.
    if (sourceType < 0 || sourceType >= kSourceTypeCount)
        return texts.Error;
    return texts.Protocol(SourceTypeKey(sourceType));
}

QString JoinedNumbers(const QList<int>& numbers, const QString& separator, const QString& none) {
    // An empty list shows the caller's `none` text rather than an empty string.
    if (numbers.isEmpty())
        return none;
    QStringList parts;
    for (int number : numbers) parts << QString::number(number);
    return parts.join(separator);
}

// The texts of the triggers set in `mask`, in the order the list offers them.
QString TriggerTexts(const QList<TTriggerWord>& offered, int mask, int sourceType, bool event,
                     const TDescriptionTexts& texts) {
    QStringList parts;
    for (const TTriggerWord& trigger : offered) {
        // A bit set in the mask but missing from `offered` is not shown.
        if (mask & trigger.Bit)
            parts << texts.Protocol(event ? EventTriggerKey(sourceType, trigger.Bit)
                                          : InputTriggerKey(sourceType, trigger.Bit));
    }
    return parts.isEmpty() ? texts.None : parts.join(QStringLiteral(", "));
}

int BitOf(std::span<const TTriggerWord> triggers, const QString& word) {
    for (const TTriggerWord& trigger : triggers) {
        // The comparison is exact and case-sensitive. An unknown word gives 0, which is also the
        // value of "no bit".
        if (word == QLatin1String(trigger.Word))
            return trigger.Bit;
    }
    return 0;
}

}  // namespace

QString SourceTypeWord(int sourceType) {
    if (sourceType < 0 || sourceType >= kSourceTypeCount)
        return {};
    return QString::fromLatin1(kSourceTypeWords[size_t(sourceType)]);
}

std::optional<int> SourceTypeFromWord(const QString& word) {
    // This is a linear search; it finds only exact, case-sensitive matches.
    for (int type = 0; type < kSourceTypeCount; ++type) {
        if (word == QLatin1String(kSourceTypeWords[size_t(type)]))
            return type;
    }
    return std::nullopt;
}

QList<TTriggerWord> WrittenInputTriggers(int sourceType, double firmware) {
    return Written(InputTriggers(sourceType), firmware);
}

QList<TTriggerWord> WrittenEventTriggers(int sourceType, double firmware) {
    return Written(EventTriggers(sourceType), firmware);
}

int InputTriggerBit(int sourceType, const QString& word) {
    return BitOf(InputTriggers(sourceType), word);
}

int EventTriggerBit(int sourceType, const QString& word) {
    return BitOf(EventTriggers(sourceType), word);
}

int AllowedInputTriggerMask(int sourceType, double firmware) {
    return MaskOf(WrittenInputTriggers(sourceType, firmware));
}

int AllowedEventTriggerMask(int sourceType, double firmware) {
    return MaskOf(WrittenEventTriggers(sourceType, firmware));
}

QString SourceTypeKey(int sourceType) {
    // For example, SourceTypeKey(3) gives "SRC_TYPE_3" and EventTriggerKey(1, 16) gives
    // "OUTP_TRG_1_16".
    return QStringLiteral("SRC_TYPE_%1").arg(sourceType);
}

QString InputTriggerKey(int sourceType, int bit) {
    return QStringLiteral("INP_TRG_%1_%2").arg(sourceType).arg(bit);
}

QString EventTriggerKey(int sourceType, int bit) {
    return QStringLiteral("OUTP_TRG_%1_%2").arg(sourceType).arg(bit);
}

QList<int> InputSourceTypesOffered() {
    // The output box type is not offered for inputs, although InputTriggers has a table for it.
    return {kSourceDeactivated, 5, 6, 7, 8, kSourceOilSeparator};
}

QList<int> NumbersOfMask(int mask, int count) {
    QList<int> numbers;
    for (int number = 1; number <= count; ++number) {
        // For example, mask 10 with count 16 gives {2, 4}; bits above `count` are ignored.
        if (mask & (1 << (number - 1)))
            numbers << number;
    }
    return numbers;
}

bool InputConfigWritable(const TInputConfig& config) {
    // A record that fails any one range check is left out of a write rather than clamped.
    return config.SourceType >= 0 && config.SourceType < kSourceTypeCount && config.SourceDevices >= 0 &&
           config.SourceDevices <= kMaxSourceDevices && config.Triggers >= 0 &&
           config.Triggers <= kMaxTriggers &&
           (config.ActiveCondition == kActiveClosed || config.ActiveCondition == kActiveOpen);
}

bool EventConfigWritable(const TEventConfig& config) {
    // TargetBox 0 passes this check; the description shows it as "none".
    return config.SourceType >= 0 && config.SourceType < kSourceTypeCount && config.SourceDevices >= 0 &&
           config.SourceDevices <= kMaxSourceDevices && config.Triggers >= 0 &&
           config.Triggers <= kMaxTriggers && config.TargetBox >= 0 && config.TargetBox <= kIOBoxCount &&
           config.TargetOutput >= 0 && config.TargetOutput <= kMaxTargetOutput;
}

QString InputDescription(const TInputConfig& config, double firmware, const TDescriptionTexts& texts) {
    const int type = config.SourceType;
    if (type == kSourceDeactivated)
        return SourceTypeText(type, texts) + QStringLiteral(". ") + texts.ClickHere;
    const QString lineBreak = QStringLiteral("\n");
    QString text = SourceTypeText(type, texts) + QStringLiteral("; ");
    // An output box's line names the box number without a line break; any other type breaks the
    // line before the terminal numbers.
    text += type == kSourceOutputBox ? texts.OutputBoxNo : lineBreak + texts.TerminalNo;
    text += QLatin1Char(' ') + JoinedNumbers(NumbersOfMask(config.SourceDevices, kTerminalBits),
                                             QStringLiteral(","), texts.None);
    const QList<TTriggerWord> offered = WrittenInputTriggers(type, firmware);
    text += QStringLiteral("; ") + lineBreak + texts.Trigger + QStringLiteral(": ") +
            TriggerTexts(offered, config.Triggers & MaskOf(offered), type, false, texts);
    text += QStringLiteral("; ") + lineBreak;
    if (config.ActiveCondition == kActiveOpen)
        text += texts.InputOpen;
    else if (config.ActiveCondition == kActiveClosed)
        text += texts.InputClosed;
    else
        text += texts.Error;
    return text;
}

QString EventDescription(const TEventConfig& config, double firmware, const TDescriptionTexts& texts) {
    const int type = config.SourceType;
    if (type == kSourceDeactivated)
        return SourceTypeText(type, texts) + QStringLiteral(". ") + texts.ClickHere;
    const QString next = QStringLiteral(";\n");
    const QString colon = QStringLiteral(": ");
    // An output box source shows no type name, so its text starts with the ";\n" separator.
    QString text = type == kSourceOutputBox ? QString() : SourceTypeText(type, texts);
    text +=
        next + texts.TerminalNo + colon +
        JoinedNumbers(NumbersOfMask(config.SourceDevices, kTerminalBits), QStringLiteral(","), texts.None);
    const QList<TTriggerWord> offered = WrittenEventTriggers(type, firmware);
    text += next + texts.Trigger + colon +
            TriggerTexts(offered, config.Triggers & MaskOf(offered), type, true, texts);
    text += next + texts.OutputBoxNo + colon;
    if (config.TargetBox == 0)
        text += texts.None;
    else if (config.TargetBox >= 1 && config.TargetBox <= kIOBoxCount)
        text += QString::number(config.TargetBox);
    else
        text += texts.Error;
    // For example, TargetOutput 5 lists relays "1, 3".
    text += next + texts.Relays + colon +
            JoinedNumbers(NumbersOfMask(config.TargetOutput, kOutputBits), QStringLiteral(", "), texts.None);
    return text;
}

int IOBoxSerialDigits(double firmware) {
    return FirmwareAtLeast(firmware, FirmwareGate::NarrowLimits) ? 7 : 6;
}

int MaxIOBoxSerialNo(double firmware) {
    // Below 4.07 the unit takes nine digits, and a number read is written back whole.
    return FirmwareAtLeast(firmware, FirmwareGate::NarrowLimits) ? 1999999 : 999999999;
}

int ComposeOptions(int reference, bool outputActiveAfterTimeOut, bool failsafe, bool relayDelay) {
    // The three option bits are cleared first and then set from the flags, while every other bit
    // of the reference is kept.
    int options = reference & ~(kOptionAlarmAfterTimeOut | kOptionFailsafe | kOptionRelayDelay);
    if (outputActiveAfterTimeOut)
        options |= kOptionAlarmAfterTimeOut;
    if (failsafe)
        options |= kOptionFailsafe;
    if (relayDelay)
        options |= kOptionRelayDelay;
    // Only the low 16 bits are kept. For example, a reference of 0x10000 with all three flags
    // false gives 0.
    return options & 0xFFFF;
}

QString ActiveConditionWord(int condition) {
    // Any value other than kActiveOpen, including one that is out of range, gives "Closed".
    return condition == kActiveOpen ? QStringLiteral("Open") : QStringLiteral("Closed");
}

std::optional<int> ActiveConditionFromWord(const QString& word) {
    // Matching is exact and case-sensitive; any other word gives nullopt.
    if (word == QLatin1String("Open"))
        return kActiveOpen;
    if (word == QLatin1String("Closed"))
        return kActiveClosed;
    return std::nullopt;
}

QString TimeOutActionWord(int options) {
    return (options & kOptionAlarmAfterTimeOut) ? QStringLiteral("Alarm") : QStringLiteral("Silence");
}

QString WorkModeWord(int options) {
    return (options & kOptionFailsafe) ? QStringLiteral("Failsafe") : QStringLiteral("Standard");
}

std::optional<int> TimeOutActionBit(const QString& word) {
    if (word == QLatin1String("Alarm"))
        return kOptionAlarmAfterTimeOut;
    // "Silence" returns 0, which the optional keeps apart from an unknown word.
    if (word == QLatin1String("Silence"))
        return 0;
    return std::nullopt;
}

std::optional<int> WorkModeBit(const QString& word) {
    if (word == QLatin1String("Failsafe"))
        return kOptionFailsafe;
    if (word == QLatin1String("Standard"))
        return 0;
    return std::nullopt;
}

}  // namespace IOVocabulary
