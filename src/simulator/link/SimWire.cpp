/*
 * Offers the simulated unit over three transports: TCP connections, a Unix pseudo-terminal and a
 * serial device, all behind the TSimLink interface. Each listener's Start opens its transport and
 * emits Connected with a link it parents. A link emits Received for each batch of incoming bytes,
 * takes answers through Write, and emits Closed when it ends. The pseudo-terminal link queues
 * bytes the master could not take yet and, on Close, waits for the program to read the last answer
 * before closing both descriptors. Rearm runs Start again and reports a failure through Failed.
 */
#include "SimWire.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {
// A dropped link waits this long at most for the program to take what was sent last.
constexpr int kCloseDrainMs = 1000;
// DrainThenClose polls at this interval and closes once it has seen nothing queued at two polls in
// a row, or after kCloseDrainMs at the latest.
constexpr int kDrainPollMs = 5;
constexpr int kEmptyPollsToClose = 2;
// ReadMaster reads in chunks of this size until read returns 0 or fails, then emits everything it
// gathered as one batch.
constexpr int kReadChunk = 4096;

class TSocketSimLink : public TSimLink {
public:
    // The socket is reparented to the link so it is destroyed with it; each readyRead forwards
    // everything available at once.
    TSocketSimLink(QTcpSocket* socket, QObject* parent) : TSimLink(parent), m_socket(socket) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this] { emit Received(m_socket->readAll()); });
        // Both a peer disconnect and Close lead to Finish, whose m_closed flag ensures Closed is
        // emitted at most once.
        connect(socket, &QTcpSocket::disconnected, this, &TSocketSimLink::Finish);
    }
    void Write(const QByteArray& data) override {
        m_socket->write(data);
        m_socket->flush();
    }
    void Close() override {
        // Qt sends what is still queued before the connection goes down.
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            Finish();
        else
            m_socket->disconnectFromHost();
    }
    QString Description() const override {
        return QStringLiteral("tcp %1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
    }

private:
    void Finish() {
        if (m_closed)
            return;
        m_closed = true;
        emit Closed();
    }
    QTcpSocket* m_socket;
    bool m_closed = false;
};

class TSerialSimLink : public TSimLink {
public:
    TSerialSimLink(QSerialPort* port, QObject* parent) : TSimLink(parent), m_port(port) {
        port->setParent(this);
        connect(port, &QSerialPort::readyRead, this, [this] { emit Received(m_port->readAll()); });
        // Only ResourceError, which Qt raises when the device becomes unavailable, ends the link;
        // other port errors leave it open.
        connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            if (error == QSerialPort::ResourceError)
                Close();
        });
    }
    void Write(const QByteArray& data) override {
        m_port->write(data);
        m_port->flush();
    }
    void Close() override {
        // The flag makes a repeated Close, including one from the error handler, do nothing.
        // Output is flushed before the port closes.
        if (m_closed)
            return;
        m_closed = true;
        if (m_port->isOpen()) {
            m_port->flush();
            m_port->close();
        }
        emit Closed();
    }
    QString Description() const override { return QStringLiteral("serial ") + m_port->portName(); }

private:
    QSerialPort* m_port;
    bool m_closed = false;
};

#ifdef Q_OS_UNIX
// The master side of a pseudo-terminal. The slave stays open here too, so the pair lives on between
// the program's opens, as a serial line does.
class TPtySimLink : public TSimLink {
public:
    TPtySimLink(int master, int slave, QString slavePath, QObject* parent)
        : TSimLink(parent), m_master(master), m_slave(slave), m_slavePath(std::move(slavePath)) {
        // The master is made non-blocking, so the read and write loops stop when no more data can
        // be moved instead of stalling the event loop.
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_reader = new QSocketNotifier(qintptr(m_master), QSocketNotifier::Read, this);
        connect(m_reader, &QSocketNotifier::activated, this, &TPtySimLink::ReadMaster);
        m_writer = new QSocketNotifier(qintptr(m_master), QSocketNotifier::Write, this);
        // The write notifier is enabled only while bytes are pending, because it would fire
        // continuously on a writable descriptor.
        m_writer->setEnabled(false);
        connect(m_writer, &QSocketNotifier::activated, this, &TPtySimLink::WritePending);
    }
    ~TPtySimLink() override { CloseFds(); }

    void Write(const QByteArray& data) override {
        m_pending += data;
        WritePending();
    }
    void Close() override {
        // A second Close, or one after the descriptors are gone, does nothing.
        if (m_closing || m_master < 0)
            return;
        m_closing = true;
        m_drainWaitedMs = 0;
        m_emptyPolls = 0;
        QTimer::singleShot(kDrainPollMs, this, &TPtySimLink::DrainThenClose);
    }
    QString Description() const override { return QStringLiteral("pty ") + m_slavePath; }

private:
    void ReadMaster() {
        char chunk[kReadChunk];
        QByteArray fresh;
        for (;;) {
            const ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n <= 0)
                break;
            fresh.append(chunk, qsizetype(n));
        }
        // Input that arrives once closing has begun is read and dropped.
        if (!fresh.isEmpty() && !m_closing)
            emit Received(fresh);
    }
    void WritePending() {
        while (m_master >= 0 && !m_pending.isEmpty()) {
            // A partial write removes only the bytes written. When the master takes nothing more,
            // the loop stops and the enabled write notifier resumes the rest later.
            const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
            if (n <= 0)
                break;
            m_pending.remove(0, qsizetype(n));
        }
        if (m_writer)
            m_writer->setEnabled(m_master >= 0 && !m_pending.isEmpty());
    }
    // Closing the master discards what the program has not read yet; the last answer before a drop
    // must still arrive, so wait until it has been taken (or the program plainly does not read). The
    // terminal moves written bytes to the reading side a moment later, so an empty queue counts only
    // when it is seen twice, one poll apart.
    void DrainThenClose() {
        int unread = 0;
        // FIONREAD on the slave counts bytes the program has not read yet. A failing ioctl is
        // treated as if bytes were still queued.
        const bool queued = !m_pending.isEmpty() || ::ioctl(m_slave, FIONREAD, &unread) != 0 || unread > 0;
        m_emptyPolls = queued ? 0 : m_emptyPolls + 1;
        // With nothing queued, two polls bring m_emptyPolls to 2 and the link closes after about
        // 10 ms. If the program never reads, the link closes after 1000 ms, which is 200 polls.
        if (m_emptyPolls < kEmptyPollsToClose && m_drainWaitedMs < kCloseDrainMs) {
            m_drainWaitedMs += kDrainPollMs;
            QTimer::singleShot(kDrainPollMs, this, &TPtySimLink::DrainThenClose);
            return;
        }
        CloseFds();
        emit Closed();
    }
    void CloseFds() {
        if (m_reader)
            m_reader->setEnabled(false);
        if (m_writer)
            m_writer->setEnabled(false);
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
        // The descriptors are set to -1 so the destructor, a later Close or WritePending never
        // touch closed descriptors.
        m_master = m_slave = -1;
    }

    int m_master;
    int m_slave;
    QString m_slavePath;
    QSocketNotifier* m_reader = nullptr;
    QSocketNotifier* m_writer = nullptr;
    QByteArray m_pending;
    bool m_closing = false;
    int m_drainWaitedMs = 0;
    int m_emptyPolls = 0;
};
#endif
}  // namespace

// ---------------------------------------------------------------------------------------------
// TCP

TTcpSimListener::TTcpSimListener(QHostAddress address, quint16 port, QObject* parent)
    : TSimListener(parent), m_address(std::move(address)), m_port(port), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &TTcpSimListener::Accept);
}

bool TTcpSimListener::Start(QString& error) {
    if (m_server->listen(m_address, m_port))
        return true;
    error = m_server->errorString();
    return false;
}

QString TTcpSimListener::Address() const {
    return m_server->serverAddress().toString() + QLatin1Char(':') + QString::number(m_server->serverPort());
}

void TTcpSimListener::Accept() {
    // Every connection waiting at this point gets its own link.
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        emit Connected(new TSocketSimLink(socket, this));
}

// ---------------------------------------------------------------------------------------------
// Pseudo-terminal

TPtySimListener::~TPtySimListener() = default;

bool TPtySimListener::Start(QString& error) {
#ifdef Q_OS_UNIX
    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios tio{};
    // Raw mode passes bytes through unchanged, with no echo, line editing or character
    // translation.
    cfmakeraw(&tio);
    if (openpty(&master, &slave, name, &tio, nullptr) != 0) {
        error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // The slave path is kept so that Rearm can report it through AddressChanged, since a new pty
    // may get a different name.
    m_slavePath = QString::fromLocal8Bit(name);
    // The link takes over both descriptors and closes them itself.
    emit Connected(new TPtySimLink(master, slave, m_slavePath, this));
    return true;
#else
    error = QStringLiteral("pseudo-terminals need a Unix system");
    return false;
#endif
}

void TPtySimListener::Rearm() {
    QString error;
    if (Start(error))
        emit AddressChanged(m_slavePath);
    else
        emit Failed(error);
}

// ---------------------------------------------------------------------------------------------
// Serial device

TSerialSimListener::TSerialSimListener(TSettings settings, QObject* parent)
    : TSimListener(parent), m_settings(std::move(settings)) {}

bool TSerialSimListener::Start(QString& error) {
    auto* port = new QSerialPort(m_settings.Path);
    port->setBaudRate(m_settings.Baud);
    port->setDataBits(m_settings.DataBits);
    port->setParity(m_settings.Parity);
    port->setStopBits(m_settings.StopBits);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        error = port->errorString();
        // The port has no parent yet, so it has to be deleted here when it fails to open.
        delete port;
        return false;
    }
    // Pseudo-terminals and some adapters refuse line settings they do not have; not fatal.
    port->clearError();
    emit Connected(new TSerialSimLink(port, this));
    return true;
}

void TSerialSimListener::Rearm() {
    QString error;
    if (!Start(error))
        emit Failed(error);
}
