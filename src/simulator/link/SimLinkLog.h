#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QString>

// Every line the simulated unit receives and sends, and every fault and link event, as one JSON
// object per line with the time in milliseconds on a monotonic clock:
//   {"t":12.345,"dir":"in","line":"RH"}            the line has fully arrived (CR LF not shown)
//   {"t":42.500,"dir":"out","line":"RH=  7"}       its last byte has been written
//   {"t":42.600,"event":"fault","fault":"drop-every","line":"RH"}
//   {"t":0.100,"event":"link","state":"open","link":"pty /dev/pts/7"}
// Each entry is flushed at once, so a test can follow the file while the unit runs.
class TSimLinkLog {
public:
    // An empty path logs nothing.
    bool Open(const QString& path, QString& error);
    bool IsOpen() const { return m_file.isOpen(); }

    void Line(double timeMs, bool incoming, const QByteArray& line);
    void Event(double timeMs, const QString& event, QJsonObject fields = {});

private:
    void Write(QJsonObject entry, double timeMs);

    QFile m_file;
};
