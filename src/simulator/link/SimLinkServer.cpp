/*
 * Runs the simulated unit on one live link at a time. Bytes from the link are cut into CR LF
 * lines, and each line is stamped with the moment its last byte would have arrived at the paced
 * baud rate. It is logged once that moment has passed, then handed, one at a time, to the fault
 * plan and the line server. Answers go back through the pacer, which writes to the current link
 * and calls back when the last byte is out. A generation counter, raised whenever the current link
 * changes, lets callbacks that outlive their link simply free the unit; m_busy and LineDone keep
 * requests strictly one after another.
 */
#include "SimLinkServer.h"

#include <QJsonObject>

namespace {
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
constexpr qint64 kNsPerMs = 1000000;
}  // namespace

TSimLinkServer::TSimLinkServer(TSimListener* listener, TSimServerSettings settings, QObject* parent)
    : QObject(parent), m_listener(listener), m_settings(std::move(settings)), m_plan(m_settings.Faults) {
    // The server owns the listener from here on, so the listener is deleted with it.
    m_listener->setParent(this);
    m_pacer.SetBaud(m_settings.Baud);
    // Bytes the pacer still emits after the link has gone, or while none is attached, are dropped
    // here.
    m_pacer.Writer = [this](const QByteArray& data) {
        if (m_link)
            m_link->Write(data);
    };
    m_dueTimer.setSingleShot(true);
    m_dueTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_dueTimer, &QTimer::timeout, this, &TSimLinkServer::ProcessDue);
    connect(&m_lines, &TSimLineServer::ValueOverflow, this, &TSimLinkServer::ValueOverflow);
    connect(m_listener, &TSimListener::Connected, this, &TSimLinkServer::Attach);
    connect(m_listener, &TSimListener::AddressChanged, this, [this](const QString& address) {
        m_log.Event(NowMs(), QStringLiteral("address"), {{QStringLiteral("address"), address}});
        emit AddressChanged(address);
    });
    connect(m_listener, &TSimListener::Failed, this, &TSimLinkServer::ListenerFailed);
}

// Clearing Writer first keeps the pacer from writing into a link while the server's members are
// being torn down; removing the link's connections keeps its Closed handler from reaching this
// half-destroyed object.
TSimLinkServer::~TSimLinkServer() {
    m_pacer.Writer = nullptr;
    if (m_link)
        disconnect(m_link, nullptr, this, nullptr);
}

bool TSimLinkServer::Start(QString& error) {
    // The log is opened first; if it fails, the listener is never started.
    if (!m_log.Open(m_settings.LogPath, error))
        return false;
    if (!m_listener->Start(error))
        return false;
    m_log.Event(NowMs(), QStringLiteral("address"), {{QStringLiteral("address"), Address()}});
    return true;
}

// For example, 2,500,000 ns becomes 2.5 ms.
double TSimLinkServer::Ms(qint64 ns) {
    return double(ns) / double(kNsPerMs);
}

double TSimLinkServer::NowMs() const {
    return Ms(m_pacer.NowNs());
}

// ---------------------------------------------------------------------------------------------
// Links

void TSimLinkServer::Attach(TSimLink* link) {
    if (m_link) {
        // A program that connects anew replaces the one before; that one's line is dropped.
        TSimLink* old = m_link;
        LinkGone(old);
        old->Close();
    }
    // LinkGone has already raised the generation for the old link; raising it again marks the new
    // link's own era, so callbacks captured earlier never match it.
    ++m_generation;
    m_link = link;
    // Partial bytes and queued lines belong to the previous program and must not be answered on
    // the new link.
    m_rx.clear();
    m_arrivals.clear();
    m_pacer.Reset();
    m_plan.NewConnection();
    connect(link, &TSimLink::Received, this, &TSimLinkServer::Receive);
    // Only the loss of the current link rearms the listener; a replaced link only runs LinkGone's
    // disconnect. deleteLater is used because the signal comes from the link itself.
    connect(link, &TSimLink::Closed, this, [this, link] {
        const bool current = link == m_link;
        LinkGone(link);
        link->deleteLater();
        if (current)
            m_listener->Rearm();
    });
    m_log.Event(
        NowMs(), QStringLiteral("link"),
        {{QStringLiteral("state"), QStringLiteral("open")}, {QStringLiteral("link"), link->Description()}});
    emit LinkOpened(link->Description());
}

void TSimLinkServer::LinkGone(TSimLink* link) {
    // The disconnect happens for every link, current or not, so a replaced link can no longer feed
    // lines in.
    disconnect(link, &TSimLink::Received, this, nullptr);
    if (link != m_link)
        return;
    ++m_generation;
    m_link = nullptr;
    m_rx.clear();
    m_arrivals.clear();
    // The queue is empty now, so a pending wake-up would only find nothing to do.
    m_dueTimer.stop();
    m_pacer.Reset();
    m_log.Event(
        NowMs(), QStringLiteral("link"),
        {{QStringLiteral("state"), QStringLiteral("closed")}, {QStringLiteral("link"), link->Description()}});
    emit LinkClosed(link->Description());
}

// ---------------------------------------------------------------------------------------------
// Lines in

void TSimLinkServer::Receive(const QByteArray& data) {
    // Bytes from a link that is no longer current are ignored.
    if (!m_link)
        return;
    // Byte i of this chunk completes (i + 1) byte times after start; with a ByteNs of 1,000,000, a
    // CR LF ending at index 4 makes the line due at start + 5 ms.
    const qint64 start = m_pacer.Arrive(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        m_rx.append(data[i]);
        // m_rx survives between calls, so a CR and LF split across two chunks still end the line.
        if (m_rx.endsWith(kLineEnd)) {
            m_rx.chop(kLineEnd.size());
            m_arrivals.push_back({start + (i + 1) * m_pacer.ByteNs(), m_rx});
            m_rx.clear();
        } else if (m_rx.size() > kMaxLineLength) {
            m_log.Event(NowMs(), QStringLiteral("discarded"), {{QStringLiteral("bytes"), int(m_rx.size())}});
            m_rx.clear();
        }
    }
    ProcessDue();
}

// Logs every arrival whose due time has passed, in order, then stops at the first one still ahead.
// It arms the timer for that one, rounded up to whole milliseconds (1.2 ms ahead gives 2 ms), so
// it never wakes early. At most one line is processed per call; LineDone schedules the next call.
void TSimLinkServer::ProcessDue() {
    const qint64 now = m_pacer.NowNs();
    for (TArrival& arrival : m_arrivals) {
        if (arrival.Logged)
            continue;
        if (arrival.DueNs > now) {
            m_dueTimer.start(int((arrival.DueNs - now + kNsPerMs - 1) / kNsPerMs));
            break;
        }
        arrival.Logged = true;
        m_log.Line(Ms(arrival.DueNs), true, arrival.Line);
    }
    // While busy, the line waits; LineDone of the running request calls ProcessDue again.
    if (m_busy || m_arrivals.empty() || !m_arrivals.front().Logged)
        return;
    const QByteArray line = m_arrivals.front().Line;
    m_arrivals.pop_front();
    Process(line);
}

void TSimLinkServer::Process(const QByteArray& line) {
    // Every branch below ends in LineDone, directly or through Answer and Transmit, which clears
    // the flag.
    m_busy = true;
    const TFaultDecision decision = m_plan.Decide(line);
    switch (decision.Action) {
        case TFaultDecision::TAction::Silent:
            Fire(TLinkFault::Silent, line);
            LineDone();
            return;
        case TFaultDecision::TAction::Refuse:
            Fire(*decision.Fault, line);
            Answer(line, decision.Answer);
            return;
        case TFaultDecision::TAction::Execute:
            break;
    }
    // The line server may answer after the link has changed; the captured generation then makes
    // the callback free the unit without sending.
    const quint64 generation = m_generation;
    m_lines.Handle(line, [this, line, decision, generation](const QByteArray& answer) {
        if (generation != m_generation) {
            LineDone();
            return;
        }
        // A dropped answer never reaches Transmit, so it is not counted toward silent-after or
        // close-after.
        if (decision.DropAnswer) {
            Fire(TLinkFault::Drop, line);
            LineDone();
            return;
        }
        if (decision.GarbleAnswer) {
            Fire(TLinkFault::Garble, line);
            Answer(line, TFaultPlan::Garbled(answer));
            return;
        }
        Answer(line, answer);
    });
}

// ---------------------------------------------------------------------------------------------
// Answers out

void TSimLinkServer::Answer(const QByteArray& line, const QByteArray& answer) {
    // The delay applies to refusals and executed answers alike, and the unit stays busy during it,
    // so the next line waits too.
    const int delay = m_plan.Faults().AnswerDelayMs;
    if (delay <= 0) {
        Transmit(line, answer);
        return;
    }
    Fire(TLinkFault::Delay, line);
    const quint64 generation = m_generation;
    // A precise timer never fires early: the answer is at least the delay late.
    QTimer::singleShot(delay, Qt::PreciseTimer, this, [this, line, answer, generation] {
        // If the link changed during the delay, the answer is discarded but the unit is still
        // freed.
        if (generation == m_generation)
            Transmit(line, answer);
        else
            LineDone();
    });
}

void TSimLinkServer::Transmit(const QByteArray& line, const QByteArray& answer) {
    if (!m_link) {
        LineDone();
        return;
    }
    // The answer is counted when sending starts. A close that it triggers happens only after the
    // last byte has been written, and only if the same link is still current.
    const bool dropLink = m_plan.AnswerSent();
    const quint64 generation = m_generation;
    m_pacer.Send(answer + kLineEnd, [this, line, answer, dropLink, generation] {
        m_log.Line(NowMs(), false, answer);
        if (dropLink && generation == m_generation && m_link) {
            Fire(TLinkFault::Close, line);
            m_link->Close();
        }
    });
    // The unit is freed as soon as sending starts, so the next request can be handled while this
    // answer is still on the wire.
    LineDone();
}

void TSimLinkServer::LineDone() {
    m_busy = false;
    // On the next turn of the event loop: a burst of lines answered at once must not nest.
    QMetaObject::invokeMethod(this, &TSimLinkServer::ProcessDue, Qt::QueuedConnection);
}

// The line is logged as Latin-1, like Line in the log, so every byte appears as one character.
void TSimLinkServer::Fire(TLinkFault fault, const QByteArray& line) {
    m_log.Event(NowMs(), QStringLiteral("fault"),
                {{QStringLiteral("fault"), LinkFaultName(fault)},
                 {QStringLiteral("line"), QString::fromLatin1(line)}});
    emit FaultFired(fault, line);
}
