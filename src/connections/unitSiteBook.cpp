/*
 * Keeps the sites of the site book in a list in memory and mirrors them in the user's settings as
 * an array under one group. Load reads and checks the stored sites, and Save, Remove,
 * RecordConnect, ConfirmSerialNo and Merge end in Store, which rewrites the whole group. Parse
 * turns CSV or tab-separated text into checked entries and refusals without touching the book.
 * Merge then adds or replaces sites, and Export writes the book out in show order. Names are
 * unique without regard to case, compared through NameKey, and CheckEntry holds the rules applied
 * on loading, saving and merging.
 */
#include "unitSiteBook.h"

#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>
#include <algorithm>
#include <memory>

namespace {

// Column names of the site files; the link settings under the names they have in the settings.
const QString kColName = QStringLiteral("Name");
const QString kColLink = QStringLiteral("Link");
const QString kColComPort = QStringLiteral("ComPort");
const QString kColHost = QStringLiteral("TcpIpHost");
const QString kColPort = QStringLiteral("TcpIpPort");
const QString kColModem = QStringLiteral("Modem");
const QString kColPhoneNo = QStringLiteral("PhoneNo");
const QString kColSerialNo = QStringLiteral("SerialNo");
const QString kColFirmware = QStringLiteral("Firmware");
const QString kColNotes = QStringLiteral("Notes");
// Kept in the settings only: when a site was last reached is the user's own history.
const QString kKeyLastConnected = QStringLiteral("LastConnected");
// Name of the settings array inside the group kGroup.
const QString kArray = QStringLiteral("Sites");

// Order of the columns in exported files and of the fields read from the settings.
const QStringList kColumns = {kColName,  kColLink,    kColComPort,  kColHost,     kColPort,
                              kColModem, kColPhoneNo, kColSerialNo, kColFirmware, kColNotes};

// The words that name a link kind in files and settings; LinkFromWord accepts them in any case.
const QString kWordSerial = QStringLiteral("serial");
const QString kWordNetwork = QStringLiteral("network");
const QString kWordModem = QStringLiteral("modem");

// True when text holds a control character or a line or paragraph separator. With linesAllowed, as
// for notes, '\n' and '\t' pass, but '\r' is still refused; that is why the reader turns line
// breaks inside quoted fields into '\n'.
bool HasControl(const QString& text, bool linesAllowed) {
    return std::any_of(text.cbegin(), text.cend(), [linesAllowed](QChar c) {
        if (linesAllowed && (c == QLatin1Char('\n') || c == QLatin1Char('\t')))
            return false;
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

// Any column not matched before the last return yields the notes, so callers pass only names from
// kColumns.
QString FieldOf(const TSiteEntry& entry, const QString& column) {
    if (column == kColName)
        return entry.Name;
    if (column == kColLink)
        return TSiteBook::LinkWord(entry.Link.Kind);
    if (column == kColComPort)
        return entry.Link.ComPort;
    if (column == kColHost)
        return entry.Link.Host;
    if (column == kColPort)
        return entry.Link.Port;
    if (column == kColModem)
        return entry.Link.Modem;
    if (column == kColPhoneNo)
        return entry.Link.PhoneNo;
    if (column == kColSerialNo)
        return entry.SerialNo;
    if (column == kColFirmware)
        return entry.Firmware;
    return entry.Notes;
}

// The link column is not handled here, so callers set the kind themselves before the other fields.
// Names that match no column are ignored, and the notes keep their blanks and line breaks.
void SetField(TSiteEntry& entry, const QString& column, const QString& value) {
    // Blanks around a one-line field are never part of a name or an address.
    const QString trimmed = value.trimmed();
    if (column == kColName)
        entry.Name = trimmed;
    else if (column == kColComPort)
        entry.Link.ComPort = trimmed;
    else if (column == kColHost)
        entry.Link.Host = trimmed;
    else if (column == kColPort)
        entry.Link.Port = trimmed;
    else if (column == kColModem)
        entry.Link.Modem = trimmed;
    else if (column == kColPhoneNo)
        entry.Link.PhoneNo = trimmed;
    else if (column == kColSerialNo)
        entry.SerialNo = trimmed;
    else if (column == kColFirmware)
        entry.Firmware = trimmed;
    else if (column == kColNotes)
        entry.Notes = value;
}

// Only the fields of the link's kind are kept, so that a site never carries a stale address of
// another kind into a file or a frame.
TLinkSettings OwnFields(const TLinkSettings& link) {
    // A network site saved with a leftover ComPort of "COM1", for example, comes back with only
    // its host and port.
    TLinkSettings own;
    own.Kind = link.Kind;
    switch (link.Kind) {
        case TLink::TKind::Serial:
            own.ComPort = link.ComPort;
            break;
        case TLink::TKind::Network:
            own.Host = link.Host;
            own.Port = link.Port;
            break;
        case TLink::TKind::Modem:
            own.Modem = link.Modem;
            own.PhoneNo = link.PhoneNo;
            break;
    }
    return own;
}

// Quotes a field only when reading it back would otherwise change it: when it holds the delimiter,
// a quote or a line break, or has blanks at either end. Quotes inside are doubled, so a,b becomes
// "a,b" and say "hi" becomes "say ""hi""".
QString Quoted(const QString& field, QChar delimiter) {
    const bool needsQuotes = field.contains(delimiter) || field.contains(QLatin1Char('"')) ||
                             field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')) ||
                             field.trimmed() != field;
    if (!needsQuotes)
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One record of a delimited file: its fields and the line it starts on.
struct TRecord {
    // Line counts from 1 and names the line the record starts on. With OpenQuote set, the fields
    // are incomplete.
    QStringList Fields;
    int Line = 0;
    bool OpenQuote = false;
};

// Splits delimited text into records. Quoted fields may hold the delimiter, doubled quotes and line
// breaks. A quote that is never closed costs only its own record: reading starts again on the line
// after the one where that record began.
class TRecordReader {
public:
    // Keeps a reference to the text, which must outlive the reader.
    TRecordReader(const QString& text, QChar delimiter) : m_text(text), m_delimiter(delimiter) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }

    // Returns the next record and moves past it. m_line counts every line break read, including
    // those inside quoted fields, so each record knows the line it began on.
    TRecord Next() {
        TRecord record;
        record.Line = m_line;
        const qsizetype start = m_pos;
        QString field;
        bool quoted = false;
        bool inQuotes = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (inQuotes) {
                if (c == QLatin1Char('"')) {
                    // A doubled quote inside quotes is one literal quote; any other quote closes
                    // the quoted part.
                    if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('"')) {
                        field += c;
                        ++m_pos;
                    } else {
                        inQuotes = false;
                    }
                    continue;
                }
                // CR LF inside quotes becomes a single '\n', counted once, when the LF is read.
                if (c == QLatin1Char('\r') && m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\n'))
                    continue;
                if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                    ++m_line;
                    field += QLatin1Char('\n');
                    continue;
                }
                field += c;
                continue;
            }
            // A quote opens quoting only where the field so far is blank and has not been quoted
            // before; anywhere else it is an ordinary character. Text after the closing quote is
            // appended, so "ab"x reads as abx, and blanks before the opening quote are dropped.
            if (c == QLatin1Char('"') && !quoted && field.trimmed().isEmpty()) {
                field.clear();
                quoted = inQuotes = true;
                continue;
            }
            // The delimiter ends the field and lets the next field be quoted.
            if (c == m_delimiter) {
                record.Fields.append(field);
                field.clear();
                quoted = false;
                continue;
            }
            // An unquoted line break ends the record; CR LF counts as one break.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\r') && m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\n'))
                    ++m_pos;
                ++m_line;
                record.Fields.append(field);
                return record;
            }
            field += c;
        }
        // The text ended inside quotes, so the record is given up. Reading goes back to its start
        // and skips only its first line, so the lines the quote swallowed are read again as
        // records.
        if (inQuotes) {
            record.OpenQuote = true;
            // Start again behind the first line of the broken record.
            m_pos = start;
            m_line = record.Line + 1;
            while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char('\n') &&
                   m_text[m_pos] != QLatin1Char('\r'))
                ++m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\r'))
                ++m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\n'))
                ++m_pos;
            return record;
        }
        // The last line needs no line break. Text that ends in one yields no empty record after
        // it, because AtEnd is then true.
        record.Fields.append(field);
        return record;
    }

private:
    const QString& m_text;
    QChar m_delimiter;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// An empty or blank line splits into one blank field. A line of bare delimiters has more fields
// and is not blank.
bool IsBlank(const TRecord& record) {
    return record.Fields.size() == 1 && record.Fields.front().trimmed().isEmpty();
}

// Names compare without regard to case.
QString NameKey(const QString& name) {
    // Trims and case-folds, so "  Pump 3" and "pump 3" give the same key.
    return name.trimmed().toCaseFolded();
}

// Only string values count. A value of any other type, or no value, reads as empty and may make
// CheckEntry refuse the site.
QString ReadText(QSettings& store, const QString& key) {
    const QVariant value = store.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

// Opens the user's settings in the platform's native format and owns the object; the sites are
// read at once.
TSiteBook::TSiteBook()
    : m_store(new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("BRELOM"),
                            QStringLiteral("TAMO-Setup"))),
      m_ownsStore(true) {
    Load();
}

// The book does not own a given store: the caller keeps it alive while the book lives and deletes
// it afterwards.
TSiteBook::TSiteBook(QSettings* store) : m_store(store), m_ownsStore(false) {
    Load();
}

TSiteBook::~TSiteBook() {
    if (m_ownsStore)
        delete m_store;
}

// An empty word for a value outside the three kinds.
QString TSiteBook::LinkWord(TLink::TKind kind) {
    switch (kind) {
        case TLink::TKind::Serial:
            return kWordSerial;
        case TLink::TKind::Network:
            return kWordNetwork;
        case TLink::TKind::Modem:
            return kWordModem;
    }
    return {};
}

// Blanks around the word and its case do not matter, so " Network" is read as the network kind;
// any other word gives nullopt.
std::optional<TLink::TKind> TSiteBook::LinkFromWord(const QString& word) {
    const QString w = word.trimmed();
    if (w.compare(kWordSerial, Qt::CaseInsensitive) == 0)
        return TLink::TKind::Serial;
    if (w.compare(kWordNetwork, Qt::CaseInsensitive) == 0)
        return TLink::TKind::Network;
    if (w.compare(kWordModem, Qt::CaseInsensitive) == 0)
        return TLink::TKind::Modem;
    return std::nullopt;
}

// Host "gw" and port "telnet" read as gw:telnet. A modem's address is its phone number alone,
// without the modem.
QString TSiteBook::AddressText(const TLinkSettings& link) {
    switch (link.Kind) {
        case TLink::TKind::Serial:
            return link.ComPort;
        case TLink::TKind::Network:
            return link.Host + QLatin1Char(':') + link.Port;
        case TLink::TKind::Modem:
            return link.PhoneNo;
    }
    return {};
}

// Applies the name rules of CheckEntry alone: not blank, at most kMaxNameLength UTF-16 units, and
// no control characters.
bool TSiteBook::IsValidName(const QString& name) {
    return !name.trimmed().isEmpty() && name.size() <= kMaxNameLength && !HasControl(name, false);
}

// Checks in a fixed order and reports the first rule broken: a blank name, then control
// characters, then lengths, then a missing address. A blank name that holds a tab is therefore
// refused as NoName. Fields of other kinds are checked for text and length too, though only the
// own kind's address must be present.
std::optional<TSiteRefusal> TSiteBook::CheckEntry(const TSiteEntry& entry) {
    if (entry.Name.trimmed().isEmpty())
        return TSiteRefusal::NoName;
    const QStringList oneLine = {entry.Name,       entry.Link.ComPort, entry.Link.Host, entry.Link.Port,
                                 entry.Link.Modem, entry.Link.PhoneNo, entry.SerialNo,  entry.Firmware};
    for (const QString& field : oneLine) {
        if (HasControl(field, false))
            return TSiteRefusal::BadText;
    }
    if (HasControl(entry.Notes, true))
        return TSiteRefusal::BadText;
    if (entry.Name.size() > kMaxNameLength || entry.Notes.size() > kMaxNotesLength)
        return TSiteRefusal::TooLong;
    for (const QString& field : oneLine) {
        if (field.size() > kMaxFieldLength)
            return TSiteRefusal::TooLong;
    }
    const TLinkSettings& link = entry.Link;
    // Blanks alone count as no address. A network site needs both a host and a port.
    const bool reachable = (link.Kind == TLink::TKind::Serial && !link.ComPort.trimmed().isEmpty()) ||
                           (link.Kind == TLink::TKind::Network && !link.Host.trimmed().isEmpty() &&
                            !link.Port.trimmed().isEmpty()) ||
                           (link.Kind == TLink::TKind::Modem && !link.PhoneNo.trimmed().isEmpty());
    if (!reachable)
        return TSiteRefusal::MissingAddress;
    return std::nullopt;
}

// Replaces the list with what the store holds. Sites with an unknown link word, a refusal from
// CheckEntry or an already-read name are skipped, and the first site of a name is kept. The next
// Store rewrites the group from the list, so the skipped sites leave the store too.
void TSiteBook::Load() {
    m_entries.clear();
    // sync() comes first, so values written by another instance since the last read are seen.
    m_store->sync();
    m_store->beginGroup(kGroup);
    const int count = m_store->beginReadArray(kArray);
    QSet<QString> names;
    for (int i = 0; i < count; ++i) {
        m_store->setArrayIndex(i);
        TSiteEntry entry;
        const auto kind = LinkFromWord(ReadText(*m_store, kColLink));
        if (!kind)
            continue;
        entry.Link.Kind = *kind;
        for (const QString& column : kColumns) {
            if (column != kColLink)
                SetField(entry, column, ReadText(*m_store, column));
        }
        entry.Link = OwnFields(entry.Link);
        // A time that is absent or unreadable gives an invalid QDateTime, which means the site was
        // never connected.
        entry.LastConnected = QDateTime::fromString(ReadText(*m_store, kKeyLastConnected), Qt::ISODateWithMs);
        // A hand-edited store is read as carefully as an imported file.
        if (CheckEntry(entry) || names.contains(NameKey(entry.Name)))
            continue;
        names.insert(NameKey(entry.Name));
        m_entries.append(entry);
    }
    m_store->endArray();
    m_store->endGroup();
}

// Rewrites the group from scratch: remove(QString()) inside the group deletes every key in it, so
// sites dropped from the list vanish from the store.
void TSiteBook::Store() const {
    m_store->beginGroup(kGroup);
    m_store->remove(QString());
    m_store->beginWriteArray(kArray, int(m_entries.size()));
    for (int i = 0; i < m_entries.size(); ++i) {
        m_store->setArrayIndex(i);
        const TSiteEntry& entry = m_entries[i];
        for (const QString& column : kColumns) {
            const QString value = FieldOf(entry, column);
            // Empty fields are left out, except name and link.
            if (!value.isEmpty() || column == kColName || column == kColLink)
                m_store->setValue(column, value);
        }
        // The time is stored in UTC with milliseconds, the form Load reads back.
        if (entry.LastConnected.isValid())
            m_store->setValue(kKeyLastConnected, entry.LastConnected.toUTC().toString(Qt::ISODateWithMs));
    }
    m_store->endArray();
    m_store->endGroup();
    m_store->sync();
}

// Linear search by NameKey; returns -1 when no site has the name.
qsizetype TSiteBook::IndexOf(const QString& name) const {
    const QString wanted = NameKey(name);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (NameKey(m_entries[i].Name) == wanted)
            return i;
    }
    return -1;
}

std::optional<TSiteEntry> TSiteBook::Find(const QString& name) const {
    const qsizetype index = IndexOf(name);
    if (index < 0)
        return std::nullopt;
    return m_entries[index];
}

// Adds the entry when index is negative and otherwise replaces the site at index. The name is
// trimmed and the fields of other link kinds are dropped first.
void TSiteBook::Put(const TSiteEntry& given, qsizetype index) {
    TSiteEntry entry = given;
    entry.Name = entry.Name.trimmed();
    entry.Link = OwnFields(entry.Link);
    if (index < 0) {
        m_entries.append(entry);
        return;
    }
    const TSiteEntry& old = m_entries[index];
    // What answered over the same link is still true of the site; over another link it is not.
    if (old.Link.SameLink(entry.Link)) {
        // Saving a site again through the dialog, which brings no serial number, keeps the one
        // learned on connect as long as SameLink holds.
        if (entry.SerialNo.isEmpty())
            entry.SerialNo = old.SerialNo;
        if (entry.Firmware.isEmpty())
            entry.Firmware = old.Firmware;
        if (!entry.LastConnected.isValid())
            entry.LastConnected = old.LastConnected;
    }
    m_entries[index] = entry;
}

// A refused entry changes nothing and returns false. An entry whose name exists in any case
// replaces that site and takes the new spelling.
bool TSiteBook::Save(const TSiteEntry& entry) {
    if (CheckEntry(entry))
        return false;
    Put(entry, IndexOf(entry.Name));
    Store();
    return true;
}

// Returns false, with nothing stored, when no site has the name.
bool TSiteBook::Remove(const QString& name) {
    const qsizetype index = IndexOf(name);
    if (index < 0)
        return false;
    m_entries.removeAt(index);
    Store();
    return true;
}

// Sites connected at least once come first, newest first, up to kRecentCount. The rest follow by
// name, including connected sites beyond that count.
QList<TSiteEntry> TSiteBook::ShowOrder() const {
    QList<TSiteEntry> recent;
    QList<TSiteEntry> others;
    for (const TSiteEntry& entry : m_entries) (entry.LastConnected.isValid() ? recent : others).append(entry);
    std::stable_sort(recent.begin(), recent.end(), [](const TSiteEntry& a, const TSiteEntry& b) {
        return a.LastConnected > b.LastConnected;
    });
    while (recent.size() > kRecentCount) others.append(recent.takeLast());
    std::stable_sort(others.begin(), others.end(), [](const TSiteEntry& a, const TSiteEntry& b) {
        // Sorts by name without regard to case, and by exact comparison when only the case
        // differs, so the order is the same on every call.
        const int byName = a.Name.compare(b.Name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.Name < b.Name;
    });
    return recent + others;
}

// Keeps show order. A site is kept when the trimmed text occurs, in any case, in its name, address
// text, modem, notes or serial number; firmware is not searched.
QList<TSiteEntry> TSiteBook::Search(const QString& text) const {
    const QString wanted = text.trimmed();
    QList<TSiteEntry> found;
    for (const TSiteEntry& entry : ShowOrder()) {
        const QStringList fields = {entry.Name, AddressText(entry.Link), entry.Link.Modem, entry.Notes,
                                    entry.SerialNo};
        if (wanted.isEmpty() || std::any_of(fields.cbegin(), fields.cend(), [&](const QString& field) {
                return field.contains(wanted, Qt::CaseInsensitive);
            }))
            found.append(entry);
    }
    return found;
}

std::optional<TSiteEntry> TSiteBook::SiteForLink(const TLinkSettings& link, const QString& preferred) const {
    // preferred wins only when its own link matches; otherwise every site is searched.
    if (!preferred.isEmpty()) {
        if (const auto site = Find(preferred); site && site->Link.SameLink(link))
            return site;
    }
    // The one connected last; of those never connected, the first saved.
    const TSiteEntry* best = nullptr;
    for (const TSiteEntry& entry : m_entries) {
        // The strict comparison keeps the earlier entry on ties.
        if (entry.Link.SameLink(link) && (!best || entry.LastConnected > best->LastConnected))
            best = &entry;
    }
    return best ? std::optional<TSiteEntry>(*best) : std::nullopt;
}

// Records a connect on the site SiteForLink picks. The time is always stored, the firmware when it
// is positive (formatted with two decimals, so 3.1 gives "3.10"), and the serial number when the
// site has none yet. A different serial number is not stored but returned as a mismatch together
// with the stored one. An empty Site in the result means no site has this link and nothing was
// stored.
TSiteConnectResult TSiteBook::RecordConnect(const TLinkSettings& link, const QString& serialNo,
                                            double firmware, const QDateTime& when,
                                            const QString& preferred) {
    TSiteConnectResult result;
    const auto site = SiteForLink(link, preferred);
    if (!site)
        return result;
    // IndexOf finds the site here, since SiteForLink has just taken it from the list.
    TSiteEntry& entry = m_entries[IndexOf(site->Name)];
    result.Site = entry.Name;
    entry.LastConnected = when;
    if (firmware > 0)
        entry.Firmware = QString::number(firmware, 'f', 2);
    const QString serial = serialNo.trimmed();
    if (!serial.isEmpty()) {
        if (entry.SerialNo.isEmpty()) {
            entry.SerialNo = serial;
        } else if (entry.SerialNo != serial) {
            result.SerialMismatch = true;
            result.StoredSerialNo = entry.SerialNo;
        }
    }
    Store();
    return result;
}

// Overwrites the stored serial number after the user has confirmed it; an unknown name changes
// nothing.
void TSiteBook::ConfirmSerialNo(const QString& name, const QString& serialNo) {
    const qsizetype index = IndexOf(name);
    if (index < 0)
        return;
    m_entries[index].SerialNo = serialNo.trimmed();
    Store();
}

// Writes a header row, then one row per site in show order, with lines ending in CR LF; CSV uses
// commas and text uses tabs. The time of the last connect is not among the columns, so it stays
// out of files.
QByteArray TSiteBook::Export(TFileFormat format) const {
    const QChar delimiter = format == TFileFormat::Csv ? QLatin1Char(',') : QLatin1Char('\t');
    const QString lineEnd = QStringLiteral("\r\n");
    QString text;
    QStringList header;
    for (const QString& column : kColumns) header.append(Quoted(column, delimiter));
    text += header.join(delimiter) + lineEnd;
    for (const TSiteEntry& entry : ShowOrder()) {
        QStringList fields;
        for (const QString& column : kColumns) fields.append(Quoted(FieldOf(entry, column), delimiter));
        text += fields.join(delimiter) + lineEnd;
    }
    QByteArray bytes = text.toUtf8();
    // Spreadsheet programs take a CSV file for UTF-8 only with the byte order mark.
    if (format == TFileFormat::Csv)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

// Checks the file as a whole before any line: first the size, then strict UTF-8 without NUL bytes,
// then a header that names at least Name and Link. Each line after the header becomes an entry or
// a problem with its line number.
TSiteImport TSiteBook::Parse(const QByteArray& data) {
    TSiteImport result;
    if (data.size() > kMaxFileSize) {
        result.FileRefusal = TSiteImport::TFileRefusal::TooLarge;
        return result;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError() || data.contains('\0')) {
        result.FileRefusal = TSiteImport::TFileRefusal::NotText;
        return result;
    }
    // The mark is dropped so that the first column name is recognised.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);

    // A tab anywhere in the first line makes the file tab-separated; otherwise commas separate the
    // fields. A file whose first line is empty is therefore read with commas.
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    const QChar delimiter =
        text.left(firstLineEnd < 0 ? text.size() : firstLineEnd).contains(QLatin1Char('\t'))
            ? QLatin1Char('\t')
            : QLatin1Char(',');
    TRecordReader reader(text, delimiter);
    TRecord header;
    // Blank lines before the header are skipped. If the text holds nothing else, the header stays
    // blank and the file is refused below.
    while (!reader.AtEnd()) {
        header = reader.Next();
        if (!IsBlank(header))
            break;
    }
    QStringList columns;
    // Header names map to the known columns in any case. An unknown or repeated name keeps its
    // place as an empty column, so field positions still match, and it is listed as ignored. For
    // example, Name,Link,Colour,name gives Name, Link and two ignored columns, Colour and name.
    for (const QString& name : header.Fields) {
        const QString trimmed = name.trimmed();
        const auto known = std::find_if(kColumns.cbegin(), kColumns.cend(), [&](const QString& column) {
            return column.compare(trimmed, Qt::CaseInsensitive) == 0;
        });
        if (known == kColumns.cend() || columns.contains(*known)) {
            columns.append(QString());
            if (!trimmed.isEmpty())
                result.IgnoredColumns.append(trimmed);
        } else {
            columns.append(*known);
        }
    }
    // A header cut off by an open quote, or one without Name or Link, refuses the file, and no
    // ignored columns are reported.
    if (header.OpenQuote || !columns.contains(kColName) || !columns.contains(kColLink)) {
        result.FileRefusal = TSiteImport::TFileRefusal::NoHeader;
        result.IgnoredColumns.clear();
        return result;
    }

    QSet<QString> namesSeen;
    while (!reader.AtEnd()) {
        const TRecord record = reader.Next();
        if (record.OpenQuote) {
            result.Problems.append({record.Line, TSiteRefusal::OpenQuote, {}});
            continue;
        }
        if (IsBlank(record))
            continue;
        // The name is taken before the field count is checked, so even a short row's problem can
        // name it; value() gives an empty string for an absent field.
        const QString name = record.Fields.value(int(columns.indexOf(kColName))).trimmed();
        // Each row needs exactly as many fields as the header, ignored columns included.
        if (record.Fields.size() != columns.size()) {
            result.Problems.append({record.Line, TSiteRefusal::FieldCount, name});
            continue;
        }
        const auto kind = LinkFromWord(record.Fields[columns.indexOf(kColLink)]);
        if (!kind) {
            result.Problems.append({record.Line, TSiteRefusal::UnknownLink, name});
            continue;
        }
        TSiteEntry entry;
        entry.Link.Kind = *kind;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (!columns[i].isEmpty() && columns[i] != kColLink)
                SetField(entry, columns[i], record.Fields[i]);
        }
        entry.Link = OwnFields(entry.Link);
        // The entry is checked after the fields of other link kinds are dropped, so a stale field
        // of another kind cannot refuse the row.
        if (const auto refusal = CheckEntry(entry)) {
            result.Problems.append({record.Line, *refusal, name});
            continue;
        }
        const QString key = NameKey(entry.Name);
        // Within one file the first row of a name is taken and later ones are refused. Names
        // already in the book are not refused here, because Merge replaces those sites.
        if (namesSeen.contains(key)) {
            result.Problems.append({record.Line, TSiteRefusal::DuplicateName, name});
            continue;
        }
        namesSeen.insert(key);
        result.Entries.append(entry);
    }
    return result;
}

// Adds or replaces each entry that passes CheckEntry and returns how many it took. The book is
// stored once at the end, and only when something was taken.
int TSiteBook::Merge(const QList<TSiteEntry>& entries) {
    // A team's file may hold thousands of sites: each name is looked up once, not against every site.
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < m_entries.size(); ++i) index.insert(NameKey(m_entries[i].Name), i);
    int taken = 0;
    for (const TSiteEntry& entry : entries) {
        if (CheckEntry(entry))
            continue;
        const QString key = NameKey(entry.Name);
        const auto found = index.constFind(key);
        // A new name enters the index at the position where Put appends it, so a repeated name
        // later in the list replaces that site instead of adding a second one.
        if (found == index.constEnd())
            index.insert(key, m_entries.size());
        Put(entry, found == index.constEnd() ? -1 : *found);
        ++taken;
    }
    if (taken > 0)
        Store();
    return taken;
}
