#pragma once

#include <QStringList>

// The whole tool: reads the arguments (without the program name), runs the command on the event loop
// of the running QCoreApplication and returns the exit code. SIGINT and SIGTERM end a command after
// the request under way, with the link closed properly.
int RunCli(const QString& programName, const QStringList& arguments);
