/*
 * Drives a Hayes AT modem on a serial port as a small state machine and wraps it as a link.
 * TModemDialler opens the port, sends "AT", then "ATD" with the cleaned number, reads the modem's
 * result lines and emits Connected or Failed. One single-shot timer guards each step. HangUp works
 * through dropping DTR, the "+++" escape and "ATH" before it emits HungUp. TModemLink turns the
 * dialler's signals into Opened and OpenFailed and gives the protocol the same serial port through
 * TModemLinePort. On Release it detaches the dialler so the hang-up can finish after the link is
 * gone.
 */
#include "ModemLink.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QTimer>

#include "PortTrace.h"
#include "TamoServiceprotoDefinitions.h"
#include "TamoSettings.h"

Q_LOGGING_CATEGORY(lcModem, "tamo.modem")

namespace {
// Accepts digits and the Hayes dial modifiers, compared upper-cased, so "p" and "w" pass as "P"
// and "W".
bool IsDialCharacter(QChar c) {
    return c.isDigit() || QStringLiteral("*#+,ABCDPTW!@").contains(c.toUpper());
}
// These are formatting characters people put in numbers; DialString drops them instead of refusing
// the whole number.
bool IsSeparator(QChar c) {
    return c == QLatin1Char(' ') || QStringLiteral("-()/.").contains(c);
}
// The modem's line as the protocol object sees it. Closing it is hanging up, which the link does when
// it is released; the protocol object's own close on its way out must not cut the modem off before.
//
// A modem that loses the carrier says "NO CARRIER" on the line and is back in command mode: no answer
// can come any more, so that counts as a lost link.
class TModemLinePort : public TIODevicePort {
public:
    using TIODevicePort::TIODevicePort;
    // Does nothing, so the protocol's own close on teardown leaves the port and the call as they
    // are; hanging up is left to the link's Release.
    void Close() override {}
    // Keeps a short tail of received bytes across reads so the words are found even when split:
    // "NO CAR" in one read and "RIER\r\n" in the next gives a tail of "NO CARRIER\r\n", which
    // contains them.
    QByteArray ReadAll() override {
        const QByteArray data = TIODevicePort::ReadAll();
        m_tail.append(data);
        if (m_tail.contains(kNoCarrier)) {
            m_tail.clear();
            // Queued, so listeners get LinkLost after this read has returned and not from inside
            // the protocol's own read.
            QMetaObject::invokeMethod(this, &TCommPort::LinkLost, Qt::QueuedConnection);
            return {};  // the modem's words are no answer
        }
        // Enough to find the words when they arrive split over two reads.
        m_tail = m_tail.right(kNoCarrier.size());
        return data;
    }

private:
    static inline const QByteArray kNoCarrier = QByteArrayLiteral("NO CARRIER");
    QByteArray m_tail;
};
}  // namespace

// One single-shot timer serves every step. Each start replaces the previous deadline, and
// HandleTimeOut decides what an expiry means from m_state and m_hangUpStep.
TModemDialler::TModemDialler(QObject* parent)
    : QObject(parent), m_serial(new QSerialPort(this)), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TModemDialler::HandleTimeOut);
    // readyRead drives ReadLines while checking, dialling and hanging up. In the data phase
    // ReadLines returns without reading, so the bytes stay in the port for TModemLinePort.
    connect(m_serial, &QSerialPort::readyRead, this, &TModemDialler::ReadLines);
}

// Only closes the port; no command is sent here.
TModemDialler::~TModemDialler() {
    if (m_serial->isOpen())
        m_serial->close();
}

// Example: "+49 (0)30/123-45" drops the blanks, parentheses, slash and dash and gives
// "+4903012345". "12;H" gives empty, because ';' is neither a separator nor a dial character; Dial
// reports that as kBadAddress.
QString TModemDialler::DialString(const QString& phoneNo) {
    QString digits;
    for (const QChar c : phoneNo) {
        if (IsSeparator(c))
            continue;
        if (!IsDialCharacter(c))
            return QString();
        digits += c.toUpper();
    }
    return digits;
}

// The command is traced without its "\r". flush pushes the bytes out right away, ahead of the
// timer the caller starts next.
void TModemDialler::Send(const QByteArray& command) {
    if (!TraceName.isEmpty())
        PortTrace::Write(TraceName, QStringLiteral(">"), command.trimmed());
    m_serial->write(command);
    m_serial->flush();
}

// The number is checked before the port is opened, so a bad number fails without touching the
// modem. Failures are emitted from inside Dial, so Failed can arrive before Dial returns.
void TModemDialler::Dial(const QString& portName, const QString& phoneNo) {
    m_dialString = DialString(phoneNo);
    if (m_dialString.isEmpty()) {
        Fail(kBadAddress);
        return;
    }
    if (!TSerialLink::OpenSerialPort(*m_serial, portName)) {
        Fail(kModemUnavailable);
        return;
    }
    // DTR is raised here. Lowering it again is HangUp's first way to end a call. clearError drops
    // any error left over from opening.
    m_serial->setDataTerminalReady(true);
    m_serial->clearError();
    // Clears bytes left from an earlier call so that an old line is not taken as the answer to
    // "AT".
    m_buffer.clear();
    m_state = TState::Checking;
    Send("AT\r");
    m_timer->start(CommandTimeOutMs);
}

// Splits the received bytes at CR or LF; an unfinished line stays in m_buffer until its end
// arrives. Example: "OK\r\nCONN" handles "OK" and keeps "CONN".
void TModemDialler::ReadLines() {
    // In the data phase the bytes belong to the service protocol.
    if (m_state == TState::Connected || m_state == TState::Idle)
        return;
    m_buffer.append(m_serial->readAll());
    for (;;) {
        qsizetype end = 0;
        while (end < m_buffer.size() && m_buffer[end] != '\r' && m_buffer[end] != '\n') ++end;
        if (end == m_buffer.size())
            return;
        const QByteArray line = m_buffer.left(end).trimmed();
        // Removes the line and one terminator. With "\r\n" the '\n' comes next as an empty line,
        // which the isEmpty check skips.
        m_buffer.remove(0, end + 1);
        if (!line.isEmpty())
            HandleLine(line);
        // Once CONNECT or a failure has been handled, any bytes still in m_buffer are no longer
        // parsed as modem lines.
        if (m_state == TState::Connected || m_state == TState::Idle)
            return;
    }
}

void TModemDialler::HandleLine(const QByteArray& line) {
    if (!TraceName.isEmpty())
        PortTrace::Write(TraceName, QStringLiteral("<"), line);
    // The comparison is upper-cased, so "connect 9600" and "ok" still match.
    const QByteArray answer = line.toUpper();
    if (answer.startsWith("AT"))
        return;  // the modem's echo of our command
    switch (m_state) {
        case TState::Checking:
            if (answer == "OK") {
                m_state = TState::Dialling;
                // While the call is being set up, the longer dial time-out replaces the command
                // time-out.
                Send("ATD" + m_dialString.toLatin1() + "\r");
                m_timer->start(DialTimeOutMs);
            } else if (answer == "ERROR") {
                Fail(kModemUnavailable);
            }
            return;
        case TState::Dialling:
            // Matches "CONNECT" with or without a speed after it, such as "CONNECT 9600".
            if (answer.startsWith("CONNECT")) {
                m_timer->stop();
                m_state = TState::Connected;
                m_buffer.clear();
                emit Connected();
            } else if (answer == "BUSY") {
                Fail(kBusy);
            } else if (answer == "NO ANSWER" || answer == "NO CARRIER") {
                Fail(kNoAnswer);
            } else if (answer == "NO DIALTONE" || answer == "NO DIAL TONE") {
                Fail(kNoDialtone);
            } else if (answer == "ERROR") {
                // An "ERROR" in reply to "ATD" means the modem rejected the dial string. Any other
                // line, such as an intermediate message, leaves the state and the timer alone.
                Fail(kBadAddress);
            }
            return;
        // After aborting a dial or after "ATH", any answer line counts as the modem being on-hook.
        // While waiting for the escape, only "OK" moves on to "ATH".
        case TState::HangingUp:
            if (m_hangUpStep == THangUpStep::AwaitAbort || m_hangUpStep == THangUpStep::AwaitHangUp) {
                Finish();
            } else if (m_hangUpStep == THangUpStep::AwaitEscape && answer == "OK") {
                m_hangUpStep = THangUpStep::AwaitHangUp;
                Send("ATH\r");
                m_timer->start(CommandTimeOutMs);
            }
            return;
        case TState::Idle:
        case TState::Connected:
            return;
    }
}

// What an expiry means depends on the state and, while hanging up, on the step.
void TModemDialler::HandleTimeOut() {
    switch (m_state) {
        case TState::Checking:
            Fail(kModemUnavailable);
            return;
        case TState::Dialling:
            // Any character ends the dial attempt of a Hayes modem.
            Send("\r");
            // Fail closes the port straight after the flushed "\r".
            Fail(kNoAnswer);
            return;
        case TState::HangingUp:
            switch (m_hangUpStep) {
                case THangUpStep::AwaitEscape:
                    // The guard time after "+++" has passed even if the modem said nothing.
                    m_hangUpStep = THangUpStep::AwaitHangUp;
                    Send("ATH\r");
                    m_timer->start(CommandTimeOutMs);
                    return;
                // With no step set, a time-out falls back to the escape sequence.
                case THangUpStep::None:
                    EscapeToCommandMode();
                    return;
                case THangUpStep::AwaitAbort:
                case THangUpStep::AwaitHangUp:
                    Finish();
                    return;
            }
            return;
        case TState::Idle:
        case TState::Connected:
            return;
    }
}

// The failure paths of this class end here. The timer is stopped, the state is back at Idle and
// the port is closed before Failed is emitted, so a slot may call Dial again.
void TModemDialler::Fail(quint32 code) {
    m_timer->stop();
    m_state = TState::Idle;
    if (m_serial->isOpen())
        m_serial->close();
    qCInfo(lcModem) << "call failed with code" << Qt::hex << code;
    emit Failed(code);
}

void TModemDialler::HangUp() {
    m_timer->stop();
    switch (m_state) {
        case TState::Idle:
        case TState::HangingUp:
            // From Idle, Finish still emits HungUp. That way a Release after a failed dial still
            // gets the detached dialler deleted.
            if (m_state == TState::Idle)
                Finish();
            return;
        // While checking, no call is up yet, so hanging up ends at once.
        case TState::Checking:
            Finish();
            return;
        // A "\r" aborts the dial. The next answer line or the command time-out then finishes the
        // hang-up.
        case TState::Dialling:
            m_state = TState::HangingUp;
            m_hangUpStep = THangUpStep::AwaitAbort;
            Send("\r");
            m_timer->start(CommandTimeOutMs);
            return;
        case TState::Connected: {
            m_state = TState::HangingUp;
            m_hangUpStep = THangUpStep::None;
            m_buffer.clear();
            // Dropping DTR comes first: a modem that hangs up on DTR loss goes on-hook without the
            // escape sequence. If the driver refuses to change the line, the code goes straight to
            // "+++".
            const bool dropped = m_serial->setDataTerminalReady(false);
            m_serial->clearError();
            if (!dropped) {
                EscapeToCommandMode();
                return;
            }
            // Whether the modem let go of the line is seen on its carrier detect after a while.
            QTimer::singleShot(kDtrDropMs, this, [this] {
                // Ignores the callback if the hang-up has moved on or ended in the meantime.
                if (m_state != TState::HangingUp || m_hangUpStep != THangUpStep::None)
                    return;
                const QSerialPort::PinoutSignals pins = m_serial->pinoutSignals();
                // A failed pin read counts as unknown and leads to the escape. Only a read that
                // succeeds and shows no carrier finishes at once.
                const bool known = m_serial->error() == QSerialPort::NoError;
                m_serial->clearError();
                if (known && !(pins & QSerialPort::DataCarrierDetectSignal))
                    Finish();
                else
                    EscapeToCommandMode();
            });
            return;
        }
    }
}

// The escape needs silence both before and after "+++". The single shot waits EscapeGuardMs before
// sending, and then m_timer allows the after-guard plus a command time. With the defaults: 1100 ms
// of silence, then 1100 + 2000 = 3100 ms for "OK" before "ATH" is sent anyway.
void TModemDialler::EscapeToCommandMode() {
    m_hangUpStep = THangUpStep::AwaitEscape;
    QTimer::singleShot(EscapeGuardMs, this, [this] {
        if (m_state != TState::HangingUp || m_hangUpStep != THangUpStep::AwaitEscape)
            return;
        Send("+++");
        m_timer->start(EscapeGuardMs + CommandTimeOutMs);
    });
}

// This is the shared end of each hang-up path. HungUp is what TModemLink::Release waits for before
// the dialler is deleted.
void TModemDialler::Finish() {
    m_timer->stop();
    m_state = TState::Idle;
    m_hangUpStep = THangUpStep::None;
    if (m_serial->isOpen())
        m_serial->close();
    emit HungUp();
}

// ---------------------------------------------------------------------------------------------

TModemLink::TModemLink(QString modemEntry, QString portName, QString phoneNo, TTextLookup texts,
                       QObject* parent)
    : TLink(std::move(texts), parent),
      m_modemEntry(std::move(modemEntry)),
      m_portName(std::move(portName)),
      m_phoneNo(std::move(phoneNo)),
      m_dialler(new TModemDialler(this)),
      m_port(new TModemLinePort(m_dialler->Serial(), this)) {
    // The dialler's results become the link's Opened and OpenFailed. Release disconnects these
    // before hanging up.
    connect(m_dialler, &TModemDialler::Connected, this, &TModemLink::ReportOpened);
    connect(m_dialler, &TModemDialler::Failed, this, &TModemLink::ReportOpenFailed);
}

// Releasing here means that deleting a link without calling Release still hangs up.
TModemLink::~TModemLink() {
    Release();
}

// Only checks that the number is not blank. Characters that are not allowed are refused later by
// DialString, as kBadAddress.
std::optional<TLinkFailure> TModemLink::CheckSettings() const {
    if (!m_phoneNo.trimmed().isEmpty())
        return std::nullopt;
    return TLinkFailure{Text(QStringLiteral("Bitte geben Sie eine Rufnummer ein.")), TMessageIcon::None,
                        QStringLiteral("Keine Rufnummer")};
}

void TModemLink::Open() {
    // An entry that names no port fails at once, inside Open, with the code that OpenFailure shows
    // as the modem-unavailable text.
    if (m_portName.isEmpty()) {
        ReportOpenFailed(TModemDialler::kModemUnavailable);
        return;
    }
    m_dialler->Dial(m_portName, m_phoneNo);
}

void TModemLink::StoreSettings() const {
    // The entry is stored as the text shown, which ModemLoadSettings later matches by text.
    TamoSettings::WriteString(QStringLiteral("Modem"), m_modemEntry);
    TamoSettings::WriteString(QStringLiteral("PhoneNo"), m_phoneNo);
}

// m_dialler is cleared first, so a second Release, or the destructor's, does nothing, and
// SetLogging and Dialler() see no dialler.
void TModemLink::Release() {
    if (!m_dialler)
        return;
    TModemDialler* dialler = m_dialler;
    m_dialler = nullptr;
    // Disconnected before hanging up, so the dialler's later signals do not reach this link.
    disconnect(dialler, nullptr, this, nullptr);
    // The hang-up outlives the link; the application object holds the dialler until the modem is
    // on-hook.
    dialler->setParent(QCoreApplication::instance());
    // Connected before HangUp, because HangUp emits HungUp at once from the Idle and Checking
    // states.
    connect(dialler, &TModemDialler::HungUp, dialler, &QObject::deleteLater);
    dialler->HangUp();
}

void TModemLink::SetLogging(bool on) {
    // Only the dialler's AT dialogue is traced, under the port name.
    if (m_dialler)
        m_dialler->TraceName = on ? m_portName : QString();
}

TLinkFailure TModemLink::ConnectFailure() const {
    // Two looked-up texts are joined with no message before the exception.
    return {QString(), TMessageIcon::None, Text(QStringLiteral("IDS_4")) + Text(QStringLiteral("IDS_5"))};
}

// kNormalDisconnect ends silently, and several codes share a text. Any other code gives a hex
// text: 0x123 becomes "Modem error 0x00000123".
TLinkFailure TModemLink::OpenFailure(quint32 code) const {
    QString key;
    switch (code) {
        case TModemDialler::kNormalDisconnect:
            return {QString(), TMessageIcon::None, kSilentCancelMessage};
        case TModemDialler::kBusy:
            key = QStringLiteral("IDS_7");
            break;
        case TModemDialler::kNoAnswer:
        case TModemDialler::kNoResponse:
            key = QStringLiteral("IDS_8");
            break;
        case TModemDialler::kNoDialtone:
            key = QStringLiteral("IDS_9");
            break;
        case TModemDialler::kModemUnavailable:
        case TModemDialler::kModemNotFound:
            key = QStringLiteral("IDS_10");
            break;
        case TModemDialler::kBadAddress:
            key = QStringLiteral("Ungültige Rufnummer.");
            break;
        default:
            return {QString(), TMessageIcon::None,
                    QStringLiteral("Modem error 0x%1").arg(code, 8, 16, QLatin1Char('0'))};
    }
    return {QString(), TMessageIcon::None, Text(key)};
}

TLinkSettings TModemLink::Settings() const {
    // Only the modem fields are filled; the others stay empty, as TLinkSettings expects.
    TLinkSettings settings;
    settings.Kind = TKind::Modem;
    settings.Modem = m_modemEntry;
    settings.PhoneNo = m_phoneNo;
    return settings;
}
