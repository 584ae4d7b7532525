#pragma once

#include <QString>
#include <pugixml.hpp>

// Configuration files of the previous program generation (".TMC"): text lines of "name=value", the
// answers of the control unit's read requests. The import turns one into a configuration document
// of the current form, with sixteen tanks; it writes nothing itself.
inline const QString kTmcFileExtension = QStringLiteral(".TMC");

// Builds the document from the file. Raises ENotAConfigFile when the file cannot be read, is larger
// than a configuration file may be, or a tank lacks a point count that is a whole number. Other
// values are carried over as they stand; the structural check and the load judge them.
void ImportTmcFile(const QString& fileName, pugi::xml_document& doc);
// The same from the file's bytes.
void ImportTmcBytes(const QByteArray& bytes, pugi::xml_document& doc);

// A point count beyond every table limit gives this many rows, enough for the structural check to
// refuse the table, and no more.
constexpr int kTmcMaxRows = 2202;
