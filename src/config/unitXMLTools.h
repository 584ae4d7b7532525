#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <pugixml.hpp>

#include "TamoException.h"
#include "unitTranslationTable.h"

// The configuration file: one XML document in ISO-8859-1 holding a control unit's whole configuration.
// This unit builds and writes it byte for byte as the save lays it out, reads it back with the
// refusals every reader applies first, and turns its values into numbers and words.

namespace XmlTools {

// Root and the names a reader must place.
inline constexpr const char* kRoot = "TAMO_CONFIGURATION";
inline constexpr const char* kRow = "ROW";
inline constexpr const char* kTankTable = "TANKTABLE";
inline constexpr const char* kProgramName = "TAMO-Setup";
inline const QString kFileExtension = QStringLiteral(".XTM");

// A file larger than this is refused before it is read: the largest configuration (16 tables of 2201
// rows and all I/O records) is far below a megabyte.
constexpr qint64 kMaxFileBytes = qint64(32) * 1024 * 1024;

// ---- Building

// A new document with only the declaration (version, encoding iso-8859-1, standalone).
void StartDocument(pugi::xml_document& doc);
// Appends an element with text; the text is kept as given (checked when the document is written).
pugi::xml_node AppendLeaf(pugi::xml_node parent, const char* name, const QString& text);
void SetText(pugi::xml_node node, const QString& text);
QString TextOf(pugi::xml_node node);
// The path of an element as the save names it: the parent's name, "/" and its own.
QString PathOf(pugi::xml_node node);

// Values as written: integers in decimal, fixed decimals with "." whatever the locale, booleans
// "True"/"False" (1 is true), a tank table row as level ";" volume right-aligned in 5 (or 4) and 8.
QString FormatInteger(qint64 value);
QString FormatFixed(double value, int decimals);
QString FormatBoolean(int flag);
QString FormatRow(double level, double volume, int levelWidth);
constexpr int kRowLevelWidth = 5;
constexpr int kRowLevelWidthBefore407 = 4;
constexpr int kRowVolumeWidth = 8;

// The document as the file holds it: the declaration, elements one per line, two blanks per level,
// LF line ends, ISO-8859-1. Raises ENotWritable for a text that ISO-8859-1 or XML cannot carry
// (characters above U+00FF, control characters), naming the element.
QByteArray SaveToBytes(const pugi::xml_document& doc);

// Writes `bytes` as the whole file or not at all: an existing file of that name stays as it was when
// anything fails. Returns an empty text on success, otherwise what went wrong (the system's words).
QString WriteFileWhole(const QString& fileName, const QByteArray& bytes);

// ---- Reading

// Why a file was refused before anything of it was looked at.
enum class TRefusal {
    None,
    Unreadable,
    TooLarge,
    NotWellFormed,
    WrongRoot,
    DocumentType,
    MisplacedRow,
    // A legacy file whose tank lacks a whole-number point count.
    PointCount,
};

// Parses `bytes` (the encoding of the declaration is honoured, ISO-8859-1 included) and applies the
// refusals; `doc` holds the document only when None is returned.
TRefusal ParseBytes(const QByteArray& bytes, pugi::xml_document& doc);
// Reads the file (refusing one over kMaxFileBytes before reading it) and parses it.
TRefusal LoadFile(const QString& fileName, pugi::xml_document& doc);
// The refusals that a document built in memory (the legacy import) must pass as well.
TRefusal CheckShape(const pugi::xml_document& doc);

// A value read: the text trimmed of blanks and line breaks.
QString ValueOf(pugi::xml_node node);
// "TRUE"/"FALSE" in any letter case; anything else raises EInvalidBoolean.
bool ReadBoolean(const QString& text);
// "mm" 0 or "Liter" 1, any letter case; anything else raises EInvalidUnits.
int ReadAlarmUnits(const QString& text);
// "Liter" 0 or "CubicMeter" 1, any letter case; anything else raises EInvalidUnits.
int ReadVolumeUnits(const QString& text);
// The factor that turns a pressure threshold into thousandths of a millibar: "mbar" 1000, "ubar" 1,
// exact case; nullopt for anything else.
std::optional<int> PressureUnitFactor(const QString& text);
inline const QString kPressureMillibar = QStringLiteral("mbar");
inline const QString kPressureMicrobar = QStringLiteral("ubar");

// The texts of this unit, for translation editing.
TTranslationTable& XmlToolsTextTable();
inline const QString kXmlToolsTextFile = QStringLiteral("unitXMLTools.sil");
// A text of the table in the active language.
QString XmlText(const char* key);

}  // namespace XmlTools

// A value of the file that is not a boolean.
class EInvalidBoolean : public Exception {
public:
    EInvalidBoolean() : Exception(QStringLiteral("Invalid content in a boolean data element (true/false)")) {}
};

// A units word the element does not know.
class EInvalidUnits : public Exception {
public:
    using Exception::Exception;
};

// An element the reader needs but does not find.
class EEmptyNodeException : public Exception {
public:
    EEmptyNodeException() : Exception(QStringLiteral("The node is empty!")) {}
};

// A file refused before any of it is used; the message is the translated "not a configuration file".
class ENotAConfigFile : public Exception {
public:
    explicit ENotAConfigFile(XmlTools::TRefusal reason);
    XmlTools::TRefusal Reason() const { return m_reason; }

private:
    XmlTools::TRefusal m_reason;
};

// A text the file cannot carry.
class ENotWritable : public Exception {
public:
    using Exception::Exception;
};
