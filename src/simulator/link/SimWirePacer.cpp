/*
 * Paces outgoing chunks and timestamps incoming bytes against one monotonic clock. Send queues
 * chunks, and Pump releases each chunk's bytes in slices as their line time passes, rescheduling
 * itself on a single-shot timer. Reset bumps a generation counter so that a Pump caught inside a
 * write stops at once. Arrive keeps its own receive-line cursor, apart from the send side.
 */
#include "SimWirePacer.h"

#include <algorithm>

namespace {
constexpr qint64 kNsPerSecond = 1000000000;
constexpr qint64 kNsPerMs = 1000000;
}  // namespace

TWirePacer::TWirePacer(QObject* parent) : QObject(parent) {
    m_clock.start();
    m_timer.setSingleShot(true);
    // Bytes at 9600 baud are about a millisecond apart: coarse timers would stretch the line.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TWirePacer::Pump);
}

// Negative baud counts as 0. At 9600 baud a byte takes 10 * 1,000,000,000 / 9600 = 1,041,666 ns,
// with the fraction dropped.
void TWirePacer::SetBaud(int baud) {
    m_baud = std::max(0, baud);
    m_byteNs = m_baud > 0 ? kBitsPerByte * kNsPerSecond / m_baud : 0;
}

void TWirePacer::Send(const QByteArray& data, std::function<void()> sent) {
    // The shortcut is taken only with nothing queued, so unpaced data never overtakes chunks still
    // waiting.
    if (m_byteNs == 0 && m_queue.empty()) {
        if (Writer)
            Writer(data);
        if (sent)
            sent();
        return;
    }
    m_queue.push_back({data, std::move(sent)});
    Pump();
}

qint64 TWirePacer::Arrive(qsizetype count) {
    // Bytes that arrive while earlier ones still occupy the line are placed behind them: two
    // 3-byte bursts at once at 9600 baud start at now and at now + 3,124,998 ns.
    const qint64 start = std::max(NowNs(), m_rxFreeAt);
    m_rxFreeAt = start + count * m_byteNs;
    return start;
}

void TWirePacer::Reset() {
    ++m_generation;
    m_timer.stop();
    m_queue.clear();
}

void TWirePacer::Pump() {
    while (!m_queue.empty()) {
        TChunk& chunk = m_queue.front();
        const qint64 now = NowNs();
        if (chunk.Start < 0)
            chunk.Start = std::max(now, m_txFreeAt);
        // A byte goes out once it has had its whole time on the line.
        const qsizetype due =
            m_byteNs > 0 ? qsizetype(std::min<qint64>(chunk.Data.size(), (now - chunk.Start) / m_byteNs))
                         : chunk.Data.size();
        if (due > chunk.Written) {
            const QByteArray bytes = chunk.Data.mid(chunk.Written, due - chunk.Written);
            chunk.Written = due;
            const quint64 generation = m_generation;
            if (Writer)
                Writer(bytes);
            // Writer may drop the link and call Reset, which clears the queue under `chunk`; the
            // changed generation shows this, and nothing more is touched.
            if (generation != m_generation)
                return;  // the link went down while writing
        }
        if (chunk.Written < chunk.Data.size()) {
            const qint64 next = chunk.Start + (chunk.Written + 1) * m_byteNs;
            // Wakes for the next byte, rounded up to whole ms. A chunk started at 0, with now at
            // 1,500,000 ns and 9600 baud, gives due 1, next 2,083,332 and a 1 ms timer.
            m_timer.start(int(std::max<qint64>(0, (next - now + kNsPerMs - 1) / kNsPerMs)));
            return;
        }
        m_txFreeAt = chunk.Start + chunk.Data.size() * m_byteNs;
        // Sent is moved out and the chunk popped before the callback runs, so a callback that
        // sends again finds the queue already advanced.
        const std::function<void()> sent = std::move(chunk.Sent);
        m_queue.pop_front();
        if (sent)
            sent();
    }
}
