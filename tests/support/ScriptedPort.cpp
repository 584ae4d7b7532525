/*
 * Records each written string and feeds any non-empty responder answer back through Receive, on
 * the next event-loop turn by default.
 */
#include "ScriptedPort.h"

#include <QTimer>

void TScriptedPort::PutString(const QByteArray& data) {
    Written.append(data);
    if (!Responder)
        return;
    QByteArray line = data;
    // A write without CR LF reaches the responder unchanged.
    if (line.endsWith("\r\n"))
        line.chop(2);
    const QByteArray answer = Responder(line);
    if (answer.isEmpty())
        return;
    if (AnswerImmediately)
        Receive(answer);
    else
        QTimer::singleShot(0, this, [this, answer] { Receive(answer); });
}

void TScriptedPort::Receive(const QByteArray& data) {
    m_pending += data;
    emit DataAvailable();
}
