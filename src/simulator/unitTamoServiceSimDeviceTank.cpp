// The simulated control unit: measured values and the settings of tanks and probes.
#include "TamoDomain.h"
#include "unitTamoServiceSimDevice.h"

namespace {
// Probe types up to this one are the level and sump sensors every unit knows.
constexpr int kLastBasicProbeType = 3;

// Radio values are given only while the image's RF mode flag equals this value; any other flag
// makes those reads complete with NotSupported.
constexpr int kRadioOn = 1;
// The battery state and the field strength, for tanks and for sensors alike, all report this one
// fixed value.
constexpr int kSimulatedRadioValue = 5;
// The stick type read always reports this value; no request writes it.
constexpr int kStickTypeSimulated = 2;
// Status comes from the stored serial number: any nonzero serial reads as found (0), and 0 reads
// as missing (99).
constexpr int kProbeFound = 0;
constexpr int kProbeMissing = 99;
// Longer product names are cut to this many characters when stored.
constexpr int kMaxProductNameLength = 16;
// Writing a density or an expansion coefficient sets the tank's quality code to this value.
constexpr int kFreeProductQuality = 99;
// WriteSensorOffset accepts offsets 0..kMaxSensorOffset.
constexpr int kMaxSensorOffset = 9999;
// A density alarm limit is either 0 or lies within kMinDensityAlarmLimit..kMaxDensityAlarmLimit.
constexpr int kMinDensityAlarmLimit = 400;
constexpr int kMaxDensityAlarmLimit = 1200;
// These three limits on the size of a density offset are chosen by the software version in
// WriteDensityOffset.
constexpr double kNarrowDensityOffset = 5.0;
constexpr double kMediumDensityOffset = 10.0;
constexpr double kWideDensityOffset = 50.0;

// The simulated multi-point probe: five sensors, 200 mm apart.
constexpr int kProfileSensors = 5;
// Sensor i sits at (i + 1) * kProfilePitch, so the five positions are 200, 400, 600, 800 and 1000.
constexpr int kProfilePitch = 200;

TTempProfile SimulatedProfile() {
    // Every temperature is 0.0. The profile is rebuilt on each call, so nothing stored earlier in
    // TempProfile survives a read.
    TTempProfile profile;
    profile.Count = kProfileSensors;
    for (int i = 0; i < kProfileSensors; ++i) profile.Sensors[size_t(i)] = {(i + 1) * kProfilePitch, 0.0};
    return profile;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers

void TTamoServiceSimDevice::ReadTankValue(int tank, const QString& name) {
    // Only the tank number is checked, and the image field is left as it is, so the answer is the
    // value last written.
    if (TankOk(tank, name))
        Complete(name);
}

bool TTamoServiceSimDevice::TankWrite(int tank, const QString& name, bool guarded) {
    // Unguarded writes store even while the unit is read-only; only guarded ones also pass through
    // Writable.
    return TankOk(tank, name) && (!guarded || Writable(name));
}

bool TTamoServiceSimDevice::SpecialProbeRead(TFirmwareVersion minimumVersion, int tank, bool typeOk,
                                             const QString& name) {
    // The firmware check comes first, then the probe-type check, then the tank. A wrong probe type
    // is therefore dealt with before the tank number is looked at.
    if (!Supports(minimumVersion, name))
        return false;
    CheckArgument(typeOk);
    return TankOk(tank, name);
}

// ---------------------------------------------------------------------------------------------
// Measured values: the simulated tanks are empty, so these read 0.

#define SIM_ZERO_READ(Operation, Field, Label)        \
    void TTamoServiceSimDevice::Operation(int tank) { \
        if (!TankOk(tank, QStringLiteral(Label)))     \
            return;                                   \
        Image().Field[size_t(tank)] = {};             \
        Complete(QStringLiteral(Label));              \
    }

// Each generated read checks the tank and then value-initialises the field, so a value placed in
// the image earlier is overwritten before the answer goes out.
SIM_ZERO_READ(ReadProductAlarm, ProductAlarm, "AP")
SIM_ZERO_READ(ReadWaterAlarm, WaterAlarm, "AW")
SIM_ZERO_READ(ReadProductLevel, ProductLevel, "L")
SIM_ZERO_READ(ReadWaterLevel, WaterLevel, "W")
SIM_ZERO_READ(ReadProductTemperature, ProductTemperature, "T")
SIM_ZERO_READ(ReadVolumeVA, VolumeVA, "VA")
SIM_ZERO_READ(ReadRealVolume, RealVolume, "VR")
SIM_ZERO_READ(ReadCompensatedVolume, CompensatedVolume, "VT")
SIM_ZERO_READ(ReadUllage, Ullage, "VG")
#undef SIM_ZERO_READ

void TTamoServiceSimDevice::ReadWaterLevelFine(int tank) {
    const QString name = QStringLiteral("Wa");
    // The fine read shares the WaterLevel field with the plain "W" read, but it also needs the
    // FineValues software.
    if (!Supports(FirmwareGate::FineValues, name) || !TankOk(tank, name))
        return;
    Image().WaterLevel[size_t(tank)] = 0.0;
    Complete(name);
}

void TTamoServiceSimDevice::ReadDataAge(int tank) {
    const QString name = QStringLiteral("XRFA");
    // Data age needs the Radio software but, unlike battery and field strength, not the RF mode
    // flag.
    if (!Supports(FirmwareGate::Radio, name) || !TankOk(tank, name))
        return;
    Image().DataAge[size_t(tank)] = 0;
    Complete(name);
}

void TTamoServiceSimDevice::ReadProbeStatus(int tank) {
    if (!TankOk(tank, QStringLiteral("S")))
        return;
    // The status follows the stored probe serial number, so writing a serial with PT_F turns a
    // missing probe into a found one.
    Image().ProbeStatus[size_t(tank)] = ProbeSerialNo(tank) != 0 ? kProbeFound : kProbeMissing;
    Complete(QStringLiteral("S"));
}

void TTamoServiceSimDevice::ReadBatteryState(int tank) {
    const QString name = QStringLiteral("XRFB");
    if (!Supports(FirmwareGate::Radio, name) || !TankOk(tank, name))
        return;
    // The mode is checked after the version and the tank. With the radio off, the request
    // completes with NotSupported and the field keeps its earlier value.
    if (Image().RFModeFlag != kRadioOn) {
        Complete(name, ResultCode::NotSupported);
        return;
    }
    Image().BatteryState[size_t(tank)] = kSimulatedRadioValue;
    Complete(name);
}

void TTamoServiceSimDevice::ReadFieldStrength(int tank) {
    const QString name = QStringLiteral("XRFF");
    if (!Supports(FirmwareGate::Radio, name) || !TankOk(tank, name))
        return;
    if (Image().RFModeFlag != kRadioOn) {
        Complete(name, ResultCode::NotSupported);
        return;
    }
    Image().FieldStrength[size_t(tank)] = kSimulatedRadioValue;
    Complete(name);
}

void TTamoServiceSimDevice::ReadSensorAlarm(int tank, int probeType) {
    const QString name = QStringLiteral("Ax");
    if (!Supports(FirmwareGate::ProbeSettings, name))
        return;
    // The TAMO-Stick's own alarms are read with "AP" and "AW".
    CheckArgument(probeType != 0);
    if (!ProbeOk(tank, probeType, name))
        return;
    Image().SensorAlarm[size_t(tank)][size_t(probeType)] = 0;
    Complete(name);
}

void TTamoServiceSimDevice::ReadSensorLevel(int tank, int probeType) {
    const QString name = QStringLiteral("Lx");
    if (!Supports(FirmwareGate::ProbeSettings, name) || !ProbeOk(tank, probeType, name))
        return;
    Image().SensorLevel[size_t(tank)][size_t(probeType)] = 0.0;
    Complete(name);
}

void TTamoServiceSimDevice::ReadSensorStatus(int tank, int probeType) {
    const QString name = QStringLiteral("Sx");
    if (!Supports(FirmwareGate::ProbeSettings, name) || !ProbeOk(tank, probeType, name))
        return;
    Image().SensorStatus[size_t(tank)][size_t(probeType)] =
        SensorSerialNo(tank, probeType) != 0 ? kProbeFound : kProbeMissing;
    Complete(name);
}

void TTamoServiceSimDevice::ReadSensorDataAge(int tank, int probeType) {
    const QString name = QStringLiteral("DAx");
    if (!Supports(FirmwareGate::ProbeSettings, name) || !ProbeOk(tank, probeType, name))
        return;
    Image().SensorDataAge[size_t(tank)][size_t(probeType)] = 0;
    Complete(name);
}

void TTamoServiceSimDevice::ReadSensorBatteryState(int tank, int probeType) {
    const QString name = QStringLiteral("XRFBx");
    if (!Supports(FirmwareGate::SensorRadio, name) || !ProbeOk(tank, probeType, name))
        return;
    if (Image().RFModeFlag != kRadioOn || probeType > kLastBasicProbeType) {
        // Only the level and sump sensors report radio values.
        Complete(name, Image().RFModeFlag != kRadioOn ? ResultCode::NotSupported : ResultCode::InvalidTank);
        return;
    }
    Image().SensorBatteryState[size_t(tank)][size_t(probeType)] = kSimulatedRadioValue;
    Complete(name);
}

void TTamoServiceSimDevice::ReadSensorFieldStrength(int tank, int probeType) {
    const QString name = QStringLiteral("XRFFx");
    if (!Supports(FirmwareGate::SensorRadio, name) || !ProbeOk(tank, probeType, name))
        return;
    if (Image().RFModeFlag != kRadioOn || probeType > kLastBasicProbeType) {
        // Only the level and sump sensors report radio values.
        Complete(name, Image().RFModeFlag != kRadioOn ? ResultCode::NotSupported : ResultCode::InvalidTank);
        return;
    }
    Image().SensorFieldStrength[size_t(tank)][size_t(probeType)] = kSimulatedRadioValue;
    Complete(name);
}

// Density meters: the values stay as the image holds them.
#define SIM_DENSITY_READ(Operation, Label)                                                    \
    void TTamoServiceSimDevice::Operation(int tank, int densityIndex) {                       \
        const QString name = QStringLiteral(Label);                                           \
        if (Supports(FirmwareGate::DensityMeter, name) && TankOk(tank, name) &&               \
            IndexOk(densityIndex >= 0 && densityIndex < TTamoDataImage::kDensityCount, name)) \
            Complete(name);                                                                   \
    }

// Each generated density read checks the firmware, then the tank, then densityIndex in
// 0..kDensityCount-1, and leaves the image untouched.
SIM_DENSITY_READ(ReadDensityPosition, "DP")
SIM_DENSITY_READ(ReadDensity, "DM")
SIM_DENSITY_READ(ReadCompDensity, "DR")
SIM_DENSITY_READ(ReadDensityTemperature, "DT")
#undef SIM_DENSITY_READ

void TTamoServiceSimDevice::ReadDensityAlarm(int tank, int densityIndex) {
    // The label depends on the index: 0 gives "ADS", and any other index, even one out of range,
    // fails or completes as "ADP".
    const QString name = densityIndex == 0 ? QStringLiteral("ADS") : QStringLiteral("ADP");
    if (!Supports(FirmwareGate::FineValues, name) || !TankOk(tank, name) ||
        !IndexOk(densityIndex >= 0 && densityIndex < TTamoDataImage::kDensityCount, name))
        return;
    Image().DensityAlarm[size_t(tank)][size_t(densityIndex)] = 0;
    Complete(name);
}

void TTamoServiceSimDevice::ReadLomsData(int tank, int probeType) {
    const QString name = QStringLiteral("Dx");
    // Both LOMS probe types are accepted here; the sludge and pressure reads each accept one type.
    if (!SpecialProbeRead(FirmwareGate::Loms, tank, probeType == ProbeLomsPipe || probeType == ProbeLomsTank,
                          name))
        return;
    Image().LomsData[size_t(tank)][size_t(probeType)] = TLomsData();
    Complete(name);
}

void TTamoServiceSimDevice::ReadSludgeData(int tank, int probeType) {
    const QString name = QStringLiteral("Ds");
    if (!SpecialProbeRead(FirmwareGate::Sludge, tank, probeType == ProbeSludge, name))
        return;
    Image().SludgeData[size_t(tank)][size_t(probeType)] = TSludgeData();
    Complete(name);
}

void TTamoServiceSimDevice::ReadPressureData(int tank, int probeType) {
    const QString name = QStringLiteral("Dp");
    if (!SpecialProbeRead(FirmwareGate::Pressure, tank, probeType == ProbePressure, name))
        return;
    Image().PressureData[size_t(tank)][size_t(probeType)] = TPressureData();
    Complete(name);
}

void TTamoServiceSimDevice::ReadPressureSensorType(int tank, int probeType) {
    const QString name = QStringLiteral("RT_Tp");
    if (!SpecialProbeRead(FirmwareGate::Pressure, tank, probeType == ProbePressure, name))
        return;
    // The type read clears the same PressureData entry as the "Dp" read; only its label differs.
    Image().PressureData[size_t(tank)][size_t(probeType)] = TPressureData();
    Complete(name);
}

void TTamoServiceSimDevice::ReadSensorTemperatures(int tank, int probeType) {
    const QString name = QStringLiteral("TVt");
    if (!SpecialProbeRead(FirmwareGate::MultiPoint, tank, probeType == ProbeStickTemp, name))
        return;
    Image().TempProfile[size_t(tank)][size_t(probeType)] = SimulatedProfile();
    Complete(name);
}

void TTamoServiceSimDevice::ReadSensorPositions(int tank, int probeType) {
    const QString name = QStringLiteral("TPt");
    if (!SpecialProbeRead(FirmwareGate::MultiPoint, tank, probeType == ProbeStickTemp, name))
        return;
    Image().TempProfile[size_t(tank)][size_t(probeType)] = SimulatedProfile();
    Complete(name);
}

// ---------------------------------------------------------------------------------------------
// Settings of a tank

namespace {

// Each entry ties one TTankSetting to its two labels, its access rule and the image field it lives
// in.
struct TTankSettingEntry {
    const char* ReadLabel;
    const char* WriteLabel;
    // Writes that need read/write access.
    bool Guarded;
    // One of the two is set, by the setting's type.
    TTamoDataImage::TPerTank<int> TTamoDataImage::*Whole;
    TTamoDataImage::TPerTank<double> TTamoDataImage::*Number;
};

// In the order of TTankSetting.
const TTankSettingEntry kTankSettings[] = {
    {"RT_U", "PT_U", false, &TTamoDataImage::DataSource, nullptr},
    {"RT_C", "PT_C", false, &TTamoDataImage::ProductCode, nullptr},
    {"RT_D", "PT_D", false, nullptr, &TTamoDataImage::DeliveryThreshold},
    {"RT_G", "PT_G", false, nullptr, &TTamoDataImage::PermFillingRate},
    {"RT_K", "PT_K", true, nullptr, &TTamoDataImage::RefTemperature},
    {"RT_O", "PT_O", false, &TTamoDataImage::ProbeOffset, nullptr},
    {"RT_N", "PT_N", true, &TTamoDataImage::FloatOffset, nullptr},
    {"RT_Q", "PT_Q", true, &TTamoDataImage::QualityCode, nullptr},
};

}  // namespace

void TTamoServiceSimDevice::ReadPlainSetting(TTankSetting setting, int tank) {
    // Plain settings are read without a firmware gate; only the tank is checked.
    ReadTankValue(tank, QLatin1String(kTankSettings[size_t(setting)].ReadLabel));
}

void TTamoServiceSimDevice::WritePlainSetting(TTankSetting setting, int tank, double value) {
    const TTankSettingEntry& entry = kTankSettings[size_t(setting)];
    const QString name = QLatin1String(entry.WriteLabel);
    if (!TankWrite(tank, name, entry.Guarded))
        return;
    // The value always arrives as a double; integer settings are truncated by int(value), which
    // gives back the exact number for the int arguments the wrappers pass. For example, 42 becomes
    // 42.0 and then 42 again.
    if (entry.Whole)
        (Image().*entry.Whole)[size_t(tank)] = int(value);
    else
        (Image().*entry.Number)[size_t(tank)] = value;
    Complete(name);
}

// These wrappers only name the table entry; labels, access rules and fields all come from
// kTankSettings.
void TTamoServiceSimDevice::ReadDataSource(int tank) {
    ReadPlainSetting(TTankSetting::DataSource, tank);
}

void TTamoServiceSimDevice::WriteDataSource(int tank, int value) {
    WritePlainSetting(TTankSetting::DataSource, tank, value);
}

void TTamoServiceSimDevice::ReadProductCode(int tank) {
    ReadPlainSetting(TTankSetting::ProductCode, tank);
}

void TTamoServiceSimDevice::WriteProductCode(int tank, int value) {
    WritePlainSetting(TTankSetting::ProductCode, tank, value);
}

void TTamoServiceSimDevice::ReadDeliveryThreshold(int tank) {
    ReadPlainSetting(TTankSetting::DeliveryThreshold, tank);
}

void TTamoServiceSimDevice::WriteDeliveryThreshold(int tank, double value) {
    WritePlainSetting(TTankSetting::DeliveryThreshold, tank, value);
}

void TTamoServiceSimDevice::ReadPermFillingRate(int tank) {
    ReadPlainSetting(TTankSetting::PermFillingRate, tank);
}

void TTamoServiceSimDevice::WritePermFillingRate(int tank, double value) {
    WritePlainSetting(TTankSetting::PermFillingRate, tank, value);
}

void TTamoServiceSimDevice::ReadRefTemperature(int tank) {
    ReadPlainSetting(TTankSetting::RefTemperature, tank);
}

void TTamoServiceSimDevice::WriteRefTemperature(int tank, double value) {
    WritePlainSetting(TTankSetting::RefTemperature, tank, value);
}

void TTamoServiceSimDevice::ReadProbeOffset(int tank) {
    ReadPlainSetting(TTankSetting::ProbeOffset, tank);
}

void TTamoServiceSimDevice::WriteProbeOffset(int tank, int value) {
    WritePlainSetting(TTankSetting::ProbeOffset, tank, value);
}

void TTamoServiceSimDevice::ReadFloatOffset(int tank) {
    ReadPlainSetting(TTankSetting::FloatOffset, tank);
}

void TTamoServiceSimDevice::WriteFloatOffset(int tank, int value) {
    WritePlainSetting(TTankSetting::FloatOffset, tank, value);
}

void TTamoServiceSimDevice::ReadQualityCode(int tank) {
    ReadPlainSetting(TTankSetting::QualityCode, tank);
}

void TTamoServiceSimDevice::WriteQualityCode(int tank, int value) {
    WritePlainSetting(TTankSetting::QualityCode, tank, value);
}

void TTamoServiceSimDevice::ReadStickType(int tank) {
    if (!TankOk(tank, QStringLiteral("RT_T")))
        return;
    Image().StickType[size_t(tank)] = kStickTypeSimulated;
    Complete(QStringLiteral("RT_T"));
}

void TTamoServiceSimDevice::ReadProductName(int tank) {
    ReadTankValue(tank, QStringLiteral("RT_B"));
}

void TTamoServiceSimDevice::WriteProductName(int tank, const QString& name) {
    if (!TankWrite(tank, QStringLiteral("PT_B")))
        return;
    // For example, a 20-character name is stored as its first 16 characters; shorter names are
    // kept whole.
    Image().ProductName[size_t(tank)] = name.left(kMaxProductNameLength);
    Complete(QStringLiteral("PT_B"));
}

void TTamoServiceSimDevice::ReadProbeSerialNo(int tank) {
    ReadTankValue(tank, QStringLiteral("RT_F"));
}

void TTamoServiceSimDevice::WriteProbeSerialNo(int tank, int serialNo) {
    if (!TankWrite(tank, QStringLiteral("PT_F")))
        return;
    // The probe serial is stored in slot 0 of the per-probe serial array, the slot that probe type
    // 0 uses in the sensor requests.
    Image().SensorSerialNo[size_t(tank)][0] = serialNo;
    Complete(QStringLiteral("PT_F"));
}

void TTamoServiceSimDevice::ReadMudSuppression(int tank) {
    // The firmware gate comes before the tank check, so the refusal for old software is given at
    // once.
    if (Supports(FirmwareGate::MudSuppression, QStringLiteral("RT_I")))
        ReadTankValue(tank, QStringLiteral("RT_I"));
}

void TTamoServiceSimDevice::WriteMudSuppression(int tank, int on) {
    const QString name = QStringLiteral("PT_I");
    if (!Supports(FirmwareGate::MudSuppression, name) || !TankWrite(tank, name))
        return;
    // The simulated probes have no mud layer to suppress; switching it off is all there is to do.
    Complete(name, on == 0 ? ResultCode::Ok : ResultCode::InvalidParameter);
}

void TTamoServiceSimDevice::ReadProductDensity(int tank) {
    ReadTankValue(tank, QStringLiteral("RT_X"));
}

void TTamoServiceSimDevice::WriteProductDensity(int tank, double density) {
    if (!TankWrite(tank, QStringLiteral("PT_X")))
        return;
    Image().ProductDensity[size_t(tank)] = density;
    // This overwrites any code set with PT_Q, so a quality code written before the density is
    // lost; write it afterwards to keep it.
    Image().QualityCode[size_t(tank)] = kFreeProductQuality;
    Complete(QStringLiteral("PT_X"));
}

void TTamoServiceSimDevice::ReadExpansionCoeff(int tank) {
    ReadTankValue(tank, QStringLiteral("RT_Y"));
}

void TTamoServiceSimDevice::WriteExpansionCoeff(int tank, double coeff) {
    if (!TankWrite(tank, QStringLiteral("PT_Y")))
        return;
    Image().ExpansionCoeff[size_t(tank)] = coeff;
    // Like the density write, this sets the free-product quality.
    Image().QualityCode[size_t(tank)] = kFreeProductQuality;
    Complete(QStringLiteral("PT_Y"));
}

void TTamoServiceSimDevice::ReadDispSumpId(int tank) {
    if (Supports(FirmwareGate::ProbeSettings, QStringLiteral("RT_Nd")))
        ReadTankValue(tank, QStringLiteral("RT_Nd"));
}

void TTamoServiceSimDevice::WriteDispSumpId(int tank, int id) {
    const QString name = QStringLiteral("PT_Nd");
    if (!Supports(FirmwareGate::ProbeSettings, name) || !TankWrite(tank, name))
        return;
    Image().DispSumpId[size_t(tank)] = id;
    Complete(name);
}

void TTamoServiceSimDevice::ReadTankAlarmLimit(int tank, int alarmIndex) {
    const QString name = QStringLiteral("RT_A");
    // Alarm indices run 0..kTankAlarmCount-1; the read reports the stored limit.
    if (TankOk(tank, name) && IndexOk(alarmIndex >= 0 && alarmIndex < TTamoDataImage::kTankAlarmCount, name))
        Complete(name);
}

void TTamoServiceSimDevice::WriteTankAlarmLimit(int tank, int alarmIndex, double value) {
    const QString name = QStringLiteral("PT_A");
    // Alarm limits are unguarded writes, so they are stored even while the unit is read-only.
    if (!TankWrite(tank, name) ||
        !IndexOk(alarmIndex >= 0 && alarmIndex < TTamoDataImage::kTankAlarmCount, name))
        return;
    Image().TankAlarmLimit[size_t(tank)][size_t(alarmIndex)] = value;
    Complete(name);
}

void TTamoServiceSimDevice::ReadDensityOffset(int tank, int densityIndex) {
    const QString name = QStringLiteral("RT_J");
    if (Supports(FirmwareGate::DensityOffset, name) && TankOk(tank, name) &&
        IndexOk(densityIndex >= 0 && densityIndex < TTamoDataImage::kDensityCount, name))
        Complete(name);
}

void TTamoServiceSimDevice::WriteDensityOffset(int tank, int densityIndex, double offset) {
    const QString name = QStringLiteral("PT_J");
    if (!Supports(FirmwareGate::DensityOffset, name) || !TankWrite(tank, name) ||
        !IndexOk(densityIndex >= 0 && densityIndex < TTamoDataImage::kDensityCount, name))
        return;
    // Software below MediumDensityOffset allows 5, software below Pressure allows 10, and newer
    // software allows 50. An offset of -7 is accepted in the middle band but fails on older
    // software.
    const double limit = !SoftwareAtLeast(FirmwareGate::MediumDensityOffset) ? kNarrowDensityOffset
                         : !SoftwareAtLeast(FirmwareGate::Pressure)          ? kMediumDensityOffset
                                                                             : kWideDensityOffset;
    // An offset that is too large fails through IndexOk, so it gets the index error rather than a
    // parameter error.
    if (!IndexOk(std::abs(offset) <= limit, name))
        return;
    Image().DensityOffset[size_t(tank)][size_t(densityIndex)] = offset;
    Complete(name);
}

void TTamoServiceSimDevice::ReadDensityAlarmLimit(int tank, int alarmIndex) {
    const QString name = QStringLiteral("RT_Tx");
    if (Supports(FirmwareGate::FineValues, name) && TankOk(tank, name) &&
        IndexOk(alarmIndex >= 0 && alarmIndex < TTamoDataImage::kDensityAlarmCount, name))
        Complete(name);
}

void TTamoServiceSimDevice::WriteDensityAlarmLimit(int tank, int alarmIndex, int value) {
    const QString name = QStringLiteral("PT_Tx");
    if (!Supports(FirmwareGate::FineValues, name) || !TankWrite(tank, name) ||
        !IndexOk(alarmIndex >= 0 && alarmIndex < TTamoDataImage::kDensityAlarmCount, name) ||
        !IndexOk(value == 0 || (value >= kMinDensityAlarmLimit && value <= kMaxDensityAlarmLimit), name))
        return;
    Image().DensityAlarmLimit[size_t(tank)][size_t(alarmIndex)] = value;
    Complete(name);
}

// ---------------------------------------------------------------------------------------------
// Settings of one probe

void TTamoServiceSimDevice::ReadSensorSerialNo(int tank, int probeType) {
    const QString name = QStringLiteral("RT_Fx");
    if (Supports(FirmwareGate::ProbeSettings, name) && ProbeOk(tank, probeType, name))
        Complete(name);
}

void TTamoServiceSimDevice::WriteSensorSerialNo(int tank, int probeType, int serialNo) {
    const QString name = QStringLiteral("PT_Fx");
    // Types above kLastBasicProbeType also need the LOMS software, and this is checked before
    // ProbeOk. So an out-of-range type such as 12 on older software is refused for the version,
    // not for the range.
    if (!Supports(FirmwareGate::ProbeSettings, name) ||
        (probeType > kLastBasicProbeType && !Supports(FirmwareGate::Loms, name)) ||
        !ProbeOk(tank, probeType, name))
        return;
    Image().SensorSerialNo[size_t(tank)][size_t(probeType)] = serialNo;
    Complete(name);
}

void TTamoServiceSimDevice::ReadSensorAlarmLimit(int tank, int probeType, int alarmIndex) {
    const QString name = QStringLiteral("RT_Ax");
    // ProbeOk accepts type 0, but the index check turns it away, so stick alarm limits are handled
    // only by the tank alarm requests.
    if (!Supports(FirmwareGate::ProbeSettings, name) || !ProbeOk(tank, probeType, name) ||
        !IndexOk(probeType != 0 && alarmIndex >= 0 && alarmIndex < TTamoDataImage::kTankAlarmCount, name))
        return;
    Complete(name);
}

void TTamoServiceSimDevice::WriteSensorAlarmLimit(int tank, int probeType, int alarmIndex, double value) {
    const QString name = QStringLiteral("PT_Ax");
    if (!Supports(FirmwareGate::ProbeSettings, name) || !ProbeOk(tank, probeType, name) ||
        !IndexOk(probeType != 0 && alarmIndex >= 0 && alarmIndex < TTamoDataImage::kTankAlarmCount, name))
        return;
    Image().SensorAlarmLimit[size_t(tank)][size_t(probeType)][size_t(alarmIndex)] = value;
    Complete(name);
}

void TTamoServiceSimDevice::ReadSensorOffset(int tank, int probeType) {
    const QString name = QStringLiteral("RT_Ox");
    if (Supports(FirmwareGate::MultiPoint, name) && ProbeOk(tank, probeType, name))
        Complete(name);
}

void TTamoServiceSimDevice::WriteSensorOffset(int tank, int probeType, int offset) {
    const QString name = QStringLiteral("PT_Ox");
    // Only the tank is checked before the value tests: there is no firmware gate and no
    // write-access check, unlike ReadSensorOffset, which needs MultiPoint.
    if (!TankOk(tank, name))
        return;
    // Only the multi-point temperature probe takes an offset, and it must lie in
    // 0..kMaxSensorOffset. Anything else completes with InvalidCommand after the usual delay.
    if (probeType != ProbeStickTemp || offset < 0 || offset > kMaxSensorOffset) {
        Complete(name, ResultCode::InvalidCommand);
        return;
    }
    Image().SensorOffset[size_t(tank)][size_t(probeType)] = offset;
    Complete(name);
}
