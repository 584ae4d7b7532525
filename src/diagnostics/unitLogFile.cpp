/*
 * Keeps the log as a bounded list of lines in memory, guarded by one mutex, and replaces the whole
 * file from that list on each write. Start loads the newest lines of an existing file, reads the
 * user's secrets and adds a start block. Add, AddFinal and Stop go through AddLocked, which masks
 * the text, formats it and appends it, dropping the oldest lines. WriteLocked replaces the file
 * through QSaveFile and resets the count of unwritten lines. Add and Stop do nothing until Start
 * has succeeded.
 */
#include "unitLogFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSysInfo>
#include <QTextStream>

#include "FileVersion.h"
#include "unitLogSecrets.h"

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
const QLatin1Char kNewLine('\n');

// The first non-empty of USER, USERNAME and LOGNAME; empty when none of them is set.
QString UserName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return user;
}

}  // namespace

QString LogLevelName(TLogLevel level) {
    switch (level) {
        case TLogLevel::Info:
            return QStringLiteral("INFO  ");
        case TLogLevel::Error:
            return QStringLiteral("ERROR ");
        case TLogLevel::Except:
            return QStringLiteral("EXCEPT");
        case TLogLevel::Enter:
            return QStringLiteral("ENTER ");
        case TLogLevel::Leave:
            return QStringLiteral("LEAVE ");
        // None leaves the switch, so the function returns an empty string, as it does for any
        // value outside the enum.
        case TLogLevel::None:
            break;
    }
    return {};
}

TProgramFacts TProgramFacts::Current() {
    TProgramFacts facts;
    facts.Path = QCoreApplication::applicationFilePath();
    facts.Version = GetFileVersionText(QString(), true);
    facts.Title = QCoreApplication::applicationName();
    facts.User = UserName();
    facts.Computer = QSysInfo::machineHostName();
    facts.System = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
                   QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(", ") +
                   QSysInfo::currentCpuArchitecture() + QLatin1Char(')');
    return facts;
}

TLogFile::TLogFile(QString filePath) : m_filePath(std::move(filePath)) {}

TLogFile::~TLogFile() {
    Stop();
}

QStringList TLogFile::FormatEntry(const QDateTime& time, TLogLevel level, const QString& text) {
    QString prefix = QStringLiteral("# ");
    if (level != TLogLevel::None)
        prefix +=
            time.toString(kTimeFormat) + QStringLiteral(" [ ") + LogLevelName(level) + QStringLiteral(" ] ");
    // CR LF is replaced first and a lone CR after it, so a CR LF line end becomes one break and
    // not an empty line.
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QString(kNewLine));
    flat.replace(QLatin1Char('\r'), kNewLine);
    // Empty parts are kept: an empty text gives one line holding only the prefix, and a text
    // ending in a break gives a trailing blank line.
    QStringList lines = flat.split(kNewLine);
    // For a leveled entry the width is 2 + 23 (time) + 3 + 6 (level) + 3 = 37, so continuation
    // lines start with 37 blanks; without a level they start with 2.
    const QString indent(prefix.size(), QLatin1Char(' '));
    for (qsizetype i = 0; i < lines.size(); ++i) lines[i].prepend(i == 0 ? prefix : indent);
    return lines;
}

bool TLogFile::Start(const TProgramFacts& facts) {
    QMutexLocker lock(&m_mutex);
    // A second Start while active adds no second start block.
    if (m_active)
        return true;
    // The list is rebuilt from the file, so after a Stop the memory matches what the file holds.
    m_lines.clear();
    // A missing file is no error; an existing file that cannot be read keeps the log off.
    if (QFile::exists(m_filePath) && !Load())
        return false;
    // Read before the start block is added, so that block is masked as well.
    m_secrets = LogSecrets::UserSecrets();
    m_active = true;
    const QString dashes = Dashes();
    const QString now = QDateTime::currentDateTime().toString(kTimeFormat);
    for (const QString& line :
         {dashes, QStringLiteral("START LOGGING : ") + facts.Title + QStringLiteral(" at ") + now, dashes,
          QStringLiteral("PROCESS  : ") + facts.Path, QStringLiteral("VERSION  : ") + facts.Version,
          QStringLiteral("USER     : ") + facts.User, QStringLiteral("COMPUTER : ") + facts.Computer,
          QStringLiteral("SYSTEM   : ") + facts.System, dashes, QString()})
        AddLocked(TLogLevel::None, line);
    // The file exists from the start on, so a run that ends abruptly still leaves its start block.
    if (!WriteLocked()) {
        // A failed first write turns the log off and drops the lines, so a later Start loads the
        // file afresh.
        m_active = false;
        m_lines.clear();
        return false;
    }
    return true;
}

bool TLogFile::Load() {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    QString line;
    // A line longer than kMaxLoadedLineLength comes back as several entries.
    while (stream.readLineInto(&line, kMaxLoadedLineLength)) {
        m_lines.append(line);
        // Only the newest lines are kept, however long the file has grown.
        if (m_lines.size() > 2 * kMaxLines)
            m_lines.remove(0, m_lines.size() - kMaxLines);
    }
    if (m_lines.size() > kMaxLines)
        m_lines.remove(0, m_lines.size() - kMaxLines);
    // A read error makes Start fail even when some lines were loaded.
    return file.error() == QFileDevice::NoError;
}

void TLogFile::Stop() noexcept {
    try {
        QMutexLocker lock(&m_mutex);
        if (!m_active)
            return;
        const QString dashes = Dashes();
        for (const QString& line :
             {QString(), dashes,
              QStringLiteral("STOP LOGGING at ") + QDateTime::currentDateTime().toString(kTimeFormat), dashes,
              QString()})
            AddLocked(TLogLevel::None, line);
        // The log goes off even when this write fails.
        WriteLocked();
        m_active = false;
    } catch (...) {
        // The locker has released the mutex by here, so only the flag needs resetting.
        m_active = false;
    }
}

bool TLogFile::IsActive() const {
    QMutexLocker lock(&m_mutex);
    return m_active;
}

void TLogFile::Add(TLogLevel level, const QString& text) noexcept {
    try {
        QMutexLocker lock(&m_mutex);
        if (!m_active)
            return;
        AddLocked(level, text);
        // The count resets only on a successful write, so after a failed write every further Add
        // tries again.
        if (level == TLogLevel::Except || m_unwritten >= kLinesPerWrite)
            WriteLocked();
    } catch (...) {
        // Logging must never be the reason the program fails.
    }
}

void TLogFile::AddFinal(TLogLevel level, const QString& text) noexcept {
    try {
        if (m_mutex.tryLock()) {
            // With the lock taken but the log off, nothing is written.
            if (m_active) {
                AddLocked(level, text);
                WriteLocked();
            }
            m_mutex.unlock();
            return;
        }
        // Another thread holds the log and may never let go: append to what the file holds.
        QFile file(m_filePath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            file.write((FormatEntry(QDateTime::currentDateTime(), level, LogSecrets::Mask(text, m_secrets))
                            .join(kNewLine) +
                        kNewLine)
                           .toUtf8());
    } catch (...) {
    }
}

void TLogFile::AddLocked(TLogLevel level, const QString& text) {
    Append(FormatEntry(QDateTime::currentDateTime(), level, LogSecrets::Mask(text, m_secrets)));
}

void TLogFile::Append(const QStringList& lines) {
    m_lines.append(lines);
    // m_unwritten counts every added line, including lines trimmed off at once.
    if (m_lines.size() > kMaxLines)
        m_lines.remove(0, m_lines.size() - kMaxLines);
    m_unwritten += int(lines.size());
}

bool TLogFile::Write() noexcept {
    try {
        QMutexLocker lock(&m_mutex);
        return WriteLocked();
    } catch (...) {
        return false;
    }
}

bool TLogFile::WriteLocked() {
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray bytes;
    // Every line, the last one too, ends in a line break.
    for (const QString& line : std::as_const(m_lines)) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    // commit() does not notice when its own flush of the buffer fails (a full disk, a size limit) and
    // would put a cut-off file in the old one's place: the flush is checked here first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The file in place stays as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    m_unwritten = 0;
    return true;
}

QStringList TLogFile::Lines() const {
    QMutexLocker lock(&m_mutex);
    // A copy taken under the lock, so the caller may read it while other threads keep adding.
    return m_lines;
}
