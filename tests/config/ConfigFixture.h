#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <optional>

#include "FileVersion.h"
#include "unitTamoServiceSimDevice.h"
#include "unitXMLConfigSave.h"

// The simulated unit of the configuration tests: its image is set up directly, and single requests
// can be told to fail with a result code, as a real unit's "ERROR n" or a time-out would.
class TConfigSim : public TTamoServiceSimDevice {
public:
    using TTamoServiceSimDevice::Image;

    struct TFault {
        int Code = 0;
        int Skip = 0;    // calls that pass before the first failure
        int Times = -1;  // failures in a row; < 0: every call from then on
    };
    QMap<QString, TFault> Faults;
    QMap<QString, int> Calls;
    int VersionReads = 0;

    void FailRequest(const QString& label, int code, int skip = 0, int times = -1) {
        Faults.insert(label, {code, skip, times});
    }

#define TAMO_FAULTY(Label, Signature, Call)  \
    void Signature override {                \
        if (!Faulted(QStringLiteral(Label))) \
            TTamoServiceSimDevice::Call;     \
    }
    TAMO_FAULTY("RH", ReadHostCode(), ReadHostCode())
    TAMO_FAULTY("RE", ReadExtPortFlag(), ReadExtPortFlag())
    TAMO_FAULTY("RRF", ReadRFModeFlag(), ReadRFModeFlag())
    TAMO_FAULTY("RRT", ReadRFTimeout(), ReadRFTimeout())
    TAMO_FAULTY("RDA", ReadDaylightSavingFlag(), ReadDaylightSavingFlag())
    TAMO_FAULTY("RCH", ReadHostPortParams(), ReadHostPortParams())
    TAMO_FAULTY("RT_A", ReadTankAlarmLimit(int tank, int index), ReadTankAlarmLimit(tank, index))
    TAMO_FAULTY("RT_D", ReadDeliveryThreshold(int tank), ReadDeliveryThreshold(tank))
    TAMO_FAULTY("RT_La", ReadTankTableLevelFine(int tank, int row), ReadTankTableLevelFine(tank, row))
    TAMO_FAULTY("RT_ZV", ReadTankTableBlock(int tank, int first, int count),
                ReadTankTableBlock(tank, first, count))
    TAMO_FAULTY("REV", ReadEventConfig(int event), ReadEventConfig(event))
#undef TAMO_FAULTY

    void ReadVersionInfo() override {
        ++VersionReads;
        if (!Faulted(QStringLiteral("RVI")))
            TTamoServiceSimDevice::ReadVersionInfo();
    }

private:
    bool Faulted(const QString& label) {
        const int call = Calls[label]++;
        auto fault = Faults.find(label);
        if (fault == Faults.end() || call < fault->Skip || fault->Times == 0)
            return false;
        if (fault->Times > 0)
            --fault->Times;
        // Delivered after the answer delay, as a real answer (or the lack of one) would be.
        Complete(label, fault->Code);
        return true;
    }
};

// The unit the expected files describe: a level probe with a catalogue product named with an "Ä" and
// a small table, a free product with a large table, a sensor of every kind, pressure limits in whole
// and in part millibars, configured inputs, output boxes and events; everything else zero.
inline void SetUpScenario(TConfigSim& sim, double firmware) {
    sim.SetSoftwareVersion(firmware);
    TTamoDataImage& u = sim.Image();
    u.SerialNo = QStringLiteral("10234");
    u.HostCode = 12;
    u.HostPortParams = {9600, 8, 'N', 1, 'C'};
    u.ServicePortProto = 1;
    u.ServicePortParams = {19200, 7, 'E', 2, 'D'};
    u.ExtPortFlag = 1;
    u.RFModeFlag = 0;
    u.RFTimeout = 10;
    u.ProbeProtocolType = 2;
    u.DaylightSavingFlag = 1;

    u.DataSource[1] = 1;
    u.SensorSerialNo[1][0] = 4711;
    u.ProbeOffset[1] = 120;
    u.FloatOffset[1] = -15;
    u.DensityOffset[1][1] = 2.5;
    u.DensityOffset[1][0] = -1.0;
    u.QualityCode[1] = 3;
    u.ProductName[1] = QString::fromUtf8("\xC3\x84-Diesel");
    u.ProductCode[1] = 7;
    u.TankAlarmLimit[1] = {1, 45000, 40000, 5000, 2000, 150, 100};
    u.DensityAlarmLimit[1][6] = 900;
    u.DensityAlarmLimit[1][7] = 800;
    u.DensityAlarmLimit[1][2] = 1000;
    u.RefTemperature[1] = 15.0;
    u.PermFillingRate[1] = 95.0;
    u.DeliveryThreshold[1] = 2.5;
    u.TankTableType[1] = 1;

    u.DataSource[2] = 2;
    u.SensorSerialNo[2][0] = 4712;
    u.QualityCode[2] = 99;
    u.ProductDensity[2] = 0.835;
    u.ExpansionCoeff[2] = 0.95;
    u.ProductName[2] = QStringLiteral("Bio");
    u.TankAlarmLimit[2][0] = 2;
    u.TankTableType[2] = 2;
    u.VolumeUnits[2] = 1;

    sim.WriteTankTableSize(1, 10);
    for (int row = 1; row <= 10; ++row) {
        sim.WriteTankTableLevel(1, row, (row - 1) * 100);
        sim.WriteTankTableVolume(1, row, (row - 1) * 1250);
    }
    sim.WriteTankTableSize(2, 60);
    for (int row = 1; row <= 60; ++row) {
        sim.WriteTankTableLevel(2, row, row * 10);
        sim.WriteTankTableVolume(2, row, row * 100);
    }

    u.SensorSerialNo[4][ProbeInterstitial] = 22003;
    u.SensorAlarmLimit[4][ProbeInterstitial][3] = 5;
    u.SensorAlarmLimit[4][ProbeInterstitial][2] = 1;
    u.SensorSerialNo[1][ProbeManholeSump] = 31000;
    u.SensorAlarmLimit[1][ProbeManholeSump][4] = 40;
    u.SensorAlarmLimit[1][ProbeManholeSump][3] = 30;
    u.SensorSerialNo[2][ProbeDispenserSump] = 32000;
    u.DispSumpId[2] = 7;
    u.SensorAlarmLimit[2][ProbeDispenserSump][4] = 50;
    u.SensorAlarmLimit[2][ProbeDispenserSump][3] = 40;
    u.SensorSerialNo[3][ProbeLomsPipe] = 41000;
    u.SensorSerialNo[5][ProbePressure] = 50001;
    u.SensorAlarmLimit[5][ProbePressure] = {0, -35000000, -1000, 1500000, 2000000, 0, 0};
    u.SensorSerialNo[6][ProbePressure] = 50002;
    u.SensorAlarmLimit[6][ProbePressure] = {0, -500, 0, 1000, 1500, 0, 0};
    u.SensorSerialNo[7][ProbeSludge] = 60000;
    u.SensorSerialNo[8][ProbeStickTemp] = 70000;
    u.SensorOffset[8][ProbeStickTemp] = 250;

    u.IOBoxSerialNo[1][0] = 1200001;
    u.InputConfig[1][1] = {5, 0b101, 15, 0};
    u.InputConfig[1][2] = {9, 0, 2 | 8, 1};
    u.InputConfig[1][3] = {10, 0, 1, 0};
    u.IOBoxSerialNo[1][1] = 1300001;
    u.OutputBoxTimeout[1] = 60;
    u.OutputBoxOptions[1] = 2 | 8;
    u.OutputBoxOptions[2] = 4;
    u.EventConfig[1] = {1, 1, 0x7, 64 | 128 | 1024, 1, 0b101};
    u.EventConfig[2] = {1, 3, 0x8000, 1 | 256, 2, 0x80};
    u.EventConfig[3] = {0, 6, 0x2, 16 | 256, 0, 0};

    // The writes above answer at once, with nobody listening; the save starts on a quiet unit.
    sim.AnswerTimer().stop();
    sim.AnswerTimer().setInterval(0);
    sim.Calls.clear();
}

// The expected file of a scenario, with this program's version in PROGRAM/VERSION.
inline QByteArray GoldenFile(const QString& name) {
    QFile file(QStringLiteral(TAMO_GOLDEN_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().replace("@VERSION@", GetFileVersionText(QString(), true).toLatin1());
}

// Runs the event loop until `host` has seen the save end, at most `timeOutMs`. Unlike polling, the
// loop takes each answer as soon as it is due, so a save of thousands of requests stays quick.
template <typename THost>
bool WaitForEnd(THost& host, int timeOutMs) {
    if (host.Ended.has_value())
        return true;
    QEventLoop loop;
    host.OnEnded = [&loop] { loop.quit(); };
    QTimer::singleShot(timeOutMs, &loop, &QEventLoop::quit);
    loop.exec();
    host.OnEnded = nullptr;
    return host.Ended.has_value();
}

// Records what a save shows and answers its question from a queue (Cancel when it runs dry).
struct TRecordingHost : TXMLConfigSaveHost {
    QStringList Statuses;
    QStringList Failures;
    QStringList Questions;
    QList<bool> RetryAnswers;
    int Steps = 0;
    int Restarts = 0;
    std::optional<bool> Ended;
    std::function<void()> OnEnded;

    void SaveStepped(int steps) override { Steps += steps; }
    void SaveRestarted() override { ++Restarts; }
    void SaveStatus(const QString& text) override {
        if (!text.isEmpty() && (Statuses.isEmpty() || Statuses.last() != text))
            Statuses << text;
    }
    bool AskRetryAfterTimeOut(const QString& text) override {
        Questions << text;
        return !RetryAnswers.isEmpty() && RetryAnswers.takeFirst();
    }
    void ShowSaveFailure(const QString& text) override { Failures << text; }
    void SaveEnded(bool written) override {
        Ended = written;
        if (OnEnded)
            OnEnded();
    }
};
