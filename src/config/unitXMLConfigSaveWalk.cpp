// The save's walk through the control unit and its level probe terminals.
#include <QMetaObject>
#include <cmath>
#include <string_view>

#include "FileVersion.h"
#include "unitIOVocabulary.h"
#include "unitTamoServiceProtokoll.h"
#include "unitXMLConfigSave.h"
#include "unitXMLConfigSaveSteps.h"

using namespace XmlSave;

// ---------------------------------------------------------------------------------------------
// The walk

void TXMLConfigSaveMachine::SaveNextToXML() {
    // Every answer comes through here, and a call while Idle does nothing.
    switch (m_state) {
        case TTransferState::Idle:
            return;
        case TTransferState::CancelRequested:
            // Cancel takes effect only at the next answer: End(false) is handed to Later instead
            // of being run inside this step.
            Later([this] { End(false); });
            return;
        case TTransferState::Starting: {
            // The first answer builds the document frame: PROGRAM with name and version, then
            // CONTROL_UNIT with HARDWARE_VERSION as the current element. The state moves to
            // Collecting before the request, so that its answer reaches Collect.
            m_host.SaveStepped(1);
            XmlTools::StartDocument(m_doc);
            m_root = m_doc.append_child(XmlTools::kRoot);
            pugi::xml_node program = m_root.append_child("PROGRAM");
            AppendLeaf(program, "NAME", QString::fromLatin1(XmlTools::kProgramName));
            AppendLeaf(program, "VERSION", GetFileVersionText(QString(), true));
            m_current = m_root.append_child("CONTROL_UNIT").append_child("HARDWARE_VERSION");
            m_state = TTransferState::Collecting;
            Unit().ReadVersionInfo();
            return;
        }
        case TTransferState::Collecting:
            m_host.SaveStepped(1);
            Collect();
            return;
    }
}

// m_current must be the element the last request was sent for; every step relies on this pairing.
void TXMLConfigSaveMachine::Fill(const QString& text) {
    XmlTools::SetText(m_current, text);
}

void TXMLConfigSaveMachine::FillInteger(double value) {
    Fill(FormatInteger(std::llround(value)));
}

// The new element becomes current, and the one just filled keeps its text.
void TXMLConfigSaveMachine::Sibling(const char* name) {
    m_current = m_current.parent().append_child(name);
}

// Used when an element will get no value, so it leaves no empty element behind.
void TXMLConfigSaveMachine::Replace(const char* name) {
    pugi::xml_node parent = m_current.parent();
    parent.remove_child(m_current);
    m_current = parent.append_child(name);
}

// For example, the key "Tank" and number 3 give the translated word followed by " 3".
void TXMLConfigSaveMachine::Status(const char* key, int number) {
    m_host.SaveStatus(Text(key) + QLatin1Char(' ') + QString::number(number));
}

// The step is chosen by the name of the current element and of its parent. Each branch fills the
// element, creates the next one and sends exactly one request, or hands over to a Start function
// that does. Pairs not handled here go to CollectDevice.
void TXMLConfigSaveMachine::Collect() {
    TTamoServiceProtokoll& unit = Unit();
    pugi::xml_node parent = m_current.parent();
    const std::string_view up = parent.name();
    const std::string_view name = m_current.name();
    const int t = m_terminal;

    if (up == "CONTROL_UNIT") {
        if (name == "HARDWARE_VERSION") {
            Fill(unit.VersionText());
            // The software version arrives with the version answer, so it needs no request of its
            // own.
            AppendLeaf(parent, "SOFTWARE_VERSION", FormatFixed(unit.SoftwareVersion(), 2));
            if (AtLeast(4, 1)) {
                Sibling("SERIALNO");
                unit.ReadSerialNo();
            } else {
                Sibling("HOSTCODE");
                unit.ReadHostCode();
            }
        } else if (name == "SERIALNO") {
            Fill(unit.SerialNo());
            Sibling("HOSTCODE");
            unit.ReadHostCode();
        } else if (name == "HOSTCODE") {
            Fill(FormatInteger(unit.HostCode()));
            if (FirmwareAtLeast(m_firmware, FirmwareGate::CustomHostPort)) {
                Sibling("CUSTOM_HOST_PORT_SETTING");
                unit.ReadHostPortParams();
            } else {
                Sibling("COMM_ADRESS");
                unit.ReadCommAdress();
            }
        } else if (name == "CUSTOM_HOST_PORT_SETTING" || name == "SERVICE_PORT_SETTING") {
            // One branch serves both port settings. Host settings are kept only in mode 'C';
            // otherwise the empty element is replaced by COMM_ADRESS. Parity is an empty text when
            // the unit reports 0.
            const bool host = name == "CUSTOM_HOST_PORT_SETTING";
            const TPortParams params = host ? unit.HostPortParams() : unit.ServicePortParams();
            if (host && params.Mode != 'C') {
                Replace("COMM_ADRESS");
            } else {
                AppendLeaf(m_current, "BAUDRATE", FormatInteger(params.Baudrate));
                AppendLeaf(m_current, "DATABITS", FormatInteger(params.DataBits));
                AppendLeaf(m_current, "PARITY",
                           params.Parity ? QString(QLatin1Char(params.Parity)) : QString());
                AppendLeaf(m_current, "STOPBITS", FormatInteger(params.StopBits));
                Sibling(host ? "COMM_ADRESS" : "EXT_INTERFACE");
            }
            // Both host paths leave COMM_ADRESS as the current element, whether by Replace or by
            // Sibling, so this request matches it.
            if (host)
                unit.ReadCommAdress();
            else
                unit.ReadExtPortFlag();
        } else if (name == "COMM_ADRESS") {
            Fill(FormatInteger(unit.CommAdress()));
            if (FirmwareAtLeast(m_firmware, FirmwareGate::ServicePortFunction)) {
                Sibling("SERVICE_PORT_PROTOCOL");
                unit.ReadServicePortProto();
            } else {
                Sibling("EXT_INTERFACE");
                unit.ReadExtPortFlag();
            }
        } else if (name == "SERVICE_PORT_PROTOCOL") {
            Fill(FormatInteger(unit.ServicePortProto()));
            Sibling("SERVICE_PORT_SETTING");
            unit.ReadServicePortParams();
        } else if (name == "EXT_INTERFACE") {
            Fill(FormatBoolean(unit.ExtPortFlag()));
            Sibling("RF_MODE");
            unit.ReadRFModeFlag();
        } else if (name == "RF_MODE") {
            Fill(FormatBoolean(unit.RFModeFlag()));
            Sibling("RF_TIMEOUT");
            unit.ReadRFTimeout();
        } else if (name == "RF_TIMEOUT") {
            Fill(FormatInteger(unit.RFTimeout()));
            // With or without PROBE_PROTOCOL_TYPE, the control unit section ends with DATE_TIME.
            if (FirmwareAtLeast(m_firmware, FirmwareGate::ProbeProtocol)) {
                Sibling("PROBE_PROTOCOL_TYPE");
                unit.ReadProbeProtocolType();
            } else {
                StartDateTime();
            }
        } else if (name == "PROBE_PROTOCOL_TYPE") {
            Fill(FormatInteger(unit.ProbeProtocolType()));
            StartDateTime();
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    if (up == "DATE_TIME" && name == "DAYLIGHT_SAVING") {
        Fill(FormatBoolean(unit.DaylightSavingFlag()));
        StartLevelTerminal(1);
        return;
    }
    if (up == "PROBE") {
        if (name == "DATA_SOURCE") {
            Fill(FormatInteger(unit.DataSource(t)));
            Sibling("SERIALNO");
            // The serial number is requested as a sensor on units passing AtLeast(4, 1) and as a
            // probe otherwise; it is read back the same way below.
            if (AtLeast(4, 1))
                unit.ReadSensorSerialNo(t, ProbeTamoStick);
            else
                unit.ReadProbeSerialNo(t);
        } else if (name == "SERIALNO") {
            Fill(FormatInteger(AtLeast(4, 1) ? unit.SensorSerialNo(t, ProbeTamoStick)
                                             : unit.ProbeSerialNo(t)));
            Sibling("OFFSET");
            unit.ReadProbeOffset(t);
        } else if (name == "OFFSET") {
            Fill(FormatInteger(unit.ProbeOffset(t)));
            // The gates are nested: the density offsets are asked only when the float offset gate
            // also holds.
            if (FirmwareAtLeast(m_firmware, FirmwareGate::FloatOffset)) {
                Sibling("PRODUCT_FLOAT_OFFSET");
                unit.ReadFloatOffset(t);
            } else {
                StartProduct();
            }
        } else if (name == "PRODUCT_FLOAT_OFFSET") {
            Fill(FormatInteger(unit.FloatOffset(t)));
            if (FirmwareAtLeast(m_firmware, FirmwareGate::DensityOffset)) {
                Sibling("PRODUCT_DENSITY_OFFSET");
                unit.ReadDensityOffset(t, kProductDensity);
            } else {
                StartProduct();
            }
        } else if (name == "PRODUCT_DENSITY_OFFSET") {
            Fill(FormatFixed(unit.DensityOffset(t, kProductDensity), 1));
            Sibling("SUMP_DENSITY_OFFSET");
            unit.ReadDensityOffset(t, kSumpDensity);
        } else if (name == "SUMP_DENSITY_OFFSET") {
            Fill(FormatFixed(unit.DensityOffset(t, kSumpDensity), 1));
            StartProduct();
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    if (up == "PRODUCT") {
        if (name == "QUALITY_CODE") {
            // Free product (99) has no QUALITY_CODE element. It is replaced by DENSITY and
            // THERMAL_EXP_COEFF, which then lead to NAME like any other product.
            if (unit.QualityCode(t) == kFreeProduct) {
                Replace("DENSITY");
                unit.ReadProductDensity(t);
                return;
            }
            Fill(FormatInteger(unit.QualityCode(t)));
            Sibling("NAME");
            unit.ReadProductName(t);
        } else if (name == "DENSITY") {
            Fill(FormatFixed(unit.ProductDensity(t), 4));
            Sibling("THERMAL_EXP_COEFF");
            unit.ReadExpansionCoeff(t);
        } else if (name == "THERMAL_EXP_COEFF") {
            Fill(FormatFixed(unit.ExpansionCoeff(t), 4));
            Sibling("NAME");
            unit.ReadProductName(t);
        } else if (name == "NAME") {
            Fill(unit.ProductName(t));
            Sibling("PRODUCT_CODE");
            unit.ReadProductCode(t);
        } else if (name == "PRODUCT_CODE") {
            Fill(FormatInteger(unit.ProductCode(t)));
            // Alarm index 0 is not a limit but the units word that the UNITS answer decodes.
            m_current =
                m_terminalNode.append_child("ALARMS").append_child("PRODUCTALARMS").append_child("UNITS");
            unit.ReadTankAlarmLimit(t, kTankAlarmUnits);
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    if (up == "PRODUCTALARMS") {
        if (name == "UNITS") {
            // Bit 0 gives the product alarm units and bit 1 the water alarm units, which are kept
            // until VERY_LOW. For example, 2 gives product mm and water Liter.
            m_alarmUnits = int(std::llround(unit.TankAlarmLimit(t, kTankAlarmUnits)));
            Fill((m_alarmUnits & 1) ? QStringLiteral("Liter") : QStringLiteral("mm"));
            Sibling("VERY_HIGH");
            unit.ReadTankAlarmLimit(t, 1);
        } else if (name == "VERY_HIGH" || name == "HIGH" || name == "LOW") {
            // Indices 1 to 4 are VERY_HIGH to VERY_LOW. For example, HIGH is filled from index 2,
            // and LOW is requested with index 3.
            const int index = name == "VERY_HIGH" ? 1 : name == "HIGH" ? 2 : 3;
            FillInteger(unit.TankAlarmLimit(t, index));
            Sibling(index == 1 ? "HIGH" : index == 2 ? "LOW" : "VERY_LOW");
            unit.ReadTankAlarmLimit(t, index + 1);
        } else if (name == "VERY_LOW") {
            FillInteger(unit.TankAlarmLimit(t, 4));
            // WATERALARMS goes beside PRODUCTALARMS under ALARMS, and its limits are indices 5 and
            // 6.
            pugi::xml_node water = parent.parent().append_child("WATERALARMS");
            AppendLeaf(water, "UNITS", (m_alarmUnits & 2) ? QStringLiteral("Liter") : QStringLiteral("mm"));
            m_current = water.append_child("VERY_HIGH");
            unit.ReadTankAlarmLimit(t, 5);
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    if (up == "WATERALARMS") {
        if (name == "VERY_HIGH") {
            FillInteger(unit.TankAlarmLimit(t, 5));
            Sibling("HIGH");
            unit.ReadTankAlarmLimit(t, 6);
        } else if (name == "HIGH") {
            FillInteger(unit.TankAlarmLimit(t, 6));
            if (FirmwareAtLeast(m_firmware, FirmwareGate::DensityConfig)) {
                m_current = parent.parent()
                                .append_child("DENSITYALARMS")
                                .append_child("PRODUCTDENSITY")
                                .append_child("HIGH");
                unit.ReadDensityAlarmLimit(t, kProductDensityHigh);
            } else {
                StartTankTable();
            }
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    // The density order is product HIGH (6) and LOW (7), then sump HIGH (2) and LOW (3), then the
    // tank table.
    if (up == "PRODUCTDENSITY" || up == "SUMPDENSITY") {
        const bool product = up == "PRODUCTDENSITY";
        if (name == "HIGH") {
            Fill(FormatInteger(unit.DensityAlarmLimit(t, product ? kProductDensityHigh : kSumpDensityHigh)));
            Sibling("LOW");
            unit.ReadDensityAlarmLimit(t, product ? kProductDensityLow : kSumpDensityLow);
        } else if (name == "LOW" && product) {
            Fill(FormatInteger(unit.DensityAlarmLimit(t, kProductDensityLow)));
            m_current = parent.parent().append_child("SUMPDENSITY").append_child("HIGH");
            unit.ReadDensityAlarmLimit(t, kSumpDensityHigh);
        } else if (name == "LOW") {
            Fill(FormatInteger(unit.DensityAlarmLimit(t, kSumpDensityLow)));
            StartTankTable();
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    if (up == "TANKTABLE") {
        if (name == "TKTAB_TYPE") {
            Fill(FormatInteger(unit.TankTableType(t)));
            // The point count answer arrives with the table element itself as current, so it is
            // handled under the terminal's branch below.
            ReadPointCount();
        } else if (name == "VOL_UNITS") {
            Fill(unit.VolumeUnits(t) != 0 ? QStringLiteral("CubicMeter") : QStringLiteral("Liter"));
            // A large table starts with the fixed zero row and is read in blocks from row 1; any
            // other table is read one row at a time.
            if (FirmwareAtLeast(m_firmware, FirmwareGate::LargeTable) &&
                unit.TankTableType(t) == kLargeTableType) {
                m_current = AppendLeaf(m_tableNode, XmlTools::kRow, kZeroRow);
                StartBlock(1);
            } else {
                m_row = 1;
                m_current = m_tableNode.append_child(XmlTools::kRow);
                ReadRowLevel();
            }
        } else if (name == "ROW") {
            // In row mode each ROW takes two answers, level then volume, and m_rowVolumePhase says
            // which one has arrived.
            if (m_blockMode) {
                TakeBlock();
            } else if (!m_rowVolumePhase) {
                m_rowVolumePhase = true;
                unit.ReadTankTableVolume(t, m_row);
            } else {
                // The level column width follows the FineValues gate, matching which level request
                // ReadRowLevel sent.
                const int width = FirmwareAtLeast(m_firmware, FirmwareGate::FineValues)
                                      ? XmlTools::kRowLevelWidth
                                      : XmlTools::kRowLevelWidthBefore407;
                Fill(XmlTools::FormatRow(unit.TankTableLevel(t, m_row), unit.TankTableVolume(t, m_row),
                                         width));
                // Rows run from 1 to m_pointCount.
                if (m_row < m_pointCount) {
                    ++m_row;
                    Sibling(XmlTools::kRow);
                    ReadRowLevel();
                } else {
                    LeaveTable();
                }
            }
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    if (up == "TANK" || up == "TAMO_STICK") {
        if (name == "TANKTABLE") {
            // ReadPointCount made the table element current, so its name is TANKTABLE here.
            m_pointCount = unit.TankTableSize(t);
            // A table with no points keeps its element, with TKTAB_TYPE where read, and the walk
            // goes on to the reference temperature.
            if (m_pointCount <= 0) {
                LeaveTable();
            } else if (FirmwareAtLeast(m_firmware, FirmwareGate::FineValues)) {
                m_current = m_tableNode.append_child("VOL_UNITS");
                unit.ReadVolumeUnits(t);
            } else {
                m_row = 1;
                m_current = m_tableNode.append_child(XmlTools::kRow);
                ReadRowLevel();
            }
        } else if (name == "REF_TEMPERATURE") {
            Fill(FormatFixed(unit.RefTemperature(t), 1));
            Sibling("PERM_FILLING_RATE");
            unit.ReadPermFillingRate(t);
        } else if (name == "PERM_FILLING_RATE") {
            Fill(FormatFixed(unit.PermFillingRate(t), 1));
            Sibling("DELIVERY_THRESHOLD");
            unit.ReadDeliveryThreshold(t);
        } else if (name == "DELIVERY_THRESHOLD") {
            // The delivery threshold is the last element of a level terminal.
            Fill(FormatFixed(unit.DeliveryThreshold(t), 1));
            NextLevelTerminal();
        } else {
            throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
        }
        return;
    }
    CollectDevice();
}

void TXMLConfigSaveMachine::StartDateTime() {
    m_current = m_root.append_child("DATE_TIME").append_child("DAYLIGHT_SAVING");
    Unit().ReadDaylightSavingFlag();
}

// m_kind is set to the level kind, so CollectDevice's sensor branch never takes these elements.
// Units passing AtLeast(4, 1) get TAMO_STICK with PROBE_TERMINAL_NO; all others get TANK with
// NUMBER.
void TXMLConfigSaveMachine::StartLevelTerminal(int terminal) {
    m_terminal = terminal;
    m_kind = ProbeTamoStick;
    Status("Tank", terminal);
    const bool stick = AtLeast(4, 1);
    m_terminalNode = m_root.append_child(stick ? "TAMO_STICK" : "TANK");
    AppendLeaf(m_terminalNode, stick ? "PROBE_TERMINAL_NO" : "NUMBER", FormatInteger(terminal));
    pugi::xml_node probe = m_terminalNode.append_child("PROBE");
    if (FirmwareAtLeast(m_firmware, FirmwareGate::DataSource)) {
        m_current = probe.append_child("DATA_SOURCE");
        Unit().ReadDataSource(terminal);
    } else {
        m_current = probe.append_child("SERIALNO");
        Unit().ReadProbeSerialNo(terminal);
    }
}

// Units failing AtLeast(4, 1) end the save after the level terminals, with no sensor terminals,
// boxes or events.
void TXMLConfigSaveMachine::NextLevelTerminal() {
    if (m_terminal < kTerminalCount)
        StartLevelTerminal(m_terminal + 1);
    else if (AtLeast(4, 1))
        StartSensorTerminal(ProbeInterstitial, 1);
    else
        Finish();
}

void TXMLConfigSaveMachine::StartProduct() {
    m_current = m_terminalNode.append_child("PRODUCT").append_child("QUALITY_CODE");
    Unit().ReadQualityCode(m_terminal);
}

void TXMLConfigSaveMachine::StartTankTable() {
    m_tableNode = m_terminalNode.append_child(XmlTools::kTankTable);
    // This is reset so that block mode from a previous terminal's table does not carry over.
    m_blockMode = false;
    if (FirmwareAtLeast(m_firmware, FirmwareGate::LargeTable)) {
        m_current = m_tableNode.append_child("TKTAB_TYPE");
        Unit().ReadTankTableType(m_terminal);
    } else {
        ReadPointCount();
    }
}

void TXMLConfigSaveMachine::ReadPointCount() {
    m_current = m_tableNode;
    Unit().ReadTankTableSize(m_terminal);
}

void TXMLConfigSaveMachine::ReadRowLevel() {
    // The next ROW answer is taken as the level.
    m_rowVolumePhase = false;
    if (FirmwareAtLeast(m_firmware, FirmwareGate::FineValues))
        Unit().ReadTankTableLevelFine(m_terminal, m_row);
    else
        Unit().ReadTankTableLevel(m_terminal, m_row);
}

// For example, 60 points give the blocks 1–25, 26–50 and 51–60. The last block's size is min(25,
// 60 - 51 + 1) = 10.
void TXMLConfigSaveMachine::StartBlock(int firstRow) {
    m_blockMode = true;
    m_blockFirst = firstRow;
    m_blockSize = std::min(kBlockRows, m_pointCount - firstRow + 1);
    m_blockEnd = firstRow + m_blockSize - 1;
    Unit().ReadTankTableBlock(m_terminal, m_blockFirst, m_blockSize);
}

void TXMLConfigSaveMachine::TakeBlock() {
    const TTankTableBlock block = Unit().TankTableBlock(m_terminal);
    // An answer for a block other than the one asked for aborts the save.
    if (block.FirstRow != m_blockFirst || block.Count != m_blockSize)
        throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
    for (int i = 0; i < block.Count; ++i) {
        const TTankTableBlock::TRow& row = block.Rows[size_t(i)];
        m_current = AppendLeaf(m_tableNode, XmlTools::kRow,
                               XmlTools::FormatRow(row.Level, row.Volume, XmlTools::kRowLevelWidth));
    }
    // m_current ends on the last row appended, which keeps it under TANKTABLE for the next block's
    // answer.
    if (m_blockEnd < m_pointCount)
        StartBlock(m_blockEnd + 1);
    else
        LeaveTable();
}

void TXMLConfigSaveMachine::LeaveTable() {
    // Clearing block mode here keeps a later table from taking ROW answers as blocks. The
    // reference temperature element follows the table inside the terminal.
    m_blockMode = false;
    m_current = m_terminalNode.append_child("REF_TEMPERATURE");
    Unit().ReadRefTemperature(m_terminal);
}
