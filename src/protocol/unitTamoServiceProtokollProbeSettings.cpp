// Indexed settings of a tank (alarm limits, density offsets and density alarm limits) and the settings
// of one probe of a tank (serial number, alarm limits, offset, pressure sensor type).
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"

namespace {
constexpr int kReadTankAlarmLimit = 46;
constexpr int kWriteTankAlarmLimit = 47;
constexpr int kReadSensorAlarmLimit = 48;
constexpr int kWriteSensorAlarmLimit = 49;
constexpr int kReadSensorSerialNo = 61;
constexpr int kWriteSensorSerialNo = 62;
constexpr int kReadDensityOffset = 67;
constexpr int kWriteDensityOffset = 68;
constexpr int kReadDensityAlarmLimit = 126;
constexpr int kWriteDensityAlarmLimit = 127;
constexpr int kReadPressureSensorType = 131;
constexpr int kReadSensorOffset = 134;
constexpr int kWriteSensorOffset = 135;
constexpr int kMaxPressureSensorType = 4;

// From software 4.07 on the unit takes narrower alarm limits and serial numbers, but more unit flags.

QString DensityDigit(int index) {
    return QString::number(index + 1);
}

bool IsValidAlarmIndex(int index) {
    return index >= 0 && index < TTamoDataImage::kTankAlarmCount;
}
}  // namespace

// Fills in the parse callback for each kind number, and for each write kind also a check that
// compares the image entry with the value that was sent. Every parser picks its image slot from
// ReqTank and from the ReqAlarmIndex, ReqDensityIndex or ReqProbeType field set by the request
// method, so those fields must still hold the request's values when its answer is parsed.
void TTamoServiceProtokoll::RegisterProbeSettingKinds(TKindTable& table) {
    using P = TTamoServiceProtokoll;

    // The expected prefix is the tank answer for "A" plus the one-digit alarm index, the same key
    // ReadTankAlarmLimit sends, e.g. index 3 gives "A3".
    table[kReadTankAlarmLimit].Parse = [](P& p, const QString& a) {
        int limit = 0;
        // Parsed into a local first, so an answer that fails leaves the stored limit as it was.
        const int code = StoreInteger(
            a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("A") + Field(p.ReqAlarmIndex, 1)), 8,
            TSign::Unsigned, limit);
        if (code == ResultCode::Ok)
            p.Image().TankAlarmLimit[p.ReqTank][p.ReqAlarmIndex] = limit;
        return code;
    };
    // The write is confirmed when the limit in the image matches PendingNumber, the value
    // WriteTankAlarmLimit stored before sending.
    table[kWriteTankAlarmLimit] = {&ParseOkAnswer, [](const P& p) {
                                       return SameNumber(p.Image().TankAlarmLimit[p.ReqTank][p.ReqAlarmIndex],
                                                         p.PendingNumber);
                                   }};
    // Five characters with one decimal and a sign allowed, covering the ±99.9 that
    // WriteDensityOffset accepts; the index digit comes from DensityDigit, so index 0 reads "J1".
    table[kReadDensityOffset].Parse = [](P& p, const QString& a) {
        return StoreFixed(
            a, p.TankAnswer(QStringLiteral("RT"), QLatin1Char('J') + DensityDigit(p.ReqDensityIndex)), 5, 1,
            TSign::Signed, p.Image().DensityOffset[p.ReqTank][p.ReqDensityIndex]);
    };
    table[kWriteDensityOffset] = {&ParseOkAnswer, [](const P& p) {
                                      return SameNumber(p.Image().DensityOffset[p.ReqTank][p.ReqDensityIndex],
                                                        p.PendingNumber);
                                  }};
    // The key uses the plain alarm index rather than a one-digit field, so index 0 reads "T0", the
    // same key ReadDensityAlarmLimit and WriteDensityAlarmLimit build.
    table[kReadDensityAlarmLimit].Parse = [](P& p, const QString& a) {
        return StoreInteger(
            a, p.TankAnswer(QStringLiteral("RT"), QLatin1Char('T') + QString::number(p.ReqAlarmIndex)), 4,
            TSign::Unsigned, p.Image().DensityAlarmLimit[p.ReqTank][p.ReqAlarmIndex]);
    };
    // Integer setting, so confirmation is an exact comparison with PendingInt rather than
    // SameNumber.
    table[kWriteDensityAlarmLimit] = {
        &ParseOkAnswer,
        [](const P& p) { return p.Image().DensityAlarmLimit[p.ReqTank][p.ReqAlarmIndex] == p.PendingInt; }};

    // Up to nine unsigned digits under the probe's letter, stored in the SensorSerialNo slot of
    // ReqProbeType.
    table[kReadSensorSerialNo].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QLatin1Char('F') + p.ReqProbeLetter()), 9,
                            TSign::Unsigned, p.Image().SensorSerialNo[p.ReqTank][p.ReqProbeType]);
    };
    table[kWriteSensorSerialNo] = {
        &ParseOkAnswer,
        [](const P& p) { return p.Image().SensorSerialNo[p.ReqTank][p.ReqProbeType] == p.PendingInt; }};
    table[kReadSensorAlarmLimit].Parse = [](P& p, const QString& a) {
        QString value;
        // Built the same way as the request key: "A", the probe letter, then the one-digit alarm
        // index.
        const QString key = QLatin1Char('A') + p.ReqProbeLetter() + Field(p.ReqAlarmIndex, 1);
        if (const int code = CheckPrefix(a, p.TankAnswer(QStringLiteral("RT"), key), value))
            return code;
        int limit = 0;
        // Pressure probes may answer in 6 or 10 characters; the first character is kept as the
        // sign and blanks are dropped from the rest, e.g. "-    12345" becomes "-12345" and stores
        // -12345.
        if (p.ReqProbeType == ProbePressure && (value.size() == 6 || value.size() == 10)) {
            // A sign as it stands, then up to nine digits padded with blanks.
            const QString compact = value.left(1) + value.mid(1).remove(QLatin1Char(' '));
            // The width is that of the compacted text, so any number of padding blanks is
            // accepted; every parse failure here is reported as InvalidData.
            if (ParseInteger(compact, int(compact.size()), TSign::Any, limit) != ResultCode::Ok)
                return int(ResultCode::InvalidData);
        } else if (const int code = ParseInteger(value, 6, TSign::Any, limit)) {
            return code;
        }
        // Reached only when one of the branches parsed the value, so a bad answer never changes
        // the image.
        p.Image().SensorAlarmLimit[p.ReqTank][p.ReqProbeType][p.ReqAlarmIndex] = limit;
        return int(ResultCode::Ok);
    };
    // Compared with == rather than SameNumber; WriteSensorAlarmLimit sends the value with no
    // decimals.
    table[kWriteSensorAlarmLimit] = {
        &ParseOkAnswer, [](const P& p) {
            return p.Image().SensorAlarmLimit[p.ReqTank][p.ReqProbeType][p.ReqAlarmIndex] == p.PendingNumber;
        }};
    // Four unsigned digits, matching the 0..9999 range and width 4 used by WriteSensorOffset.
    table[kReadSensorOffset].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QLatin1Char('O') + p.ReqProbeLetter()), 4,
                            TSign::Unsigned, p.Image().SensorOffset[p.ReqTank][p.ReqProbeType]);
    };
    table[kWriteSensorOffset] = {&ParseOkAnswer, [](const P& p) {
                                     return p.Image().SensorOffset[p.ReqTank][p.ReqProbeType] == p.PendingInt;
                                 }};
    table[kReadPressureSensorType].Parse = [](P& p, const QString& a) {
        QString value;
        if (const int code = CheckPrefix(
                a, p.TankAnswer(QStringLiteral("RT"), QLatin1Char('T') + p.ReqProbeLetter()), value))
            return code;
        // The length check below uses the raw value and parsing uses the text without blanks, so
        // the answer must be exactly three characters, e.g. "  3" gives type 3.
        const QString compact = QString(value).remove(QLatin1Char(' '));
        int type = 0;
        if (value.size() != 3 ||
            ParseInteger(compact, int(compact.size()), TSign::Unsigned, type) != ResultCode::Ok ||
            type > kMaxPressureSensorType)
            return int(ResultCode::InvalidData);
        // The narrowing to quint8 holds the value, because anything above kMaxPressureSensorType
        // was rejected just above.
        p.Image().PressureData[p.ReqTank][p.ReqProbeType].SensorType = quint8(type);
        return int(ResultCode::Ok);
    };
}

// ---------------------------------------------------------------------------------------------
// Indexed settings of a tank

void TTamoServiceProtokoll::ReadTankAlarmLimit(int tank, int alarmIndex) {
    CheckTank(tank, QStringLiteral("RT_A"));
    // The index places the answer in the image, so it is checked even though callers keep to it.
    CheckArgument(IsValidAlarmIndex(alarmIndex));
    // ReqAlarmIndex is what the kReadTankAlarmLimit parser uses to pick the image slot, so it is
    // set before ReadSetting sends the request.
    EnsureIdle();
    ReqAlarmIndex = alarmIndex;
    ReadSetting(tank, QStringLiteral("RT_A"), QLatin1Char('A') + Field(alarmIndex, 1), kReadTankAlarmLimit);
}

void TTamoServiceProtokoll::WriteTankAlarmLimit(int tank, int alarmIndex, double value) {
    CheckTank(tank, QStringLiteral("RT_A"));
    // With the NarrowLimits gate, limits run up to 999999 and the unit flags in index 0 up to 6;
    // older firmware allows 99999999 and flags up to 3.
    const bool narrow = SoftwareAtLeast(FirmwareGate::NarrowLimits);
    CheckArgument(IsValidAlarmIndex(alarmIndex));
    CheckArgument(value >= 0.0 && value <= (narrow ? 999999.0 : 99999999.0));
    // Index 0 holds the unit flags rather than a level.
    CheckArgument(alarmIndex != 0 || value <= (narrow ? 6.0 : 3.0));
    EnsureIdle();
    ReqAlarmIndex = alarmIndex;
    // Sent with no decimals in a field of width 8; both kinds are passed, so the write is paired
    // with a read of the same key whose result the write predicate compares with PendingNumber.
    WriteSettingNumber(tank, QStringLiteral("RT_A"), QLatin1Char('A') + Field(alarmIndex, 1), value,
                       FixedField(value, 0, 8), kReadTankAlarmLimit, kWriteTankAlarmLimit);
}

void TTamoServiceProtokoll::ReadDensityOffset(int tank, int densityIndex) {
    CheckTank(tank, QStringLiteral("RT_J"));
    // Only two density entries exist; they go on the wire as "J1" and "J2".
    CheckArgument(densityIndex == 0 || densityIndex == 1);
    EnsureIdle();
    ReqDensityIndex = densityIndex;
    ReadSetting(tank, QStringLiteral("RT_J"), QLatin1Char('J') + DensityDigit(densityIndex),
                kReadDensityOffset);
}

void TTamoServiceProtokoll::WriteDensityOffset(int tank, int densityIndex, double offset) {
    CheckTank(tank, QStringLiteral("RT_J"));
    CheckArgument(densityIndex == 0 || densityIndex == 1);
    // The offset is sent signed with one decimal in a field of width 4.
    CheckArgument(offset >= -99.9 && offset <= 99.9);
    EnsureIdle();
    ReqDensityIndex = densityIndex;
    WriteSettingNumber(tank, QStringLiteral("RT_J"), QLatin1Char('J') + DensityDigit(densityIndex), offset,
                       SignedFixedField(offset, 1, 4), kReadDensityOffset, kWriteDensityOffset);
}

void TTamoServiceProtokoll::ReadDensityAlarmLimit(int tank, int alarmIndex) {
    CheckTank(tank, QStringLiteral("RT_Tx"));
    CheckArgument(alarmIndex >= 0 && alarmIndex < TTamoDataImage::kDensityAlarmCount);
    EnsureIdle();
    ReqAlarmIndex = alarmIndex;
    // Unlike the tank alarm limits, no one-digit Field is used, so the index is written as
    // QString::number gives it.
    ReadSetting(tank, QStringLiteral("RT_Tx"), QLatin1Char('T') + QString::number(alarmIndex),
                kReadDensityAlarmLimit);
}

void TTamoServiceProtokoll::WriteDensityAlarmLimit(int tank, int alarmIndex, int value) {
    CheckTank(tank, QStringLiteral("RT_Tx"));
    CheckArgument(alarmIndex >= 0 && alarmIndex < TTamoDataImage::kDensityAlarmCount);
    EnsureIdle();
    ReqAlarmIndex = alarmIndex;
    // The limit is sent as a four-digit integer and confirmed by exact comparison with PendingInt.
    WriteSettingInt(tank, QStringLiteral("RT_Tx"), QLatin1Char('T') + QString::number(alarmIndex), value, 4,
                    kReadDensityAlarmLimit, kWriteDensityAlarmLimit);
}

// ---------------------------------------------------------------------------------------------
// Settings of one probe

void TTamoServiceProtokoll::RequestProbeSetting(int tank, int probeType, const QString& label,
                                                const QString& key, int kind) {
    // The probe type is checked here again, so every caller gets the check whether or not it made
    // one itself.
    CheckProbeType(probeType, label);
    // Unlike ReadSetting, the probe type is handed on with the tank, and the full request is "RT",
    // the tank field and the key.
    RequestTankProbe(tank, probeType, label, kind, QStringLiteral("RT") + Field(tank, 2) + key);
}

void TTamoServiceProtokoll::ReadSensorSerialNo(int tank, int probeType) {
    CheckProbeType(probeType, QStringLiteral("RT_Fx"));
    RequestProbeSetting(tank, probeType, QStringLiteral("RT_Fx"),
                        QLatin1Char('F') + ProbeTypeLetter(probeType), kReadSensorSerialNo);
}

void TTamoServiceProtokoll::WriteSensorSerialNo(int tank, int probeType, int serialNo) {
    CheckTank(tank, QStringLiteral("RT_Fx"));
    CheckArgument(probeType >= 0 && probeType < TTamoDataImage::kProbeTypeCount);
    // Both ranges are sent in a field of width 9; NarrowLimits firmware takes only up to 1999999.
    CheckArgument(serialNo >= 0 &&
                  serialNo <= (SoftwareAtLeast(FirmwareGate::NarrowLimits) ? 1999999 : 999999999));
    EnsureIdle();
    // WriteSettingInt does not receive the probe type, and the read-back parser stores into the
    // ReqProbeType slot, so it is set here.
    ReqProbeType = probeType;
    WriteSettingInt(tank, QStringLiteral("RT_Fx"), QLatin1Char('F') + ProbeTypeLetter(probeType), serialNo, 9,
                    kReadSensorSerialNo, kWriteSensorSerialNo);
}

void TTamoServiceProtokoll::ReadSensorAlarmLimit(int tank, int probeType, int alarmIndex) {
    CheckProbeType(probeType, QStringLiteral("RT_Ax"));
    CheckArgument(IsValidAlarmIndex(alarmIndex));
    EnsureIdle();
    // The alarm index is set here, while the probe type is handed on through RequestProbeSetting.
    ReqAlarmIndex = alarmIndex;
    RequestProbeSetting(tank, probeType, QStringLiteral("RT_Ax"),
                        QLatin1Char('A') + ProbeTypeLetter(probeType) + Field(alarmIndex, 1),
                        kReadSensorAlarmLimit);
}

void TTamoServiceProtokoll::WriteSensorAlarmLimit(int tank, int probeType, int alarmIndex, double value) {
    CheckTank(tank, QStringLiteral("RT_Ax"));
    CheckArgument(IsValidAlarmIndex(alarmIndex));
    // Probe type 0 can be read but not written here.
    CheckArgument(probeType >= 1 && probeType < TTamoDataImage::kProbeTypeCount);
    CheckArgument(alarmIndex != 0 || value <= 3.0);
    const bool pressure = probeType == ProbePressure;
    // Pressure probes take -999999 to 999999999; other probes take 0 to 999999.
    CheckArgument(pressure ? value >= -999999.0 && value <= 999999999.0 : value >= 0.0 && value <= 999999.0);
    EnsureIdle();
    ReqProbeType = probeType;
    ReqAlarmIndex = alarmIndex;
    const QString key = QLatin1Char('A') + ProbeTypeLetter(probeType) + Field(alarmIndex, 1);
    // Pressure text is an explicit sign plus nine digits, e.g. -1234 becomes "-" and
    // FixedField(1234, 0, 9); other probes get six digits, the two layouts the parser reads back.
    const QString text = pressure ? (value < 0.0 ? QStringLiteral("-") : QStringLiteral("+")) +
                                        FixedField(std::abs(value), 0, 9)
                                  : FixedField(value, 0, 6);
    WriteSettingNumber(tank, QStringLiteral("RT_Ax"), key, value, text, kReadSensorAlarmLimit,
                       kWriteSensorAlarmLimit);
}

void TTamoServiceProtokoll::ReadSensorOffset(int tank, int probeType) {
    CheckProbeType(probeType, QStringLiteral("RT_Ox"));
    RequestProbeSetting(tank, probeType, QStringLiteral("RT_Ox"),
                        QLatin1Char('O') + ProbeTypeLetter(probeType), kReadSensorOffset);
}

void TTamoServiceProtokoll::WriteSensorOffset(int tank, int probeType, int offset) {
    CheckTank(tank, QStringLiteral("RT_Ox"));
    // Only the stick temperature probe can be written, and only on firmware that passes the
    // SensorOffset gate.
    CheckArgument(probeType == ProbeStickTemp && SoftwareAtLeast(FirmwareGate::SensorOffset));
    CheckArgument(offset >= 0 && offset <= 9999);
    EnsureIdle();
    ReqProbeType = probeType;
    WriteSettingInt(tank, QStringLiteral("RT_Ox"), QLatin1Char('O') + ProbeTypeLetter(probeType), offset, 4,
                    kReadSensorOffset, kWriteSensorOffset);
}

void TTamoServiceProtokoll::ReadPressureSensorType(int tank, int probeType) {
    // The type is readable only for the pressure probe, whose letter forms the "T" key.
    CheckArgument(probeType == ProbePressure);
    RequestProbeSetting(tank, probeType, QStringLiteral("RT_Tp"),
                        QLatin1Char('T') + ProbeTypeLetter(probeType), kReadPressureSensorType);
}
