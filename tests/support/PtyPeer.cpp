/*
 * Opens a raw pseudo-terminal pair and watches the non-blocking master side with a socket
 * notifier. Each notification reads every pending byte. The bytes go either whole to RawHandler or
 * are split into CR LF lines, which are recorded, signalled and answered through Responder. Send
 * writes to the master until all bytes are out or a write fails.
 */
#include "PtyPeer.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>

TPtyPeer::TPtyPeer(QObject* parent) : QObject(parent) {
    char name[256] = {};
    termios tio{};
    // Raw mode keeps the terminal from echoing input or translating CR and LF.
    cfmakeraw(&tio);
    if (openpty(&m_master, &m_slave, name, &tio, nullptr) != 0) {
        // On failure both descriptors stay -1 and the path stays empty, so IsValid is false and
        // Send writes nothing.
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // Non-blocking, so the read loop in ReadMaster ends when read returns -1 once the data is
    // drained, instead of hanging.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TPtyPeer::ReadMaster);
}

TPtyPeer::~TPtyPeer() {
    CloseMaster();
    if (m_slave >= 0)
        ::close(m_slave);
}

void TPtyPeer::CloseMaster() {
    // The notifier is disabled before the descriptor is closed, so it cannot report activity on a
    // closed descriptor.
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void TPtyPeer::Send(const QByteArray& data) {
    qsizetype done = 0;
    while (m_master >= 0 && done < data.size()) {
        const ssize_t n = ::write(m_master, data.constData() + done, size_t(data.size() - done));
        // A failed or zero-length write drops whatever bytes remain unsent.
        if (n <= 0)
            break;
        done += n;
    }
}

void TPtyPeer::ReadMaster() {
    char chunk[4096];
    QByteArray fresh;
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n <= 0)
            break;
        fresh.append(chunk, n);
    }
    // With a raw handler set, the line buffer, Lines, LineReceived and Responder are all bypassed.
    if (RawHandler) {
        if (!fresh.isEmpty())
            RawHandler(fresh);
        return;
    }
    m_buffer.append(fresh);
    qsizetype end;
    while ((end = m_buffer.indexOf("\r\n")) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        Lines.append(line);
        emit LineReceived(line);
        if (Responder) {
            const QByteArray answer = Responder(line);
            if (!answer.isEmpty())
                Send(answer);
        }
    }
}
