#pragma once

#include <QTimer>
#include <array>
#include <optional>
#include <vector>

#include "unitTamoServiceProtokoll.h"

// A control unit inside the process, for demonstration and training. It answers every request
// operation from its own image instead of sending a line: the outcome arrives through OnRequestDone
// or OnRequestFailed a short moment later, as from a real unit. Features the simulated software
// version lacks are refused at once with result 1, before the operation returns.
//
// The engine is never used: State stays 0, IsIdle is always true and a request never meets an
// outstanding one. A request made before the previous answer has arrived takes its place.
class TTamoServiceSimDevice : public TTamoServiceProtokoll {
    Q_OBJECT
public:
    // How long an answer takes.
    static constexpr int kAnswerDelayMs = 30;
    // How long a probe search runs.
    static constexpr int kScanDurationMs = 3000;
    // The password lock counts down in these steps, one second of lock time each.
    static constexpr int kLockTickMs = 1000;
    static constexpr int kLockTimeS = 300;
    static constexpr int kLockExtensionS = 60;
    // Refused checks in a row before the lock starts.
    static constexpr int kRefusalsBeforeLock = 5;
    static constexpr double kSimulatedRequiredVersion = 3.0;

    struct TTableRow {
        double Level = 0.0;
        double Volume = 0.0;
    };
    // A tank table as the control unit keeps it; rows are numbered from 1 like the requests.
    struct TDeviceTable {
        int Count = 0;
        std::vector<TTableRow> Rows = std::vector<TTableRow>(TTamoDataImage::kMaxTableRows + 1);
    };

    explicit TTamoServiceSimDevice(QObject* owner = nullptr);
    ~TTamoServiceSimDevice() override;

    // Chosen by the start-up frame before the object is handed out.
    void SetSoftwareVersion(double version) { Image().SoftwareVersion = version; }

    // The password kept in the device and the one typed for the next level-0 check. The password
    // frames set them, since the simulation has no real challenge dialogue; a change text received
    // ("Z4=") stores its password as well.
    int StoredPassword = 0;
    int EnteredPassword = 0;
    void SetEnteredPassword(int password) override { EnteredPassword = password; }
    void SetStoredPassword(int password) override { StoredPassword = password; }

    // The simulated clock: the computer's, moved by what WriteDateTime set.
    QDateTime SimulatedDateTime() const;

    int FailedChecks() const { return m_FailedChecks; }
    bool LockExtend() const { return m_LockExtend; }
    const TDeviceTable& DeviceTable(int tank) const;

    // The three timers, reachable so that a test can shorten them; the lock, which counts down five
    // minutes and more, can also be stepped by hand.
    QTimer& AnswerTimer() { return m_AnswerTimer; }
    QTimer& ScanTimer() { return m_ScanTimer; }
    QTimer& LockTimer() { return m_LockTimer; }
    void LockTimerTick();

    void SetProtocolOverride(int mode) override;

    // ---- Control unit
    void ReadVersionInfo() override;
    void ReadRequiredVersion() override;
    void ReadHostCode() override;
    void WriteHostCode(int hostCode) override;
    void ReadHostPortParams() override;
    void WriteHostPortParams(const TPortParams& params) override;
    void ReadServicePortParams() override;
    void WriteServicePortParams(const TPortParams& params) override;
    void ReadServicePortProto() override;
    void WriteServicePortProto(int proto) override;
    void ReadCommAdress() override;
    void WriteCommAdress(int address) override;
    void ReadExtPortFlag() override;
    void WriteExtPortFlag(int flag) override;
    void ReadDateTime() override;
    void WriteDateTime(const QDateTime& value) override;
    void ReadDaylightSavingFlag() override;
    void WriteDaylightSavingFlag(int flag) override;
    void ReadSerialNo() override;
    void WriteSerialNo(const QString& serialNo) override;
    void ReadRFModeFlag() override;
    void WriteRFModeFlag(int flag) override;
    void ReadRFTimeout() override;
    void WriteRFTimeout(int timeout) override;
    void ReadRFDeliveryFlag() override;
    void WriteRFDeliveryFlag(int flag) override;
    void ReadProbeProtocolType() override;
    void WriteProbeProtocolType(int type) override;

    // ---- Measured values
    void ReadProductAlarm(int tank) override;
    void ReadWaterAlarm(int tank) override;
    void ReadProductLevel(int tank) override;
    void ReadWaterLevel(int tank) override;
    void ReadWaterLevelFine(int tank) override;
    void ReadProductTemperature(int tank) override;
    void ReadVolumeVA(int tank) override;
    void ReadRealVolume(int tank) override;
    void ReadCompensatedVolume(int tank) override;
    void ReadUllage(int tank) override;
    void ReadProbeStatus(int tank) override;
    void ReadDataAge(int tank) override;
    void ReadBatteryState(int tank) override;
    void ReadFieldStrength(int tank) override;
    void ReadSensorAlarm(int tank, int probeType) override;
    void ReadSensorLevel(int tank, int probeType) override;
    void ReadSensorStatus(int tank, int probeType) override;
    void ReadSensorDataAge(int tank, int probeType) override;
    void ReadSensorBatteryState(int tank, int probeType) override;
    void ReadSensorFieldStrength(int tank, int probeType) override;
    void ReadDensityPosition(int tank, int densityIndex) override;
    void ReadDensity(int tank, int densityIndex) override;
    void ReadCompDensity(int tank, int densityIndex) override;
    void ReadDensityTemperature(int tank, int densityIndex) override;
    void ReadDensityAlarm(int tank, int densityIndex) override;
    void ReadLomsData(int tank, int probeType) override;
    void ReadSludgeData(int tank, int probeType) override;
    void ReadPressureData(int tank, int probeType) override;
    void ReadSensorTemperatures(int tank, int probeType) override;
    void ReadSensorPositions(int tank, int probeType) override;

    // ---- Settings of a tank
    void ReadDataSource(int tank) override;
    void WriteDataSource(int tank, int source) override;
    void ReadStickType(int tank) override;
    void ReadProductName(int tank) override;
    void WriteProductName(int tank, const QString& name) override;
    void ReadProductCode(int tank) override;
    void WriteProductCode(int tank, int code) override;
    void ReadDeliveryThreshold(int tank) override;
    void WriteDeliveryThreshold(int tank, double threshold) override;
    void ReadProbeSerialNo(int tank) override;
    void WriteProbeSerialNo(int tank, int serialNo) override;
    void ReadPermFillingRate(int tank) override;
    void WritePermFillingRate(int tank, double rate) override;
    void ReadMudSuppression(int tank) override;
    void WriteMudSuppression(int tank, int on) override;
    void ReadRefTemperature(int tank) override;
    void WriteRefTemperature(int tank, double temperature) override;
    void ReadProbeOffset(int tank) override;
    void WriteProbeOffset(int tank, int offset) override;
    void ReadFloatOffset(int tank) override;
    void WriteFloatOffset(int tank, int offset) override;
    void ReadQualityCode(int tank) override;
    void WriteQualityCode(int tank, int code) override;
    void ReadProductDensity(int tank) override;
    void WriteProductDensity(int tank, double density) override;
    void ReadExpansionCoeff(int tank) override;
    void WriteExpansionCoeff(int tank, double coeff) override;
    void ReadDispSumpId(int tank) override;
    void WriteDispSumpId(int tank, int id) override;
    void ReadTankAlarmLimit(int tank, int alarmIndex) override;
    void WriteTankAlarmLimit(int tank, int alarmIndex, double value) override;
    void ReadDensityOffset(int tank, int densityIndex) override;
    void WriteDensityOffset(int tank, int densityIndex, double offset) override;
    void ReadDensityAlarmLimit(int tank, int alarmIndex) override;
    void WriteDensityAlarmLimit(int tank, int alarmIndex, int value) override;
    void ReadSensorSerialNo(int tank, int probeType) override;
    void WriteSensorSerialNo(int tank, int probeType, int serialNo) override;
    void ReadSensorAlarmLimit(int tank, int probeType, int alarmIndex) override;
    void WriteSensorAlarmLimit(int tank, int probeType, int alarmIndex, double value) override;
    void ReadSensorOffset(int tank, int probeType) override;
    void WriteSensorOffset(int tank, int probeType, int offset) override;
    void ReadPressureSensorType(int tank, int probeType) override;

    // ---- Tank tables
    void ReadTankTableType(int tank) override;
    void WriteTankTableType(int tank, int type) override;
    void ReadTankTableSize(int tank) override;
    void WriteTankTableSize(int tank, int size) override;
    void ReadTankTableSizeLarge(int tank) override;
    void WriteTankTableSizeLarge(int tank, int size) override;
    void ReadVolumeUnits(int tank) override;
    void WriteVolumeUnits(int tank, int unit) override;
    void ReadTankTableChecksum(int tank) override;
    void ReadTankTableLevel(int tank, int row) override;
    void WriteTankTableLevel(int tank, int row, double level) override;
    void ReadTankTableLevelFine(int tank, int row) override;
    void WriteTankTableLevelFine(int tank, int row, double level) override;
    void ReadTankTableVolume(int tank, int row) override;
    void WriteTankTableVolume(int tank, int row, double volume) override;
    void ReadTankTableBlock(int tank, int firstRow, int count) override;
    void WriteTankTableBlock(int tank, const TTankTableBlock& block) override;

    // ---- Probe search, alarm tests, passwords
    void StartProbeScan(int scanType) override;
    void StartProbeScanForType(int scanType, int probeType) override;
    void ReadScanState() override;
    void ReadScanResult(int tank) override;
    void TestTankAlarm(int tank, int alarm) override;
    void TestSensorAlarm(int tank, int probeType, int alarm) override;
    void ReadPasswordActive() override;
    void ReadAccessStatus() override;
    void ReadPasswordChallenge() override;
    void CheckPassword(int level, int response) override;
    void ChangePassword(const QString& password) override;
    void SetAccessStatus(int value) override;
    void ReadPasswordLockTime() override;

    // ---- I/O boxes and output events
    void ReadIOBoxSerialNo(int box, int boxType) override;
    void WriteIOBoxSerialNo(int box, int boxType, int serialNo) override;
    void ReadOutputBoxTimeout(int box) override;
    void WriteOutputBoxTimeout(int box, int timeout) override;
    void ReadOutputBoxOptions(int box) override;
    void WriteOutputBoxOptions(int box, int options) override;
    void ReadInputConfig(int box, int input) override;
    void WriteInputConfig(int box, int input, const TInputConfig& config) override;
    void ReadInputStates(int box) override;
    void ReadOutputStates(int box) override;
    void ReadInputBoxStatus(int box) override;
    void ReadOutputBoxStatus(int box) override;
    void ReadOutputModes() override;
    void WriteOutputModes(int modes) override;
    void ReadEventSetting() override;
    void ReadEventActive(int event) override;
    void WriteEventActive(int event, int active) override;
    void ReadEventConfig(int event) override;
    void WriteEventConfig(int event, const TEventConfig& config) override;

protected:
    // Sets the label and the result code and delivers the outcome after kAnswerDelayMs.
    void Complete(const QString& name, int code = ResultCode::Ok);
    // Fails at once, before the request operation returns.
    void Refuse(const QString& name, int code);

    // Each returns false after it has refused or completed the request itself.
    bool Supports(TFirmwareVersion minimumVersion, const QString& name);  // refuses with 1 below the version
    bool TankOk(int tank, const QString& name);                           // completes with 2 outside 1..16
    bool IndexOk(bool ok, const QString& name);                           // completes with 3
    bool Writable(const QString& name);                                   // completes with 7 while read-only
    bool ProbeOk(int tank, int probeType, const QString& name);           // tank, then probe type 0..8

    // Which super password this unit accepts today; no value while the service secret is missing.
    std::optional<int> CurrentSuperPassword() const;

private:
    // The settings the simulated unit keeps just as they are written: a read reports the image, a
    // write stores its argument there. Their labels, firmware and fields stand in one table each.
    enum class TUnitSetting : quint8 {
        ServicePortProto,
        ExtPort,
        DaylightSaving,
        RFMode,
        RFTimeout,
        RFDelivery,
        ProbeProtocol,
    };
    enum class TTankSetting : quint8 {
        DataSource,
        ProductCode,
        DeliveryThreshold,
        PermFillingRate,
        RefTemperature,
        ProbeOffset,
        FloatOffset,
        QualityCode,
    };
    void ReadPlainSetting(TUnitSetting setting);
    void WritePlainSetting(TUnitSetting setting, int value);
    void ReadPlainSetting(TTankSetting setting, int tank);
    void WritePlainSetting(TTankSetting setting, int tank, double value);

    void AnswerTimerFired();
    void ScanTimerFired();
    // A read of a tank value that the image already holds.
    void ReadTankValue(int tank, const QString& name);
    // Whether a write to a tank may store its value; `guarded` writes need read/write access.
    bool TankWrite(int tank, const QString& name, bool guarded = false);
    // A read of the special probe types: the version, then the probe type (an exception otherwise).
    bool SpecialProbeRead(TFirmwareVersion minimumVersion, int tank, bool typeOk, const QString& name);
    bool BoxOk(int box, const QString& name);
    // Both size writes: 106 for a size the table type does not allow.
    void StoreTableSize(int tank, int size, const QString& name);
    bool LargeTableOf(int tank) const;
    void StartScan(int scanType, quint8 variant);
    // The row of a tank table that a single-row request names, or 0 when it names none.
    int TableRow(int tank, int row, const QString& name);
    // The rows of a block within the device table; false after completing with 3.
    bool BlockOk(int firstRow, int count, const QString& name);

    QTimer m_AnswerTimer;
    QTimer m_ScanTimer;
    QTimer m_LockTimer;
    // How far the simulated clock stands from the computer's.
    qint64 m_ClockOffsetMs = 0;
    int m_FailedChecks = 0;
    bool m_LockExtend = false;
    std::array<TDeviceTable, TTamoDataImage::kTankCount + 1> m_DeviceTable;
};
