#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "ConnectionTexts.h"
#include "IODevicePort.h"

class QSerialPort;
class QTcpSocket;
class QTimer;

enum class TMessageIcon { None, Error, Warning };

struct TLinkSettings;

// How a connect attempt that went wrong is reported: first a message (when not empty), then the
// attempt ends with an exception of `ExceptionText` (the silent cancel when the user has been told).
struct TLinkFailure {
    QString Message;
    TMessageIcon Icon = TMessageIcon::None;
    QString ExceptionText;
};

// One link to a control unit, as a link frame builds it from its controls at Connect. The link owns
// its port; the connect controller drives it.
class TLink : public QObject {
    Q_OBJECT
public:
    enum class TKind { Serial, Network, Modem };

    TLink(TTextLookup texts, QObject* parent = nullptr);

    virtual TKind Kind() const = 0;
    // What is missing before anything may be opened (no port selected, no phone number).
    virtual std::optional<TLinkFailure> CheckSettings() const { return std::nullopt; }
    // Starts opening the link; Opened or OpenFailed follows, possibly before Open returns.
    virtual void Open() = 0;
    virtual TCommPort* Port() = 0;
    // Network and modem links may meet a service interface in another protocol mode.
    virtual bool OverrideEnabled() const = 0;
    // Remembers the settings once a control unit has answered over them.
    virtual void StoreSettings() const = 0;
    // Closes the link (hangs up a call). Safe to call more than once.
    virtual void Release() = 0;
    // A name for the link in the trace.
    virtual QString Description() const = 0;
    // What the link was made from, as the frame showed it.
    virtual TLinkSettings Settings() const = 0;
    // "Logging": links that talk to the port themselves before the protocol does (the modem's
    // commands) trace that too.
    virtual void SetLogging(bool /*on*/) {}
    // The control unit did not answer the opening requests.
    virtual TLinkFailure ConnectFailure() const = 0;
    // The link could not be opened; `code` as given with OpenFailed.
    virtual TLinkFailure OpenFailure(quint32 /*code*/) const { return ConnectFailure(); }

    QString Text(const QString& key) const { return m_texts(key); }

signals:
    void Opened();
    void OpenFailed(quint32 code);

protected:
    void ReportOpened();
    void ReportOpenFailed(quint32 code);

private:
    TTextLookup m_texts;
};

// The fields a link is made from: the serial port's list entry (as "ComPort" keeps it), the network
// host and port texts, or the modem's list entry and the number to dial. Only the fields of the kind
// count; the others stay empty.
struct TLinkSettings {
    TLink::TKind Kind = TLink::TKind::Serial;
    QString ComPort;
    QString Host;
    QString Port;
    QString Modem;
    QString PhoneNo;

    // The same link: the fields of the kind equal, a host name whatever its case.
    bool SameLink(const TLinkSettings& other) const;
    bool operator==(const TLinkSettings&) const = default;
};

// How the bytes go over a serial line; the program's links use the defaults.
struct TSerialLineSettings {
    qint32 Baud = 9600;
    int DataBits = 8;
    // 'N', 'E', 'O', 'M' or 'S'.
    char Parity = 'N';
    // 1, 2, or 3 for one and a half.
    int StopBits = 1;

    // "9600,8,N,1": baud, data bits 5..8, parity letter (any case), stop bits 1, 1.5 or 2; nothing
    // when the text is not of that form.
    static std::optional<TSerialLineSettings> Parse(const QString& text);
};

// A serial port at 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control, unless told other
// line settings.
class TSerialLink : public TLink {
    Q_OBJECT
public:
    // `entryText` is the list entry as shown (stored as "ComPort"); `portName` the port it names, empty
    // when it names none.
    TSerialLink(QString entryText, QString portName, TTextLookup texts = ConnectionTexts::Serial,
                QObject* parent = nullptr);
    ~TSerialLink() override;

    TKind Kind() const override { return TKind::Serial; }
    std::optional<TLinkFailure> CheckSettings() const override;
    void Open() override;
    TCommPort* Port() override { return m_port; }
    bool OverrideEnabled() const override { return false; }
    void StoreSettings() const override;
    void Release() override;
    QString Description() const override { return m_portName; }
    TLinkSettings Settings() const override;
    TLinkFailure ConnectFailure() const override;

    // The port was typed by the user rather than chosen from the list: a path that is missing or no
    // character device is refused with a message of its own before anything is opened.
    void SetTypedByUser(bool typed) { m_typed = typed; }
    void SetLineSettings(const TSerialLineSettings& settings) { m_line = settings; }

    // The serial settings every link and the autodetect use; pseudo-terminals refuse the modem lines,
    // which costs nothing.
    static bool OpenSerialPort(QSerialPort& port, const QString& portName,
                               const TSerialLineSettings& line = {});

private:
    TSerialLineSettings m_line;
    QString m_entryText;
    QString m_portName;
    bool m_typed = false;
    QSerialPort* m_serial;
    TIODevicePort* m_port;
};

// A TCP connection to a serial-to-network converter. The port field holds a number or a service name
// such as "telnet".
class TTcpLink : public TLink {
    Q_OBJECT
public:
    // Time allowed for the TCP connection to be made.
    static constexpr int kConnectTimeOutMs = 10000;
    // A converter that vanishes without closing the connection is noticed by TCP keep-alive after
    // kKeepAliveIdleS + kKeepAliveCount * kKeepAliveIntervalS seconds of silence.
    static constexpr int kKeepAliveIdleS = 10;
    static constexpr int kKeepAliveIntervalS = 5;
    static constexpr int kKeepAliveCount = 3;

    TTcpLink(QString host, QString portText, TTextLookup texts = ConnectionTexts::Network,
             QObject* parent = nullptr);
    ~TTcpLink() override;

    TKind Kind() const override { return TKind::Network; }
    void Open() override;
    TCommPort* Port() override { return m_port; }
    bool OverrideEnabled() const override { return true; }
    void StoreSettings() const override;
    void Release() override;
    QString Description() const override { return m_host + QLatin1Char(':') + m_portText; }
    TLinkSettings Settings() const override;
    TLinkFailure ConnectFailure() const override;

    QTcpSocket* Socket() const { return m_socket; }

    // A port number 1..65535, or a TCP service name looked up in the system's service table; 0 when
    // neither.
    static quint16 ResolvePort(const QString& portText);
    // Keep-alive on a connected socket; the options are lost when set before the connection stands.
    static bool EnableKeepAlive(QTcpSocket& socket);

private:
    void Fail();

    QString m_host;
    QString m_portText;
    QTcpSocket* m_socket;
    TIODevicePort* m_port;
    QTimer* m_connectTimer;
    bool m_opening = false;
};
