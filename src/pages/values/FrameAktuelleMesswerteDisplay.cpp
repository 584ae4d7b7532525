// Showing the values of the current values page: status, radio bars, data age, alarms and the
// values of the special terminal kinds.
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <cmath>

#include "FrameAktuelleMesswerte.h"
#include "FrameDichteDisplay.h"
#include "TamoDomain.h"
#include "TamoServiceDataImage.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitWindowTranslation.h"

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;
// What the control unit reports when it has never heard from the probe: shown as "more than".
constexpr int kDataAgeOverflow = 999999;

constexpr int kGridTemperatureDecimals = 3;
constexpr int kGridTemperatureDigits = 6;

// Status codes with a text of their own.
constexpr int kLastListedStatus = 13;
constexpr int kStatusNotConfigured = 99;

// Level and water alarms.
constexpr int kLevelAlarmVeryLow = 1;
constexpr int kLevelAlarmLow = 2;
constexpr int kLevelAlarmHigh = 3;
constexpr int kLevelAlarmVeryHigh = 4;
constexpr int kWaterAlarmHigh = 1;
constexpr int kWaterAlarmVeryHigh = 2;

// Sensor alarm bits of the interstitial and sump sensors.
constexpr int kSensorBitLow = 0x04;
constexpr int kSensorBitHigh = 0x08;
constexpr int kSensorBitVeryHigh = 0x10;
constexpr int kSensorBitAlarm = 0x80;

// LOMS state bits.
constexpr int kLomsVacuumRequest = 0x02;
constexpr int kLomsAlarmPressure = 0x04;
constexpr int kLomsLiquid = 0x08;
constexpr int kLomsProduct = 0x10;
constexpr int kLomsNoVacuum = 0x20;
constexpr int kLomsSourceActive = 0x40;
constexpr int kLomsValveOpen = 0x80;
constexpr int kLomsOverpressure = 0x100;

// Pressure sensor types of a DRK terminal.
constexpr int kDrkVacuum = 1;
constexpr int kDrkLiquid = 2;
constexpr int kDrkTank = 3;

const QString kNoValue = QStringLiteral("-");

// Pads with zeros to at least two digits, so 7 becomes "07"; wider values are kept whole.
QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Example: 3725 seconds becomes "01:02:05". Hours are not wrapped, so callers pass less than a
// day.
QString ClockText(int seconds) {
    return TwoDigits(seconds / kSecondsPerHour) + QLatin1Char(':') +
           TwoDigits(seconds % kSecondsPerHour / kSecondsPerMinute) + QLatin1Char(':') +
           TwoDigits(seconds % kSecondsPerMinute);
}

// Three decimals of a value rounded to six significant digits.
QString GridTemperature(double value) {
    double rounded = value;
    if (value != 0.0) {
        const int magnitude = int(std::floor(std::log10(std::abs(value)))) + 1;
        const double scale = std::pow(10.0, kGridTemperatureDigits - magnitude);
        rounded = std::round(value * scale) / scale;
    }
    return QLocale().toString(rounded, 'f', kGridTemperatureDecimals);
}

}  // namespace

// Negative ages give the unknown text. Below a day, only the clock is shown; otherwise days come
// first. Example: 90061 gives "1d - 01:01:01", and 999999 gives ">11d - 13:46:39".
TfrmAktuelleMesswerte::TDataAgeText TfrmAktuelleMesswerte::FormatDataAge(int seconds,
                                                                         const QString& unknown) {
    static const QString kClockUnit = QStringLiteral("hh:mm:ss");
    static const QString kDaysUnit = QStringLiteral("d - hh:mm:ss");
    if (seconds < 0)
        return {unknown, kClockUnit};
    if (seconds < kSecondsPerDay)
        return {ClockText(seconds), kClockUnit};
    QString value = QString::number(seconds / kSecondsPerDay) + QStringLiteral("d - ") +
                    ClockText(seconds % kSecondsPerDay);
    if (seconds == kDataAgeOverflow)
        value.prepend(QLatin1Char('>'));
    return {value, kDaysUnit};
}

// Codes 0 to 13 and 99 have their own text key, so 7 uses "Status7Text" and 42 uses
// "StatusElseText". Only code 0 looks plain; every other code, negative ones included, gets the
// alarm look.
void TfrmAktuelleMesswerte::ShowStatus(int code) {
    m_statusCode = code;
    m_statusShown = true;
    pbnedtStatusCode->SetInteger(code);
    pbnedtStatusCode->SetLook(code == 0 ? TFieldLook::Plain : TFieldLook::Alarm);
    QString key = QStringLiteral("StatusElseText");
    if ((code >= 0 && code <= kLastListedStatus) || code == kStatusNotConfigured)
        key = QStringLiteral("Status%1Text").arg(code);
    pbedtStatusText->setText(m_translation->Text(key));
}

void TfrmAktuelleMesswerte::SetDataAgeEnabled(bool on) {
    // Both captions, the field and the unit of each row are enabled or greyed together.
    for (const TDataAgeRow& age : m_dataAge) {
        for (QWidget* control : {static_cast<QWidget*>(age.Caption1), static_cast<QWidget*>(age.Caption2),
                                 static_cast<QWidget*>(age.Field), static_cast<QWidget*>(age.Unit)})
            control->setEnabled(on);
    }
}

// Every data age row gets the same text. The seconds and the shown flag are kept on the page.
void TfrmAktuelleMesswerte::ShowDataAge(int seconds) {
    m_dataAgeSeconds = seconds;
    m_dataAgeShown = true;
    const TDataAgeText text = FormatDataAge(seconds, Text("unbekannt"));
    for (const TDataAgeRow& age : m_dataAge) {
        age.Field->setText(text.Value);
        age.Unit->setText(text.Unit);
    }
}

// The greyed rows read "00:00:00" rather than an age from an earlier cycle.
void TfrmAktuelleMesswerte::ShowDataAgeRefused() {
    SetDataAgeEnabled(false);
    ShowDataAge(0);
}

void TfrmAktuelleMesswerte::ShowBattery(int value) {
    lblBattery->setEnabled(true);
    barBattery->setEnabled(true);
    barBattery->SetValue(value);
}

void TfrmAktuelleMesswerte::ShowFieldStrength(int value) {
    lblFieldStrength->setEnabled(true);
    barFieldStrength->setEnabled(true);
    barFieldStrength->SetValue(value);
}

// The bar is set to 0 so no earlier reading stays visible beside a greyed caption.
void TfrmAktuelleMesswerte::DisableRadioBar(QLabel* label, TSegmentBar* bar) {
    label->setEnabled(false);
    bar->setEnabled(false);
    bar->SetValue(0);
}

void TfrmAktuelleMesswerte::DisableRadioBars() {
    DisableRadioBar(lblBattery, barBattery);
    DisableRadioBar(lblFieldStrength, barFieldStrength);
}

// A disabled field shows 0, whatever the answer.
void TfrmAktuelleMesswerte::ShowIfEnabled(TValueField* field, double value) {
    field->SetNumber(field->isEnabled() ? value : 0.0);
}

// Code 0 looks plain, codes 2 and 3 get the warning look, and 1, 4 and any unknown code get the
// alarm look. The keys are translation keys, resolved by ShowAlarmText.
void TfrmAktuelleMesswerte::ShowLevelAlarm(TValueField* field, int alarm) {
    const char* key = "Unbekannter Alarmcode";
    TFieldLook look = TFieldLook::Alarm;
    switch (alarm) {
        case 0:
            key = "kein Alarm";
            look = TFieldLook::Plain;
            break;
        case kLevelAlarmVeryLow:
            key = "sehr niedrig";
            break;
        case kLevelAlarmLow:
            key = "niedrig";
            look = TFieldLook::Warning;
            break;
        case kLevelAlarmHigh:
            key = "hoch";
            look = TFieldLook::Warning;
            break;
        case kLevelAlarmVeryHigh:
            key = "Sehr hoch";
            break;
        default:
            break;
    }
    ShowAlarmText(field, key, look);
}

// Code 0 looks plain, 1 gets the warning look, and 2 or any unknown code gets the alarm look.
void TfrmAktuelleMesswerte::ShowWaterAlarm(int alarm) {
    const char* key = "Unbekannter Alarmcode";
    TFieldLook look = TFieldLook::Alarm;
    if (alarm == 0) {
        key = "kein Alarm";
        look = TFieldLook::Plain;
    } else if (alarm == kWaterAlarmHigh) {
        key = "hoch";
        look = TFieldLook::Warning;
    } else if (alarm == kWaterAlarmVeryHigh) {
        key = "Sehr hoch";
    }
    ShowAlarmText(m_waterAlarm.Field, key, look);
}

// The alarm bits of the interstitial and sump sensors; other kinds have none to show here.
void TfrmAktuelleMesswerte::ShowSensorAlarm(int bits) {
    // Relies on the kind numbers from ProbeInterstitial to ProbeDispenserSump forming one range.
    if (m_kind < ProbeInterstitial || m_kind > ProbeDispenserSump)
        return;
    const char* level = "kein Alarm";
    TFieldLook look = TFieldLook::Plain;
    // On an interstitial sensor, the low bit is tested before the high bit. On the sump kinds, the
    // high bit wins over very high when both are set. Example: bits 0x88 on a sump give "hoch" as
    // a warning and "Alarm" in the product field.
    if (m_kind == ProbeInterstitial) {
        if (bits & kSensorBitLow) {
            level = "niedrig";
            look = TFieldLook::Alarm;
        } else if (bits & kSensorBitHigh) {
            level = "hoch";
            look = TFieldLook::Alarm;
        }
    } else if (bits & kSensorBitHigh) {
        level = "hoch";
        look = TFieldLook::Warning;
    } else if (bits & kSensorBitVeryHigh) {
        level = "Sehr hoch";
        look = TFieldLook::Alarm;
    }
    ShowAlarmText(m_waterAlarm.Field, level, look);
    const bool alarm = bits & kSensorBitAlarm;
    ShowAlarmText(m_productAlarm.Field, alarm ? "Alarm" : "kein Alarm",
                  alarm ? TFieldLook::Alarm : TFieldLook::Plain);
}

// Each indicator follows one state bit. Example: bits 0x0A switch on vacuum request and liquid
// detected and switch every other indicator off.
void TfrmAktuelleMesswerte::DisplayLomsAlarm(int bits) {
    if (m_kind != ProbeLomsPipe && m_kind != ProbeLomsTank)
        throw Exception(QStringLiteral("Implementation Error (DisplayLomsAlarm)."));
    const struct {
        TIndicator* Indicator;
        int Bit;
    } indicators[] = {
        {indVacuumRequest, kLomsVacuumRequest}, {indAlarmPressureReached, kLomsAlarmPressure},
        {indLiquidDetected, kLomsLiquid},       {indProductDetected, kLomsProduct},
        {indNoVacuumBuildUp, kLomsNoVacuum},    {indVacuumSourceActive, kLomsSourceActive},
        {indSolenoidValveOpen, kLomsValveOpen}, {indOverpressure, kLomsOverpressure},
    };
    for (const auto& entry : indicators) entry.Indicator->SetOn(bits & entry.Bit);
}

// The stored key is removed as well, so nothing puts the text back on this greyed field.
void TfrmAktuelleMesswerte::DisableAlarmField(TValueField* field) {
    field->setEnabled(false);
    ClearAlarmText(field);
}

void TfrmAktuelleMesswerte::ShowAlarmText(TValueField* field, const char* key, TFieldLook look) {
    // The key stays with the field, so the text follows a change of language at once.
    field->setProperty(kAlarmKeyProperty, QString::fromUtf8(key));
    field->setText(Text(key));
    field->SetLook(look);
}

void TfrmAktuelleMesswerte::ClearAlarmText(TValueField* field) {
    field->setProperty(kAlarmKeyProperty, QVariant());
    field->clear();
    field->SetLook(TFieldLook::Plain);
}

// Shown as text in the product level field; unknown types show the translated "unbekannt".
void TfrmAktuelleMesswerte::ShowPressureSensorType(int type) {
    QString text = Text("unbekannt");
    if (type == kDrkVacuum)
        text = QStringLiteral("DRK-V");
    else if (type == kDrkLiquid)
        text = QStringLiteral("DRK-L");
    else if (type == kDrkTank)
        text = QStringLiteral("DRK-T");
    m_productLevel.Field->setText(text);
}

// Grid rows past profile.Count show "-", and sensors beyond kTempGridRows are not shown. Sensors
// must hold at least as many entries as the rows read.
void TfrmAktuelleMesswerte::ShowSensorPositions(const TTempProfile& profile) {
    pbnedtSensorCount->SetInteger(profile.Count);
    for (int i = 0; i < kTempGridRows; ++i) {
        // Millimetres from the tank bottom: a plain number, no group separator.
        const QString text =
            i < profile.Count ? QString::number(profile.Sensors[size_t(i)].Position) : kNoValue;
        strngrdTemperatures->item(i, kGridPositionColumn)->setText(text);
    }
}

void TfrmAktuelleMesswerte::ShowSensorTemperatures(const TTempProfile& profile) {
    for (int i = 0; i < kTempGridRows; ++i) {
        const QString text =
            i < profile.Count ? GridTemperature(profile.Sensors[size_t(i)].Temperature) : kNoValue;
        strngrdTemperatures->item(i, kGridTemperatureColumn)->setText(text);
    }
}

// Index 1 selects the product display, and any other index selects the sump display, matching the
// index values the read cycle uses.
TfrmDichteDisplay* TfrmAktuelleMesswerte::DensityDisplay() const {
    return m_densityIndex == 1 ? frmProductDensity : frmSumpDensity;
}
