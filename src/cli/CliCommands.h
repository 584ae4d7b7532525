#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QString>
#include <memory>

#include "CliCommand.h"
#include "TamoDomain.h"
#include "TankChart.h"
#include "unitXMLConfigDryRun.h"
#include "unitXMLConfigCompare.h"
#include "unitXMLConfigLoad.h"
#include "unitXMLConfigSave.h"

class QTimer;

// `info`: the unit's version text, firmware, serial number, the program version it asks for, and
// whether password protection is on and what access is granted.
class TCliInfo : public TCliCommand {
    Q_OBJECT
public:
    using TCliCommand::TCliCommand;
    void Start(TTamoServiceProtokoll* protocol) override;

private:
    void ReadPasswordState();
    void Report();
};

// `values`: the current values of the level probe of one terminal or of every terminal, once or
// every `WatchSeconds` until interrupted.
class TCliValues : public TCliCommand {
    Q_OBJECT
public:
    TCliValues(TCliOutput& output, int tank, int watchSeconds, QObject* parent = nullptr);
    void Start(TTamoServiceProtokoll* protocol) override;
    void RequestStop() override;

private:
    struct TTerminalValues {
        int Tank = 0;
        int Status = 0;
        double ProductLevel = 0;
        double WaterLevel = 0;
        double Temperature = 0;
        int Volume = 0;
        int CompensatedVolume = 0;
        int Ullage = 0;
        int ProductAlarm = 0;
        int WaterAlarm = 0;
    };
    void StartCycle();
    void ReadTerminal();
    void ReadRest();
    void TerminalDone();
    void CycleDone();

    int m_firstTank;
    int m_lastTank;
    int m_watchSeconds;
    int m_tank = 0;
    TTerminalValues m_values;
    QJsonArray m_cycle;
    QTimer* m_watchTimer = nullptr;
    bool m_stop = false;
};

// `save FILE`: the save's step machine of the program, its time-out question answered by `--retry`.
class TCliSave : public TCliCommand, private TXMLConfigSaveHost {
    Q_OBJECT
public:
    TCliSave(TCliOutput& output, QString fileName, int retries, QObject* parent = nullptr);
    void Start(TTamoServiceProtokoll* protocol) override;
    void RequestStop() override;

protected:
    // What the save writes to; empty keeps the configuration in memory.
    virtual QString Target() const { return m_fileName; }
    // The whole configuration has been read (and written, with a target).
    virtual void Saved();
    const pugi::xml_document& Document() const { return m_machine.Document(); }
    const QString& FileName() const { return m_fileName; }
    virtual QString CancelledText() const;
    // The command's name in its JSON result, and the word there that tells whether it got done.
    QString m_command = QStringLiteral("save");
    virtual QString DoneKey() const { return QStringLiteral("written"); }

private:
    void SaveStepped(int steps) override;
    void SaveRestarted() override;
    void SaveStatus(const QString& text) override;
    bool AskRetryAfterTimeOut(const QString& text) override;
    void ShowSaveFailure(const QString& text) override;
    void SaveEnded(bool written) override;

    QString m_fileName;
    int m_retriesLeft;
    TXMLConfigSaveMachine m_machine;
    QString m_status;
    int m_steps = 0;
    bool m_timedOut = false;
    bool m_failed = false;
    QElapsedTimer m_clock;
};

// `diff FILE`: the unit, read by the save's step machine into memory, against a configuration file,
// section by section; nothing is written anywhere. Differences are no failure: the exit code tells
// whether the comparison was made.
class TCliDiff : public TCliSave {
    Q_OBJECT
public:
    TCliDiff(TCliOutput& output, QString fileName, int retries, QObject* parent = nullptr);
    void Start(TTamoServiceProtokoll* protocol) override;

protected:
    QString Target() const override { return QString(); }
    void Saved() override;
    QString CancelledText() const override;
    QString DoneKey() const override { return QStringLiteral("compared"); }

private:
    pugi::xml_document m_file;
};

// `load FILE`: the load's step machine of the program. Its time-out question is answered by `--retry`;
// the restart wait is waited out as the program does. The overwrite of the unit's settings is
// confirmed by `--yes` or, on a terminal, by the person at it.
class TCliLoad : public TCliCommand, private TXMLConfigLoadHost {
    Q_OBJECT
public:
    TCliLoad(TCliOutput& output, QString fileName, int retries, bool ask, QObject* parent = nullptr);
    bool Confirmed() override;
    void Start(TTamoServiceProtokoll* protocol) override;
    void RequestStop() override;

    // How long the unit is left alone after it answered "RESET", as in the program.
    static constexpr int kResetWaitMs = 15000;

private:
    void CheckAccess();
    void StartMachine();

    void LoadStepped() override;
    void LoadRestarted() override;
    void LoadStatus(const QString& text) override;
    void ShowLoadMessage(const QString& text) override;
    bool AskRetryAfterTimeOut(const QString& text) override;
    void WaitForReset() override;
    void LoadEnded(bool completed, const QString& summary) override;

    QString m_fileName;
    int m_retriesLeft;
    bool m_ask;
    TXMLConfigLoadMachine m_machine;
    pugi::xml_document m_doc;
    QString m_status;
    QJsonArray m_messages;
    int m_steps = 0;
    bool m_timedOut = false;
    bool m_stopRequested = false;
    QElapsedTimer m_clock;
};

// `load FILE --dry-run`: what the load would write, skip and refuse, found by the load itself against a
// simulated unit; nothing of the file is sent. With a target firmware no link is needed; without one
// the linked unit's firmware is taken, and the link carries only the session's identification.
class TCliLoadDryRun : public TCliCommand {
    Q_OBJECT
public:
    // `firmware` 0: the linked unit's.
    TCliLoadDryRun(TCliOutput& output, QString fileName, double firmware, QObject* parent = nullptr);
    bool NeedsLink() const override { return m_firmware <= 0.0; }
    void Start(TTamoServiceProtokoll* protocol) override;

private:
    void Report();

    QString m_fileName;
    double m_firmware;
    TXMLConfigDryRun m_dryRun;
};

// `check FILE`: the refusals of a configuration file and its structural check for a target firmware,
// nothing sent.
class TCliCheck : public TCliCommand {
    Q_OBJECT
public:
    TCliCheck(TCliOutput& output, QString fileName, double firmware, QObject* parent = nullptr);
    bool NeedsLink() const override { return false; }
    void Start(TTamoServiceProtokoll* protocol) override;

private:
    QString m_fileName;
    double m_firmware;
};

// `table get N FILE` and `table put N FILE`: one tank table as the text the tank tables page writes
// and reads, confirmed by the unit's table checksum.
class TCliTankTable : public TCliCommand {
    Q_OBJECT
public:
    enum class TDirection { Get, Put };
    // `type` 1 or 2 is the table type a put writes; 0 keeps the unit's.
    TCliTankTable(TCliOutput& output, TDirection direction, int tank, QString fileName, int type = 0,
                  QObject* parent = nullptr);
    void Start(TTamoServiceProtokoll* protocol) override;

private:
    bool AtLeast(TFirmwareVersion gate) const;
    bool Blocks() const;
    void ReadUnits();
    void ReadType();
    void AfterType();
    // Reading
    void ReadSize();
    void ReadRow();
    void ReadBlock();
    void TakeRow(qint64 level, qint64 rawVolume);
    void ReadChecksum();
    void Verify();
    void WriteResult();
    // Writing
    bool PrepareTable();
    void ClearSize();
    void WriteType();
    void WriteRow();
    void WriteBlock();
    void WriteSize();
    void ShowProgress(const char* key);
    void Report(bool verified);

    TDirection m_direction;
    int m_tank;
    QString m_fileName;
    TTankChart m_chart;
    int m_rowCount = 0;
    int m_row = 0;
    int m_blockRows = 0;
    int m_skipped = 0;
    bool m_verified = false;
    int m_type = 0;
};
