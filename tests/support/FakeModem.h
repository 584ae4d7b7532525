#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <functional>

#include "PtyPeer.h"

// A Hayes AT modem on a pseudo-terminal. In command mode it answers "AT", "ATD…" (with the scripted
// `DialResult` after `DialDelayMs`; an empty result keeps it dialling) and "ATH"; any character during the
// dial aborts it with "NO CARRIER". After "CONNECT" the bytes go to `Responder` as lines (the control unit
// behind the line) until "+++" switches back to command mode.
class TFakeModem : public QObject {
    Q_OBJECT
public:
    enum class TMode { Command, Dialling, Data };

    explicit TFakeModem(QObject* parent = nullptr);

    bool IsValid() const { return m_pty.IsValid(); }
    QString PortPath() const { return m_pty.SlavePath(); }
    TMode Mode() const { return m_mode; }

    QByteArray DialResult = "CONNECT 9600";
    int DialDelayMs = 20;
    // A modem that is switched off: no answer at all.
    bool Dead = false;

    std::function<QByteArray(const QByteArray& line)> Responder;
    QList<QByteArray> Commands;   // every command line received in command mode
    QList<QByteArray> DataLines;  // every line received in the data phase
    bool DialAborted = false;
    bool EscapeSeen = false;
    int HangUps = 0;

private:
    void Receive(const QByteArray& data);
    void Command(const QByteArray& command);
    void Reply(const QByteArray& text);

    TPtyPeer m_pty;
    TMode m_mode = TMode::Command;
    QByteArray m_buffer;
    int m_dialId = 0;
};
