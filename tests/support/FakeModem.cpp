/*
 * Plays an AT modem on the far side of a pseudo-terminal. Raw bytes from the program arrive in
 * Receive, which acts on the current mode. In command mode it buffers lines ending in CR, in data
 * mode lines ending in CR LF, and while dialling any input aborts the dial. Command answers each
 * command and starts a one-shot dial timer. m_dialId ties each timer to its own dial, so a timer
 * left over from an aborted or repeated dial does nothing.
 */
#include "FakeModem.h"

#include <QTimer>

TFakeModem::TFakeModem(QObject* parent) : QObject(parent) {
    // Bytes are taken raw, not as lines, because "+++" and a dial-aborting key arrive without a
    // line end.
    m_pty.RawHandler = [this](const QByteArray& data) { Receive(data); };
}

void TFakeModem::Reply(const QByteArray& text) {
    m_pty.Send("\r\n" + text + "\r\n");
}

void TFakeModem::Receive(const QByteArray& data) {
    if (Dead)
        return;
    switch (m_mode) {
        case TMode::Dialling:
            // Any key aborts the dial.
            ++m_dialId;
            DialAborted = true;
            m_mode = TMode::Command;
            Reply("NO CARRIER");
            return;
        case TMode::Data: {
            // The escape is recognised only when "+++" arrives as one whole chunk; anything else
            // joins the data buffer.
            if (data == "+++") {
                EscapeSeen = true;
                m_mode = TMode::Command;
                m_buffer.clear();
                Reply("OK");
                return;
            }
            m_buffer.append(data);
            qsizetype end;
            while ((end = m_buffer.indexOf("\r\n")) >= 0) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 2);
                DataLines.append(line);
                if (Responder) {
                    const QByteArray answer = Responder(line);
                    if (!answer.isEmpty())
                        m_pty.Send(answer);
                }
                if (m_mode != TMode::Data)
                    return;
            }
            return;
        }
        case TMode::Command: {
            m_buffer.append(data);
            qsizetype end;
            while ((end = m_buffer.indexOf('\r')) >= 0) {
                // Trimming also drops the LF that follows a CR, so "AT\r\nATH\r" yields "AT" and
                // then "ATH". A bare CR gives an empty command, which is skipped.
                const QByteArray command = m_buffer.left(end).trimmed().toUpper();
                m_buffer.remove(0, end + 1);
                if (!command.isEmpty())
                    Command(command);
                // After an ATD the mode is Dialling, so any further buffered bytes stay in
                // m_buffer unparsed; a later CONNECT clears them.
                if (m_mode != TMode::Command)
                    return;
            }
            return;
        }
    }
}

void TFakeModem::Command(const QByteArray& command) {
    Commands.append(command);
    if (command == "AT") {
        Reply("OK");
    } else if (command.startsWith("ATD")) {
        m_mode = TMode::Dialling;
        const int id = ++m_dialId;
        QTimer::singleShot(DialDelayMs, this, [this, id] {
            // Without a result the call is never answered: the modem keeps dialling.
            if (id != m_dialId || m_mode != TMode::Dialling || DialResult.isEmpty())
                return;
            // Any result that does not start with "CONNECT" puts the modem back in command mode.
            m_mode = DialResult.startsWith("CONNECT") ? TMode::Data : TMode::Command;
            // Input buffered before the result is dropped, so it is not read as the first data
            // line or command.
            m_buffer.clear();
            Reply(DialResult);
        });
    } else if (command == "ATH" || command == "ATH0") {
        ++HangUps;
        Reply("OK");
    } else {
        Reply("ERROR");
    }
}
