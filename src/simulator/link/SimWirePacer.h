#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

// The time bytes take on a serial line: 10 bit times each (start bit, 8 data bits, stop bit) at the
// given baud rate, in both directions. Pseudo-terminals and sockets carry bytes at once; the pacer
// lets the simulated unit keep to the line's speed anyway. Baud 0 paces nothing.
class TWirePacer : public QObject {
    Q_OBJECT
public:
    static constexpr int kBitsPerByte = 10;

    explicit TWirePacer(QObject* parent = nullptr);

    void SetBaud(int baud);
    int Baud() const { return m_baud; }
    // Nanoseconds one byte occupies the line; 0 without pacing.
    qint64 ByteNs() const { return m_byteNs; }
    // The clock every time of the link is taken from (monotonic).
    qint64 NowNs() const { return m_clock.nsecsElapsed(); }

    // Writes the bytes through `writer`, each once it has had its time on the line; `sent` runs once
    // the last of them has gone out (at once without pacing).
    void Send(const QByteArray& data, std::function<void()> sent);
    // `count` bytes have just arrived; returns when the first of them started on the line, so that
    // byte i has fully arrived at start + (i + 1) * ByteNs().
    qint64 Arrive(qsizetype count);
    // Forgets what is queued (the link was dropped); nothing queued is written any more.
    void Reset();
    bool Idle() const { return m_queue.empty(); }

    std::function<void(const QByteArray& data)> Writer;

private:
    struct TChunk {
        QByteArray Data;
        std::function<void()> Sent;
        qint64 Start = -1;
        qsizetype Written = 0;
    };
    void Pump();

    QElapsedTimer m_clock;
    QTimer m_timer;
    int m_baud = 0;
    qint64 m_byteNs = 0;
    qint64 m_txFreeAt = 0;
    qint64 m_rxFreeAt = 0;
    std::deque<TChunk> m_queue;
    quint64 m_generation = 0;
};
