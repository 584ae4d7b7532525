/*
 * Drives the request-answer exchange of the service protocol over a line-based transport. Each
 * Request or Write call checks its arguments, refuses while an exchange is open, fills a request
 * slot and sends one line. Answers arrive in HandleLine, which walks a small state machine (idle,
 * request, read-back, override) and parses each line through a per-kind table of parse and verify
 * functions. A write is confirmed by sending a read command from the ReadBack slot and comparing
 * the result. A plain "ERROR" may first switch the unit's protocol mode through the Override slot,
 * once per request, and repeats are bounded by Tries.
 */
#include "unitTamoServiceProtokoll.h"

#include <QLocale>
#include <QLoggingCategory>
#include <cmath>

#include "FormTamoServiceprotoLanguage.h"
#include "StringTools.h"

Q_LOGGING_CATEGORY(lcProtocol, "tamo.protocol")

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kOk = QStringLiteral("OK");
const QString kIllegalParameter = QStringLiteral("Illegal Parameter");
const QString kImplementationIncomplete = QStringLiteral("Internal Error: Implementation incomplete.");
}  // namespace

// Routes the transport's line, repeat and time-out callbacks into the state machine. The Override
// slot is built once here and reused, since every automatic mode switch sends the same "\tprt=1";
// its repeat count is reset each time it is used.
TTamoServiceProtokoll::TTamoServiceProtokoll(QObject* owner) : TTermCharProtokoll(owner) {
    OnLineReceived = [this](QObject*, const QString& line) { HandleLine(line); };
    OnRepeat = [this](QObject*) { HandleTransportRepeat(); };
    OnTimeOut = [this](QObject*) { HandleTransportTimeOut(); };
    BuildRequest(Override, QStringLiteral("\tprt=1"), kOverrideTimeOutMs, false,
                 QStringLiteral("Override Protocol"), kOverrideKind);
}

TTamoServiceProtokoll::~TTamoServiceProtokoll() {
    // Nothing may reach a page once the connection is being torn down.
    OnRequestDone = nullptr;
    OnRequestFailed = nullptr;
    OnRequestRepeat = nullptr;
    // The slots hold their own copies of the handlers captured by BuildRequest, so they are
    // dropped as well.
    Current = TRequest();
    ReadBack = TRequest();
    Override = TRequest();
}

// ---------------------------------------------------------------------------------------------
// Building and sending

void TTamoServiceProtokoll::BuildRequest(TRequest& slot, const QString& command, int timeOut, bool verify,
                                         const QString& name, int kind) {
    // Resetting the repeat count gives each new exchange the full number of tries. The three
    // handlers are copied as they stand now: failures later fire the slot's copy, while success
    // and repeats fire the current members.
    slot.Kind = kind;
    slot.Name = name;
    slot.Command = command;
    slot.RepeatCount = 0;
    slot.Verify = verify;
    slot.TimeOut = timeOut;
    slot.DoneHandler = OnRequestDone;
    slot.FailedHandler = OnRequestFailed;
    slot.RepeatHandler = OnRequestRepeat;
}

void TTamoServiceProtokoll::StartRequest(TRequest& slot) {
    // Cleared at each start, so m_ResetSeen only reflects a RESET answer of the new exchange.
    m_ResetSeen = false;
    if (m_State != StateIdle)
        throw EWriteBeforeAnswerException();
    // Each new request may try the protocol override once again.
    m_OverrideTried = false;
    m_State = StateRequest;
    SendRequest(slot);
}

void TTamoServiceProtokoll::EnsureIdle() const {
    // Checked before a request slot is rebuilt, so a refused call leaves the outstanding exchange intact.
    if (m_State != StateIdle)
        throw EWriteBeforeAnswerException();
}

void TTamoServiceProtokoll::SendRequest(TRequest& slot) {
    // Kept for messages about this exchange; ReportError overwrites it.
    m_LastCommandName = slot.Name;
    TimeOut = slot.TimeOut;
    // Only the very first request of the connection gets kFirstRequestExtraMs on top of its slot's
    // time-out. Every resend goes through here again and starts from the slot's own value.
    if (m_FirstRequest) {
        TimeOut += kFirstRequestExtraMs;
        m_FirstRequest = false;
    }
    SendLine(slot.Command + kCrLf);
}

// The tank check and EnsureIdle both run before ReqTank is set, so a refused call changes none of
// the request fields.
void TTamoServiceProtokoll::RequestTank(int tank, const QString& command, const QString& name, int kind) {
    if (!IsValidTank(tank))
        throw Exception(name + QStringLiteral(": Illegal Parameter - TankNum"));
    EnsureIdle();
    ReqTank = tank;
    BuildRequest(Current, command, ReadTimeOut, false, name, kind);
    StartRequest(Current);
}

void TTamoServiceProtokoll::RequestTankProbe(int tank, int probeType, const QString& name, int kind,
                                             const QString& command) {
    if (probeType < 0 || probeType > 8)
        throw Exception(name + QStringLiteral(": Illegal Parameter - ProbeType"));
    if (!IsValidTank(tank))
        throw Exception(name + QStringLiteral(": Illegal Parameter - TankNum"));
    EnsureIdle();
    // Set only after the idle check. RequestTank then repeats the tank and idle checks, which pass
    // the same way.
    ReqProbeType = probeType;
    RequestTank(tank, command, name, kind);
}

void TTamoServiceProtokoll::WriteTank(int tank, const QString& writeCommand, const QString& readName,
                                      int readKind, const QString& readBackCommand, const QString& writeName,
                                      int writeKind) {
    if (!IsValidTank(tank))
        throw Exception(writeName + QStringLiteral(": Illegal Parameter - TankNum"));
    EnsureIdle();
    ReqTank = tank;
    // The write goes out first with Verify set. Only after its OK answer does HandleLine send the
    // ReadBack slot and compare the answer through VerifyWrite of the write's kind.
    BuildRequest(Current, writeCommand, WriteTimeOut, true, writeName, writeKind);
    BuildRequest(ReadBack, readBackCommand, ReadTimeOut, false, readName, readKind);
    StartRequest(Current);
}

void TTamoServiceProtokoll::WriteTankProbe(int tank, int probeType, const QString& writeCommand,
                                           const QString& readName, int readKind,
                                           const QString& readBackCommand, const QString& writeName,
                                           int writeKind) {
    if (!IsValidTank(tank))
        throw Exception(writeName + QStringLiteral(": Illegal Parameter - TankNum"));
    EnsureIdle();
    ReqProbeType = probeType;
    WriteTank(tank, writeCommand, readName, readKind, readBackCommand, writeName, writeKind);
}

// Box numbers run from 1 to 8 and the box type is 0 or 1; each bad argument gets a message of its
// own.
void TTamoServiceProtokoll::RequestIOBox(int box, int boxType, const QString& name, int kind,
                                         const QString& command) {
    if (boxType != 0 && boxType != 1)
        throw Exception(name + QStringLiteral(": Illegal Parameter - IOBoxType"));
    if (box < 1 || box > 8)
        throw Exception(name + QStringLiteral(": Illegal Parameter - IOBoxNum"));
    EnsureIdle();
    ReqIOBox = box;
    ReqIOBoxType = boxType;
    BuildRequest(Current, command, ReadTimeOut, false, name, kind);
    StartRequest(Current);
}

void TTamoServiceProtokoll::WriteIOBox(int box, int boxType, const QString& writeCommand,
                                       const QString& readName, int readKind, const QString& readBackCommand,
                                       const QString& writeName, int writeKind) {
    // The same ranges as RequestIOBox, but one generic message covers any bad argument.
    if ((boxType != 0 && boxType != 1) || box < 1 || box > 8)
        throw Exception(kIllegalParameter);
    EnsureIdle();
    ReqIOBox = box;
    ReqIOBoxType = boxType;
    BuildRequest(Current, writeCommand, WriteTimeOut, true, writeName, writeKind);
    BuildRequest(ReadBack, readBackCommand, ReadTimeOut, false, readName, readKind);
    StartRequest(Current);
}

// Reports a failure without sending anything and without touching m_State. It fires the current
// OnRequestFailed rather than a slot's copy.
void TTamoServiceProtokoll::ReportError(int code, const QString& label) {
    // The label too: the message names the refused request, not the one answered before it.
    m_LastCommandName = label;
    m_LastError = code;
    Fire(OnRequestFailed);
}

// The caller picks the time-out here, unlike the tank and box requests, which always use
// ReadTimeOut.
void TTamoServiceProtokoll::RequestUnit(const QString& command, const QString& name, int kind, int timeOut) {
    EnsureIdle();
    BuildRequest(Current, command, timeOut, false, name, kind);
    StartRequest(Current);
}

void TTamoServiceProtokoll::WriteUnit(const QString& writeCommand, const QString& writeName, int writeKind,
                                      const QString& readCommand, int readKind, const QString& readName) {
    EnsureIdle();
    BuildRequest(Current, writeCommand, WriteTimeOut, true, writeName, writeKind);
    // Without a separate read name, the read command itself names the read-back in messages.
    BuildRequest(ReadBack, readCommand, ReadTimeOut, false, readName.isEmpty() ? readCommand : readName,
                 readKind);
    StartRequest(Current);
}

// Validation helpers for the command builders; each one throws Exception, so nothing is sent for a
// bad argument.
void TTamoServiceProtokoll::CheckTank(int tank, const QString& label) {
    if (!IsValidTank(tank))
        throw Exception(label + QStringLiteral(": Illegal Parameter - TankNum"));
}

void TTamoServiceProtokoll::CheckProbeType(int probeType, const QString& label) {
    if (probeType < 0 || probeType >= TTamoDataImage::kProbeTypeCount)
        throw Exception(label + QStringLiteral(": Illegal Parameter - ProbeType"));
}

void TTamoServiceProtokoll::CheckArgument(bool ok) {
    if (!ok)
        throw Exception(kIllegalParameter);
}

// For example 3.14159 with 2 decimals becomes "3.14", which is then padded on the left to the
// given width by StringTools::PadLeft.
QString TTamoServiceProtokoll::FixedField(double value, int decimals, int width) {
    return StringTools::PadLeft(QString::number(value, 'f', decimals), width);
}

// The sign is always written, "+" for zero, and any padding goes between the sign and the digits,
// the layout that ParseInteger and ParseFixed accept back. For example -2.5 with 1 decimal and
// width 5 gives "-" followed by "2.5" padded to five characters.
QString TTamoServiceProtokoll::SignedFixedField(double value, int decimals, int width) {
    return (value < 0.0 ? QStringLiteral("-") : QStringLiteral("+")) +
           FixedField(std::abs(value), decimals, width);
}

// Mode 0, 1 or 2 goes out as "\tprt=" plus the digit in the Current slot, parsed as a bare OK and
// not read back. m_OverrideActive is set only by the automatic switch in HandleLine, not here.
void TTamoServiceProtokoll::SetProtocolOverride(int mode) {
    if (mode < 0 || mode > 2)
        throw Exception(kIllegalParameter);
    EnsureIdle();
    BuildRequest(Current, QStringLiteral("\tprt=") + QString::number(mode), WriteTimeOut, false,
                 QStringLiteral("Override Protocol"), kOverrideKind);
    StartRequest(Current);
}

// ---------------------------------------------------------------------------------------------
// Answer handling

void TTamoServiceProtokoll::Fire(const TNotifyEvent& handler) {
    // A request without a handler simply ends without any notice.
    if (handler)
        handler(this);
}

// Maps the unit's own error answers onto result codes: "ERROR" gives PlainError (201), and "ERROR
// 1" to "ERROR 7" give 1 to 7. Anything else, such as "ERROR 8" or "ERROR 12", keeps the code the
// parser found.
int TTamoServiceProtokoll::MapErrorAnswer(const QString& answer, int parserCode) {
    if (answer == QLatin1String("ERROR"))
        return ResultCode::PlainError;
    if (answer.size() == 7 && answer.startsWith(QLatin1String("ERROR ")) && answer[6] >= QLatin1Char('1') &&
        answer[6] <= QLatin1Char('7'))
        return answer[6].unicode() - '0';
    return parserCode;
}

// Counts this failure on the slot and resends while the count stays below Tries, so a slot is sent
// at most Tries times. With Tries = 3, the first two failures resend and the third ends the
// exchange. A resend leaves the state as it is; otherwise the state becomes idle before the failed
// handler fires.
void TTamoServiceProtokoll::RepeatOrFail(TRequest& slot, const TNotifyEvent& failedHandler) {
    ++slot.RepeatCount;
    if (slot.RepeatCount < Tries) {
        Fire(OnRequestRepeat);
        SendRequest(slot);
    } else {
        m_State = StateIdle;
        Fire(failedHandler);
    }
}

void TTamoServiceProtokoll::HandleLine(const QString& line) {
    switch (m_State) {
        case StateIdle:
            return;  // nothing is awaited
        case StateRequest: {
            // Every answer is first parsed by the kind of the request; only a non-Ok code is then
            // checked against the unit's ERROR answers.
            int code = ParseAnswer(Current.Kind, line);
            if (code == ResultCode::Ok) {
                m_LastError = code;
                // Current.RepeatCount is not reset for the read-back, so a later resend of this
                // write keeps counting from where it stood.
                if (Current.Verify) {
                    m_State = StateReadBack;
                    SendRequest(ReadBack);
                } else {
                    // The state is idle before the handler runs, so the handler may start the next
                    // request without EnsureIdle refusing it.
                    m_State = StateIdle;
                    Fire(OnRequestDone);
                }
                return;
            }
            code = MapErrorAnswer(line, code);
            m_LastError = code;
            // Once per request: a unit that does not know the command answers "ERROR" whatever its
            // protocol mode, and switching it over again and again would never end the request.
            if (code == ResultCode::PlainError && OverrideEnabled && !m_OverrideTried) {
                m_OverrideTried = true;
                // Once the unit answers OK to the mode switch, the failed request is resent as it
                // stands; the switch leaves Current.RepeatCount untouched.
                m_State = StateOverride;
                Override.RepeatCount = 0;
                SendRequest(Override);
                return;
            }
            RepeatOrFail(Current, Current.FailedHandler);
            return;
        }
        case StateReadBack: {
            int code = ParseAnswer(ReadBack.Kind, line);
            if (code != ResultCode::Ok) {
                m_LastError = MapErrorAnswer(line, code);
                // A bad read-back answer resends only the read, not the write.
                RepeatOrFail(ReadBack, ReadBack.FailedHandler);
                return;
            }
            m_LastError = code;
            // VerifyWrite is looked up by the write's kind and compares what the read-back's
            // parser stored.
            if (VerifyWrite(Current.Kind)) {
                m_State = StateIdle;
                Fire(OnRequestDone);
                return;
            }
            // A mismatch is counted on the ReadBack slot and sends the write again in the request
            // state, so the whole write-then-read sequence repeats. After Tries mismatches, the
            // read-back's failed handler fires with IncorrectConfirmation as the last error.
            m_LastError = ResultCode::IncorrectConfirmation;
            ++ReadBack.RepeatCount;
            if (ReadBack.RepeatCount < Tries) {
                Fire(OnRequestRepeat);
                m_State = StateRequest;
                SendRequest(Current);
            } else {
                m_State = StateIdle;
                Fire(ReadBack.FailedHandler);
            }
            return;
        }
        case StateOverride: {
            // Only the exact line "OK" accepts the switch; any other answer counts as
            // InvalidHeader.
            const int code = line == kOk ? ResultCode::Ok : ResultCode::InvalidHeader;
            m_LastError = code;
            if (code == ResultCode::Ok) {
                m_OverrideActive = true;
                m_State = StateRequest;
                SendRequest(Current);
                return;
            }
            ++Override.RepeatCount;
            if (Override.RepeatCount < Tries) {
                Fire(OnRequestRepeat);
                SendRequest(Override);
            } else {
                m_State = StateIdle;
                // A mode switch that keeps failing ends the original request through that
                // request's own failed handler, with InvalidHeader as the last error.
                Fire(Current.FailedHandler);
            }
            return;
        }
    }
}

// The transport is resending on its own, so only the error code and the repeat notice are updated
// and the state stays.
void TTamoServiceProtokoll::HandleTransportRepeat() {
    m_LastError = ResultCode::TimeOut;
    Fire(OnRequestRepeat);
}

// The transport has given up. The state is cleared before the handler fires so the handler may
// send again. A failure during the override switch is reported as a failure of the request it
// served.
void TTamoServiceProtokoll::HandleTransportTimeOut() {
    m_LastError = ResultCode::TimeOut;
    const TState was = m_State;
    m_State = StateIdle;
    if (was == StateRequest || was == StateOverride)
        Fire(Current.FailedHandler);
    else if (was == StateReadBack)
        Fire(ReadBack.FailedHandler);
}

// ---------------------------------------------------------------------------------------------
// Kind dispatch

const TTamoServiceProtokoll::TKindTable& TTamoServiceProtokoll::KindTable() {
    // Built once on first use. t{} leaves every Parse and Verify null, so a kind that no Register
    // function fills makes ParseAnswer or VerifyWrite throw.
    static const TKindTable table = [] {
        TKindTable t{};
        RegisterEngineKinds(t);
        RegisterControlUnitKinds(t);
        RegisterMeasuredValueKinds(t);
        RegisterMeasuredSpecialKinds(t);
        RegisterTankSettingKinds(t);
        RegisterProbeSettingKinds(t);
        RegisterTankTableKinds(t);
        RegisterScanAlarmPasswordKinds(t);
        RegisterIOBoxKinds(t);
        return t;
    }();
    return table;
}

void TTamoServiceProtokoll::RegisterEngineKinds(TKindTable& table) {
    // The override command is answered only by a bare OK.
    table[kOverrideKind].Parse = &ParseOkAnswer;
}

int TTamoServiceProtokoll::ParseAnswer(int kind, const QString& answer) {
    // A kind outside 0..kMaxKind or without a parser is raised as an Exception rather than
    // returned as a result code.
    if (kind < 0 || kind > kMaxKind || !KindTable()[size_t(kind)].Parse)
        throw Exception(kImplementationIncomplete);
    return KindTable()[size_t(kind)].Parse(*this, answer);
}

bool TTamoServiceProtokoll::VerifyWrite(int kind) const {
    if (kind < 0 || kind > kMaxKind || !KindTable()[size_t(kind)].Verify)
        throw Exception(kImplementationIncomplete);
    return KindTable()[size_t(kind)].Verify(*this);
}

// ---------------------------------------------------------------------------------------------
// Answer grammar

int TTamoServiceProtokoll::CheckPrefix(const QString& answer, const QString& prefix, QString& value) {
    // The match is case-sensitive and nothing is trimmed. On success, value holds everything after
    // the prefix; for example "AB=12" with prefix "AB=" gives "12".
    if (!answer.startsWith(prefix, Qt::CaseSensitive))
        return ResultCode::InvalidHeader;
    value = answer.mid(prefix.size());
    return ResultCode::Ok;
}

int TTamoServiceProtokoll::ExpectOk(const QString& answer) {
    // Nothing is trimmed, so "OK " and "ok" both count as InvalidHeader.
    return answer == kOk ? ResultCode::Ok : ResultCode::InvalidHeader;
}

int TTamoServiceProtokoll::ParseOkAnswer(TTamoServiceProtokoll&, const QString& answer) {
    return ExpectOk(answer);
}

int TTamoServiceProtokoll::ParseOkOrReset(TTamoServiceProtokoll& self, const QString& answer) {
    // A RESET answer also completes the request and sets m_ResetSeen for the caller to read.
    if (answer == QLatin1String("RESET")) {
        self.m_ResetSeen = true;
        return ResultCode::Ok;
    }
    return ExpectOk(answer);
}

namespace {
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool IsSign(QChar c) {
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}
}  // namespace

// The field must have exactly width characters. A signed field must start with its sign, and
// blanks may follow the sign before the digits; an unsigned field may carry leading blanks. For
// example "+   42" at width 6 gives 42 and "-   42" gives -42, while "  -0" passes as unsigned
// because its value is zero.
int TTamoServiceProtokoll::ParseInteger(const QString& value, int width, TSign sign, int& out) {
    if (value.size() != width || width <= 0)
        return ResultCode::InvalidData;
    if (sign == TSign::Signed && !IsSign(value[0]))
        return ResultCode::InvalidData;
    // Leading blanks, an optional sign, blanks of the padding after it, then the digits.
    qsizetype i = 0;
    while (i < value.size() && value[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < value.size() && IsSign(value[i])) {
        negative = value[i] == QLatin1Char('-');
        ++i;
        while (i < value.size() && value[i] == QLatin1Char(' ')) ++i;
    }
    if (i == value.size())
        return ResultCode::InvalidData;
    qint64 magnitude = 0;
    for (; i < value.size(); ++i) {
        if (!IsDigit(value[i]))
            return ResultCode::InvalidData;
        magnitude = magnitude * 10 + (value[i].unicode() - '0');
        // Checked after each digit, so a run of digits beyond the int range fails instead of
        // wrapping.
        if (magnitude > std::numeric_limits<int>::max())
            return ResultCode::InvalidData;
    }
    if (negative && sign == TSign::Unsigned && magnitude != 0)
        return ResultCode::InvalidData;
    out = int(negative ? -magnitude : magnitude);
    return ResultCode::Ok;
}

// The field must have exactly width characters with the point at index width - decimals - 1, and a
// signed field starts with its sign. For width 7 and 2 decimals the point sits at index 4, so "+
// 12.50" compacts to "+12.50" and gives 12.5.
int TTamoServiceProtokoll::ParseFixed(const QString& value, int width, int decimals, TSign sign,
                                      double& out) {
    if (value.size() != width || decimals <= 0 || decimals >= width)
        return ResultCode::InvalidData;
    if (value[width - decimals - 1] != QLatin1Char('.'))
        return ResultCode::InvalidData;
    if (sign == TSign::Signed && !IsSign(value[0]))
        return ResultCode::InvalidData;
    QString compact = value;
    // Blanks are removed wherever they stand before the remaining characters are checked.
    compact.remove(QLatin1Char(' '));
    // Only an optional sign, digits and the one point may remain.
    qsizetype i = 0;
    if (i < compact.size() && IsSign(compact[i]))
        ++i;
    int digits = 0;
    for (qsizetype j = i; j < compact.size(); ++j) {
        if (IsDigit(compact[j]))
            ++digits;
        else if (compact[j] != QLatin1Char('.'))
            return ResultCode::InvalidData;
    }
    if (digits == 0)
        return ResultCode::InvalidData;
    double number = 0.0;
    // The conversion's Exception becomes InvalidData, so a malformed number never leaves this
    // function as a throw.
    try {
        number = StringTools::StrToFloatSep(compact, QLatin1Char('.'));
    } catch (const Exception&) {
        return ResultCode::InvalidData;
    }
    // An unsigned field rejects any negative value except zero, so "-0.00" still passes.
    if (sign == TSign::Unsigned && (number < 0.0 || compact.startsWith(QLatin1Char('-'))) && number != 0.0)
        return ResultCode::InvalidData;
    out = number;
    return ResultCode::Ok;
}

// Reads a free-format number: an optional sign, then digits with at most one point, and no
// exponent or blanks. "12.5" gives 12.5, while "1.2.3" stops at its second point and "+" alone has
// no digit; both give InvalidData. The C locale keeps the point as the decimal separator whatever
// the system language.
int TTamoServiceProtokoll::ParseNumber(const QString& text, double& out) {
    qsizetype i = 0;
    if (i < text.size() && IsSign(text[i]))
        ++i;
    int digits = 0;
    int points = 0;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i]))
            ++digits;
        else if (text[i] == QLatin1Char('.') && ++points == 1)
            continue;
        else
            return ResultCode::InvalidData;
    }
    if (digits == 0)
        return ResultCode::InvalidData;
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        return ResultCode::InvalidData;
    out = number;
    return ResultCode::Ok;
}

// The target is written only when both the prefix and the number are valid, so a bad answer leaves
// the stored value as it was; the first non-Ok code is returned.
int TTamoServiceProtokoll::StoreInteger(const QString& answer, const QString& prefix, int width, TSign sign,
                                        int& target) {
    QString value;
    if (const int code = CheckPrefix(answer, prefix, value))
        return code;
    int number = 0;
    if (const int code = ParseInteger(value, width, sign, number))
        return code;
    target = number;
    return ResultCode::Ok;
}

// The same contract as StoreInteger, for a fixed-point field.
int TTamoServiceProtokoll::StoreFixed(const QString& answer, const QString& prefix, int width, int decimals,
                                      TSign sign, double& target) {
    QString value;
    if (const int code = CheckPrefix(answer, prefix, value))
        return code;
    double number = 0.0;
    if (const int code = ParseFixed(value, width, decimals, sign, number))
        return code;
    target = number;
    return ResultCode::Ok;
}

// Above one million the comparison is relative; at or below it, nearly exact. For pending 2000000
// a difference under 2 counts as equal, while for pending 500 only a difference under 1e-10 does.
bool TTamoServiceProtokoll::SameVolume(double image, double pending) {
    if (pending > 1000000.0)
        return std::abs(image - pending) / pending < 1e-6;
    return std::abs(image - pending) < 1e-10;
}

// ---------------------------------------------------------------------------------------------
// Texts and versions

void TTamoServiceProtokoll::GetProtocolErrorText(int code, QString& text) {
    // Codes without a text of their own (0, 201) keep what the caller has.
    const QString key = QStringLiteral("Error") + QString::number(code);
    // For example code 3 looks up "Error3". The text replaces the argument only when the language
    // table's Strings section holds that key.
    if (TfrmTamoServiceprotoLanguage::Instance().Table().Contains(TTranslationTable::TSection::Strings, key))
        text = ProtocolText(key);
}

QString TTamoServiceProtokoll::GetProtocolErrorText(int code) {
    QString text;
    GetProtocolErrorText(code, text);
    return text;
}

QString TTamoServiceProtokoll::GetVersionNoticeText() {
    return ProtocolText(QStringLiteral("Versionshinweis"));
}

// The part before the first point is the major number, and the minor part is read as two digits
// after left-padding with zeros through StringTools::RightPart. So "3.5" gives 3.05, "3.12" gives
// 3.12 and "3" gives 3.0. An unreadable major part gives 0.0, and an unreadable minor part gives
// the major number alone.
double TTamoServiceProtokoll::ParseVersionNumber(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString major = dot < 0 ? text : text.left(dot);
    const QString minor = dot < 0 ? QString() : text.mid(dot + 1);
    bool ok = false;
    const int a = major.trimmed().toInt(&ok);
    if (!ok)
        return 0.0;
    const int b = StringTools::RightPart(QStringLiteral("00") + minor.trimmed(), 2).toInt(&ok);
    if (!ok)
        return double(a);
    return a + b / 100.0;
}

// Compares against the version held in the data image, so m_Image must be set, and the answer
// reflects whatever that image holds at the time.
bool TTamoServiceProtokoll::SoftwareAtLeast(TFirmwareVersion version) const {
    return FirmwareAtLeast(m_Image->SoftwareVersion, version);
}
