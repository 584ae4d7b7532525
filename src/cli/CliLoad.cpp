// The load of a whole configuration, run by the program's own step machine.
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

#include "CliCommands.h"
#include "CliOutput.h"
#include "CliTexts.h"
#include "TamoDomain.h"
#include "unitTamoServiceProtokoll.h"

// The machine gets this object as its host, so its steps, status, messages, time-out questions and
// end arrive in the overrides below.
TCliLoad::TCliLoad(TCliOutput& output, QString fileName, int retries, bool ask, QObject* parent)
    : TCliCommand(output, parent),
      m_fileName(std::move(fileName)),
      m_retriesLeft(retries),
      m_ask(ask),
      m_machine(*this) {}

// Without m_ask the load counts as confirmed at once. Otherwise the prompt goes to stderr and one
// line of at most 63 characters is read from stdin, with end of input giving an empty answer. The
// trimmed, lower-case answer must equal one of the comma-separated words of LoadConfirmAnswers;
// anything else declines.
bool TCliLoad::Confirmed() {
    if (!m_ask)
        return true;
    Out().EndProgress();
    std::fputs(CliTexts::Text("LoadConfirm").arg(m_fileName).toLocal8Bit().constData(), stderr);
    std::fputs(" ", stderr);
    std::fflush(stderr);
    char line[64] = {};
    const QString answer =
        std::fgets(line, sizeof line, stdin) ? QString::fromLocal8Bit(line).trimmed().toLower() : QString();
    const QStringList accepted =
        CliTexts::Text("LoadConfirmAnswers").toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& word : accepted) {
        if (answer == word.trimmed())
            return true;
    }
    Out().Message(CliTexts::Text("LoadDeclined"));
    return false;
}

// The clock starts here, so the JSON "seconds" covers the access check as well as the load.
void TCliLoad::Start(TTamoServiceProtokoll* protocol) {
    SetProtocol(protocol);
    m_clock.start();
    // The file is checked against the unit's own firmware before anything is sent.
    try {
        TXMLConfigLoadMachine::OpenDocument(m_fileName, Firmware(), m_doc);
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
        return;
    }
    CheckAccess();
}

// Firmware below the AccessStatus gate skips the check. Otherwise the password state is read
// first, and the access status is read only when the password is active (above 0). An access
// status of 0 or less fails with LoadProtected.
void TCliLoad::CheckAccess() {
    // As in the program: a unit locked by its password is not written at all, rather than refusing
    // value after value.
    if (!FirmwareAtLeast(Firmware(), FirmwareGate::AccessStatus)) {
        StartMachine();
        return;
    }
    Send([](TTamoServiceProtokoll& p) { p.ReadPasswordActive(); },
         [this] {
             if (Unit().PasswordActive() <= 0) {
                 StartMachine();
                 return;
             }
             Send([](TTamoServiceProtokoll& p) { p.ReadAccessStatus(); },
                  [this] {
                      if (Unit().AccessStatus() > 0)
                          StartMachine();
                      else
                          Fail(CliTexts::Text("LoadProtected"));
                  });
         });
}

// An interrupt that came during the access check is honoured here, before anything of the file is
// written. The document is handed to the machine by move.
void TCliLoad::StartMachine() {
    if (m_stopRequested) {
        Fail(CliTexts::Text("LoadCancelled"));
        return;
    }
    m_machine.Start(std::move(m_doc), &Unit(), Firmware());
}

// The flag is set even before the machine runs, so StartMachine and the retry question both see
// it. A running machine is asked to cancel and ends through LoadEnded.
void TCliLoad::RequestStop() {
    m_stopRequested = true;
    if (m_machine.IsRunning())
        m_machine.RequestCancel();
}

// With a status, e.g. "Tank 2" after five steps, the progress reads "Tank 2 (5)"; without one it
// reads just "5".
void TCliLoad::LoadStepped() {
    ++m_steps;
    Out().Progress(m_status.isEmpty()
                       ? QString::number(m_steps)
                       : m_status + QStringLiteral(" (") + QString::number(m_steps) + QLatin1Char(')'));
}

// The machine begins again from its start, so the step count and the collected messages are
// discarded.
void TCliLoad::LoadRestarted() {
    m_steps = 0;
    m_messages = {};
}

void TCliLoad::LoadStatus(const QString& text) {
    m_status = text;
}

void TCliLoad::ShowLoadMessage(const QString& text) {
    // The program's dialog shows what is being written behind its message; a log line must name the
    // element and the value of the file itself.
    const pugi::xml_node element = m_machine.CurrentElement();
    QString path;
    // The path runs from the current element up to, but not including, the document's root
    // element. E.g. <Config><Tank><Level> gives "Tank/Level".
    for (pugi::xml_node node = element; node && node.parent() && node.parent().parent(); node = node.parent())
        path = QString::fromUtf8(node.name()) + (path.isEmpty() ? QString() : QLatin1Char('/') + path);
    // An element counts as a leaf when it exists and has no element children, and only then is its
    // text reported as the value. A null element gives neither path nor value.
    bool leaf = bool(element);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        leaf = leaf && child.type() != pugi::node_element;
    const QString value = leaf ? QString::fromUtf8(element.child_value()) : QString();
    QJsonObject entry{{"message", text}};
    if (!m_status.isEmpty())
        entry.insert("at", m_status);
    if (!path.isEmpty())
        entry.insert("element", path);
    if (leaf)
        entry.insert("value", value);
    m_messages.append(entry);

    QString where = m_status;
    if (!path.isEmpty()) {
        const QString named = leaf ? CliTexts::Text("LoadElementValue").arg(path, value)
                                   : CliTexts::Text("LoadElement").arg(path);
        where = where.isEmpty() ? named : where + QStringLiteral(", ") + named;
    }
    Out().Message(where.isEmpty() ? text : where + QStringLiteral(": ") + text);
}

// Each time-out uses up one of the --retry allowance, e.g. with 2 the third time-out ends the
// load. Once the allowance is used up, or after an interrupt, the answer is no, and m_timedOut
// makes LoadEnded exit with LinkLost.
bool TCliLoad::AskRetryAfterTimeOut(const QString& text) {
    if (m_retriesLeft > 0 && !m_stopRequested) {
        --m_retriesLeft;
        Out().Message(text + QLatin1Char(' ') + CliTexts::Text("SaveRetrying"));
        return true;
    }
    m_timedOut = true;
    Out().Message(text);
    return false;
}

void TCliLoad::WaitForReset() {
    // Nothing may reach a restarting unit; an interrupt meanwhile ends the load once the wait is over.
    Out().Message(CliTexts::Text("LoadResetWait").arg(kResetWaitMs / 1000));
    // A nested event loop holds the load for 15000 ms (announced as 15 s) while timers and signals
    // keep running.
    QEventLoop loop;
    QTimer::singleShot(kResetWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// A load that did not complete exits with LinkLost after a time-out and with Failed otherwise. A
// completed load exits with Failed when any value was refused. The plain summary is printed only
// for a completed load, while the warning about refused values is given in both output modes.
void TCliLoad::LoadEnded(bool completed, const QString& summary) {
    Out().EndProgress();
    const TLoadSummary& counts = m_machine.Summary();
    int exitCode = CliExit::Done;
    if (!completed) {
        exitCode = m_timedOut ? CliExit::LinkLost : CliExit::Failed;
        if (!m_timedOut)
            Out().Message(CliTexts::Text("LoadCancelled"));
    } else if (counts.Refused > 0) {
        // Part of the file is not in the unit: a script must not take that for a restored unit.
        exitCode = CliExit::Failed;
    }
    if (Out().Json) {
        Out().Object(QJsonObject{{"command", "load"},
                                 {"file", m_fileName},
                                 {"completed", completed},
                                 {"written", counts.Written},
                                 {"skipped", counts.Skipped},
                                 {"refused", counts.Refused},
                                 {"messages", m_messages},
                                 {"firmware", QString::number(Firmware(), 'f', 2)},
                                 {"seconds", double(m_clock.elapsed()) / 1000.0}});
    } else if (completed) {
        Out().Line(summary);
    }
    if (completed && counts.Refused > 0)
        Out().Message(CliTexts::Text("LoadIncomplete").arg(counts.Refused));
    Finish(exitCode);
}
