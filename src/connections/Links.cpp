/*
 * Implements the links a connection runs over. TLink carries the text lookup and turns open
 * results into the Opened and OpenFailed signals. TSerialLink opens a QSerialPort from parsed line
 * settings, and TTcpLink connects a QTcpSocket with a time-out and keep-alive. Each link hands its
 * device to the protocol as a TIODevicePort, checks its settings before use, stores them once the
 * unit has answered, releases its device and builds its own failure text. TLinkSettings::SameLink
 * compares two links' settings by kind.
 */
#include "Links.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

#include "SerialPortList.h"
#include "TamoServiceprotoDefinitions.h"
#include "TamoSettings.h"

Q_LOGGING_CATEGORY(lcLinks, "tamo.links")

TLink::TLink(TTextLookup texts, QObject* parent) : QObject(parent), m_texts(std::move(texts)) {}

void TLink::ReportOpened() {
    emit Opened();
}

void TLink::ReportOpenFailed(quint32 code) {
    emit OpenFailed(code);
}

// ---------------------------------------------------------------------------------------------
// Serial

TSerialLink::TSerialLink(QString entryText, QString portName, TTextLookup texts, QObject* parent)
    : TLink(std::move(texts), parent),
      m_entryText(std::move(entryText)),
      m_portName(std::move(portName)),
      m_serial(new QSerialPort(this)),
      m_port(new TIODevicePort(m_serial, this)) {
    // A vanished adapter or far side leaves the port open but dead, reporting the same error over and
    // over; close it (after the port has told the transport) so that further requests fail at once.
    connect(
        m_serial, &QSerialPort::errorOccurred, this,
        [this](QSerialPort::SerialPortError error) {
            // The isOpen check makes the repeated errors after the first close do nothing.
            if ((error == QSerialPort::ResourceError || error == QSerialPort::ReadError) &&
                m_serial->isOpen())
                m_serial->close();
        },
        Qt::QueuedConnection);
}

// Release only closes an open port, so it may run again after an earlier Release.
TSerialLink::~TSerialLink() {
    Release();
}

// Parses "baud,data bits,parity,stop bits". "9600,8,N,1" gives 9600, 8, 'N', 1, and "19200, 7, e,
// 1.5" gives parity 'E' and StopBits 3. Any field count other than four, a baud of zero or less,
// data bits outside 5 to 8, a parity other than one letter of NEOMS, or another stop value gives
// nullopt.
std::optional<TSerialLineSettings> TSerialLineSettings::Parse(const QString& text) {
    constexpr int kMinDataBits = 5;
    constexpr int kMaxDataBits = 8;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    TSerialLineSettings settings;
    bool ok = false;
    settings.Baud = parts[0].trimmed().toInt(&ok);
    if (!ok || settings.Baud <= 0)
        return std::nullopt;
    settings.DataBits = parts[1].trimmed().toInt(&ok);
    if (!ok || settings.DataBits < kMinDataBits || settings.DataBits > kMaxDataBits)
        return std::nullopt;
    const QString parity = parts[2].trimmed().toUpper();
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity))
        return std::nullopt;
    settings.Parity = parity.at(0).toLatin1();
    const QString stop = parts[3].trimmed();
    // 1.5 stop bits are coded as 3, which OpenSerialPort turns into OneAndHalfStop.
    if (stop == QLatin1String("1"))
        settings.StopBits = 1;
    else if (stop == QLatin1String("2"))
        settings.StopBits = 2;
    else if (stop == QLatin1String("1.5"))
        settings.StopBits = 3;
    else
        return std::nullopt;
    return settings;
}

// Any parity letter except E, O, M and S, N included, means no parity, and any stop value except 2
// and 3 means one stop bit.
bool TSerialLink::OpenSerialPort(QSerialPort& port, const QString& portName,
                                 const TSerialLineSettings& line) {
    port.setPortName(portName);
    port.setBaudRate(line.Baud);
    port.setDataBits(QSerialPort::DataBits(line.DataBits));
    switch (line.Parity) {
        case 'E':
            port.setParity(QSerialPort::EvenParity);
            break;
        case 'O':
            port.setParity(QSerialPort::OddParity);
            break;
        case 'M':
            port.setParity(QSerialPort::MarkParity);
            break;
        case 'S':
            port.setParity(QSerialPort::SpaceParity);
            break;
        default:
            port.setParity(QSerialPort::NoParity);
            break;
    }
    port.setStopBits(line.StopBits == 2   ? QSerialPort::TwoStop
                     : line.StopBits == 3 ? QSerialPort::OneAndHalfStop
                                          : QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        qCInfo(lcLinks) << "cannot open" << portName << port.errorString();
        return false;
    }
    // A pseudo-terminal has no modem lines; the refusal leaves an error that means nothing here.
    port.clearError();
    return true;
}

// An empty port name is refused with IDS_9. Only a typed-in name (m_typed) is checked against the
// device file; a name taken from the list is not. Every refusal carries the silent cancel, since
// Connect has already shown its message.
std::optional<TLinkFailure> TSerialLink::CheckSettings() const {
    if (m_portName.isEmpty())
        return TLinkFailure{Text(QStringLiteral("IDS_9")), TMessageIcon::Error, kSilentCancelMessage};
    if (!m_typed)
        return std::nullopt;
    switch (SerialPortList::CheckDevice(m_portName)) {
        case SerialPortList::TDeviceCheck::CharacterDevice:
            return std::nullopt;
        case SerialPortList::TDeviceCheck::Missing:
            return TLinkFailure{Text(QStringLiteral("DeviceMissing")).arg(m_portName), TMessageIcon::Error,
                                kSilentCancelMessage};
        case SerialPortList::TDeviceCheck::NotCharacterDevice:
            break;
    }
    return TLinkFailure{Text(QStringLiteral("NotCharacterDevice")).arg(m_portName), TMessageIcon::Error,
                        kSilentCancelMessage};
}

// Closing first makes a port left open by an earlier attempt reopen with the current settings; the
// result is reported from inside Open.
void TSerialLink::Open() {
    m_serial->close();
    if (OpenSerialPort(*m_serial, m_portName, m_line))
        ReportOpened();
    else
        ReportOpenFailed(0);
}

// Stores the entry text as typed or chosen, not the port name.
void TSerialLink::StoreSettings() const {
    TamoSettings::WriteString(QStringLiteral("ComPort"), m_entryText);
}

void TSerialLink::Release() {
    if (m_serial->isOpen())
        m_serial->close();
}

// The message is the IDS_4a text, a space, the port name and a trailing space.
TLinkFailure TSerialLink::ConnectFailure() const {
    return {Text(QStringLiteral("IDS_4a")) + QLatin1Char(' ') + m_portName + QLatin1Char(' '),
            TMessageIcon::Error, kSilentCancelMessage};
}

// ---------------------------------------------------------------------------------------------
// Network

namespace {
// A socket whose far side has closed stays readable for what it had buffered, but no answer can come
// through it any more: it counts as closed.
class TSocketPort : public TIODevicePort {
public:
    TSocketPort(QTcpSocket* socket, QObject* parent) : TIODevicePort(socket, parent), m_socket(socket) {}
    bool IsOpen() const override {
        return TIODevicePort::IsOpen() && m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
    }

private:
    // A QPointer, so a deleted socket makes IsOpen false instead of being dereferenced.
    QPointer<QTcpSocket> m_socket;
};
}  // namespace

// The single-shot timer bounds the connect. The first of connected, a socket error or the timeout
// ends the attempt, and m_opening makes the later ones do nothing.
TTcpLink::TTcpLink(QString host, QString portText, TTextLookup texts, QObject* parent)
    : TLink(std::move(texts), parent),
      m_host(std::move(host)),
      m_portText(std::move(portText)),
      m_socket(new QTcpSocket(this)),
      m_port(new TSocketPort(m_socket, this)),
      m_connectTimer(new QTimer(this)) {
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &TTcpLink::Fail);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        if (!m_opening)
            return;
        m_opening = false;
        m_connectTimer->stop();
        EnableKeepAlive(*m_socket);
        ReportOpened();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (m_opening) {
            qCInfo(lcLinks) << "cannot connect to" << Description() << error << m_socket->errorString();
            Fail();
        }
    });
}

TTcpLink::~TTcpLink() {
    m_opening = false;
    Release();
}

// A number must lie in 1 to 65535, so "0" and "70000" give 0. Other text is looked up as a TCP
// service name, whose port getservbyname returns in network byte order, hence ntohs. A result of 0
// means no usable port.
quint16 TTcpLink::ResolvePort(const QString& portText) {
    const QString text = portText.trimmed();
    bool isNumber = false;
    const uint number = text.toUInt(&isNumber);
    if (isNumber)
        return number >= 1 && number <= 65535 ? quint16(number) : 0;
    if (text.isEmpty())
        return 0;
    const QByteArray name = text.toLatin1();
    const servent* service = ::getservbyname(name.constData(), "tcp");
    return service ? ntohs(quint16(service->s_port)) : 0;
}

// Sets the idle time, probe interval and probe count only where the Unix options exist. It returns
// false when the socket has no descriptor or a setsockopt call fails; the caller in the connected
// handler ignores the result.
bool TTcpLink::EnableKeepAlive(QTcpSocket& socket) {
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#if defined(Q_OS_UNIX) && (defined(TCP_KEEPIDLE) || defined(TCP_KEEPALIVE))
    const int fd = int(socket.socketDescriptor());
    if (fd < 0)
        return false;
#if defined(TCP_KEEPIDLE)
    constexpr int kIdleOption = TCP_KEEPIDLE;
#else
    constexpr int kIdleOption = TCP_KEEPALIVE;  // the same setting under its macOS name
#endif
    const int idle = kKeepAliveIdleS;
    const int interval = kKeepAliveIntervalS;
    const int count = kKeepAliveCount;
    return ::setsockopt(fd, IPPROTO_TCP, kIdleOption, &idle, sizeof idle) == 0 &&
           ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) == 0 &&
           ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count) == 0;
#else
    // Elsewhere the system's keep-alive timing applies.
    return true;
#endif
}

void TTcpLink::Open() {
    const quint16 port = ResolvePort(m_portText);
    // A port of 0 fails at once, without touching the socket or the timer.
    if (port == 0) {
        qCInfo(lcLinks) << "no such port or service:" << m_portText;
        ReportOpenFailed(0);
        return;
    }
    // m_opening is set before connectToHost, so the connected and error handlers accept signals
    // raised from this attempt.
    m_opening = true;
    m_connectTimer->start(kConnectTimeOutMs);
    m_socket->connectToHost(m_host.trimmed(), port);
}

// Reached from the timeout or a connect error. The m_opening guard makes OpenFailed fire at most
// once per attempt, and abort drops the half-open socket.
void TTcpLink::Fail() {
    if (!m_opening)
        return;
    m_opening = false;
    m_connectTimer->stop();
    m_socket->abort();
    ReportOpenFailed(0);
}

void TTcpLink::StoreSettings() const {
    TamoSettings::WriteString(QStringLiteral("TcpIpHost"), m_host);
    TamoSettings::WriteString(QStringLiteral("TcpIpPort"), m_portText);
}

// Clearing m_opening makes the error handler ignore any error that arrives once the link has been
// released.
void TTcpLink::Release() {
    m_connectTimer->stop();
    m_opening = false;
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
}

// The message is the IDS_3a text, the host, the IDS_4 text and the port text, with no spaces
// added.
TLinkFailure TTcpLink::ConnectFailure() const {
    return {Text(QStringLiteral("IDS_3a")) + m_host + Text(QStringLiteral("IDS_4")) + m_portText,
            TMessageIcon::Error, kSilentCancelMessage};
}

// The kinds must match. Serial links compare the port entry; network links compare the host
// without regard to case, and the port text; modem links compare the modem as is and the phone
// number. Text fields are trimmed first, so "Host " and "host" are the same network link.
bool TLinkSettings::SameLink(const TLinkSettings& other) const {
    if (Kind != other.Kind)
        return false;
    switch (Kind) {
        case TLink::TKind::Serial:
            return ComPort.trimmed() == other.ComPort.trimmed();
        case TLink::TKind::Network:
            return Host.trimmed().compare(other.Host.trimmed(), Qt::CaseInsensitive) == 0 &&
                   Port.trimmed() == other.Port.trimmed();
        case TLink::TKind::Modem:
            return Modem == other.Modem && PhoneNo.trimmed() == other.PhoneNo.trimmed();
    }
    return false;
}

// Reports the entry text, not the port name, matching what StoreSettings saves.
TLinkSettings TSerialLink::Settings() const {
    TLinkSettings settings;
    settings.Kind = TKind::Serial;
    settings.ComPort = m_entryText;
    return settings;
}

TLinkSettings TTcpLink::Settings() const {
    TLinkSettings settings;
    settings.Kind = TKind::Network;
    settings.Host = m_host;
    settings.Port = m_portText;
    return settings;
}
