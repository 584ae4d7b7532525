#include "unitDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace {
QMutex g_mutex;
QString g_folder;
}  // namespace

QString DataFolder() {
    QMutexLocker lock(&g_mutex);
    if (!g_folder.isEmpty())
        return g_folder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void SetDataFolder(const QString& folder) {
    QMutexLocker lock(&g_mutex);
    g_folder = folder;
}
