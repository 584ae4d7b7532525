/*
 * Appends time-stamped lines to one trace file and wraps a port so its traffic gets traced. Write
 * builds each entry and opens the file in append mode on every call under a mutex, so writers on
 * different threads add whole entries. TTracingPort passes calls on to an inner port it does not
 * own. It writes sent data at once and received data line by line: bytes gather until CRLF. An
 * unfinished line is written with "..." when the in-buffer is flushed, the port closes, the link
 * is lost or the tracer is destroyed.
 */
#include "PortTrace.h"

#include "unitDataFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>

Q_LOGGING_CATEGORY(lcTrace, "tamo.trace")

namespace PortTrace {

namespace {
// Links on other threads (the serial-port search) may trace at the same time.
QMutex g_mutex;
// Received data is cut into lines at CRLF only; sent data has one trailing CRLF removed.
const QByteArray kCrLf = QByteArrayLiteral("\r\n");
// Requests that carry a password after their "=".
const char* const kSecretPrefixes[] = {"Z3=", "Z4="};
}  // namespace

QString Directory() {
    return DataFolder();
}

void SetDirectory(const QString& directory) {
    SetDataFolder(directory);
}

QString FilePath() {
    return QDir(Directory()).filePath(kTraceFileName);
}

// The prefix check runs on the trimmed, upper-cased line: " z3=secret" becomes " z3=***". Then
// each control byte is shown in hex, so "\r" becomes "<0d>". Bytes of 0x80 and above appear as
// Latin-1 characters.
QString Printable(const QByteArray& line) {
    QByteArray shown = line;
    const QByteArray trimmed = shown.trimmed().toUpper();
    for (const char* prefix : kSecretPrefixes) {
        if (trimmed.startsWith(prefix)) {
            shown = shown.left(shown.indexOf('=') + 1) + "***";
            break;
        }
    }
    QString text;
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            text += QStringLiteral("<%1>").arg(byte, 2, 16, QLatin1Char('0'));
        else
            text += QChar::fromLatin1(c);
    }
    return text;
}

// The file is opened afresh for each entry and closed when QFile goes out of scope. If the open
// fails, a warning is logged and the entry is dropped.
void Write(const QString& link, const QString& direction, const QByteArray& line) {
    const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                          QLatin1Char(' ') + link + QLatin1Char(' ') + direction + QLatin1Char(' ') +
                          Printable(line) + QLatin1Char('\n');
    const QString path = FilePath();
    // The lock covers only the file access; building the entry runs outside it.
    QMutexLocker lock(&g_mutex);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qCWarning(lcTrace) << "cannot write the trace" << path << file.errorString();
        return;
    }
    file.write(entry.toUtf8());
}

}  // namespace PortTrace

// DataAvailable passes straight through. LinkLost first writes any pending partial line and a
// "link lost" event.
TTracingPort::TTracingPort(TCommPort* inner, QString linkName, QObject* parent)
    : TCommPort(parent), m_inner(inner), m_linkName(std::move(linkName)) {
    connect(inner, &TCommPort::DataAvailable, this, &TCommPort::DataAvailable);
    connect(inner, &TCommPort::LinkLost, this, [this] {
        FlushPartial();
        PortTrace::Write(m_linkName, QStringLiteral("="), "link lost");
        emit LinkLost();
    });
    PortTrace::Write(m_linkName, QStringLiteral("="), "trace on");
}

// Writes a line that was left unfinished, so the trace shows those bytes did arrive.
TTracingPort::~TTracingPort() {
    FlushPartial();
}

// m_inner is a QPointer, so it turns null once the inner port is deleted. After that this reports
// closed and the other calls do nothing.
bool TTracingPort::IsOpen() const {
    return m_inner && m_inner->IsOpen();
}

void TTracingPort::FlushInBuffer() {
    if (m_inner)
        m_inner->FlushInBuffer();
    // Bytes of an unfinished line are discarded by the flush; show that they came.
    FlushPartial();
}

void TTracingPort::FlushOutBuffer() {
    if (m_inner)
        m_inner->FlushOutBuffer();
}

void TTracingPort::PutString(const QByteArray& data) {
    if (!m_inner)
        return;
    QByteArray line = data;
    if (line.endsWith(PortTrace::kCrLf))
        line.chop(PortTrace::kCrLf.size());
    // The line is traced before it is sent.
    PortTrace::Write(m_linkName, QStringLiteral(">"), line);
    m_inner->PutString(data);
}

QByteArray TTracingPort::ReadAll() {
    if (!m_inner)
        return {};
    const QByteArray data = m_inner->ReadAll();
    TraceReceived(data);
    return data;
}

void TTracingPort::Close() {
    FlushPartial();
    if (m_inner && m_inner->IsOpen()) {
        PortTrace::Write(m_linkName, QStringLiteral("="), "close");
        m_inner->Close();
    }
}

// Example: "OK\r\nAB" writes "OK" and keeps "AB" in m_partial until its CRLF arrives.
void TTracingPort::TraceReceived(const QByteArray& data) {
    m_partial.append(data);
    qsizetype end;
    while ((end = m_partial.indexOf(PortTrace::kCrLf)) >= 0) {
        PortTrace::Write(m_linkName, QStringLiteral("<"), m_partial.left(end));
        m_partial.remove(0, end + PortTrace::kCrLf.size());
    }
}

void TTracingPort::FlushPartial() {
    if (m_partial.isEmpty())
        return;
    PortTrace::Write(m_linkName, QStringLiteral("<"), m_partial + "...");
    m_partial.clear();
}
