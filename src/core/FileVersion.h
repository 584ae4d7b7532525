#pragma once

#include <QString>

// The program's own version text: major.minor.release, or major.minor.release.build with `withBuild`.
// An empty file name or the running program's own path give the compiled-in version; any other file
// has no version the program could read and gets the fixed no-version text.
QString GetFileVersionText(const QString& fileName, bool withBuild);

// The version as the control unit compares it: the first part as integer part, the second part made
// two digits as the decimals ("4.7.0" gives 4.07, "4.26.0" gives 4.26). A text without two numeric
// parts gives 0.
double ProgramVersionNumber(const QString& versionText);
double ProgramVersionNumber();
