#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

// Entry levels of the log; an entry without level (the start and stop blocks) has no time stamp.
enum class TLogLevel { None, Info, Error, Except, Enter, Leave };

// "INFO  ", "ERROR ", "EXCEPT", "ENTER ", "LEAVE " (six characters each); empty for None.
QString LogLevelName(TLogLevel level);

// What the log's start block and the exception report say about the running program.
struct TProgramFacts {
    QString Path;
    QString Version;
    QString Title;
    QString User;
    QString Computer;
    QString System;

    static TProgramFacts Current();
};

// The log file: a list of at most kMaxLines lines kept in memory and written over the file as a whole
// after every kLinesPerWrite new lines, at once after an exception entry, and when logging stops. The
// file is replaced in one step, so a program that dies while writing leaves the previous file whole.
// Adding and writing never raise: the program must not fail because its log cannot be written.
// Every text passes the secret filter (MaskSecrets) before it is kept. Safe from any thread.
class TLogFile {
public:
    static constexpr int kMaxLines = 5000;
    static constexpr int kLinesPerWrite = 100;
    static constexpr int kDashCount = 89;
    // Lines of an existing file longer than this are read in pieces: a damaged file cannot fill memory.
    static constexpr int kMaxLoadedLineLength = 4096;

    explicit TLogFile(QString filePath);
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    // Loads the lines an existing file holds (the log continues across runs), adds the start block and
    // writes the file. False when the file can be neither read nor written; the log then stays off.
    bool Start(const TProgramFacts& facts);
    // Adds the stop block and writes the file; the log is off afterwards.
    void Stop() noexcept;
    bool IsActive() const;

    void Add(TLogLevel level, const QString& text) noexcept;
    // For a program that is about to die: never waits for another thread that holds the log, and
    // writes at once.
    void AddFinal(TLogLevel level, const QString& text) noexcept;
    // Writes the lines now; false when the file could not be replaced (the old one is left as it was).
    bool Write() noexcept;

    QStringList Lines() const;
    const QString& FilePath() const { return m_filePath; }

    // The lines of one entry: "# " and, for a leveled entry, the time stamp and "[ level ] ", then the
    // text; further lines of the text are indented by blanks to the width of that prefix.
    static QStringList FormatEntry(const QDateTime& time, TLogLevel level, const QString& text);
    static QString Dashes() { return QString(kDashCount, QLatin1Char('-')); }

private:
    void AddLocked(TLogLevel level, const QString& text);
    void Append(const QStringList& lines);
    bool WriteLocked();
    bool Load();

    QString m_filePath;
    mutable QMutex m_mutex;
    QStringList m_lines;
    QStringList m_secrets;  // literal secrets of this user, read once at the start
    int m_unwritten = 0;
    bool m_active = false;
};
