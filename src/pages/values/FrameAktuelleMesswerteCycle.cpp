// The read cycle of the current values page: one request at a time, each sent when the answer to the
// one before has arrived. Which requests a cycle holds depends on the terminal kind and the firmware.
#include <QLoggingCategory>
#include <QTimer>

#include "FrameAktuelleMesswerte.h"
#include "FrameDichteDisplay.h"
#include "TamoDomain.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitTamoServiceProtokoll.h"
#include "unitValueWidgets.h"

namespace {

Q_LOGGING_CATEGORY(lcValues, "tamo.pages.values")

// Firmware versions from which a request or a form of it exists.

constexpr int kProductDensity = 1;
constexpr int kSumpDensity = 0;
// The DRK pressure arrives in thousandths of the unit shown.
constexpr double kPressureScale = 1000.0;

}  // namespace

using TStep = TfrmAktuelleMesswerte::TStep;

// ---------------------------------------------------------------------------------------------
// Page operations

void TfrmAktuelleMesswerte::SetProtocol(TTamoServiceProtokoll* protocol) {
    // Setting the same object again leaves a running cycle and its handlers untouched.
    if (protocol == m_protocol)
        return;
    // Nothing of a cycle on the old object may go on.
    tmrRefresh->stop();
    // Runs while m_protocol still points at the old object, so its handlers are the ones removed.
    // The new object gets handlers only on the next StartReading.
    DetachHandlers();
    // With Idle and m_polling false, a late answer from the old object is dropped, and
    // ResumeAfterFailure will not arm the timer.
    m_step = TStep::Idle;
    m_polling = false;
    m_protocol = protocol;
}

// True during the pause between cycles, which EndCycle or ResumeAfterFailure starts and
// StartReading, LeavePage or SetProtocol ends.
bool TfrmAktuelleMesswerte::RefreshPending() const {
    return tmrRefresh->isActive();
}

// Starts polling, or starts the cycle over if one is running. The timer is stopped first so a
// refresh that was due cannot start a second cycle beside this one.
void TfrmAktuelleMesswerte::StartReading() {
    tmrRefresh->stop();
    if (!m_protocol)
        return;
    m_polling = true;
    // Handlers are installed on every start, so an object given by SetProtocol receives them here.
    AttachHandlers();
    // A request is still outstanding. Restart makes its answer or failure call RunFirstStep
    // instead of showing a value, so at most one request is ever in flight.
    if (m_step != TStep::Idle) {
        m_step = TStep::Restart;
        return;
    }
    m_step = TStep::Restart;
    // Idle means no request is outstanding, so the first one is sent at once.
    Guarded([this] { RunFirstStep(); });
}

// After this, answers still on their way find Idle or no handler at all, and nothing more is shown
// or sent.
void TfrmAktuelleMesswerte::LeavePage() {
    tmrRefresh->stop();
    DetachHandlers();
    m_step = TStep::Idle;
    m_polling = false;
}

// Arms the pause only if polling was started, a protocol is set and no cycle runs. The timer then
// leads through RefreshTimerFired to a new StartReading.
void TfrmAktuelleMesswerte::ResumeAfterFailure() {
    if (m_polling && m_protocol && m_step == TStep::Idle)
        tmrRefresh->start();
}

// Requires a non-null m_protocol, which it dereferences; StartReading checks this before calling
// it.
void TfrmAktuelleMesswerte::AttachHandlers() {
    // The engine keeps a copy of the failure handler with each request, which may outlive the page.
    const QPointer<TfrmAktuelleMesswerte> page(this);
    // Both handlers hold only the QPointer, which turns null once the page is destroyed, so a late
    // call then does nothing.
    m_protocol->OnRequestDone = [page](QObject*) {
        if (page)
            page->HandleRequestDone();
    };
    m_protocol->OnRequestFailed = [page](QObject*) {
        if (page)
            page->HandleRequestFailed();
    };
}

// Null-safe, so SetProtocol and LeavePage may call it before any protocol is set.
void TfrmAktuelleMesswerte::DetachHandlers() {
    if (!m_protocol)
        return;
    m_protocol->OnRequestDone = nullptr;
    m_protocol->OnRequestFailed = nullptr;
}

// A timer that fires after the protocol was cleared starts nothing.
void TfrmAktuelleMesswerte::RefreshTimerFired() {
    if (m_protocol)
        StartReading();
}

// Runs one step of the cycle. On a std::exception it logs and sets Idle without arming the timer,
// so polling stays stopped until the next StartReading. Exceptions not derived from std::exception
// are not caught here.
template <typename Action>
void TfrmAktuelleMesswerte::Guarded(Action action) {
    try {
        action();
    } catch (const std::exception& e) {
        // Only a fault of this program gets here; polling stops rather than repeat it every cycle.
        qCWarning(lcValues) << "read cycle stopped:" << e.what();
        m_step = TStep::Idle;
    }
}

// ---------------------------------------------------------------------------------------------
// Protocol events

void TfrmAktuelleMesswerte::HandleRequestDone() {
    // Every answer moves the cycle on by one request: ShowAnswer puts the answer of m_step on
    // screen and returns the next step, and Send issues it. For example, the WaterLevel answer is
    // shown and ProductTemperature is requested.
    Guarded([this] {
        switch (m_step) {
            case TStep::Idle:
            case TStep::End:
                return;  // left meanwhile: the answer is of no interest
            // The answer belongs to a request outstanding when StartReading was called again; it
            // is not shown, and the cycle begins anew.
            case TStep::Restart:
                RunFirstStep();
                return;
            default:
                Send(ShowAnswer(m_step));
        }
    });
}

// Mirrors HandleRequestDone. Failures after the page was left are ignored, and Restart starts
// over. Any other failure is either skipped as a refused optional value or ends the cycle with
// FailCycle.
void TfrmAktuelleMesswerte::HandleRequestFailed() {
    Guarded([this] {
        if (m_step == TStep::Idle || m_step == TStep::End || !m_protocol)
            return;
        if (m_step == TStep::Restart) {
            RunFirstStep();
            return;
        }
        // Read only after the checks above, because m_protocol may already be null.
        const int error = m_protocol->LastError();
        if (!HandleRefusal(error))
            FailCycle(error);
    });
}

// Optional values the control unit refuses are greyed out instead of reported. True when the cycle
// has gone on.
bool TfrmAktuelleMesswerte::HandleRefusal(int error) {
    // Example: a LOMS pipe terminal answering the Battery request with InvalidTank greys the
    // battery bar and goes on to FieldStrength. The same code on ProductAlarm is not a refusal and
    // fails the cycle.
    const bool refused = error == ResultCode::NotSupported || error == ResultCode::InvalidCommand;
    // LOMS and later kinds answer the radio requests with "invalid tank".
    const bool noRadio = refused || (error == ResultCode::InvalidTank && m_kind >= ProbeLomsPipe);
    // Each case greys what the refused value would have filled, then sends the step its answer
    // would have led to, so the rest of the cycle still runs.
    switch (m_step) {
        case TStep::ProductAlarm:
            if (!refused)
                return false;
            DisableAlarmField(m_productAlarm.Field);
            Send(TStep::WaterAlarm);
            return true;
        case TStep::WaterAlarm:
            if (!refused)
                return false;
            DisableAlarmField(m_waterAlarm.Field);
            Send(AfterAlarms());
            return true;
        case TStep::DataAge:
            if (!refused)
                return false;
            ShowDataAgeRefused();
            Send(AfterDataAge());
            return true;
        case TStep::Battery:
            if (!noRadio)
                return false;
            DisableRadioBar(lblBattery, barBattery);
            Send(TStep::FieldStrength);
            return true;
        case TStep::FieldStrength:
            if (!noRadio)
                return false;
            DisableRadioBar(lblFieldStrength, barFieldStrength);
            Send(TStep::DataAge);
            return true;
        // A refusal of any of these four density requests resets the density displays and ends the
        // cycle. A density meter not yet reached is then not read in this cycle.
        case TStep::DensityPosition:
        case TStep::Density:
        case TStep::CompDensity:
        case TStep::DensityTemperature:
            if (!refused)
                return false;
            ResetDensityDisplays();
            EndCycle();
            return true;
        // Only the alarm row of the current meter is greyed; its other values stay, and the next
        // meter is read.
        case TStep::DensityAlarm:
            if (!refused)
                return false;
            DensityDisplay()->SetAlarmAvailable(false);
            Send(NextDensity());
            return true;
        // For every other step, any error is a real failure.
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Sending

void TfrmAktuelleMesswerte::RunFirstStep() {
    // The first request depends on the firmware. The AccessStatus answer is followed by Status, so
    // both paths continue the same way.
    Send(AtLeast(FirmwareGate::AccessStatus) ? TStep::AccessStatus : TStep::Status);
}

// End is not a request: the cycle closes and the pause timer is armed.
void TfrmAktuelleMesswerte::Send(TStep step) {
    if (step == TStep::End) {
        EndCycle();
        return;
    }
    // Stored first: a simulated unit may refuse before the request operation returns.
    m_step = step;
    try {
        Request(step);
    } catch (const EWriteBeforeAnswerException&) {
        // Another request is still outstanding; its answer starts this cycle over.
        m_step = TStep::Restart;
    }
}

// Maps each step to exactly one protocol read. The firmware gates choose between the older forms,
// which take only the tank, and the sensor forms, which also take the terminal kind. The density
// reads use m_densityIndex as set by AfterAlarms and NextDensity. LomsAlarm, PressureAlarm and
// SensorAlarm send the same request; only ShowAnswer treats their answers differently.
void TfrmAktuelleMesswerte::Request(TStep step) {
    TTamoServiceProtokoll& p = *m_protocol;
    const int t = m_tank;
    const int x = m_kind;
    const bool sensorForms = AtLeast(FirmwareGate::SensorRequests);
    const bool sensorRadio = AtLeast(FirmwareGate::SensorRadio);
    switch (step) {
        case TStep::AccessStatus:
            return p.ReadAccessStatus();
        case TStep::Status:
            return sensorForms ? p.ReadSensorStatus(t, x) : p.ReadProbeStatus(t);
        case TStep::Battery:
            return sensorRadio ? p.ReadSensorBatteryState(t, x) : p.ReadBatteryState(t);
        case TStep::FieldStrength:
            return sensorRadio ? p.ReadSensorFieldStrength(t, x) : p.ReadFieldStrength(t);
        case TStep::DataAge:
            return sensorForms ? p.ReadSensorDataAge(t, x) : p.ReadDataAge(t);
        case TStep::LomsData:
            return p.ReadLomsData(t, x);
        case TStep::LomsAlarm:
        case TStep::PressureAlarm:
        case TStep::SensorAlarm:
            return p.ReadSensorAlarm(t, x);
        case TStep::SludgeData:
            return p.ReadSludgeData(t, x);
        case TStep::PressureType:
            return p.ReadPressureSensorType(t, x);
        case TStep::PressureData:
            return p.ReadPressureData(t, x);
        case TStep::SensorPositions:
            return p.ReadSensorPositions(t, x);
        case TStep::SensorTemperatures:
            return p.ReadSensorTemperatures(t, x);
        case TStep::ProductLevel:
            return sensorForms ? p.ReadSensorLevel(t, x) : p.ReadProductLevel(t);
        case TStep::WaterLevel:
            return AtLeast(FirmwareGate::FineValues) ? p.ReadWaterLevelFine(t) : p.ReadWaterLevel(t);
        case TStep::ProductTemperature:
            return p.ReadProductTemperature(t);
        case TStep::RealVolume:
            return p.ReadRealVolume(t);
        case TStep::CompVolume:
            return p.ReadCompensatedVolume(t);
        case TStep::Ullage:
            return p.ReadUllage(t);
        case TStep::ProductAlarm:
            return p.ReadProductAlarm(t);
        case TStep::WaterAlarm:
            return p.ReadWaterAlarm(t);
        case TStep::DensityPosition:
            return p.ReadDensityPosition(t, m_densityIndex);
        case TStep::Density:
            return p.ReadDensity(t, m_densityIndex);
        case TStep::CompDensity:
            return p.ReadCompDensity(t, m_densityIndex);
        case TStep::DensityTemperature:
            return p.ReadDensityTemperature(t, m_densityIndex);
        case TStep::DensityAlarm:
            return p.ReadDensityAlarm(t, m_densityIndex);
        case TStep::Idle:
        case TStep::Restart:
        case TStep::End:
            break;
    }
    // Reached only for Idle, Restart and End, which are not requests. Send filters End, and no
    // caller in this code passes the other two.
    throw Exception(QStringLiteral("Implementation Error (Request)."));
}

// ---------------------------------------------------------------------------------------------
// Answers

TStep TfrmAktuelleMesswerte::ShowAnswer(TStep step) {
    const TTamoServiceProtokoll& p = *m_protocol;
    const int t = m_tank;
    const int x = m_kind;
    const bool sensorForms = AtLeast(FirmwareGate::SensorRequests);
    const bool sensorRadio = AtLeast(FirmwareGate::SensorRadio);
    switch (step) {
        case TStep::AccessStatus:
            // Read for the other pages; nothing of it is shown here.
            return TStep::Status;
        case TStep::Status:
            ShowStatus(sensorForms ? p.SensorStatus(t, x) : p.ProbeStatus(t));
            return AfterStatus();
        case TStep::Battery:
            ShowBattery(sensorRadio ? p.SensorBatteryState(t, x) : p.BatteryState(t));
            return TStep::FieldStrength;
        case TStep::FieldStrength:
            ShowFieldStrength(sensorRadio ? p.SensorFieldStrength(t, x) : p.FieldStrength(t));
            return TStep::DataAge;
        case TStep::DataAge:
            // Undoes the greying that ShowDataAgeRefused may have left from an earlier cycle.
            SetDataAgeEnabled(true);
            ShowDataAge(sensorForms ? p.SensorDataAge(t, x) : p.DataAge(t));
            return AfterDataAge();
        case TStep::LomsData: {
            const TLomsData loms = p.LomsData(t, x);
            pbnedtCurrentPressure->SetNumber(loms.CurrentPressure);
            pbnedtAlarmPressure->SetNumber(loms.AlarmPressure);
            pbnedtTightness->SetInteger(loms.Tightness);
            return TStep::LomsAlarm;
        }
        case TStep::LomsAlarm:
            DisplayLomsAlarm(p.SensorAlarm(t, x));
            // LOMS terminals end their cycle here; they have no level, alarm or density steps.
            return TStep::End;
        case TStep::SludgeData: {
            const TSludgeData sludge = p.SludgeData(t, x);
            m_productLevel.Field->SetNumber(sludge.SludgeLevel);
            m_productTemp.Field->SetNumber(sludge.SludgeTemperature);
            return TStep::End;
        }
        case TStep::PressureType:
            // The sensor type is written as text into the product level field.
            ShowPressureSensorType(p.PressureData(t, x).SensorType);
            return TStep::PressureData;
        case TStep::PressureData: {
            const TPressureData pressure = p.PressureData(t, x);
            // Shown in the water level field. Example: a raw value of 2500 is shown as 2.5.
            m_waterLevel.Field->SetNumber(pressure.Pressure / kPressureScale);
            m_productTemp.Field->SetNumber(pressure.Temperature);
            return TStep::PressureAlarm;
        }
        case TStep::PressureAlarm:
            // Enabled again, because a refused ProductAlarm in an earlier cycle may have greyed
            // it.
            m_productAlarm.Field->setEnabled(true);
            ShowLevelAlarm(m_productAlarm.Field, p.SensorAlarm(t, x));
            return TStep::End;
        case TStep::SensorPositions:
            ShowSensorPositions(p.TempProfile(t, x));
            return TStep::SensorTemperatures;
        case TStep::SensorTemperatures:
            ShowSensorTemperatures(p.TempProfile(t, x));
            return TStep::End;
        case TStep::ProductLevel:
            m_productLevel.Field->SetNumber(sensorForms ? p.SensorLevel(t, x) : p.ProductLevel(t));
            return TStep::WaterLevel;
        case TStep::WaterLevel:
            // The chain WaterLevel through Ullage shows 0 in any field that is disabled, whatever
            // the answer.
            ShowIfEnabled(m_waterLevel.Field, p.WaterLevel(t));
            return TStep::ProductTemperature;
        case TStep::ProductTemperature:
            ShowIfEnabled(m_productTemp.Field, p.ProductTemperature(t));
            return TStep::RealVolume;
        case TStep::RealVolume:
            ShowIfEnabled(m_realVolume.Field, p.RealVolume(t));
            return TStep::CompVolume;
        case TStep::CompVolume:
            ShowIfEnabled(m_compVolume.Field, p.CompensatedVolume(t));
            return TStep::Ullage;
        case TStep::Ullage:
            ShowIfEnabled(m_freeVolume.Field, p.Ullage(t));
            // Old firmware, and the TAMO-Stick on any firmware, read separate product and water
            // alarms. All other kinds on newer firmware read one sensor alarm bit set. Example: an
            // interstitial probe with sensor forms goes to SensorAlarm.
            return !sensorForms || x == ProbeTamoStick ? TStep::ProductAlarm : TStep::SensorAlarm;
        case TStep::ProductAlarm:
            m_productAlarm.Field->setEnabled(true);
            ShowLevelAlarm(m_productAlarm.Field, p.ProductAlarm(t));
            return TStep::WaterAlarm;
        case TStep::WaterAlarm:
            m_waterAlarm.Field->setEnabled(true);
            ShowWaterAlarm(p.WaterAlarm(t));
            return AfterAlarms();
        case TStep::SensorAlarm:
            ShowSensorAlarm(p.SensorAlarm(t, x));
            return AfterAlarms();
        case TStep::DensityPosition: {
            TfrmDichteDisplay* display = DensityDisplay();
            const int position = p.DensityPosition(t, m_densityIndex);
            // Position 0 means no meter at this index. Its group is greyed and cleared, and the
            // other meter is tried without reading any density values.
            if (position == 0) {
                display->SetDisplayEnabled(false);
                display->Clear();
                return NextDensity();
            }
            display->SetDisplayEnabled(true);
            display->SetPosition(position);
            return TStep::Density;
        }
        case TStep::Density:
            DensityDisplay()->SetDensity(p.Density(t, m_densityIndex));
            return TStep::CompDensity;
        case TStep::CompDensity:
            DensityDisplay()->SetCompDensity(p.CompDensity(t, m_densityIndex));
            return TStep::DensityTemperature;
        case TStep::DensityTemperature:
            DensityDisplay()->SetTemperature(p.DensityTemperature(t, m_densityIndex));
            return TStep::DensityAlarm;
        case TStep::DensityAlarm:
            DensityDisplay()->SetAlarm(p.DensityAlarm(t, m_densityIndex));
            // Set after the value so a row greyed by an earlier refusal shows the new alarm.
            DensityDisplay()->SetAlarmAvailable(true);
            return NextDensity();
        case TStep::Idle:
        case TStep::Restart:
        case TStep::End:
            break;
    }
    // The non-request steps end the cycle.
    return TStep::End;
}

// Battery and field strength, where the terminal kind and the firmware have them.
TStep TfrmAktuelleMesswerte::AfterStatus() {
    const int x = m_kind;
    if (x == ProbeTamoStick && !AtLeast(FirmwareGate::SensorRadio))
        return TStep::Battery;
    if ((AtLeast(FirmwareGate::SensorRadio) && x <= ProbeLomsTank) ||
        (x == ProbeSludge && AtLeast(FirmwareGate::SludgeRadio)))
        return TStep::Battery;
    DisableRadioBars();
    return TStep::DataAge;
}

// LOMS kinds go to their values on any firmware. The other special kinds do so only from their
// firmware gate; below it, and for all other kinds, the level series follows.
TStep TfrmAktuelleMesswerte::AfterDataAge() const {
    const int x = m_kind;
    if (x == ProbeLomsPipe || x == ProbeLomsTank)
        return TStep::LomsData;
    if (x == ProbeSludge && AtLeast(FirmwareGate::Sludge))
        return TStep::SludgeData;
    if (x == ProbePressure && AtLeast(FirmwareGate::Pressure))
        return TStep::PressureType;
    if (x == ProbeStickTemp && AtLeast(FirmwareGate::MultiPoint))
        return TStep::SensorPositions;
    return TStep::ProductLevel;
}

// Only a TAMO-Stick carries density meters.
TStep TfrmAktuelleMesswerte::AfterAlarms() {
    // Other kinds have no density meters, so the cycle ends after their alarms.
    if (m_kind != ProbeTamoStick)
        return TStep::End;
    m_densityIndex = kProductDensity;
    return TStep::DensityPosition;
}

// Walks product, then sump, then End. With index 1, it sets 0 and asks for DensityPosition; with
// index 0, it returns End.
TStep TfrmAktuelleMesswerte::NextDensity() {
    if (m_densityIndex != kProductDensity)
        return TStep::End;
    m_densityIndex = kSumpDensity;
    return TStep::DensityPosition;
}

void TfrmAktuelleMesswerte::EndCycle() {
    // Idle marks the cycle as finished, so stray answers are ignored and StartReading sends at
    // once.
    m_step = TStep::Idle;
    // Armed before the host hears of it, so that a host that leaves the page meanwhile stops it.
    tmrRefresh->start();
    ReportTransferDone();
}

void TfrmAktuelleMesswerte::FailCycle(int error) {
    // Unlike EndCycle, the timer is not armed here.
    m_step = TStep::Idle;
    // Polling pauses while the host shows the failure; it goes on with ResumeAfterFailure, or with a
    // new StartReading after Retry. Polling on beneath the message would only report the same fault
    // again and again.
    ReportProtocolError(error);
}
