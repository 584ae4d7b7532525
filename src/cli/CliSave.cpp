// The save of a whole configuration, run by the program's own step machine.
#include <QFileInfo>
#include <QJsonObject>

#include "CliCommands.h"
#include "CliOutput.h"
#include "CliTexts.h"
#include "unitTamoServiceProtokoll.h"

// The step machine is constructed with a reference to this command.
TCliSave::TCliSave(TCliOutput& output, QString fileName, int retries, QObject* parent)
    : TCliCommand(output, parent),
      m_fileName(std::move(fileName)),
      m_retriesLeft(retries),
      m_machine(*this) {}

void TCliSave::Start(TTamoServiceProtokoll* protocol) {
    SetProtocol(protocol);
    m_clock.start();
    // Dereferences `protocol`, so a save must be started with a link; the clock times the whole
    // save for the JSON report.
    m_machine.Start(Target(), protocol, protocol->SoftwareVersion());
}

void TCliSave::RequestStop() {
    if (m_machine.IsRunning())
        m_machine.RequestCancel();
}

// Steps accumulate across calls; with status "X" and 42 steps so far, the progress line reads "X
// (42)".
void TCliSave::SaveStepped(int steps) {
    m_steps += steps;
    Out().Progress(m_status.isEmpty()
                       ? QString::number(m_steps)
                       : m_status + QStringLiteral(" (") + QString::number(m_steps) + QLatin1Char(')'));
}

// A restart zeroes the count and forgets an earlier timeout, so only the last attempt decides the
// exit code.
void TCliSave::SaveRestarted() {
    m_steps = 0;
    m_timedOut = false;
}

void TCliSave::SaveStatus(const QString& text) {
    m_status = text;
}

// Each timeout uses up one retry. Once none are left, the timeout is remembered so that SaveEnded
// exits with LinkLost instead of Failed.
bool TCliSave::AskRetryAfterTimeOut(const QString& text) {
    if (m_retriesLeft > 0) {
        --m_retriesLeft;
        Out().Message(text + QLatin1Char(' ') + CliTexts::Text("SaveRetrying"));
        return true;
    }
    m_timedOut = true;
    Out().Message(text);
    return false;
}

void TCliSave::ShowSaveFailure(const QString& text) {
    m_failed = true;
    Out().Message(text);
}

void TCliSave::SaveEnded(bool written) {
    Out().EndProgress();
    if (!written) {
        // The cancel message appears only when no timeout or failure message has already explained
        // the end.
        if (!m_timedOut && !m_failed)
            Out().Message(CancelledText());
        if (Out().Json)
            Out().Object(QJsonObject{{"command", m_command}, {"file", m_fileName}, {DoneKey(), false}});
        Finish(m_timedOut ? CliExit::LinkLost : CliExit::Failed);
        return;
    }
    Saved();
}

QString TCliSave::CancelledText() const {
    return CliTexts::Text("SaveCancelled");
}

void TCliSave::Saved() {
    // The size is read from the file on disk after it is written.
    const qint64 bytes = QFileInfo(m_fileName).size();
    if (Out().Json) {
        Out().Object(QJsonObject{{"command", "save"},
                                 {"file", m_fileName},
                                 {"written", true},
                                 {"bytes", bytes},
                                 {"firmware", QString::number(Firmware(), 'f', 2)},
                                 {"seconds", double(m_clock.elapsed()) / 1000.0}});
    } else {
        Out().Line(CliTexts::Text("SaveWritten").arg(m_fileName, QString::number(bytes)));
    }
    Finish(CliExit::Done);
}
