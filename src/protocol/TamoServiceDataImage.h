#pragma once

#include <QDateTime>
#include <QString>
#include <array>

#include "TamoDomain.h"

// Everything that can be read from one control unit. It starts zeroed with each protocol object and
// is filled only by answers (or, in the simulated unit, by the simulator itself).
//
// Arrays are indexed by the control unit's own numbers: tanks, boxes and inputs from 1 (element 0 is
// unused), probe types, density indices, alarm indices and events from 0, tank-table rows from 1. That
// way the parsers and the simulator write `ProductLevel[tank]` without any index arithmetic.

// Host or service interface parameters.
struct TPortParams {
    int Baudrate = 0;
    int DataBits = 0;
    char Parity = '\0';
    int StopBits = 0;
    char Mode = '\0';  // 'C' custom or 'D' default; reported by the host interface only

    bool operator==(const TPortParams&) const = default;
};

// Configuration of one input of an input box.
struct TInputConfig {
    int SourceType = 0;
    int SourceDevices = 0;
    int Triggers = 0;
    int ActiveCondition = 0;

    bool operator==(const TInputConfig&) const = default;
};

// One output event.
struct TEventConfig {
    int Active = 0;
    int SourceType = 0;
    int SourceDevices = 0;
    int Triggers = 0;
    int TargetBox = 0;
    int TargetOutput = 0;

    bool operator==(const TEventConfig&) const = default;
};

// One block of a large tank table, as read or written in one exchange.
struct TTankTableBlock {
    static constexpr int kCapacity = 50;
    struct TRow {
        double Level = 0.0;
        double Volume = 0.0;
    };
    int Count = 0;
    int FirstRow = 0;
    std::array<TRow, kCapacity> Rows{};
};

// Pressure values of a LOMS product-pipe or tank monitor.
struct TLomsData {
    double CurrentPressure = 0.0;
    double AlarmPressure = 0.0;
    int Tightness = 0;
};

struct TSludgeData {
    double SludgeLevel = 0.0;
    double SludgeTemperature = 0.0;
};

struct TPressureData {
    quint8 SensorType = 0;
    double Pressure = 0.0;
    double Temperature = 0.0;
};

// Temperatures of a multi-point probe. Entries beyond Count always hold the "no sensor" marks, so a
// default-constructed profile is the cleared one.
struct TTempProfile {
    static constexpr int kCapacity = 32;
    static constexpr int kNoPosition = -1;
    static constexpr double kNoTemperature = -99.0;
    struct TSensor {
        int Position = kNoPosition;
        double Temperature = kNoTemperature;
    };
    int Count = 0;
    std::array<TSensor, kCapacity> Sensors{};
};

struct TTamoDataImage {
    static constexpr int kTankCount = ::kTerminalCount;
    static constexpr int kProbeTypeCount = ::kProbeKindCount;
    static constexpr int kTankAlarmCount = 7;
    static constexpr int kDensityCount = 2;
    static constexpr int kDensityAlarmCount = 9;
    static constexpr int kIOBoxCount = ::kIOBoxCount;
    static constexpr int kIOBoxTypeCount = 2;
    static constexpr int kInputCount = ::kInputsPerBox;
    static constexpr int kEventCount = ::kOutputEventCount;
    static constexpr int kMaxTableRows = 2200;

    template <typename T>
    using TPerTank = std::array<T, kTankCount + 1>;
    template <typename T>
    using TPerProbe = TPerTank<std::array<T, kProbeTypeCount>>;
    template <typename T>
    using TPerDensity = TPerTank<std::array<T, kDensityCount>>;
    template <typename T>
    using TPerBox = std::array<T, kIOBoxCount + 1>;
    using TTableColumn = TPerTank<std::array<double, kMaxTableRows + 1>>;

    // Control unit
    double SoftwareVersion = 0.0;
    QString VersionText;
    double RequiredVersion = 0.0;
    int HostCode = 0;
    TPortParams HostPortParams;
    TPortParams ServicePortParams;
    int ServicePortProto = 0;
    int CommAdress = 0;
    int ExtPortFlag = 0;
    int RFTimeout = 0;
    int RFModeFlag = 0;
    int RFDeliveryFlag = 0;
    int DaylightSavingFlag = 0;
    int ScanState = 0;
    QString SerialNo;
    int ProbeProtocolType = 0;
    int PasswordActive = 0;
    int AccessStatus = 0;
    int PasswordChallenge = 0;
    bool PasswordAccepted = false;
    bool NewPasswordAccepted = false;
    int PasswordLockTime = 0;
    int DayOfWeek = 0;
    QDateTime ControlUnitDateTime;
    int EventSetting = 0;
    int OutputModes = 0;

    // Per tank / probe terminal
    TPerTank<int> ProductAlarm{};
    TPerTank<int> WaterAlarm{};
    TPerTank<double> ProductLevel{};
    TPerTank<double> WaterLevel{};
    TPerTank<double> ProductTemperature{};
    TPerTank<int> VolumeVA{};
    TPerTank<int> RealVolume{};
    TPerTank<int> CompensatedVolume{};
    TPerTank<int> Ullage{};
    TPerTank<int> ProbeStatus{};
    TPerTank<int> DataAge{};
    TPerTank<int> BatteryState{};
    TPerTank<int> FieldStrength{};
    TPerTank<QString> ProductName{};
    TPerTank<int> ProductCode{};
    TPerTank<double> DeliveryThreshold{};
    TPerTank<int> ScanResult{};
    TPerTank<double> PermFillingRate{};
    TPerTank<int> MudSuppression{};
    TPerTank<double> RefTemperature{};
    TPerTank<int> ProbeOffset{};
    TPerTank<int> FloatOffset{};
    TPerTank<int> QualityCode{};
    TPerTank<double> ProductDensity{};
    TPerTank<double> ExpansionCoeff{};
    TPerTank<int> TankTableSize{};
    TPerTank<int> VolumeUnits{};
    TPerTank<int> DataSource{};
    TPerTank<int> StickType{};
    TPerTank<int> DispSumpId{};
    TPerTank<int> TankTableChecksum{};
    TPerTank<int> TankTableType{};

    // Per tank and probe type; SensorSerialNo[tank][0] is the tank's own probe serial number.
    TPerProbe<int> SensorAlarm{};
    TPerProbe<double> SensorLevel{};
    TPerProbe<int> SensorStatus{};
    TPerProbe<int> SensorDataAge{};
    TPerProbe<int> SensorBatteryState{};
    TPerProbe<int> SensorFieldStrength{};
    TPerProbe<int> SensorSerialNo{};
    TPerProbe<int> SensorOffset{};
    TPerTank<std::array<std::array<double, kTankAlarmCount>, kProbeTypeCount>> SensorAlarmLimit{};
    TPerProbe<TLomsData> LomsData{};
    TPerProbe<TSludgeData> SludgeData{};
    TPerProbe<TPressureData> PressureData{};
    TPerProbe<TTempProfile> TempProfile{};

    // Per tank and alarm or density index
    TPerTank<std::array<double, kTankAlarmCount>> TankAlarmLimit{};
    TPerDensity<int> DensityPosition{};
    TPerDensity<double> Density{};
    TPerDensity<double> CompDensity{};
    TPerDensity<double> DensityTemperature{};
    TPerDensity<int> DensityAlarm{};
    TPerDensity<double> DensityOffset{};
    TPerTank<std::array<int, kDensityAlarmCount>> DensityAlarmLimit{};

    // Tank tables: rows 1..kMaxTableRows per tank, and the last block read per tank.
    TTableColumn TankTableLevel{};
    TTableColumn TankTableVolume{};
    TPerTank<TTankTableBlock> TankTableBlock{};

    // I/O boxes and output events
    TPerBox<std::array<int, kIOBoxTypeCount>> IOBoxSerialNo{};
    TPerBox<int> OutputBoxTimeout{};
    TPerBox<int> OutputBoxOptions{};
    TPerBox<std::array<TInputConfig, kInputCount + 1>> InputConfig{};
    TPerBox<int> InputStates{};
    TPerBox<int> OutputStates{};
    TPerBox<int> InputBoxStatus{};
    TPerBox<int> OutputBoxStatus{};
    std::array<TEventConfig, kEventCount + 1> EventConfig{};
};
