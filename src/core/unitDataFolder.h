#pragma once

#include <QString>

// The folder of the program's own files (the log, the port trace): the program's folder unless the
// diagnostics set-up chose the per-user data folder because the program's folder is not writable.
QString DataFolder();
void SetDataFolder(const QString& folder);

// The folder of an installed program's shared files (the translation tables for the translation
// editor), found from the program's folder as the install lays it out; empty when the program runs
// from a build folder.
QString InstalledDataFolder(const QString& programFolder);
QString InstalledDataFolder();
