// The save's walk through the other probe terminals, the I/O boxes and the output events, and the
// continuations after a request the unit does not know.
#include <QMetaObject>
#include <cmath>
#include <string_view>

#include "unitIOVocabulary.h"
#include "unitTamoServiceProtokoll.h"
#include "unitXMLConfigSave.h"
#include "unitXMLConfigSaveSteps.h"

using namespace XmlSave;

// Reached from Collect for every element outside the control unit and the level terminals. Each
// branch fills the current element from the answer just received, then appends the next element
// and sends its request. The order runs through the sensor terminals, the input boxes, the output
// boxes and the output events. A parent and name pair that no branch expects throws, so the
// document and the walk cannot silently drift apart.
void TXMLConfigSaveMachine::CollectDevice() {
    TTamoServiceProtokoll& unit = Unit();
    pugi::xml_node parent = m_current.parent();
    const std::string_view up = parent.name();
    const std::string_view name = m_current.name();
    const int t = m_terminal;

    // m_terminalNode also holds the last level terminal, so the kind check keeps level elements
    // out of this branch.
    if (parent == m_terminalNode && m_kind != ProbeTamoStick) {
        if (name == "SERIALNO") {
            // After the serial number the order depends on the kind. Interstitial starts its
            // limits at HIGH. Manhole sump and pressure start at VERY_HIGH. Dispenser sump reads
            // its id first, and stick temp reads an offset. Any other kind (LOMS pipe, LOMS tank,
            // sludge) carries only the serial number.
            Fill(FormatInteger(unit.SensorSerialNo(t, m_kind)));
            switch (m_kind) {
                case ProbeInterstitial:
                    m_current = parent.append_child("ALARMS").append_child("HIGH");
                    ReadSensorLimit(kSensorHigh);
                    return;
                case ProbeManholeSump:
                    m_current = parent.append_child("ALARMS").append_child("VERY_HIGH");
                    ReadSensorLimit(kSensorVeryHigh);
                    return;
                case ProbeDispenserSump:
                    Sibling("DISP_SUMP_ID");
                    unit.ReadDispSumpId(t);
                    return;
                case ProbePressure: {
                    pugi::xml_node alarms = parent.append_child("PRESSUREALARMS");
                    // UNITS starts as millibar; once all four limits are known,
                    // FinishPressureAlarms may switch it and every limit to microbar.
                    AppendLeaf(alarms, "UNITS", XmlTools::kPressureMillibar);
                    m_current = alarms.append_child("VERY_HIGH");
                    ReadSensorLimit(kSensorVeryHigh);
                    return;
                }
                case ProbeStickTemp:
                    Sibling("OFFSET");
                    unit.ReadSensorOffset(t, ProbeStickTemp);
                    return;
                default:
                    EndSensorTerminal();
                    return;
            }
        }
        // The kind is checked as well, so a DISP_SUMP_ID or OFFSET under another kind falls
        // through to the throw.
        if (name == "DISP_SUMP_ID" && m_kind == ProbeDispenserSump) {
            Fill(FormatInteger(unit.DispSumpId(t)));
            m_current = parent.append_child("ALARMS").append_child("VERY_HIGH");
            ReadSensorLimit(kSensorVeryHigh);
            return;
        }
        if (name == "OFFSET" && m_kind == ProbeStickTemp) {
            Fill(FormatInteger(unit.SensorOffset(t, ProbeStickTemp)));
            EndSensorTerminal();
            return;
        }
        throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
    }
    // m_alarmIndex is the limit that was requested, so the answer is read back with the same
    // index. The sequences are: interstitial HIGH then LOW, and manhole or dispenser sump
    // VERY_HIGH then HIGH. The last limit of each ends the terminal.
    if (up == "ALARMS" && parent.parent() == m_terminalNode) {
        FillInteger(unit.SensorAlarmLimit(t, m_kind, m_alarmIndex));
        if (name == "VERY_HIGH" && (m_kind == ProbeManholeSump || m_kind == ProbeDispenserSump)) {
            Sibling("HIGH");
            ReadSensorLimit(kSensorHigh);
        } else if (name == "HIGH" && m_kind == ProbeInterstitial) {
            Sibling("LOW");
            ReadSensorLimit(kSensorLow);
        } else if ((name == "HIGH" && m_kind != ProbeInterstitial) ||
                   (name == "LOW" && m_kind == ProbeInterstitial)) {
            EndSensorTerminal();
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    // The unit's value is divided by 1000 and rounded to a whole number. For example, 2500 becomes
    // 2.5, which llround rounds to 3. FinishPressureAlarms later rewrites such a set in microbar,
    // so the rounded figure does not stay in the file.
    if (up == "PRESSUREALARMS" && m_kind == ProbePressure) {
        Fill(FormatInteger(
            std::llround(unit.SensorAlarmLimit(t, ProbePressure, m_alarmIndex) / kMicrobarPerMillibar)));
        if (name == "VERY_HIGH") {
            Sibling("HIGH");
            ReadSensorLimit(kSensorHigh);
        } else if (name == "HIGH") {
            Sibling("LOW");
            ReadSensorLimit(kSensorLow);
        } else if (name == "LOW") {
            Sibling("VERY_LOW");
            ReadSensorLimit(kSensorVeryLow);
        } else if (name == "VERY_LOW") {
            // This must come before EndSensorTerminal, because it finds PRESSUREALARMS as the
            // parent of m_current, which still points at VERY_LOW here.
            FinishPressureAlarms();
            EndSensorTerminal();
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    // An input box has only its serial number of its own; its inputs follow, starting at 1.
    if (up == "INPUT_BOX" && name == "SERIALNO") {
        Fill(FormatInteger(unit.IOBoxSerialNo(m_box, kInputBoxType)));
        StartInput(1);
        return;
    }
    if (up == "INPUT" && name == "INPUT_SOURCE_TYPE") {
        TakeInput();
        return;
    }
    // An output box runs SERIALNO, then TIME_OUT, then TIME_OUT_ACTION. The options answer fills
    // TIME_OUT_ACTION, WORKMODE and RELAY_DELAY alike, so the last two are appended without a
    // request of their own.
    if (up == "OUTPUT_BOX") {
        if (name == "SERIALNO") {
            Fill(FormatInteger(unit.IOBoxSerialNo(m_box, kOutputBoxType)));
            Sibling("TIME_OUT");
            unit.ReadOutputBoxTimeout(m_box);
        } else if (name == "TIME_OUT") {
            Fill(FormatInteger(unit.OutputBoxTimeout(m_box)));
            Sibling("TIME_OUT_ACTION");
            unit.ReadOutputBoxOptions(m_box);
        } else if (name == "TIME_OUT_ACTION") {
            const int options = unit.OutputBoxOptions(m_box);
            Fill(IOVocabulary::TimeOutActionWord(options));
            AppendLeaf(parent, "WORKMODE", IOVocabulary::WorkModeWord(options));
            AppendLeaf(parent, "RELAY_DELAY",
                       FormatBoolean((options & IOVocabulary::kOptionRelayDelay) ? 1 : 0));
            // Boxes are numbered 1 to kIOBoxCount; after the last output box the events begin at
            // 1.
            if (m_box < kIOBoxCount)
                StartOutputBox(m_box + 1);
            else
                StartEvent(1);
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    if (up == "OUTPUT_EVENTS" && name == "EVENT_SOURCE_TYPE") {
        TakeEvent();
        return;
    }
    throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
}

// kind indexes kKinds, so it must lie in 0 to kProbeKindCount - 1. The element gets its terminal
// number at once, and its serial number is the first request.
void TXMLConfigSaveMachine::StartSensorTerminal(int kind, int terminal) {
    m_kind = kind;
    m_terminal = terminal;
    Status(kKinds[kind].StatusKey, terminal);
    m_terminalNode = m_root.append_child(kKinds[kind].Element);
    AppendLeaf(m_terminalNode, "PROBE_TERMINAL_NO", FormatInteger(terminal));
    m_current = m_terminalNode.append_child("SERIALNO");
    Unit().ReadSensorSerialNo(terminal, kind);
}

// The index is kept so that CollectDevice and FinishPressureAlarms look the answer up with the
// index it was asked for.
void TXMLConfigSaveMachine::ReadSensorLimit(int index) {
    m_alarmIndex = index;
    Unit().ReadSensorAlarmLimit(m_terminal, m_kind, index);
}

// Runs after the VERY_LOW answer, when all four limits have been received and written rounded to
// millibar.
void TXMLConfigSaveMachine::FinishPressureAlarms() {
    // The control unit holds thousandths of a millibar. Thresholds that are not whole millibars are
    // written unchanged in microbar, so that loading the file gives back exactly what was saved.
    static constexpr int kIndices[] = {kSensorVeryHigh, kSensorHigh, kSensorLow, kSensorVeryLow};
    static constexpr const char* kNames[] = {"VERY_HIGH", "HIGH", "LOW", "VERY_LOW"};
    pugi::xml_node alarms = m_current.parent();
    bool whole = true;
    // The limits are whole only when each is a multiple of 1000. For example, 2000 and 3000 are
    // whole, but a single 1500 (remainder 500) makes the whole set not whole.
    for (int index : kIndices) {
        const double raw = Unit().SensorAlarmLimit(m_terminal, ProbePressure, index);
        whole = whole && std::fmod(raw, double(kMicrobarPerMillibar)) == 0.0;
    }
    // When the set is whole, the millibar values already written stand.
    if (whole)
        return;
    // Otherwise UNITS and all four limits are rewritten, including the whole ones. For example,
    // 2000 is written as 2000 and not as 2, so the file holds a single unit.
    XmlTools::SetText(alarms.child("UNITS"), XmlTools::kPressureMicrobar);
    for (int i = 0; i < 4; ++i) {
        XmlTools::SetText(
            alarms.child(kNames[i]),
            FormatInteger(std::llround(Unit().SensorAlarmLimit(m_terminal, ProbePressure, kIndices[i]))));
    }
}

// Each kind runs terminals 1 to kTerminalCount before the next kind starts.
void TXMLConfigSaveMachine::EndSensorTerminal() {
    if (m_terminal < kTerminalCount) {
        StartSensorTerminal(m_kind, m_terminal + 1);
        return;
    }
    // The kinds follow their index, except that the sludge sensor comes after the pressure sensor;
    // a kind the firmware does not know ends the terminals.
    int next = -1;
    // When a gate fails, the walk goes straight to the input boxes, so every later kind is skipped
    // as well. For example, firmware below the pressure gate gets no sludge or stick temp
    // terminals. Stick temp itself has no successor.
    switch (m_kind) {
        case ProbeInterstitial:
            next = ProbeManholeSump;
            break;
        case ProbeManholeSump:
            next = ProbeDispenserSump;
            break;
        case ProbeDispenserSump:
            next = FirmwareAtLeast(m_firmware, FirmwareGate::Loms) ? ProbeLomsPipe : -1;
            break;
        case ProbeLomsPipe:
            next = ProbeLomsTank;
            break;
        case ProbeLomsTank:
            next = FirmwareAtLeast(m_firmware, FirmwareGate::Pressure) ? ProbePressure : -1;
            break;
        case ProbePressure:
            next = FirmwareAtLeast(m_firmware, FirmwareGate::Sludge) ? ProbeSludge : -1;
            break;
        case ProbeSludge:
            next = FirmwareAtLeast(m_firmware, FirmwareGate::MultiPoint) ? ProbeStickTemp : -1;
            break;
        default:
            break;
    }
    if (next >= 0)
        StartSensorTerminal(next, 1);
    else
        StartInputBox(1);
}

// Shared by both box kinds. m_box and m_boxNode are kept, so that the inputs are appended under
// this box and the answers are looked up for its number.
void TXMLConfigSaveMachine::StartBox(int box, int boxType) {
    const bool input = boxType == kInputBoxType;
    m_box = box;
    Status(input ? "Input Box" : "Output Box", box);
    m_boxNode = m_root.append_child(input ? "INPUT_BOX" : "OUTPUT_BOX");
    AppendLeaf(m_boxNode, "NUMBER", FormatInteger(box));
    m_current = m_boxNode.append_child("SERIALNO");
    Unit().ReadIOBoxSerialNo(box, boxType);
}

void TXMLConfigSaveMachine::StartInputBox(int box) {
    StartBox(box, kInputBoxType);
}

// A single request answers the whole input, and TakeInput builds all its other elements from that
// answer.
void TXMLConfigSaveMachine::StartInput(int input) {
    m_input = input;
    pugi::xml_node node = m_boxNode.append_child("INPUT");
    AppendLeaf(node, "INPUT_NO", FormatInteger(input));
    m_current = node.append_child("INPUT_SOURCE_TYPE");
    Unit().ReadInputConfig(m_box, input);
}

// Bit i of mask stands for device i + 1. For example, mask 5 with count 4 gives the leaves 1 and
// 3. Bits at count or above are ignored, and a mask of 0 leaves the parent empty.
void TXMLConfigSaveMachine::AppendDevices(pugi::xml_node parent, int mask, int count, const char* name) {
    for (int bit = 0; bit < count; ++bit) {
        if (mask & (1 << bit))
            AppendLeaf(parent, name, FormatInteger(bit + 1));
    }
}

// A source type with no word aborts the save, and the text carries the element's path. Only the
// triggers listed for this source type and firmware are written, each as the boolean of its bit.
void TXMLConfigSaveMachine::TakeInput() {
    const TInputConfig config = Unit().InputConfig(m_box, m_input);
    const QString word = IOVocabulary::SourceTypeWord(config.SourceType);
    if (word.isEmpty())
        throw Exception(Text("Unknown source type").arg(config.SourceType).arg(XmlTools::PathOf(m_current)));
    Fill(word);
    pugi::xml_node input = m_current.parent();
    AppendDevices(input.append_child("INPUT_SOURCE_DEVICES"), config.SourceDevices, kTerminalCount,
                  "PROBE_TERMINAL_NO");
    pugi::xml_node triggers = input.append_child("INPUT_TRIGGERS");
    for (const IOVocabulary::TTriggerWord& trigger :
         IOVocabulary::WrittenInputTriggers(config.SourceType, m_firmware))
        AppendLeaf(triggers, trigger.Word, FormatBoolean((config.Triggers & trigger.Bit) ? 1 : 0));
    AppendLeaf(input, "INPUT_ACTIVE_CONDITION", IOVocabulary::ActiveConditionWord(config.ActiveCondition));
    // The order is inputs 1 to kInputsPerBox in each box, then boxes 1 to kIOBoxCount, then output
    // box 1.
    if (m_input < kInputsPerBox)
        StartInput(m_input + 1);
    else if (m_box < kIOBoxCount)
        StartInputBox(m_box + 1);
    else
        StartOutputBox(1);
}

void TXMLConfigSaveMachine::StartOutputBox(int box) {
    StartBox(box, kOutputBoxType);
}

// Each event is its own OUTPUT_EVENTS element directly under the root, told apart by NUMBER.
void TXMLConfigSaveMachine::StartEvent(int event) {
    m_event = event;
    Status("Output Event", event);
    pugi::xml_node node = m_root.append_child("OUTPUT_EVENTS");
    AppendLeaf(node, "NUMBER", FormatInteger(event));
    m_current = node.append_child("EVENT_SOURCE_TYPE");
    Unit().ReadEventConfig(event);
}

// Built like an input from one answer. The target box is written as a number, and the target
// outputs as a mask over the eight outputs of a box. The last event ends the walk with Finish.
void TXMLConfigSaveMachine::TakeEvent() {
    const TEventConfig config = Unit().EventConfig(m_event);
    const QString word = IOVocabulary::SourceTypeWord(config.SourceType);
    if (word.isEmpty())
        throw Exception(Text("Unknown source type").arg(config.SourceType).arg(XmlTools::PathOf(m_current)));
    Fill(word);
    pugi::xml_node event = m_current.parent();
    AppendDevices(event.append_child("EVENT_SOURCE_DEVICES"), config.SourceDevices, kTerminalCount,
                  "PROBE_TERMINAL_NO");
    pugi::xml_node triggers = event.append_child("EVENT_TRIGGERS");
    for (const IOVocabulary::TTriggerWord& trigger :
         IOVocabulary::WrittenEventTriggers(config.SourceType, m_firmware))
        AppendLeaf(triggers, trigger.Word, FormatBoolean((config.Triggers & trigger.Bit) ? 1 : 0));
    AppendLeaf(event, "EVENT_TARGET", FormatInteger(config.TargetBox));
    AppendDevices(event.append_child("EVENT_TARGET_OUTPUT"), config.TargetOutput, kOutputsPerBox,
                  "OUTPUT_NO");
    if (m_event < kOutputEventCount)
        StartEvent(m_event + 1);
    else
        Finish();
}

// When the unit does not know a request, the empty element asked for is removed or replaced, and
// the walk goes on as it would after an answer. The element names are checked against the same
// pairs Collect uses, so m_current must still be the element of the failed request.
bool TXMLConfigSaveMachine::ContinueWithout() {
    TTamoServiceProtokoll& unit = Unit();
    const std::string_view up = m_current.parent().name();
    const std::string_view name = m_current.name();
    if (up == "CONTROL_UNIT") {
        // The same next step as after a filled COMM_ADRESS, but the empty element is replaced
        // rather than kept.
        if (name == "COMM_ADRESS") {
            if (FirmwareAtLeast(m_firmware, FirmwareGate::ServicePortFunction)) {
                Replace("SERVICE_PORT_PROTOCOL");
                unit.ReadServicePortProto();
            } else {
                Replace("EXT_INTERFACE");
                unit.ReadExtPortFlag();
            }
            return true;
        }
        if (name == "EXT_INTERFACE") {
            Replace("RF_MODE");
            unit.ReadRFModeFlag();
            return true;
        }
        if (name == "RF_MODE") {
            Replace("RF_TIMEOUT");
            unit.ReadRFTimeout();
            return true;
        }
        if (name == "RF_TIMEOUT") {
            // An unknown RF_TIMEOUT goes straight to DATE_TIME, so PROBE_PROTOCOL_TYPE is not
            // asked even where its gate holds.
            m_current.parent().remove_child(m_current);
            StartDateTime();
            return true;
        }
        return false;
    }
    if (up == "DATE_TIME" && name == "DAYLIGHT_SAVING") {
        // The terminals start as they would after the flag: the firmware decides their form.
        m_root.remove_child(m_current.parent());
        StartLevelTerminal(1);
        return true;
    }
    if (up == "PRODUCTALARMS" && name == "UNITS") {
        // m_current is UNITS, so its grandparent is the whole ALARMS element. Water and density
        // alarms are skipped along with it, and the tank table follows.
        m_terminalNode.remove_child(m_current.parent().parent());
        StartTankTable();
        return true;
    }
    if ((up == "TANK" || up == "TAMO_STICK") && name == "DELIVERY_THRESHOLD") {
        // DELIVERY_THRESHOLD is a direct child of the terminal element, so it can be removed from
        // m_terminalNode itself.
        m_terminalNode.remove_child(m_current);
        NextLevelTerminal();
        return true;
    }
    return false;
}
