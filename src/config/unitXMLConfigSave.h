#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "unitTranslationTable.h"

class TTamoServiceProtokoll;

// What a save shows and asks while it runs: the save dialog shows it, a tool without windows can
// answer it as well. None of these is called inside a protocol callback.
class TXMLConfigSaveHost {
public:
    virtual ~TXMLConfigSaveHost() = default;
    // Activity: one step per completed request and per line of the written file.
    virtual void SaveStepped(int steps) = 0;
    // Restarts the activity display (a new attempt after a time-out).
    virtual void SaveRestarted() = 0;
    // What is being read ("Tank 3"); empty when nothing is.
    virtual void SaveStatus(const QString& text) = 0;
    // The link timed out: true to start the whole save again, false to give up.
    virtual bool AskRetryAfterTimeOut(const QString& text) = 0;
    virtual void ShowSaveFailure(const QString& text) = 0;
    // The save has ended; `written` when the file holds the whole configuration.
    virtual void SaveEnded(bool written) = 0;
};

// Reads a control unit's whole configuration one request after the other, builds the configuration
// document while the answers arrive and writes the file only after the last one, whole or not at all.
//
// The protocol object is borrowed: its OnRequestDone and OnRequestFailed belong to the save from
// Start until the save ends (however it ends) and are cleared then.
class TXMLConfigSaveMachine : public QObject {
    Q_OBJECT
public:
    enum class TTransferState : quint8 { Idle = 0, Starting = 1, Collecting = 2, CancelRequested = 3 };

    explicit TXMLConfigSaveMachine(TXMLConfigSaveHost& host, QObject* parent = nullptr);
    ~TXMLConfigSaveMachine() override;

    // Starts a save; `firmware` decides every firmware gate of the walk. With an empty `fileName`
    // nothing is written: the document is kept for Document() (a comparison with a file).
    void Start(const QString& fileName, TTamoServiceProtokoll* protocol, double firmware);
    // Ends the save after the request under way; nothing is written.
    void RequestCancel();
    TTransferState State() const { return m_state; }
    bool IsRunning() const { return m_state != TTransferState::Idle; }

    // The step: fills the current element from the answer just received, creates the next one and
    // sends its request, or finishes.
    void SaveNextToXML();

    // The document as built so far; after a save that ended written, the unit's whole configuration.
    const pugi::xml_document& Document() const { return m_doc; }

    // The texts of the save, for translation editing.
    static TTranslationTable& TextTable();
    static inline const QString kTextFile = QStringLiteral("unitXMLConfigSave.sil");
    static QString Text(const char* key);

private:
    TTamoServiceProtokoll& Unit() const;
    bool AtLeast(int major, int minor) const;

    void Attach();
    void Detach();
    void StartFresh();
    // Runs a step from a protocol callback; what goes wrong is reported on the next turn of the loop.
    void StepFromCallback();
    void FailureFromCallback();
    void HandleFailure(int code, const QString& commandName);
    void Fail(const QString& text);
    void End(bool written);
    void Finish();
    void WriteFile();
    void Later(std::function<void()> action);

    // The walk.
    void Collect();
    void CollectDevice();
    void Fill(const QString& text);
    void FillInteger(double value);
    void Sibling(const char* name);
    void Replace(const char* name);
    void StartDateTime();
    void StartLevelTerminal(int terminal);
    void NextLevelTerminal();
    void StartProduct();
    void StartTankTable();
    void ReadPointCount();
    void ReadRowLevel();
    void StartBlock(int firstRow);
    void TakeBlock();
    void LeaveTable();
    void StartSensorTerminal(int kind, int terminal);
    void ReadSensorLimit(int index);
    void EndSensorTerminal();
    void FinishPressureAlarms();
    // An INPUT_BOX or OUTPUT_BOX element, its serial number read first.
    void StartBox(int box, int boxType);
    void StartInputBox(int box);
    void StartInput(int input);
    void TakeInput();
    void StartOutputBox(int box);
    void StartEvent(int event);
    void TakeEvent();
    void AppendDevices(pugi::xml_node parent, int mask, int count, const char* name);
    void Status(const char* key, int number);
    // The error 1/5 continuations; false when the element has none.
    bool ContinueWithout();

    TXMLConfigSaveHost& m_host;
    QPointer<TTamoServiceProtokoll> m_protocol;
    QString m_fileName;
    double m_firmware = 0.0;
    TTransferState m_state = TTransferState::Idle;
    // Answers of an ended or restarted save are not taken.
    quint64 m_generation = 0;

    pugi::xml_document m_doc;
    pugi::xml_node m_root;
    pugi::xml_node m_current;
    pugi::xml_node m_terminalNode;
    pugi::xml_node m_tableNode;
    pugi::xml_node m_boxNode;
    int m_terminal = 0;
    int m_kind = 0;
    int m_box = 0;
    int m_input = 0;
    int m_event = 0;
    int m_alarmIndex = 0;
    int m_alarmUnits = 0;
    int m_row = 0;
    bool m_rowVolumePhase = false;
    bool m_blockMode = false;
    int m_pointCount = 0;
    int m_blockFirst = 0;
    int m_blockEnd = 0;
    int m_blockSize = 0;
};
