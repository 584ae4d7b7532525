// The commands that read the unit's identity and its current values.
#include <QJsonObject>
#include <QTimer>

#include "CliCommands.h"
#include "CliOutput.h"
#include "CliTexts.h"
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"

namespace {
// Versions print with two decimals, so 4.3 shows as "4.30".
QString Version(double version) {
    return QString::number(version, 'f', 2);
}
QString Label(const char* key, const QString& value) {
    return CliTexts::Text(key).arg(value);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// info

void TCliInfo::Start(TTamoServiceProtokoll* protocol) {
    SetProtocol(protocol);
    // The version text, firmware and required version arrived with the connect.
    if (!FirmwareAtLeast(Firmware(), FirmwareGate::UnitSerialNo)) {
        Report();
        return;
    }
    Send([](TTamoServiceProtokoll& p) { p.ReadSerialNo(); }, [this] { ReadPasswordState(); });
}

void TCliInfo::ReadPasswordState() {
    // Below the passwords gate both the password state and the access status are skipped.
    // Otherwise they are asked in that order, each in the callback of the one before.
    if (!FirmwareAtLeast(Firmware(), FirmwareGate::Passwords)) {
        Report();
        return;
    }
    Send([](TTamoServiceProtokoll& p) { p.ReadPasswordActive(); },
         [this] { Send([](TTamoServiceProtokoll& p) { p.ReadAccessStatus(); }, [this] { Report(); }); });
}

void TCliInfo::Report() {
    const TTamoServiceProtokoll& p = Unit();
    // The same gates as in Start decide which fields exist: JSON puts null in their place, and the
    // text shows the "NotAvailable" word.
    const bool serial = FirmwareAtLeast(Firmware(), FirmwareGate::UnitSerialNo);
    const bool passwords = FirmwareAtLeast(Firmware(), FirmwareGate::Passwords);
    if (Out().Json) {
        QJsonObject info{{"command", "info"},
                         {"versionText", p.VersionText().trimmed()},
                         {"firmware", Version(p.SoftwareVersion())},
                         {"requiredVersion", Version(p.RequiredVersion())}};
        info.insert("serialNumber", serial ? QJsonValue(p.SerialNo().trimmed()) : QJsonValue());
        // A value above 0 means protection on or read-write access; 0 or less means off or
        // read-only.
        info.insert("passwordProtection", passwords ? QJsonValue(p.PasswordActive() > 0) : QJsonValue());
        info.insert("readWriteAccess", passwords ? QJsonValue(p.AccessStatus() > 0) : QJsonValue());
        Out().Object(info);
    } else {
        const QString none = CliTexts::Text("NotAvailable");
        Out().Line(Label("InfoVersionText", p.VersionText().trimmed()));
        Out().Line(Label("InfoFirmware", Version(p.SoftwareVersion())));
        Out().Line(Label("InfoSerialNo", serial ? p.SerialNo().trimmed() : none));
        Out().Line(Label("InfoRequiredVersion", Version(p.RequiredVersion())));
        Out().Line(Label("InfoPassword", !passwords               ? none
                                         : p.PasswordActive() > 0 ? CliTexts::Text("PasswordOn")
                                                                  : CliTexts::Text("PasswordOff")));
        Out().Line(Label("InfoAccess", !passwords             ? none
                                       : p.AccessStatus() > 0 ? CliTexts::Text("AccessReadWrite")
                                                              : CliTexts::Text("AccessReadOnly")));
    }
    Finish(CliExit::Done);
}

// ---------------------------------------------------------------------------------------------
// values

TCliValues::TCliValues(TCliOutput& output, int tank, int watchSeconds, QObject* parent)
    : TCliCommand(output, parent),
      m_firstTank(tank > 0 ? tank : 1),
      m_lastTank(tank > 0 ? tank : kTerminalCount),
      m_watchSeconds(watchSeconds) {}

void TCliValues::Start(TTamoServiceProtokoll* protocol) {
    SetProtocol(protocol);
    // The timer is single-shot and restarted only in CycleDone, so cycles never overlap. The
    // period runs from the end of one cycle to the start of the next: a watch of 5 waits 5000 ms
    // between cycles.
    if (m_watchSeconds > 0) {
        m_watchTimer = new QTimer(this);
        m_watchTimer->setSingleShot(true);
        m_watchTimer->setInterval(m_watchSeconds * 1000);
        connect(m_watchTimer, &QTimer::timeout, this, &TCliValues::StartCycle);
    }
    StartCycle();
}

void TCliValues::RequestStop() {
    // While a cycle runs only the flag is set; TerminalDone stops after the terminal under way and
    // CycleDone then finishes. Between cycles nothing is under way, so the waiting timer is
    // stopped and the command finishes at once.
    m_stop = true;
    // Between two cycles nothing is under way.
    if (m_watchTimer && m_watchTimer->isActive()) {
        m_watchTimer->stop();
        Finish(CliExit::Done);
    }
}

void TCliValues::StartCycle() {
    if (m_stop) {
        Finish(CliExit::Done);
        return;
    }
    // Each cycle collects its own terminals, starting again from the first.
    m_cycle = QJsonArray();
    m_tank = m_firstTank;
    ReadTerminal();
}

// The requests of the current values page for a level probe, in its order and with its firmware forms.
void TCliValues::ReadTerminal() {
    // Reset so that no value of the previous terminal carries over.
    m_values = TTerminalValues{};
    m_values.Tank = m_tank;
    const int t = m_tank;
    // From the sensor gate on, status and level are asked per sensor for ProbeTamoStick; older
    // firmware uses the probe requests.
    const bool sensorForms = FirmwareAtLeast(Firmware(), FirmwareGate::SensorRequests);
    Out().Progress(CliTexts::Text("ProgressTerminal").arg(t));
    Send(
        [t, sensorForms](TTamoServiceProtokoll& p) {
            sensorForms ? p.ReadSensorStatus(t, ProbeTamoStick) : p.ReadProbeStatus(t);
        },
        [this, t, sensorForms] {
            m_values.Status = sensorForms ? Unit().SensorStatus(t, ProbeTamoStick) : Unit().ProbeStatus(t);
            Send(
                [t, sensorForms](TTamoServiceProtokoll& p) {
                    sensorForms ? p.ReadSensorLevel(t, ProbeTamoStick) : p.ReadProductLevel(t);
                },
                [this, t, sensorForms] {
                    m_values.ProductLevel =
                        sensorForms ? Unit().SensorLevel(t, ProbeTamoStick) : Unit().ProductLevel(t);
                    ReadRest();
                });
        });
}

void TCliValues::ReadRest() {
    // Seven more requests run one after the other, each sent from the callback of the one before:
    // water level, temperature, volume, compensated volume, ullage, product alarm and water alarm.
    const int t = m_tank;
    // The fine water-level request exists from the FineValues gate on.
    const bool fine = FirmwareAtLeast(Firmware(), FirmwareGate::FineValues);
    TTamoServiceProtokoll& p = Unit();
    Send([t, fine](TTamoServiceProtokoll& u) { fine ? u.ReadWaterLevelFine(t) : u.ReadWaterLevel(t); },
         [this, t, &p] {
             m_values.WaterLevel = p.WaterLevel(t);
             Send([t](TTamoServiceProtokoll& u) { u.ReadProductTemperature(t); },
                  [this, t, &p] {
                      m_values.Temperature = p.ProductTemperature(t);
                      Send([t](TTamoServiceProtokoll& u) { u.ReadRealVolume(t); },
                           [this, t, &p] {
                               m_values.Volume = p.RealVolume(t);
                               Send([t](TTamoServiceProtokoll& u) { u.ReadCompensatedVolume(t); },
                                    [this, t, &p] {
                                        m_values.CompensatedVolume = p.CompensatedVolume(t);
                                        Send([t](TTamoServiceProtokoll& u) { u.ReadUllage(t); },
                                             [this, t, &p] {
                                                 m_values.Ullage = p.Ullage(t);
                                                 Send(
                                                     [t](TTamoServiceProtokoll& u) { u.ReadProductAlarm(t); },
                                                     [this, t, &p] {
                                                         m_values.ProductAlarm = p.ProductAlarm(t);
                                                         Send(
                                                             [t](TTamoServiceProtokoll& u) {
                                                                 u.ReadWaterAlarm(t);
                                                             },
                                                             [this, t, &p] {
                                                                 m_values.WaterAlarm = p.WaterAlarm(t);
                                                                 TerminalDone();
                                                             });
                                                     });
                                             });
                                    });
                           });
                  });
         });
}

void TCliValues::TerminalDone() {
    const TTerminalValues& v = m_values;
    // In text mode each terminal prints as soon as it is done; in JSON its object waits in m_cycle
    // for the whole cycle.
    if (Out().Json) {
        m_cycle.append(QJsonObject{{"tank", v.Tank},
                                   {"status", v.Status},
                                   {"productLevel", v.ProductLevel},
                                   {"waterLevel", v.WaterLevel},
                                   {"temperature", v.Temperature},
                                   {"volume", v.Volume},
                                   {"compensatedVolume", v.CompensatedVolume},
                                   {"ullage", v.Ullage},
                                   {"productAlarm", v.ProductAlarm},
                                   {"waterAlarm", v.WaterAlarm}});
    } else {
        Out().EndProgress();
        // The first arg call fills eight places, and the two alarms go into the places left by a
        // second call.
        Out().Line(CliTexts::Text("ValuesLine")
                       .arg(QString::number(v.Tank), QString::number(v.Status),
                            QString::number(v.ProductLevel, 'f', 1), QString::number(v.WaterLevel, 'f', 1),
                            QString::number(v.Temperature, 'f', 1), QString::number(v.Volume),
                            QString::number(v.CompensatedVolume), QString::number(v.Ullage))
                       .arg(QString::number(v.ProductAlarm), QString::number(v.WaterAlarm)));
    }
    // A stop between terminals ends the cycle early, and the JSON object then holds only the
    // terminals already read.
    if (m_tank < m_lastTank && !m_stop) {
        ++m_tank;
        ReadTerminal();
        return;
    }
    CycleDone();
}

void TCliValues::CycleDone() {
    Out().EndProgress();
    if (Out().Json)
        Out().Object(QJsonObject{{"command", "values"}, {"terminals", m_cycle}});
    // Without a watch period one cycle is all. Otherwise the timer waits for the next cycle,
    // unless a stop came in meanwhile.
    if (!m_watchTimer || m_stop) {
        Finish(CliExit::Done);
        return;
    }
    m_watchTimer->start();
}
