/*
 * Adapts a QIODevice to TCommPort. readyRead becomes DataAvailable, and socket disconnects or
 * selected socket and serial errors become LinkLost. Every operation first checks that a device is
 * present and open, so on a closed port writes are dropped and reads give an empty array.
 */
#include "CommPort.h"

#include <QAbstractSocket>
#include <QSerialPort>

TIODevicePort::TIODevicePort(QIODevice* device, QObject* parent) : TCommPort(parent), m_device(device) {
    // Without a device no signal is connected, and IsOpen stays false.
    if (!device)
        return;
    connect(device, &QIODevice::readyRead, this, &TCommPort::DataAvailable);
    if (auto* socket = qobject_cast<QAbstractSocket*>(device)) {
        connect(socket, &QAbstractSocket::disconnected, this, &TCommPort::LinkLost);
        connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // Other socket errors, such as a timeout, leave the link standing. A remote close may
            // emit LinkLost both here and from disconnected.
            if (error == QAbstractSocket::RemoteHostClosedError || error == QAbstractSocket::NetworkError)
                emit LinkLost();
        });
    } else if (auto* serial = qobject_cast<QSerialPort*>(device)) {
        connect(serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            // A vanished adapter or a closed pseudo-terminal peer: the port stays open but is dead.
            if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
                emit LinkLost();
        });
    }
}

bool TIODevicePort::IsOpen() const {
    return m_device && m_device->isOpen();
}

void TIODevicePort::FlushInBuffer() {
    if (!IsOpen())
        return;
    // The serial driver's input is cleared first; readAll then drops what the device object still
    // holds.
    if (auto* serial = qobject_cast<QSerialPort*>(m_device.data()))
        serial->clear(QSerialPort::Input);
    // Whatever the device has already buffered counts as received too.
    m_device->readAll();
}

void TIODevicePort::FlushOutBuffer() {
    if (!IsOpen())
        return;
    // Only a serial port discards unsent output; for a socket this does nothing.
    if (auto* serial = qobject_cast<QSerialPort*>(m_device.data()))
        serial->clear(QSerialPort::Output);
}

void TIODevicePort::PutString(const QByteArray& data) {
    if (IsOpen())
        m_device->write(data);
}

QByteArray TIODevicePort::ReadAll() {
    return IsOpen() ? m_device->readAll() : QByteArray();
}

void TIODevicePort::Close() {
    if (m_device && m_device->isOpen())
        m_device->close();
}
