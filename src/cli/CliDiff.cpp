// The unit against a configuration file, read by the program's own save walk into memory.
#include <QJsonArray>
#include <QJsonObject>

#include "CliCommands.h"
#include "CliOutput.h"
#include "CliTexts.h"
#include "unitXMLConfigCompare.h"

namespace {

// An absent checksum becomes JSON null, so the key is present either way.
QJsonValue Checksum(const std::optional<quint16>& sum) {
    return sum ? QJsonValue(int(*sum)) : QJsonValue();
}

// Each difference carries the unit's and the file's value, with null on the side that lacks the
// entry. Table sections also get their rows, where an empty row text becomes null, both row counts
// and both checksums. They get a file table error only when one was recorded.
QJsonObject SectionObject(const TConfigSection& section) {
    QJsonArray differences;
    for (const TConfigDifference& d : section.Differences) {
        QJsonObject entry{{"path", d.Path}};
        entry.insert("unit", d.InUnit ? QJsonValue(d.UnitValue) : QJsonValue());
        entry.insert("file", d.InFile ? QJsonValue(d.FileValue) : QJsonValue());
        differences.append(entry);
    }
    QJsonObject object{{"key", section.Key},
                       {"title", section.Title()},
                       {"inUnit", section.InUnit},
                       {"inFile", section.InFile},
                       {"knownToFirmware", section.KnownToFirmware},
                       {"differences", differences}};
    if (section.IsTable) {
        QJsonArray rows;
        for (const TTableRowDifference& row : section.Rows)
            rows.append(
                QJsonObject{{"row", row.Row},
                            {"unit", row.UnitRow.isEmpty() ? QJsonValue() : QJsonValue(row.UnitRow)},
                            {"file", row.FileRow.isEmpty() ? QJsonValue() : QJsonValue(row.FileRow)}});
        object.insert("rows", rows);
        object.insert("unitRowCount", section.UnitRowCount);
        object.insert("fileRowCount", section.FileRowCount);
        object.insert("unitChecksum", Checksum(section.UnitChecksum));
        object.insert("fileChecksum", Checksum(section.FileChecksum));
        if (!section.FileTableError.isEmpty())
            object.insert("fileTableError", section.FileTableError);
    }
    return object;
}

}  // namespace

// Same retry allowance and save machinery as save; only the command name in the JSON result
// changes.
TCliDiff::TCliDiff(TCliOutput& output, QString fileName, int retries, QObject* parent)
    : TCliSave(output, std::move(fileName), retries, parent) {
    m_command = QStringLiteral("diff");
}

// The protocol is set before the file is opened because Firmware() reads it. A refused file fails
// with exit code 1 before any request is sent. Target() is empty, so the save that follows keeps
// the unit's configuration in memory.
void TCliDiff::Start(TTamoServiceProtokoll* protocol) {
    SetProtocol(protocol);
    // A file the load would refuse for this unit is not worth reading the whole unit for.
    try {
        TXMLConfigLoadMachine::OpenDocument(FileName(), Firmware(), m_file);
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
        return;
    }
    TCliSave::Start(protocol);
}

QString TCliDiff::CancelledText() const {
    return CliTexts::Text("DiffCancelled");
}

// Runs once the save machine has read the whole unit into Document(), and compares it with the
// file opened in Start. It finishes with Done even when sections differ.
void TCliDiff::Saved() {
    const TConfigComparison comparison = CompareConfigurations(Document(), m_file, Firmware());
    if (Out().Json) {
        QJsonArray differing;
        // Only the differing sections are listed, while "sections" counts every compared section.
        for (const TConfigSection* section : comparison.DifferingSections())
            differing.append(SectionObject(*section));
        Out().Object(QJsonObject{{"command", "diff"},
                                 {"file", FileName()},
                                 {"compared", true},
                                 {"firmware", QString::number(Firmware(), 'f', 2)},
                                 {"sections", int(comparison.Sections.size())},
                                 {"differing", differing}});
    } else {
        Out().Line(ComparisonReport(comparison, FileName()).chopped(1));
    }
    Finish(CliExit::Done);
}
