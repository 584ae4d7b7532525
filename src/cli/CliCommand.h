#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TCliOutput;
#include "unitTamoServiceProtokoll.h"

// The exit codes a script can rely on.
namespace CliExit {
constexpr int Done = 0;
// The unit refused a request, a value or a file was refused, a verification failed.
constexpr int Failed = 1;
// The command line makes no sense.
constexpr int Usage = 2;
// The link could not be made, or the unit stopped answering or the link dropped on the way.
constexpr int LinkLost = 3;
}  // namespace CliExit

// One command of the tool. It runs on the event loop: Start returns at once and Finished follows
// with the exit code, never inside a protocol callback. The protocol object is borrowed; the command
// owns its OnRequestDone and OnRequestFailed from Start until it finishes and clears them then.
class TCliCommand : public QObject {
    Q_OBJECT
public:
    explicit TCliCommand(TCliOutput& output, QObject* parent = nullptr);

    // A command that reads a file only needs no control unit.
    virtual bool NeedsLink() const { return true; }
    // Asked before the link is made: false when the person at the terminal declined.
    virtual bool Confirmed() { return true; }
    // `protocol` is null for a command that needs no link.
    virtual void Start(TTamoServiceProtokoll* protocol) = 0;
    // Asked to stop (an interrupt): ends after the request under way, as it would end anyway.
    virtual void RequestStop() {}

signals:
    void Finished(int exitCode);

protected:
    TCliOutput& Out() const { return m_output; }
    TTamoServiceProtokoll& Unit() const { return *m_protocol; }
    double Firmware() const;
    void SetProtocol(TTamoServiceProtokoll* protocol) { m_protocol = protocol; }

    // Sends one request; `then` runs on a later turn of the event loop once the answer has been
    // taken. A refusal or a lost link ends the command through Fail with the request's label.
    void Send(const std::function<void(TTamoServiceProtokoll&)>& request, std::function<void()> then);
    // Lets the command decide on a failed request (such as a request the firmware does not know);
    // false hands it to the common handling.
    std::function<bool(int code)> TakeFailure;

    // Tells the failure and finishes with its exit code: a time-out is a lost link.
    void FailRequest(int code, const QString& label);
    void Fail(const QString& text, int exitCode = 1);
    void Finish(int exitCode);

private:
    void Detach();

    TCliOutput& m_output;
    QPointer<TTamoServiceProtokoll> m_protocol;
    bool m_finished = false;
};

// The message of a failed exchange: the code, its text and the request.
QString RequestFailureText(int code, const QString& label);
