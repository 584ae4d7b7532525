#include "unitDiagnosticsOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "unitDataFolder.h"

namespace DiagnosticsOptions {

namespace {

// Permission bits do not tell (ACLs, read-only mounts, root): only a file made there does.
bool CanCreateFilesIn(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tamo-write-test-XXXXXX")));
    return probe.open();
}

}  // namespace

TSwitches EvaluateSwitches(const QStringList& arguments) {
    TSwitches switches;
    for (const QString& argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper == kLogFileOn)
            switches.LogFile = true;
        else if (upper == kLogFileOff)
            switches.LogFile = false;
        else if (upper == kReportOn)
            switches.Report = true;
        else if (upper == kReportOff)
            switches.Report = false;
    }
    return switches;
}

QString ChooseFolder(const QString& programFolder, const QString& userDataFolder) {
    // An installed program never writes beside itself, even where it could (run as root).
    if (InstalledDataFolder(programFolder).isEmpty() && CanCreateFilesIn(programFolder))
        return QDir::cleanPath(programFolder);
    if (!userDataFolder.isEmpty())
        QDir().mkpath(userDataFolder);
    return QDir::cleanPath(userDataFolder);
}

QString ChooseFolder() {
    return ChooseFolder(QCoreApplication::applicationDirPath(),
                        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

QString LogFilePath(const QString& folder, const QString& programPath) {
    const QFileInfo program(programPath);
    QString name = program.fileName();
    // "TAMO-Setup.exe" and "TAMO-Setup" both log to "TAMO-Setup.log".
    if (!program.suffix().isEmpty())
        name.chop(program.suffix().size() + 1);
    return QDir(folder).filePath(name + QStringLiteral(".log"));
}

}  // namespace DiagnosticsOptions
