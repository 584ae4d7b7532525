#pragma once

#include <pugixml.hpp>

#include "TamoException.h"

// The structural check of a configuration file, applied before anything of it is written to a
// control unit: how often each element occurs among the direct children of its parent, the size of
// every tank table for the target's firmware, and the program that wrote the file. It stops at the
// first failure with an exception whose message is shown as it stands.
void ValidateSetup(const pugi::xml_document& doc, double targetFirmware);

class ETooFewTagsException : public Exception {
public:
    explicit ETooFewTagsException(const QString& name)
        : Exception(QStringLiteral("Too few tags found: ") + name) {}
};

class ETooManyTagsException : public Exception {
public:
    explicit ETooManyTagsException(const QString& name)
        : Exception(QStringLiteral("Too many tags found: ") + name) {}
};

// The file was not written by this program, or by a version that is newer or not one at all.
class EInvalidProgramException : public Exception {
public:
    using Exception::Exception;
};

namespace ValidateSetupText {
inline const QString kNotOurs = QStringLiteral("Dies ist keine TAMO-Setup Konfigurationsdatei");
inline const QString kInvalidVersion = QStringLiteral("Diese Datei enthält eine ungültige Versionsnummer");
inline const QString kNewerVersion =
    QStringLiteral("Diese Datei stammt von einer neueren Version von TAMO-Setup");
}  // namespace ValidateSetupText
