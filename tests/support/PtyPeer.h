#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

// A pseudo-terminal pair whose master side plays the control unit. The program under test opens
// SlavePath() as a serial port; every line it writes reaches the responder here.
class TPtyPeer : public QObject {
    Q_OBJECT
public:
    explicit TPtyPeer(QObject* parent = nullptr);
    ~TPtyPeer() override;

    bool IsValid() const { return m_master >= 0; }
    QString SlavePath() const { return m_slavePath; }

    // Writes raw bytes to the program's side.
    void Send(const QByteArray& data);
    // Closes the master side, as when the far end of the cable goes away.
    void CloseMaster();

    // When set, receives every byte as it comes instead of the line handling below.
    std::function<void(const QByteArray& data)> RawHandler;
    // Answers one received line (without CR LF); an empty result sends nothing.
    std::function<QByteArray(const QByteArray& line)> Responder;
    QList<QByteArray> Lines;

signals:
    void LineReceived(const QByteArray& line);

private:
    void ReadMaster();

    int m_master = -1;
    int m_slave = -1;  // kept open so the master never sees a hang-up between opens
    QString m_slavePath;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_buffer;
};
