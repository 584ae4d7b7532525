// tamo-setup-cli: the program's links, save, checks and tank tables for scripts, without windows.
// Results go to standard output, messages and progress to standard error.
#include <QCoreApplication>
#include <QFileInfo>

#include "CliTool.h"
#include "TamoSetupVersion.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamo-setup-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMO_SETUP_VERSION_TEXT));
    QStringList arguments = QCoreApplication::arguments();
    const QString programName = QFileInfo(arguments.takeFirst()).fileName();
    return RunCli(programName, arguments);
}
