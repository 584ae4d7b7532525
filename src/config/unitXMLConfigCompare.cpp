/*
 * Compares a configuration read from the control unit with one from a file and reports what
 * differs. Places splits each document into sections keyed by element and terminal number, taking
 * each terminal's tank table out as a section of its own. CompareConfigurations pairs sections by
 * key, file sections first. It compares plain sections by flattening them into path/value pairs,
 * and tank tables row by row after parsing. ComparisonReport turns the result into translated text
 * lines, and SectionKeys and SelectSections build a document holding only chosen sections of the
 * file.
 */
#include "unitXMLConfigCompare.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "TableCrc.h"
#include "unitLanguageDispatcher.h"
#include "unitXMLConfigLoad.h"
#include "unitXMLConfigLoadSteps.h"
#include "unitXMLConfigSave.h"
#include "unitXMLTools.h"

namespace {

TLinkedTranslationTable& Texts() {
    // The table is created on first use and shared by every text lookup in this file.
    static TLinkedTranslationTable texts(kCompareTextFile, QStringLiteral("unitXMLConfigCompare"));
    return texts;
}

constexpr const char* kTable = "TANKTABLE";
constexpr const char* kLevelTerminal = "TAMO_STICK";
// Rows of one table the report lists before it only counts the rest.
constexpr int kReportedRows = 100;

// The element of each kind of section and the save's word for it in a title.
struct TSectionKind {
    // SaveText chooses where the title word comes from: the save machine's texts when true, this
    // file's table otherwise.
    const char* Element;
    const char* TitleKey;
    bool SaveText;
};
const TSectionKind kSectionKinds[] = {
    {"CONTROL_UNIT", "Control unit", false},
    {"DATE_TIME", "Date and time", false},
    {"TAMO_STICK", "Tank", true},
    {"TANKTABLE", "Tank table", false},
    {"INTERSTITIAL", "Interstitial", true},
    {"TANK_SUMP", "Tank Sump", true},
    {"DISPENSER_SUMP", "Dispenser Sump", true},
    {"LOMS_PRODUCT_PIPE", "LOMS Product Pipe", true},
    {"LOMS_TANK", "LOMS Tank", true},
    {"SLUDGE", "TAMO-Sludge", true},
    {"DRK_PRESSURE", "DRK-Pressure", true},
    {"TAMO_STICK_TEMP", "TAMO-Stick Temp", true},
    {"INPUT_BOX", "Input Box", true},
    {"OUTPUT_BOX", "Output Box", true},
    {"OUTPUT_EVENTS", "Output Event", true},
};

const TSectionKind* KindOf(const QString& element) {
    // A linear search that returns nullptr for elements that are not sections; Places skips those,
    // and Title then shows the bare key.
    for (const TSectionKind& kind : kSectionKinds)
        if (element == QLatin1String(kind.Element))
            return &kind;
    return nullptr;
}

// Elements that are the unit's identity, or the section's own number: never written by a load.
bool NotCompared(std::string_view section, std::string_view name) {
    // This is applied only to a section's direct children, because Flatten checks it only while
    // the prefix is empty.
    if (section == "CONTROL_UNIT")
        return name == "HARDWARE_VERSION" || name == "SOFTWARE_VERSION" || name == "SERIALNO";
    return name == "PROBE_TERMINAL_NO" || name == "NUMBER" || name == kTable;
}

// Lists of terminals or outputs: their order in the file means nothing.
bool IsList(std::string_view name) {
    return name == "INPUT_SOURCE_DEVICES" || name == "EVENT_SOURCE_DEVICES" || name == "EVENT_TARGET_OUTPUT";
}

bool HasElementChildren(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return true;
    return false;
}

QString Name(pugi::xml_node node) {
    return QString::fromUtf8(node.name());
}

// The values below a section, path by path, in document order.
struct TFlat {
    QStringList Order;
    QHash<QString, QString> Values;

    // A path added again keeps its first position in Order, while its value is replaced by the
    // later one.
    void Add(const QString& path, const QString& value) {
        if (!Values.contains(path))
            Order << path;
        Values.insert(path, value);
    }
};

// Walks the element children recursively and builds paths joined by '/'. A leaf element yields its
// text, and an element with element children is descended into. seen counts repeated record paths
// within this one parent only.
void Flatten(pugi::xml_node node, const QString& prefix, std::string_view section, TFlat& out) {
    QHash<QString, int> seen;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (prefix.isEmpty() && NotCompared(section, child.name()))
            continue;
        const QString name = Name(child);
        QString path = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        // Lists are compared as sets: numbers are sorted and deduplicated and other texts sorted
        // after them, so items "3", "1", "x", "1" give "1, 3, x".
        if (IsList(child.name())) {
            QList<qint64> numbers;
            QStringList others;
            // Items are walked from the first child named like the list's first child, skipping
            // anything that is not an element.
            for (pugi::xml_node item = child.child(child.first_child().name()); item;
                 item = item.next_sibling()) {
                if (item.type() != pugi::node_element)
                    continue;
                const QString text = XmlTools::ValueOf(item);
                if (const auto number = XmlLoad::ReadInteger(text))
                    numbers << *number;
                else
                    others << text;
            }
            std::sort(numbers.begin(), numbers.end());
            numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
            QStringList words;
            for (qint64 number : numbers) words << QString::number(number);
            others.sort();
            out.Add(path, (words + others).join(QStringLiteral(", ")));
            continue;
        }
        if (!HasElementChildren(child)) {
            out.Add(path, XmlTools::ValueOf(child));
            continue;
        }
        // A record repeated within its parent (the inputs of a box) is named by its number.
        if (child.next_sibling(child.name()) || child.previous_sibling(child.name())) {
            pugi::xml_node first = child.first_child();
            while (first && first.type() != pugi::node_element) first = first.next_sibling();
            // The text of the record's first element child becomes part of its name. A second
            // record with the same text gets " #2", e.g. "INPUT 2" and then "INPUT 2 #2", because
            // seen is 1 before that increment.
            path += QLatin1Char(' ') + XmlTools::ValueOf(first);
            if (seen[path]++ > 0)
                path += QStringLiteral(" #") + QString::number(seen[path]);
        }
        Flatten(child, path, section, out);
    }
}

bool SameValue(const QString& a, const QString& b) {
    // Equal texts match. Otherwise two decimals match within a relative 1e-9 (absolute when both
    // are below 1), so "1" equals "1.0". Otherwise two case-insensitive booleans must agree, so
    // "True" equals "true". Anything else differs.
    if (a == b)
        return true;
    const auto x = XmlLoad::ReadDecimal(a);
    const auto y = XmlLoad::ReadDecimal(b);
    if (x && y)
        return std::fabs(*x - *y) <= 1e-9 * std::max({1.0, std::fabs(*x), std::fabs(*y)});
    const auto boolean = [](const QString& text) -> std::optional<bool> {
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return std::nullopt;
    };
    const auto p = boolean(a);
    const auto q = boolean(b);
    return p && q && *p == *q;
}

std::vector<TConfigDifference> Differences(const TFlat& u, const TFlat& f) {
    // Unit paths come first, in unit order, each recorded as missing from the file or changed.
    // Paths found only in the file follow, in file order.
    std::vector<TConfigDifference> differences;
    for (const QString& path : u.Order) {
        const QString value = u.Values.value(path);
        if (!f.Values.contains(path))
            differences.push_back({path, value, QString(), true, false});
        else if (!SameValue(value, f.Values.value(path)))
            differences.push_back({path, value, f.Values.value(path), true, true});
    }
    for (const QString& path : f.Order)
        if (!u.Values.contains(path))
            differences.push_back({path, QString(), f.Values.value(path), false, true});
    return differences;
}

std::vector<TConfigDifference> CompareValues(pugi::xml_node unit, pugi::xml_node file,
                                             std::string_view section) {
    // A null node on one side leaves that side empty, so every value of the other side is reported
    // as absent there.
    TFlat u;
    TFlat f;
    if (unit)
        Flatten(unit, QString(), section, u);
    if (file)
        Flatten(file, QString(), section, f);
    return Differences(u, f);
}

// The sections of a document in its order; a terminal's tank table is a section of its own, right
// after its terminal.
struct TPlace {
    QString Key;
    QString Element;
    int Number = 0;
    pugi::xml_node Node;
};

std::vector<TPlace> Places(const pugi::xml_document& doc) {
    // Only top-level elements of a known kind become places.
    std::vector<TPlace> places;
    for (pugi::xml_node node = doc.document_element().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        QString element = Name(node);
        // TANK is treated as TAMO_STICK so that both element names pair up under the same key.
        if (element == QLatin1String("TANK"))
            element = QString::fromLatin1(kLevelTerminal);
        // A top-level TANKTABLE is skipped; only a table nested in a terminal becomes a section.
        if (!KindOf(element) || element == QLatin1String(kTable))
            continue;
        TPlace place{element, element, 0, node};
        // Control unit and date sections occur once and keep the element alone as their key.
        if (element != QLatin1String("CONTROL_UNIT") && element != QLatin1String("DATE_TIME")) {
            pugi::xml_node number = node.child("PROBE_TERMINAL_NO");
            if (!number)
                number = node.child("NUMBER");
            // The number comes from PROBE_TERMINAL_NO, else NUMBER; a missing or unreadable number
            // gives 0, e.g. the key "TAMO_STICK 0".
            place.Number = int(XmlLoad::ReadInteger(XmlTools::ValueOf(number)).value_or(0));
            place.Key = element + QLatin1Char(' ') + QString::number(place.Number);
        }
        places.push_back(place);
        if (element == QLatin1String(kLevelTerminal)) {
            if (const pugi::xml_node table = node.child(kTable))
                places.push_back({QStringLiteral("TANKTABLE ") + QString::number(place.Number),
                                  QString::fromLatin1(kTable), place.Number, table});
        }
    }
    return places;
}

struct TTableSide {
    QStringList Texts;
    std::optional<quint16> Checksum;
    QString Error;
};

TTableSide ReadTable(pugi::xml_node table, double firmware) {
    // A parsed table gives each row as whole numbers "level;volume" (the qint64 cast drops
    // fractions), plus a checksum over the volumes. If parsing throws, the message is kept, no
    // checksum is given, and the raw row texts are used with all whitespace removed. A null table
    // gives an empty side.
    TTableSide side;
    if (!table)
        return side;
    try {
        const TXMLConfigLoadMachine::TParsedTable parsed =
            TXMLConfigLoadMachine::ParseTankTable(table, firmware);
        std::vector<double> volumes;
        volumes.reserve(parsed.Points.size());
        for (const auto& point : parsed.Points) {
            side.Texts << QString::number(qint64(point.Level)) + QLatin1Char(';') +
                              QString::number(qint64(point.Volume));
            volumes.push_back(double(point.Volume));
        }
        side.Checksum = TableVolumeChecksum(volumes);
    } catch (const std::exception& e) {
        side.Error = QString::fromUtf8(e.what());
        side.Texts.clear();
        for (pugi::xml_node row = table.child(XmlTools::kRow); row; row = row.next_sibling(XmlTools::kRow))
            side.Texts << XmlTools::ValueOf(row).simplified().remove(QLatin1Char(' '));
    }
    return side;
}

void CompareTables(TConfigSection& section, pugi::xml_node unit, pugi::xml_node file, double firmware) {
    // Rows are compared by position and numbered from 1; a row missing on one side compares as an
    // empty string. For example, with 5 unit rows and 7 file rows, rows 6 and 7 are listed with
    // empty unit text. Only the file side's parse error is kept.
    section.IsTable = true;
    const TTableSide u = ReadTable(unit, firmware);
    const TTableSide f = ReadTable(file, firmware);
    section.UnitRowCount = int(u.Texts.size());
    section.FileRowCount = int(f.Texts.size());
    section.UnitChecksum = u.Checksum;
    section.FileChecksum = f.Checksum;
    section.FileTableError = f.Error;
    const qsizetype rows = std::max(u.Texts.size(), f.Texts.size());
    for (qsizetype row = 0; row < rows; ++row) {
        const QString a = row < u.Texts.size() ? u.Texts[row] : QString();
        const QString b = row < f.Texts.size() ? f.Texts[row] : QString();
        if (a != b)
            section.Rows.push_back({int(row) + 1, a, b});
    }
    // The rows are compared on their own; the type and units words as values.
    TFlat uv;
    TFlat fv;
    // Every element child of the table other than a row is compared as a value under its own name.
    const auto words = [](pugi::xml_node table, TFlat& out) {
        for (pugi::xml_node child = table.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element && std::string_view(child.name()) != XmlTools::kRow)
                out.Add(Name(child), XmlTools::ValueOf(child));
    };
    if (unit)
        words(unit, uv);
    if (file)
        words(file, fv);
    section.Differences = Differences(uv, fv);
}

QString Identity(const pugi::xml_document& doc, const char* name) {
    return XmlTools::ValueOf(doc.document_element().child("CONTROL_UNIT").child(name));
}

QString Shown(const QString& value, bool present) {
    // Keeps an absent value apart from one that is present but empty.
    if (!present)
        return CompareText("Absent");
    return value.isEmpty() ? CompareText("Empty") : value;
}

}  // namespace

TTranslationTable& CompareTextTable() {
    return Texts().Table();
}

QString CompareText(const char* key) {
    return Texts().Table().Text(QString::fromLatin1(key));
}

bool TConfigSection::Differs() const {
    // A section differs when it exists on one side only, when it has value or row differences, or
    // when the file's table could not be parsed.
    return InUnit != InFile || !Differences.empty() || !Rows.empty() || !FileTableError.isEmpty();
}

QString TConfigSection::Title() const {
    const TSectionKind* kind = KindOf(Element);
    if (!kind)
        return Key;
    const QString word =
        kind->SaveText ? TXMLConfigSaveMachine::Text(kind->TitleKey) : CompareText(kind->TitleKey);
    // Number 0 gives the word alone. A word containing %1 takes the number in its place; otherwise
    // the number is appended, e.g. "Tank 3".
    if (Number == 0)
        return word;
    return word.contains(QLatin1String("%1")) ? word.arg(Number)
                                              : word + QLatin1Char(' ') + QString::number(Number);
}

std::vector<const TConfigSection*> TConfigComparison::DifferingSections() const {
    std::vector<const TConfigSection*> differing;
    for (const TConfigSection& section : Sections)
        if (section.Differs())
            differing.push_back(&section);
    return differing;
}

const TConfigSection* TConfigComparison::Find(const QString& key) const {
    for (const TConfigSection& section : Sections)
        if (section.Key == key)
            return &section;
    return nullptr;
}

TConfigComparison CompareConfigurations(const pugi::xml_document& unit, const pugi::xml_document& file,
                                        double firmware) {
    TConfigComparison comparison;
    comparison.Firmware = firmware;
    comparison.UnitSoftware = Identity(unit, "SOFTWARE_VERSION");
    comparison.UnitSerialNo = Identity(unit, "SERIALNO");
    comparison.FileSoftware = Identity(file, "SOFTWARE_VERSION");
    comparison.FileSerialNo = Identity(file, "SERIALNO");

    // The place vectors are not changed after this, so the pointers kept in unitByKey and passed
    // to compare stay valid.
    const std::vector<TPlace> unitPlaces = Places(unit);
    const std::vector<TPlace> filePlaces = Places(file);
    std::map<QString, const TPlace*> unitByKey;
    QSet<QString> unitElements;
    for (const TPlace& place : unitPlaces) {
        // emplace keeps the first unit place of each key, so a later unit place with the same key
        // is never paired.
        unitByKey.emplace(place.Key, &place);
        unitElements.insert(place.Element);
    }
    QSet<QString> fileKeys;
    const auto compare = [&](const TPlace* u, const TPlace* f) {
        // Key, element and number come from the file's place whenever one exists.
        const TPlace& place = f ? *f : *u;
        TConfigSection section;
        section.Key = place.Key;
        section.Element = place.Element;
        section.Number = place.Number;
        section.InUnit = u != nullptr;
        section.InFile = f != nullptr;
        // Known to the firmware means the unit has any section of this element, whatever its
        // number.
        section.KnownToFirmware = unitElements.contains(place.Element);
        const pugi::xml_node unitNode = u ? u->Node : pugi::xml_node();
        const pugi::xml_node fileNode = f ? f->Node : pugi::xml_node();
        if (place.Element == QLatin1String(kTable))
            CompareTables(section, unitNode, fileNode, firmware);
        else
            section.Differences = CompareValues(unitNode, fileNode, place.Element.toStdString());
        comparison.Sections.push_back(std::move(section));
    };
    for (const TPlace& place : filePlaces) {
        // A key repeated in the file is compared only once, for its first occurrence.
        if (fileKeys.contains(place.Key))
            continue;
        fileKeys.insert(place.Key);
        const auto found = unitByKey.find(place.Key);
        compare(found == unitByKey.end() ? nullptr : found->second, &place);
    }
    // Unit sections without a counterpart in the file are appended last.
    for (const TPlace& place : unitPlaces)
        if (!fileKeys.contains(place.Key))
            compare(&place, nullptr);
    return comparison;
}

QString ComparisonReport(const TConfigComparison& comparison, const QString& fileName) {
    // The report gives a header with both identities and a count of differing sections, then
    // details for each differing section that is in the file. Sections only in the unit get no
    // details; their titles are collected into one line at the end.
    QStringList lines;
    const auto identity = [](const QString& software, const QString& serial) {
        return CompareText("Identity")
            .arg(software.isEmpty() ? CompareText("Absent") : software,
                 serial.isEmpty() ? CompareText("Absent") : serial);
    };
    lines << CompareText("Report head").arg(fileName);
    lines << CompareText("Unit") + QStringLiteral(": ") +
                 identity(comparison.UnitSoftware, comparison.UnitSerialNo);
    lines << CompareText("File") + QStringLiteral(": ") +
                 identity(comparison.FileSoftware, comparison.FileSerialNo);
    const std::vector<const TConfigSection*> differing = comparison.DifferingSections();
    QStringList onlyInUnit;
    for (const TConfigSection* section : differing)
        if (!section->InFile)
            onlyInUnit << section->Title();
    lines << CompareText("Sections differ").arg(differing.size()).arg(comparison.Sections.size());
    if (differing.empty()) {
        lines << CompareText("Nothing differs");
        // With nothing differing, the report ends after the counts.
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    for (const TConfigSection* section : differing) {
        if (!section->InFile)
            continue;
        lines << QString();
        QString title = section->Title();
        // "Not known to firmware" takes precedence over "Not in unit".
        if (!section->KnownToFirmware)
            title += QStringLiteral(" (") + CompareText("Not known to firmware") + QLatin1Char(')');
        else if (!section->InUnit)
            title += QStringLiteral(" (") + CompareText("Not in unit") + QLatin1Char(')');
        lines << title;
        for (const TConfigDifference& d : section->Differences)
            lines << QStringLiteral("  ") +
                         CompareText("Difference")
                             .arg(d.Path, Shown(d.UnitValue, d.InUnit), Shown(d.FileValue, d.InFile));
        if (section->IsTable) {
            const auto checksum = [](const std::optional<quint16>& sum) {
                return sum ? QString::number(*sum) : CompareText("Absent");
            };
            lines << QStringLiteral("  ") +
                         CompareText("Table summary")
                             .arg(section->UnitRowCount)
                             .arg(section->FileRowCount)
                             .arg(checksum(section->UnitChecksum), checksum(section->FileChecksum));
            if (!section->FileTableError.isEmpty())
                lines << QStringLiteral("  ") + CompareText("Table refused") + QStringLiteral(": ") +
                             section->FileTableError;
            int listed = 0;
            for (const TTableRowDifference& row : section->Rows) {
                // At most kReportedRows rows are listed, e.g. 130 differing rows give 100 row
                // lines and one line saying 30 more.
                if (listed++ == kReportedRows) {
                    lines << QStringLiteral("  ") +
                                 CompareText("More rows").arg(section->Rows.size() - kReportedRows);
                    break;
                }
                lines << QStringLiteral("  ") + CompareText("Row difference")
                                                    .arg(QString::number(row.Row),
                                                         Shown(row.UnitRow, !row.UnitRow.isEmpty()),
                                                         Shown(row.FileRow, !row.FileRow.isEmpty()));
            }
        }
    }
    if (!onlyInUnit.isEmpty()) {
        lines << QString();
        lines << CompareText("Only in unit") + QStringLiteral(": ") + onlyInUnit.join(QStringLiteral(", "));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList SectionKeys(const pugi::xml_document& file) {
    // Returns keys in document order without duplicates, including each terminal's TANKTABLE key,
    // for a caller to choose from before SelectSections.
    QStringList keys;
    for (const TPlace& place : Places(file))
        if (!keys.contains(place.Key))
            keys << place.Key;
    return keys;
}

void SelectSections(const pugi::xml_document& file, const QStringList& keys, pugi::xml_document& out) {
    // Rebuilds out from the file's declarations and a root element of the same name, holding only
    // sections whose keys are in keys.
    out.reset();
    for (pugi::xml_node node = file.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_declaration)
            out.append_copy(node);
    pugi::xml_node root = out.append_child(file.document_element().name());
    const QSet<QString> chosen(keys.begin(), keys.end());
    for (const TPlace& place : Places(file)) {
        // Tables are handled together with their terminal below, never on their own.
        if (place.Element == QLatin1String(kTable))
            continue;
        if (place.Element != QLatin1String(kLevelTerminal)) {
            if (chosen.contains(place.Key))
                root.append_copy(place.Node);
            continue;
        }
        const bool terminal = chosen.contains(place.Key);
        const bool table = chosen.contains(QStringLiteral("TANKTABLE ") + QString::number(place.Number));
        // A terminal and its table are chosen separately. The terminal alone is copied without its
        // table, while the table alone gets a bare terminal element carrying only the number
        // elements and the table.
        if (terminal) {
            pugi::xml_node copy = root.append_copy(place.Node);
            if (!table)
                copy.remove_child(kTable);
        } else if (table) {
            // The table without the terminal's settings: its number and the table, nothing else.
            pugi::xml_node copy = root.append_child(place.Node.name());
            for (pugi::xml_node child = place.Node.first_child(); child; child = child.next_sibling()) {
                const std::string_view name = child.name();
                if (child.type() == pugi::node_element &&
                    (name == "PROBE_TERMINAL_NO" || name == "NUMBER" || name == kTable))
                    copy.append_copy(child);
            }
        }
    }
}
