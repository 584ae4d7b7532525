#pragma once

#include <QString>

#include "unitCyclePage.h"

class QComboBox;
class QLabel;
class QSpinBox;
class TNumberEdit;
class TWindowTranslation;

// The request an output box cycle waits for.
enum class TOutputBoxStep : quint8 {
    Idle = 0,
    Restart,
    ReadSerial,
    ReadTimeout,
    ReadOptions,
    WriteSerial,
    WriteTimeout,
    WriteOptions,
    End,
};

// Page 6 of the main window: one TAMO-Output box, its serial number, the hold time after which it acts
// on its own when the control unit falls silent, what its outputs then do, its work mode and its relay
// delay.
class TfrmOutputBox : public TCyclePage<TOutputBoxStep> {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameOutputBox.sil");
    static constexpr int kHoldTimeDigits = 3;

    using TStep = TOutputBoxStep;

    explicit TfrmOutputBox(QWidget* parent = nullptr);
    ~TfrmOutputBox() override;

    void SetFirmwareVersion(double version) override;
    void SetBoxNumber(int box) override;
    void StartReading() override;
    void WriteChanges() override;

    int BoxNumber() const { return m_box; }
    // As last transferred.
    int SerialNo() const { return m_serialNo; }
    int HoldTime() const { return m_holdTime; }
    int Options() const { return m_options; }
    // The options word Accept writes: the one read with the three settings chosen.
    int ChosenOptions() const;
    bool Editable() const;

protected:
    TStep FirstStep(TCycleKind cycle) override;
    void Request(TStep step) override;
    TStep TakeAnswer(TStep step) override;
    std::optional<TStep> TakeRefusal(TStep step, int error) override;
    void CycleStateChanged() override;
    void CycleSucceeded() override;
    void BeforeWriting() override;
    QString NothingReadText() const override;

private:
    QString Text(const char* key) const;
    void UpdateControls();
    void ShowSerialNo(int serialNo);
    void ShowHoldTime(int minutes);
    void ShowOptions(int options);
    void BoxNumberChosen(int box);
    void HoldTimeLeft();
    void CheckForChanges();
    bool DiffersFromUnit() const;

    QLabel* lblOutputNr = nullptr;
    QSpinBox* pbspnedtOutputBoxNr = nullptr;
    QLabel* lblOutputBoxSn = nullptr;
    TNumberEdit* pbnedtSerienNr = nullptr;
    QLabel* lblTimeOut = nullptr;
    TNumberEdit* pbnedtTimeOut = nullptr;
    QLabel* lblTimeOutRelayAction = nullptr;
    QComboBox* cmbxReactionOnTimeOut = nullptr;
    QLabel* lblWorkMode = nullptr;
    QComboBox* cmbxWorkMode = nullptr;
    QLabel* lblRelayDelay = nullptr;
    QComboBox* cmbxRelayDelay = nullptr;
    TWindowTranslation* m_translation = nullptr;

    int m_box = 1;
    int m_cycleBox = 1;
    int m_shownBox = 0;
    double m_firmwareVersion = 1.0;
    int m_serialNo = 0;
    int m_holdTime = 0;
    int m_options = 0;
    // The options word the running write sends.
    int m_writtenOptions = 0;
};
