#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QString>
#include <functional>

#include "TamoServiceprotoDefinitions.h"

// Failures of the autodetect's port module that only mean "not this port".
class EAlreadyOpen : public Exception {
public:
    using Exception::Exception;
};
class EBadId : public Exception {
public:
    using Exception::Exception;
};
class ETimeoutException : public Exception {
public:
    using Exception::Exception;
};

// The autodetect's own port: one serial port, opened at creation with XON/XOFF flow control, 8 data
// bits and 1 stop bit, that sends one command and collects its answer up to CR LF. Lives on the worker
// thread that created it.
class TComportTamoSetup {
public:
    // A longer answer is no control unit.
    static constexpr int kMaxAnswerLength = 256;
    // How often the wait for an answer looks at the port.
    static constexpr int kPollMs = 10;

    // Opens the port and empties its buffers. Throws EAlreadyOpen for a port in use, EBadId for one
    // that does not exist or cannot be used.
    TComportTamoSetup(const QString& portName, qint32 baudRate, QSerialPort::Parity parity);
    ~TComportTamoSetup();

    TComportTamoSetup(const TComportTamoSetup&) = delete;
    TComportTamoSetup& operator=(const TComportTamoSetup&) = delete;

    // Writes the command and returns the answer: everything received up to and including the first
    // CR LF, with what came after it in the same read. Throws ETimeoutException when no complete
    // answer came within `timeOutS` seconds, Exception "UComport: answer too long" for 256 characters
    // or more.
    QString SendCommand(const QString& command, int timeOutS);

    // Traces commands and answers ("Logging").
    void SetLogging(bool on) { m_logging = on; }

    // Called on every poll of the answer wait; may throw to end the wait (a terminate request).
    std::function<void()> OnPoll;

    const QString& PortName() const { return m_portName; }

private:
    void Receive();

    QString m_portName;
    QSerialPort m_port;
    QString m_command;
    int m_timeOutS = 0;
    QElapsedTimer m_sent;
    QByteArray m_receiveBuffer;
    QString m_answer;
    bool m_answerComplete = false;
    bool m_timedOut = false;
    bool m_logging = false;
};
