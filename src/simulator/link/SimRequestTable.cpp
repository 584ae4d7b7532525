// The request forms of the control unit itself, of the probe search, the alarm tests and the
// passwords, and the lookup over all groups.
#include "SimRequestTable.h"

#include "unitTamoServiceSimDevice.h"

namespace A = SimAnswer;
using TSim = TTamoServiceSimDevice;
using TReq = TSimRequest;

namespace {
// The RVI answer is the version text cut or padded to 11 characters, then 'V', then the version in
// 5 characters with 2 decimals: 4.26 gives " 4.26".
constexpr int kVersionTextWidth = 11;
constexpr int kVersionWidth = 5;
constexpr int kVersionDecimals = 2;
// Matches the 6-character baud field that the {pp} request field reads.
constexpr int kBaudWidth = 6;
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// Search results: scan type 2 reports dotted numbers; the layout depends on the last search.
constexpr int kDottedScanType = 2;
// Compared with the last scan variant, not the scan type, in ScanResultText.
constexpr int kScanAllTypes = 1;
constexpr int kOffsetScanType = 3;
constexpr int kFloatScanType = 4;
constexpr int kSerialScanType = 1;

// Password requests answer with these words instead of echoing the request.
const QByteArray kPasswordRefused = QByteArrayLiteral("ERROR 7");
const QByteArray kOk = QByteArrayLiteral("OK");
const QByteArray kReset = QByteArrayLiteral("RESET");

// 9600 baud, 8N1: "  9600:8N1".
QByteArray PortText(const TPortParams& p) {
    // DataBits % 10 and StopBits % 10 keep each of them to one character: {9600, 8, 'N', 1} gives
    // "  9600:8N1", and the host read appends the mode character to this.
    return A::Int(p.Baudrate, kBaudWidth) + ':' + QByteArray::number(p.DataBits % 10) + p.Parity +
           QByteArray::number(p.StopBits % 10);
}

// A unit refuses parameters it cannot set, as it refuses any other invalid value.
TPortParams CheckedPort(const TPortParams& params) {
    // Throwing here means the write call that receives the result is never reached.
    if (!TTamoServiceProtokoll::IsValidPortParams(params))
        throw Exception(QStringLiteral("Illegal Parameter"));
    return params;
}

QByteArray SerialNoText(const TSim& s) {
    const QString serial = s.SerialNo();
    // The width grows with the serial number only when the firmware gate allows it: "10234" takes
    // 5, while an 8-character serial takes 9 past both gates and overflows if only SerialNo7 is
    // met.
    int width = 5;
    if (serial.size() > 5 && s.SoftwareAtLeast(FirmwareGate::SerialNo7))
        width = 7;
    if (serial.size() > 7 && s.SoftwareAtLeast(FirmwareGate::SerialNo9))
        width = 9;
    return A::Text(serial, width);
}

QByteArray ZeroPadded(int value, int width) {
    // 5 in width 3 gives "005".
    return QByteArray::number(value).rightJustified(width, '0');
}

QByteArray ScanResultText(const TSim& s, int tank) {
    const QVariant value = s.ScanResult(tank);
    const int type = s.LastScanType();
    const bool allTypes = s.LastScanVariant() == kScanAllTypes;
    // Dotted results: with the all-types variant a value such as 12.34 becomes 1234 hundredths and
    // goes out as "12.34". Otherwise a text such as "1.2.3" goes out as "001.002.003".
    if (type == kDottedScanType && s.LastScanVariant() != 0) {
        if (allTypes) {
            const qint64 hundredths = std::llround(value.toDouble() * 100.0);
            if (hundredths < 0 || hundredths > 9999)
                throw A::EAnswerOverflow("search result");
            return ZeroPadded(int(hundredths / 100), 2) + '.' + ZeroPadded(int(hundredths % 100), 2);
        }
        QByteArrayList groups;
        for (const QString& group : value.toString().split(QLatin1Char('.')))
            groups << ZeroPadded(group.toInt(), 3);
        return groups.join('.');
    }
    const qint64 stored = value.toLongLong();
    // The all-types variant uses narrower fields when the value fits them: a serial number of at
    // most 99999 takes 5 characters instead of 9, and an offset from 0 to 9999 takes 4 instead of
    // 5.
    const bool fitsNarrow = stored >= 0 && stored <= 9999;
    switch (type) {
        case kSerialScanType:
            return A::Int(stored, allTypes && stored <= 99999 ? 5 : 9);
        case kOffsetScanType:
            return A::Int(stored, allTypes && fitsNarrow ? 4 : 5);
        case kFloatScanType:
            // Width 1, so any value outside 0 to 9 raises EAnswerOverflow.
            return A::Int(stored, 1);
        default:
            return A::Int(stored, 5);
    }
}

void AddPasswordRows(TSimRequestTable& t) {
    using SimRequestRows::Read;
    using SimRequestRows::TankInt;
    using SimRequestRows::TankWrite;
    Read(
        t, "Z0", [](TSim& s, TReq&) { s.ReadPasswordActive(); },
        [](const TSim& s, const TReq&) { return A::Int(s.PasswordActive() > 0 ? 1 : 0, 1); });
    Read(
        t, "Z1", [](TSim& s, TReq&) { s.ReadAccessStatus(); },
        [](const TSim& s, const TReq&) { return A::Int(s.AccessStatus(), 1); });
    Read(
        t, "Z2", [](TSim& s, TReq&) { s.ReadPasswordChallenge(); },
        [](const TSim& s, const TReq&) { return A::Int(s.PasswordChallenge(), 5); });
    // A level-0 check carries only the response to the challenge; the unit holds the password, so
    // it recognises the response of that password and of no other.
    t.push_back({TSimRequestPattern("Z3={D}={v5}"),
                 [](TSim& s, TReq& r) {
                     // Builds the expected response from the current challenge and the stored
                     // password, then sets EnteredPassword to the stored password, or to a value
                     // one higher that is sure to differ, so that CheckPassword sees a match or a
                     // mismatch.
                     if (r.Int(0) == 0) {
                         const bool matches = TTamoServiceProtokoll::PasswordResponse(
                                                  s.PasswordChallenge(), s.StoredPassword) == r.Int(1);
                         s.EnteredPassword = matches ? s.StoredPassword : s.StoredPassword + 1;
                     }
                     // Runs for every level; only level 0 first prepares EnteredPassword.
                     s.CheckPassword(r.Int(0), r.Int(1));
                 },
                 [](const TSim& s, const TReq&) { return s.PasswordAccepted() ? kOk : kPasswordRefused; }});
    t.push_back(
        {TSimRequestPattern("Z4={*}"), [](TSim& s, TReq& r) { s.ChangePassword(r.Text); },
         [](const TSim& s, const TReq&) { return s.NewPasswordAccepted() ? kOk : kPasswordRefused; }});
    // Answers with the access status after the write, not with an echo of the request line.
    t.push_back({TSimRequestPattern("Z5={D}"), [](TSim& s, TReq& r) { s.SetAccessStatus(r.Int(0)); },
                 [](const TSim& s, const TReq&) { return "Z5=" + A::Int(s.AccessStatus(), 1); }});
    Read(
        t, "Z6", [](TSim& s, TReq&) { s.ReadPasswordLockTime(); },
        [](const TSim& s, const TReq&) { return A::Int(s.PasswordLockTime(), 5); });
}
}  // namespace

namespace SimRequestRows {

void Read(TSimRequestTable& table, const char* pattern, TSimRequestRow::TCall call,
          std::function<QByteArray(const TSim&, const TReq&)> value) {
    // Wraps the value so that every read answers with its request line, '=' and the value.
    table.push_back(
        {TSimRequestPattern(pattern), std::move(call),
         [value = std::move(value)](const TSim& s, const TReq& r) { return A::Echo(r, value(s, r)); }});
}

void Command(TSimRequestTable& table, const char* pattern, TSimRequestRow::TCall call) {
    // The answer function is left empty.
    table.push_back({TSimRequestPattern(pattern), std::move(call), {}});
}

// Member pointers let one helper cover each tank read: the read is called with the request's tank,
// and the value is taken from the TTamoServiceProtokoll side with the same tank.
void TankInt(TSimRequestTable& table, const char* pattern, void (TSim::*read)(int),
             int (TTamoServiceProtokoll::*value)(int) const, int width) {
    Read(
        table, pattern, [read](TSim& s, TReq& r) { (s.*read)(r.Tank); },
        [value, width](const TSim& s, const TReq& r) { return A::Int((s.*value)(r.Tank), width); });
}

void TankWrite(TSimRequestTable& table, const char* pattern, void (TSim::*write)(int, int)) {
    // The first number of the request is the value written to the request's tank.
    Command(table, pattern, [write](TSim& s, TReq& r) { (s.*write)(r.Tank, r.Int(0)); });
}

void AddControlUnit(TSimRequestTable& t) {
    Read(
        t, "RVI", [](TSim& s, TReq&) { s.ReadVersionInfo(); },
        [](const TSim& s, const TReq&) {
            // A 4-character version text gets 7 trailing blanks before the 'V'.
            return s.VersionText().left(kVersionTextWidth).leftJustified(kVersionTextWidth).toLatin1() + 'V' +
                   A::Fixed(s.SoftwareVersion(), kVersionWidth, kVersionDecimals);
        });
    Read(
        t, "RVR", [](TSim& s, TReq&) { s.ReadRequiredVersion(); },
        [](const TSim& s, const TReq&) {
            return A::Fixed(s.RequiredVersion(), kVersionWidth, kVersionDecimals);
        });
    Read(
        t, "RH", [](TSim& s, TReq&) { s.ReadHostCode(); },
        [](const TSim& s, const TReq&) { return A::Int(s.HostCode(), 3); });
    Command(t, "PH={v3}", [](TSim& s, TReq& r) { s.WriteHostCode(r.Int(0)); });
    Read(
        t, "RCH", [](TSim& s, TReq&) { s.ReadHostPortParams(); },
        [](const TSim& s, const TReq&) { return PortText(s.HostPortParams()) + s.HostPortParams().Mode; });
    Command(t, "PCH={pp}", [](TSim& s, TReq& r) { s.WriteHostPortParams(CheckedPort(r.Port)); });
    Read(
        t, "RCS", [](TSim& s, TReq&) { s.ReadServicePortParams(); },
        [](const TSim& s, const TReq&) { return PortText(s.ServicePortParams()); });
    Command(t, "PCS={pp}", [](TSim& s, TReq& r) { s.WriteServicePortParams(CheckedPort(r.Port)); });
    Read(
        t, "RSP", [](TSim& s, TReq&) { s.ReadServicePortProto(); },
        [](const TSim& s, const TReq&) { return A::Int(s.ServicePortProto(), 3); });
    Command(t, "PSP={v3}", [](TSim& s, TReq& r) { s.WriteServicePortProto(r.Int(0)); });
    Read(
        t, "RA", [](TSim& s, TReq&) { s.ReadCommAdress(); },
        [](const TSim& s, const TReq&) { return A::Int(s.CommAdress(), 2); });
    Command(t, "PA={v2}", [](TSim& s, TReq& r) { s.WriteCommAdress(r.Int(0)); });
    Read(
        t, "RE", [](TSim& s, TReq&) { s.ReadExtPortFlag(); },
        [](const TSim& s, const TReq&) { return A::Int(s.ExtPortFlag(), 1); });
    Command(t, "PE={v1}", [](TSim& s, TReq& r) { s.WriteExtPortFlag(r.Int(0)); });
    Read(
        t, "RDT", [](TSim& s, TReq&) { s.ReadDateTime(); },
        [](const TSim& s, const TReq&) {
            return A::Int(s.DayOfWeek(), 1) + ' ' +
                   s.ControlUnitDateTime().toString(kDateTimeFormat).toLatin1();
        });
    Command(t, "PDT={dt}", [](TSim& s, TReq& r) { s.WriteDateTime(r.DateTime); });
    Read(
        t, "RDA", [](TSim& s, TReq&) { s.ReadDaylightSavingFlag(); },
        [](const TSim& s, const TReq&) { return A::Int(s.DaylightSavingFlag(), 1); });
    Command(t, "PDA={v1}", [](TSim& s, TReq& r) { s.WriteDaylightSavingFlag(r.Int(0)); });
    Read(
        t, "RSN", [](TSim& s, TReq&) { s.ReadSerialNo(); },
        [](const TSim& s, const TReq&) { return SerialNoText(s); });
    // The 5-character field loses its padding blanks when turned back into text: "PSN=  123"
    // stores "123".
    Command(t, "PSN={v5}", [](TSim& s, TReq& r) { s.WriteSerialNo(QString::number(r.Int(0))); });
    Read(
        t, "RRF", [](TSim& s, TReq&) { s.ReadRFModeFlag(); },
        [](const TSim& s, const TReq&) { return A::Int(s.RFModeFlag(), 1); });
    // Switching the radio mode or the probe protocol restarts the unit, which says so with "RESET".
    t.push_back({TSimRequestPattern("PRF={v1}"),
                 [](TSim& s, TReq& r) {
                     // Compared before the write; afterwards the flag would always equal the
                     // request and no "RESET" would be sent.
                     r.Restart = s.RFModeFlag() != r.Int(0);
                     s.WriteRFModeFlag(r.Int(0));
                 },
                 [](const TSim&, const TReq& r) { return r.Restart ? kReset : kOk; }});
    Read(
        t, "RRT", [](TSim& s, TReq&) { s.ReadRFTimeout(); },
        [](const TSim& s, const TReq&) { return A::Int(s.RFTimeout(), 2); });
    Command(t, "PRT={v2}", [](TSim& s, TReq& r) { s.WriteRFTimeout(r.Int(0)); });
    Read(
        t, "RRD", [](TSim& s, TReq&) { s.ReadRFDeliveryFlag(); },
        [](const TSim& s, const TReq&) { return A::Int(s.RFDeliveryFlag(), 1); });
    Command(t, "PRD={v1}", [](TSim& s, TReq& r) { s.WriteRFDeliveryFlag(r.Int(0)); });
    Read(
        t, "RPP", [](TSim& s, TReq&) { s.ReadProbeProtocolType(); },
        [](const TSim& s, const TReq&) { return A::Int(s.ProbeProtocolType(), 3); });
    t.push_back({TSimRequestPattern("PPP={v3}"),
                 [](TSim& s, TReq& r) {
                     // The same order as for the radio mode: compare first, then write.
                     r.Restart = s.ProbeProtocolType() != r.Int(0);
                     s.WriteProbeProtocolType(r.Int(0));
                 },
                 [](const TSim&, const TReq& r) { return r.Restart ? kReset : kOk; }});
    // The pattern starts with a tab, which the pattern reader takes as a literal character like
    // any other.
    Command(t, "\tprt={d}", [](TSim& s, TReq& r) { s.SetProtocolOverride(r.Int(0)); });
}

void AddScanAlarmPassword(TSimRequestTable& t) {
    Read(
        t, "RSC", [](TSim& s, TReq&) { s.ReadScanState(); },
        [](const TSim& s, const TReq&) { return A::Int(s.ScanState(), 1); });
    Command(t, "PSC={d}", [](TSim& s, TReq& r) { s.StartProbeScan(r.Int(0)); });
    // The letter's position in the probe-letter list is passed as the probe type.
    Command(t, "PSC{x}={d}", [](TSim& s, TReq& r) { s.StartProbeScanForType(r.Int(0), r.ProbeType); });
    Read(
        t, "RT{t}E", [](TSim& s, TReq& r) { s.ReadScanResult(r.Tank); },
        [](const TSim& s, const TReq& r) { return ScanResultText(s, r.Tank); });
    TankWrite(t, "PT{t}Z={d}", &TSim::TestTankAlarm);
    Command(t, "PT{t}Z{x}={v3}", [](TSim& s, TReq& r) { s.TestSensorAlarm(r.Tank, r.ProbeType, r.Int(0)); });
    AddPasswordRows(t);
}

}  // namespace SimRequestRows

const TSimRequestTable& SimRequestTable() {
    // Built once, on the first call. FindSimRequest tries the groups in this order, so when two
    // patterns match the same line, the earlier group wins.
    static const TSimRequestTable table = [] {
        TSimRequestTable t;
        SimRequestRows::AddControlUnit(t);
        SimRequestRows::AddScanAlarmPassword(t);
        SimRequestRows::AddMeasuredValues(t);
        SimRequestRows::AddTankSettings(t);
        SimRequestRows::AddTankTables(t);
        SimRequestRows::AddIOBoxes(t);
        return t;
    }();
    return table;
}

const TSimRequestRow* FindSimRequest(const QByteArray& line, TSimRequest& request) {
    // The first matching row wins. Failed matches leave `request` untouched, so after a nullptr
    // return it still holds what the caller passed in.
    for (const TSimRequestRow& row : SimRequestTable()) {
        if (row.Pattern.Match(line, request))
            return &row;
    }
    return nullptr;
}
