/*
 * Sends one line at a time over a TCommPort and collects the answer up to Terminator in a
 * TLineCollector, with a one-shot timer bounding each wait. A completed line is handed to
 * OnLineReceived. Each time-out resends the last line until Tries is used up, and then OnTimeOut
 * fires, as it also does at once when the link is lost during a wait. Sending while an answer is
 * still awaited throws. After a time-out, an overflow or a lost link, the collector is rebuilt
 * before the next transmission.
 */
#include "unitTermCharProtokoll.h"

#include <QLoggingCategory>
#include <QTimer>

#include "TamoServiceprotoDefinitions.h"

Q_LOGGING_CATEGORY(lcTransport, "tamo.transport")

namespace {

// Adapts a single-shot, precise QTimer to TAnswerTimer. OnTick is called only when set, so
// clearing it silences a time-out already queued.
class TQtAnswerTimer : public TAnswerTimer {
public:
    TQtAnswerTimer() {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (OnTick)
                OnTick();
        });
    }
    void Start(int intervalMs) override { m_timer.start(intervalMs); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }
    int Interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

}  // namespace

std::unique_ptr<TAnswerTimer> CreateOneShotTimer() {
    return std::make_unique<TQtAnswerTimer>();
}

TLineCollector::TLineCollector(QByteArray terminator, int maxLength)
    : m_terminator(std::move(terminator)), m_maxLength(maxLength) {}

void TLineCollector::Arm() {
    m_buffer.clear();
    m_armed = true;
}

void TLineCollector::Disarm() {
    m_armed = false;
    m_buffer.clear();
}

TLineCollector::TFeedResult TLineCollector::Feed(const QByteArray& data, QByteArray& line) {
    if (!m_armed)
        return TFeedResult::Collecting;
    // The search starts terminator-length-minus-one bytes back into the earlier data, so a
    // terminator split across two reads is still found. For example, with 10 bytes buffered and a
    // 2-byte terminator, the search starts at index 9.
    const qsizetype searchFrom = std::max<qsizetype>(0, m_buffer.size() - m_terminator.size() + 1);
    m_buffer.append(data);
    // An empty terminator never completes a line; such a collector ends only by overflow.
    const qsizetype end = m_terminator.isEmpty() ? -1 : m_buffer.indexOf(m_terminator, searchFrom);
    // The line excludes the terminator. Anything received after it is dropped by Disarm.
    if (end >= 0 && end <= m_maxLength) {
        line = m_buffer.left(end);
        Disarm();
        return TFeedResult::LineComplete;
    }
    // Overflow is declared only once the buffer exceeds maxLength plus the terminator length
    // without a complete line.
    if (m_buffer.size() > m_maxLength + m_terminator.size()) {
        Disarm();
        return TFeedResult::Overflow;
    }
    return TFeedResult::Collecting;
}

TTermCharProtokoll::TTermCharProtokoll(QObject* owner) : QObject(owner) {
    ReplaceTimerForTest(CreateOneShotTimer());
    BuildCollector();
}

// Clearing OnTick stops a pending time-out from reaching a half-destroyed object. The port signals
// are cut before the port is closed.
TTermCharProtokoll::~TTermCharProtokoll() {
    m_timer->Stop();
    m_timer->OnTick = nullptr;
    QObject::disconnect(m_dataConnection);
    QObject::disconnect(m_lostConnection);
    m_collector.reset();
    if (m_port)
        m_port->Close();
}

// Stops the old timer so it cannot fire into the object after being replaced. The new timer's tick
// is wired to HandleTimeOut.
void TTermCharProtokoll::ReplaceTimerForTest(std::unique_ptr<TAnswerTimer> timer) {
    if (m_timer)
        m_timer->Stop();
    m_timer = std::move(timer);
    m_timer->OnTick = [this] { HandleTimeOut(); };
}

// Signals of the previous port are cut. A fresh collector discards any half-collected answer. A
// null port is allowed, and SendLine then does nothing.
void TTermCharProtokoll::SetPort(TCommPort* port) {
    QObject::disconnect(m_dataConnection);
    QObject::disconnect(m_lostConnection);
    m_port = port;
    if (port) {
        m_dataConnection = connect(port, &TCommPort::DataAvailable, this, &TTermCharProtokoll::HandleData);
        m_lostConnection = connect(port, &TCommPort::LinkLost, this, &TTermCharProtokoll::HandleLinkLost);
    }
    BuildCollector();
}

bool TTermCharProtokoll::IsWaiting() const {
    return m_collector && m_collector->Armed();
}

// Resets the try count for a new request; resends from HandleTimeOut go through Transmit and keep
// the count.
void TTermCharProtokoll::SendLine(const QString& line) {
    if (!m_port)
        return;
    m_tryCount = 0;
    Transmit(line);
}

void TTermCharProtokoll::BuildCollector() {
    m_collector = std::make_unique<TLineCollector>(Terminator, kMaxAnswerLength);
}

// The collector is armed and the input flushed before writing, so stale bytes are dropped and any
// answer arriving after the write is caught.
void TTermCharProtokoll::Transmit(const QString& line) {
    if (m_collector->Armed()) {
        throw Exception(QStringLiteral("Write before Answer Exception sending [") + line +
                        QStringLiteral("] expecting answer for [") + m_lastSent + QStringLiteral("]"));
    }
    if (m_renewCollector) {
        BuildCollector();
        m_renewCollector = false;
    }
    m_lastSent = line;
    m_timer->Start(TimeOut);
    m_collector->Arm();
    m_port->FlushInBuffer();
    m_port->FlushOutBuffer();
    m_port->PutString(line.toLatin1());
    // A link that closed while nothing was awaited (a converter that dropped the connection) gets no
    // answer; fail on the next turn of the event loop, never inside the caller's request.
    if (!m_port->IsOpen())
        QMetaObject::invokeMethod(this, &TTermCharProtokoll::HandleLinkLost, Qt::QueuedConnection);
}

void TTermCharProtokoll::HandleData() {
    if (!m_port)
        return;
    // The port is read even when nothing is awaited, so unrequested bytes do not pile up for the
    // next answer.
    const QByteArray data = m_port->ReadAll();
    if (!m_collector->Armed())
        return;  // nobody asked: noise or a late answer
    QByteArray line;
    switch (m_collector->Feed(data, line)) {
        case TLineCollector::TFeedResult::Collecting:
            return;
        case TLineCollector::TFeedResult::Overflow:
            // A line this long is garbage; let the answer time-out take its normal course.
            qCWarning(lcTransport) << "answer longer than" << kMaxAnswerLength << "bytes discarded";
            m_renewCollector = true;
            return;
        case TLineCollector::TFeedResult::LineComplete:
            // The timer is stopped and the collector already disarmed before the callback, so the
            // callback may send the next line at once.
            m_timer->Stop();
            if (OnLineReceived)
                OnLineReceived(this, QString::fromLatin1(line));
            return;
    }
}

// With Tries 3, the first send is followed by two resends, and OnTimeOut fires on the third
// time-out.
void TTermCharProtokoll::HandleTimeOut() {
    m_timer->Stop();
    m_collector->Disarm();
    m_renewCollector = true;
    ++m_tryCount;
    if (m_tryCount < Tries) {
        if (OnRepeat)
            OnRepeat(this);
        Transmit(m_lastSent);
    } else if (OnTimeOut) {
        OnTimeOut(this);
    }
}

// Returns when no answer is awaited. Setting the try count to Tries marks the retries as spent.
void TTermCharProtokoll::HandleLinkLost() {
    // Waiting out the remaining tries on a dead link would only delay the failure.
    if (!m_collector->Armed() && !m_timer->IsActive())
        return;
    m_timer->Stop();
    m_collector->Disarm();
    m_renewCollector = true;
    m_tryCount = Tries;
    if (OnTimeOut)
        OnTimeOut(this);
}
