#pragma once

#include <QIODevice>
#include <QPointer>

#include "CommPort.h"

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
