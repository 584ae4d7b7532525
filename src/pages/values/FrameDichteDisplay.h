#pragma once

#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class TValueField;
class TWindowTranslation;

// The values of one density meter (product or sump) on the current values page.
class TfrmDichteDisplay : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameDichteDisplay.sil");
    static constexpr int kNoAlarm = 0;
    static constexpr int kAlarmLow = 2;
    static constexpr int kAlarmHigh = 3;

    explicit TfrmDichteDisplay(QWidget* parent = nullptr);

    // The owner names the meter; the text is shown with one blank on each side.
    void SetHeadline(const QString& text);

    // Disabled, all rows are grey and the alarm field is empty.
    void SetDisplayEnabled(bool on);
    bool DisplayEnabled() const { return m_enabled; }
    // Whether the control unit reports this meter's alarm at all.
    void SetAlarmAvailable(bool on);
    bool AlarmAvailable() const { return m_alarmAvailable; }
    // Position, densities and temperature 0, alarm 0.
    void Clear();

    void SetPosition(int position);
    void SetDensity(double density);
    void SetCompDensity(double density);
    void SetTemperature(double temperature);
    void SetAlarm(int alarm);

private:
    void LanguageChanged();
    void ShowAlarm();
    void UpdateAlarmRow();

    QGroupBox* grpbxDichte = nullptr;
    QLabel* lblDensityAlarm = nullptr;
    TValueField* pbnedtPosition = nullptr;
    TValueField* pbnedtDensity = nullptr;
    TValueField* pbnedtCompDensity = nullptr;
    TValueField* pbnedtDensityTemp = nullptr;
    TValueField* pbedtDensityAlarm = nullptr;
    TWindowTranslation* m_translation = nullptr;

    int m_alarm = kNoAlarm;
    bool m_enabled = true;
    bool m_alarmAvailable = true;
};
