// The request forms of the measured values and of the settings of tanks and probes.
#include <cmath>

#include "SimRequestTable.h"
#include "unitTamoServiceSimDevice.h"
#include "TamoDomain.h"

namespace A = SimAnswer;
using TSim = TTamoServiceSimDevice;
using TReq = TSimRequest;
// The row helpers serve the group functions and the helpers below alike.
using namespace SimRequestRows;

namespace {
// Probe offsets above this travel in 4 characters.
constexpr int kMaxNarrowProbeOffset = 999;
// LOMS pressures travel in tenths.
constexpr double kLomsPressureScale = 10.0;

// LOMS pipe and tank monitors answer their alarm in 5 characters, pressure probes in 1, and every
// other kind in 3.
int SensorAlarmWidth(int probeType) {
    if (probeType == ProbeLomsPipe || probeType == ProbeLomsTank)
        return 5;
    return probeType == ProbePressure ? 1 : 3;
}

// "sppppppp=saaaaaa=ttt": current and alarm pressure in tenths, then the tightness.
QByteArray LomsText(const TLomsData& d) {
    // Pressures are multiplied by 10 and rounded to the nearest whole number before they travel as
    // signed 7-character integers. For example, 12.36 becomes 124. The tightness follows as an
    // unsigned 3-character number.
    return A::SignedInt(std::llround(d.CurrentPressure * kLomsPressureScale), 7) + '=' +
           A::SignedInt(std::llround(d.AlarmPressure * kLomsPressureScale), 7) + '=' + A::Int(d.Tightness, 3);
}

// One read serves all special probe kinds; the letter decides which record travels.
void ReadSpecial(TSim& s, const TReq& r) {
    // Chooses the unit's read by probe kind. Any kind other than sludge or pressure goes to
    // ReadLomsData, which refuses kinds that are not LOMS monitors.
    switch (r.ProbeType) {
        case ProbeSludge:
            s.ReadSludgeData(r.Tank, r.ProbeType);
            break;
        case ProbePressure:
            s.ReadPressureData(r.Tank, r.ProbeType);
            break;
        default:  // the LOMS monitors; the unit refuses the other kinds as an invalid parameter
            s.ReadLomsData(r.Tank, r.ProbeType);
            break;
    }
}

QByteArray SpecialText(const TSim& s, const TReq& r) {
    // This switch has the same cases as ReadSpecial, so the answer reads the record that the read
    // just filled. A sludge probe answers its level (7 characters, one decimal) and signed
    // temperature. A pressure probe answers a signed pressure in 10 characters with 3 decimals,
    // then its signed temperature.
    switch (r.ProbeType) {
        case ProbeSludge: {
            const TSludgeData d = s.SludgeData(r.Tank, r.ProbeType);
            return A::Fixed(d.SludgeLevel, 7, 1) + '=' + A::SignedFixed(d.SludgeTemperature, 5, 1);
        }
        case ProbePressure: {
            const TPressureData d = s.PressureData(r.Tank, r.ProbeType);
            return A::SignedNumber(d.Pressure, 10, 3) + '=' + A::SignedFixed(d.Temperature, 5, 1);
        }
        default:
            return LomsText(s.LomsData(r.Tank, r.ProbeType));
    }
}

// Count in two digits, then per sensor "=" (first) or "$" and the value.
QByteArray ProfileText(const TTempProfile& profile, bool positions) {
    // The count is zero-padded to two characters, so 3 becomes "03". Three positions then travel
    // as "03=p1$p2$p3".
    QByteArray text = QByteArray::number(profile.Count).rightJustified(2, '0');
    // The loop also stops at kCapacity, so Sensors is never indexed past its end even when Count
    // is larger.
    for (int i = 0; i < profile.Count && i < TTempProfile::kCapacity; ++i) {
        const TTempProfile::TSensor& sensor = profile.Sensors[size_t(i)];
        text += i == 0 ? '=' : '$';
        text += positions ? A::Int(sensor.Position, 5) : A::SignedNumber(sensor.Temperature, 7, 2);
    }
    return text;
}

QByteArray SensorAlarmLimitText(const TSim& s, const TReq& r) {
    // The line's first number is the limit index, and the limit is rounded to a whole number.
    // Pressure probes answer it signed in 10 characters; the other kinds answer it unsigned in 6.
    const qint64 limit = std::llround(s.SensorAlarmLimit(r.Tank, r.ProbeType, r.Int(0)));
    return r.ProbeType == ProbePressure ? A::SignedInt(limit, 10) : A::Int(limit, 6);
}

// Adds the measured values of a whole tank: product and water alarms, levels, temperature, the
// volumes, the ullage, the probe status, and the radio values of data age, battery and field
// strength.
void AddTankValueRows(TSimRequestTable& t) {
    TankInt(t, "AP{t}", &TSim::ReadProductAlarm, &TSim::ProductAlarm, 1);
    TankInt(t, "AW{t}", &TSim::ReadWaterAlarm, &TSim::WaterAlarm, 1);
    Read(
        t, "L{t}", [](TSim& s, TReq& r) { s.ReadProductLevel(r.Tank); },
        [](const TSim& s, const TReq& r) { return A::Fixed(s.ProductLevel(r.Tank), 6, 1); });
    Read(
        t, "W{t}", [](TSim& s, TReq& r) { s.ReadWaterLevel(r.Tank); },
        [](const TSim& s, const TReq& r) { return A::Fixed(s.WaterLevel(r.Tank), 6, 1); });
    // "Wa" answers the same water level as "W", but in 10 characters with 3 decimals instead of 6
    // with 1.
    Read(
        t, "Wa{t}", [](TSim& s, TReq& r) { s.ReadWaterLevelFine(r.Tank); },
        [](const TSim& s, const TReq& r) { return A::Fixed(s.WaterLevel(r.Tank), 10, 3); });
    Read(
        t, "T{t}", [](TSim& s, TReq& r) { s.ReadProductTemperature(r.Tank); },
        [](const TSim& s, const TReq& r) { return A::SignedFixed(s.ProductTemperature(r.Tank), 5, 1); });
    TankInt(t, "VA{t}", &TSim::ReadVolumeVA, &TSim::VolumeVA, 8);
    TankInt(t, "VR{t}", &TSim::ReadRealVolume, &TSim::RealVolume, 8);
    TankInt(t, "VT{t}", &TSim::ReadCompensatedVolume, &TSim::CompensatedVolume, 8);
    // The ullage is the only volume in this group answered with a sign.
    Read(
        t, "VG{t}", [](TSim& s, TReq& r) { s.ReadUllage(r.Tank); },
        [](const TSim& s, const TReq& r) { return A::SignedInt(s.Ullage(r.Tank), 9); });
    TankInt(t, "S{t}", &TSim::ReadProbeStatus, &TSim::ProbeStatus, 2);
    TankInt(t, "XRFA{t}", &TSim::ReadDataAge, &TSim::DataAge, 6);
    TankInt(t, "XRFB{t}", &TSim::ReadBatteryState, &TSim::BatteryState, 1);
    TankInt(t, "XRFF{t}", &TSim::ReadFieldStrength, &TSim::FieldStrength, 1);
}

// Adds the same kinds of value per probe kind {x} within a tank, so one tank can report separately
// for each of its probes.
void AddProbeValueRows(TSimRequestTable& t) {
    Read(
        t, "A{x}{t}", [](TSim& s, TReq& r) { s.ReadSensorAlarm(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) {
            return A::Int(s.SensorAlarm(r.Tank, r.ProbeType), SensorAlarmWidth(r.ProbeType));
        });
    Read(
        t, "L{x}{t}", [](TSim& s, TReq& r) { s.ReadSensorLevel(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) { return A::Fixed(s.SensorLevel(r.Tank, r.ProbeType), 10, 3); });
    Read(
        t, "S{x}{t}", [](TSim& s, TReq& r) { s.ReadSensorStatus(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) { return A::Int(s.SensorStatus(r.Tank, r.ProbeType), 2); });
    Read(
        t, "DA{x}{t}", [](TSim& s, TReq& r) { s.ReadSensorDataAge(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) { return A::Int(s.SensorDataAge(r.Tank, r.ProbeType), 6); });
    Read(
        t, "XRFB{x}{t}", [](TSim& s, TReq& r) { s.ReadSensorBatteryState(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) { return A::Int(s.SensorBatteryState(r.Tank, r.ProbeType), 1); });
    Read(
        t, "XRFF{x}{t}", [](TSim& s, TReq& r) { s.ReadSensorFieldStrength(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) { return A::Int(s.SensorFieldStrength(r.Tank, r.ProbeType), 1); });
    // One row covers every special probe kind; ReadSpecial and SpecialText choose the record by
    // the probe letter.
    Read(t, "D{x}{t}", &ReadSpecial, &SpecialText);
    // TV and TP read the same temperature profile: the flag passed to ProfileText chooses between
    // temperatures and sensor positions.
    Read(
        t, "TV{x}{t}", [](TSim& s, TReq& r) { s.ReadSensorTemperatures(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) { return ProfileText(s.TempProfile(r.Tank, r.ProbeType), false); });
    Read(
        t, "TP{x}{t}", [](TSim& s, TReq& r) { s.ReadSensorPositions(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) { return ProfileText(s.TempProfile(r.Tank, r.ProbeType), true); });
}

// Adds the rows for the density modules {n} of a tank: position, measured and compensated density,
// and temperature. It also adds two density alarms.
void AddDensityRows(TSimRequestTable& t) {
    Read(
        t, "DP{n}{t}", [](TSim& s, TReq& r) { s.ReadDensityPosition(r.Tank, r.Density); },
        [](const TSim& s, const TReq& r) { return A::Int(s.DensityPosition(r.Tank, r.Density), 5); });
    Read(
        t, "DM{n}{t}", [](TSim& s, TReq& r) { s.ReadDensity(r.Tank, r.Density); },
        [](const TSim& s, const TReq& r) { return A::Number(s.Density(r.Tank, r.Density), 6, 4); });
    Read(
        t, "DR{n}{t}", [](TSim& s, TReq& r) { s.ReadCompDensity(r.Tank, r.Density); },
        [](const TSim& s, const TReq& r) { return A::Number(s.CompDensity(r.Tank, r.Density), 6, 4); });
    Read(
        t, "DT{n}{t}", [](TSim& s, TReq& r) { s.ReadDensityTemperature(r.Tank, r.Density); },
        [](const TSim& s, const TReq& r) {
            return A::SignedFixed(s.DensityTemperature(r.Tank, r.Density), 7, 3);
        });
    // ADS and ADP differ only in the alarm index passed to the unit: 0 for ADS and 1 for ADP.
    Read(
        t, "ADS{t}", [](TSim& s, TReq& r) { s.ReadDensityAlarm(r.Tank, 0); },
        [](const TSim& s, const TReq& r) { return A::Int(s.DensityAlarm(r.Tank, 0), 1); });
    Read(
        t, "ADP{t}", [](TSim& s, TReq& r) { s.ReadDensityAlarm(r.Tank, 1); },
        [](const TSim& s, const TReq& r) { return A::Int(s.DensityAlarm(r.Tank, 1), 1); });
}

void AddProbeSettingRows(TSimRequestTable& t) {
    Read(
        t, "RT{t}A{d}", [](TSim& s, TReq& r) { s.ReadTankAlarmLimit(r.Tank, r.Int(0)); },
        [](const TSim& s, const TReq& r) { return A::Rounded(s.TankAlarmLimit(r.Tank, r.Int(0)), 8); });
    // The limit index {d} is the line's first number, read through r.Int(0), so the limit itself
    // is the second value.
    Command(t, "PT{t}A{d}={v8}",
            [](TSim& s, TReq& r) { s.WriteTankAlarmLimit(r.Tank, r.Int(0), r.Values[1]); });
    Read(
        t, "RT{t}J{n}", [](TSim& s, TReq& r) { s.ReadDensityOffset(r.Tank, r.Density); },
        [](const TSim& s, const TReq& r) {
            return A::SignedFixed(s.DensityOffset(r.Tank, r.Density), 5, 1);
        });
    // The offset is written as a signed value of up to 4 characters but answered in 5 characters
    // with one decimal.
    Command(t, "PT{t}J{n}={s4}",
            [](TSim& s, TReq& r) { s.WriteDensityOffset(r.Tank, r.Density, r.Values[0]); });
    Read(
        t, "RT{t}T{D}", [](TSim& s, TReq& r) { s.ReadDensityAlarmLimit(r.Tank, r.Int(0)); },
        [](const TSim& s, const TReq& r) { return A::Int(s.DensityAlarmLimit(r.Tank, r.Int(0)), 4); });
    Command(t, "PT{t}T{D}={v4}",
            [](TSim& s, TReq& r) { s.WriteDensityAlarmLimit(r.Tank, r.Int(0), r.Int(1)); });
    Read(
        t, "RT{t}F{x}", [](TSim& s, TReq& r) { s.ReadSensorSerialNo(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) { return A::Int(s.SensorSerialNo(r.Tank, r.ProbeType), 9); });
    Command(t, "PT{t}F{x}={v9}",
            [](TSim& s, TReq& r) { s.WriteSensorSerialNo(r.Tank, r.ProbeType, r.Int(0)); });
    Read(
        t, "RT{t}A{x}{d}", [](TSim& s, TReq& r) { s.ReadSensorAlarmLimit(r.Tank, r.ProbeType, r.Int(0)); },
        &SensorAlarmLimitText);
    // A pressure limit is written signed in up to 9 characters, unlike the unsigned 6 characters
    // of the other kinds. This row fixes the kind to ProbePressure instead of reading it from the
    // line.
    Command(t, "PT{t}Ap{d}={s9}",
            [](TSim& s, TReq& r) { s.WriteSensorAlarmLimit(r.Tank, ProbePressure, r.Int(0), r.Values[1]); });
    Command(t, "PT{t}A{x}{d}={v6}",
            [](TSim& s, TReq& r) { s.WriteSensorAlarmLimit(r.Tank, r.ProbeType, r.Int(0), r.Values[1]); });
    Read(
        t, "RT{t}O{x}", [](TSim& s, TReq& r) { s.ReadSensorOffset(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) { return A::Int(s.SensorOffset(r.Tank, r.ProbeType), 4); });
    Command(t, "PT{t}O{x}={v4}",
            [](TSim& s, TReq& r) { s.WriteSensorOffset(r.Tank, r.ProbeType, r.Int(0)); });
    Read(
        t, "RT{t}T{x}", [](TSim& s, TReq& r) { s.ReadPressureSensorType(r.Tank, r.ProbeType); },
        [](const TSim& s, const TReq& r) {
            // The sensor type is taken from the pressure record that ReadPressureSensorType fills.
            return A::Int(s.PressureData(r.Tank, r.ProbeType).SensorType, 3);
        });
}
}  // namespace

namespace SimRequestRows {

// The three groups are appended in a fixed order: tank values, then probe values, then density
// values.
void AddMeasuredValues(TSimRequestTable& t) {
    AddTankValueRows(t);
    AddProbeValueRows(t);
    AddDensityRows(t);
}

// Adds the per-tank settings, each read row followed by its write row where one exists, and ends
// with the probe settings.
void AddTankSettings(TSimRequestTable& t) {
    TankInt(t, "RT{t}U", &TSim::ReadDataSource, &TSim::DataSource, 3);
    TankWrite(t, "PT{t}U={v3}", &TSim::WriteDataSource);
    TankInt(t, "RT{t}T", &TSim::ReadStickType, &TSim::StickType, 3);
    Read(
        t, "RT{t}B", [](TSim& s, TReq& r) { s.ReadProductName(r.Tank); },
        [](const TSim& s, const TReq& r) { return s.ProductName(r.Tank).toLatin1(); });
    // {*} takes the rest of the line, which reaches the unit as r.Text.
    Command(t, "PT{t}B={*}", [](TSim& s, TReq& r) { s.WriteProductName(r.Tank, r.Text); });
    TankInt(t, "RT{t}C", &TSim::ReadProductCode, &TSim::ProductCode, 3);
    TankWrite(t, "PT{t}C={v3}", &TSim::WriteProductCode);
    Read(
        t, "RT{t}D", [](TSim& s, TReq& r) { s.ReadDeliveryThreshold(r.Tank); },
        [](const TSim& s, const TReq& r) { return A::Fixed(s.DeliveryThreshold(r.Tank), 4, 1); });
    Command(t, "PT{t}D={f4}", [](TSim& s, TReq& r) { s.WriteDeliveryThreshold(r.Tank, r.Values[0]); });
    TankInt(t, "RT{t}F", &TSim::ReadProbeSerialNo, &TSim::ProbeSerialNo, 5);
    TankWrite(t, "PT{t}F={v5}", &TSim::WriteProbeSerialNo);
    Read(
        t, "RT{t}G", [](TSim& s, TReq& r) { s.ReadPermFillingRate(r.Tank); },
        [](const TSim& s, const TReq& r) { return A::Fixed(s.PermFillingRate(r.Tank), 4, 1); });
    Command(t, "PT{t}G={f4}", [](TSim& s, TReq& r) { s.WritePermFillingRate(r.Tank, r.Values[0]); });
    TankInt(t, "RT{t}I", &TSim::ReadMudSuppression, &TSim::MudSuppression, 4);
    TankWrite(t, "PT{t}I={v1}", &TSim::WriteMudSuppression);
    Read(
        t, "RT{t}K", [](TSim& s, TReq& r) { s.ReadRefTemperature(r.Tank); },
        [](const TSim& s, const TReq& r) { return A::SignedFixed(s.RefTemperature(r.Tank), 5, 1); });
    Command(t, "PT{t}K={s4}", [](TSim& s, TReq& r) { s.WriteRefTemperature(r.Tank, r.Values[0]); });
    Read(
        t, "RT{t}O", [](TSim& s, TReq& r) { s.ReadProbeOffset(r.Tank); },
        [](const TSim& s, const TReq& r) {
            // An offset above 999 is answered in 4 characters and any other in 3. For example, 850
            // takes 3 characters and 1200 takes 4.
            const int offset = s.ProbeOffset(r.Tank);
            return A::Int(offset, offset > kMaxNarrowProbeOffset ? 4 : 3);
        });
    // Two write rows accept 3- and 4-character values, matching the two answer widths; both go to
    // WriteProbeOffset.
    TankWrite(t, "PT{t}O={v3}", &TSim::WriteProbeOffset);
    TankWrite(t, "PT{t}O={v4}", &TSim::WriteProbeOffset);
    TankInt(t, "RT{t}N", &TSim::ReadFloatOffset, &TSim::FloatOffset, 4);
    TankWrite(t, "PT{t}N={v4}", &TSim::WriteFloatOffset);
    TankInt(t, "RT{t}Q", &TSim::ReadQualityCode, &TSim::QualityCode, 3);
    TankWrite(t, "PT{t}Q={v3}", &TSim::WriteQualityCode);
    Read(
        t, "RT{t}X", [](TSim& s, TReq& r) { s.ReadProductDensity(r.Tank); },
        [](const TSim& s, const TReq& r) { return A::Fixed(s.ProductDensity(r.Tank), 6, 4); });
    Command(t, "PT{t}X={f6}", [](TSim& s, TReq& r) { s.WriteProductDensity(r.Tank, r.Values[0]); });
    Read(
        t, "RT{t}Y", [](TSim& s, TReq& r) { s.ReadExpansionCoeff(r.Tank); },
        [](const TSim& s, const TReq& r) { return A::Fixed(s.ExpansionCoeff(r.Tank), 6, 4); });
    Command(t, "PT{t}Y={f6}", [](TSim& s, TReq& r) { s.WriteExpansionCoeff(r.Tank, r.Values[0]); });
    TankInt(t, "RT{t}Nd", &TSim::ReadDispSumpId, &TSim::DispSumpId, 2);
    TankWrite(t, "PT{t}Nd={v2}", &TSim::WriteDispSumpId);
    AddProbeSettingRows(t);
}

}  // namespace SimRequestRows
