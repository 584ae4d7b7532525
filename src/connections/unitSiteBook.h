#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "Links.h"

class QSettings;

// One station a technician serves: how it is reached, free notes, and what answered there the last
// time. Nothing secret belongs here; the book and its files are shared within a team.
struct TSiteEntry {
    QString Name;
    TLinkSettings Link;
    QString Notes;
    // The control unit's serial number and firmware as last read there; empty until a connect.
    QString SerialNo;
    QString Firmware;
    // Invalid until the first connect.
    QDateTime LastConnected;

    bool operator==(const TSiteEntry&) const = default;
};

// What a connect over a site's link told about the unit at the other end.
struct TSiteConnectResult {
    // The site whose link it was; empty when the link belongs to no site.
    QString Site;
    // The unit answered with another serial number than the one the site remembers (which is kept
    // until the user confirms the new one with ConfirmSerialNo).
    bool SerialMismatch = false;
    QString StoredSerialNo;
};

// Why a line of an imported file was not taken.
enum class TSiteRefusal {
    FieldCount,      // more or fewer fields than the header names
    NoName,          // the site name is empty
    BadText,         // a control character in a one-line field
    TooLong,         // a field longer than the book keeps
    UnknownLink,     // the link column names no link kind
    MissingAddress,  // the fields the link kind needs are empty
    DuplicateName,   // a name given twice in the file; the first one counts
    OpenQuote,       // a quoted field that never ends
};

struct TSiteImportProblem {
    int Line = 0;  // 1-based line of the file where the record starts
    TSiteRefusal Reason = TSiteRefusal::FieldCount;
    // The site name where there is one, so the user can find it.
    QString Name;

    bool operator==(const TSiteImportProblem&) const = default;
};

// The outcome of reading a site file: the good entries and the lines refused, or a refusal of the
// whole file (not a site file, too large, not UTF-8).
struct TSiteImport {
    enum class TFileRefusal { None, TooLarge, NotText, NoHeader };
    TFileRefusal FileRefusal = TFileRefusal::None;
    QList<TSiteEntry> Entries;
    QList<TSiteImportProblem> Problems;
    // Columns of the header the book does not know; their values are not taken.
    QStringList IgnoredColumns;
};

// The per-user site book: named sites with their links, kept in a settings group of its own beside
// the last-used link settings ("ComPort", "TcpIpHost", ...), which stay as they are. Sorted for
// showing with the most recently connected sites first; importable and exportable as CSV or as
// tab-separated text with a header line.
class TSiteBook {
public:
    static inline const QString kGroup = QStringLiteral("SiteBook");
    // The list shows this many recently connected sites on top, and a search field above more.
    static constexpr int kRecentCount = 10;
    static constexpr int kMaxNameLength = 80;
    static constexpr int kMaxFieldLength = 256;
    static constexpr int kMaxNotesLength = 2000;
    // A site file of a whole team stays far below this; anything larger is not one.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    enum class TFileFormat { Csv, Text };

    // The per-user settings of the program.
    TSiteBook();
    // Another settings store (tests: a file of their own). The store must outlive the book.
    explicit TSiteBook(QSettings* store);
    ~TSiteBook();
    TSiteBook(const TSiteBook&) = delete;
    TSiteBook& operator=(const TSiteBook&) = delete;

    // Reads the book afresh from the store. Entries that are damaged (no name, no known link kind)
    // or repeat a name are skipped.
    void Load();

    const QList<TSiteEntry>& Entries() const { return m_entries; }
    std::optional<TSiteEntry> Find(const QString& name) const;
    // Adds the site or replaces the one of the same name (names compare without regard to case);
    // what the unit answered there is kept when the link stayed the same. Stored at once. An entry
    // that CheckEntry refuses is not taken (false).
    bool Save(const TSiteEntry& entry);
    bool Remove(const QString& name);

    // The most recently connected sites (at most kRecentCount, newest first), then all others by name.
    QList<TSiteEntry> ShowOrder() const;
    // The sites in show order whose name, address, notes or serial number contain the text (without
    // regard to case); all of them for an empty text.
    QList<TSiteEntry> Search(const QString& text) const;

    // The site a connect over `link` belongs to: `preferred` when its link is this one, otherwise the
    // most recently connected site with this link.
    std::optional<TSiteEntry> SiteForLink(const TLinkSettings& link, const QString& preferred = {}) const;
    // Remembers a successful connect over `link`: the time, the firmware and, unless it contradicts
    // the serial number the site knows, the serial number. An empty serial number (a unit too old to
    // tell it) changes nothing.
    TSiteConnectResult RecordConnect(const TLinkSettings& link, const QString& serialNo, double firmware,
                                     const QDateTime& when, const QString& preferred = {});
    // The user confirmed that the site's unit now has this serial number.
    void ConfirmSerialNo(const QString& name, const QString& serialNo);

    // The book as a file: a header line, then one line per site in show order.
    QByteArray Export(TFileFormat format) const;
    // Reads a file in either format (told apart by its header line); nothing is stored.
    static TSiteImport Parse(const QByteArray& data);
    // Adds or replaces the entries (as Save), keeping what a unit answered at a site the file does not
    // tell. Returns how many were taken.
    int Merge(const QList<TSiteEntry>& entries);

    // A one-line field: no control characters and not too long. Notes may run over several lines.
    static bool IsValidName(const QString& name);
    // What the site needs to be reached: empty when the link has all it needs.
    static std::optional<TSiteRefusal> CheckEntry(const TSiteEntry& entry);

    static QString LinkWord(TLink::TKind kind);
    static std::optional<TLink::TKind> LinkFromWord(const QString& word);
    // The address of the link as one text: the port, host:port, or the number to dial.
    static QString AddressText(const TLinkSettings& link);

private:
    void Store() const;
    // Adds the entry (index < 0) or replaces the one at index.
    void Put(const TSiteEntry& entry, qsizetype index);
    qsizetype IndexOf(const QString& name) const;

    QSettings* m_store;
    bool m_ownsStore;
    QList<TSiteEntry> m_entries;
};
