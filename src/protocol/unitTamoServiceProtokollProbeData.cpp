// Reads of the probe kinds with records of their own: LOMS monitors, TAMO-Sludge, DRK pressure
// sensors and the TAMO-Stick Temp multi-point probe.
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"

namespace {
constexpr int kReadLomsData = 128;
constexpr int kReadSludgeData = 129;
constexpr int kReadPressureData = 130;
constexpr int kReadSensorTemperatures = 132;
constexpr int kReadSensorPositions = 133;

// LOMS pressures travel in tenths.
constexpr double kLomsPressureScale = 0.1;

// Characters [pos, pos + count) with every blank removed.
QString Compact(const QString& value, int pos, int count) {
    return value.mid(pos, count).remove(QLatin1Char(' '));
}
}  // namespace

void TTamoServiceProtokoll::RegisterMeasuredSpecialKinds(TKindTable& table) {
    using P = TTamoServiceProtokoll;

    // "sppppppp=saaaaaa=ttt": current and alarm pressure in tenths, then the tightness.
    table[kReadLomsData].Parse = [](P& p, const QString& a) {
        QString value;
        if (const int code = CheckPrefix(a, p.TankAnswer(QLatin1Char('D') + p.ReqProbeLetter()), value))
            return code;
        if (value.size() != 19 || value[7] != QLatin1Char('=') || value[15] != QLatin1Char('='))
            return int(ResultCode::InvalidData);
        const QString current = Compact(value, 0, 7);
        const QString alarm = Compact(value, 8, 7);
        TLomsData loms;
        int tenths = 0;
        if (ParseInteger(current, int(current.size()), TSign::Any, tenths) != ResultCode::Ok)
            return int(ResultCode::InvalidData);
        loms.CurrentPressure = tenths * kLomsPressureScale;
        if (ParseInteger(alarm, int(alarm.size()), TSign::Any, tenths) != ResultCode::Ok)
            return int(ResultCode::InvalidData);
        loms.AlarmPressure = tenths * kLomsPressureScale;
        if (ParseInteger(value.mid(16, 3), 3, TSign::Any, loms.Tightness) != ResultCode::Ok)
            return int(ResultCode::InvalidData);
        p.Image().LomsData[p.ReqTank][p.ReqProbeType] = loms;
        return int(ResultCode::Ok);
    };

    // "lllllll=stttt": sludge level, then its temperature.
    table[kReadSludgeData].Parse = [](P& p, const QString& a) {
        QString value;
        if (const int code = CheckPrefix(a, p.TankAnswer(QLatin1Char('D') + p.ReqProbeLetter()), value))
            return code;
        if (value.size() != 13 || value[7] != QLatin1Char('='))
            return int(ResultCode::InvalidData);
        TSludgeData sludge;
        if (ParseNumber(Compact(value, 0, 7), sludge.SludgeLevel) != ResultCode::Ok ||
            ParseNumber(Compact(value, 8, 5), sludge.SludgeTemperature) != ResultCode::Ok)
            return int(ResultCode::InvalidData);
        p.Image().SludgeData[p.ReqTank][p.ReqProbeType] = sludge;
        return int(ResultCode::Ok);
    };

    // "sppppppppp=stttt": pressure, then temperature; the sensor type comes from "RT_Tp".
    table[kReadPressureData].Parse = [](P& p, const QString& a) {
        QString value;
        if (const int code = CheckPrefix(a, p.TankAnswer(QLatin1Char('D') + p.ReqProbeLetter()), value))
            return code;
        if (value.size() != 16 || value[10] != QLatin1Char('='))
            return int(ResultCode::InvalidData);
        double pressure = 0.0;
        double temperature = 0.0;
        if (ParseNumber(Compact(value, 0, 10), pressure) != ResultCode::Ok ||
            ParseNumber(Compact(value, 11, 5), temperature) != ResultCode::Ok)
            return int(ResultCode::InvalidData);
        TPressureData& target = p.Image().PressureData[p.ReqTank][p.ReqProbeType];
        target.Pressure = pressure;
        target.Temperature = temperature;
        return int(ResultCode::Ok);
    };

    table[kReadSensorTemperatures].Parse = [](P& p, const QString& a) {
        return p.ParseTempProfile(a, p.TankAnswer(QStringLiteral("TV") + p.ReqProbeLetter()), false);
    };
    table[kReadSensorPositions].Parse = [](P& p, const QString& a) {
        return p.ParseTempProfile(a, p.TankAnswer(QStringLiteral("TP") + p.ReqProbeLetter()), true);
    };
}

// Count in two characters, then one entry per sensor: a separator ("=" for the first, "$" for the
// others) and the value, 7 characters (sign and 6) for temperatures, 5 for positions. The half of the
// record this reader owns is cleared before anything else, so a failed read leaves no stale entries.
int TTamoServiceProtokoll::ParseTempProfile(const QString& answer, const QString& prefix, bool positions) {
    QString value;
    if (const int code = CheckPrefix(answer, prefix, value))
        return code;
    if (value.size() < 2)
        return ResultCode::InvalidData;
    TTempProfile& profile = m_Image->TempProfile[size_t(ReqTank)][size_t(ReqProbeType)];
    for (TTempProfile::TSensor& sensor : profile.Sensors) {
        if (positions)
            sensor.Position = TTempProfile::kNoPosition;
        else
            sensor.Temperature = TTempProfile::kNoTemperature;
    }
    const QString countText = Compact(value, 0, 2);
    int count = 0;
    // More entries than the record holds cannot be stored faithfully, so such an answer is refused.
    if (ParseInteger(countText, int(countText.size()), TSign::Unsigned, count) != ResultCode::Ok ||
        count > TTempProfile::kCapacity)
        return ResultCode::InvalidData;
    profile.Count = count;
    const int entryWidth = positions ? 6 : 8;
    if (value.size() < entryWidth * count + 2)
        return ResultCode::InvalidData;

    std::array<TTempProfile::TSensor, TTempProfile::kCapacity> parsed = profile.Sensors;
    for (int i = 0; i < count; ++i) {
        const int start = entryWidth * i + 2;
        const QChar separator = i == 0 ? QLatin1Char('=') : QLatin1Char('$');
        if (value[start] != separator)
            continue;  // a damaged entry keeps its "no sensor" mark
        if (positions) {
            const QString text = Compact(value, start + 1, 5);
            if (ParseInteger(text, int(text.size()), TSign::Any, parsed[size_t(i)].Position) !=
                ResultCode::Ok)
                return ResultCode::InvalidData;
        } else {
            const QString text = Compact(value, start + 1, 7);
            if (ParseNumber(text, parsed[size_t(i)].Temperature) != ResultCode::Ok)
                return ResultCode::InvalidData;
        }
    }
    profile.Sensors = parsed;
    return ResultCode::Ok;
}

// ---------------------------------------------------------------------------------------------
// Requests

void TTamoServiceProtokoll::ReadLomsData(int tank, int probeType) {
    CheckArgument(probeType == ProbeLomsPipe || probeType == ProbeLomsTank);
    RequestSensor(tank, probeType, QStringLiteral("Dx"), QStringLiteral("D"), kReadLomsData);
}

void TTamoServiceProtokoll::ReadSludgeData(int tank, int probeType) {
    CheckArgument(probeType == ProbeSludge);
    RequestSensor(tank, probeType, QStringLiteral("Ds"), QStringLiteral("D"), kReadSludgeData);
}

void TTamoServiceProtokoll::ReadPressureData(int tank, int probeType) {
    CheckArgument(probeType == ProbePressure);
    RequestSensor(tank, probeType, QStringLiteral("Dp"), QStringLiteral("D"), kReadPressureData);
}

void TTamoServiceProtokoll::ReadSensorTemperatures(int tank, int probeType) {
    CheckArgument(probeType == ProbeStickTemp);
    RequestSensor(tank, probeType, QStringLiteral("TVt"), QStringLiteral("TV"), kReadSensorTemperatures);
}

void TTamoServiceProtokoll::ReadSensorPositions(int tank, int probeType) {
    CheckArgument(probeType == ProbeStickTemp);
    RequestSensor(tank, probeType, QStringLiteral("TPt"), QStringLiteral("TP"), kReadSensorPositions);
}
