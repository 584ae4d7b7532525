// Reads of the live values of a tank, of one probe of a tank and of the density meters.
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"

namespace {
// Kind numbers link each Read method to the parser that RegisterMeasuredValueKinds installs under
// the same number in the kind table. A request and its parser must therefore use the same
// constant.
constexpr int kReadProductAlarm = 0;
constexpr int kReadWaterAlarm = 1;
constexpr int kReadSensorAlarm = 2;
constexpr int kReadProductLevel = 3;
constexpr int kReadSensorLevel = 4;
constexpr int kReadWaterLevel = 5;
constexpr int kReadWaterLevelFine = 6;
constexpr int kReadProductTemperature = 7;
constexpr int kReadVolumeVA = 8;
constexpr int kReadRealVolume = 9;
constexpr int kReadCompensatedVolume = 10;
constexpr int kReadUllage = 11;
constexpr int kReadProbeStatus = 12;
constexpr int kReadSensorStatus = 13;
constexpr int kReadDataAge = 14;
constexpr int kReadSensorDataAge = 15;
constexpr int kReadBatteryState = 16;
constexpr int kReadFieldStrength = 17;
constexpr int kReadSensorBatteryState = 18;
constexpr int kReadSensorFieldStrength = 19;
// The density kinds form a separate block starting at 118; they are still indices into the same
// kind table.
constexpr int kReadDensityPosition = 118;
constexpr int kReadDensity = 119;
constexpr int kReadCompDensity = 120;
constexpr int kReadDensityTemperature = 121;
constexpr int kReadSumpDensityAlarm = 122;
constexpr int kReadProductDensityAlarm = 123;

// Width of the sensor alarm state: the LOMS monitors report 5 characters, the pressure sensor one.
int SensorAlarmWidth(int probeType) {
    // For example, a LOMS pipe probe gives 5, the pressure sensor gives 1, and any other type
    // gives 3.
    if (probeType == ProbeLomsPipe || probeType == ProbeLomsTank)
        return 5;
    return probeType == ProbePressure ? 1 : 3;
}

// The density index travels as "1" (sump) or "2" (product).
QString DensityDigit(int index) {
    // Index 0 becomes "1" and index 1 becomes "2". The digit goes into both the request and the
    // expected answer prefix.
    return QString::number(index + 1);
}

// Density values come as 6 characters holding a number with "." somewhere.
int ParseDensityValue(const QString& value, double& out, int (*parseNumber)(const QString&, double&)) {
    // The length is checked before blanks are removed. So " 0.845" (6 characters) is compacted to
    // "0.845" and parsed, while a 5-character value is refused even if it is a valid number.
    if (value.size() != 6)
        return ResultCode::InvalidData;
    // A copy is needed because QString::remove changes the string it is called on, and the
    // parameter is const.
    QString compact = value;
    return parseNumber(compact.remove(QLatin1Char(' ')), out);
}
}  // namespace

// Each Parse entry receives the protocol object and the raw answer. It checks that the answer
// starts with the prefix built by TankAnswer, then stores the value in the image slot chosen by
// ReqTank, and by ReqProbeType or ReqDensityIndex for per-probe and density kinds. It returns a
// result code. Those request fields must still describe the pending request when the answer is
// parsed.
void TTamoServiceProtokoll::RegisterMeasuredValueKinds(TKindTable& table) {
    using P = TTamoServiceProtokoll;
    constexpr TSign kAny = TSign::Any;
    constexpr TSign kUnsigned = TSign::Unsigned;

    // The StoreInteger arguments are: answer, expected prefix, field width, allowed sign and
    // target. The product alarm is a single character.
    table[kReadProductAlarm].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("AP")), 1, kAny,
                            p.Image().ProductAlarm[p.ReqTank]);
    };
    table[kReadWaterAlarm].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("AW")), 1, kAny, p.Image().WaterAlarm[p.ReqTank]);
    };
    table[kReadProductLevel].Parse = [](P& p, const QString& a) {
        return StoreFixed(a, p.TankAnswer(QStringLiteral("L")), 6, 1, kUnsigned,
                          p.Image().ProductLevel[p.ReqTank]);
    };
    table[kReadWaterLevel].Parse = [](P& p, const QString& a) {
        const QString prefix = p.TankAnswer(QStringLiteral("W"));
        double& target = p.Image().WaterLevel[p.ReqTank];
        // Older units send four characters before the point, newer ones five.
        const int code = StoreFixed(a, prefix, 5, 1, kUnsigned, target);
        // Only an InvalidData result from the 5-digit form triggers the 6-digit retry. Any other
        // code, including success, is returned as is.
        return code == ResultCode::InvalidData ? StoreFixed(a, prefix, 6, 1, kUnsigned, target) : code;
    };
    // The fine read writes the same WaterLevel slot as the coarse read, so whichever answer
    // arrives last is the stored value.
    table[kReadWaterLevelFine].Parse = [](P& p, const QString& a) {
        return StoreFixed(a, p.TankAnswer(QStringLiteral("Wa")), 10, 3, kUnsigned,
                          p.Image().WaterLevel[p.ReqTank]);
    };
    table[kReadProductTemperature].Parse = [](P& p, const QString& a) {
        return StoreFixed(a, p.TankAnswer(QStringLiteral("T")), 5, 1, TSign::Signed,
                          p.Image().ProductTemperature[p.ReqTank]);
    };
    table[kReadVolumeVA].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("VA")), 8, kUnsigned,
                            p.Image().VolumeVA[p.ReqTank]);
    };
    table[kReadRealVolume].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("VR")), 8, kUnsigned,
                            p.Image().RealVolume[p.ReqTank]);
    };
    table[kReadCompensatedVolume].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("VT")), 8, kUnsigned,
                            p.Image().CompensatedVolume[p.ReqTank]);
    };
    table[kReadUllage].Parse = [](P& p, const QString& a) {
        QString value;
        // CheckPrefix strips the prefix into value; a nonzero code means the prefix did not match
        // and is returned unchanged.
        if (const int code = CheckPrefix(a, p.TankAnswer(QStringLiteral("VG")), value))
            return code;
        // A positive ullage may come with a blank where the sign belongs.
        if (value.startsWith(QLatin1Char(' ')))
            value[0] = QLatin1Char('+');
        // The prefix passed here is empty because value no longer carries it. The signed parse
        // then needs the '+' set above for positive answers.
        return StoreInteger(value, QString(), 9, TSign::Signed, p.Image().Ullage[p.ReqTank]);
    };
    table[kReadProbeStatus].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("S")), 2, kUnsigned,
                            p.Image().ProbeStatus[p.ReqTank]);
    };
    table[kReadDataAge].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("XRFA")), 6, kAny, p.Image().DataAge[p.ReqTank]);
    };
    table[kReadBatteryState].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("XRFB")), 1, kAny,
                            p.Image().BatteryState[p.ReqTank]);
    };
    table[kReadFieldStrength].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("XRFF")), 1, kAny,
                            p.Image().FieldStrength[p.ReqTank]);
    };

    // One probe of a tank: the probe letter stands before the tank number.
    table[kReadSensorAlarm].Parse = [](P& p, const QString& a) {
        // The expected prefix is the head letter plus the probe letter of the requested type. The
        // width comes from SensorAlarmWidth, so a LOMS alarm answer must carry 5 characters.
        return StoreInteger(a, p.TankAnswer(QLatin1Char('A') + p.ReqProbeLetter()),
                            SensorAlarmWidth(p.ReqProbeType), kAny,
                            p.Image().SensorAlarm[p.ReqTank][p.ReqProbeType]);
    };
    table[kReadSensorLevel].Parse = [](P& p, const QString& a) {
        // Per-probe levels use 10 characters with 3 decimals, unlike the tank level's 6 characters
        // with 1 decimal.
        return StoreFixed(a, p.TankAnswer(QLatin1Char('L') + p.ReqProbeLetter()), 10, 3, kUnsigned,
                          p.Image().SensorLevel[p.ReqTank][p.ReqProbeType]);
    };
    table[kReadSensorStatus].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QLatin1Char('S') + p.ReqProbeLetter()), 2, kUnsigned,
                            p.Image().SensorStatus[p.ReqTank][p.ReqProbeType]);
    };
    table[kReadSensorDataAge].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("DA") + p.ReqProbeLetter()), 6, kAny,
                            p.Image().SensorDataAge[p.ReqTank][p.ReqProbeType]);
    };
    table[kReadSensorBatteryState].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("XRFB") + p.ReqProbeLetter()), 1, kAny,
                            p.Image().SensorBatteryState[p.ReqTank][p.ReqProbeType]);
    };
    table[kReadSensorFieldStrength].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("XRFF") + p.ReqProbeLetter()), 1, kAny,
                            p.Image().SensorFieldStrength[p.ReqTank][p.ReqProbeType]);
    };

    // Density meters: the index digit stands before the tank number.
    table[kReadDensityPosition].Parse = [](P& p, const QString& a) {
        // The expected prefix includes the density digit, so an answer for the other meter fails
        // the prefix check instead of landing in the wrong slot.
        return StoreInteger(a, p.TankAnswer(QStringLiteral("DP") + DensityDigit(p.ReqDensityIndex)), 5, kAny,
                            p.Image().DensityPosition[p.ReqTank][p.ReqDensityIndex]);
    };
    table[kReadDensity].Parse = [](P& p, const QString& a) {
        QString value;
        if (const int code =
                CheckPrefix(a, p.TankAnswer(QStringLiteral("DM") + DensityDigit(p.ReqDensityIndex)), value))
            return code;
        // Density and compensated density skip StoreFixed and use ParseDensityValue, because the
        // position of the point inside the 6 characters is not fixed.
        return ParseDensityValue(value, p.Image().Density[p.ReqTank][p.ReqDensityIndex], &ParseNumber);
    };
    table[kReadCompDensity].Parse = [](P& p, const QString& a) {
        QString value;
        if (const int code =
                CheckPrefix(a, p.TankAnswer(QStringLiteral("DR") + DensityDigit(p.ReqDensityIndex)), value))
            return code;
        return ParseDensityValue(value, p.Image().CompDensity[p.ReqTank][p.ReqDensityIndex], &ParseNumber);
    };
    table[kReadDensityTemperature].Parse = [](P& p, const QString& a) {
        // The density temperature is signed, with 7 characters and 3 decimals.
        return StoreFixed(a, p.TankAnswer(QStringLiteral("DT") + DensityDigit(p.ReqDensityIndex)), 7, 3,
                          TSign::Signed, p.Image().DensityTemperature[p.ReqTank][p.ReqDensityIndex]);
    };
    table[kReadSumpDensityAlarm].Parse = [](P& p, const QString& a) {
        // The sump alarm always goes to slot 0 and the product alarm to slot 1. Their prefixes
        // carry no density digit.
        return StoreInteger(a, p.TankAnswer(QStringLiteral("ADS")), 1, kAny,
                            p.Image().DensityAlarm[p.ReqTank][0]);
    };
    table[kReadProductDensityAlarm].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("ADP")), 1, kAny,
                            p.Image().DensityAlarm[p.ReqTank][1]);
    };
}

// ---------------------------------------------------------------------------------------------
// Tank values

void TTamoServiceProtokoll::ReadProductAlarm(int tank) {
    // The request text is the head followed by the tank in a 2-character field. The head alone is
    // passed on as the expected answer label, and the kind selects the parser.
    RequestTank(tank, QStringLiteral("AP") + Field(tank, 2), QStringLiteral("AP"), kReadProductAlarm);
}

void TTamoServiceProtokoll::ReadWaterAlarm(int tank) {
    RequestTank(tank, QStringLiteral("AW") + Field(tank, 2), QStringLiteral("AW"), kReadWaterAlarm);
}

void TTamoServiceProtokoll::ReadProductLevel(int tank) {
    RequestTank(tank, QStringLiteral("L") + Field(tank, 2), QStringLiteral("L"), kReadProductLevel);
}

void TTamoServiceProtokoll::ReadWaterLevel(int tank) {
    RequestTank(tank, QStringLiteral("W") + Field(tank, 2), QStringLiteral("W"), kReadWaterLevel);
}

void TTamoServiceProtokoll::ReadWaterLevelFine(int tank) {
    RequestTank(tank, QStringLiteral("Wa") + Field(tank, 2), QStringLiteral("Wa"), kReadWaterLevelFine);
}

void TTamoServiceProtokoll::ReadProductTemperature(int tank) {
    RequestTank(tank, QStringLiteral("T") + Field(tank, 2), QStringLiteral("T"), kReadProductTemperature);
}

void TTamoServiceProtokoll::ReadVolumeVA(int tank) {
    RequestTank(tank, QStringLiteral("VA") + Field(tank, 2), QStringLiteral("VA"), kReadVolumeVA);
}

void TTamoServiceProtokoll::ReadRealVolume(int tank) {
    RequestTank(tank, QStringLiteral("VR") + Field(tank, 2), QStringLiteral("VR"), kReadRealVolume);
}

void TTamoServiceProtokoll::ReadCompensatedVolume(int tank) {
    RequestTank(tank, QStringLiteral("VT") + Field(tank, 2), QStringLiteral("VT"), kReadCompensatedVolume);
}

void TTamoServiceProtokoll::ReadUllage(int tank) {
    RequestTank(tank, QStringLiteral("VG") + Field(tank, 2), QStringLiteral("VG"), kReadUllage);
}

void TTamoServiceProtokoll::ReadProbeStatus(int tank) {
    RequestTank(tank, QStringLiteral("S") + Field(tank, 2), QStringLiteral("S"), kReadProbeStatus);
}

void TTamoServiceProtokoll::ReadDataAge(int tank) {
    RequestTank(tank, QStringLiteral("XRFA") + Field(tank, 2), QStringLiteral("XRFA"), kReadDataAge);
}

void TTamoServiceProtokoll::ReadBatteryState(int tank) {
    RequestTank(tank, QStringLiteral("XRFB") + Field(tank, 2), QStringLiteral("XRFB"), kReadBatteryState);
}

void TTamoServiceProtokoll::ReadFieldStrength(int tank) {
    RequestTank(tank, QStringLiteral("XRFF") + Field(tank, 2), QStringLiteral("XRFF"), kReadFieldStrength);
}

// ---------------------------------------------------------------------------------------------
// Values of one probe

void TTamoServiceProtokoll::RequestSensor(int tank, int probeType, const QString& label, const QString& head,
                                          int kind) {
    // CheckProbeType runs before the request is built; label names the command in its failure. For
    // example, head "L" is followed by the type's letter and then the tank field.
    CheckProbeType(probeType, label);
    RequestTankProbe(tank, probeType, label, kind, head + ProbeTypeLetter(probeType) + Field(tank, 2));
}

void TTamoServiceProtokoll::ReadSensorAlarm(int tank, int probeType) {
    // The TAMO-Stick's own alarms are "AP" and "AW".
    if (probeType == 0)
        throw Exception(QStringLiteral("Ax: Illegal Parameter - ProbeType"));
    // The alarm label "Ax" and head "A" mirror the answer prefix the kReadSensorAlarm parser
    // expects.
    RequestSensor(tank, probeType, QStringLiteral("Ax"), QStringLiteral("A"), kReadSensorAlarm);
}

void TTamoServiceProtokoll::ReadSensorLevel(int tank, int probeType) {
    RequestSensor(tank, probeType, QStringLiteral("Lx"), QStringLiteral("L"), kReadSensorLevel);
}

void TTamoServiceProtokoll::ReadSensorStatus(int tank, int probeType) {
    RequestSensor(tank, probeType, QStringLiteral("Sx"), QStringLiteral("S"), kReadSensorStatus);
}

void TTamoServiceProtokoll::ReadSensorDataAge(int tank, int probeType) {
    RequestSensor(tank, probeType, QStringLiteral("DAx"), QStringLiteral("DA"), kReadSensorDataAge);
}

void TTamoServiceProtokoll::ReadSensorBatteryState(int tank, int probeType) {
    // Battery and field-strength reads share their tank-level heads "XRFB" and "XRFF"; only the
    // probe letter added by RequestSensor tells them apart.
    RequestSensor(tank, probeType, QStringLiteral("XRFBx"), QStringLiteral("XRFB"), kReadSensorBatteryState);
}

void TTamoServiceProtokoll::ReadSensorFieldStrength(int tank, int probeType) {
    RequestSensor(tank, probeType, QStringLiteral("XRFFx"), QStringLiteral("XRFF"), kReadSensorFieldStrength);
}

// ---------------------------------------------------------------------------------------------
// Density meters

void TTamoServiceProtokoll::RequestDensity(int tank, int densityIndex, const QString& head, int kind) {
    // The index also places the answer in the image, so it is checked like any other index.
    CheckArgument(densityIndex >= 0 && densityIndex < TTamoDataImage::kDensityCount);
    // ReqDensityIndex is written after EnsureIdle and before the request is sent. The density
    // parsers read it when the answer arrives, to pick both the prefix digit and the image slot.
    EnsureIdle();
    ReqDensityIndex = densityIndex;
    // For example, tank 3, index 1 and head "DM" send "DM2" followed by the tank field. The
    // expected label is "DM" without the digit.
    RequestTank(tank, head + DensityDigit(densityIndex) + Field(tank, 2), head, kind);
}

void TTamoServiceProtokoll::ReadDensityPosition(int tank, int densityIndex) {
    RequestDensity(tank, densityIndex, QStringLiteral("DP"), kReadDensityPosition);
}

void TTamoServiceProtokoll::ReadDensity(int tank, int densityIndex) {
    RequestDensity(tank, densityIndex, QStringLiteral("DM"), kReadDensity);
}

void TTamoServiceProtokoll::ReadCompDensity(int tank, int densityIndex) {
    RequestDensity(tank, densityIndex, QStringLiteral("DR"), kReadCompDensity);
}

void TTamoServiceProtokoll::ReadDensityTemperature(int tank, int densityIndex) {
    RequestDensity(tank, densityIndex, QStringLiteral("DT"), kReadDensityTemperature);
}

void TTamoServiceProtokoll::ReadDensityAlarm(int tank, int densityIndex) {
    // Only indices 0 and 1 are accepted here. Each index maps to its own head and kind instead of
    // a density digit, and ReqDensityIndex is not set.
    CheckArgument(densityIndex == 0 || densityIndex == 1);
    const QString head = densityIndex == 0 ? QStringLiteral("ADS") : QStringLiteral("ADP");
    RequestTank(tank, head + Field(tank, 2), head,
                densityIndex == 0 ? kReadSumpDensityAlarm : kReadProductDensityAlarm);
}
