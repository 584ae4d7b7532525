#pragma once

#include <QString>

// The folder of the program's own files (the log, the port trace): the program's folder unless the
// diagnostics set-up chose the per-user data folder because the program's folder is not writable.
QString DataFolder();
void SetDataFolder(const QString& folder);
