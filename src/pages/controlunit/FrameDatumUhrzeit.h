#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

#include "unitCyclePage.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTimer;
class TAnswerTimer;
class TWindowTranslation;

// The request a cycle of the date and time page waits for.
enum class TDatumUhrzeitStep : quint8 {
    Idle = 0,
    Restart,
    // Reading
    ReadDateTime,
    ReadDaylightSaving,
    // The clock display between the other cycles
    RefreshDateTime,
    // Setting the clock (at once, without Accept) and writing the page (Accept)
    WriteDateTime,
    WriteDaylightSaving,
    End,
};

// Page 2 of the main window: the computer's clock beside the control unit's, which keeps running
// while the page is shown; the unit's clock is set at once from two pickers or from the computer.
// Only the automatic daylight-saving switch waits for Accept.
class TfrmDatumUhrzeit : public TCyclePage<TDatumUhrzeitStep> {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameDatumUhrzeit.sil");
    // The computer's clock is shown anew this often.
    static constexpr int kPCClockIntervalMs = 125;
    // The unit's clock is read again this long after the last answer.
    static constexpr int kRefreshIntervalMs = 100;

    using TStep = TDatumUhrzeitStep;
    using TCycle = TCycleKind;
    // What the running cycle does; the refresh is the quiet one.
    enum class TClockCycle : quint8 { Read, Refresh, SetClock, Write };

    explicit TfrmDatumUhrzeit(QWidget* parent = nullptr);
    ~TfrmDatumUhrzeit() override;

    void SetFirmwareVersion(double version) override { m_firmwareVersion = version; }
    void StartReading() override;
    void WriteChanges() override;
    void LeavePage() override;

    // "Accept Input": the picked date with the picked time of day. "Transfer from PC": the computer's
    // clock as it stands now. Both set the unit's clock at once.
    void AcceptInput();
    void TransferFromPC();

    // For tests: the refresh timer under the test's control.
    void ReplaceRefreshTimerForTest(std::unique_ptr<TAnswerTimer> timer);
    bool RefreshPending() const;
    TClockCycle ClockCycle() const { return m_clockCycle; }
    double FirmwareVersion() const { return m_firmwareVersion; }
    // The clock commands and the daylight-saving switch as the unit answered them.
    bool ClockAvailable() const { return m_clockAvailable; }
    bool DaylightSavingAvailable() const { return m_daylightAvailable; }
    // The unit's daylight-saving switch as last transferred.
    bool UnitDaylightSaving() const { return m_unitDaylightSaving; }
    const QDateTime& DateTimeToWrite() const { return m_dateTimeToWrite; }

    // The date and the time of day as the page shows them: the user's short date and long time.
    static QString DateText(const QDate& date);
    static QString TimeText(const QTime& time);

protected:
    TStep FirstStep(TCycle cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    bool IsQuietCycle() const override { return m_clockCycle == TClockCycle::Refresh; }
    void QuietCycleFailed(int error) override;
    void CycleStateChanged() override;
    QString NothingReadText() const override;

private:
    void CreateControls();
    QString Text(const char* key) const;
    void RetranslateComposedTexts();
    void ShowPCClock();
    void ShowUnitClock();
    void ShowNoUnitClock();
    void RefreshTimerFired();
    void StartSetClock(const QDateTime& value);
    void DaylightSavingClicked();
    void UpdateControls();
    // A failed cycle: the clock display goes on.
    void ArmRefresh();

    QLabel* lblDateTimePC = nullptr;
    QLineEdit* pbedtPCDate = nullptr;
    QLineEdit* pbedtPCTime = nullptr;
    QPushButton* btbtnDatumUhrzeitPC = nullptr;
    QLabel* lblDateTimeVI = nullptr;
    QLineEdit* pbedtVIDate = nullptr;
    QLineEdit* pbedtVITime = nullptr;
    QLabel* lblEnterDateTime = nullptr;
    QDateEdit* dtmpckrDatum = nullptr;
    QTimeEdit* dtmpckrZeit = nullptr;
    QPushButton* btbtnDatumUhrzeitEingabe = nullptr;
    QLabel* lblAutoSommerzeit = nullptr;
    QCheckBox* chkbxAutoSommerzeit = nullptr;

    QTimer* tmrPCClock = nullptr;
    std::unique_ptr<TAnswerTimer> m_refreshTimer;
    TWindowTranslation* m_translation = nullptr;

    double m_firmwareVersion = 1.0;
    TClockCycle m_clockCycle = TClockCycle::Read;
    // Set by LeavePage (and at creation), cleared by StartReading: nothing runs on a page not shown.
    bool m_leaving = true;
    bool m_clockAvailable = false;
    bool m_daylightAvailable = false;
    // The daylight-saving switch has been read since the last read began; until then it is not
    // written.
    bool m_daylightRead = false;
    bool m_unitDaylightSaving = false;
    QDateTime m_dateTimeToWrite;
    // A refresh failure has been reported; the next ones are not, until a refresh succeeds.
    bool m_refreshFailureReported = false;
};
