// The load's walk through the document: which element writes what, and the check of each value.
#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "unitIOVocabulary.h"
#include "unitTamoServiceProtokoll.h"
#include "unitXMLConfigLoad.h"
#include "unitXMLConfigLoadSteps.h"
#include "unitXMLConfigSave.h"
#include "unitXMLTools.h"

using namespace XmlLoad;

// ---------------------------------------------------------------------------------------------
// Values

std::optional<qint64> XmlLoad::ReadInteger(const QString& text) {
    // Base-10 parse into 64 bits. Empty text, a fraction, letters or a value beyond qint64 make
    // toLongLong report failure, which becomes nullopt rather than 0, so callers can tell "0" from
    // text that is not a number.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> XmlLoad::ReadDecimal(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> XmlLoad::ReadLocaleDecimal(const QString& text) {
    bool ok = false;
    // The user's locale is tried first, so a value written with that locale's separator reads as
    // meant. Only when that parse fails or gives a non-finite value is the "." form tried through
    // ReadDecimal.
    const double value = QLocale().toDouble(text, &ok);
    if (ok && std::isfinite(value))
        return value;
    return ReadDecimal(text);
}

// The key goes through the load's translation table, so the exception carries its text in the
// active language.
EInvalidTankTableRow::EInvalidTankTableRow()
    : Exception(TXMLConfigLoadMachine::Text("Ungültige Zeile in TANKTABLE")) {}

ETankTableRow1NonZero::ETankTableRow1NonZero()
    : Exception(TXMLConfigLoadMachine::Text("Ungültige Peiltabelle: erste Zeile nonzero")) {}

namespace {

// Element is the name of the terminal element directly under the root. StatusKey is a key of the
// save machine's text table, used for the status line. KindMessage is a key of the load's table,
// used for the refusal raised when a value sits under the wrong kind; it is empty for the level
// probe.
struct TKindElement {
    const char* Element;
    const char* StatusKey;
    const char* KindMessage;
};
// Per probe terminal kind (1..8; 0 is the level probe): its element, status text and the message of a
// value that does not belong to it.
const TKindElement kKindElements[kProbeKindCount] = {
    {"TAMO_STICK", "Tank", ""},
    {"INTERSTITIAL", "Interstitial", "Ungültiger Wert für Sondentyp Interstitial"},
    {"TANK_SUMP", "Tank Sump", "Ungültiger Wert für Sondentyp Tank Sump"},
    {"DISPENSER_SUMP", "Dispenser Sump", "Ungültiger Wert für Sondentyp Dispenser Sump"},
    {"LOMS_PRODUCT_PIPE", "LOMS Product Pipe", "Ungültiger Wert für Sondentyp LOMS Product Pipe"},
    {"LOMS_TANK", "LOMS Tank", "Ungültiger Wert für Sondentyp LOMS Tank"},
    {"SLUDGE", "TAMO-Sludge", "Ungültiger Wert für Sondentyp TAMO-Sludge"},
    {"DRK_PRESSURE", "DRK-Pressure", "Ungültiger Wert für Sondentyp DRK-Pressure"},
    {"TAMO_STICK_TEMP", "TAMO-Stick Temp", "Ungültiger Wert für Sondentyp TAMO-Stick Temp"},
};

// The search begins at ProbeInterstitial, so the level probe's own entry is never matched and
// "TAMO_STICK" gives -1 like any unknown name. HandleElement tests TANK and TAMO_STICK by name
// first, and callers take only results above 0 as a sensor kind.
int KindOfElement(const QString& name) {
    for (int kind = ProbeInterstitial; kind < kProbeKindCount; ++kind)
        if (name == QLatin1String(kKindElements[kind].Element))
            return kind;
    return -1;
}

QString T(const char* key) {
    return TXMLConfigLoadMachine::Text(key);
}

// Each refusal is this plain Exception carrying the shown text. It unwinds out of the element's
// handler before anything is sent and keeps whatever the handler set before the throw; the -99
// sentinels and the refused flags rely on this.
[[noreturn]] void Refuse(const QString& text) {
    throw Exception(text);
}

// The suffix is appended as it stands, so callers pass it with a leading space, e.g. "
// RF_TIMEOUT".
QString InvalidValueFor(const QString& suffix) {
    return T("Ungültiger Wert für") + suffix;
}

QString NameOf(pugi::xml_node node) {
    return QString::fromUtf8(node.name());
}

// The integer of `node` within lo..hi, else the refusal "Invalid value for" + suffix.
int CheckedInteger(pugi::xml_node node, qint64 lo, qint64 hi, const QString& suffix) {
    const std::optional<qint64> value = ReadInteger(XmlTools::ValueOf(node));
    if (!value || *value < lo || *value > hi)
        Refuse(InvalidValueFor(suffix));
    return int(*value);
}

// This check has no bounds; callers that need them test the result themselves. Only "." is
// accepted as the separator, so "0,85" is refused here.
double CheckedDecimal(pugi::xml_node node, const QString& suffix) {
    const std::optional<double> value = ReadDecimal(XmlTools::ValueOf(node));
    if (!value)
        Refuse(InvalidValueFor(suffix));
    return *value;
}

// Both bounds are inclusive. NaN never reaches the comparison, because ReadLocaleDecimal rejects
// non-finite values.
double CheckedLocaleDecimal(pugi::xml_node node, double lo, double hi, const QString& suffix) {
    const std::optional<double> value = ReadLocaleDecimal(XmlTools::ValueOf(node));
    if (!value || *value < lo || *value > hi)
        Refuse(InvalidValueFor(suffix));
    return *value;
}

// A missing child raises EEmptyNodeException, not a value refusal. The number children of
// terminals, boxes and events, and the alarm UNITS, are fetched through here, so an absent one
// stops its element just as a refused value does.
pugi::xml_node RequiredChild(pugi::xml_node node, const char* name) {
    pugi::xml_node child = node.child(name);
    if (!child)
        throw EEmptyNodeException();
    return child;
}

// Comments, text and processing instructions between elements are stepped over. The result is null
// when no element sibling follows.
pugi::xml_node NextElement(pugi::xml_node node) {
    pugi::xml_node next = node.next_sibling();
    while (next && next.type() != pugi::node_element) next = next.next_sibling();
    return next;
}

pugi::xml_node FirstElement(pugi::xml_node node) {
    pugi::xml_node child = node.first_child();
    while (child && child.type() != pugi::node_element) child = child.next_sibling();
    return child;
}

// The port parameters of a port element; refused as a whole.
TPortParams PortParams(pugi::xml_node node) {
    // Missing children keep the -1 and ' ' defaults, which fail the check below, so BAUDRATE,
    // DATABITS, STOPBITS and PARITY all have to be present. Unknown children are ignored. Mode
    // stays 'C' unless the caller replaces it.
    TPortParams params{-1, -1, ' ', -1, 'C'};
    for (pugi::xml_node child = FirstElement(node); child; child = NextElement(child)) {
        const QString name = NameOf(child);
        const QString value = XmlTools::ValueOf(child);
        const std::optional<qint64> number = ReadInteger(value);
        // A number outside the int range, or text that is not a number, becomes -1, which none of
        // the checks below accepts.
        const int integer = number && *number >= INT_MIN && *number <= INT_MAX ? int(*number) : -1;
        if (name == QLatin1String("BAUDRATE"))
            params.Baudrate = integer;
        else if (name == QLatin1String("DATABITS"))
            params.DataBits = integer;
        else if (name == QLatin1String("STOPBITS"))
            params.StopBits = integer;
        else if (name == QLatin1String("PARITY"))
            params.Parity = value.isEmpty() || value[0].unicode() > 127 ? ' ' : char(value[0].unicode());
    }
    // Example: BAUDRATE 9600, DATABITS 8, STOPBITS 1 and PARITY E pass. A baud rate of 57600 or
    // DATABITS 9 refuses the whole element, and the message names that element.
    static constexpr int kBaudRates[] = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800};
    const bool baud =
        std::find(std::begin(kBaudRates), std::end(kBaudRates), params.Baudrate) != std::end(kBaudRates);
    const bool valid = baud && (params.DataBits == 7 || params.DataBits == 8) &&
                       (params.StopBits == 1 || params.StopBits == 2) &&
                       (params.Parity == 'E' || params.Parity == 'N' || params.Parity == 'O');
    if (!valid)
        Refuse(T("Ungültiger Wert in") + QLatin1Char(' ') + NameOf(node));
    return params;
}

// The sum of 2^(n − 1) of the numbered children, each 1..max.
int MaskOf(pugi::xml_node node, const char* childName, int max) {
    // Each child named childName sets bit n − 1; other children are ignored. Example:
    // PROBE_TERMINAL_NO 1 and 3 give 1 | 4 = 5. A repeated number sets the same bit again. A 0, or
    // a number above max, refuses the whole mask.
    int mask = 0;
    for (pugi::xml_node child = FirstElement(node); child; child = NextElement(child)) {
        if (NameOf(child) != QLatin1String(childName))
            continue;
        const std::optional<qint64> number = ReadInteger(XmlTools::ValueOf(child));
        if (!number || *number < 1 || *number > max)
            Refuse(T("Ungültiger Wert in") + QLatin1Char(' ') + NameOf(node));
        mask |= 1 << (*number - 1);
    }
    return mask;
}

// Every child's name is put to bitOf. A name it answers 0 for, or a value ReadBoolean takes as
// false, adds nothing. Unknown trigger names are therefore dropped without a refusal.
template <typename TBitOf>
int TriggerMask(pugi::xml_node node, TBitOf bitOf) {
    int mask = 0;
    for (pugi::xml_node child = FirstElement(node); child; child = NextElement(child)) {
        const int bit = bitOf(NameOf(child));
        if (bit != 0 && XmlTools::ReadBoolean(XmlTools::ValueOf(child)))
            mask |= bit;
    }
    return mask;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The walk

void TXMLConfigLoadMachine::Advance() {
    // Preorder walk: go into the first element child, otherwise to the next element sibling,
    // otherwise climb and try the parent's next sibling. A null cursor stays null, so once the
    // walk has ended further calls change nothing.
    pugi::xml_node node = m_cursor;
    if (!node)
        return;
    // A table is dealt with as a whole where it stands; its rows are not elements of the walk.
    if (std::string_view(node.name()) != XmlTools::kTankTable) {
        // Children of a TANKTABLE are never visited by the walk; ParseTankTable reads them when
        // the table element is reached.
        if (pugi::xml_node child = FirstElement(node)) {
            m_cursor = child;
            return;
        }
    }
    const pugi::xml_node root = m_doc.document_element();
    // The climb stops at the document element, so nothing beside or above it is visited. Reaching
    // it leaves the cursor null, which ends the walk.
    while (node && node != root) {
        if (pugi::xml_node next = NextElement(node)) {
            m_cursor = next;
            return;
        }
        node = node.parent();
    }
    m_cursor = {};
}

// The cursor moves before the element is handled, so between steps it holds the element last dealt
// with. Once the walk is over, the wireless mode read goes first, then the probe protocol read,
// then Finish. Each of these returns true, so the step is not repeated at once.
bool TXMLConfigLoadMachine::StepWalking() {
    TTamoServiceProtokoll& unit = Unit();
    m_state = TLoadState::Walking;
    Advance();
    if (!m_cursor) {
        // -1 and 0 mean nothing is pending; neither RF_MODE's values (0, 1) nor
        // PROBE_PROTOCOL_TYPE's (1..3) can be mistaken for them.
        if (m_rfModePending != -1) {
            m_state = TLoadState::ReadingRFMode;
            unit.ReadRFModeFlag();
            return true;
        }
        if (m_probeProtocolPending != 0) {
            m_state = TLoadState::ReadingProbeProtocol;
            unit.ReadProbeProtocolType();
            return true;
        }
        Finish();
        return true;
    }
    // The activity step comes before the handler, so refused elements advance the display too. The
    // step returns true only when a request went out; PassedOver lets the next element follow in
    // the same turn.
    m_host.LoadStepped();
    return HandleElement(m_cursor) == TOutcome::Sent;
}

// Used for values the unit's firmware has no place for: counted as skipped, with nothing sent and
// no message.
TXMLConfigLoadMachine::TOutcome TXMLConfigLoadMachine::Skip() {
    Count(TLoadOutcome::Skipped);
    return TOutcome::PassedOver;
}

// A number equals -99 when its element's check raised. Each start sets it to -99 before the check,
// so a refusal leaves it there and every element below is passed over with no further messages.
bool TXMLConfigLoadMachine::UnderRefusedNumber(int number) {
    return number == kRefusedNumber;
}

// Dispatches on the element's parent and on its topmost ancestor below the root. Elements directly
// under the root send nothing themselves: they reset the state of the terminal, box or event they
// open and check its number, and the requests come from the children visited after them.
TXMLConfigLoadMachine::TOutcome TXMLConfigLoadMachine::HandleElement(pugi::xml_node node) {
    const QString name = NameOf(node);
    const QString parent = NameOf(node.parent());
    const QString grandparent = NameOf(node.parent().parent());

    if (parent == QLatin1String(XmlTools::kRoot)) {
        if (name == QLatin1String("TANK"))
            return StartTerminal(node, ProbeTamoStick, "NUMBER", QStringLiteral(" TANK/NUMBER"));
        if (name == QLatin1String("TAMO_STICK"))
            return StartTerminal(node, ProbeTamoStick, "PROBE_TERMINAL_NO", QStringLiteral(" TANK/NUMBER"));
        const int kind = KindOfElement(name);
        if (kind > 0)
            return StartTerminal(node, kind, "PROBE_TERMINAL_NO",
                                 QLatin1Char(' ') + name + QStringLiteral("/PROBE_TERMINAL_NO"));
        if (name == QLatin1String("INPUT_BOX") || name == QLatin1String("OUTPUT_BOX")) {
            m_outputBoxOptions = 0;
            m_optionsRefused = false;
            // The sentinel goes in first and the status is shown before the check. A refused
            // NUMBER therefore leaves -99, so the box's children are passed over, while the status
            // still names this box.
            m_box = kRefusedNumber;
            m_host.LoadStatus(
                TXMLConfigSaveMachine::Text(name == QLatin1String("INPUT_BOX") ? "Input Box" : "Output Box") +
                QLatin1Char(' ') + XmlTools::ValueOf(node.child("NUMBER")));
            m_box = CheckedInteger(RequiredChild(node, "NUMBER"), 1, 8,
                                   QStringLiteral(" TAMO_CONFIGURATION/") + name);
            return TOutcome::PassedOver;
        }
        if (name == QLatin1String("OUTPUT_EVENTS")) {
            // The event record and its refused flag start empty for each event. As with the boxes,
            // the sentinel stays in place when the number is refused.
            m_eventRecord = {};
            m_recordRefused = false;
            m_event = kRefusedNumber;
            m_host.LoadStatus(TXMLConfigSaveMachine::Text("Output Event") + QLatin1Char(' ') +
                              XmlTools::ValueOf(node.child("NUMBER")));
            m_event = CheckedInteger(RequiredChild(node, "NUMBER"), 1, kOutputEventCount,
                                     QStringLiteral(" TAMO_CONFIGURATION/OUTPUT_EVENT"));
            return TOutcome::PassedOver;
        }
        return TOutcome::PassedOver;
    }
    // Only direct children of CONTROL_UNIT and DATE_TIME come here, as "PARENT/NAME" paths. Deeper
    // elements, such as the children of a port setting, fall to the top test below, match no
    // branch and are passed over; PortParams has already read them through their parent.
    if (parent == QLatin1String("CONTROL_UNIT") || parent == QLatin1String("DATE_TIME"))
        return HandleControlUnit(node, parent + QLatin1Char('/') + name);

    // Everything below lies inside a terminal, a box or an event.
    const QString top = [&] {
        // The ancestor that is a direct child of the document element, e.g. TANK for
        // TANK/PROBE/OFFSET.
        pugi::xml_node n = node;
        while (n.parent() && n.parent() != m_doc.document_element()) n = n.parent();
        return NameOf(n);
    }();
    // The number test comes before the handler, so nothing under a refused terminal number is
    // checked or written.
    if (top == QLatin1String("TANK") || top == QLatin1String("TAMO_STICK")) {
        if (UnderRefusedNumber(m_terminal))
            return TOutcome::PassedOver;
        return HandleLevelTerminal(node, parent, name);
    }
    if (KindOfElement(top) > 0) {
        if (UnderRefusedNumber(m_terminal))
            return TOutcome::PassedOver;
        return HandleSensorTerminal(node, parent, name, grandparent);
    }
    if (top == QLatin1String("INPUT_BOX")) {
        if (UnderRefusedNumber(m_box))
            return TOutcome::PassedOver;
        return HandleInputBox(node, parent, name);
    }
    if (top == QLatin1String("OUTPUT_BOX")) {
        if (UnderRefusedNumber(m_box))
            return TOutcome::PassedOver;
        return HandleOutputBox(node, parent, name);
    }
    if (top == QLatin1String("OUTPUT_EVENTS")) {
        if (UnderRefusedNumber(m_event))
            return TOutcome::PassedOver;
        return HandleEvent(node, parent, name);
    }
    return TOutcome::PassedOver;
}

// Resets what belongs to one terminal: its kind, the pressure unit and the tank alarm units. A
// previous terminal's units therefore never apply to this one. The status shows the number only
// when it is the first element child, but the check finds numberName anywhere among the children.
TXMLConfigLoadMachine::TOutcome TXMLConfigLoadMachine::StartTerminal(pugi::xml_node node, int kind,
                                                                     const char* numberName,
                                                                     const QString& suffix) {
    m_kind = kind;
    m_terminal = kRefusedNumber;
    m_pressureUnit.clear();
    m_tankAlarmUnitsKnown = false;
    const pugi::xml_node number = FirstElement(node);
    const QString text =
        number && std::string_view(number.name()) == numberName ? XmlTools::ValueOf(number) : QString();
    m_host.LoadStatus(TXMLConfigSaveMachine::Text(kKindElements[kind].StatusKey) + QLatin1Char(' ') + text);
    // kTerminalCount is the highest number accepted. When the check raises, m_terminal keeps -99.
    m_terminal = CheckedInteger(RequiredChild(node, numberName), 1, kTerminalCount, suffix);
    return TOutcome::PassedOver;
}

TXMLConfigLoadMachine::TOutcome TXMLConfigLoadMachine::HandleControlUnit(pugi::xml_node node,
                                                                         const QString& path) {
    TTamoServiceProtokoll& unit = Unit();
    const auto is = [&](const char* p) { return path == QLatin1String(p); };
    // HOSTCODE is refused once a custom host port setting has been walked, so in the file it has
    // to come before CUSTOM_HOST_PORT_SETTING. Codes 0..255 pass; a failing code raises its own
    // message instead of the generic invalid-value text.
    if (is("CONTROL_UNIT/HOSTCODE")) {
        if (m_customHostPortSeen)
            Refuse(T("MSG Hostcode vor CustomSet"));
        const std::optional<qint64> code = ReadInteger(XmlTools::ValueOf(node));
        if (!code || *code < 0 || *code > 255)
            Refuse(T("MSG Ungültiger HOSTCODE"));
        // m_writing marks this as a value write, so the confirmed answer is counted as Written.
        m_writing = true;
        unit.WriteHostCode(int(*code));
        return TOutcome::Sent;
    }
    if (is("CONTROL_UNIT/CUSTOM_HOST_PORT_SETTING")) {
        // The flag is set before the parameters are checked, so even a refused port setting makes
        // a later HOSTCODE refused.
        m_customHostPortSeen = true;
        const TPortParams params = PortParams(node);
        m_writing = true;
        unit.WriteHostPortParams(params);
        return TOutcome::Sent;
    }
    if (is("CONTROL_UNIT/COMM_ADRESS")) {
        // The address range is 0..99 with WideAddress firmware and 0..31 below it.
        const int max = FirmwareAtLeast(m_firmware, FirmwareGate::WideAddress) ? 99 : 31;
        const int address = CheckedInteger(node, 0, max, QStringLiteral(" COMM_ADRESS"));
        m_writing = true;
        unit.WriteCommAdress(address);
        return TOutcome::Sent;
    }
    if (is("CONTROL_UNIT/SERVICE_PORT_PROTOCOL")) {
        const int proto = CheckedInteger(node, 0, 5, QStringLiteral(" SERVICE_PORT_PROTOCOL"));
        m_writing = true;
        unit.WriteServicePortProto(proto);
        return TOutcome::Sent;
    }
    if (is("CONTROL_UNIT/SERVICE_PORT_SETTING")) {
        TPortParams params = PortParams(node);
        // The service port request takes Mode '\0', where the host port keeps the 'C' that
        // PortParams sets.
        params.Mode = '\0';
        m_writing = true;
        unit.WriteServicePortParams(params);
        return TOutcome::Sent;
    }
    if (is("CONTROL_UNIT/EXT_INTERFACE")) {
        const bool on = XmlTools::ReadBoolean(XmlTools::ValueOf(node));
        m_writing = true;
        unit.WriteExtPortFlag(on ? 1 : 0);
        return TOutcome::Sent;
    }
    if (is("CONTROL_UNIT/RF_MODE")) {
        // Nothing is sent here: the value is recorded with its element, and the end of the walk
        // reads the unit's setting and writes only on a difference. A later RF_MODE in the file
        // replaces an earlier one.
        m_rfModePending = XmlTools::ReadBoolean(XmlTools::ValueOf(node)) ? 1 : 0;
        m_rfModeElement = node;
        return TOutcome::PassedOver;
    }
    if (is("CONTROL_UNIT/RF_TIMEOUT")) {
        const int timeout = CheckedInteger(node, 1, 99, QStringLiteral(" RF_TIMEOUT"));
        m_writing = true;
        unit.WriteRFTimeout(timeout);
        return TOutcome::Sent;
    }
    if (is("CONTROL_UNIT/PROBE_PROTOCOL_TYPE")) {
        // The value is assigned only after the check passes, so a refused value leaves any earlier
        // pending protocol, or none, as it was.
        m_probeProtocolPending = CheckedInteger(node, 1, 3, QStringLiteral(" PROBE_PROTOCOL_TYPE"));
        m_probeProtocolElement = node;
        return TOutcome::PassedOver;
    }
    if (is("DATE_TIME/DAYLIGHT_SAVING")) {
        const bool on = XmlTools::ReadBoolean(XmlTools::ValueOf(node));
        m_writing = true;
        unit.WriteDaylightSavingFlag(on ? 1 : 0);
        return TOutcome::Sent;
    }
    return TOutcome::PassedOver;
}

TXMLConfigLoadMachine::TOutcome TXMLConfigLoadMachine::HandleLevelTerminal(pugi::xml_node node,
                                                                           const QString& parent,
                                                                           const QString& name) {
    TTamoServiceProtokoll& unit = Unit();
    const int t = m_terminal;
    const auto at = [&](const char* p, const char* n) {
        return parent == QLatin1String(p) && name == QLatin1String(n);
    };
    const bool inTerminal = parent == QLatin1String("TANK") || parent == QLatin1String("TAMO_STICK");
    // m_writing is set before the request goes out, so a confirmed answer counts as Written. The
    // write lambdas capture locals by reference and run at once, inside this call.
    const auto send = [this](auto&& write) {
        m_writing = true;
        write();
        return TOutcome::Sent;
    };

    if (at("PROBE", "DATA_SOURCE")) {
        const int source = CheckedInteger(node, 1, 2, QStringLiteral(" DATA_SOURCE"));
        return send([&] { unit.WriteDataSource(t, source); });
    }
    if (at("PROBE", "SERIALNO")) {
        const int serial = CheckedInteger(node, 0, 999999999, QStringLiteral(" SERIALNO"));
        // Firmware with SensorRequests writes the serial through the sensor request, giving the
        // level probe kind. Older firmware uses the probe request.
        if (FirmwareAtLeast(m_firmware, FirmwareGate::SensorRequests))
            return send([&] { unit.WriteSensorSerialNo(t, ProbeTamoStick, serial); });
        return send([&] { unit.WriteProbeSerialNo(t, serial); });
    }
    if (at("PROBE", "OFFSET")) {
        // The offset range is 0..9999 from DataSource firmware and 0..999 below it.
        const int max = FirmwareAtLeast(m_firmware, FirmwareGate::DataSource) ? 9999 : 999;
        const int offset = CheckedInteger(node, 0, max, QStringLiteral(" OFFSET"));
        return send([&] { unit.WriteProbeOffset(t, offset); });
    }
    if (at("PROBE", "PRODUCT_FLOAT_OFFSET")) {
        // The range is symmetric: -999..999 with WideFloatOffset firmware, -300..300 below it. For
        // example, -350 passes only on the newer firmware.
        const int max = FirmwareAtLeast(m_firmware, FirmwareGate::WideFloatOffset) ? 999 : 300;
        const int offset = CheckedInteger(node, -max, max, QStringLiteral(" PRODUCT_FLOAT_OFFSET"));
        return send([&] { unit.WriteFloatOffset(t, offset); });
    }
    if (at("PROBE", "PRODUCT_DENSITY_OFFSET") || at("PROBE", "SUMP_DENSITY_OFFSET")) {
        // The bound widens with firmware: ±50 with Pressure, ±10 with MediumDensityOffset, ±5
        // otherwise. It is tested after a "."-only parse, so 7.5 passes from MediumDensityOffset
        // on and is refused below it. Index 1 is the product offset, 0 the sump offset.
        const double max = FirmwareAtLeast(m_firmware, FirmwareGate::Pressure)              ? 50.0
                           : FirmwareAtLeast(m_firmware, FirmwareGate::MediumDensityOffset) ? 10.0
                                                                                            : 5.0;
        const QString suffix = QLatin1Char(' ') + name;
        const double offset = CheckedDecimal(node, suffix);
        if (offset < -max || offset > max)
            Refuse(InvalidValueFor(suffix));
        const int index = name == QLatin1String("PRODUCT_DENSITY_OFFSET") ? 1 : 0;
        return send([&] { unit.WriteDensityOffset(t, index, offset); });
    }
    if (at("PRODUCT", "QUALITY_CODE")) {
        const int code = CheckedInteger(node, 0, 255, QStringLiteral(" QUALITY_CODE"));
        // Quality code 98 needs LightFluid firmware; the refusal carries the terminal number.
        if (code == 98 && !FirmwareAtLeast(m_firmware, FirmwareGate::LightFluid))
            Refuse(T("PQ98-Firmware-update") + QStringLiteral(" TAMO-Stick: ") + QString::number(t));
        return send([&] { unit.WriteQualityCode(t, code); });
    }
    if (at("PRODUCT", "DENSITY")) {
        const double density = CheckedDecimal(node, QStringLiteral(" PRODUCT/DENSITY"));
        return send([&] { unit.WriteProductDensity(t, density); });
    }
    if (at("PRODUCT", "THERMAL_EXP_COEFF")) {
        const double coeff = CheckedDecimal(node, QStringLiteral(" PRODUCT/THERMAL_EXP_COEFF"));
        return send([&] { unit.WriteExpansionCoeff(t, coeff); });
    }
    if (at("PRODUCT", "NAME")) {
        // Longer names are cut to 16 characters without a refusal.
        const QString productName = XmlTools::ValueOf(node).left(16);
        return send([&] { unit.WriteProductName(t, productName); });
    }
    if (at("PRODUCT", "PRODUCT_CODE")) {
        const int code = CheckedInteger(node, 0, 255, QStringLiteral(" PRODUCT_CODE"));
        return send([&] { unit.WriteProductCode(t, code); });
    }
    if (inTerminal && name == QLatin1String("ALARMS")) {
        // Both unit words are read before anything is sent and combined into one value for index
        // 0: the product units plus twice the water units, so 1 and 1 give 3. The flag is cleared
        // first and set only after both reads succeed, so a missing UNITS or an unreadable word
        // leaves the thresholds that follow refused.
        m_tankAlarmUnitsKnown = false;
        const int product = XmlTools::ReadAlarmUnits(
            XmlTools::ValueOf(RequiredChild(RequiredChild(node, "PRODUCTALARMS"), "UNITS")));
        const int water = XmlTools::ReadAlarmUnits(
            XmlTools::ValueOf(RequiredChild(RequiredChild(node, "WATERALARMS"), "UNITS")));
        m_tankAlarmUnitsKnown = true;
        return send([&] { unit.WriteTankAlarmLimit(t, 0, product + 2 * water); });
    }
    if ((parent == QLatin1String("PRODUCTALARMS") || parent == QLatin1String("WATERALARMS")) &&
        name != QLatin1String("UNITS")) {
        static const QStringList kProduct = {QStringLiteral("VERY_HIGH"), QStringLiteral("HIGH"),
                                             QStringLiteral("LOW"), QStringLiteral("VERY_LOW")};
        const bool product = parent == QLatin1String("PRODUCTALARMS");
        // Product VERY_HIGH, HIGH, LOW and VERY_LOW take slots 0..3, which become indices 1..4.
        // Water has only VERY_HIGH and HIGH, slots 0..1, which become indices 5..6. A water LOW,
        // or any other name, gets -1 and is passed over.
        const qsizetype slot = product ? kProduct.indexOf(name) : kProduct.mid(0, 2).indexOf(name);
        if (slot < 0)
            return TOutcome::PassedOver;
        // Thresholds in units the unit was not told are levels taken for volumes or the other way.
        if (!m_tankAlarmUnitsKnown) {
            // Counted without a message of its own. Inside a terminal's ALARMS element, the
            // refusal of the units has already been shown.
            Count(TLoadOutcome::Refused);
            return TOutcome::PassedOver;
        }
        const int value =
            CheckedInteger(node, 0, 99999999, QLatin1Char(' ') + parent + QLatin1Char('/') + name);
        const int index = int(slot) + (product ? 1 : 5);
        return send([&] { unit.WriteTankAlarmLimit(t, index, value); });
    }
    if ((parent == QLatin1String("PRODUCTDENSITY") || parent == QLatin1String("SUMPDENSITY")) &&
        (name == QLatin1String("HIGH") || name == QLatin1String("LOW"))) {
        const QString suffix = QLatin1Char(' ') + parent + QLatin1Char('/') + name;
        // Accepted values are 0 or 400..1200: 350 is refused, while 0 and 400 pass. The indices
        // are 6 for product HIGH, 7 for product LOW, 2 for sump HIGH and 3 for sump LOW.
        const int value = CheckedInteger(node, 0, 1200, suffix);
        if (value != 0 && value < 400)
            Refuse(InvalidValueFor(suffix));
        const bool high = name == QLatin1String("HIGH");
        const int index = parent == QLatin1String("PRODUCTDENSITY") ? (high ? 6 : 7) : (high ? 2 : 3);
        return send([&] { unit.WriteDensityAlarmLimit(t, index, value); });
    }
    if (inTerminal && name == QLatin1String(XmlTools::kTankTable))
        return StartTable(node);
    if (inTerminal && name == QLatin1String("REF_TEMPERATURE")) {
        const double value = CheckedDecimal(node, QStringLiteral(" REF_TEMPERATURE"));
        return send([&] { unit.WriteRefTemperature(t, value); });
    }
    if (inTerminal && name == QLatin1String("PERM_FILLING_RATE")) {
        const double value = CheckedDecimal(node, QStringLiteral(" PERM_FILLING_RATE"));
        return send([&] { unit.WritePermFillingRate(t, value); });
    }
    if (inTerminal && name == QLatin1String("DELIVERY_THRESHOLD")) {
        const double value = CheckedDecimal(node, QStringLiteral(" DELIVERY_THRESHOLD"));
        return send([&] { unit.WriteDeliveryThreshold(t, value); });
    }
    return TOutcome::PassedOver;
}

// Only the two row errors are caught here; for them the terminal's table is emptied instead of
// written from the file. EInvalidUnits and EInvalidTankTableType propagate as an ordinary refusal
// of the element. On success the parsed table waits in m_table and the following steps run in the
// TableParsed state; nothing is sent yet, so the next step follows at once.
TXMLConfigLoadMachine::TOutcome TXMLConfigLoadMachine::StartTable(pugi::xml_node node) {
    try {
        m_table = ParseTankTable(node, m_firmware);
    } catch (const EInvalidTankTableRow& e) {
        EmptyTableAfterRefusal(e.Message());
        return TOutcome::PassedOver;
    } catch (const ETankTableRow1NonZero& e) {
        EmptyTableAfterRefusal(e.Message());
        return TOutcome::PassedOver;
    }
    m_emptyOnly = false;
    m_state = TLoadState::TableParsed;
    return TOutcome::PassedOver;
}

TXMLConfigLoadMachine::TOutcome TXMLConfigLoadMachine::HandleSensorTerminal(pugi::xml_node node,
                                                                            const QString& parent,
                                                                            const QString& name,
                                                                            const QString& grandparent) {
    TTamoServiceProtokoll& unit = Unit();
    const int t = m_terminal;
    // parentKind is the kind of the element's parent, while m_kind is the kind of the terminal
    // being walked. They differ when one kind's element sits inside another kind's terminal, and
    // requireKind refuses that.
    const int parentKind = KindOfElement(parent);
    const auto send = [this](auto&& write) {
        m_writing = true;
        write();
        return TOutcome::Sent;
    };
    const auto requireKind = [&](int kind) {
        if (m_kind != kind)
            Refuse(T(kKindElements[kind].KindMessage));
    };

    // The firmware test comes before the value check, so a serial number for a sensor the firmware
    // cannot hold is counted as skipped even when the value itself is bad.
    if (parentKind > 0 && name == QLatin1String("SERIALNO")) {
        if ((parentKind == ProbeSludge && !FirmwareAtLeast(m_firmware, FirmwareGate::Sludge)) ||
            (parentKind == ProbePressure && !FirmwareAtLeast(m_firmware, FirmwareGate::Pressure)) ||
            (parentKind == ProbeStickTemp && !FirmwareAtLeast(m_firmware, FirmwareGate::SensorOffset)))
            return Skip();
        const int serial =
            CheckedInteger(node, 0, 999999999, QLatin1Char(' ') + parent + QStringLiteral("/SERIALNO"));
        requireKind(parentKind);
        return send([&] { unit.WriteSensorSerialNo(t, parentKind, serial); });
    }
    if (parent == QLatin1String("DISPENSER_SUMP") && name == QLatin1String("DISP_SUMP_ID")) {
        const int id = CheckedInteger(node, 0, 99, QStringLiteral(" DISPENSER_SUMP/DISP_SUMP_ID"));
        requireKind(ProbeDispenserSump);
        return send([&] { unit.WriteDispSumpId(t, id); });
    }
    if (parent == QLatin1String("TAMO_STICK_TEMP") && name == QLatin1String("OFFSET")) {
        if (!FirmwareAtLeast(m_firmware, FirmwareGate::SensorOffset))
            return Skip();
        const int offset = CheckedInteger(node, 0, 9999, QStringLiteral(" TAMO_STICK_TEMP/OFFSET"));
        requireKind(ProbeStickTemp);
        return send([&] { unit.WriteSensorOffset(t, ProbeStickTemp, offset); });
    }
    if (parent == QLatin1String("ALARMS")) {
        const int gpKind = KindOfElement(grandparent);
        // Each threshold belongs to certain kinds only: LOW to interstitial; HIGH to interstitial,
        // manhole sump and dispenser sump; VERY_HIGH to the two sumps. The ALARMS element must
        // also sit inside the element of the terminal's own kind. Other names are passed over.
        const auto check = [&](std::initializer_list<int> kinds, const char* message) {
            if (std::find(kinds.begin(), kinds.end(), m_kind) == kinds.end() || gpKind != m_kind)
                Refuse(T(message));
        };
        int index = 0;
        if (name == QLatin1String("LOW")) {
            check({ProbeInterstitial}, "Ungültiger Sondentyp für Alarms Low.");
            index = 2;
        } else if (name == QLatin1String("HIGH")) {
            check({ProbeInterstitial, ProbeManholeSump, ProbeDispenserSump},
                  "Ungültiger Sondentyp für Alarms High.");
            index = 3;
        } else if (name == QLatin1String("VERY_HIGH")) {
            check({ProbeManholeSump, ProbeDispenserSump}, "Ungültiger Sondentyp für Alarms Very High.");
            index = 4;
        } else {
            return TOutcome::PassedOver;
        }
        // The value may use the user's separator. The range 0..99999999 is checked before
        // RoundHalfAway, and the request carries m_kind with index 2, 3 or 4.
        const double value = CheckedLocaleDecimal(node, 0, 99999999, QStringLiteral(" ALARMS/") + name);
        return send([&] { unit.WriteSensorAlarmLimit(t, m_kind, index, double(RoundHalfAway(value))); });
    }
    if (parent == QLatin1String("PRESSUREALARMS")) {
        const QString path = QStringLiteral("PRESSUREALARMS/") + name;
        // The kind check runs for every child, UNITS included, so pressure alarms outside a
        // DRK_PRESSURE terminal are refused element by element.
        if (m_kind != ProbePressure || grandparent != QLatin1String("DRK_PRESSURE"))
            Refuse(T("Ungültiger Sondentyp für") + QLatin1Char(' ') + grandparent);
        if (name == QLatin1String("UNITS")) {
            // The unit is cleared before the check, so a refused unit word leaves no unit and
            // every threshold after it is refused too. UNITS therefore has to come before the
            // thresholds in the file.
            m_pressureUnit.clear();
            const QString word = XmlTools::ValueOf(node);
            if (!XmlTools::PressureUnitFactor(word))
                Refuse(InvalidValueFor(QLatin1Char(' ') + path));
            m_pressureUnit = word;
            return TOutcome::PassedOver;
        }
        int index = 0;
        double lo = 0;
        // VERY_HIGH and HIGH (indices 4 and 3) may not go below 0; LOW and VERY_LOW (indices 2 and
        // 1) go down to -35000000. The bounds apply to the value after it is multiplied by the
        // unit's factor and rounded, not to the number as the file gives it.
        if (name == QLatin1String("VERY_HIGH")) {
            index = 4;
        } else if (name == QLatin1String("HIGH")) {
            index = 3;
        } else if (name == QLatin1String("LOW")) {
            index = 2;
            lo = -35000000;
        } else if (name == QLatin1String("VERY_LOW")) {
            index = 1;
            lo = -35000000;
        } else {
            return TOutcome::PassedOver;
        }
        // Without its unit a threshold would be written a thousand times too small or too large.
        const std::optional<int> factor = XmlTools::PressureUnitFactor(m_pressureUnit);
        if (!factor)
            Refuse(InvalidValueFor(QStringLiteral(" PRESSUREALARMS/UNITS")));
        const std::optional<double> number = ReadLocaleDecimal(XmlTools::ValueOf(node));
        // When the number did not read, 0.0 only fills the variable; the test below refuses the
        // element in that case.
        const double value = number ? double(RoundHalfAway(*number * *factor)) : 0.0;
        if (!number || value < lo || value > 999999999)
            Refuse(InvalidValueFor(QLatin1Char(' ') + path));
        return send([&] { unit.WriteSensorAlarmLimit(t, ProbePressure, index, value); });
    }
    return TOutcome::PassedOver;
}

TXMLConfigLoadMachine::TOutcome TXMLConfigLoadMachine::HandleInputBox(pugi::xml_node node,
                                                                      const QString& parent,
                                                                      const QString& name) {
    TTamoServiceProtokoll& unit = Unit();
    // The box's own serial number is written at once with sub-index 0; the output box uses 1. The
    // fields of each INPUT are collected into m_inputRecord and written as one request when
    // INPUT_ACTIVE_CONDITION is reached, so fields after it in the same INPUT are not written.
    if (parent == QLatin1String("INPUT_BOX") && name == QLatin1String("SERIALNO")) {
        const int serial = CheckedInteger(node, 0, 999999999, QStringLiteral(" SERIALNO"));
        m_writing = true;
        unit.WriteIOBoxSerialNo(m_box, 0, serial);
        return TOutcome::Sent;
    }
    if (parent == QLatin1String("INPUT_BOX") && name == QLatin1String("INPUT")) {
        // Nothing of the input before is carried into this one.
        m_inputRecord = {};
        m_input = 0;
        m_recordRefused = false;
        return TOutcome::PassedOver;
    }
    if (parent != QLatin1String("INPUT"))
        return TOutcome::PassedOver;
    try {
        if (name == QLatin1String("INPUT_NO")) {
            // INPUT_NO accepts 0..8. If the element is absent, the record goes out with input 0,
            // the value set at the INPUT element.
            m_input = CheckedInteger(node, 0, 8, QStringLiteral(" INPUT_NO"));
        } else if (name == QLatin1String("INPUT_SOURCE_TYPE")) {
            const std::optional<int> type = IOVocabulary::SourceTypeFromWord(XmlTools::ValueOf(node));
            if (!type)
                Refuse(InvalidValueFor(QStringLiteral(" INPUT_SOURCE_TYPE")));
            m_inputRecord.SourceType = *type;
        } else if (name == QLatin1String("INPUT_SOURCE_DEVICES")) {
            m_inputRecord.SourceDevices = MaskOf(node, "PROBE_TERMINAL_NO", kTerminalCount);
        } else if (name == QLatin1String("INPUT_TRIGGERS")) {
            // Trigger words are read against the source type collected so far, so
            // INPUT_SOURCE_TYPE has to come before INPUT_TRIGGERS; otherwise the reset record's
            // type is used.
            const int type = m_inputRecord.SourceType;
            m_inputRecord.Triggers = TriggerMask(
                node, [type](const QString& word) { return IOVocabulary::InputTriggerBit(type, word); });
        } else if (name == QLatin1String("INPUT_ACTIVE_CONDITION")) {
            const std::optional<int> condition =
                IOVocabulary::ActiveConditionFromWord(XmlTools::ValueOf(node));
            if (!condition)
                Refuse(InvalidValueFor(QStringLiteral(" INPUT_ACTIVE_CONDITION")));
            m_inputRecord.ActiveCondition = *condition;
            // An input with a refused field would be written half of the file's, half made up.
            if (m_recordRefused) {
                Count(TLoadOutcome::Refused);
                return TOutcome::PassedOver;
            }
            m_writing = true;
            unit.WriteInputConfig(m_box, m_input, m_inputRecord);
            return TOutcome::Sent;
        }
    } catch (...) {
        // Any refused field marks the record before rethrowing. The refusal is shown now, and
        // later the record's write is held back and counted once as refused.
        m_recordRefused = true;
        throw;
    }
    return TOutcome::PassedOver;
}

TXMLConfigLoadMachine::TOutcome TXMLConfigLoadMachine::HandleOutputBox(pugi::xml_node node,
                                                                       const QString& parent,
                                                                       const QString& name) {
    TTamoServiceProtokoll& unit = Unit();
    if (parent != QLatin1String("OUTPUT_BOX"))
        return TOutcome::PassedOver;
    // Serial number and time-out (0..240) are written at once, outside the try, so their refusals
    // leave the options alone. TIME_OUT_ACTION and WORKMODE OR their bits into m_outputBoxOptions,
    // which was cleared at OUTPUT_BOX. RELAY_DELAY adds its bit and sends all options in one
    // request, so option elements after it are not sent.
    if (name == QLatin1String("SERIALNO")) {
        const int serial = CheckedInteger(node, 0, 999999999, QStringLiteral(" SERIALNO"));
        m_writing = true;
        unit.WriteIOBoxSerialNo(m_box, 1, serial);
        return TOutcome::Sent;
    }
    if (name == QLatin1String("TIME_OUT")) {
        const int timeout = CheckedInteger(node, 0, 240, QStringLiteral(" TIME_OUT"));
        m_writing = true;
        unit.WriteOutputBoxTimeout(m_box, timeout);
        return TOutcome::Sent;
    }
    try {
        if (name == QLatin1String("TIME_OUT_ACTION")) {
            const std::optional<int> bit = IOVocabulary::TimeOutActionBit(XmlTools::ValueOf(node));
            if (!bit)
                Refuse(InvalidValueFor(QStringLiteral(" TIME_OUT_ACTION")));
            m_outputBoxOptions |= *bit;
        } else if (name == QLatin1String("WORKMODE")) {
            const std::optional<int> bit = IOVocabulary::WorkModeBit(XmlTools::ValueOf(node));
            if (!bit)
                Refuse(InvalidValueFor(QStringLiteral(" WORKMODE")));
            m_outputBoxOptions |= *bit;
        } else if (name == QLatin1String("RELAY_DELAY")) {
            if (XmlTools::ReadBoolean(XmlTools::ValueOf(node)))
                m_outputBoxOptions |= IOVocabulary::kOptionRelayDelay;
            if (m_optionsRefused) {
                Count(TLoadOutcome::Refused);
                return TOutcome::PassedOver;
            }
            m_writing = true;
            unit.WriteOutputBoxOptions(m_box, m_outputBoxOptions);
            return TOutcome::Sent;
        }
    } catch (...) {
        // A refused option holds back the options write; when RELAY_DELAY is reached, that write
        // is counted as refused instead of sent.
        m_optionsRefused = true;
        throw;
    }
    return TOutcome::PassedOver;
}

TXMLConfigLoadMachine::TOutcome TXMLConfigLoadMachine::HandleEvent(pugi::xml_node node, const QString& parent,
                                                                   const QString& name) {
    TTamoServiceProtokoll& unit = Unit();
    if (parent != QLatin1String("OUTPUT_EVENTS"))
        return TOutcome::PassedOver;
    try {
        // The event record, cleared at OUTPUT_EVENTS, gathers source type, devices, triggers and
        // target box. EVENT_TARGET_OUTPUT completes it and sends one request, unless an earlier
        // field was refused. As with inputs, triggers are read against the source type collected
        // before them.
        if (name == QLatin1String("EVENT_SOURCE_TYPE")) {
            const std::optional<int> type = IOVocabulary::SourceTypeFromWord(XmlTools::ValueOf(node));
            if (!type)
                Refuse(InvalidValueFor(QStringLiteral(" EVENT_SOURCE_TYPE")));
            m_eventRecord.SourceType = *type;
        } else if (name == QLatin1String("EVENT_SOURCE_DEVICES")) {
            m_eventRecord.SourceDevices = MaskOf(node, "PROBE_TERMINAL_NO", kTerminalCount);
        } else if (name == QLatin1String("EVENT_TRIGGERS")) {
            const int type = m_eventRecord.SourceType;
            m_eventRecord.Triggers = TriggerMask(
                node, [type](const QString& word) { return IOVocabulary::EventTriggerBit(type, word); });
        } else if (name == QLatin1String("EVENT_TARGET")) {
            m_eventRecord.TargetBox = CheckedInteger(node, 0, 8, QStringLiteral(" EVENT_TARGET"));
        } else if (name == QLatin1String("EVENT_TARGET_OUTPUT")) {
            // Output numbers 1..8 become bits 0..7, so OUTPUT_NO 2 and 8 give 2 | 128 = 130.
            m_eventRecord.TargetOutput = MaskOf(node, "OUTPUT_NO", 8);
            if (m_recordRefused) {
                Count(TLoadOutcome::Refused);
                return TOutcome::PassedOver;
            }
            m_writing = true;
            unit.WriteEventConfig(m_event, m_eventRecord);
            return TOutcome::Sent;
        }
    } catch (...) {
        // Marks the event refused so that its write at EVENT_TARGET_OUTPUT is counted as refused,
        // then lets the refusal be shown.
        m_recordRefused = true;
        throw;
    }
    return TOutcome::PassedOver;
}
