// Commands that make the control unit do something: the probe search, the alarm tests, and the
// password dialogue that grants read/write access to its configuration.
//
// Password values pass through here on their way to the wire; none of them is ever logged.
#include "TableCrc.h"
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"

namespace {
constexpr int kReadScanState = 38;
constexpr int kStartProbeScan = 39;
constexpr int kStartProbeScanForType = 40;
constexpr int kTestTankAlarm = 50;
constexpr int kTestSensorAlarm = 51;
constexpr int kReadScanResult = 58;
constexpr int kReadPasswordActive = 137;
constexpr int kReadAccessStatus = 138;
constexpr int kReadPasswordChallenge = 139;
constexpr int kCheckPassword = 140;
constexpr int kChangePassword = 141;
constexpr int kSetAccessStatus = 142;
constexpr int kReadPasswordLockTime = 143;

constexpr int kMinScanType = 1;
constexpr int kMaxScanType = 9;
constexpr int kScanAllTypes = 1;
constexpr int kDottedScanType = 2;
constexpr int kOffsetOnlyScanType = 4;

// The start value of the password response, shared with the control unit's firmware.
constexpr quint16 kPasswordResponseSeed = 0x5A3C;
// Responses and super passwords are 16-bit numbers; the level is one digit.
constexpr int kMaxPasswordResponse = 0xFFFF;
constexpr int kMaxPasswordLevel = 9;

// Widths an "RT_E" value may have after a search of `scanType`; empty when none is acceptable.
QList<int> ScanResultWidths(int variant, int scanType) {
    if (variant == kScanAllTypes) {
        switch (scanType) {
            case 1:
                return {5, 9};
            case 2:
                return {5};
            case 3:
                return {4, 5};
            case 4:
                return {1};
            default:
                return {};
        }
    }
    if (variant >= 2 && variant <= 10) {
        switch (scanType) {
            case 1:
                return {9};
            case 2:
                return {11};
            case 3:
                return {5};
            case 4:
                return {1};
            default:
                return {};
        }
    }
    return {};
}

// A password check or change is answered "OK" (accepted) or "ERROR 7" (refused); both complete.
// The other error answers are failures, which the engine maps from the line itself.
int ParsePasswordAnswer(const QString& answer, bool& accepted) {
    if (answer == QLatin1String("OK")) {
        accepted = true;
        return ResultCode::Ok;
    }
    const bool failure = answer == QLatin1String("ERROR") ||
                         (answer.size() == 7 && answer.startsWith(QLatin1String("ERROR ")) &&
                          answer[6] >= QLatin1Char('1') && answer[6] <= QLatin1Char('6'));
    if (failure)
        return ResultCode::InvalidHeader;
    accepted = false;
    return ResultCode::Ok;
}
}  // namespace

void TTamoServiceProtokoll::RegisterScanAlarmPasswordKinds(TKindTable& table) {
    using P = TTamoServiceProtokoll;
    constexpr TSign kUnsigned = TSign::Unsigned;

    table[kStartProbeScan].Parse = &ParseOkAnswer;
    table[kStartProbeScanForType].Parse = &ParseOkAnswer;
    table[kReadScanState].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("RSC="), 1, kUnsigned, p.Image().ScanState);
    };
    table[kReadScanResult].Parse = [](P& p, const QString& a) { return p.ParseScanResult(a); };
    table[kTestTankAlarm].Parse = &ParseOkAnswer;
    table[kTestSensorAlarm].Parse = &ParseOkAnswer;

    table[kReadPasswordActive].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("Z0="), 1, kUnsigned, p.Image().PasswordActive);
    };
    table[kReadAccessStatus].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("Z1="), 1, kUnsigned, p.Image().AccessStatus);
    };
    table[kReadPasswordChallenge].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("Z2="), 5, kUnsigned, p.Image().PasswordChallenge);
    };
    table[kCheckPassword].Parse = [](P& p, const QString& a) {
        return ParsePasswordAnswer(a, p.Image().PasswordAccepted);
    };
    table[kChangePassword].Parse = [](P& p, const QString& a) {
        return ParsePasswordAnswer(a, p.Image().NewPasswordAccepted);
    };
    table[kSetAccessStatus].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("Z5="), 1, kUnsigned, p.Image().AccessStatus);
    };
    table[kReadPasswordLockTime].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("Z6="), 5, kUnsigned, p.Image().PasswordLockTime);
    };
}

// The layout of a search result depends on the search started last on this object. Scan type 2
// reports dotted numbers, stored as one integer that the ScanResult getter splits again.
int TTamoServiceProtokoll::ParseScanResult(const QString& answer) {
    QString value;
    if (const int code = CheckPrefix(answer, TankAnswer(QStringLiteral("RT"), QStringLiteral("E")), value))
        return code;
    if (!ScanResultWidths(m_LastScanVariant, m_LastScanType).contains(int(value.size())))
        return ResultCode::InvalidData;
    int result = 0;
    if (m_LastScanType != kDottedScanType) {
        if (const int code = ParseInteger(value, int(value.size()), TSign::Any, result))
            return code;
    } else {
        const bool allTypes = m_LastScanVariant == kScanAllTypes;
        const int group = allTypes ? 2 : 3;
        const int groups = allTypes ? 2 : 3;
        const int scale = allTypes ? 100 : 1000;
        for (int i = 0; i < groups; ++i) {
            const int start = i * (group + 1);
            if (i > 0 && value[start - 1] != QLatin1Char('.'))
                return ResultCode::InvalidData;
            int part = 0;
            if (ParseInteger(value.mid(start, group), group, TSign::Unsigned, part) != ResultCode::Ok)
                return ResultCode::InvalidData;
            result = result * scale + part;
        }
    }
    m_Image->ScanResult[size_t(ReqTank)] = result;
    return ResultCode::Ok;
}

// ---------------------------------------------------------------------------------------------
// Probe search

void TTamoServiceProtokoll::StartProbeScan(int scanType) {
    if (scanType < kMinScanType || scanType > kMaxScanType)
        throw Exception(QStringLiteral("PSC: Illegal Parameter - ScanType"));
    EnsureIdle();
    m_LastScanType = scanType;
    m_LastScanVariant = kScanAllTypes;
    RequestUnit(QStringLiteral("PSC=") + QString::number(scanType), QStringLiteral("PSC"), kStartProbeScan,
                WriteTimeOut);
}

void TTamoServiceProtokoll::StartProbeScanForType(int scanType, int probeType) {
    if (scanType < kMinScanType || scanType > kMaxScanType)
        throw Exception(QStringLiteral("PSCx: Illegal Parameter - ScanType"));
    if (scanType == kOffsetOnlyScanType && probeType != 0)
        throw Exception(QStringLiteral("PSCx: Illegal Parameter - ProbeType at this ScanType"));
    if ((probeType == ProbeLomsPipe || probeType == ProbeLomsTank) && !SoftwareAtLeast(FirmwareGate::Loms))
        throw Exception(QStringLiteral("PSCx: Illegal Parameter - ProbeType at this Firmware"));
    const QChar letter = ProbeTypeLetter(probeType);
    EnsureIdle();
    m_LastScanType = scanType;
    m_LastScanVariant = quint8(probeType + 2);
    RequestUnit(QStringLiteral("PSC") + letter + QLatin1Char('=') + QString::number(scanType),
                QStringLiteral("PSCx"), kStartProbeScanForType, WriteTimeOut);
}

void TTamoServiceProtokoll::ReadScanState() {
    RequestUnit(QStringLiteral("RSC"), QStringLiteral("RSC"), kReadScanState, ReadTimeOut);
}

void TTamoServiceProtokoll::ReadScanResult(int tank) {
    ReadSetting(tank, QStringLiteral("RT_E"), QStringLiteral("E"), kReadScanResult);
}

// ---------------------------------------------------------------------------------------------
// Alarm tests

void TTamoServiceProtokoll::TestTankAlarm(int tank, int alarm) {
    CheckTank(tank, QStringLiteral("PT_Z"));
    CheckArgument(alarm >= 0 && alarm <= 6);
    RequestTank(tank, QStringLiteral("PT") + Field(tank, 2) + QStringLiteral("Z=") + QString::number(alarm),
                QStringLiteral("PT_Z"), kTestTankAlarm);
}

void TTamoServiceProtokoll::TestSensorAlarm(int tank, int probeType, int alarm) {
    CheckTank(tank, QStringLiteral("PT_Zx"));
    CheckArgument(probeType >= 0 && probeType < TTamoDataImage::kProbeTypeCount);
    switch (probeType) {
        case 0:  // the density alarms of a TAMO-Stick
            CheckArgument(alarm >= 0 && alarm <= (SoftwareAtLeast(FirmwareGate::DensityAlarmTest) ? 10 : 6));
            break;
        case 1:
            CheckArgument(alarm == 0 || alarm == 2 || alarm == 3);
            break;
        case 2:
        case 3:
            CheckArgument(alarm == 0 || alarm == 3 || alarm == 4);
            break;
        case ProbePressure:
            CheckArgument(alarm <= 4);
            break;
        default:
            break;
    }
    RequestTank(tank,
                QStringLiteral("PT") + Field(tank, 2) + QLatin1Char('Z') + ProbeTypeLetter(probeType) +
                    QLatin1Char('=') + Field(alarm, 3),
                QStringLiteral("PT_Zx"), kTestSensorAlarm);
}

// ---------------------------------------------------------------------------------------------
// Passwords

void TTamoServiceProtokoll::ReadPasswordActive() {
    RequestUnit(QStringLiteral("Z0"), QStringLiteral("Z0"), kReadPasswordActive, ReadTimeOut);
}

void TTamoServiceProtokoll::ReadAccessStatus() {
    RequestUnit(QStringLiteral("Z1"), QStringLiteral("Z1"), kReadAccessStatus, ReadTimeOut);
}

void TTamoServiceProtokoll::ReadPasswordChallenge() {
    RequestUnit(QStringLiteral("Z2"), QStringLiteral("Z2"), kReadPasswordChallenge, ReadTimeOut);
}

void TTamoServiceProtokoll::CheckPassword(int level, int response) {
    // The request carries five digits: a longer number would lose its leading digits on the way and
    // be checked, and counted as refused, as a different password.
    CheckArgument(level >= 0 && level <= kMaxPasswordLevel);
    CheckArgument(response >= 0 && response <= kMaxPasswordResponse);
    RequestUnit(QStringLiteral("Z3=") + QString::number(level) + QLatin1Char('=') + Field(response, 5),
                QStringLiteral("Z3"), kCheckPassword, ReadTimeOut);
}

void TTamoServiceProtokoll::ChangePassword(const QString& password) {
    // The text goes onto the wire unchanged; a line break in it would smuggle in a second request.
    for (const QChar c : password) CheckArgument(c.unicode() >= 0x20 && c.unicode() != 0x7F);
    RequestUnit(QStringLiteral("Z4=") + password, QStringLiteral("Z4"), kChangePassword, ReadTimeOut);
}

void TTamoServiceProtokoll::SetAccessStatus(int value) {
    RequestUnit(QStringLiteral("Z5=") + QString::number(value), QStringLiteral("Z5"), kSetAccessStatus,
                ReadTimeOut);
}

void TTamoServiceProtokoll::ReadPasswordLockTime() {
    RequestUnit(QStringLiteral("Z6"), QStringLiteral("Z6"), kReadPasswordLockTime, ReadTimeOut);
}

quint16 TTamoServiceProtokoll::PasswordResponse(int challenge, int password) {
    // The low 16 bits of each, as four nibbles apiece, most significant first, challenge first.
    char nibbles[8];
    for (int i = 0; i < 4; ++i) {
        nibbles[i] = char((challenge >> (12 - 4 * i)) & 0x0F);
        nibbles[4 + i] = char((password >> (12 - 4 * i)) & 0x0F);
    }
    return TableCrc(nibbles, 8, kPasswordResponseSeed);
}
