/*
 * Sets up the run's diagnostics from the command-line switches. The port-trace directory is always
 * set. The log starts only with the log switch. With either switch, throw sites are recorded and
 * an application exception handler routes unhandled exceptions to HandleException. The destructor
 * undoes this in reverse order. HandleException describes the exception and logs it, then shows
 * the report or passes the exception on to the handler that was installed before.
 */
#include "unitDiagnostics.h"

#include <QCoreApplication>

#include "DataModLanguage.h"
#include "FormExceptionReport.h"
#include "PortTrace.h"
#include "TamoServiceprotoDefinitions.h"
#include "TamoSettings.h"
#include "unitCrashHandler.h"
#include "unitExceptionDescription.h"
#include "unitLogFile.h"
#include "unitLogMessages.h"
#include "unitMessageDialogs.h"
#include "unitThrowSites.h"
#include "unitTranslationTable.h"

TDiagnostics::TDiagnostics(const QStringList& arguments, QString folder)
    : m_switches(DiagnosticsOptions::EvaluateSwitches(arguments)), m_folder(std::move(folder)) {
    PortTrace::SetDirectory(m_folder);
    if (m_switches.LogFile)
        StartLog();
    if (m_switches.LogFile || m_switches.Report) {
        ThrowSites::SetRecording(true);
        // The earlier handler is kept so the destructor can put it back, and so that without the
        // report switch the exception still reaches it.
        m_previousHandler =
            SetApplicationExceptionHandler([this](const std::exception& error) { HandleException(error); });
        m_handlerInstalled = true;
    }
}

TDiagnostics::~TDiagnostics() {
    // The flag tells an installed handler apart from an earlier handler that was simply empty.
    if (m_handlerInstalled) {
        SetApplicationExceptionHandler(m_previousHandler);
        ThrowSites::SetRecording(false);
    }
    // The crash handler and message routing are removed before the log they write to is stopped,
    // since Install requires the log to stay alive until Uninstall.
    if (m_log) {
        CrashHandler::Uninstall();
        LogMessages::Stop();
        m_log->Stop();
    }
}

TLogFile* TDiagnostics::Log() const {
    // A log object that exists but is no longer active counts as off, just like a missing one.
    return m_log && m_log->IsActive() ? m_log.get() : nullptr;
}

void TDiagnostics::StartLog() {
    const QString path = DiagnosticsOptions::LogFilePath(m_folder, QCoreApplication::applicationFilePath());
    auto log = std::make_unique<TLogFile>(path);
    // When the log cannot start, the user is warned and m_log stays null. Log() then returns null,
    // and neither message routing nor the crash handler is installed.
    if (!log->Start(TProgramFacts::Current())) {
        ShowMessageDialog(Text(QStringLiteral("ErrorStartLog")) + QLatin1Char(' ') + path +
                              QLatin1Char('\n') + Text(QStringLiteral("TraceDisabled")),
                          QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    // Ownership passes to m_log only after a successful start. Routing and the crash handler hold
    // the raw pointer until the destructor stops them.
    m_log = std::move(log);
    LogMessages::Route(m_log.get());
    CrashHandler::Install(m_log.get());
}

void TDiagnostics::HandleException(const std::exception& error) {
    // An operation that ended after the user had been told why is nothing to report.
    if (ExceptionDescription::Message(error) == kSilentCancelMessage)
        return;
    const TExceptionReceiver receiver = CurrentExceptionReceiver();
    TLogFile* log = Log();
    // Used when describing or showing fails. The inner error is logged at Info level and shown in
    // the plain error box, and the original exception is not passed on.
    auto tellAndLog = [&](const QString& key, const std::exception& inner) {
        const QString text = Text(key) + QLatin1Char(' ') + ExceptionDescription::Message(inner);
        if (log)
            log->Add(TLogLevel::Info, text);
        ShowMessageDialog(text, QMessageBox::Critical, QMessageBox::Ok);
    };

    TExceptionDescription description;
    try {
        // Describing can itself throw; the exception is then neither logged as such nor reported.
        description = ExceptionDescription::Describe(error, {receiver.ClassName, receiver.Name});
    } catch (const std::exception& inner) {
        tellAndLog(QStringLiteral("ErrorProcessing"), inner);
        return;
    }
    if (log)
        log->Add(TLogLevel::Except, description.LogText());
    // Without the report switch the exception has only been logged here; the earlier handler, if
    // there is one, then deals with it.
    if (!m_switches.Report) {
        if (m_previousHandler)
            m_previousHandler(error);
        return;
    }
    try {
        // The modal dialog is parented to the active window and lives only for this call.
        TfrmExceptionReport report(description, log, QApplication::activeWindow());
        report.Run();
    } catch (const std::exception& inner) {
        tellAndLog(QStringLiteral("ErrorDisplaying"), inner);
    }
}

QString TDiagnostics::Text(const QString& key) {
    // A fresh table is loaded from the resource on every call.
    TTranslationTable table(TfrmExceptionReport::kTableFileName);
    table.LoadFromResource();
    int language = TdtmdlLanguage::ActiveLanguage();
    // Before the start-up window the stored language is not active yet, but it is the user's.
    if (const auto stored = TamoSettings::ReadInteger(TdtmdlLanguage::kLanguageSetting)) {
        if (TamoLanguage::IsValid(*stored + 1) && language == TamoLanguage::Default)
            language = *stored + 1;
    }
    return table.Text(TTranslationTable::TSection::Strings, key, language);
}
