/*
 * Turns a text file of name=value lines into a configuration XML document. TTmcValues indexes the
 * lines by case-folded name, ImportTmcBytes writes the program, control unit and date sections,
 * and AppendTank then adds one TANK per terminal. Each tank reads keys that start with "RT" and
 * the padded tank number. The document is built separately and copied into the caller's document
 * only at the end, so a refusal leaves the caller's document empty. ImportTmcFile reads the file
 * under a size limit and passes the bytes on.
 */
#include "unitImportTmcFile.h"

#include <QFile>
#include <QHash>

#include "FileVersion.h"
#include "StringTools.h"
#include "TamoDomain.h"
#include "unitXMLTools.h"

namespace {

using XmlTools::AppendLeaf;

constexpr int kTankFieldWidth = 2;
constexpr int kPointFieldWidth = 3;

// The values by name, looked up without regard to letter case; the first line of a name counts.
class TTmcValues {
public:
    explicit TTmcValues(const QString& text) {
        // Lines end at '\n', and a trailing '\r' is dropped so CRLF files read the same. Only the
        // first '=' splits a line, so a value may itself contain '='.
        for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            const QString name = line.left(equals).toString().toCaseFolded();
            // A name that appears again keeps its first value.
            if (!m_values.contains(name))
                m_values.insert(name, line.mid(equals + 1).toString());
        }
    }
    // A name that is not present gives an empty string, which becomes an empty leaf in the
    // document.
    QString Value(const QString& name) const { return m_values.value(name.toCaseFolded()); }

private:
    QHash<QString, QString> m_values;
};

QString WithoutBlanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

void AppendTank(pugi::xml_node root, const TTmcValues& values, int tank) {
    // A tank's keys are this prefix plus a letter, e.g. the prefix and "P" for the point count.
    // Point keys add 'L' or 'V' and the point number padded to three places.
    const QString part = QStringLiteral("RT") + StringTools::PadLeft(QString::number(tank), kTankFieldWidth);
    const auto value = [&](const char* key) { return values.Value(part + QLatin1String(key)); };

    bool countOk = false;
    // The point count is the only required value; it is trimmed before conversion, and anything
    // that is not a whole number refuses the file.
    const int points = value("P").trimmed().toInt(&countOk);
    if (!countOk)
        throw ENotAConfigFile(XmlTools::TRefusal::PointCount);

    pugi::xml_node node = root.append_child("TANK");
    AppendLeaf(node, "NUMBER", QString::number(tank));
    pugi::xml_node probe = node.append_child("PROBE");
    const QString serial = value("F");
    // A missing serial number is written as 0.
    AppendLeaf(probe, "SERIALNO", serial.isEmpty() ? QStringLiteral("0") : serial);
    AppendLeaf(probe, "OFFSET", value("O"));
    pugi::xml_node product = node.append_child("PRODUCT");
    AppendLeaf(product, "QUALITY_CODE", value("Q"));
    AppendLeaf(product, "NAME", value("B"));
    AppendLeaf(product, "PRODUCT_CODE", value("C"));
    pugi::xml_node alarms = node.append_child("ALARMS");
    pugi::xml_node productAlarms = alarms.append_child("PRODUCTALARMS");
    // Alarm limits are not read from the file; every limit is written as 0 in mm.
    AppendLeaf(productAlarms, "UNITS", QStringLiteral("mm"));
    for (const char* name : {"VERY_HIGH", "HIGH", "LOW", "VERY_LOW"})
        AppendLeaf(productAlarms, name, QStringLiteral("0"));
    pugi::xml_node waterAlarms = alarms.append_child("WATERALARMS");
    AppendLeaf(waterAlarms, "UNITS", QStringLiteral("mm"));
    for (const char* name : {"VERY_HIGH", "HIGH"}) AppendLeaf(waterAlarms, name, QStringLiteral("0"));
    pugi::xml_node table = node.append_child(XmlTools::kTankTable);
    // Rows are capped at kTmcMaxRows, and a count of zero or less gives an empty table.
    const int rows = std::min(points, kTmcMaxRows);
    for (int point = 1; point <= rows; ++point) {
        const QString number = StringTools::PadLeft(QString::number(point), kPointFieldWidth);
        // Each row is "level;volume", with spaces removed from both parts.
        AppendLeaf(table, XmlTools::kRow,
                   WithoutBlanks(values.Value(part + QLatin1Char('L') + number)) + QLatin1Char(';') +
                       WithoutBlanks(values.Value(part + QLatin1Char('V') + number)));
    }
    AppendLeaf(node, "REF_TEMPERATURE", WithoutBlanks(value("K")));
    AppendLeaf(node, "PERM_FILLING_RATE", value("G"));
}

}  // namespace

void ImportTmcBytes(const QByteArray& bytes, pugi::xml_document& doc) {
    // The document is cleared first, so any throw below leaves it empty rather than holding old
    // content.
    doc.reset();
    if (bytes.size() > XmlTools::kMaxFileBytes)
        throw ENotAConfigFile(XmlTools::TRefusal::TooLarge);
    // The previous generation wrote the system's 8-bit code page, a superset of ASCII for every name.
    const TTmcValues values(QString::fromLatin1(bytes));

    pugi::xml_document built;
    XmlTools::StartDocument(built);
    pugi::xml_node root = built.append_child(XmlTools::kRoot);
    pugi::xml_node program = root.append_child("PROGRAM");
    AppendLeaf(program, "NAME", QString::fromLatin1(XmlTools::kProgramName));
    AppendLeaf(program, "VERSION", GetFileVersionText(QString(), true));
    AppendLeaf(root.append_child("CONTROL_UNIT"), "HOSTCODE", values.Value(QStringLiteral("RH")));
    AppendLeaf(root.append_child("DATE_TIME"), "DAYLIGHT_SAVING", QStringLiteral("False"));
    for (int tank = 1; tank <= kTerminalCount; ++tank) AppendTank(root, values, tank);
    doc.reset(built);
}

void ImportTmcFile(const QString& fileName, pugi::xml_document& doc) {
    doc.reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ENotAConfigFile(XmlTools::TRefusal::Unreadable);
    if (file.size() > XmlTools::kMaxFileBytes)
        throw ENotAConfigFile(XmlTools::TRefusal::TooLarge);
    // Reading one byte past the limit lets ImportTmcBytes refuse content that is larger than the
    // size reported before.
    const QByteArray bytes = file.read(XmlTools::kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw ENotAConfigFile(XmlTools::TRefusal::Unreadable);
    ImportTmcBytes(bytes, doc);
}
