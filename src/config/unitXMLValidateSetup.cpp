/*
 * Walks a configuration document from the top down and throws at the first deviation from the
 * expected structure. Count is the single building block: it checks how often a parent's direct
 * children of one name occur against a minimum and a maximum, and it runs a rule on each. The
 * rules are nested lambdas that call Count again, so the calls in ValidateSetup mirror the tree of
 * elements. Elements that no rule names are never looked at. The target firmware is passed down to
 * CheckTankTable, the only place where it changes a limit.
 */
#include "unitXMLValidateSetup.h"

#include <QStringList>
#include <cstring>
#include <functional>

#include "TamoDomain.h"
#include "unitXMLTools.h"

namespace {

using TRule = std::function<void(pugi::xml_node)>;

constexpr int kMinTableRows = 10;
constexpr int kSmallTableRows = 128;
constexpr int kLargeTableRows = 2200;
constexpr int kLargeTableType = 2;
constexpr int kOldestProgram = 3;
constexpr int kNewestProgram = 4;

// Counts the direct children named `name`, applying `rule` to each as it is counted.
void Count(pugi::xml_node parent, const char* name, int minimum, int maximum, const TRule& rule = {}) {
    int count = 0;
    // Children are visited in document order, and each rule runs before the next sibling is
    // counted, so a failure inside the first child is reported before any excess of siblings. An
    // excess throws as soon as the count passes maximum, without running the rule on that child;
    // too few is only known after the loop.
    for (pugi::xml_node child = parent.child(name); child; child = child.next_sibling(name)) {
        if (++count > maximum)
            throw ETooManyTagsException(QString::fromLatin1(name));
        if (rule)
            rule(child);
    }
    if (count < minimum)
        throw ETooFewTagsException(QString::fromLatin1(name));
}

void Leaves(pugi::xml_node parent, std::initializer_list<const char*> names) {
    // Each of the names must occur exactly once.
    for (const char* name : names) Count(parent, name, 1, 1);
}

void CheckName(pugi::xml_node name) {
    if (XmlTools::ValueOf(name) != QLatin1String(XmlTools::kProgramName))
        throw EInvalidProgramException(ValidateSetupText::kNotOurs);
}

void CheckVersion(pugi::xml_node version) {
    // Example: "4.0.7 beta" splits into "4", "0" and "7 beta", and the third field is cut at its
    // first blank, giving 4, 0 and 7, which passes. "4.0" lacks a third field, and that empty text
    // fails toInt. Fields after the third are ignored.
    const QStringList fields = XmlTools::ValueOf(version).split(QLatin1Char('.'));
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        QString field = i < fields.size() ? fields[i] : QString();
        if (i == 2)
            field = field.section(QLatin1Char(' '), 0, 0);
        bool ok = false;
        numbers[i] = field.toInt(&ok);
        if (!ok)
            throw EInvalidProgramException(ValidateSetupText::kInvalidVersion);
    }
    // "5.0.0" is reported as newer; "2.9.1" is reported as an invalid version.
    if (numbers[0] > kNewestProgram)
        throw EInvalidProgramException(ValidateSetupText::kNewerVersion);
    if (numbers[0] < kOldestProgram || numbers[1] < 0 || numbers[2] < 0)
        throw EInvalidProgramException(ValidateSetupText::kInvalidVersion);
}

void CheckProduct(pugi::xml_node product) {
    // There are two product forms. With a QUALITY_CODE, DENSITY and THERMAL_EXP_COEFF are
    // forbidden; without one, both are required. NAME and PRODUCT_CODE are required in either
    // case.
    if (product.child("QUALITY_CODE")) {
        Count(product, "QUALITY_CODE", 1, 1);
        Count(product, "DENSITY", 0, 0);
        Count(product, "THERMAL_EXP_COEFF", 0, 0);
    } else {
        Count(product, "DENSITY", 1, 1);
        Count(product, "THERMAL_EXP_COEFF", 1, 1);
    }
    Leaves(product, {"NAME", "PRODUCT_CODE"});
}

void CheckTankTable(pugi::xml_node table, double firmware) {
    bool typeOk = false;
    const int type = XmlTools::ValueOf(table.child("TKTAB_TYPE")).toInt(&typeOk);
    // A TKTAB_TYPE that is absent or not a number counts as not large.
    const bool large =
        typeOk && type == kLargeTableType && FirmwareAtLeast(firmware, FirmwareGate::LargeTable);
    // The zero row a large table starts with comes on top of its points.
    const int limit = (large ? kLargeTableRows : kSmallTableRows) + 1;
    // A table without any ROW is not counted. Once one is present it needs between 10 and 2201
    // rows if large, or between 10 and 129 otherwise.
    if (table.child(XmlTools::kRow))
        Count(table, XmlTools::kRow, kMinTableRows, limit);
}

void CheckLevelTerminal(pugi::xml_node terminal, const char* numberName, double firmware) {
    // numberName is NUMBER for a TANK and PROBE_TERMINAL_NO for a TAMO_STICK; the rest of the
    // check is the same for both.
    Count(terminal, numberName, 1, 1);
    Count(terminal, "PROBE", 1, 1, [](pugi::xml_node probe) { Leaves(probe, {"SERIALNO", "OFFSET"}); });
    Count(terminal, "PRODUCT", 1, 1, CheckProduct);
    // ALARMS is optional, but when present it must hold both alarm groups with every one of their
    // levels.
    Count(terminal, "ALARMS", 0, 1, [](pugi::xml_node alarms) {
        Count(alarms, "PRODUCTALARMS", 1, 1, [](pugi::xml_node product) {
            Leaves(product, {"UNITS", "VERY_HIGH", "HIGH", "LOW", "VERY_LOW"});
        });
        Count(alarms, "WATERALARMS", 1, 1, [](pugi::xml_node water) {
            Leaves(water, {"UNITS", "VERY_HIGH", "HIGH"});
        });
    });
    Count(terminal, "TANKTABLE", 1, 1, [firmware](pugi::xml_node table) { CheckTankTable(table, firmware); });
    Leaves(terminal, {"REF_TEMPERATURE", "PERM_FILLING_RATE"});
    Count(terminal, "DELIVERY_THRESHOLD", 0, 1);
}

TRule SensorTerminal(std::initializer_list<const char*> alarms) {
    // The names are copied into a vector because the initializer_list's array lives only until
    // this call returns, while the returned rule runs later.
    const std::vector<const char*> names(alarms);
    return [names](pugi::xml_node terminal) {
        Leaves(terminal, {"PROBE_TERMINAL_NO", "SERIALNO"});
        // The inner lambda refers to the outer rule's own copy of names, which lives as long as
        // that rule.
        Count(terminal, "ALARMS", 0, 1, [&names](pugi::xml_node node) {
            for (const char* name : names) Count(node, name, 1, 1);
        });
    };
}

}  // namespace

void ValidateSetup(const pugi::xml_document& doc, double targetFirmware) {
    Count(doc, XmlTools::kRoot, 1, 1, [targetFirmware](pugi::xml_node root) {
        // PROGRAM is checked first, so a file from another program or from a newer version is
        // reported before any other child of the root is examined.
        Count(root, "PROGRAM", 1, 1, [](pugi::xml_node program) {
            Count(program, "NAME", 1, 1, CheckName);
            Count(program, "VERSION", 1, 1, CheckVersion);
        });
        Count(root, "CONTROL_UNIT", 1, 1, [](pugi::xml_node unit) {
            Count(unit, "HARDWARE_VERSION", 0, 1);
            Count(unit, "SOFTWARE_VERSION", 0, 1);
            Count(unit, "HOSTCODE", 1, 1);
            for (const char* name :
                 {"COMM_ADRESS", "EXT_INTERFACE", "RF_MODE", "RF_TIMEOUT", "PROBE_PROTOCOL_TYPE"})
                Count(unit, name, 0, 1);
        });
        Count(root, "DATE_TIME", 0, 1, [](pugi::xml_node date) { Count(date, "DAYLIGHT_SAVING", 1, 1); });
        // Each terminal kind is bounded by kTerminalCount on its own.
        Count(root, "TANK", 0, kTerminalCount,
              [targetFirmware](pugi::xml_node tank) { CheckLevelTerminal(tank, "NUMBER", targetFirmware); });
        Count(root, "TAMO_STICK", 0, kTerminalCount, [targetFirmware](pugi::xml_node stick) {
            CheckLevelTerminal(stick, "PROBE_TERMINAL_NO", targetFirmware);
        });
        Count(root, "INTERSTITIAL", 0, kTerminalCount, SensorTerminal({"HIGH", "LOW"}));
        Count(root, "TANK_SUMP", 0, kTerminalCount, SensorTerminal({"VERY_HIGH", "HIGH"}));
        Count(root, "DISPENSER_SUMP", 0, kTerminalCount, SensorTerminal({"VERY_HIGH", "HIGH"}));
    });
}
