#pragma once

#include <QStringList>
#include <functional>

#include "CommPort.h"

// An in-memory port. Everything written is recorded line by line; the test feeds answers with
// Receive(), or installs a responder that answers each written line on the next turn of the event
// loop (never inside the write, as a real link never answers that fast).
class TScriptedPort : public TCommPort {
    Q_OBJECT
public:
    explicit TScriptedPort(QObject* parent = nullptr) : TCommPort(parent) {}

    bool IsOpen() const override { return m_open; }
    void FlushInBuffer() override {
        ++InFlushes;
        m_pending.clear();
    }
    void FlushOutBuffer() override { ++OutFlushes; }
    void PutString(const QByteArray& data) override;
    QByteArray ReadAll() override {
        QByteArray d = m_pending;
        m_pending.clear();
        return d;
    }
    void Close() override { m_open = false; }

    // Bytes arrive from the far side now.
    void Receive(const QByteArray& data);
    // Bytes are waiting but no notification has been given yet (they arrived before the send).
    void Preload(const QByteArray& data) { m_pending += data; }

    // Answers a written line (without CR LF); an empty result means no answer.
    std::function<QByteArray(const QByteArray& line)> Responder;
    // Answer synchronously, in the same turn (for benchmarks that measure the engine alone).
    bool AnswerImmediately = false;

    QList<QByteArray> Written;
    int InFlushes = 0;
    int OutFlushes = 0;

private:
    QByteArray m_pending;
    bool m_open = true;
};
