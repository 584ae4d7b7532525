/*
 * Runs one command's requests over a borrowed protocol object, one request at a time. Send
 * installs the protocol's done and failed callbacks, issues the request, and defers the
 * continuation or the failure to a later turn of the event loop. A failure goes first to
 * TakeFailure, then to FailRequest, which picks the exit code; Fail prints the text and calls
 * Finish. Finish acts only once, because m_finished is set, clears the callbacks through Detach
 * and emits Finished on a later turn.
 */
#include "CliCommand.h"

#include <QTimer>

#include "CliOutput.h"
#include "CliTexts.h"
#include "TamoException.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitTamoServiceProtokoll.h"

TCliCommand::TCliCommand(TCliOutput& output, QObject* parent) : QObject(parent), m_output(output) {}

// 0.0 without a link; m_protocol is a QPointer, so it also reads 0.0 once the protocol object has
// been destroyed.
double TCliCommand::Firmware() const {
    return m_protocol ? m_protocol->SoftwareVersion() : 0.0;
}

QString RequestFailureText(int code, const QString& label) {
    return CliTexts::Text("RequestFailed")
        .arg(QString::number(code), TTamoServiceProtokoll::GetProtocolErrorText(code), label);
}

void TCliCommand::Send(const std::function<void(TTamoServiceProtokoll&)>& request,
                       std::function<void()> then) {
    // After the command has finished, or with no protocol, the request is dropped and `then` never
    // runs.
    if (m_finished || !m_protocol)
        return;
    const QPointer<TCliCommand> self(this);
    TTamoServiceProtokoll* protocol = m_protocol;
    // Both callbacks are replaced on every Send, so only the latest request's continuation can
    // fire.
    m_protocol->OnRequestDone = [self, then](QObject*) {
        if (self)
            QTimer::singleShot(0, self, then);
    };
    m_protocol->OnRequestFailed = [self, protocol](QObject*) {
        // Taken at once: the next request overwrites them.
        const int code = protocol->LastError();
        const QString label = protocol->LastCommandName();
        if (!self)
            return;
        // The failure is handled on a later turn. It is ignored if the command finished in the
        // meantime, and TakeFailure returning true keeps it from the common handling.
        QTimer::singleShot(0, self, [self, code, label] {
            if (self->m_finished)
                return;
            if (self->TakeFailure && self->TakeFailure(code))
                return;
            self->FailRequest(code, label);
        });
    };
    try {
        request(*m_protocol);
    } catch (const std::exception& e) {
        // An argument the operation refuses before sending: nothing went over the link.
        const QString text = QString::fromUtf8(e.what());
        // Deferred, so that Fail and Finished never run inside the caller of Send.
        QTimer::singleShot(0, this, [this, text] { Fail(text); });
    }
}

void TCliCommand::FailRequest(int code, const QString& label) {
    // ResultCode::TimeOut gives LinkLost (3); every other code gives Failed (1).
    Fail(RequestFailureText(code, label), code == ResultCode::TimeOut ? CliExit::LinkLost : CliExit::Failed);
}

void TCliCommand::Fail(const QString& text, int exitCode) {
    if (m_finished)
        return;
    Out().Message(text);
    Finish(exitCode);
}

void TCliCommand::Finish(int exitCode) {
    if (m_finished)
        return;
    m_finished = true;
    Out().EndProgress();
    Detach();
    // Never inside a callback of the protocol object: the caller may free it.
    QTimer::singleShot(0, this, [this, exitCode] { emit Finished(exitCode); });
}

void TCliCommand::Detach() {
    if (!m_protocol)
        return;
    m_protocol->OnRequestDone = nullptr;
    m_protocol->OnRequestFailed = nullptr;
}
