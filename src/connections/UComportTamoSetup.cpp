/*
 * Opens one serial port per object and runs one command and its answer at a time. SendCommand
 * resets the answer state, writes the command and then polls the port every kPollMs, calling
 * OnPoll each round so the owner can abort, until Receive finds CR LF or the deadline passes. The
 * port is closed when the object is destroyed.
 */
#include "UComportTamoSetup.h"

#include <QThread>

#include "PortTrace.h"

namespace {
const QByteArray kCrLf = QByteArrayLiteral("\r\n");
constexpr qint64 kMsPerSecond = 1000;
}  // namespace

TComportTamoSetup::TComportTamoSetup(const QString& portName, qint32 baudRate, QSerialPort::Parity parity)
    : m_portName(portName) {
    m_port.setPortName(portName);
    m_port.setBaudRate(baudRate);
    m_port.setParity(parity);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::SoftwareControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QString reason = portName + QStringLiteral(": ") + m_port.errorString();
        // A port we cannot use for whatever reason is simply not the one; only a port in use is told
        // apart.
        if (m_port.error() == QSerialPort::PermissionError || m_port.error() == QSerialPort::OpenError)
            throw EAlreadyOpen(reason);
        throw EBadId(reason);
    }
    m_port.clearError();  // pseudo-terminals refuse the modem lines
    // Drops bytes received before opening, so they are not taken for the answer.
    m_port.clear(QSerialPort::AllDirections);
    // Errors left over from clearing are reset, so the first poll does not take them for a
    // vanished far side.
    m_port.clearError();
}

TComportTamoSetup::~TComportTamoSetup() {
    if (m_port.isOpen())
        m_port.close();
}

QString TComportTamoSetup::SendCommand(const QString& command, int timeOutS) {
    m_command = command;
    m_timeOutS = timeOutS;
    m_answer.clear();
    m_answerComplete = false;
    m_timedOut = false;
    m_receiveBuffer.clear();
    // Started before the write, so the timeout counts from the send.
    m_sent.start();

    const QByteArray bytes = command.toLatin1();
    if (m_logging)
        PortTrace::Write(m_portName, QStringLiteral(">"), bytes.endsWith(kCrLf) ? bytes.chopped(2) : bytes);
    m_port.write(bytes);
    m_port.flush();

    while (!m_answerComplete) {
        // With timeOutS 18 the wait ends after 18000 ms; an exception from OnPoll ends it earlier
        // and leaves m_timedOut false.
        if (m_sent.elapsed() >= qint64(timeOutS) * kMsPerSecond) {
            m_timedOut = true;
            throw ETimeoutException(m_portName + QStringLiteral(": no answer to ") + command.trimmed());
        }
        if (OnPoll)
            OnPoll();
        // Bytes already buffered may not raise readyRead again, so they are read as well.
        if (m_port.waitForReadyRead(kPollMs) || m_port.bytesAvailable() > 0) {
            Receive();
        } else if (m_port.error() != QSerialPort::NoError && m_port.error() != QSerialPort::TimeoutError) {
            // A vanished far side makes every wait return at once; keep the pace of the poll.
            m_port.clearError();
            QThread::msleep(kPollMs);
        }
    }
    if (m_logging)
        PortTrace::Write(m_portName, QStringLiteral("<"), m_answer.toLatin1().trimmed());
    return m_answer;
}

void TComportTamoSetup::Receive() {
    m_receiveBuffer.append(m_port.readAll());
    if (m_receiveBuffer.contains(kCrLf)) {
        // The whole buffer becomes the answer, bytes after the CR LF included.
        m_answer = QString::fromLatin1(m_receiveBuffer);
        m_answerComplete = true;
    }
    // Checked after completion, so a 300-byte read that holds CR LF still throws.
    if (m_receiveBuffer.size() >= kMaxAnswerLength)
        throw Exception(QStringLiteral("UComport: answer too long"));
}
