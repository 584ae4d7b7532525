#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>

#include "TamoDomain.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class TFailureReport;
class TTamoServiceProtokoll;
class TWindowTranslation;
struct TFailure;

// The request the probe search waits for; PollWait waits 100 ms between two scan-state reads
// without a request outstanding.
enum class TSearchStep : quint8 {
    Idle = 0,
    ReadProtocolType,
    StartScan,
    ReadScanState,
    PollWait,
    ReadScanResult,
    WriteSerialNo,
};

// What a failure interrupted, and so what Retry starts again.
enum class TSearchRun : quint8 { None, ProtocolType, Search, Programming };

// "Search for probes": the control unit scans its probe bus for one probe kind at a time and reports
// per terminal the serial number, version, length (or alarm pressure, distance, sensor type, sensor
// count) and, for TAMO-Sticks, the floats; Accept writes the serial numbers found into the unit's
// probe terminals. Opened from the control unit page.
//
// The window is in this file's source, the search and the programming in FormSucheMesswertgeberSteps.cpp.
class TfrmSucheMesswertgeber : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormSucheMesswertgeber.sil");
    // The unit is asked for its scan state again this long after each answer.
    static constexpr int kPollIntervalMs = 100;
    // A search or a programming run started again after Retry waits this long.
    static constexpr int kRetriggerIntervalMs = 20;
    static constexpr int kColumns = 5;
    enum TColumn { ColTerminal = 0, ColSerialNo, ColVersion, ColValue, ColFloats };
    // Probe protocol types from this one on search one probe kind at a time.
    static constexpr int kFirstNewProtocolType = 2;

    explicit TfrmSucheMesswertgeber(QWidget* owner = nullptr);
    ~TfrmSucheMesswertgeber() override;

    // Borrowed while the dialog is shown.
    void SetProtocol(TTamoServiceProtokoll* protocol);
    void SetFirmwareVersion(double version) { m_firmwareVersion = version; }
    // Shows the dialog modally with a borrowed protocol object and lets go of it when it has closed.
    void RunModal(TTamoServiceProtokoll* protocol, double firmwareVersion);

    TSearchStep Step() const { return m_step; }
    TSearchRun Run() const { return m_run; }
    bool NewProtocol() const { return m_newProtocol; }
    int Kind() const { return m_kind; }
    int FoundCount(int kind) const { return m_found.at(size_t(kind)); }
    QTableWidget* Grid(int kind) const { return m_grids.at(size_t(kind)); }
    // The scan types of a search for `kind`: floats only for a TAMO-Stick.
    static QList<int> ScanTypesFor(int kind);
    // Whether the tab of `kind` is offered by this firmware with this probe protocol.
    static bool KindOffered(int kind, double firmwareVersion, bool newProtocol);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class TRetrigger : quint8 { None, ReadProtocolType, RestartSearch, RestartProgramming, Close };

    // ---- Window (FormSucheMesswertgeber.cpp)
    void CreateControls();
    QString Text(const char* key) const;
    void RetranslateComposedTexts();
    void ResetGrid(int kind);
    void FitGridToHeaders(QTableWidget* grid);
    void UpdateTabCaption(int kind);
    void TabChanged(int index);
    void UpdateButtons();
    void ShowStatus(const char* key);
    bool Busy() const;
    bool RequestOutstanding() const;
    void Retrigger(TRetrigger action, int intervalMs);
    void RetriggerFired();

    // ---- The search and the programming (FormSucheMesswertgeberSteps.cpp)
    void StartOpening();
    void StartSearch();
    void StartStage();
    void StartProgramming();
    void ProgramFromTerminal1();
    void Send(TSearchStep step);
    void Request(TSearchStep step);
    void AttachHandlers();
    void DetachHandlers();
    void HandleDone();
    void HandleFailed();
    void TakeAnswer();
    void TakeScanResult();
    void PollTimerFired();
    void Finish();
    void FailLocally(const QString& text);
    // Ends the run; the failure is shown on the next turn of the event loop.
    void Report(const TFailure& failure);
    void ShowFailure(const TFailure& failure);
    // After a failure that is not retried: nothing shown, only Close usable.
    void GiveUp();
    int ScanType() const { return m_stages.value(m_stage); }
    bool WritesSensorSerialNo() const;

    QTabWidget* pgctrlProbeTypes = nullptr;
    std::array<QTableWidget*, kProbeKindCount> m_grids{};
    QLabel* stctxtStatus = nullptr;
    QPushButton* btnI18N = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnUebernehmen = nullptr;
    QPushButton* btnEnde = nullptr;
    QTimer* tmrRetriggerStateMachine = nullptr;
    QTimer* tmrPoll = nullptr;
    TWindowTranslation* m_translation = nullptr;
    TFailureReport* m_failures = nullptr;

    QPointer<TTamoServiceProtokoll> m_protocol;
    double m_firmwareVersion = 1.0;
    bool m_newProtocol = false;
    int m_kind = ProbeTamoStick;
    std::array<int, kProbeKindCount> m_found{};
    TSearchStep m_step = TSearchStep::Idle;
    TSearchRun m_run = TSearchRun::None;
    TRetrigger m_retrigger = TRetrigger::None;
    QList<int> m_stages;
    int m_stage = 0;
    int m_terminal = 1;
    // The serial numbers a programming run writes, taken from the grid when it starts.
    QList<int> m_serials;
    // A failure that was not retried leaves only Close.
    bool m_givenUp = false;
    bool m_closeRequested = false;
    bool m_mayClose = false;
};
