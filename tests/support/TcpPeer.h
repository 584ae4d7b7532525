#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A serial-to-network converter with a scripted control unit behind it: a TCP server on 127.0.0.1
// that answers every line it receives.
class TTcpPeer : public QObject {
    Q_OBJECT
public:
    explicit TTcpPeer(QObject* parent = nullptr);
    ~TTcpPeer() override;

    bool IsListening() const;
    quint16 Port() const;

    // Closes the current connection, as a converter that is switched off.
    void Drop();

    // Answers one received line (without CR LF); an empty result sends nothing.
    std::function<QByteArray(const QByteArray& line)> Responder;
    QList<QByteArray> Lines;
    int Connections = 0;
    int Disconnects = 0;

private:
    void Accept();
    void Read();

    QTcpServer* m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_buffer;
};
