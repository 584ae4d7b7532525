#include "IODevicePort.h"

#include <QAbstractSocket>
#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace {

// Flushing the driver's queues costs a round trip into the tty layer that dominates a short exchange;
// skip it when the queue is known to be empty. Where the queue cannot be asked, always flush.
bool DriverQueueEmpty([[maybe_unused]] QSerialPort* serial, [[maybe_unused]] bool input) {
#ifdef Q_OS_UNIX
    int pending = 0;
    const int fd = int(serial->handle());
    if (fd >= 0 && ::ioctl(fd, input ? FIONREAD : TIOCOUTQ, &pending) == 0)
        return pending == 0;
#endif
    return false;
}

}  // namespace

TIODevicePort::TIODevicePort(QIODevice* device, QObject* parent) : TCommPort(parent), m_device(device) {
    if (!device)
        return;
    connect(device, &QIODevice::readyRead, this, &TCommPort::DataAvailable);
    if (auto* socket = qobject_cast<QAbstractSocket*>(device)) {
        connect(socket, &QAbstractSocket::disconnected, this, &TCommPort::LinkLost);
        connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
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
    if (auto* serial = qobject_cast<QSerialPort*>(m_device.data()); serial && !DriverQueueEmpty(serial, true))
        serial->clear(QSerialPort::Input);
    // Whatever the device has already buffered counts as received too.
    m_device->readAll();
}

void TIODevicePort::FlushOutBuffer() {
    if (!IsOpen())
        return;
    if (auto* serial = qobject_cast<QSerialPort*>(m_device.data());
        serial && (serial->bytesToWrite() > 0 || !DriverQueueEmpty(serial, false)))
        serial->clear(QSerialPort::Output);
}

void TIODevicePort::PutString(const QByteArray& data) {
    if (!IsOpen())
        return;
    m_device->write(data);
    // Both devices buffer writes until the next turn of the event loop; a request line should leave at once.
    if (auto* serial = qobject_cast<QSerialPort*>(m_device.data()))
        serial->flush();
    else if (auto* socket = qobject_cast<QAbstractSocket*>(m_device.data()))
        socket->flush();
}

QByteArray TIODevicePort::ReadAll() {
    return IsOpen() ? m_device->readAll() : QByteArray();
}

void TIODevicePort::Close() {
    if (m_device && m_device->isOpen())
        m_device->close();
}
