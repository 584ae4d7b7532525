// Request operations for the settings of the control unit itself.
#include "StringTools.h"
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"

namespace {
// Kind numbers index the TKindTable that RegisterControlUnitKinds fills. Each Read or Write method
// passes the same number to RequestUnit or WriteUnit, so a number, its table entry and its request
// method must change together. The read and write of one setting use neighbouring numbers: 22
// reads the host code and 23 writes it.
constexpr int kReadVersionInfo = 20;
constexpr int kReadRequiredVersion = 21;
constexpr int kReadHostCode = 22;
constexpr int kWriteHostCode = 23;
constexpr int kReadHostPortParams = 24;
constexpr int kWriteHostPortParams = 25;
constexpr int kReadServicePortParams = 26;
constexpr int kWriteServicePortParams = 27;
constexpr int kReadServicePortProto = 28;
constexpr int kWriteServicePortProto = 29;
constexpr int kReadCommAdress = 30;
constexpr int kWriteCommAdress = 31;
constexpr int kReadExtPortFlag = 32;
constexpr int kWriteExtPortFlag = 33;
constexpr int kReadDateTime = 34;
constexpr int kWriteDateTime = 35;
constexpr int kReadDaylightSavingFlag = 36;
constexpr int kWriteDaylightSavingFlag = 37;
constexpr int kReadSerialNo = 41;
constexpr int kWriteSerialNo = 42;
constexpr int kReadRFModeFlag = 89;
constexpr int kWriteRFModeFlag = 90;
constexpr int kReadRFTimeout = 91;
constexpr int kWriteRFTimeout = 92;
constexpr int kReadRFDeliveryFlag = 93;
constexpr int kWriteRFDeliveryFlag = 94;
constexpr int kReadProbeProtocolType = 95;
constexpr int kWriteProbeProtocolType = 96;

// Communication addresses above 31 need software 4.2.
constexpr int kMaxNarrowAddress = 31;
// Upper bound for WriteCommAdress once SoftwareAtLeast passes the WideAddress gate; before that,
// kMaxNarrowAddress applies.
constexpr int kMaxWideAddress = 99;
// Serial numbers of 7 characters come with software 4.01, of 9 with 4.19.
constexpr int kSerialNoWidth = 5;

// WriteDateTime sends in this layout. The read answer carries the same day, month, year and time
// order plus a leading weekday digit, and ParseDateTime decodes it by character position rather
// than through this format.
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// The digits at [pos, pos + count) of `text` as a number, or -1 when any of them is no digit.
int Digits(const QString& text, int pos, int count) {
    // There is no bounds check, so callers must first make sure text has at least pos + count
    // characters, as the length checks in ParseDateTime and ParsePortParams do. Example: for
    // "x12:", Digits(text, 1, 2) gives 1 * 10 + 2 = 12, while Digits(text, 2, 2) gives -1 because
    // ':' is no digit. With count 0 the result is 0.
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// 9600 baud, 8 data bits, no parity, 1 stop bit: "  9600:8N1".
QString PortParamsText(const TPortParams& params) {
    // The baud rate is padded to six characters, and only the last digit of the data bits and of
    // the stop bits is kept. The text is therefore ten characters, the length ParsePortParams
    // expects without a mode. Example: 19200 baud, 7 data bits, parity 'E' and 2 stop bits give "
    // 19200:7E2". No mode character is ever sent.
    return StringTools::PadLeft(QString::number(params.Baudrate), 6) + QLatin1Char(':') +
           QString::number(params.DataBits).right(1) + QLatin1Char(params.Parity) +
           QString::number(params.StopBits).right(1);
}

// Mode is left out of the comparison, so a read-back matches even when its Mode differs. The host
// port check adds its own Mode test.
bool SameLineSettings(const TPortParams& a, const TPortParams& b) {
    return a.Baudrate == b.Baudrate && a.DataBits == b.DataBits && a.Parity == b.Parity &&
           a.StopBits == b.StopBits;
}
}  // namespace

void TTamoServiceProtokoll::RegisterControlUnitKinds(TKindTable& table) {
    using P = TTamoServiceProtokoll;
    // The checked layout after "RVI=" is exactly 17 characters: an 11-character text, 'V' at index
    // 11 and '.' at index 14. The last five characters, indices 12 to 16, go to ParseFixed with
    // width 5 and 2 decimals.
    table[kReadVersionInfo].Parse = [](P& p, const QString& a) {
        QString value;
        if (const int code = CheckPrefix(a, QStringLiteral("RVI="), value))
            return code;
        if (value.size() != 17 || value[11] != QLatin1Char('V') || value[14] != QLatin1Char('.'))
            return int(ResultCode::InvalidData);
        double version = 0.0;
        if (const int code = ParseFixed(value.right(5), 5, 2, TSign::Unsigned, version))
            return code;
        // Text and number are stored only after every check has passed, so a malformed answer
        // leaves the previous version in the image.
        p.Image().VersionText = value.left(11);
        p.Image().SoftwareVersion = version;
        return int(ResultCode::Ok);
    };
    table[kReadRequiredVersion].Parse = [](P& p, const QString& a) {
        return StoreFixed(a, QStringLiteral("RVR="), 5, 2, TSign::Unsigned, p.Image().RequiredVersion);
    };
    table[kReadHostCode].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("RH="), 3, TSign::Unsigned, p.Image().HostCode);
    };
    // A write entry pairs the acknowledgement parser with a check of the image against the pending
    // value. WriteUnit is given RH and kReadHostCode as the read-back, so the check sees the code
    // the unit reports afterwards, not the one that was sent.
    table[kWriteHostCode] = {&ParseOkAnswer, [](const P& p) { return p.Image().HostCode == p.PendingInt; }};

    // Passing true selects the eleven-character layout with a trailing mode letter; the service
    // port read passes false and expects ten characters.
    table[kReadHostPortParams].Parse = [](P& p, const QString& a) {
        return p.ParsePortParams(a, QStringLiteral("RCH="), true, p.Image().HostPortParams);
    };
    // Only a custom mode tells that the unit really took the parameters instead of its defaults.
    table[kWriteHostPortParams] = {&ParseOkAnswer, [](const P& p) {
                                       return SameLineSettings(p.Image().HostPortParams,
                                                               p.PendingPortParams) &&
                                              p.Image().HostPortParams.Mode == 'C';
                                   }};
    table[kReadServicePortParams].Parse = [](P& p, const QString& a) {
        return p.ParsePortParams(a, QStringLiteral("RCS="), false, p.Image().ServicePortParams);
    };
    // The service port answer carries no mode, so matching line settings alone satisfy this check.
    table[kWriteServicePortParams] = {
        &ParseOkAnswer,
        [](const P& p) { return SameLineSettings(p.Image().ServicePortParams, p.PendingPortParams); }};

    table[kReadServicePortProto].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("RSP="), 3, TSign::Unsigned, p.Image().ServicePortProto);
    };
    table[kWriteServicePortProto] = {&ParseOkAnswer,
                                     [](const P& p) { return p.Image().ServicePortProto == p.PendingInt; }};
    table[kReadCommAdress].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("RA="), 2, TSign::Unsigned, p.Image().CommAdress);
    };
    table[kWriteCommAdress] = {&ParseOkAnswer,
                               [](const P& p) { return p.Image().CommAdress == p.PendingInt; }};
    table[kReadExtPortFlag].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("RE="), 1, TSign::Unsigned, p.Image().ExtPortFlag);
    };
    table[kWriteExtPortFlag] = {&ParseOkAnswer,
                                [](const P& p) { return p.Image().ExtPortFlag == p.PendingInt; }};

    // ParseDateTime fills both DayOfWeek and ControlUnitDateTime. The write check compares only
    // ControlUnitDateTime, so the weekday the unit reports is compared with nothing.
    table[kReadDateTime].Parse = [](P& p, const QString& a) { return p.ParseDateTime(a); };
    table[kWriteDateTime] = {&ParseOkAnswer,
                             [](const P& p) { return p.Image().ControlUnitDateTime == p.PendingDateTime; }};
    table[kReadDaylightSavingFlag].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("RDA="), 1, TSign::Unsigned, p.Image().DaylightSavingFlag);
    };
    table[kWriteDaylightSavingFlag] = {
        &ParseOkAnswer, [](const P& p) { return p.Image().DaylightSavingFlag == p.PendingInt; }};

    table[kReadSerialNo].Parse = [](P& p, const QString& a) {
        QString value;
        if (const int code = CheckPrefix(a, QStringLiteral("RSN="), value))
            return code;
        // Example: a 7-character answer passes only when SoftwareAtLeast passes SerialNo7, and a
        // 9-character one only with SerialNo9. Any other length except kSerialNoWidth gives
        // InvalidData.
        const bool widthOk = value.size() == kSerialNoWidth ||
                             (value.size() == 7 && p.SoftwareAtLeast(FirmwareGate::SerialNo7)) ||
                             (value.size() == 9 && p.SoftwareAtLeast(FirmwareGate::SerialNo9));
        if (!widthOk)
            return int(ResultCode::InvalidData);
        // Trimming the answer is what lets the write check compare it with the unpadded
        // PendingText.
        p.Image().SerialNo = value.trimmed();
        return int(ResultCode::Ok);
    };
    table[kWriteSerialNo] = {&ParseOkAnswer, [](const P& p) { return p.Image().SerialNo == p.PendingText; }};

    table[kReadRFModeFlag].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("RRF="), 1, TSign::Unsigned, p.Image().RFModeFlag);
    };
    // The RF mode flag and probe protocol type writes take their acknowledgement through
    // ParseOkOrReset. Every other write entry here uses ParseOkAnswer.
    table[kWriteRFModeFlag] = {&ParseOkOrReset,
                               [](const P& p) { return p.Image().RFModeFlag == p.PendingInt; }};
    table[kReadRFTimeout].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("RRT="), 2, TSign::Unsigned, p.Image().RFTimeout);
    };
    table[kWriteRFTimeout] = {&ParseOkAnswer, [](const P& p) { return p.Image().RFTimeout == p.PendingInt; }};
    table[kReadRFDeliveryFlag].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("RRD="), 1, TSign::Unsigned, p.Image().RFDeliveryFlag);
    };
    table[kWriteRFDeliveryFlag] = {&ParseOkAnswer,
                                   [](const P& p) { return p.Image().RFDeliveryFlag == p.PendingInt; }};
    table[kReadProbeProtocolType].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, QStringLiteral("RPP="), 3, TSign::Unsigned, p.Image().ProbeProtocolType);
    };
    table[kWriteProbeProtocolType] = {&ParseOkOrReset,
                                      [](const P& p) { return p.Image().ProbeProtocolType == p.PendingInt; }};
}

// ---------------------------------------------------------------------------------------------
// Parsers with a layout of their own

int TTamoServiceProtokoll::ParsePortParams(const QString& answer, const QString& prefix, bool withMode,
                                           TPortParams& target) {
    QString value;
    if (const int code = CheckPrefix(answer, prefix, value))
        return code;
    // The length is checked before any indexing, which Digits and value[10] rely on. Index layout:
    // 0-5 baud rate, 6 colon, 7 data bits, 8 parity, 9 stop bits, and 10 mode when withMode is
    // set.
    if (value.size() != (withMode ? 11 : 10) || value[6] != QLatin1Char(':'))
        return ResultCode::InvalidData;
    TPortParams params;
    if (ParseInteger(value.left(6), 6, TSign::Unsigned, params.Baudrate) != ResultCode::Ok)
        return ResultCode::InvalidData;
    // A non-digit yields -1 here; the whole record must still pass IsValidPortParams below.
    params.DataBits = Digits(value, 7, 1);
    params.Parity = value[8].toLatin1();
    params.StopBits = Digits(value, 9, 1);
    // Without a mode the field is a space, so a service port record never holds 'C' or 'D'.
    params.Mode = withMode ? value[10].toLatin1() : ' ';
    // params is built locally and copied into target only at the end, so any rejected answer
    // leaves the image's port parameters unchanged.
    if (!IsValidPortParams(params) || (withMode && params.Mode != 'C' && params.Mode != 'D'))
        return ResultCode::InvalidData;
    target = params;
    return ResultCode::Ok;
}

int TTamoServiceProtokoll::ParseDateTime(const QString& answer) {
    QString value;
    if (const int code = CheckPrefix(answer, QStringLiteral("RDT="), value))
        return code;
    // The length check covers every index read below. Layout: weekday at 0, day at 2-3, month at
    // 5-6, year at 8-11, hour at 13-14, minute at 16-17 and second at 19-20.
    if (value.size() != 21)
        return ResultCode::InvalidData;
    // "w dd.mm.yyyy hh:nn:ss"; the separators are not looked at.
    const int weekday = Digits(value, 0, 1);
    // QDate takes year, month and day, the reverse of their order in the text. A -1 from Digits
    // makes the date or time invalid, and the check below rejects the answer.
    const QDate date(Digits(value, 8, 4), Digits(value, 5, 2), Digits(value, 2, 2));
    const int hour = Digits(value, 13, 2);
    const int minute = Digits(value, 16, 2);
    const int second = Digits(value, 19, 2);
    if (weekday < 1 || weekday > 7 || !date.isValid() || !QTime::isValid(hour, minute, second))
        return ResultCode::InvalidData;
    // Both image fields are written only after every check has passed.
    m_Image->DayOfWeek = weekday;
    m_Image->ControlUnitDateTime = QDateTime(date, QTime(hour, minute, second));
    return ResultCode::Ok;
}

// ---------------------------------------------------------------------------------------------
// Requests

void TTamoServiceProtokoll::ReadVersionInfo() {
    // RequestUnit gets the command text, the answer key, the table kind and ReadTimeOut. For these
    // plain reads, command and answer key are the same code.
    RequestUnit(QStringLiteral("RVI"), QStringLiteral("RVI"), kReadVersionInfo, ReadTimeOut);
}

void TTamoServiceProtokoll::ReadRequiredVersion() {
    RequestUnit(QStringLiteral("RVR"), QStringLiteral("RVR"), kReadRequiredVersion, ReadTimeOut);
}

void TTamoServiceProtokoll::ReadHostCode() {
    RequestUnit(QStringLiteral("RH"), QStringLiteral("RH"), kReadHostCode, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteHostCode(int hostCode) {
    // The bounds fit the three-character field the read parser expects. The throw comes before
    // EnsureIdle and before PendingInt changes, so a rejected value leaves the pending state as it
    // was.
    if (hostCode < 0 || hostCode > 999)
        throw Exception(QStringLiteral("PH: Illegal Parameter - HostCode"));
    EnsureIdle();
    PendingInt = hostCode;
    // WriteUnit takes the write command, its answer key and kind, then the read command and kind
    // used to fetch the value back for the check registered under kWriteHostCode.
    WriteUnit(QStringLiteral("PH=") + Field(hostCode, 3), QStringLiteral("PH"), kWriteHostCode,
              QStringLiteral("RH"), kReadHostCode);
}

void TTamoServiceProtokoll::ReadHostPortParams() {
    RequestUnit(QStringLiteral("RCH"), QStringLiteral("RCH"), kReadHostPortParams, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteHostPortParams(const TPortParams& params) {
    if (!IsValidPortParams(params))
        throw Exception(QStringLiteral("PCH: Illegal Parameter - PortParams"));
    EnsureIdle();
    // PendingPortParams is shared by the host and service port writes; only the entry of the kind
    // being written reads it.
    PendingPortParams = params;
    WriteUnit(QStringLiteral("PCH=") + PortParamsText(params), QStringLiteral("PCH"), kWriteHostPortParams,
              QStringLiteral("RCH"), kReadHostPortParams);
}

void TTamoServiceProtokoll::ReadServicePortParams() {
    RequestUnit(QStringLiteral("RCS"), QStringLiteral("RCS"), kReadServicePortParams, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteServicePortParams(const TPortParams& params) {
    if (!IsValidPortParams(params))
        throw Exception(QStringLiteral("PCS: Illegal Parameter - PortParams"));
    EnsureIdle();
    PendingPortParams = params;
    WriteUnit(QStringLiteral("PCS=") + PortParamsText(params), QStringLiteral("PCS"), kWriteServicePortParams,
              QStringLiteral("RCS"), kReadServicePortParams);
}

void TTamoServiceProtokoll::ReadServicePortProto() {
    RequestUnit(QStringLiteral("RSP"), QStringLiteral("RSP"), kReadServicePortProto, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteServicePortProto(int proto) {
    if (proto < 0 || proto > 5)
        throw Exception(QStringLiteral("PSP: Illegal Parameter - ServicePortProto"));
    EnsureIdle();
    PendingInt = proto;
    WriteUnit(QStringLiteral("PSP=") + Field(proto, 3), QStringLiteral("PSP"), kWriteServicePortProto,
              QStringLiteral("RSP"), kReadServicePortProto);
}

void TTamoServiceProtokoll::ReadCommAdress() {
    RequestUnit(QStringLiteral("RA"), QStringLiteral("RA"), kReadCommAdress, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteCommAdress(int address) {
    // Example: address 40 throws unless SoftwareAtLeast passes the WideAddress gate, in which case
    // values up to 99 are allowed.
    const int highest = SoftwareAtLeast(FirmwareGate::WideAddress) ? kMaxWideAddress : kMaxNarrowAddress;
    if (address < 0 || address > highest)
        throw Exception(QStringLiteral("PA: Illegal Parameter - CommAdress"));
    EnsureIdle();
    PendingInt = address;
    WriteUnit(QStringLiteral("PA=") + Field(address, 2), QStringLiteral("PA"), kWriteCommAdress,
              QStringLiteral("RA"), kReadCommAdress);
}

void TTamoServiceProtokoll::ReadExtPortFlag() {
    RequestUnit(QStringLiteral("RE"), QStringLiteral("RE"), kReadExtPortFlag, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteExtPortFlag(int flag) {
    if (flag < 0 || flag > 1)
        throw Exception(QStringLiteral("PE: Illegal Parameter - ExtPortFlag"));
    EnsureIdle();
    PendingInt = flag;
    WriteUnit(QStringLiteral("PE=") + Field(flag, 1), QStringLiteral("PE"), kWriteExtPortFlag,
              QStringLiteral("RE"), kReadExtPortFlag);
}

void TTamoServiceProtokoll::ReadDateTime() {
    RequestUnit(QStringLiteral("RDT"), QStringLiteral("RDT"), kReadDateTime, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteDateTime(const QDateTime& value) {
    EnsureIdle();
    // The unit keeps whole seconds; the read-back is compared with exactly what was sent.
    const QTime time = value.time();
    // Example: 12:30:45.678 becomes 12:30:45 with the same date, and that is both what is sent and
    // what the read-back must equal.
    PendingDateTime = QDateTime(value.date(), QTime(time.hour(), time.minute(), time.second()));
    WriteUnit(QStringLiteral("PDT=") + PendingDateTime.toString(kDateTimeFormat), QStringLiteral("PDT"),
              kWriteDateTime, QStringLiteral("RDT"), kReadDateTime);
}

void TTamoServiceProtokoll::ReadDaylightSavingFlag() {
    RequestUnit(QStringLiteral("RDA"), QStringLiteral("RDA"), kReadDaylightSavingFlag, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteDaylightSavingFlag(int flag) {
    if (flag < 0 || flag > 1)
        throw Exception(QStringLiteral("PDA: Illegal Parameter - DaylightSavingFlag"));
    EnsureIdle();
    PendingInt = flag;
    WriteUnit(QStringLiteral("PDA=") + Field(flag, 1), QStringLiteral("PDA"), kWriteDaylightSavingFlag,
              QStringLiteral("RDA"), kReadDaylightSavingFlag);
}

void TTamoServiceProtokoll::ReadSerialNo() {
    RequestUnit(QStringLiteral("RSN"), QStringLiteral("RSN"), kReadSerialNo, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteSerialNo(const QString& serialNo) {
    // Normalisation examples: " 000120 " becomes "120", "000" becomes "0", and blank input becomes
    // "0". Length is checked before the digit test, so "abcdef" fails as too long rather than as
    // not numeric.
    QString digits = serialNo.trimmed();
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    while (digits.size() > 1 && digits[0] == QLatin1Char('0')) digits.remove(0, 1);
    if (digits.size() > kSerialNoWidth)
        throw Exception(QStringLiteral("PSN: Illegal Parameter - SerialNo too long"));
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw Exception(QStringLiteral("PSN: Illegal Parameter - not numeric"));
    }
    EnsureIdle();
    PendingText = digits;
    // "120" is sent padded to five characters. The read parser trims the answer before storing it,
    // so the check compares "120" with "120".
    WriteUnit(QStringLiteral("PSN=") + StringTools::PadLeft(digits, kSerialNoWidth), QStringLiteral("PSN"),
              kWriteSerialNo, QStringLiteral("RSN"), kReadSerialNo);
}

void TTamoServiceProtokoll::ReadRFModeFlag() {
    RequestUnit(QStringLiteral("RRF"), QStringLiteral("RRF"), kReadRFModeFlag, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteRFModeFlag(int flag) {
    if (flag < 0 || flag > 1)
        throw Exception(QStringLiteral("PRF: Illegal Parameter - RFModeFlag"));
    EnsureIdle();
    PendingInt = flag;
    WriteUnit(QStringLiteral("PRF=") + Field(flag, 1), QStringLiteral("PRF"), kWriteRFModeFlag,
              QStringLiteral("RRF"), kReadRFModeFlag);
}

void TTamoServiceProtokoll::ReadRFTimeout() {
    RequestUnit(QStringLiteral("RRT"), QStringLiteral("RRT"), kReadRFTimeout, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteRFTimeout(int timeout) {
    // This is the only numeric write here whose lower bound is 1; a timeout of 0 is rejected.
    if (timeout < 1 || timeout > 99)
        throw Exception(QStringLiteral("PRT: Illegal Parameter - RFTimeout"));
    EnsureIdle();
    PendingInt = timeout;
    WriteUnit(QStringLiteral("PRT=") + Field(timeout, 2), QStringLiteral("PRT"), kWriteRFTimeout,
              QStringLiteral("RRT"), kReadRFTimeout);
}

void TTamoServiceProtokoll::ReadRFDeliveryFlag() {
    RequestUnit(QStringLiteral("RRD"), QStringLiteral("RRD"), kReadRFDeliveryFlag, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteRFDeliveryFlag(int flag) {
    if (flag < 0 || flag > 1)
        throw Exception(QStringLiteral("PRD: Illegal Parameter - RFDeliveryFlag"));
    EnsureIdle();
    PendingInt = flag;
    WriteUnit(QStringLiteral("PRD=") + Field(flag, 1), QStringLiteral("PRD"), kWriteRFDeliveryFlag,
              QStringLiteral("RRD"), kReadRFDeliveryFlag);
}

void TTamoServiceProtokoll::ReadProbeProtocolType() {
    RequestUnit(QStringLiteral("RPP"), QStringLiteral("RPP"), kReadProbeProtocolType, ReadTimeOut);
}

void TTamoServiceProtokoll::WriteProbeProtocolType(int type) {
    // Types 1 to 3 are checked through CheckArgument rather than a message of their own, and are
    // sent in the same three-character width the read parser uses.
    CheckArgument(type >= 1 && type <= 3);
    EnsureIdle();
    PendingInt = type;
    WriteUnit(QStringLiteral("PPP=") + Field(type, 3), QStringLiteral("PPP"), kWriteProbeProtocolType,
              QStringLiteral("RPP"), kReadProbeProtocolType);
}
