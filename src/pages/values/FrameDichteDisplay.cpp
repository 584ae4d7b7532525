/*
 * Builds one density meter panel in code: a titled group with position, density, compensated
 * density and temperature fields, each with a unit, plus an alarm row. The read cycle fills it
 * through the setters. The alarm row is active only while both the display is enabled and an alarm
 * is available. The alarm text is drawn from the stored code whenever either flag, the code or the
 * language changes.
 */
#include "FrameDichteDisplay.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "unitValueWidgets.h"
#include "unitWindowTranslation.h"

namespace {

constexpr int kPositionDecimals = 0;
constexpr int kDensityDecimals = 1;
constexpr int kTemperatureDecimals = 1;
// The largest values the fields make room for.
constexpr double kLargestPosition = 9999;
constexpr double kLargestDensity = 9999.9;
constexpr double kLargestTemperature = 999.9;

// The alarm field is sized to fit all four texts, so switching between alarms does not resize it.
// ShowAlarm uses the same keys.
const char* const kAlarmKeys[] = {"kein Alarm", "niedrig", "hoch", "- undefiniert -"};

// The parent owns the widget; the object name identifies it.
QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

TValueField* MakeField(QWidget* parent, const char* name, int decimals) {
    auto* field = new TValueField(parent);
    field->setObjectName(QLatin1String(name));
    field->SetDecimals(decimals);
    return field;
}

}  // namespace

// The fields are created and sized before the layout. Each of the four value rows puts a label, a
// field and a unit in columns 0 to 2, and the alarm field spans columns 1 and 2 below them.
TfrmDichteDisplay::TfrmDichteDisplay(QWidget* parent) : QWidget(parent) {
    grpbxDichte = new QGroupBox(this);
    grpbxDichte->setObjectName(QStringLiteral("grpbxDichte"));

    pbnedtPosition = MakeField(grpbxDichte, "pbnedtPosition", kPositionDecimals);
    pbnedtDensity = MakeField(grpbxDichte, "pbnedtDensity", kDensityDecimals);
    pbnedtCompDensity = MakeField(grpbxDichte, "pbnedtCompDensity", kDensityDecimals);
    pbnedtDensityTemp = MakeField(grpbxDichte, "pbnedtDensityTemp", kTemperatureDecimals);
    pbedtDensityAlarm = MakeField(grpbxDichte, "pbedtDensityAlarm", 0);
    lblDensityAlarm = MakeLabel(grpbxDichte, "lblDensityAlarm");
    pbnedtPosition->SetRoomForNumber(kLargestPosition);
    pbnedtDensity->SetRoomForNumber(kLargestDensity);
    pbnedtCompDensity->SetRoomForNumber(kLargestDensity);
    pbnedtDensityTemp->SetRoomForNumber(kLargestTemperature);

    struct TRow {
        const char* Label;
        TValueField* Field;
        const char* Unit;
    };
    const TRow rows[] = {
        {"lblPosition", pbnedtPosition, "lblPositionUnit"},
        {"lblDensity", pbnedtDensity, "lblDensityUnit"},
        {"lblCompDensity", pbnedtCompDensity, "lblCompDensityUnit"},
        {"lblDensityTemp", pbnedtDensityTemp, "lblDensityTempUnit"},
    };
    auto* grid = new QGridLayout(grpbxDichte);
    int row = 0;
    for (const TRow& r : rows) {
        grid->addWidget(MakeLabel(grpbxDichte, r.Label), row, 0);
        grid->addWidget(r.Field, row, 1);
        grid->addWidget(MakeLabel(grpbxDichte, r.Unit), row, 2);
        ++row;
    }
    grid->addWidget(lblDensityAlarm, row, 0);
    grid->addWidget(pbedtDensityAlarm, row, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grpbxDichte);

    // The callback is given to TWindowTranslation.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { LanguageChanged(); });
    m_translation->Apply();
}

// Resizes the alarm field for the texts of the new language, then redraws the current alarm in it.
void TfrmDichteDisplay::LanguageChanged() {
    QStringList alarms;
    for (const char* key : kAlarmKeys) alarms.append(m_translation->Text(QLatin1String(key)));
    pbedtDensityAlarm->SetRoomForTexts(alarms);
    ShowAlarm();
}

void TfrmDichteDisplay::SetHeadline(const QString& text) {
    // Padded with one space on each side.
    grpbxDichte->setTitle(QLatin1Char(' ') + text + QLatin1Char(' '));
}

void TfrmDichteDisplay::SetDisplayEnabled(bool on) {
    m_enabled = on;
    grpbxDichte->setEnabled(on);
    UpdateAlarmRow();
}

void TfrmDichteDisplay::SetAlarmAvailable(bool on) {
    m_alarmAvailable = on;
    UpdateAlarmRow();
}

// Zeroes all values and sets the code to no alarm; the enabled and alarm-available flags are left
// as they are.
void TfrmDichteDisplay::Clear() {
    SetPosition(0);
    SetDensity(0.0);
    SetCompDensity(0.0);
    SetTemperature(0.0);
    SetAlarm(kNoAlarm);
}

void TfrmDichteDisplay::SetPosition(int position) {
    pbnedtPosition->SetInteger(position);
}

void TfrmDichteDisplay::SetDensity(double density) {
    pbnedtDensity->SetNumber(density);
}

void TfrmDichteDisplay::SetCompDensity(double density) {
    pbnedtCompDensity->SetNumber(density);
}

void TfrmDichteDisplay::SetTemperature(double temperature) {
    pbnedtDensityTemp->SetNumber(temperature);
}

void TfrmDichteDisplay::SetAlarm(int alarm) {
    m_alarm = alarm;
    ShowAlarm();
}

// Both flags must be on, so a refused alarm stays greyed even while the display is enabled.
void TfrmDichteDisplay::UpdateAlarmRow() {
    const bool on = m_enabled && m_alarmAvailable;
    lblDensityAlarm->setEnabled(on);
    pbedtDensityAlarm->setEnabled(on);
    ShowAlarm();
}

// With either flag off, the field is emptied and looks plain. Otherwise no alarm looks plain, and
// low, high and any other code get the alarm look, the last with "- undefiniert -".
void TfrmDichteDisplay::ShowAlarm() {
    if (!m_enabled || !m_alarmAvailable) {
        pbedtDensityAlarm->clear();
        pbedtDensityAlarm->SetLook(TFieldLook::Plain);
        return;
    }
    const char* key = "- undefiniert -";
    TFieldLook look = TFieldLook::Alarm;
    if (m_alarm == kNoAlarm) {
        key = "kein Alarm";
        look = TFieldLook::Plain;
    } else if (m_alarm == kAlarmLow) {
        key = "niedrig";
    } else if (m_alarm == kAlarmHigh) {
        key = "hoch";
    }
    pbedtDensityAlarm->setText(m_translation->Text(QLatin1String(key)));
    pbedtDensityAlarm->SetLook(look);
}
