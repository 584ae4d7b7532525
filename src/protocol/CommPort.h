#pragma once

#include <QByteArray>
#include <QObject>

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
