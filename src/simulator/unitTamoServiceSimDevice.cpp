// The simulated control unit: answering, version gates, the control unit's own settings,
// the probe search and the password dialogue. Tank tables, measured values, tank and probe settings
// and the I/O boxes have files of their own.
#include "unitTamoServiceSimDevice.h"

#include <QDate>

#include "TamoDomain.h"
#include "unitPasswordTools.h"

namespace {

// A serial number may have at most this many digits once leading zeros are stripped.
constexpr int kSerialNoDigits = 5;
// Protocol override modes run from 0 to kMaxOverrideMode.
constexpr int kMaxOverrideMode = 2;
// Values of AccessStatus; setting the date and changing the password both need kReadWrite.
constexpr int kReadWrite = 1;
constexpr int kReadOnly = 0;
// The level checked against the stored user password; any other level needs the super password.
constexpr int kUserLevel = 0;

// What a search finds on every terminal, by scan type (type 1 adds the terminal's index).
constexpr int kScanSerialBase = 5000;
// Results of the general search that are equal on every tank: scan type 2 gives kScanDotted, 3
// gives kScanOffset and 4 gives kScanFloats. Probe type 0 shares the serial base and offset.
constexpr int kScanDotted = 100;
constexpr int kScanOffset = 1800;
constexpr int kScanFloats = 2;
// Result of a type-2 search for one probe type, whatever that type is.
constexpr int kScanDottedForType = 1000000;

// Serial base and offset reported by a search for one probe type; types whose entries are zero
// report 0.
struct TProbeScanBase {
    int SerialBase;
    int Offset;
};
// By probe type 0..8.
constexpr TProbeScanBase kProbeScanBases[TTamoDataImage::kProbeTypeCount] = {{kScanSerialBase, kScanOffset},
                                                                             {22000, 400},
                                                                             {24000, 400},
                                                                             {26000, 400},
                                                                             {0, 0},
                                                                             {0, 0},
                                                                             {0, 0},
                                                                             {0, 0},
                                                                             {0, 0}};
// The search variants of one probe type follow the type, as the protocol object numbers them.
constexpr int kFirstTypeScanVariant = 2;
}  // namespace

namespace {

// One plain unit setting: its read and write labels, the oldest firmware that knows it, and the
// image field that holds it, reached through a member pointer.
struct TUnitSettingEntry {
    const char* ReadLabel;
    const char* WriteLabel;
    TFirmwareVersion Since;  // {}: from the first firmware on
    int TTamoDataImage::*Field;
};

// In the order of TUnitSetting.
constexpr TUnitSettingEntry kUnitSettings[] = {
    {"RSP", "PSP", {}, &TTamoDataImage::ServicePortProto},
    {"RE", "PE", {}, &TTamoDataImage::ExtPortFlag},
    {"RDA", "PDA", {}, &TTamoDataImage::DaylightSavingFlag},
    {"RRF", "PRF", FirmwareGate::Radio, &TTamoDataImage::RFModeFlag},
    {"RRT", "PRT", FirmwareGate::Radio, &TTamoDataImage::RFTimeout},
    {"RRD", "PRD", FirmwareGate::RadioDelivery, &TTamoDataImage::RFDeliveryFlag},
    {"RPP", "PPP", FirmwareGate::ProbeSettings, &TTamoDataImage::ProbeProtocolType},
};

}  // namespace

void TTamoServiceSimDevice::ReadPlainSetting(TUnitSetting setting) {
    // The table is indexed by the enum value, so an entry out of order would answer under another
    // label and write another field.
    const TUnitSettingEntry& entry = kUnitSettings[size_t(setting)];
    // The value already sits in the image, so a read only answers. A firmware that is too old is
    // refused at once through Supports.
    if (Supports(entry.Since, QLatin1String(entry.ReadLabel)))
        Complete(QLatin1String(entry.ReadLabel));
}

void TTamoServiceSimDevice::WritePlainSetting(TUnitSetting setting, int value) {
    const TUnitSettingEntry& entry = kUnitSettings[size_t(setting)];
    if (!Supports(entry.Since, QLatin1String(entry.WriteLabel)))
        return;
    // The image changes only after the version check has passed.
    Image().*entry.Field = value;
    Complete(QLatin1String(entry.WriteLabel));
}

// Starts with read/write access and passwords accepted, with per-tank defaults for tanks
// 1..kTankCount (the arrays are indexed by tank number). It sets up three timers: a single-shot
// answer delay, a single-shot scan duration and a repeating lock tick.
TTamoServiceSimDevice::TTamoServiceSimDevice(QObject* owner) : TTamoServiceProtokoll(owner) {
    SetIsSimulation(true);
    TTamoDataImage& image = Image();
    image.HostPortParams = {1200, 8, 'N', 1, 'D'};
    image.ServicePortParams = {1200, 8, 'N', 1, ' '};
    image.RFTimeout = 1;
    image.ProbeProtocolType = 1;
    image.SerialNo = QStringLiteral("123");
    for (int tank = 1; tank <= TTamoDataImage::kTankCount; ++tank) {
        image.RefTemperature[size_t(tank)] = 15.0;
        image.DeliveryThreshold[size_t(tank)] = 1.0;
        image.DataSource[size_t(tank)] = 1;
        image.TankTableType[size_t(tank)] = 1;
    }
    image.AccessStatus = kReadWrite;
    image.PasswordAccepted = true;
    image.NewPasswordAccepted = true;

    m_AnswerTimer.setSingleShot(true);
    m_AnswerTimer.setInterval(kAnswerDelayMs);
    connect(&m_AnswerTimer, &QTimer::timeout, this, &TTamoServiceSimDevice::AnswerTimerFired);
    m_ScanTimer.setSingleShot(true);
    m_ScanTimer.setInterval(kScanDurationMs);
    connect(&m_ScanTimer, &QTimer::timeout, this, &TTamoServiceSimDevice::ScanTimerFired);
    m_LockTimer.setInterval(kLockTickMs);
    connect(&m_LockTimer, &QTimer::timeout, this, &TTamoServiceSimDevice::LockTimerTick);
}

TTamoServiceSimDevice::~TTamoServiceSimDevice() {
    m_AnswerTimer.stop();
    m_ScanTimer.stop();
    m_LockTimer.stop();
}

// An invalid tank gets a shared empty table instead of an index outside m_DeviceTable.
const TTamoServiceSimDevice::TDeviceTable& TTamoServiceSimDevice::DeviceTable(int tank) const {
    static const TDeviceTable kEmpty;
    return IsValidTank(tank) ? m_DeviceTable[size_t(tank)] : kEmpty;
}

// ---------------------------------------------------------------------------------------------
// Answering

void TTamoServiceSimDevice::Complete(const QString& name, int code) {
    // Every answer goes through the delay timer. start() restarts a running timer, so a second
    // request before the first fires leaves a single answer carrying the last name and code.
    SetLastCommandName(name);
    SetLastError(code);
    m_AnswerTimer.start();
}

// Unlike Complete, a refusal is reported at once, not through the answer timer.
void TTamoServiceSimDevice::Refuse(const QString& name, int code) {
    // The label lets the error message name the refused request, as after a real exchange.
    ReportError(code, name);
}

// The handler is chosen by LastError when the timer fires, so it follows the last Complete before
// that moment.
void TTamoServiceSimDevice::AnswerTimerFired() {
    m_AnswerTimer.stop();
    // A copy: the handler may well point the events elsewhere before it returns.
    const TNotifyEvent handler = LastError() != ResultCode::Ok ? OnRequestFailed : OnRequestDone;
    if (handler)
        handler(this);
}

// A failed version check refuses with InvalidCommand, the way an older unit answers a command it
// does not know.
bool TTamoServiceSimDevice::Supports(TFirmwareVersion minimumVersion, const QString& name) {
    if (SoftwareAtLeast(minimumVersion))
        return true;
    Refuse(name, ResultCode::InvalidCommand);
    return false;
}

// The simulator takes tank and index numbers as they come, but an index outside the image is
// answered as the unit would, not written to.
bool TTamoServiceSimDevice::TankOk(int tank, const QString& name) {
    // Unlike a version refusal, a bad tank is a regular delayed answer carrying InvalidTank.
    if (IsValidTank(tank))
        return true;
    Complete(name, ResultCode::InvalidTank);
    return false;
}

// The caller passes the result of its own range check; a failed check is answered with
// InvalidParameter.
bool TTamoServiceSimDevice::IndexOk(bool ok, const QString& name) {
    if (!ok)
        Complete(name, ResultCode::InvalidParameter);
    return ok;
}

bool TTamoServiceSimDevice::ProbeOk(int tank, int probeType, const QString& name) {
    // The && stops at a bad tank, so exactly one error answer goes out.
    return TankOk(tank, name) && IndexOk(probeType >= 0 && probeType < TTamoDataImage::kProbeTypeCount, name);
}

bool TTamoServiceSimDevice::Writable(const QString& name) {
    // Any AccessStatus other than kReadWrite counts as write-protected.
    if (Image().AccessStatus == kReadWrite)
        return true;
    Complete(name, ResultCode::WriteProtected);
    return false;
}

void TTamoServiceSimDevice::SetProtocolOverride(int mode) {
    // A mode outside 0..2 throws instead of answering; an accepted mode changes nothing in the
    // image.
    if (mode < 0 || mode > kMaxOverrideMode)
        throw Exception(QStringLiteral("Illegal Parameter"));
    Complete(QStringLiteral("Override Protocol"));
}

// ---------------------------------------------------------------------------------------------
// Control unit

void TTamoServiceSimDevice::ReadVersionInfo() {
    // The version text is fixed and is filled in before the answer.
    Image().VersionText = QStringLiteral("TM-Sim");
    Complete(QStringLiteral("RVI"));
}

void TTamoServiceSimDevice::ReadRequiredVersion() {
    Image().RequiredVersion = kSimulatedRequiredVersion;
    Complete(QStringLiteral("RVR"));
}

// Host code, port parameters and serial number are already in the image, so reading them only
// answers.
void TTamoServiceSimDevice::ReadHostCode() {
    Complete(QStringLiteral("RH"));
}

void TTamoServiceSimDevice::WriteHostCode(int hostCode) {
    Image().HostCode = hostCode;
    // Setting a host code marks the host port mode 'D', and setting port parameters marks it 'C',
    // so the mode shows which of the two was written last.
    Image().HostPortParams.Mode = 'D';
    Complete(QStringLiteral("PH"));
}

void TTamoServiceSimDevice::ReadHostPortParams() {
    Complete(QStringLiteral("RCH"));
}

void TTamoServiceSimDevice::WriteHostPortParams(const TPortParams& params) {
    Image().HostPortParams = params;
    // The Mode carried in `params` is overwritten.
    Image().HostPortParams.Mode = 'C';
    Complete(QStringLiteral("PCH"));
}

void TTamoServiceSimDevice::ReadServicePortParams() {
    Complete(QStringLiteral("RCS"));
}

void TTamoServiceSimDevice::WriteServicePortParams(const TPortParams& params) {
    Image().ServicePortParams = params;
    Complete(QStringLiteral("PCS"));
}

void TTamoServiceSimDevice::ReadServicePortProto() {
    ReadPlainSetting(TUnitSetting::ServicePortProto);
}

void TTamoServiceSimDevice::WriteServicePortProto(int proto) {
    WritePlainSetting(TUnitSetting::ServicePortProto, proto);
}

void TTamoServiceSimDevice::ReadCommAdress() {
    // The unit has no communication address. Both directions answer NotSupported through the
    // normal delayed path, so OnRequestFailed fires.
    Complete(QStringLiteral("RA"), ResultCode::NotSupported);
}

void TTamoServiceSimDevice::WriteCommAdress(int) {
    Complete(QStringLiteral("PA"), ResultCode::NotSupported);
}

void TTamoServiceSimDevice::ReadExtPortFlag() {
    ReadPlainSetting(TUnitSetting::ExtPort);
}

void TTamoServiceSimDevice::WriteExtPortFlag(int flag) {
    WritePlainSetting(TUnitSetting::ExtPort, flag);
}

QDateTime TTamoServiceSimDevice::SimulatedDateTime() const {
    // The offset is 0 until a date is written, so the unit starts on the computer's time.
    return QDateTime::currentDateTime().addMSecs(m_ClockOffsetMs);
}

void TTamoServiceSimDevice::ReadDateTime() {
    const QDateTime now = SimulatedDateTime();
    const QTime time = now.time();
    // Milliseconds are cut off, so the image holds whole seconds.
    Image().ControlUnitDateTime = QDateTime(now.date(), QTime(time.hour(), time.minute(), time.second()));
    Image().DayOfWeek = now.date().dayOfWeek();
    Complete(QStringLiteral("RDT"));
}

// The unit's clock runs on from the time set, alongside the computer's, so a set clock reads back.
void TTamoServiceSimDevice::WriteDateTime(const QDateTime& value) {
    if (!Writable(QStringLiteral("PDT")))
        return;
    // An invalid value leaves the clock and the image as they were, yet still answers PDT.
    if (value.isValid()) {
        // Example: with the computer at 10:00:00 and a value of 12:30:00 the same day, the offset
        // is 9,000,000 ms, so a read five minutes later shows 12:35:00.
        m_ClockOffsetMs = QDateTime::currentDateTime().msecsTo(value);
        const QTime time = value.time();
        Image().ControlUnitDateTime =
            QDateTime(value.date(), QTime(time.hour(), time.minute(), time.second()));
        Image().DayOfWeek = value.date().dayOfWeek();
    }
    Complete(QStringLiteral("PDT"));
}

void TTamoServiceSimDevice::ReadDaylightSavingFlag() {
    ReadPlainSetting(TUnitSetting::DaylightSaving);
}

void TTamoServiceSimDevice::WriteDaylightSavingFlag(int flag) {
    WritePlainSetting(TUnitSetting::DaylightSaving, flag);
}

void TTamoServiceSimDevice::ReadSerialNo() {
    Complete(QStringLiteral("RSN"));
}

void TTamoServiceSimDevice::WriteSerialNo(const QString& serialNo) {
    // The text is trimmed, empty text becomes "0", and leading zeros are removed while the last
    // digit is kept. So " 00420 " becomes "420", "000" becomes "0", and "0012345" passes the
    // five-digit check as "12345".
    QString digits = serialNo.trimmed();
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    while (digits.size() > 1 && digits[0] == QLatin1Char('0')) digits.remove(0, 1);
    // Both checks run before the image is touched.
    CheckArgument(digits.size() <= kSerialNoDigits);
    for (const QChar c : digits) CheckArgument(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    Image().SerialNo = digits;
    Complete(QStringLiteral("PSN"));
}

void TTamoServiceSimDevice::ReadRFModeFlag() {
    ReadPlainSetting(TUnitSetting::RFMode);
}

void TTamoServiceSimDevice::WriteRFModeFlag(int flag) {
    WritePlainSetting(TUnitSetting::RFMode, flag);
}

void TTamoServiceSimDevice::ReadRFTimeout() {
    ReadPlainSetting(TUnitSetting::RFTimeout);
}

void TTamoServiceSimDevice::WriteRFTimeout(int timeout) {
    WritePlainSetting(TUnitSetting::RFTimeout, timeout);
}

void TTamoServiceSimDevice::ReadRFDeliveryFlag() {
    ReadPlainSetting(TUnitSetting::RFDelivery);
}

void TTamoServiceSimDevice::WriteRFDeliveryFlag(int flag) {
    WritePlainSetting(TUnitSetting::RFDelivery, flag);
}

void TTamoServiceSimDevice::ReadProbeProtocolType() {
    ReadPlainSetting(TUnitSetting::ProbeProtocol);
}

void TTamoServiceSimDevice::WriteProbeProtocolType(int type) {
    WritePlainSetting(TUnitSetting::ProbeProtocol, type);
}

// ---------------------------------------------------------------------------------------------
// Probe search and alarm tests

void TTamoServiceSimDevice::StartScan(int scanType, quint8 variant) {
    // ScanState holds the scan type for kScanDurationMs, then ScanTimerFired resets it to 0. A new
    // search restarts that period.
    Image().ScanState = scanType;
    SetLastScan(scanType, variant);
    m_ScanTimer.start();
}

void TTamoServiceSimDevice::ScanTimerFired() {
    m_ScanTimer.stop();
    Image().ScanState = 0;
}

void TTamoServiceSimDevice::StartProbeScan(int scanType) {
    // Type 1 numbers the tanks from the base, so tank 1 gets 5000 and tank 3 gets 5002. Types 2 to
    // 4 put the same value in every tank. Any other type leaves the previous results and still
    // starts the scan.
    for (int tank = 1; tank <= TTamoDataImage::kTankCount; ++tank) {
        int& result = Image().ScanResult[size_t(tank)];
        switch (scanType) {
            case 1:
                result = kScanSerialBase + tank - 1;
                break;
            case 2:
                result = kScanDotted;
                break;
            case 3:
                result = kScanOffset;
                break;
            case 4:
                result = kScanFloats;
                break;
            default:
                break;
        }
    }
    // The general search always records variant 1.
    StartScan(scanType, 1);
    Complete(QStringLiteral("PSC"));
}

void TTamoServiceSimDevice::StartProbeScanForType(int scanType, int probeType) {
    const QString name = QStringLiteral("PSCx");
    // A probe type outside 0..kProbeTypeCount-1 answers InvalidParameter and starts no search, so
    // the results stay as they were.
    if (!IndexOk(probeType >= 0 && probeType < TTamoDataImage::kProbeTypeCount, name))
        return;
    // Read only after the range check. A search not of LOMS kind records variant probeType +
    // kFirstTypeScanVariant, so probe type 1 records 3.
    const TProbeScanBase& base = kProbeScanBases[probeType];
    for (int tank = 1; tank <= TTamoDataImage::kTankCount; ++tank) {
        int& result = Image().ScanResult[size_t(tank)];
        switch (scanType) {
            case 1:
                // For probe type 2, tank 2 reads 24001. Types 4 to 8 have base 0, so type 1 gives
                // tank - 1.
                result = base.SerialBase + tank - 1;
                break;
            case 2:
                result = kScanDottedForType;
                break;
            case 3:
                result = base.Offset;
                break;
            case 4:
                result = kScanFloats;
                break;
            default:
                break;
        }
    }
    // A LOMS search leaves the variant as it was, so the results of the search before it stay
    // readable.
    StartScan(scanType,
              IsLomsKind(probeType) ? quint8(LastScanVariant()) : quint8(probeType + kFirstTypeScanVariant));
    Complete(name);
}

void TTamoServiceSimDevice::ReadScanState() {
    const QString name = QStringLiteral("RSC");
    // Older firmware refuses the request outright.
    if (!Supports(FirmwareGate::ScanState, name))
        return;
    // A radio installation reports its search differently.
    Complete(name, Image().RFModeFlag > 0 ? ResultCode::NotSupported : ResultCode::Ok);
}

void TTamoServiceSimDevice::ReadScanResult(int tank) {
    // Results stay as the last search left them; reading only checks the tank.
    if (TankOk(tank, QStringLiteral("RT_E")))
        Complete(QStringLiteral("RT_E"));
}

void TTamoServiceSimDevice::TestTankAlarm(int tank, int) {
    // The alarm tests check firmware and indices, then answer. The last argument is ignored and
    // nothing in the image changes.
    const QString name = QStringLiteral("PT_Z");
    if (Supports(FirmwareGate::TankAlarmTest, name) && TankOk(tank, name))
        Complete(name);
}

void TTamoServiceSimDevice::TestSensorAlarm(int tank, int probeType, int) {
    const QString name = QStringLiteral("PT_Zx");
    if (Supports(FirmwareGate::ProbeSettings, name) && ProbeOk(tank, probeType, name))
        Complete(name);
}

// ---------------------------------------------------------------------------------------------
// Passwords. None of the values is ever logged.

// Any stored password but 0 switches the protection on; the unit reports a flag, not the password.
void TTamoServiceSimDevice::ReadPasswordActive() {
    // PasswordActive is refreshed only here, and CheckPassword decides by this stored flag. The
    // flag therefore reflects the stored password as of the last Z0 read.
    Image().PasswordActive = StoredPassword != 0 ? 1 : 0;
    Complete(QStringLiteral("Z0"));
}

void TTamoServiceSimDevice::ReadAccessStatus() {
    Complete(QStringLiteral("Z1"));
}

void TTamoServiceSimDevice::ReadPasswordChallenge() {
    Complete(QStringLiteral("Z2"));
}

// The key names the unit's own date, the one the password dialog reads from it.
std::optional<int> TTamoServiceSimDevice::CurrentSuperPassword() const {
    return PasswordTools::SuperPassword(
        PasswordTools::ConfigurationKey(SerialNo(), SoftwareVersion(), SimulatedDateTime().date()));
}

void TTamoServiceSimDevice::CheckPassword(int level, int response) {
    TTamoDataImage& image = Image();
    bool accepted = false;
    // While a lock time is running, nothing is accepted, not even the right password.
    if (image.PasswordLockTime == 0) {
        if (level == kUserLevel) {
            // The user level compares the entered password with the stored one; `response` plays
            // no part.
            accepted = EnteredPassword == StoredPassword;
        } else if (image.PasswordActive >= 1) {
            // Without the service secret no super password exists, so every one is wrong.
            const std::optional<int> super = CurrentSuperPassword();
            accepted = super && *super == response;
        }
    }
    // With protection off, any check grants read/write access, but PasswordAccepted still tells
    // whether the password matched. A success clears the failure count and any lock.
    if (accepted || image.PasswordActive <= 0) {
        image.AccessStatus = kReadWrite;
        image.PasswordAccepted = accepted;
        m_FailedChecks = 0;
        image.PasswordLockTime = 0;
        m_LockTimer.stop();
    } else {
        image.AccessStatus = kReadOnly;
        image.PasswordAccepted = false;
        ++m_FailedChecks;
        // The kRefusalsBeforeLock-th failure starts the lock at kLockTimeS. Each failure after
        // that asks the next tick to add kLockExtensionS.
        if (m_FailedChecks == kRefusalsBeforeLock) {
            image.PasswordLockTime = kLockTimeS;
            m_LockTimer.start();
        } else if (m_FailedChecks > kRefusalsBeforeLock) {
            m_LockExtend = true;
            m_LockTimer.start();
        }
    }
    Complete(QStringLiteral("Z3"));
}

void TTamoServiceSimDevice::LockTimerTick() {
    TTamoDataImage& image = Image();
    // A lock that has run out stops the ticking.
    if (image.PasswordLockTime <= 0) {
        m_LockTimer.stop();
        image.PasswordLockTime = 0;
    } else if (m_LockExtend) {
        m_LockExtend = false;
        image.PasswordLockTime += kLockExtensionS;
    } else {
        // On every other tick, one is taken off the remaining lock time.
        --image.PasswordLockTime;
    }
}

// A change is taken with read/write access only, and only as a sound change text answering the
// unit's current challenge.
void TTamoServiceSimDevice::ChangePassword(const QString& text) {
    TTamoDataImage& image = Image();
    // ReadChangeText yields nothing for text it cannot read, and such a change is refused like one
    // with a wrong challenge. Either way Z4 answers, with the outcome in NewPasswordAccepted.
    const std::optional<PasswordTools::TPasswordChange> change = PasswordTools::ReadChangeText(text);
    image.NewPasswordAccepted =
        change && change->Challenge == image.PasswordChallenge && image.AccessStatus == kReadWrite;
    if (image.NewPasswordAccepted)
        StoredPassword = change->NewPassword;
    Complete(QStringLiteral("Z4"));
}

void TTamoServiceSimDevice::SetAccessStatus(int value) {
    // Only a drop to read-only is taken. Any other value leaves access as it is and still answers,
    // so write access comes back only through CheckPassword.
    if (value == kReadOnly)
        Image().AccessStatus = kReadOnly;
    Complete(QStringLiteral("Z5"));
}

void TTamoServiceSimDevice::ReadPasswordLockTime() {
    // The lock time is read from the image, where CheckPassword and LockTimerTick keep it.
    Complete(QStringLiteral("Z6"));
}
