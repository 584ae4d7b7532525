#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "unitTranslationTable.h"

// A control unit's configuration (read by the save walk into a document, nothing written) set beside
// a configuration file, section by section: the control unit, the date and time settings, each
// terminal of each kind, each tank table, each input and output box, each output event. Only what a
// load would write is compared: the unit's identity (hardware, software version, serial number) and
// the program that wrote the file are not.

// One value that differs. A value only one side holds (a firmware that has no place for it, an
// element missing from the file) is a difference as well.
struct TConfigDifference {
    // Below the section, as the file names it: "PROBE/OFFSET", "INPUT 2/INPUT_TRIGGERS/HIGH_LEVEL".
    QString Path;
    QString UnitValue;
    QString FileValue;
    bool InUnit = true;
    bool InFile = true;
};

// A row of a tank table that differs, as the unit would hold it: "level;volume".
struct TTableRowDifference {
    // Counted from 1.
    int Row = 0;
    // Empty when that side has no such row.
    QString UnitRow;
    QString FileRow;
};

struct TConfigSection {
    // "CONTROL_UNIT", "DATE_TIME", "TAMO_STICK 3" (a file's TANK 3 as well), "TANKTABLE 3",
    // "INTERSTITIAL 5", "INPUT_BOX 2", "OUTPUT_BOX 1", "OUTPUT_EVENTS 64".
    QString Key;
    // The element that holds it ("TANKTABLE" for a table, which lies inside its terminal's element).
    QString Element;
    // The terminal, box or event; 0 for the control unit and the date and time.
    int Number = 0;
    bool InUnit = false;
    bool InFile = false;
    // The unit's firmware has a place for this kind of section (its own save holds one of them).
    bool KnownToFirmware = true;
    std::vector<TConfigDifference> Differences;

    // Tank tables only.
    bool IsTable = false;
    std::vector<TTableRowDifference> Rows;
    int UnitRowCount = 0;
    int FileRowCount = 0;
    // The unit's table checksum of each side's rows; none when that side has no table.
    std::optional<quint16> UnitChecksum;
    std::optional<quint16> FileChecksum;
    // Why the file's table could not be loaded as it stands; empty when it can.
    QString FileTableError;

    bool Differs() const;
    // The section as a technician names it, in the active language: "Terminal 3", "Tank table 3".
    QString Title() const;
};

struct TConfigComparison {
    // In the order of the file, then the sections only the unit holds, in the unit's order.
    std::vector<TConfigSection> Sections;
    double Firmware = 0.0;
    // What identifies each side, for the report's head ("4.26", "10234"); empty when not known.
    QString UnitSoftware;
    QString UnitSerialNo;
    QString FileSoftware;
    QString FileSerialNo;

    std::vector<const TConfigSection*> DifferingSections() const;
    const TConfigSection* Find(const QString& key) const;
};

// Compares the unit's document (from the save walk for `firmware`) with a file's document that has
// passed the file refusals. Numbers are compared as numbers, booleans in any letter case, lists of
// terminals or outputs as sets; tank tables as the unit would hold them after a load.
TConfigComparison CompareConfigurations(const pugi::xml_document& unit, const pugi::xml_document& file,
                                        double firmware);

// The comparison as text, in the active language: a head naming both sides, then each section that
// differs with its values (and rows and checksums for a table), or one line saying nothing differs.
QString ComparisonReport(const TConfigComparison& comparison, const QString& fileName);

// A document holding of `file` only the sections named by `keys` (keys as in TConfigSection), in the
// file's order, so that a load writes those and nothing else. A tank table chosen without its
// terminal comes with the terminal's number only; a terminal chosen without its table leaves the
// unit's table alone.
void SelectSections(const pugi::xml_document& file, const QStringList& keys, pugi::xml_document& out);

// The keys of the sections of `file`, in its order (what SelectSections can choose from).
QStringList SectionKeys(const pugi::xml_document& file);

// The texts of the comparison, for translation editing.
TTranslationTable& CompareTextTable();
inline const QString kCompareTextFile = QStringLiteral("unitXMLConfigCompare.sil");
QString CompareText(const char* key);
