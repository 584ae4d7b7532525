/*
 * Reports the program's own version. A file name counts only when it is empty or resolves to the
 * running executable, and then the compiled-in TAMO_SETUP_VERSION numbers are used; any other name
 * gets the fixed no-version text. The numeric form reuses the text form and keeps only its first
 * two parts.
 */
#include "FileVersion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include "TamoSetupVersion.h"

namespace {
const QString kNoVersion = QStringLiteral("No version specification");

bool IsRunningProgram(const QString& fileName) {
    if (fileName.isEmpty())
        return true;
    if (!QCoreApplication::instance())
        return false;
    const QFileInfo given(fileName);
    const QFileInfo self(QCoreApplication::applicationFilePath());
    // Canonical paths make a relative or linked path to the executable match, and a file that does
    // not exist never matches.
    return given.exists() && given.canonicalFilePath() == self.canonicalFilePath();
}
}  // namespace

QString GetFileVersionText(const QString& fileName, bool withBuild) {
    if (!IsRunningProgram(fileName))
        return kNoVersion;
    QString text = QStringLiteral("%1.%2.%3")
                       .arg(TAMO_SETUP_VERSION_MAJOR)
                       .arg(TAMO_SETUP_VERSION_MINOR)
                       .arg(TAMO_SETUP_VERSION_RELEASE);
    if (withBuild)
        text += QStringLiteral(".%1").arg(TAMO_SETUP_VERSION_BUILD);
    return text;
}

double ProgramVersionNumber(const QString& versionText) {
    const QStringList parts = versionText.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return 0.0;
    bool majorOk = false;
    bool minorOk = false;
    const int major = parts[0].toInt(&majorOk);
    const int minor = parts[1].toInt(&minorOk);
    if (!majorOk || !minorOk || major < 0 || minor < 0)
        return 0.0;
    // Padding the minor to two digits turns "4.7" into "4.07", giving 4.07; a minor of 100 or more
    // gives three decimals.
    return QStringLiteral("%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0')).toDouble();
}

double ProgramVersionNumber() {
    return ProgramVersionNumber(GetFileVersionText(QString(), false));
}
