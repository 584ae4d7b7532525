/*
 * Keeps the chosen data folder in a mutex-guarded global, so it can be set and read from any
 * thread. When nothing is set, the program's folder is used. Also finds the installed shared-files
 * folder from the program's folder.
 */
#include "unitDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {
QMutex g_mutex;
QString g_folder;
}  // namespace

QString DataFolder() {
    QMutexLocker lock(&g_mutex);
    if (!g_folder.isEmpty())
        return g_folder;
    // Without an application object, the current working folder is used instead.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void SetDataFolder(const QString& folder) {
    QMutexLocker lock(&g_mutex);
    g_folder = folder;
}

QString InstalledDataFolder(const QString& programFolder) {
    if (programFolder.isEmpty())
        return {};
    const QString folder =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(TAMO_DATA_FOLDER_FROM_PROGRAM)));
    // A folder that does not exist gives empty.
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString InstalledDataFolder() {
    return QCoreApplication::instance() ? InstalledDataFolder(QCoreApplication::applicationDirPath())
                                        : QString();
}
