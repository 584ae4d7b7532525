#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>

#include "SimLineServer.h"
#include "SimLinkFaults.h"
#include "SimLinkLog.h"
#include "SimWire.h"
#include "SimWirePacer.h"

struct TSimServerSettings {
    TLinkFaults Faults;
    int Baud = 0;  // 0: bytes travel at once
    QString LogPath;
};

// The simulated control unit on a real link: takes lines from whatever link the listener offers,
// lets the fault plan decide their fate, has the line server carry them out, and sends the answers
// paced like a serial line. One request at a time, in the order the lines arrived.
class TSimLinkServer : public QObject {
    Q_OBJECT
public:
    // Longest request line taken; a longer one is noise and is thrown away.
    static constexpr int kMaxLineLength = 4096;

    TSimLinkServer(TSimListener* listener, TSimServerSettings settings, QObject* parent = nullptr);
    ~TSimLinkServer() override;

    // Opens the log and offers the link; false with `error` set when either is impossible.
    bool Start(QString& error);

    QString Address() const { return m_listener->Address(); }
    TTamoServiceSimDevice& Unit() { return m_lines.Unit(); }
    TSimLineServer& LineServer() { return m_lines; }
    TWirePacer& Pacer() { return m_pacer; }
    const TFaultPlan& Plan() const { return m_plan; }
    bool HasLink() const { return m_link != nullptr; }
    // Milliseconds on the clock of the log.
    double NowMs() const;

signals:
    void FaultFired(TLinkFault fault, const QByteArray& line);
    void LinkOpened(const QString& link);
    void LinkClosed(const QString& link);
    void AddressChanged(const QString& address);
    void ListenerFailed(const QString& error);
    void ValueOverflow(const QByteArray& line, const QString& detail);

private:
    struct TArrival {
        qint64 DueNs = 0;
        QByteArray Line;
        bool Logged = false;
    };

    void Attach(TSimLink* link);
    void LinkGone(TSimLink* link);
    void Receive(const QByteArray& data);
    void ProcessDue();
    void Process(const QByteArray& line);
    void Answer(const QByteArray& line, const QByteArray& answer);
    void Transmit(const QByteArray& line, const QByteArray& answer);
    // The unit is free for the next line.
    void LineDone();
    void Fire(TLinkFault fault, const QByteArray& line);
    static double Ms(qint64 ns);

    TSimListener* m_listener;
    TSimServerSettings m_settings;
    TFaultPlan m_plan;
    TSimLineServer m_lines;
    TWirePacer m_pacer;
    TSimLinkLog m_log;
    QPointer<TSimLink> m_link;
    // Counts links; an answer for a link that has gone since its request arrived is not sent.
    quint64 m_generation = 0;
    QByteArray m_rx;
    std::deque<TArrival> m_arrivals;
    QTimer m_dueTimer;
    bool m_busy = false;
};
