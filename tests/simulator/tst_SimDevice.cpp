/*
 * Tests the simulated control unit TTamoServiceSimDevice on a scripted port that must stay silent,
 * so the simulator answers everything itself. Each test builds a TSimFixture, issues requests
 * through it, waits on the counters that OnRequestDone and OnRequestFailed advance, and then
 * checks the values the simulator reads back, along with LastError and LastCommandName. Shared
 * tables of calls (version gates, guarded writes, rules) are each expanded by a _data slot into
 * one row per index, which the matching test slot then looks up. initTestCase redirects user
 * settings into a temporary directory before any test runs, because superPassword clears and
 * writes settings. The answer, scan and lock timers are exposed, so tests shorten or stop them
 * instead of waiting in real time.
 */
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

#include "ProtocolFixture.h"
#include "ScriptedPort.h"
#include "TableCrc.h"
#include "TamoSettings.h"
#include "unitPasswordTools.h"
#include "unitTamoServiceSimDevice.h"

namespace {
using TSim = TTamoServiceSimDevice;
using TCall = std::function<void(TSim&)>;

// A simulator on a scripted port (which must stay silent), counting its outcomes.
struct TSimFixture {
    // Nothing may ever be written here; completesAfterTheAnswerDelay checks that Written stays
    // empty.
    TScriptedPort port;
    TSim sim;
    // Outcome counters. Run compares their sum before and after a call, so a fixture can run many
    // requests in sequence.
    int done = 0;
    int failed = 0;

    // The default version is 4.26, at or above every minimum in Gates(), so a default fixture
    // accepts every gated call.
    explicit TSimFixture(double version = 4.26) {
        sim.SetPort(&port);
        sim.SetSoftwareVersion(version);
        // The callbacks capture this, so a fixture must stay where it was built and must never be
        // copied or moved.
        sim.OnRequestDone = [this](QObject*) { ++done; };
        sim.OnRequestFailed = [this](QObject*) { ++failed; };
    }
    // Runs one request to its outcome; the answer delay is shortened where a test runs many.
    bool Run(const TCall& call) {
        // Counting from the current total lets Run work on a fixture that already has outcomes,
        // and both success and failure end the wait.
        const int before = done + failed;
        call(sim);
        // A refusal reported synchronously inside call already raises the sum. Success also needs
        // the answer timer to be idle, meaning no second answer is still queued. Run returns true
        // for a failed request as well, so callers check LastError or failed themselves.
        return QTest::qWaitFor([&] { return done + failed > before; }) && !sim.AnswerTimer().isActive();
    }
};

// One version-gated operation: its row name, the lowest software version that accepts it, and a
// call with valid arguments.
struct TGate {
    const char* Name;
    double MinimumVersion;
    TCall Call;
};

// Every operation that a software version may lack, with sound arguments.
const QList<TGate>& Gates() {
    // A function-local static is built once, so the _data slot and the test slot see the same
    // list, and a row's index always names the same entry.
    static const QList<TGate> gates = {
        {"ReadScanState", 2.02, [](TSim& s) { s.ReadScanState(); }},
        {"TestTankAlarm", 3.01, [](TSim& s) { s.TestTankAlarm(1, 0); }},
        {"ReadBatteryState", 3.13, [](TSim& s) { s.ReadBatteryState(1); }},
        {"ReadFieldStrength", 3.13, [](TSim& s) { s.ReadFieldStrength(1); }},
        {"ReadDataAge", 3.13, [](TSim& s) { s.ReadDataAge(1); }},
        {"ReadRFModeFlag", 3.13, [](TSim& s) { s.ReadRFModeFlag(); }},
        {"WriteRFModeFlag", 3.13, [](TSim& s) { s.WriteRFModeFlag(0); }},
        {"ReadRFTimeout", 3.13, [](TSim& s) { s.ReadRFTimeout(); }},
        {"WriteRFTimeout", 3.13, [](TSim& s) { s.WriteRFTimeout(5); }},
        {"ReadMudSuppression", 3.15, [](TSim& s) { s.ReadMudSuppression(1); }},
        {"WriteMudSuppression", 3.15, [](TSim& s) { s.WriteMudSuppression(1, 0); }},
        {"ReadRFDeliveryFlag", 3.16, [](TSim& s) { s.ReadRFDeliveryFlag(); }},
        {"WriteRFDeliveryFlag", 3.16, [](TSim& s) { s.WriteRFDeliveryFlag(1); }},
        {"ReadSensorAlarm", 4.01, [](TSim& s) { s.ReadSensorAlarm(1, 1); }},
        {"ReadSensorLevel", 4.01, [](TSim& s) { s.ReadSensorLevel(1, 1); }},
        {"ReadSensorStatus", 4.01, [](TSim& s) { s.ReadSensorStatus(1, 1); }},
        {"ReadSensorDataAge", 4.01, [](TSim& s) { s.ReadSensorDataAge(1, 1); }},
        {"ReadSensorAlarmLimit", 4.01, [](TSim& s) { s.ReadSensorAlarmLimit(1, 1, 1); }},
        {"WriteSensorAlarmLimit", 4.01, [](TSim& s) { s.WriteSensorAlarmLimit(1, 1, 1, 10.0); }},
        {"TestSensorAlarm", 4.01, [](TSim& s) { s.TestSensorAlarm(1, 1, 0); }},
        {"ReadSensorSerialNo", 4.01, [](TSim& s) { s.ReadSensorSerialNo(1, 1); }},
        {"WriteSensorSerialNo", 4.01, [](TSim& s) { s.WriteSensorSerialNo(1, 3, 77); }},
        {"ReadProbeProtocolType", 4.01, [](TSim& s) { s.ReadProbeProtocolType(); }},
        {"WriteProbeProtocolType", 4.01, [](TSim& s) { s.WriteProbeProtocolType(2); }},
        {"ReadDispSumpId", 4.01, [](TSim& s) { s.ReadDispSumpId(1); }},
        {"WriteDispSumpId", 4.01, [](TSim& s) { s.WriteDispSumpId(1, 3); }},
        {"ReadIOBoxSerialNo", 4.01, [](TSim& s) { s.ReadIOBoxSerialNo(1, 0); }},
        {"WriteIOBoxSerialNo", 4.01, [](TSim& s) { s.WriteIOBoxSerialNo(1, 1, 5); }},
        {"ReadOutputBoxTimeout", 4.01, [](TSim& s) { s.ReadOutputBoxTimeout(1); }},
        {"WriteOutputBoxTimeout", 4.01, [](TSim& s) { s.WriteOutputBoxTimeout(1, 5); }},
        {"ReadOutputBoxOptions", 4.01, [](TSim& s) { s.ReadOutputBoxOptions(1); }},
        {"WriteOutputBoxOptions", 4.01, [](TSim& s) { s.WriteOutputBoxOptions(1, 5); }},
        {"ReadInputConfig", 4.01, [](TSim& s) { s.ReadInputConfig(1, 1); }},
        {"WriteInputConfig", 4.01,
         [](TSim& s) {
             // These argument values only need to pass the simulator's checks; versionGate looks
             // only at whether the version gate refuses the call.
             s.WriteInputConfig(1, 1, TInputConfig{1, 2, 3, 1});
         }},
        {"ReadInputStates", 4.01, [](TSim& s) { s.ReadInputStates(1); }},
        {"ReadOutputStates", 4.01, [](TSim& s) { s.ReadOutputStates(1); }},
        {"ReadInputBoxStatus", 4.01, [](TSim& s) { s.ReadInputBoxStatus(1); }},
        {"ReadOutputBoxStatus", 4.01, [](TSim& s) { s.ReadOutputBoxStatus(1); }},
        {"ReadOutputModes", 4.01, [](TSim& s) { s.ReadOutputModes(); }},
        {"WriteOutputModes", 4.01, [](TSim& s) { s.WriteOutputModes(3); }},
        {"ReadEventSetting", 4.01, [](TSim& s) { s.ReadEventSetting(); }},
        {"ReadEventActive", 4.01, [](TSim& s) { s.ReadEventActive(1); }},
        {"WriteEventActive", 4.01, [](TSim& s) { s.WriteEventActive(1, 1); }},
        {"ReadEventConfig", 4.01, [](TSim& s) { s.ReadEventConfig(0); }},
        {"WriteEventConfig", 4.01, [](TSim& s) { s.WriteEventConfig(1, TEventConfig{}); }},
        {"ReadDensityPosition", 4.04, [](TSim& s) { s.ReadDensityPosition(1, 0); }},
        {"ReadDensity", 4.04, [](TSim& s) { s.ReadDensity(1, 1); }},
        {"ReadCompDensity", 4.04, [](TSim& s) { s.ReadCompDensity(1, 0); }},
        {"ReadDensityTemperature", 4.04, [](TSim& s) { s.ReadDensityTemperature(1, 1); }},
        {"ReadWaterLevelFine", 4.07, [](TSim& s) { s.ReadWaterLevelFine(1); }},
        {"ReadTankTableLevelFine", 4.07, [](TSim& s) { s.ReadTankTableLevelFine(1, 1); }},
        {"WriteTankTableLevelFine", 4.07, [](TSim& s) { s.WriteTankTableLevelFine(1, 1, 10.0); }},
        {"WriteVolumeUnits", 4.07, [](TSim& s) { s.WriteVolumeUnits(1, 1); }},
        {"ReadDensityAlarm", 4.07, [](TSim& s) { s.ReadDensityAlarm(1, 0); }},
        {"ReadDensityAlarmLimit", 4.07, [](TSim& s) { s.ReadDensityAlarmLimit(1, 8); }},
        {"WriteDensityAlarmLimit", 4.07, [](TSim& s) { s.WriteDensityAlarmLimit(1, 0, 800); }},
        {"ReadLomsData", 4.09, [](TSim& s) { s.ReadLomsData(1, 4); }},
        {"WriteSensorSerialNo above type 3", 4.09, [](TSim& s) { s.WriteSensorSerialNo(1, 4, 77); }},
        {"ReadSensorBatteryState", 4.1, [](TSim& s) { s.ReadSensorBatteryState(1, 0); }},
        {"ReadSensorFieldStrength", 4.1, [](TSim& s) { s.ReadSensorFieldStrength(1, 0); }},
        {"ReadDensityOffset", 4.1, [](TSim& s) { s.ReadDensityOffset(1, 0); }},
        {"WriteDensityOffset", 4.1, [](TSim& s) { s.WriteDensityOffset(1, 0, 1.0); }},
        {"ReadPressureData", 4.16, [](TSim& s) { s.ReadPressureData(1, 7); }},
        {"ReadPressureSensorType", 4.16, [](TSim& s) { s.ReadPressureSensorType(1, 7); }},
        {"ReadSludgeData", 4.19, [](TSim& s) { s.ReadSludgeData(1, 6); }},
        {"ReadSensorOffset", 4.24, [](TSim& s) { s.ReadSensorOffset(1, 8); }},
        {"ReadSensorTemperatures", 4.24, [](TSim& s) { s.ReadSensorTemperatures(1, 8); }},
        {"ReadSensorPositions", 4.24, [](TSim& s) { s.ReadSensorPositions(1, 8); }},
    };
    return gates;
}

// Every write that needs read/write access, with the label it fails under.
const QList<QPair<const char*, TCall>>& GuardedWrites() {
    // The first of each pair is the label the refused write must report as LastCommandName; the
    // second is the write itself.
    static const QList<QPair<const char*, TCall>> writes = {
        {"PDT", [](TSim& s) { s.WriteDateTime(QDateTime::currentDateTime()); }},
        {"PT_K", [](TSim& s) { s.WriteRefTemperature(1, 20.0); }},
        {"PT_N", [](TSim& s) { s.WriteFloatOffset(1, 12); }},
        {"PT_Q", [](TSim& s) { s.WriteQualityCode(1, 3); }},
        {"PT_P", [](TSim& s) { s.WriteTankTableSize(1, 20); }},
        {"PT_ZP", [](TSim& s) { s.WriteTankTableSizeLarge(1, 20); }},
        {"PT_L", [](TSim& s) { s.WriteTankTableLevel(1, 1, 100.0); }},
        {"PT_La", [](TSim& s) { s.WriteTankTableLevelFine(1, 1, 100.0); }},
        {"PT_V", [](TSim& s) { s.WriteTankTableVolume(1, 1, 100.0); }},
        {"PT_W", [](TSim& s) { s.WriteVolumeUnits(1, 1); }},
        {"PT_ZT", [](TSim& s) { s.WriteTankTableType(1, 2); }},
        {"PTZV",
         [](TSim& s) {
             // A one-row block starting at row 1 is the smallest block the write accepts.
             TTankTableBlock block;
             block.Count = 1;
             block.FirstRow = 1;
             block.Rows[0] = {10.0, 100.0};
             s.WriteTankTableBlock(1, block);
         }},
    };
    return writes;
}

// Results of requests whose answer the simulator decides by a rule of its own.
struct TRule {
    // Name becomes the test row name.
    const char* Name;
    // The software version the fixture is built with. Several density-offset rows depend on it for
    // the range they test.
    double Version;
    TCall Call;
    // The LastError expected once the request has run. 0 means the simulator answered without
    // error.
    int Code;
};
const QList<TRule>& Rules() {
    // The rows are arranged in pairs around each boundary. A sensor offset of 9999 passes and
    // 10000 fails. The density offset accepts −5 below 4.13 and refuses 5.1; it accepts 10 at 4.13
    // and refuses 11 at 4.15; it accepts −50 from 4.16 and refuses 51. A fine level of 65536
    // fails, and so does row 129, one past the 128 rows allowed in tableSizeAndTypeRefusals.
    static const QList<TRule> rules = {
        {"comm address not supported", 4.26, [](TSim& s) { s.ReadCommAdress(); }, 5},
        {"battery without radio", 4.26, [](TSim& s) { s.ReadBatteryState(1); }, 5},
        {"mud suppression on", 4.26, [](TSim& s) { s.WriteMudSuppression(1, 1); }, 3},
        {"mud suppression off", 4.26, [](TSim& s) { s.WriteMudSuppression(1, 0); }, 0},
        {"sensor alarm limit of a stick", 4.26, [](TSim& s) { s.ReadSensorAlarmLimit(1, 0, 1); }, 3},
        {"sensor offset of a level probe", 4.26, [](TSim& s) { s.WriteSensorOffset(1, 0, 10); }, 1},
        {"sensor offset too large", 4.26, [](TSim& s) { s.WriteSensorOffset(1, 8, 10000); }, 1},
        {"sensor offset", 4.26, [](TSim& s) { s.WriteSensorOffset(1, 8, 9999); }, 0},
        {"density alarm limit 399", 4.26, [](TSim& s) { s.WriteDensityAlarmLimit(1, 0, 399); }, 3},
        {"density alarm limit 1200", 4.26, [](TSim& s) { s.WriteDensityAlarmLimit(1, 0, 1200); }, 0},
        {"density offset 5 before 4.13", 4.10, [](TSim& s) { s.WriteDensityOffset(1, 0, -5.0); }, 0},
        {"density offset 5.1 before 4.13", 4.10, [](TSim& s) { s.WriteDensityOffset(1, 0, 5.1); }, 3},
        {"density offset 10 from 4.13", 4.13, [](TSim& s) { s.WriteDensityOffset(1, 1, 10.0); }, 0},
        {"density offset 11 from 4.13", 4.15, [](TSim& s) { s.WriteDensityOffset(1, 1, 11.0); }, 3},
        {"density offset 50 from 4.16", 4.16, [](TSim& s) { s.WriteDensityOffset(1, 1, -50.0); }, 0},
        {"density offset 51 from 4.16", 4.26, [](TSim& s) { s.WriteDensityOffset(1, 1, 51.0); }, 3},
        {"fine level beyond 65535", 4.26, [](TSim& s) { s.WriteTankTableLevelFine(1, 1, 65536.0); }, 1},
        {"fine level beyond the table", 4.26, [](TSim& s) { s.WriteTankTableLevelFine(1, 129, 1.0); }, 1},
        {"tank 17", 4.26, [](TSim& s) { s.ReadProductLevel(17); }, 2},
        {"block beyond the last row", 4.26, [](TSim& s) { s.ReadTankTableBlock(1, 2190, 25); }, 3},
    };
    return rules;
}

int RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    const int base = int(floor);
    // A fraction of exactly 0.5 rounds up only from an odd base; the test for odd uses != 0 so it
    // also holds for negative bases, where % yields −1.
    if (fraction > 0.5 || (fraction == 0.5 && base % 2 != 0))
        return base + 1;
    return base;
}
}  // namespace

class TstSimDevice : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every other slot, so no test reads or clears the real user settings.
    // QStandardPaths switches to its test locations, and both XDG_CONFIG_HOME and the QSettings
    // user-scope path point into the temporary directory.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_settingsHome.isValid());
        qputenv("XDG_CONFIG_HOME", m_settingsHome.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsHome.path());
    }

    // The state of a fresh simulator before anything is written: host port 1200 8N1 in mode 'D',
    // serial "123", reference temperature 15, table type 1, and read/write access.
    void initialImage() {
        TSimFixture f(2.00);
        QVERIFY(f.sim.IsSimulation());
        QCOMPARE(f.sim.HostPortParams(), (TPortParams{1200, 8, 'N', 1, 'D'}));
        QCOMPARE(f.sim.SerialNo(), QString("123"));
        QCOMPARE(f.sim.RefTemperature(16), 15.0);
        QCOMPARE(f.sim.TankTableType(1), 1);
        QCOMPARE(f.sim.AccessStatus(), 1);
        // The required version reads 3.0 even on a simulator built as 2.00.
        QVERIFY(f.Run([](TSim& s) { s.ReadRequiredVersion(); }));
        QCOMPARE(f.sim.RequiredVersion(), 3.0);
        QVERIFY(f.Run([](TSim& s) { s.ReadVersionInfo(); }));
        QCOMPARE(f.sim.VersionText(), QString("TM-Sim"));
        QCOMPARE(f.sim.SoftwareVersion(), 2.00);
    }

    void versionGate_data() {
        QTest::addColumn<int>("index");
        // Each row carries only its index into Gates(); the row takes its name from the gate.
        for (int i = 0; i < Gates().size(); ++i) QTest::newRow(Gates()[i].Name) << i;
    }
    // Probes each gate 0.01 below its minimum and exactly at it. Example: ReadScanState is refused
    // at 2.01 and accepted at 2.02.
    void versionGate() {
        QFETCH(int, index);
        const TGate& gate = Gates()[index];
        {
            // Version gates report failure synchronously with error 1, and no answer timer is
            // started.
            TSimFixture f(gate.MinimumVersion - 0.01);
            gate.Call(f.sim);
            // Refused before the call returns, without an answer to wait for.
            QCOMPARE(f.failed, 1);
            QCOMPARE(f.sim.LastError(), 1);
            QVERIFY(!f.sim.AnswerTimer().isActive());
        }
        {
            // At the minimum version the call is not refused. It is still waiting for its answer,
            // shown by the running timer, and no outcome has been counted yet.
            TSimFixture f(gate.MinimumVersion);
            gate.Call(f.sim);
            QCOMPARE(f.failed, 0);
            QVERIFY(f.sim.AnswerTimer().isActive());
        }
    }

    // A real unit would answer after a moment; so must the simulator, under the read's label.
    void completesAfterTheAnswerDelay() {
        TSimFixture f;
        // The answer timer's interval is the simulator's published answer delay, kAnswerDelayMs.
        QCOMPARE(f.sim.AnswerTimer().interval(), TSim::kAnswerDelayMs);
        f.sim.ReadDataSource(3);
        // The label is set as soon as the request is made, before any answer.
        QCOMPARE(f.sim.LastCommandName(), QString("RT_U"));
        QCOMPARE(f.done, 0);
        // While the answer is pending the simulator still reports itself idle, so callers never
        // see a busy state.
        QVERIFY(f.sim.IsIdle());
        QCOMPARE(f.sim.State(), TTamoServiceProtokoll::StateIdle);
        // A second request before the answer neither throws nor sends; it takes the first one's place.
        f.sim.ReadHostCode();
        QCOMPARE(f.sim.LastCommandName(), QString("RH"));
        QTRY_COMPARE(f.done, 1);
        QCOMPARE(f.failed, 0);
        QVERIFY(f.port.Written.isEmpty());

        // The comm address is refused with error 5, the same code as the "comm address not
        // supported" rule; the failure arrives after the delay under "RA".
        f.sim.ReadCommAdress();
        QTRY_COMPARE(f.failed, 1);
        QCOMPARE(f.sim.LastError(), 5);
        QCOMPARE(f.sim.LastCommandName(), QString("RA"));
    }

    // After written port parameters are read back, the mode is 'C' instead of the 'D' that was
    // sent. Writing a host code then brings the mode back to 'D'.
    void hostPortParamsReportCustomMode() {
        TSimFixture f;
        const TPortParams written{9600, 7, 'E', 2, 'D'};
        QVERIFY(f.Run([&](TSim& s) { s.WriteHostPortParams(written); }));
        QVERIFY(f.Run([](TSim& s) { s.ReadHostPortParams(); }));
        QCOMPARE(f.sim.HostPortParams(), (TPortParams{9600, 7, 'E', 2, 'C'}));
        QVERIFY(f.Run([](TSim& s) { s.WriteHostCode(12); }));
        QCOMPARE(f.sim.HostCode(), 12);
        QCOMPARE(f.sim.HostPortParams().Mode, 'D');
    }

    void writeProtection_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < GuardedWrites().size(); ++i) QTest::newRow(GuardedWrites()[i].first) << i;
    }
    // Access 0 turns the unit read-only. Each guarded write then fails with 7 under its own label
    // and leaves the initial image unchanged: reference temperature 15, table type 1, size 0, and
    // row volumes 0.
    void writeProtection() {
        QFETCH(int, index);
        TSimFixture f(4.26);
        // Dropping to read-only is itself a request, and it has to complete before the guarded
        // write is issued.
        QVERIFY(f.Run([](TSim& s) { s.SetAccessStatus(0); }));
        QCOMPARE(f.sim.AccessStatus(), 0);
        QVERIFY(f.Run(GuardedWrites()[index].second));
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.sim.LastError(), 7);
        QCOMPARE(f.sim.LastCommandName(), QString(GuardedWrites()[index].first));
        QCOMPARE(f.sim.RefTemperature(1), 15.0);
        QCOMPARE(f.sim.TankTableType(1), 1);
        QCOMPARE(f.sim.TankTableSize(1), 0);
        QCOMPARE(f.sim.DeviceTable(1).Rows[1].Volume, 0.0);
        // Any other value leaves the access as it is.
        QVERIFY(f.Run([](TSim& s) { s.SetAccessStatus(1); }));
        QCOMPARE(f.sim.AccessStatus(), 0);
    }

    void rules_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < Rules().size(); ++i) QTest::newRow(Rules()[i].Name) << i;
    }
    void rules() {
        QFETCH(int, index);
        const TRule& rule = Rules()[index];
        // Each rule runs on a fixture of its own version, so a density-offset row sees only that
        // version's range.
        TSimFixture f(rule.Version);
        QVERIFY(f.Run(rule.Call));
        QCOMPARE(f.sim.LastError(), rule.Code);
    }

    void writesReachTheirReads() {
        TSimFixture f;
        // Product names keep only their first 16 characters: "Super plus unleaded 98" becomes
        // "Super plus unlea".
        QVERIFY(f.Run([](TSim& s) { s.WriteProductName(2, "Super plus unleaded 98"); }));
        QCOMPARE(f.sim.ProductName(2), QString("Super plus unlea"));
        // Writing a density sets the product's quality code to 99, and the probe status then also
        // reads 99.
        QVERIFY(f.Run([](TSim& s) { s.WriteProductDensity(2, 0.75); }));
        QCOMPARE(f.sim.QualityCode(2), 99);
        QVERIFY(f.Run([](TSim& s) { s.ReadProbeStatus(2); }));
        QCOMPARE(f.sim.ProbeStatus(2), 99);
        // Writing a probe serial number clears the probe status back to 0.
        QVERIFY(f.Run([](TSim& s) { s.WriteProbeSerialNo(2, 4711); }));
        QVERIFY(f.Run([](TSim& s) { s.ReadProbeStatus(2); }));
        QCOMPARE(f.sim.ProbeStatus(2), 0);
        QVERIFY(f.Run([](TSim& s) { s.WriteEventActive(5, 1); }));
        // Because event 5 was switched active first, the config's first field reads back as 1 even
        // though 0 was written; the other five fields keep their written values.
        QVERIFY(f.Run([](TSim& s) { s.WriteEventConfig(5, TEventConfig{0, 1, 2, 3, 4, 5}); }));
        QCOMPARE(f.sim.EventConfig(5), (TEventConfig{1, 1, 2, 3, 4, 5}));
        // Tank 4, type 8 reports five temperature sensors. The fifth sits at position 1000 and
        // reads 0.
        QVERIFY(f.Run([](TSim& s) { s.ReadSensorTemperatures(4, 8); }));
        QCOMPARE(f.sim.TempProfile(4, 8).Count, 5);
        QCOMPARE(f.sim.TempProfile(4, 8).Sensors[4].Position, 1000);
        QCOMPARE(f.sim.TempProfile(4, 8).Sensors[4].Temperature, 0.0);
        // Invalid arguments are raised as "Illegal Parameter" inside the call, before any request
        // starts. The cases are sludge data for type 7, sensor alarm for sensor 0, a six-character
        // serial, and a serial containing a letter.
        QCOMPARE(RaisedMessage([&] { f.sim.ReadSludgeData(1, 7); }), QString("Illegal Parameter"));
        QCOMPARE(RaisedMessage([&] { f.sim.ReadSensorAlarm(1, 0); }), QString("Illegal Parameter"));
        QCOMPARE(RaisedMessage([&] { f.sim.WriteSerialNo("123456"); }), QString("Illegal Parameter"));
        QCOMPARE(RaisedMessage([&] { f.sim.WriteSerialNo("12a"); }), QString("Illegal Parameter"));
        // The serial is trimmed and its leading zeros dropped: " 00042" is stored as "42".
        QVERIFY(f.Run([](TSim& s) { s.WriteSerialNo(" 00042"); }));
        QCOMPARE(f.sim.SerialNo(), QString("42"));
    }

    void probeScanForAllTypes() {
        TSimFixture f;
        // A full scan reports 5002 at result index 3, and its type and variant both read as 1.
        QVERIFY(f.Run([](TSim& s) { s.StartProbeScan(1); }));
        QVERIFY(f.Run([](TSim& s) { s.ReadScanResult(3); }));
        QCOMPARE(f.sim.ScanResult(3).toInt(), 5002);
        QCOMPARE(f.sim.LastScanType(), 1);
        QCOMPARE(f.sim.LastScanVariant(), 1);
        QCOMPARE(f.sim.ScanTimer().interval(), TSim::kScanDurationMs);
        QVERIFY(f.Run([](TSim& s) { s.ReadScanState(); }));
        // While the scan timer runs, the scan state equals the type that was started.
        QCOMPARE(f.sim.ScanState(), 1);
        QVERIFY(f.sim.ScanTimer().isActive());
        // Let the search run out now rather than after three seconds.
        f.sim.ScanTimer().start(1);
        QTRY_VERIFY(!f.sim.ScanTimer().isActive());
        QVERIFY(f.Run([](TSim& s) { s.ReadScanState(); }));
        QCOMPARE(f.sim.ScanState(), 0);

        // Once the RF mode flag is set to 1, reading the scan state fails with 5.
        QVERIFY(f.Run([](TSim& s) { s.WriteRFModeFlag(1); }));
        QVERIFY(f.Run([](TSim& s) { s.ReadScanState(); }));
        QCOMPARE(f.sim.LastError(), 5);
    }

    void probeScanForOneType_data() {
        QTest::addColumn<int>("scanType");
        QTest::addColumn<int>("probeType");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<int>("variant");
        // Columns are the scan type, the probe type, the value expected at result index 3, and the
        // layout variant the scan selects.
        QTest::newRow("serial, interstitial") << 1 << 1 << QVariant(22002) << 3;
        QTest::newRow("serial, dispenser sump") << 1 << 3 << QVariant(26002) << 5;
        QTest::newRow("dotted, stick") << 2 << 0 << QVariant("1.0.0") << 2;
        QTest::newRow("offset, manhole sump") << 3 << 2 << QVariant(400) << 4;
        QTest::newRow("offset, stick") << 3 << 0 << QVariant(1800) << 2;
        QTest::newRow("floats, stick") << 4 << 0 << QVariant(2) << 2;
        QTest::newRow("serial, pressure") << 1 << 7 << QVariant(2) << 9;
    }
    // Right after the start request, ScanState already equals the scan type. The result is
    // compared as text because the expected values mix integers and dotted strings such as
    // "1.0.0".
    void probeScanForOneType() {
        QFETCH(int, scanType);
        QFETCH(int, probeType);
        QFETCH(QVariant, result);
        QFETCH(int, variant);
        TSimFixture f;
        QVERIFY(f.Run([&](TSim& s) { s.StartProbeScanForType(scanType, probeType); }));
        QCOMPARE(f.sim.ScanState(), scanType);
        QCOMPARE(f.sim.LastScanType(), scanType);
        QCOMPARE(int(f.sim.LastScanVariant()), variant);
        QCOMPARE(f.sim.ScanResult(3).toString(), result.toString());
    }

    // Five refusals lock the checks for 300 s; each later refusal adds 60 s at the next tick.
    void passwordLock() {
        // The stored and entered passwords differ, so every check below counts as a refusal until
        // the lock runs out.
        TSimFixture f;
        f.sim.StoredPassword = 1234;
        f.sim.EnteredPassword = 1;
        QVERIFY(f.Run([](TSim& s) { s.ReadPasswordActive(); }));
        QCOMPARE(f.sim.PasswordActive(), 1);
        // Setting the interval to INT_MAX keeps the timer active but stops it firing, so only the
        // ticks called by hand change the lock time.
        QCOMPARE(f.sim.LockTimer().interval(), TSim::kLockTickMs);
        // From here on only the ticks made by hand count.
        f.sim.LockTimer().setInterval(std::numeric_limits<int>::max());
        for (int i = 1; i <= TSim::kRefusalsBeforeLock; ++i) {
            QCOMPARE(f.sim.PasswordLockTime(), 0);
            // A refused password still completes the request without error. Only PasswordAccepted,
            // the access status and the refusal counter show the refusal.
            QVERIFY(f.Run([](TSim& s) { s.CheckPassword(0, 0); }));
            QCOMPARE(f.sim.LastError(), 0);
            QVERIFY(!f.sim.PasswordAccepted());
            QCOMPARE(f.sim.AccessStatus(), 0);
            QCOMPARE(f.sim.FailedChecks(), i);
        }
        // The refusal that reaches kRefusalsBeforeLock sets the lock to 300 and starts the timer.
        QCOMPARE(f.sim.PasswordLockTime(), 300);
        QVERIFY(f.sim.LockTimer().isActive());
        f.sim.LockTimerTick();
        QCOMPARE(f.sim.PasswordLockTime(), 299);

        // Even the right password is refused while the lock runs.
        f.sim.EnteredPassword = 1234;
        QVERIFY(f.Run([](TSim& s) { s.CheckPassword(0, 0); }));
        QVERIFY(!f.sim.PasswordAccepted());
        QVERIFY(f.sim.LockExtend());
        QCOMPARE(f.sim.PasswordLockTime(), 299);
        // The tick that finds LockExtend set adds 60 and clears the flag without counting down:
        // 299 becomes 359.
        f.sim.LockTimerTick();
        QCOMPARE(f.sim.PasswordLockTime(), 359);
        QVERIFY(!f.sim.LockExtend());
        // 359 plain ticks bring the time to 0, and the tick after that stops the timer.
        for (int i = 0; i < 359; ++i) f.sim.LockTimerTick();
        QCOMPARE(f.sim.PasswordLockTime(), 0);
        f.sim.LockTimerTick();
        QVERIFY(!f.sim.LockTimer().isActive());

        // With the lock over, the matching password is accepted, read/write access returns, and
        // the refusal counter is reset.
        QVERIFY(f.Run([](TSim& s) { s.CheckPassword(0, 0); }));
        QVERIFY(f.sim.PasswordAccepted());
        QCOMPARE(f.sim.AccessStatus(), 1);
        QCOMPARE(f.sim.FailedChecks(), 0);
    }

    void lockRunsOnTheTimer() {
        TSimFixture f;
        f.sim.StoredPassword = 1;
        QVERIFY(f.Run([](TSim& s) { s.ReadPasswordActive(); }));
        // A 1 ms interval lets the real timer drive the countdown instead of ticks called by hand.
        f.sim.LockTimer().setInterval(1);
        // These checks are issued without Run, so their outcomes are not awaited; the lock time
        // falling below kLockTimeS shows that the timer itself ticks.
        for (int i = 0; i < TSim::kRefusalsBeforeLock; ++i) f.sim.CheckPassword(0, 0);
        QTRY_VERIFY(f.sim.PasswordLockTime() < TSim::kLockTimeS);
    }

    // The unit reports whether a password protects it, never the password.
    void passwordActiveIsAFlag_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("active");
        QTest::newRow("no password") << 0 << 0;
        QTest::newRow("password 1") << 1 << 1;
        QTest::newRow("password 9999") << 9999 << 1;
    }
    void passwordActiveIsAFlag() {
        QFETCH(int, stored);
        QFETCH(int, active);
        TSimFixture f;
        // Uses SetStoredPassword rather than assigning the field directly, and checks that any
        // nonzero password, whatever its value, reads back as 1.
        f.sim.SetStoredPassword(stored);
        QVERIFY(f.Run([](TSim& s) { s.ReadPasswordActive(); }));
        QCOMPARE(f.sim.PasswordActive(), active);
    }

    // A change text is taken only with read/write access and only when it answers the unit's own
    // challenge; then its password is stored and switches the protection on (0: off).
    void changePassword_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("stored");
        // One valid change text is reused by the "taken", "read-only" and "damaged" rows.
        const QString change = PasswordTools::ChangeText(0, 4321, 0x1F2E);
        QTest::newRow("taken") << change << 1 << true << 4321;
        QTest::newRow("password 0") << PasswordTools::ChangeText(0, 0) << 1 << true << 0;
        QTest::newRow("read-only") << change << 0 << false << 77;
        QTest::newRow("another challenge") << PasswordTools::ChangeText(1, 4321) << 1 << false << 77;
        // The first character is swapped for 'B' when it is 'A' and for 'A' otherwise, so the
        // damaged text always differs from the valid one.
        QTest::newRow("damaged") << QString(change).replace(0, 1, change[0] == 'A' ? "B" : "A") << 1 << false
                                 << 77;
        QTest::newRow("the password in plain") << "4321" << 1 << false << 77;
    }
    // Every change request completes without error under "Z4". Whether the change was taken shows
    // only in NewPasswordAccepted and the stored password, which stays 77 when refused.
    // PasswordActive then follows the stored value.
    void changePassword() {
        QFETCH(QString, text);
        QFETCH(int, access);
        QFETCH(bool, accepted);
        QFETCH(int, stored);
        TSimFixture f;
        f.sim.StoredPassword = 77;
        // The read-only case drops access before the change. Every other row keeps the initial
        // read/write access.
        if (access == 0)
            QVERIFY(f.Run([](TSim& s) { s.SetAccessStatus(0); }));
        QVERIFY(f.Run([&](TSim& s) { s.ChangePassword(text); }));
        QCOMPARE(f.sim.LastError(), 0);
        QCOMPARE(f.sim.LastCommandName(), QString("Z4"));
        QCOMPARE(f.sim.NewPasswordAccepted(), accepted);
        QCOMPARE(f.sim.StoredPassword, stored);
        QVERIFY(f.Run([](TSim& s) { s.ReadPasswordActive(); }));
        QCOMPARE(f.sim.PasswordActive(), stored != 0 ? 1 : 0);
    }

    // The clock runs on from what was written; without read/write access nothing is set.
    void clockSetReadsBack() {
        TSimFixture f;
        // The day written here is a Monday, which the unit reports as day 1.
        const QDateTime set(QDate(2031, 2, 3), QTime(4, 5, 6));
        QVERIFY(f.Run([&](TSim& s) { s.WriteDateTime(set); }));
        QCOMPARE(f.sim.LastError(), 0);
        QVERIFY(f.Run([](TSim& s) { s.ReadDateTime(); }));
        // The clock keeps running from the written time, so up to one second may pass before the
        // read.
        QVERIFY(qAbs(f.sim.ControlUnitDateTime().secsTo(set)) <= 1);
        QCOMPARE(f.sim.DayOfWeek(), 1);
        QVERIFY(f.Run([](TSim& s) { s.SetAccessStatus(0); }));
        // Without read/write access the write fails with 7, and the date stays at the one written
        // before.
        QVERIFY(f.Run([](TSim& s) { s.WriteDateTime(QDateTime(QDate(2040, 1, 1), QTime(0, 0))); }));
        QCOMPARE(f.sim.LastError(), 7);
        QVERIFY(f.Run([](TSim& s) { s.ReadDateTime(); }));
        QCOMPARE(f.sim.ControlUnitDateTime().date(), set.date());
    }

    // A search for a LOMS probe keeps the variant of the search before it, so that search's results
    // are still read in their own layout.
    void lomsSearchKeepsTheVariant_data() {
        QTest::addColumn<int>("firstType");
        QTest::addColumn<int>("variant");
        // Each row gives the probe type of an earlier dotted search (scan type 2), or −1 for none,
        // and the variant that search leaves behind: 2 after a stick, 8 after sludge, 0 on a fresh
        // unit.
        QTest::newRow("after a TAMO-Stick search") << 0 << 2;
        QTest::newRow("after a sludge search") << 6 << 8;
        QTest::newRow("on a fresh unit") << -1 << 0;
    }
    void lomsSearchKeepsTheVariant() {
        QFETCH(int, firstType);
        QFETCH(int, variant);
        TSimFixture f;
        if (firstType >= 0)
            QVERIFY(f.Run([&](TSim& s) { s.StartProbeScanForType(2, firstType); }));
        // Both LOMS probe types are searched with scan type 3 in turn, and each must leave the
        // earlier variant in place.
        for (const int loms : {int(ProbeLomsPipe), int(ProbeLomsTank)}) {
            QVERIFY(f.Run([&](TSim& s) { s.StartProbeScanForType(3, loms); }));
            QCOMPARE(f.sim.LastScanType(), 3);
            QCOMPARE(int(f.sim.LastScanVariant()), variant);
        }
    }

    void superPassword_data() {
        QTest::addColumn<bool>("secretSet");
        QTest::addColumn<int>("passwordActive");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("access");
        // The unit's clock, days from today: the key names the unit's own date.
        QTest::addColumn<int>("clockDays");
        // Columns: whether the service secret is stored, the stored password (0 or 1), an offset
        // added to the correct super password, the expected acceptance, and the expected access
        // afterwards.
        QTest::newRow("right") << true << 1 << 0 << true << 1 << 0;
        QTest::newRow("wrong") << true << 1 << 1 << false << 0 << 0;
        QTest::newRow("no service secret") << false << 1 << 0 << false << 0 << 0;
        // With protection off the super password is not accepted, yet access is already
        // read/write.
        QTest::newRow("protection off") << true << 0 << 0 << false << 1 << 0;
        QTest::newRow("unit's clock set ahead") << true << 1 << 0 << true << 1 << 400;
    }
    void superPassword() {
        QFETCH(bool, secretSet);
        QFETCH(int, passwordActive);
        QFETCH(int, offset);
        QFETCH(bool, accepted);
        QFETCH(int, access);
        QFETCH(int, clockDays);
        const QByteArray secret = "test service secret";
        // Clears the user settings in the temporary directory so a secret from an earlier row
        // cannot leak into this one.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "BRELOM", "TAMO-Setup").clear();
        if (secretSet)
            TamoSettings::WriteString(PasswordTools::kServicePasswordKeySetting, QString::fromLatin1(secret));

        TSimFixture f(4.24);
        // The row's passwordActive value is used directly as the stored password, so 0 switches
        // protection off and 1 switches it on.
        f.sim.StoredPassword = passwordActive;
        QVERIFY(f.Run([](TSim& s) { s.ReadPasswordActive(); }));
        const QDate unitDate = QDate::currentDate().addDays(clockDays);
        if (clockDays != 0)
            QVERIFY(f.Run([&](TSim& s) { s.WriteDateTime(QDateTime(unitDate, QTime(12, 0))); }));
        // The key uses the initial serial "123", the fixture's version 4.24 and the unit's date.
        const QString key = PasswordTools::ConfigurationKey("123", 4.24, unitDate);
        // Wrapping modulo 65536 keeps the value in the 16-bit range even after an offset of 1 is
        // added.
        const int super = (PasswordTools::SuperPassword(key, secret) + offset) % 65536;
        // The super password goes in with a first argument of 1, while the ordinary checks
        // elsewhere pass 0.
        QVERIFY(f.Run([&](TSim& s) { s.CheckPassword(1, super); }));
        QCOMPARE(f.sim.PasswordAccepted(), accepted);
        QCOMPARE(f.sim.AccessStatus(), access);
    }

    void tableSizeAndTypeRefusals() {
        TSimFixture f(4.26);
        // A size of 129 is refused synchronously with 106, while 128 is accepted and then read
        // back as the table's count.
        f.sim.WriteTankTableSize(1, 129);
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.sim.LastError(), 106);
        QVERIFY(f.Run([](TSim& s) { s.WriteTankTableSize(1, 128); }));
        QCOMPARE(f.sim.DeviceTable(1).Count, 128);
        // Writing type 2 to tank 1 after its size was set to 128, or type 3 to tank 2, fails
        // synchronously with 107.
        f.sim.WriteTankTableType(1, 2);
        QCOMPARE(f.failed, 2);
        QCOMPARE(f.sim.LastError(), 107);
        f.sim.WriteTankTableType(2, 3);
        QCOMPARE(f.sim.LastError(), 107);
    }

    // The size of a large table travels as "ZP", so a refusal names that request; a small table's
    // (also a type-2 table below 4.26) stays "P".
    void tableSizeLabelFollowsTheTable_data() {
        QTest::addColumn<double>("version");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("readLabel");
        QTest::addColumn<QString>("writeLabel");
        QTest::newRow("4.26 type 2") << 4.26 << 2 << "RT_ZP"
                                     << "PT_ZP";
        QTest::newRow("4.26 type 1") << 4.26 << 1 << "RT_P"
                                     << "PT_P";
        QTest::newRow("4.25 type 2") << 4.25 << 2 << "RT_P"
                                     << "PT_P";
    }
    void tableSizeLabelFollowsTheTable() {
        QFETCH(double, version);
        QFETCH(int, type);
        QFETCH(QString, readLabel);
        QFETCH(QString, writeLabel);
        // Tank 3 gets the row's type, then size 40. Reading the size back uses the large-table
        // label only for a type-2 table at 4.26.
        TSimFixture f(version);
        QVERIFY(f.Run([type](TSim& s) { s.WriteTankTableType(3, type); }));
        QVERIFY(f.Run([](TSim& s) { s.WriteTankTableSize(3, 40); }));
        QVERIFY(f.Run([](TSim& s) { s.ReadTankTableSize(3); }));
        QCOMPARE(f.sim.TankTableSize(3), 40);
        QCOMPARE(f.sim.LastCommandName(), readLabel);
        // Size 5 is refused with 106 under the write label that matches the table, so the label
        // choice also holds for refusals.
        f.sim.WriteTankTableSize(3, 5);
        QCOMPARE(f.sim.LastError(), 106);
        QCOMPARE(f.sim.LastCommandName(), writeLabel);
    }

    // A full large table through blocks, back, and its checksum over the same raw volumes.
    void largeTableRoundTrip() {
        TSimFixture f(4.26);
        // An answer delay of 0 keeps the many block requests below from adding up to a long wait.
        f.sim.AnswerTimer().setInterval(0);
        constexpr int kRows = TTamoDataImage::kMaxTableRows;
        QVERIFY(f.Run([](TSim& s) { s.WriteTankTableType(5, 2); }));
        QVERIFY(f.Run([](TSim& s) { s.WriteTankTableSizeLarge(5, kRows); }));
        QCOMPARE(f.sim.LastError(), 0);
        // Halves round to the even neighbour; 16777216 and more need all four bytes.
        const auto volume = [](int row) { return row * 7634.5 + (row % 3 == 0 ? 0.25 : 0.0); };
        // kRows has to be a multiple of kCapacity, and of kReadBlock below. Otherwise the last
        // block would run past the table, and the count of completed requests at the end would not
        // match.
        for (int first = 1; first <= kRows; first += TTankTableBlock::kCapacity) {
            TTankTableBlock block;
            block.FirstRow = first;
            block.Count = TTankTableBlock::kCapacity;
            for (int i = 0; i < block.Count; ++i)
                block.Rows[size_t(i)] = {(first + i) * 10.0, volume(first + i)};
            // Each block's levels are ten times the row number, so a row read back out of place
            // would fail the level check.
            QVERIFY(f.Run([&](TSim& s) { s.WriteTankTableBlock(5, block); }));
            QCOMPARE(f.sim.LastError(), 0);
        }
        constexpr int kReadBlock = 25;
        for (int first = 1; first <= kRows; first += kReadBlock) {
            QVERIFY(f.Run([&](TSim& s) { s.ReadTankTableBlock(5, first, kReadBlock); }));
            const TTankTableBlock block = f.sim.TankTableBlock(5);
            QCOMPARE(block.FirstRow, first);
            QCOMPARE(block.Count, kReadBlock);
            for (int i = 0; i < kReadBlock; ++i) {
                QCOMPARE(block.Rows[size_t(i)].Volume, volume(first + i));
                QCOMPARE(block.Rows[size_t(i)].Level, (first + i) * 10.0);
            }
        }
        QVERIFY(f.Run([](TSim& s) { s.ReadTankTableChecksum(5); }));
        QByteArray bytes;
        for (int row = 1; row <= kRows; ++row) {
            const quint32 rounded = quint32(RoundHalfEven(volume(row)));
            // Each rounded volume is appended most significant byte first. For example 7634
            // (0x1DD2) adds 00 00 1D D2.
            for (int shift = 24; shift >= 0; shift -= 8) bytes.append(char((rounded >> shift) & 0xFF));
        }
        QCOMPARE(f.sim.TankTableChecksum(5), int(TableCrc(bytes)));
        // Two setup writes, one request per written block, one per block read, and the checksum
        // read, all completed with none failing.
        QCOMPARE(f.done, 2 + kRows / TTankTableBlock::kCapacity + kRows / kReadBlock + 1);
        QCOMPARE(f.failed, 0);
    }

private:
    // Holds the redirected settings for the lifetime of the test object and is deleted together
    // with it.
    QTemporaryDir m_settingsHome;
};

// Runs the slots without a GUI application, since the simulator and its timers need only an event
// loop.
QTEST_GUILESS_MAIN(TstSimDevice)
#include "tst_SimDevice.moc"
