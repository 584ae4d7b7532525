/*
 * Builds an XML document from a device protocol and saves it to a file. Each finished protocol
 * request calls SaveNextToXML again to fill m_doc step by step. Start replaces the protocol's done
 * and failed callbacks and begins a run. Failures and the final write are queued through Later,
 * tagged with a generation counter, so work queued before a restart or End is dropped. End sets
 * the state to Idle, unhooks the callbacks and tells the host whether the file was written.
 */
#include "unitXMLConfigSave.h"

#include <QMetaObject>

#include "unitLanguageDispatcher.h"
#include "unitTamoServiceProtokoll.h"
#include "unitXMLTools.h"

namespace {

// The function-local static builds the translation table on first use, and TextTable and Text both
// share it.
TLinkedTranslationTable& Texts() {
    static TLinkedTranslationTable texts(TXMLConfigSaveMachine::kTextFile,
                                         QStringLiteral("unitXMLConfigSave"));
    return texts;
}

}  // namespace

TXMLConfigSaveMachine::TXMLConfigSaveMachine(TXMLConfigSaveHost& host, QObject* parent)
    : QObject(parent), m_host(host) {}

TXMLConfigSaveMachine::~TXMLConfigSaveMachine() {
    // Clearing the callbacks keeps the protocol from calling into a destroyed machine.
    Detach();
}

TTranslationTable& TXMLConfigSaveMachine::TextTable() {
    return Texts().Table();
}

QString TXMLConfigSaveMachine::Text(const char* key) {
    return Texts().Table().Text(QString::fromLatin1(key));
}

TTamoServiceProtokoll& TXMLConfigSaveMachine::Unit() const {
    // A throw from here inside SaveNextToXML is caught by StartFresh or StepFromCallback and
    // becomes a queued Fail.
    if (!m_protocol)
        throw Exception(QStringLiteral("Internal Error: Structure of SaveNextToXML"));
    return *m_protocol;
}

bool TXMLConfigSaveMachine::AtLeast(int major, int minor) const {
    return FirmwareAtLeast(m_firmware, TFirmwareVersion(major, minor));
}

void TXMLConfigSaveMachine::Start(const QString& fileName, TTamoServiceProtokoll* protocol, double firmware) {
    // Detach runs before m_protocol is replaced, so the old protocol's callbacks are the ones
    // cleared.
    Detach();
    m_fileName = fileName;
    m_protocol = protocol;
    m_firmware = firmware;
    Attach();
    m_host.SaveStatus(QString());
    StartFresh();
}

void TXMLConfigSaveMachine::StartFresh() {
    // The new generation voids actions queued by an earlier run: a Fail queued under generation 3
    // is skipped once this run is at 4.
    ++m_generation;
    m_state = TTransferState::Starting;
    try {
        SaveNextToXML();
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        Later([this, text] { Fail(text); });
    }
}

void TXMLConfigSaveMachine::RequestCancel() {
    // Only flags the state; HandleFailure ends the run on the next failure while the flag is set.
    if (m_state == TTransferState::Starting || m_state == TTransferState::Collecting)
        m_state = TTransferState::CancelRequested;
}

void TXMLConfigSaveMachine::Attach() {
    if (!m_protocol)
        return;
    m_protocol->OnRequestDone = [this](QObject*) { StepFromCallback(); };
    m_protocol->OnRequestFailed = [this](QObject*) { FailureFromCallback(); };
}

void TXMLConfigSaveMachine::Detach() {
    if (!m_protocol)
        return;
    m_protocol->OnRequestDone = nullptr;
    m_protocol->OnRequestFailed = nullptr;
}

void TXMLConfigSaveMachine::Later(std::function<void()> action) {
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation, action = std::move(action)] {
            // Actions queued before a later End or restart see a changed generation and do
            // nothing.
            if (generation == m_generation)
                action();
        },
        Qt::QueuedConnection);
}

void TXMLConfigSaveMachine::StepFromCallback() {
    // Callbacks that arrive after End are ignored.
    if (m_state == TTransferState::Idle)
        return;
    try {
        SaveNextToXML();
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        Later([this, text] { Fail(text); });
    }
}

void TXMLConfigSaveMachine::FailureFromCallback() {
    if (m_state == TTransferState::Idle || !m_protocol)
        return;
    // The simulated unit refuses before the request operation has returned: the failure is taken up
    // once the step that sent the request has finished.
    const int code = m_protocol->LastError();
    // Code and name are copied now, so the queued handler uses the values of this failure.
    const QString name = m_protocol->LastCommandName();
    Later([this, code, name] { HandleFailure(code, name); });
}

void TXMLConfigSaveMachine::HandleFailure(int code, const QString& commandName) {
    if (m_state == TTransferState::Idle)
        return;
    if (m_state == TTransferState::CancelRequested) {
        End(false);
        return;
    }
    try {
        if (code == ResultCode::TimeOut) {
            // A retry tells the host the save restarted and runs again under a new generation;
            // declining ends the run unwritten.
            if (m_host.AskRetryAfterTimeOut(Text("Error TimeOut"))) {
                m_state = TTransferState::Idle;
                m_host.SaveRestarted();
                StartFresh();
            } else {
                End(false);
            }
            return;
        }
        if (code == ResultCode::InvalidCommand || code == ResultCode::NotSupported) {
            // Invalid or unsupported commands are skipped when ContinueWithout allows it;
            // otherwise the message gives the XML path of the current element.
            if (!ContinueWithout())
                Fail(QStringLiteral("Error 5 at tag ") + XmlTools::PathOf(m_current));
            return;
        }
        Fail(Text("Fehler Nr.") + QLatin1Char(' ') + QString::number(code) + QStringLiteral(" (") +
             TTamoServiceProtokoll::GetProtocolErrorText(code) + QStringLiteral(") ") + Text("beim Befehl") +
             QLatin1Char(' ') + commandName);
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    }
}

void TXMLConfigSaveMachine::Fail(const QString& text) {
    m_host.ShowSaveFailure(text);
    End(false);
}

void TXMLConfigSaveMachine::End(bool written) {
    ++m_generation;
    m_state = TTransferState::Idle;
    Detach();
    m_host.SaveStatus(QString());
    m_host.SaveEnded(written);
}

void TXMLConfigSaveMachine::Finish() {
    // The write waits for the event loop, and the generation guard drops it if a restart or End
    // comes first.
    Later([this] { WriteFile(); });
}

void TXMLConfigSaveMachine::WriteFile() {
    // With no file name, the run counts as written without touching disk.
    if (m_fileName.isEmpty()) {
        End(true);
        return;
    }
    QByteArray bytes;
    try {
        bytes = XmlTools::SaveToBytes(m_doc);
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
        return;
    }
    // The host gets the line count of the serialized XML before the file is written.
    m_host.SaveStepped(int(bytes.count('\n')));
    const QString why = XmlTools::WriteFileWhole(m_fileName, bytes);
    // WriteFileWhole returns an empty string on success and an error description otherwise.
    if (!why.isEmpty()) {
        Fail(Text("File not written").arg(m_fileName, why));
        return;
    }
    End(true);
}
