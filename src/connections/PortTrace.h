#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

#include "CommPort.h"

// The trace of a link ("Logging" = 1): every line sent and received with a time stamp, appended to
// "APRO.TRC" beside the program's log. Passwords never reach the file: the values of the password
// check and change requests ("Z3=…", "Z4=…") are written as "***".
namespace PortTrace {

inline const QString kTraceFileName = QStringLiteral("APRO.TRC");

// Where the trace file lies; by default the program's directory, where its log file is kept.
QString Directory();
void SetDirectory(const QString& directory);
QString FilePath();

// The line as it is written to the trace: passwords masked, control characters as <hex>.
QString Printable(const QByteArray& line);

// Appends one entry; `direction` is ">" for sent, "<" for received, "=" for events of the link.
// Safe from any thread (the autodetect worker traces too).
void Write(const QString& link, const QString& direction, const QByteArray& line);

}  // namespace PortTrace

// A port that traces the lines passing through another one. The inner port is not owned.
class TTracingPort : public TCommPort {
    Q_OBJECT
public:
    TTracingPort(TCommPort* inner, QString linkName, QObject* parent = nullptr);
    ~TTracingPort() override;

    bool IsOpen() const override;
    void FlushInBuffer() override;
    void FlushOutBuffer() override;
    void PutString(const QByteArray& data) override;
    QByteArray ReadAll() override;
    void Close() override;

private:
    void TraceReceived(const QByteArray& data);
    void FlushPartial();

    QPointer<TCommPort> m_inner;
    QString m_linkName;
    QByteArray m_partial;  // received bytes of a line whose end has not come yet
};
