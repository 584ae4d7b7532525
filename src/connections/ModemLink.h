#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include "Links.h"

class QSerialPort;
class QTimer;

// A Hayes AT modem on a serial port: checks it with "AT", dials with "ATD" and maps the modem's result
// to the disconnect codes of the modem frame. After "CONNECT" the port carries the service protocol.
class TModemDialler : public QObject {
    Q_OBJECT
public:
    // Disconnect codes, as the telephony interface numbers them.
    static constexpr quint32 kNormalDisconnect = 0x1;
    static constexpr quint32 kBusy = 0x20;
    static constexpr quint32 kNoAnswer = 0x40;
    static constexpr quint32 kBadAddress = 0x80;
    static constexpr quint32 kNoDialtone = 0x1000;
    static constexpr quint32 kNoResponse = 0x4000;
    static constexpr quint32 kModemUnavailable = 0x80000005;
    static constexpr quint32 kModemNotFound = 0x8000004B;

    // Time for the modem to answer a command such as "AT" or "ATH".
    static constexpr int kCommandTimeOutMs = 2000;
    // Time for a call to be answered or refused after "ATD".
    static constexpr int kDialTimeOutMs = 60000;
    // Silence the modem needs before and after "+++" to take it as the escape sequence.
    static constexpr int kEscapeGuardMs = 1100;
    // Time the modem gets to notice a dropped DTR line.
    static constexpr int kDtrDropMs = 500;

    enum class TState { Idle, Checking, Dialling, Connected, HangingUp };

    explicit TModemDialler(QObject* parent = nullptr);
    ~TModemDialler() override;

    // Opens the port and dials; Connected or Failed follows.
    void Dial(const QString& portName, const QString& phoneNo);
    // Ends the call or the dial attempt and closes the port; HungUp follows.
    void HangUp();

    TState State() const { return m_state; }
    QSerialPort* Serial() const { return m_serial; }

    // The number as the modem gets it: blanks and the separators - ( ) / . dropped; empty when it holds
    // anything but digits and the dial modifiers * # + , A-D P T W ! @, so that no text of the user can
    // turn into another modem command.
    static QString DialString(const QString& phoneNo);

    // Traces the modem's commands and answers under this name; empty: no trace.
    QString TraceName;

    // Tests shorten the guard time around the escape sequence.
    int EscapeGuardMs = kEscapeGuardMs;
    int CommandTimeOutMs = kCommandTimeOutMs;
    int DialTimeOutMs = kDialTimeOutMs;

signals:
    void Connected();
    void Failed(quint32 code);
    void HungUp();

private:
    void Send(const QByteArray& command);
    void ReadLines();
    void HandleLine(const QByteArray& line);
    void HandleTimeOut();
    void Fail(quint32 code);
    void Finish();
    void EscapeToCommandMode();

    QSerialPort* m_serial;
    QTimer* m_timer;
    TState m_state = TState::Idle;
    QByteArray m_buffer;
    QString m_dialString;
    // While hanging up: what the next modem answer or time-out leads to.
    enum class THangUpStep { None, AwaitAbort, AwaitEscape, AwaitHangUp } m_hangUpStep = THangUpStep::None;
};

// The modem link: a call over a Hayes AT modem. The modem list holds the serial ports.
class TModemLink : public TLink {
    Q_OBJECT
public:
    TModemLink(QString modemEntry, QString portName, QString phoneNo,
               TTextLookup texts = ConnectionTexts::Modem, QObject* parent = nullptr);
    ~TModemLink() override;

    TKind Kind() const override { return TKind::Modem; }
    std::optional<TLinkFailure> CheckSettings() const override;
    void Open() override;
    TCommPort* Port() override { return m_port; }
    bool OverrideEnabled() const override { return true; }
    void StoreSettings() const override;
    // Hangs up in the background; the dialler lives on until the modem is on-hook.
    void Release() override;
    QString Description() const override { return m_portName; }
    TLinkSettings Settings() const override;
    void SetLogging(bool on) override;
    TLinkFailure ConnectFailure() const override;
    TLinkFailure OpenFailure(quint32 code) const override;

    TModemDialler* Dialler() const { return m_dialler; }

private:
    QString m_modemEntry;
    QString m_portName;
    QString m_phoneNo;
    TModemDialler* m_dialler;
    TIODevicePort* m_port;
};
