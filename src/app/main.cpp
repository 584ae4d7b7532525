#include <QCoreApplication>
#include <QTextStream>

#include "TamoSetupVersion.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TAMO-Setup"));
    QCoreApplication::setOrganizationName(QStringLiteral("BRELOM"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMO_SETUP_VERSION_TEXT));
    QTextStream(stdout) << "TAMO-Setup " << TAMO_SETUP_VERSION_TEXT << Qt::endl;
    return 0;
}
