#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "CommPort.h"

class QTimer;

using TNotifyEvent = std::function<void(QObject* sender)>;
using TLineEvent = std::function<void(QObject* sender, const QString& line)>;

// The answer time-out. Tests replace it with a clock they step by hand.
class TAnswerTimer {
public:
    virtual ~TAnswerTimer() = default;
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual int Interval() const = 0;
    std::function<void()> OnTick;
};

// A one-shot timer on the event loop behind the interface above; pages use it for their own
// intervals, so that a test can put a TManualTimer in its place.
std::unique_ptr<TAnswerTimer> CreateOneShotTimer();

// One-shot line assembler: armed before a send, it collects from the first byte after arming until
// the terminator and delivers that one line (without the terminator), then stays disarmed.
class TLineCollector {
public:
    TLineCollector(QByteArray terminator, int maxLength);

    bool Armed() const { return m_armed; }
    void Arm();
    void Disarm();

    enum class TFeedResult { Collecting, LineComplete, Overflow };
    // Feeds received bytes; on LineComplete the line is in `line`. Bytes after the terminator are
    // dropped: only one answer is expected per request.
    TFeedResult Feed(const QByteArray& data, QByteArray& line);

private:
    QByteArray m_terminator;
    int m_maxLength;
    QByteArray m_buffer;
    bool m_armed = false;
};

// Line transport: writes one request line, collects one answer line, repeats on time-out.
class TTermCharProtokoll : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeOutMs = 100;
    static constexpr int kDefaultTries = 3;
    // Upper bound for one answer line. Real answers are well below 100 characters; a peer that never
    // ends its line must not make the collector grow without limit.
    static constexpr int kMaxAnswerLength = 4096;

    explicit TTermCharProtokoll(QObject* owner = nullptr);
    ~TTermCharProtokoll() override;

    void SetPort(TCommPort* port);
    TCommPort* Port() const { return m_port; }

    // Sends a complete line (the caller appends CR LF). Without a port the call does nothing.
    // Throws Exception when an answer to the previous line is still awaited.
    void SendLine(const QString& line);

    const QString& LastSent() const { return m_lastSent; }
    int TryCount() const { return m_tryCount; }
    bool RenewCollector() const { return m_renewCollector; }
    bool IsWaiting() const;

    // For tests: a clock under the test's control.
    void ReplaceTimerForTest(std::unique_ptr<TAnswerTimer> timer);
    TAnswerTimer* AnswerTimer() const { return m_timer.get(); }

    TLineEvent OnLineReceived;
    TNotifyEvent OnTimeOut;
    TNotifyEvent OnRepeat;
    QByteArray Terminator = QByteArrayLiteral("\r\n");
    int TimeOut = kDefaultTimeOutMs;
    int Tries = kDefaultTries;

private:
    void Transmit(const QString& line);
    void BuildCollector();
    void HandleData();
    void HandleTimeOut();
    void HandleLinkLost();

    std::unique_ptr<TAnswerTimer> m_timer;
    std::unique_ptr<TLineCollector> m_collector;
    QPointer<TCommPort> m_port;
    QString m_lastSent;
    int m_tryCount = 0;
    bool m_renewCollector = false;
    QMetaObject::Connection m_dataConnection;
    QMetaObject::Connection m_lostConnection;
};
