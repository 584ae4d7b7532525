#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QString>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;

// One connection between the program and the simulated unit: bytes in, bytes out.
class TSimLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void Write(const QByteArray& data) = 0;
    // Drops the link once what was written has left; Closed follows.
    virtual void Close() = 0;
    virtual QString Description() const = 0;

signals:
    void Received(const QByteArray& data);
    // The link is gone, dropped by either side. Emitted once.
    void Closed();
};

// Where links come from. Start makes the first one possible; after a link has been dropped, Rearm
// makes the next one possible (a listening socket simply goes on listening).
class TSimListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False with `error` set when the link cannot be offered at all.
    virtual bool Start(QString& error) = 0;
    virtual void Rearm() {}
    // What the program has to be given to reach the unit: "127.0.0.1:5000", "/dev/pts/7", a device.
    virtual QString Address() const = 0;

signals:
    // A link stands; it belongs to the listener and is deleted after Closed.
    void Connected(TSimLink* link);
    // A new address after Rearm (a new pseudo-terminal has a new name).
    void AddressChanged(const QString& address);
    // The link could not be offered again after a drop.
    void Failed(const QString& error);
};

// A TCP server: one program at a time; a new connection replaces the old one, as a serial-to-network
// converter does that lets the last user in.
class TTcpSimListener : public TSimListener {
    Q_OBJECT
public:
    // Port 0 lets the system choose; Address() tells which.
    TTcpSimListener(QHostAddress address, quint16 port, QObject* parent = nullptr);

    bool Start(QString& error) override;
    QString Address() const override;

private:
    void Accept();

    QHostAddress m_address;
    quint16 m_port;
    QTcpServer* m_server;
};

// A pseudo-terminal: the program opens the slave side as its serial port. A dropped link closes the
// pair; Rearm opens a new one under a new name.
class TPtySimListener : public TSimListener {
    Q_OBJECT
public:
    using TSimListener::TSimListener;
    ~TPtySimListener() override;

    bool Start(QString& error) override;
    void Rearm() override;
    QString Address() const override { return m_slavePath; }

private:
    QString m_slavePath;
};

// A real serial device, opened with the given line settings. A dropped link closes the device;
// Rearm opens it again.
class TSerialSimListener : public TSimListener {
    Q_OBJECT
public:
    struct TSettings {
        QString Path;
        qint32 Baud = 9600;
        QSerialPort::DataBits DataBits = QSerialPort::Data8;
        QSerialPort::Parity Parity = QSerialPort::NoParity;
        QSerialPort::StopBits StopBits = QSerialPort::OneStop;
    };

    explicit TSerialSimListener(TSettings settings, QObject* parent = nullptr);

    bool Start(QString& error) override;
    void Rearm() override;
    QString Address() const override { return m_settings.Path; }

private:
    TSettings m_settings;
};
