/*
 * Builds the configuration document with pugixml, writes it as ISO-8859-1 bytes, and reads such
 * bytes back through a chain of refusals. On the way out, SaveToBytes first walks every element
 * text with CheckTexts and throws before any byte is produced. It then serialises through
 * TByteWriter into a QByteArray, which WriteFileWhole puts on disk in one piece. On the way in,
 * LoadFile caps and reads the file, and ParseBytes scans the raw bytes for unknown entity
 * references, parses them and runs CheckShape, which runs CheckRows; the document is emptied on
 * every refusal. The Format and Read functions convert single values between text and numbers.
 */
#include "unitXMLTools.h"

#include <QFile>
#include <QSaveFile>
#include <cctype>
#include <cmath>
#include <cstring>

#include "unitLanguageDispatcher.h"

namespace XmlTools {
namespace {

// Any UTF-8 byte below this is a control character, tab and line breaks included, so a text
// holding one is refused.
constexpr unsigned char kFirstPrintable = 0x20;
// The lead byte of U+00C0..U+00FF in UTF-8.
constexpr unsigned char kLastLatin1Lead = 0xC3;
constexpr const char* kIndent = "  ";
// Indented output without self-closing tags, so an empty element is written as an opening and
// closing tag pair.
constexpr unsigned kSaveFlags = pugi::format_indent | pugi::format_no_empty_element_tags;
// The document type is parsed only to be refused; pugixml expands no declared entity in any case.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_doctype;

// Built on the first call and shared by XmlText and XmlToolsTextTable.
TLinkedTranslationTable& Texts() {
    static TLinkedTranslationTable texts(kXmlToolsTextFile, QStringLiteral("unitXMLTools"));
    return texts;
}

class TByteWriter : public pugi::xml_writer {
public:
    explicit TByteWriter(QByteArray& out) : m_out(out) {}
    // pugixml hands the output over in chunks; each is appended in order, so the array ends up
    // holding the whole serialised document.
    void write(const void* data, size_t size) override {
        m_out.append(static_cast<const char*>(data), qsizetype(size));
    }

private:
    QByteArray& m_out;
};

// Checked on pugixml's UTF-8 without making a QString of every text: a control character is a byte
// below the blank, and a character beyond U+00FF starts with a byte above 0xC3 (0xC0 and 0xC1 never
// start a character at all).
bool IsWritableText(const char* text) {
    // Example: "ü" is C3 BC and passes, since C3 is the highest lead byte allowed and BC is a
    // continuation byte below 0xC0; "€" starts with E2 and fails at once.
    for (const char* p = text; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < kFirstPrintable || byte == 0xC0 || byte == 0xC1 || byte > kLastLatin1Lead)
            return false;
    }
    return true;
}

// Every text of the document, before pugixml would turn what ISO-8859-1 lacks into "?" unseen.
void CheckTexts(pugi::xml_node node) {
    // Only element children are descended into, and text and CDATA children are tested. The error
    // names the element holding the text through PathOf, such as "PRODUCT/NAME".
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            if (!IsWritableText(child.value()))
                throw ENotWritable(XmlText("Text not writable").arg(PathOf(node)));
        } else if (child.type() == pugi::node_element) {
            CheckTexts(child);
        }
    }
}

// An entity reference other than the five predefined ones and character references: pugixml would
// keep it as text, an XML reader refuses the document.
bool HasForeignEntity(const QByteArray& bytes) {
    static const char* const kKnown[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    // Each '&' is judged by the at most 12 bytes after it. A named reference passes only if it is
    // one of the five. A numeric one needs "#" or a lowercase "#x", at least one digit of the
    // matching kind and a ';' inside that window. So "&#x41;" passes, while "&nbsp;" and "&#;" do
    // not.
    for (qsizetype at = bytes.indexOf('&'); at >= 0; at = bytes.indexOf('&', at + 1)) {
        const QByteArray rest = bytes.mid(at + 1, 12);
        bool known = false;
        for (const char* name : kKnown) known = known || rest.startsWith(name);
        if (!known && rest.startsWith("#")) {
            qsizetype i = 1;
            const bool hex = rest.size() > 1 && rest[1] == 'x';
            if (hex)
                ++i;
            const qsizetype digitsFrom = i;
            while (i < rest.size() && (hex ? std::isxdigit(uchar(rest[i])) : std::isdigit(uchar(rest[i]))))
                ++i;
            // The i < rest.size() test also fails a reference whose ';' lies beyond the 12-byte
            // window, as happens with a very long digit run.
            known = i > digitsFrom && i < rest.size() && rest[i] == ';';
        }
        if (!known)
            return true;
    }
    return false;
}

TRefusal CheckRows(pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // A ROW is accepted only as a direct child of TANKTABLE and must contain no element of its
        // own; text inside it is fine.
        if (std::strcmp(child.name(), kRow) == 0) {
            if (std::strcmp(node.name(), kTankTable) != 0 ||
                child.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
                return TRefusal::MisplacedRow;
        }
        // The recursion reaches every element, so a ROW at any depth is found; the first refusal
        // in document order is returned.
        const TRefusal inner = CheckRows(child);
        if (inner != TRefusal::None)
            return inner;
    }
    return TRefusal::None;
}

}  // namespace

void StartDocument(pugi::xml_document& doc) {
    // Dropping earlier content lets a used document start over with only the declaration.
    doc.reset();
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "iso-8859-1";
    declaration.append_attribute("standalone") = "yes";
}

pugi::xml_node AppendLeaf(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node node = parent.append_child(name);
    SetText(node, text);
    return node;
}

void SetText(pugi::xml_node node, const QString& text) {
    // The text is stored as UTF-8, the form that IsWritableText later inspects byte by byte.
    node.text().set(text.toUtf8().constData());
}

QString TextOf(pugi::xml_node node) {
    return QString::fromUtf8(node.text().get());
}

QString PathOf(pugi::xml_node node) {
    // Only one level of parent is named: a SERIALNO under PROBE gives "PROBE/SERIALNO" wherever
    // that PROBE sits.
    return QString::fromUtf8(node.parent().name()) + QLatin1Char('/') + QString::fromUtf8(node.name());
}

QString FormatInteger(qint64 value) {
    return QString::number(value);
}

QString FormatFixed(double value, int decimals) {
    // Example: FormatFixed(-0.004, 2) first gives "-0.00". That matches "0.00" after the sign, so
    // "0.00" is returned, while -0.006 stays "-0.01".
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero is written without a sign.
    if (text.startsWith(QLatin1Char('-')) && text.mid(1) == QString::number(0.0, 'f', decimals))
        text.remove(0, 1);
    return text;
}

QString FormatBoolean(int flag) {
    return flag == 1 ? QStringLiteral("True") : QStringLiteral("False");
}

QString FormatRow(double level, double volume, int levelWidth) {
    // llround rounds halves away from zero before padding: FormatRow(12.5, 1500.4, 5) gives "
    // 13;    1500", the level right-aligned in 5 places and the volume in 8.
    return QStringLiteral("%1;%2")
        .arg(qint64(std::llround(level)), levelWidth)
        .arg(qint64(std::llround(volume)), kRowVolumeWidth);
}

QByteArray SaveToBytes(const pugi::xml_document& doc) {
    // Throwing here means a document with an unwritable text produces no bytes at all.
    CheckTexts(doc);
    QByteArray bytes;
    TByteWriter writer(bytes);
    doc.save(writer, kIndent, kSaveFlags, pugi::encoding_latin1);
    return bytes;
}

QString WriteFileWhole(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    // QSaveFile writes aside and only commit replaces the target, so every early return leaves an
    // existing file untouched.
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // commit() may report success although the last write failed: the buffered bytes are flushed
    // and checked first, and nothing is committed after any error.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

TRefusal ParseBytes(const QByteArray& bytes, pugi::xml_document& doc) {
    // Emptied first, so each early return below leaves doc empty.
    doc.reset();
    // The size is checked before the entity scan, so an oversized buffer is never walked.
    if (bytes.size() > kMaxFileBytes)
        return TRefusal::TooLarge;
    if (HasForeignEntity(bytes))
        return TRefusal::NotWellFormed;
    // parse_doctype keeps a DOCTYPE as a node so CheckShape can refuse it; encoding_auto lets the
    // declaration choose ISO-8859-1 or UTF-8.
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParseFlags, pugi::encoding_auto);
    TRefusal refusal = result ? CheckShape(doc) : TRefusal::NotWellFormed;
    if (refusal != TRefusal::None)
        doc.reset();
    return refusal;
}

TRefusal LoadFile(const QString& fileName, pugi::xml_document& doc) {
    doc.reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return TRefusal::Unreadable;
    if (file.size() > kMaxFileBytes)
        return TRefusal::TooLarge;
    // A device that reports no size is read only up to the limit.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return TRefusal::Unreadable;
    return ParseBytes(bytes, doc);
}

TRefusal CheckShape(const pugi::xml_document& doc) {
    bool rootSeen = false;
    // Top-level nodes are walked in order. A document type is refused when it is met, other
    // non-element nodes such as the declaration are skipped, and every top-level element must be
    // kRoot. A document without any element is WrongRoot.
    for (pugi::xml_node child : doc.children()) {
        if (child.type() == pugi::node_doctype)
            return TRefusal::DocumentType;
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), kRoot) != 0)
            return TRefusal::WrongRoot;
        rootSeen = true;
    }
    if (!rootSeen)
        return TRefusal::WrongRoot;
    // The ROW placement check runs over the whole document only after the root is settled.
    return CheckRows(doc);
}

QString ValueOf(pugi::xml_node node) {
    return TextOf(node).trimmed();
}

bool ReadBoolean(const QString& text) {
    // Example: " true \n" is trimmed and read as true; "yes" or "1" throw.
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return false;
    throw EInvalidBoolean();
}

int ReadAlarmUnits(const QString& text) {
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0)
        return 0;
    if (value.compare(QLatin1String("Liter"), Qt::CaseInsensitive) == 0)
        return 1;
    throw EInvalidUnits(QStringLiteral("Invalid data element for unit values (mm/Liter)"));
}

int ReadVolumeUnits(const QString& text) {
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("Liter"), Qt::CaseInsensitive) == 0)
        return 0;
    if (value.compare(QLatin1String("CubicMeter"), Qt::CaseInsensitive) == 0)
        return 1;
    throw EInvalidUnits(QStringLiteral("Invalid data element for unit values (Liter/CubicMeter)"));
}

std::optional<int> PressureUnitFactor(const QString& text) {
    const QString value = text.trimmed();
    // Compared in exact case after trimming, so "MBAR" yields nullopt, unlike the case-insensitive
    // unit readers above.
    if (value == kPressureMillibar)
        return 1000;
    if (value == kPressureMicrobar)
        return 1;
    return std::nullopt;
}

TTranslationTable& XmlToolsTextTable() {
    return Texts().Table();
}

QString XmlText(const char* key) {
    return Texts().Table().Text(QString::fromLatin1(key));
}

}  // namespace XmlTools

// The message is the same for every reason; callers tell the reasons apart through Reason().
ENotAConfigFile::ENotAConfigFile(XmlTools::TRefusal reason)
    : Exception(XmlTools::XmlText("Error keine TAMO-Setup Konfig")), m_reason(reason) {}
