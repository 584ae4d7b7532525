#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "CliCommand.h"
#include "Links.h"

class QSettings;
class TCliCommand;
class TCliOutput;
class TTamoServiceProtokoll;

// The link the command line asks for.
struct TCliLinkOptions {
    // Site names an entry of the program's site book; ResolveCliSite turns it into the link it holds.
    enum class TKind { None, Serial, Tcp, Modem, Sim, Site };
    TKind Kind = TKind::None;
    QString SiteName;
    QString SerialPath;
    TSerialLineSettings Serial;
    QString Host;
    QString Port;
    QString ModemDevice;
    QString Phone;
    // The simulated unit's firmware.
    double SimFirmware = 4.26;
};

// The link of the site `name` in the program's site book of `store` (the per-user settings when
// null), as if its fields had been given on the command line. Only reads: the tool records no
// connect. False with `error` set when the book holds no such site.
bool ResolveCliSite(TCliLinkOptions& link, QString& error, QSettings* store = nullptr);

// Runs one command over one link: opens the link, proves with "RVI" and "RVR" that a control unit
// answers, runs the command, switches a protocol override off again and closes the link. Unlike the
// program's link frames it remembers nothing: the program's stored settings are neither read nor
// written. Every step after a protocol callback runs on a later turn of the event loop.
class TCliSession : public QObject {
    Q_OBJECT
public:
    TCliSession(TCliOutput& output, QObject* parent = nullptr);
    ~TCliSession() override;

    // Starts; Finished follows with the exit code.
    void Run(const TCliLinkOptions& options, TCliCommand* command);
    // An interrupt: the command ends after the request under way and the link is closed properly.
    void RequestStop();

    TTamoServiceProtokoll* Protocol() const { return m_protocol.get(); }

signals:
    void Finished(int exitCode);

private:
    void Opened();
    void SendVersionInfo();
    void ConnectFailed(const QString& text, int exitCode = CliExit::LinkLost);
    void CommandFinished(int exitCode);
    void Close();
    void End();

    TCliOutput& m_output;
    TCliCommand* m_command = nullptr;
    std::unique_ptr<TLink> m_link;
    std::unique_ptr<TTamoServiceProtokoll> m_protocol;
    int m_exitCode = 0;
    bool m_commandRunning = false;
    bool m_stopRequested = false;
    bool m_ended = false;
};
