#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <pugixml.hpp>
#include <vector>

#include "TamoServiceDataImage.h"
#include "unitTranslationTable.h"

class QTimer;
class TTamoServiceProtokoll;

// What a load shows and asks while it runs: the load dialog answers for a person, a test or a tool
// without windows answers as well. None of these is called inside a protocol callback, and nothing
// is outstanding on the link while one of them runs.
class TXMLConfigLoadHost {
public:
    virtual ~TXMLConfigLoadHost() = default;
    // Activity: one step per element and per table step.
    virtual void LoadStepped() = 0;
    // Restarts the activity display (a new attempt after a time-out).
    virtual void LoadRestarted() = 0;
    // What is being written ("Tank 3"); empty when nothing is.
    virtual void LoadStatus(const QString& text) = 0;
    // A value refused, a request the unit refused: shown, then the load goes on.
    virtual void ShowLoadMessage(const QString& text) = 0;
    // The link timed out: true to write the whole file again, false to give up.
    virtual bool AskRetryAfterTimeOut(const QString& text) = 0;
    // The unit answered "RESET": returns once it has been left alone long enough.
    virtual void WaitForReset() = 0;
    // The load has ended; `completed` when every element has been dealt with. `summary` tells what
    // was written, skipped and refused (empty when the load was given up).
    virtual void LoadEnded(bool completed, const QString& summary) = 0;
};

// What became of one element of the file, as the summary counts it.
enum class TLoadOutcome : quint8 { Written, Skipped, Refused };

// What a finished load did with the values of the file.
struct TLoadSummary {
    // Requests the unit confirmed (a whole tank table counts once).
    int Written = 0;
    // Values this unit has no place for (its firmware, or it does not know the request).
    int Skipped = 0;
    // Values refused by their check or by the unit, and records not written because of them.
    int Refused = 0;
};

// Writes a checked configuration document into a control unit, element by element in document
// order, each value checked before it is sent. A refused value is reported and skipped. Wireless
// mode and probe protocol type, which make the unit restart, come last, each written only when it
// differs from what the unit holds, and the restart is waited out.
//
// The protocol object is borrowed: its OnRequestDone and OnRequestFailed belong to the load from
// Start until the load ends (however it ends) and are cleared then. The step never runs inside a
// protocol callback: every answer arms the retrigger timer.
class TXMLConfigLoadMachine : public QObject {
    Q_OBJECT
public:
    enum class TLoadState : quint8 {
        Idle = 0,
        Walking = 1,
        TableParsed = 2,
        WritingPoints = 3,
        WritingCount = 4,
        CancelRequested = 5,
        WritingRFMode = 6,
        WritingProbeProtocol = 7,
        WritingUnits = 8,
        ReadingTableType = 9,
        ClearingTable = 10,
        WritingBlocks = 11,
        WritingNextBlock = 12,
        ReadingRFMode = 13,
        ReadingProbeProtocol = 14,
        WritingTableType = 15,
    };

    // Elements dealt with in one turn of the event loop before the loop gets its turn again.
    static constexpr int kElementsPerTurn = 64;

    explicit TXMLConfigLoadMachine(TXMLConfigLoadHost& host, QObject* parent = nullptr);
    ~TXMLConfigLoadMachine() override;

    // Reads the file named and applies the structural check for `firmware`. Raises ENotAConfigFile
    // (not ".XTM" or ".TMC", not readable, not well formed) or the check's exception; nothing is kept
    // then.
    static void OpenDocument(const QString& fileName, double firmware, pugi::xml_document& doc);

    // Starts writing `doc` (taken over) into the unit behind `protocol`.
    void Start(pugi::xml_document&& doc, TTamoServiceProtokoll* protocol, double firmware);
    // Ends the load after the request under way.
    void RequestCancel();
    TLoadState State() const { return m_state; }
    bool IsRunning() const { return m_state != TLoadState::Idle; }
    const TLoadSummary& Summary() const { return m_summary; }
    // The element of the file the load is at: while a message is shown, the one it is about (a whole
    // tank table for its rows); null before the walk, after it and for the restart settings at its end.
    pugi::xml_node CurrentElement() const { return m_cursor; }

    // The step: takes the answer just received and sends the next request, or finishes.
    void LoadNextFromXML();

    // Told each time the summary counts an element: what became of it, the element (a whole tank
    // table for its rows, the wireless mode or probe protocol element for the writes at the end) and,
    // for a refusal the load shows, its message (empty for the others). A confirmed write is told
    // inside the protocol's callback: the observer only takes note.
    std::function<void(TLoadOutcome kind, pugi::xml_node element, const QString& reason)> OnOutcome;

    // The texts of the load, for translation editing.
    static TTranslationTable& TextTable();
    static inline const QString kTextFile = QStringLiteral("unitXMLConfigLoad.sil");
    static QString Text(const char* key);
    // "Written: n, skipped: n, refused: n." in the active language.
    static QString SummaryText(const TLoadSummary& summary);

    // One point of a table as the file gives it.
    struct TPoint {
        long double Level = 0;
        long double Volume = 0;
    };
    // A tank table read from a TANKTABLE element, in the form the unit keeps it for `firmware`:
    // sorted by level (a row goes before rows of equal level), first point 0/0; a fixed-distance
    // table from 4.26 as its rows every 10 mm without the zero point. Levels and volumes are whole.
    // Raises EInvalidTankTableRow, ETankTableRow1NonZero, EInvalidUnits or EInvalidTankTableType.
    struct TParsedTable {
        std::vector<TPoint> Points;
        int VolumeUnits = 0;
        int Type = 1;
    };
    static TParsedTable ParseTankTable(pugi::xml_node table, double firmware);

private:
    enum class TOutcome : quint8 { Sent, PassedOver };
    enum class TFailureAction : quint8 { GoOn, EmptyTable };

    TTamoServiceProtokoll& Unit() const;
    bool AtLeast(int major, int minor) const;

    void Attach();
    void Detach();
    void StartFresh();
    void ResetWalk();
    void RequestDoneFromCallback();
    void FailureFromCallback();
    void HandleFailure(int code, const QString& commandName);
    void Later(std::function<void()> action);
    void Retrigger();
    void End(bool completed);
    void Finish();

    // One step of the current state; false when nothing was sent and the next step may follow at once.
    bool Step();
    bool StepWalking();
    bool StepTable();
    bool StepEnd();
    void Advance();
    TOutcome HandleElement(pugi::xml_node node);
    TOutcome HandleControlUnit(pugi::xml_node node, const QString& name);
    TOutcome HandleLevelTerminal(pugi::xml_node node, const QString& parent, const QString& name);
    TOutcome HandleSensorTerminal(pugi::xml_node node, const QString& parent, const QString& name,
                                  const QString& grandparent);
    TOutcome HandleInputBox(pugi::xml_node node, const QString& parent, const QString& name);
    TOutcome HandleOutputBox(pugi::xml_node node, const QString& parent, const QString& name);
    TOutcome HandleEvent(pugi::xml_node node, const QString& parent, const QString& name);
    TOutcome StartTerminal(pugi::xml_node node, int kind, const char* numberName, const QString& suffix);
    TOutcome StartTable(pugi::xml_node node);
    TOutcome Skip();
    // The element belongs to a terminal, box or event whose number was refused: passed over quietly.
    bool UnderRefusedNumber(int number);
    void EmptyTableAfterRefusal(const QString& text);
    void WriteNextPoint();
    void WriteNextBlock();
    void Message(const QString& text);
    // Counts an outcome in the summary and tells the observer.
    void Count(TLoadOutcome kind, const QString& reason = QString());
    // After a step raised: the state it was in is left, so that the same step is not tried again.
    void LeaveRefusedState();

    TXMLConfigLoadHost& m_host;
    QPointer<TTamoServiceProtokoll> m_protocol;
    QTimer* tmrRetriggerLoadNextFromXML = nullptr;
    double m_firmware = 0.0;
    TLoadState m_state = TLoadState::Idle;
    // Answers and failures of an ended or restarted load are not taken.
    quint64 m_generation = 0;
    TLoadSummary m_summary;

    pugi::xml_document m_doc;
    pugi::xml_node m_cursor;
    // The request under way writes a value (confirmed ones are counted as written).
    bool m_writing = false;

    int m_terminal = 0;
    int m_kind = 0;
    bool m_customHostPortSeen = false;
    int m_rfModePending = -1;
    int m_probeProtocolPending = 0;
    // Where the settings written at the end stand in the file.
    pugi::xml_node m_rfModeElement;
    pugi::xml_node m_probeProtocolElement;
    QString m_pressureUnit;
    // The tank alarm thresholds follow units that were accepted.
    bool m_tankAlarmUnitsKnown = false;

    int m_box = 0;
    int m_input = 0;
    int m_event = 0;
    TInputConfig m_inputRecord;
    TEventConfig m_eventRecord;
    int m_outputBoxOptions = 0;
    // A field of the record being collected was refused: the record is not written.
    bool m_recordRefused = false;
    bool m_optionsRefused = false;

    TParsedTable m_table;
    int m_point = 0;
    bool m_volumePhase = false;
    int m_blockFirst = 0;
    int m_blockSize = 0;
    bool m_blockMode = false;
    // The table walk only empties the terminal's table (its own was refused or failed half-way).
    bool m_emptyOnly = false;
    // The request before the step failed (a read that could not tell the unit's value).
    bool m_lastRequestFailed = false;
    // The request before the step made the unit restart.
    bool m_resetToWait = false;
};
