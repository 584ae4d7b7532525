#include "SimLinkLog.h"

#include <QJsonDocument>
#include <cmath>

namespace {
// Microseconds are plenty for line timing and keep the numbers short.
constexpr double kTimeResolution = 1000.0;
}  // namespace

bool TSimLinkLog::Open(const QString& path, QString& error) {
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return true;
    error = m_file.errorString();
    return false;
}

void TSimLinkLog::Line(double timeMs, bool incoming, const QByteArray& line) {
    // Lines are 8-bit text; Latin-1 keeps every byte as one character.
    Write({{QStringLiteral("dir"), incoming ? QStringLiteral("in") : QStringLiteral("out")},
           {QStringLiteral("line"), QString::fromLatin1(line)}},
          timeMs);
}

void TSimLinkLog::Event(double timeMs, const QString& event, QJsonObject fields) {
    fields.insert(QStringLiteral("event"), event);
    Write(std::move(fields), timeMs);
}

void TSimLinkLog::Write(QJsonObject entry, double timeMs) {
    if (!m_file.isOpen())
        return;
    entry.insert(QStringLiteral("t"), std::round(timeMs * kTimeResolution) / kTimeResolution);
    m_file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    m_file.flush();
}
