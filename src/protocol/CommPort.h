#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>

// What the line transport needs of a communication link. Serial ports, network sockets and the
// modem line all fit behind it; tests put a scripted port in its place.
class TCommPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool IsOpen() const = 0;
    virtual void FlushInBuffer() = 0;
    virtual void FlushOutBuffer() = 0;
    virtual void PutString(const QByteArray& data) = 0;
    virtual QByteArray ReadAll() = 0;
    virtual void Close() = 0;

signals:
    void DataAvailable();
    // The far end closed the link or the link broke; no answer can come any more.
    void LinkLost();
};

// A port on any Qt I/O device: QSerialPort, QTcpSocket. The device is not owned.
class TIODevicePort : public TCommPort {
    Q_OBJECT
public:
    explicit TIODevicePort(QIODevice* device, QObject* parent = nullptr);

    QIODevice* Device() const { return m_device; }

    bool IsOpen() const override;
    void FlushInBuffer() override;
    void FlushOutBuffer() override;
    void PutString(const QByteArray& data) override;
    QByteArray ReadAll() override;
    void Close() override;

private:
    QPointer<QIODevice> m_device;
};
