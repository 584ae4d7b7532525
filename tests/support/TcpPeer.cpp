/*
 * Listens on a loopback port chosen by the system, keeps one client connection at a time, and
 * splits its incoming bytes into CR LF lines that are logged in Lines and answered through
 * Responder.
 */
#include "TcpPeer.h"

#include <QTcpServer>
#include <QTcpSocket>

TTcpPeer::TTcpPeer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &TTcpPeer::Accept);
    m_server->listen(QHostAddress::LocalHost, 0);
}

TTcpPeer::~TTcpPeer() {
    if (m_client)
        m_client->abort();
}

bool TTcpPeer::IsListening() const {
    return m_server->isListening();
}

quint16 TTcpPeer::Port() const {
    return m_server->serverPort();
}

void TTcpPeer::Drop() {
    if (m_client)
        m_client->abort();
}

void TTcpPeer::Accept() {
    // A newer connection replaces the current one, which is aborted, and starts with an empty line
    // buffer.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_client)
            m_client->abort();
        m_client = socket;
        m_buffer.clear();
        ++Connections;
        connect(socket, &QTcpSocket::readyRead, this, &TTcpPeer::Read);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++Disconnects;
            socket->deleteLater();
        });
    }
}

void TTcpPeer::Read() {
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    // Bytes from a socket other than the current client are ignored.
    if (!socket || socket != m_client)
        return;
    m_buffer.append(socket->readAll());
    qsizetype end;
    // An incomplete tail stays buffered: "RH\r\nRT" answers "RH" and keeps "RT" for the next read.
    while (m_client && (end = m_buffer.indexOf("\r\n")) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        Lines.append(line);
        if (Responder) {
            const QByteArray answer = Responder(line);
            if (!answer.isEmpty() && m_client)
                m_client->write(answer);
        }
    }
}
