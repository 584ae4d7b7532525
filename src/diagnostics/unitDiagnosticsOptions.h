#pragma once

#include <QString>
#include <QStringList>

// How the log file and the exception report are switched, and where the log lies.
namespace DiagnosticsOptions {

inline const QString kLogFileOn = QStringLiteral("/LOGFILE");
inline const QString kLogFileOff = QStringLiteral("/NOLOGFILE");
inline const QString kReportOn = QStringLiteral("/DEBUG");
inline const QString kReportOff = QStringLiteral("/NODEBUG");

struct TSwitches {
    bool LogFile = false;
    bool Report = false;
};

// The switches anywhere among the program's parameters, in any case; of two that contradict each
// other the later one counts. Both aids are off by default.
TSwitches EvaluateSwitches(const QStringList& arguments);

// The folder for the log and the port trace: the program's own folder while the program may write
// there and is not an installed program's folder, otherwise the per-user data folder, which is created
// when missing.
QString ChooseFolder(const QString& programFolder, const QString& userDataFolder);
// The same for the running program and QStandardPaths::AppLocalDataLocation.
QString ChooseFolder();

// The log file in `folder`: the program file's name with the extension ".log".
QString LogFilePath(const QString& folder, const QString& programPath);

}  // namespace DiagnosticsOptions
