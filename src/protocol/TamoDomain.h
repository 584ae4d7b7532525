#pragma once

#include <cmath>
#include <compare>

// The names of the control unit's world that every layer shares: how many of each thing it has, the
// probe kinds a terminal can carry, and its firmware versions with the features they bring.

// Counts of the control unit.
constexpr int kTerminalCount = 16;
constexpr int kIOBoxCount = 8;
constexpr int kInputsPerBox = 8;
constexpr int kOutputEventCount = 64;

// The probe kind of a terminal (the "terminal kind" of the tank-number selector). The request letter
// of each kind is TTamoServiceProtokoll::ProbeTypeLetter.
enum TProbeKind : int {
    ProbeTamoStick = 0,
    ProbeInterstitial = 1,
    ProbeManholeSump = 2,
    ProbeDispenserSump = 3,
    ProbeLomsPipe = 4,
    ProbeLomsTank = 5,
    ProbeSludge = 6,
    ProbePressure = 7,
    ProbeStickTemp = 8,
};
constexpr int kProbeKindCount = 9;

constexpr bool IsLomsKind(int kind) {
    return kind == ProbeLomsPipe || kind == ProbeLomsTank;
}

// A firmware version such as 4.07, held in hundredths. The control unit writes versions with two
// decimals, so "from 4.1" means from 4.10; comparing doubles directly would let 4.09 and 4.1 depend on
// their last binary digit.
class TFirmwareVersion {
public:
    constexpr TFirmwareVersion() = default;
    constexpr TFirmwareVersion(int major, int minor) : m_hundredths(major * 100 + minor) {}

    static TFirmwareVersion FromNumber(double version) {
        TFirmwareVersion v;
        v.m_hundredths = std::isfinite(version) ? int(std::llround(version * 100.0)) : 0;
        return v;
    }
    constexpr int Hundredths() const { return m_hundredths; }
    double Number() const { return m_hundredths / 100.0; }

    friend constexpr auto operator<=>(TFirmwareVersion, TFirmwareVersion) = default;

private:
    int m_hundredths = 0;
};

// The one comparison every firmware gate goes through.
inline bool FirmwareAtLeast(double version, TFirmwareVersion gate) {
    return TFirmwareVersion::FromNumber(version) >= gate;
}

// The firmware from which a feature exists, by what it brings.
namespace FirmwareGate {
constexpr TFirmwareVersion ScanState{2, 2};
constexpr TFirmwareVersion AlarmConfig{2, 2};
// Product qualities of the probes page, by the firmware that knows them.
constexpr TFirmwareVersion FreeProduct{3, 0};
constexpr TFirmwareVersion AviationFuels{3, 1};
constexpr TFirmwareVersion EthanolBlends{3, 14};
constexpr TFirmwareVersion LiquefiedGas{3, 15};
constexpr TFirmwareVersion LightFluid{4, 23};
constexpr TFirmwareVersion TankAlarmTest{3, 1};
constexpr TFirmwareVersion Radio{3, 13};
constexpr TFirmwareVersion WideProbeOffset{3, 14};
constexpr TFirmwareVersion HeavyProduct{3, 14};
constexpr TFirmwareVersion StickType{3, 14};
// Slave ATG as data source, the float offset and free products up to 1200 g/l.
constexpr TFirmwareVersion DataSource{3, 15};
constexpr TFirmwareVersion FloatOffset{3, 15};
constexpr TFirmwareVersion HeavyFreeProduct{3, 15};
constexpr TFirmwareVersion MudSuppression{3, 15};
constexpr TFirmwareVersion ServicePortFunction{3, 15};
constexpr TFirmwareVersion CustomHostPort{3, 15};
constexpr TFirmwareVersion RadioDelivery{3, 16};
// Probe settings, sensor requests, the terminal-kind list, input/output boxes, 7-digit serial
// numbers and the finer product level all came with 4.01.
constexpr TFirmwareVersion ProbeSettings{4, 1};
constexpr TFirmwareVersion SensorRequests{4, 1};
constexpr TFirmwareVersion TerminalKinds{4, 1};
constexpr TFirmwareVersion IOBoxes{4, 1};
constexpr TFirmwareVersion SerialNo7{4, 1};
constexpr TFirmwareVersion FineProductLevel{4, 1};
constexpr TFirmwareVersion ProbeProtocol{4, 1};
constexpr TFirmwareVersion UnitSerialNo{4, 1};
// The probe search asks for the probe protocol and searches one probe kind at a time.
constexpr TFirmwareVersion ProbeSearchByKind{4, 2};
constexpr TFirmwareVersion DensityMeter{4, 4};
// Fine water level and table levels, narrower limits and serial numbers, density alarm tests.
constexpr TFirmwareVersion FineValues{4, 7};
constexpr TFirmwareVersion NarrowLimits{4, 7};
constexpr TFirmwareVersion DensityAlarmTest{4, 7};
constexpr TFirmwareVersion DensityConfig{4, 7};
constexpr TFirmwareVersion Loms{4, 9};
constexpr TFirmwareVersion SensorRadio{4, 10};
constexpr TFirmwareVersion DensityOffset{4, 10};
constexpr TFirmwareVersion MediumDensityOffset{4, 13};
constexpr TFirmwareVersion Pressure{4, 16};
constexpr TFirmwareVersion Sludge{4, 19};
constexpr TFirmwareVersion SerialNo9{4, 19};
constexpr TFirmwareVersion WideAddress{4, 20};
constexpr TFirmwareVersion SludgeRadio{4, 23};
constexpr TFirmwareVersion AccessStatus{4, 24};
constexpr TFirmwareVersion Passwords{4, 24};
constexpr TFirmwareVersion MultiPoint{4, 24};
constexpr TFirmwareVersion SensorOffset{4, 24};
constexpr TFirmwareVersion WideFloatOffset{4, 25};
constexpr TFirmwareVersion LargeTable{4, 26};
}  // namespace FirmwareGate
