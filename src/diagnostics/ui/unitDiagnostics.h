#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>

#include "unitDiagnosticsOptions.h"
#include "unitTamoApplication.h"

class TLogFile;

// The log file and the exception report of one program run, set up from the command line before the
// start-up window (whose own exception hook then passes on to the report). Always: the folder for the
// log and the port trace is chosen. With "/LOGFILE": the log is started (or the user is told why it
// cannot be), program messages and fatal signals are logged, and it is stopped when this object goes.
// With "/DEBUG": unhandled exceptions are described and shown in the report dialog. With the log but
// without the report, an unhandled exception is logged and then shown in the plain error box.
class TDiagnostics {
public:
    // Call after the application object has its name and organisation.
    explicit TDiagnostics(const QStringList& arguments, QString folder = DiagnosticsOptions::ChooseFolder());
    ~TDiagnostics();
    TDiagnostics(const TDiagnostics&) = delete;
    TDiagnostics& operator=(const TDiagnostics&) = delete;

    const DiagnosticsOptions::TSwitches& Switches() const { return m_switches; }
    const QString& Folder() const { return m_folder; }
    // The running log; null while it is off.
    TLogFile* Log() const;

    // What happens to an exception that reached the application unhandled.
    void HandleException(const std::exception& error);

    // A text of the report's translation table in the language the user chose, even before the
    // start-up window has made that language active.
    static QString Text(const QString& key);

private:
    void StartLog();

    DiagnosticsOptions::TSwitches m_switches;
    QString m_folder;
    std::unique_ptr<TLogFile> m_log;
    TExceptionHandler m_previousHandler;
    bool m_handlerInstalled = false;
};
