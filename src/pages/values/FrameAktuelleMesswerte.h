#pragma once

#include <QPointer>
#include <QString>

#include "TamoDomain.h"
#include "unitSetupPage.h"
#include "unitValueWidgets.h"

class QGridLayout;
class QLabel;
class QGroupBox;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QTimer;
class TTamoServiceProtokoll;
class TWindowTranslation;
class TfrmDichteDisplay;
struct TTempProfile;

// Page 0 of the main window: the live values of one probe terminal. While shown it polls the control
// unit: one read cycle, a short rest, the next cycle. What a cycle reads and how the page is laid out
// depend on the terminal kind and on the firmware version. The page never writes.
//
// The layout is in this file's source, the display of values in FrameAktuelleMesswerteDisplay.cpp and
// the read cycle in FrameAktuelleMesswerteCycle.cpp.
class TfrmAktuelleMesswerte : public TSetupPage {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameAktuelleMesswerte.sil");
    // The rest between two read cycles.
    static constexpr int kRefreshIntervalMs = 100;
    static constexpr int kMinTank = 1;
    static constexpr int kMaxTank = 16;
    // Rows of the multi-point temperature grid, one per sensor.
    static constexpr int kTempGridRows = 32;
    static constexpr int kGridNumberColumn = 0;
    static constexpr int kGridPositionColumn = 1;
    static constexpr int kGridTemperatureColumn = 2;

    // The request a cycle waits for. Idle: no cycle runs; Restart: the cycle starts over when the
    // outstanding answer arrives (or right away, when nothing is outstanding).
    enum class TStep : quint8 {
        Idle = 0,
        Restart = 1,
        AccessStatus,
        Status,
        Battery,
        FieldStrength,
        DataAge,
        LomsData,
        LomsAlarm,
        SludgeData,
        PressureType,
        PressureData,
        PressureAlarm,
        SensorPositions,
        SensorTemperatures,
        ProductLevel,
        WaterLevel,
        ProductTemperature,
        RealVolume,
        CompVolume,
        Ullage,
        ProductAlarm,
        WaterAlarm,
        SensorAlarm,
        DensityPosition,
        Density,
        CompDensity,
        DensityTemperature,
        DensityAlarm,
        End,
    };

    // The data age as shown: the value and its unit label.
    struct TDataAgeText {
        QString Value;
        QString Unit;
    };
    // `unknown` is shown for a negative age.
    static TDataAgeText FormatDataAge(int seconds, const QString& unknown);

    explicit TfrmAktuelleMesswerte(QWidget* parent = nullptr);
    ~TfrmAktuelleMesswerte() override;

    void SetProtocol(TTamoServiceProtokoll* protocol) override;
    void SetFirmwareVersion(double version) override;
    void StartReading() override;
    void LeavePage() override;
    // Polling waits while a failure is shown and goes on after it.
    void ResumeAfterFailure() override;
    // 1..16; anything else raises "Illegal Parameter". Both blank every value until the terminal's
    // own answers arrive.
    void SetTankNumber(int tank) override;
    void SetTerminalKind(int kind) override;

    int TankNumber() const { return m_tank; }
    int TerminalKind() const { return m_kind; }
    double FirmwareVersion() const { return m_firmwareVersion; }
    TStep Step() const { return m_step; }
    bool RefreshPending() const;

private:
    // An alarm field keeps the key of its text here, so the text follows a change of language.
    static constexpr const char* kAlarmKeyProperty = "alarmTextKey";

    // ---- Layout and display
    void BuildStatusGroup();
    QScrollArea* BuildScrollingValues();
    QScrollArea* BuildLomsValues();
    QScrollArea* BuildTempValues();
    struct TDataAgeRow;
    void BuildDataAgeRow(TDataAgeRow& age, const QString& suffix, QWidget* owner, QGridLayout* grid, int row);
    void RetranslateComposedTexts();
    void ApplyTextRoom();
    void ApplyKindLabels();
    void ApplyKindLayout();
    // Nothing of the terminal shown before stays on display under the new one's number.
    void BlankValues();
    QString Text(const char* key) const;

    void ShowStatus(int code);
    void ShowDataAge(int seconds);
    void ShowDataAgeRefused();
    void SetDataAgeEnabled(bool on);
    void ShowBattery(int value);
    void ShowFieldStrength(int value);
    void DisableRadioBars();
    void DisableRadioBar(QLabel* label, TSegmentBar* bar);
    void ShowIfEnabled(TValueField* field, double value);
    void ShowLevelAlarm(TValueField* field, int alarm);
    void ShowWaterAlarm(int alarm);
    void ShowSensorAlarm(int bits);
    void DisplayLomsAlarm(int bits);
    void DisableAlarmField(TValueField* field);
    void ShowAlarmText(TValueField* field, const char* key, TFieldLook look);
    void ClearAlarmText(TValueField* field);
    void ShowPressureSensorType(int type);
    void ShowSensorPositions(const TTempProfile& profile);
    void ShowSensorTemperatures(const TTempProfile& profile);
    void ClearTempGrid();
    void ResetDensityDisplays();
    TfrmDichteDisplay* DensityDisplay() const;

    // ---- Read cycle
    void AttachHandlers();
    void DetachHandlers();
    void RefreshTimerFired();
    void HandleRequestDone();
    void HandleRequestFailed();
    // Runs one entry into the cycle; nothing it raises may reach the event loop.
    template <typename Action>
    void Guarded(Action action);
    void RunFirstStep();
    void Send(TStep step);
    void Request(TStep step);
    // Shows the answer to `step` and names the request to send next.
    TStep ShowAnswer(TStep step);
    bool HandleRefusal(int error);
    TStep AfterStatus();
    TStep AfterDataAge() const;
    TStep AfterAlarms();
    TStep NextDensity();
    void EndCycle();
    void FailCycle(int error);
    bool AtLeast(TFirmwareVersion gate) const { return FirmwareAtLeast(m_firmwareVersion, gate); }

    // Status group
    QGroupBox* grpbxStatus = nullptr;
    TValueField* pbnedtStatusCode = nullptr;
    TValueField* pbedtStatusText = nullptr;
    QLabel* lblBattery = nullptr;
    TSegmentBar* barBattery = nullptr;
    QLabel* lblFieldStrength = nullptr;
    TSegmentBar* barFieldStrength = nullptr;

    // The data age, once in every value area.
    struct TDataAgeRow {
        QLabel* Caption1 = nullptr;
        QLabel* Caption2 = nullptr;
        TValueField* Field = nullptr;
        QLabel* Unit = nullptr;
    };
    TDataAgeRow m_dataAge[3];

    QStackedWidget* stkValueAreas = nullptr;

    // Value area A; the rows' fields are pbnedtProductLevel ... pbedtWaterAlarm
    struct TValueRow {
        QLabel* Label = nullptr;
        TValueField* Field = nullptr;
        QLabel* Unit = nullptr;
        void SetEnabled(bool on) const;
    };
    QScrollArea* scrlbxScrollingValues = nullptr;
    TValueRow m_productLevel;
    TValueRow m_waterLevel;
    TValueRow m_productTemp;
    TValueRow m_realVolume;
    TValueRow m_compVolume;
    TValueRow m_freeVolume;
    TValueRow m_productAlarm;
    TValueRow m_waterAlarm;
    TfrmDichteDisplay* frmProductDensity = nullptr;
    TfrmDichteDisplay* frmSumpDensity = nullptr;

    // Value area B (LOMS)
    QScrollArea* scrlbxLomsValues = nullptr;
    QLabel* lblCurrentPressureUnit = nullptr;
    QLabel* lblAlarmPressureUnit = nullptr;
    TValueField* pbnedtCurrentPressure = nullptr;
    TValueField* pbnedtAlarmPressure = nullptr;
    TValueField* pbnedtTightness = nullptr;
    TIndicator* indVacuumRequest = nullptr;
    TIndicator* indAlarmPressureReached = nullptr;
    TIndicator* indLiquidDetected = nullptr;
    TIndicator* indProductDetected = nullptr;
    TIndicator* indNoVacuumBuildUp = nullptr;
    TIndicator* indVacuumSourceActive = nullptr;
    TIndicator* indSolenoidValveOpen = nullptr;
    TIndicator* indOverpressure = nullptr;

    // Value area C (multi-point temperatures)
    QScrollArea* scrlbxTamoTemp = nullptr;
    TValueField* pbnedtSensorCount = nullptr;
    QTableWidget* strngrdTemperatures = nullptr;

    QTimer* tmrRefresh = nullptr;
    TWindowTranslation* m_translation = nullptr;

    QPointer<TTamoServiceProtokoll> m_protocol;
    double m_firmwareVersion = 1.0;
    int m_tank = kMinTank;
    int m_kind = ProbeTamoStick;
    TStep m_step = TStep::Idle;
    // Between StartReading and LeavePage: the page is shown and polls.
    bool m_polling = false;
    int m_densityIndex = 1;
    // The last status and data age shown, to be shown again in another language.
    int m_statusCode = 0;
    bool m_statusShown = false;
    int m_dataAgeSeconds = 0;
    bool m_dataAgeShown = false;
};
