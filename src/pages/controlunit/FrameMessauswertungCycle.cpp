// The read and write cycles of the control unit page: one request at a time, each sent when the
// answer to the one before has arrived. What a cycle holds depends on the firmware and on what the
// unit refused.
#include <QCheckBox>
#include <QLineEdit>

#include "FormWaitTime.h"
#include "FrameMessauswertung.h"
#include "TamoDomain.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitMessageDialogs.h"
#include "unitSettingsEdits.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {

// Divisor that splits a count of hundredths into the major and the minor number.
constexpr int kHundredths = 100;

// 4.26 -> "4.26", 4.07 -> "4.7", 4.00 -> "4.0": the minor number as a whole number.
QString RequiredVersionText(double version) {
    // For 5.10 the count is 510: 510 / 100 gives 5 and 510 % 100 gives 10, so the text is "5.10".
    const int hundredths = TFirmwareVersion::FromNumber(version).Hundredths();
    return QString::number(hundredths / kHundredths) + QLatin1Char('.') +
           QString::number(hundredths % kHundredths);
}

}  // namespace

using TStep = TfrmMessauswertung::TStep;
using TCycle = TfrmMessauswertung::TCycle;

// ---------------------------------------------------------------------------------------------
// The cycles around the steps

void TfrmMessauswertung::BeforeCycle() {
    // Clearing the scan state here keeps the probe search button off until ReadScanState answers
    // again in this read.
    if (Cycle() == TCycle::Reading) {
        // The read shows what the unit holds; edits not written are gone.
        m_hasEdits = false;
        m_scanStateReadable = false;
    }
    UpdateControls();
}

void TfrmMessauswertung::CycleSucceeded() {
    // Runs for a successful read or write; after a write the edits are in the unit.
    m_hasEdits = false;
}

void TfrmMessauswertung::CycleStateChanged() {
    UpdateControls();
    // The focus moves to the host code only once the cycle is idle again after the refusal
    // message; ShowDeferred sets the flag.
    if (Idle() && m_focusHostCode) {
        m_focusHostCode = false;
        pbnedtHostcode->setFocus();
    }
}

void TfrmMessauswertung::BeforeWriting() {
    // Cuts the host code and the timeout into range so that Request sends values the unit accepts.
    ClampEdits();
}

QString TfrmMessauswertung::NothingReadText() const {
    return Text("NothingRead");
}

// A read runs version, serial number, password state, access status, required version, host code,
// host port, extension port, RF mode, RF timeout and scan state, dropping steps the firmware
// lacks; a write runs serial number, host code, host port, extension port, RF mode, RF timeout and
// scan state.
TStep TfrmMessauswertung::FirstStep(TCycle cycle) {
    if (cycle == TCycle::Reading)
        return TStep::ReadVersion;
    // Only a serial number the user changed is written; one longer than the unit takes is never
    // editable.
    const bool serialNoChanged = SerialNoEditable() && pbedtSerialNo->text() != m_unitSerialNo;
    return serialNoChanged ? TStep::WriteSerialNo : TStep::WriteHostCode;
}

// Optional settings an older unit does not know are disabled instead of reported, and a host code it
// does not support is put back.
std::optional<TStep> TfrmMessauswertung::TakeRefusal(TStep step, int error) {
    // Each case accepts one error code only; any other code returns std::nullopt, as does any step
    // not listed.
    switch (step) {
        case TStep::ReadExtPort:
            // The extension port is refused with NotSupported, the two RF reads with
            // InvalidCommand.
            if (error != ResultCode::NotSupported)
                return std::nullopt;
            m_extPortAvailable = false;
            m_unitExtPort = false;
            chkbxErweiterungsPort->setChecked(false);
            return TStep::ReadRFMode;
        case TStep::ReadRFMode:
            if (error != ResultCode::InvalidCommand)
                return std::nullopt;
            m_rfModeAvailable = false;
            m_unitRFMode = false;
            chkbxRFMode->setChecked(false);
            return TStep::ReadRFTimeout;
        case TStep::ReadRFTimeout:
            if (error != ResultCode::InvalidCommand)
                return std::nullopt;
            m_rfTimeoutAvailable = false;
            // A unit without the timeout gets the minimum 1 as both stored and shown value, so the
            // field keeps a valid number.
            m_unitRFTimeout = kMinRFTimeout;
            pbnedtRFTimeout->SetValue(kMinRFTimeout);
            return TStep::ReadScanState;
        case TStep::WriteHostCode:
            if (error != ResultCode::InvalidParameter)
                return std::nullopt;
            // The code the unit still holds is taken from the protocol object and put back; the
            // cycle then pauses in HostCodeRefused for the message, and AfterDeferred goes on with
            // the host port as after a successful write.
            m_unitHostCode = Protocol()->HostCode();
            pbnedtHostcode->SetValue(m_unitHostCode);
            return TStep::HostCodeRefused;
        case TStep::ReadScanState:
        // Any error on the scan state returns End and leaves the probe search button disabled.
        case TStep::WriteScanState:
            // Without a readable scan state there is no probe search; nothing to report.
            m_scanStateReadable = false;
            return TStep::End;
        default:
            return std::nullopt;
    }
}

// ---------------------------------------------------------------------------------------------
// Sending

void TfrmMessauswertung::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadVersion:
            return p.ReadVersionInfo();
        case TStep::ReadSerialNo:
            return p.ReadSerialNo();
        case TStep::ReadPasswordActive:
            return p.ReadPasswordActive();
        case TStep::ReadAccessStatus:
            return p.ReadAccessStatus();
        case TStep::ReadRequiredVersion:
            return p.ReadRequiredVersion();
        case TStep::ReadHostCode:
            return p.ReadHostCode();
        case TStep::ReadHostPort:
        // RefreshHostPort sends the same read as ReadHostPort, to show the unit's own parameters
        // after the tick was cleared.
        case TStep::RefreshHostPort:
            return p.ReadHostPortParams();
        case TStep::ReadExtPort:
            return p.ReadExtPortFlag();
        case TStep::ReadRFMode:
            return p.ReadRFModeFlag();
        case TStep::ReadRFTimeout:
            return p.ReadRFTimeout();
        case TStep::ReadScanState:
        // A write ends with a read of the scan state, which decides whether the probe search can
        // run.
        case TStep::WriteScanState:
            return p.ReadScanState();
        case TStep::WriteSerialNo:
            return p.WriteSerialNo(pbedtSerialNo->text());
        case TStep::WriteHostCode:
            // Kept for the refusal message; an empty field sends 0.
            m_sentHostCode = pbnedtHostcode->IntValue().value_or(0);
            return p.WriteHostCode(m_sentHostCode);
        case TStep::WriteHostPort:
            return p.WriteHostPortParams(m_hostPortToWrite);
        case TStep::WriteExtPort:
            return p.WriteExtPortFlag(chkbxErweiterungsPort->isChecked() ? 1 : 0);
        case TStep::WriteRFMode:
            return p.WriteRFModeFlag(chkbxRFMode->isChecked() ? 1 : 0);
        case TStep::WriteRFTimeout:
            // An empty field sends the minimum 1.
            return p.WriteRFTimeout(pbnedtRFTimeout->IntValue().value_or(kMinRFTimeout));
        // These steps send nothing; reaching Request with one of them is an implementation error.
        case TStep::Idle:
        case TStep::Restart:
        case TStep::HostCodeRefused:
        case TStep::ResetWait:
        case TStep::End:
            break;
    }
    throw Exception(QStringLiteral("Implementation Error (Request)."));
}

// ---------------------------------------------------------------------------------------------
// Answers

TStep TfrmMessauswertung::TakeAnswer(TStep step) {
    const TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadVersion:
            pbedtHardwareVersion->setText(p.VersionText().trimmed());
            // Two decimals always, e.g. 4.2 is shown as "4.20".
            pbedtSoftwareVersion->setText(QString::number(p.SoftwareVersion(), 'f', 2));
            return AfterVersion();
        case TStep::ReadSerialNo:
        case TStep::WriteSerialNo:
            // After either the read or the write, the protocol object's serial number becomes the
            // unit's value, and editability is worked out again from its length.
            m_unitSerialNo = p.SerialNo();
            pbedtSerialNo->setText(m_unitSerialNo);
            ApplySerialNoEditing();
            return step == TStep::ReadSerialNo ? AfterSerialNo() : TStep::WriteHostCode;
        case TStep::ReadPasswordActive:
            // The password state stays in the protocol object until TakeLock reads it together
            // with the access status.
            return TStep::ReadAccessStatus;
        case TStep::ReadAccessStatus:
            return TakeLock();
        case TStep::ReadRequiredVersion:
            pbedtMinSetupVersion->setText(RequiredVersionText(p.RequiredVersion()));
            return TStep::ReadHostCode;
        case TStep::ReadHostCode:
        case TStep::WriteHostCode:
            // After a write the host code the protocol object confirms becomes the unit's value
            // and the field's text.
            m_unitHostCode = p.HostCode();
            pbnedtHostcode->SetValue(m_unitHostCode);
            return step == TStep::ReadHostCode ? AfterHostCode() : AfterHostCodeWritten();
        case TStep::ReadHostPort:
            m_unitHostPortText = PortParamsText(p.HostPortParams());
            pbedtHostPortParam->setText(m_unitHostPortText);
            // Mode 'C' marks custom parameters, which sets the tick.
            m_unitCustomHostPort = p.HostPortParams().Mode == 'C';
            chkbxSpecialHostParam->setChecked(m_unitCustomHostPort);
            return TStep::ReadExtPort;
        case TStep::WriteHostPort:
        case TStep::RefreshHostPort:
            m_unitHostPortText = PortParamsText(p.HostPortParams());
            pbedtHostPortParam->setText(m_unitHostPortText);
            // After WriteHostPort the unit holds custom parameters; after RefreshHostPort, sent
            // only with the tick cleared, it does not, whatever Mode the answer carries.
            m_unitCustomHostPort = step == TStep::WriteHostPort;
            return AfterHostPortWritten();
        case TStep::ReadExtPort:
        case TStep::WriteExtPort:
            // An answer proves the unit knows the setting, so availability is set here and cleared
            // only by TakeRefusal.
            m_extPortAvailable = true;
            m_unitExtPort = p.ExtPortFlag() != 0;
            chkbxErweiterungsPort->setChecked(m_unitExtPort);
            return step == TStep::ReadExtPort ? TStep::ReadRFMode : AfterExtPortWritten();
        case TStep::ReadRFMode:
            m_rfModeAvailable = true;
            m_unitRFMode = p.RFModeFlag() != 0;
            chkbxRFMode->setChecked(m_unitRFMode);
            return TStep::ReadRFTimeout;
        case TStep::WriteRFMode:
            // WriteRFMode is sent only when RF mode is available, so availability is not set
            // again.
            m_unitRFMode = p.RFModeFlag() != 0;
            chkbxRFMode->setChecked(m_unitRFMode);
            m_resetSeen = p.ResetSeen();
            // The unit restarts: nothing more is sent until the restart is over.
            return m_resetSeen ? TStep::ResetWait : AfterRFModeWritten();
        case TStep::ReadRFTimeout:
        case TStep::WriteRFTimeout:
            // A write of the timeout is also an answer that proves the setting exists.
            m_rfTimeoutAvailable = true;
            m_unitRFTimeout = p.RFTimeout();
            pbnedtRFTimeout->SetValue(m_unitRFTimeout);
            return step == TStep::ReadRFTimeout ? TStep::ReadScanState : TStep::WriteScanState;
        case TStep::ReadScanState:
        case TStep::WriteScanState:
            m_scanStateReadable = true;
            return TStep::End;
        case TStep::Idle:
        case TStep::Restart:
        case TStep::HostCodeRefused:
        case TStep::ResetWait:
        case TStep::End:
            break;
    }
    return TStep::End;
}

TStep TfrmMessauswertung::TakeLock() {
    const TTamoServiceProtokoll& p = *Protocol();
    // No password gives the grey open lock; with a password an access status above 0 gives the
    // gold open lock, 0 or less the gold closed one.
    if (p.PasswordActive() == 0)
        ShowLock(TLock::GreyOpen);
    else
        ShowLock(p.AccessStatus() > 0 ? TLock::GoldOpen : TLock::GoldClosed);
    return TStep::ReadRequiredVersion;
}

TStep TfrmMessauswertung::AfterVersion() const {
    // Without the serial number gate the serial number and both password reads are skipped
    // together.
    return AtLeast(FirmwareGate::UnitSerialNo) ? TStep::ReadSerialNo : TStep::ReadRequiredVersion;
}

TStep TfrmMessauswertung::AfterSerialNo() const {
    return AtLeast(FirmwareGate::Passwords) ? TStep::ReadPasswordActive : TStep::ReadRequiredVersion;
}

TStep TfrmMessauswertung::AfterHostCode() const {
    // Older firmware has no host port step in the read cycle either.
    return AtLeast(FirmwareGate::CustomHostPort) ? TStep::ReadHostPort : TStep::ReadExtPort;
}

// Custom parameters are sent when their text converts; without the tick the unit's own parameters are
// read again.
TStep TfrmMessauswertung::AfterHostCodeWritten() {
    // Without the gate the write cycle skips the host port entirely.
    if (!AtLeast(FirmwareGate::CustomHostPort))
        return AfterHostPortWritten();
    if (!chkbxSpecialHostParam->isChecked()) {
        // The unit is taken to be back on its own parameters, which RefreshHostPort then shows.
        m_unitCustomHostPort = false;
        return TStep::RefreshHostPort;
    }
    const std::optional<TPortParams> params = ParsePortParamsText(pbedtHostPortParam->text());
    // Text that does not convert skips the host port, and the unit keeps its parameters.
    if (!params)
        return AfterHostPortWritten();
    m_hostPortToWrite = *params;
    return TStep::WriteHostPort;
}

TStep TfrmMessauswertung::AfterHostPortWritten() const {
    // The extension port is written only when the last read answered it.
    return m_extPortAvailable ? TStep::WriteExtPort : AfterExtPortWritten();
}

// The wireless mode may restart the unit: it is written only when it changed.
TStep TfrmMessauswertung::AfterExtPortWritten() const {
    // Unit off and box ticked writes RF mode; both off skips it, and with it the restart.
    if (m_rfModeAvailable && chkbxRFMode->isChecked() != m_unitRFMode)
        return TStep::WriteRFMode;
    return AfterRFModeWritten();
}

TStep TfrmMessauswertung::AfterRFModeWritten() const {
    // The scan state is read last in every write cycle, with or without a timeout.
    return m_rfTimeoutAvailable ? TStep::WriteRFTimeout : TStep::WriteScanState;
}

// After the protocol callback has returned: the message about a refused host code, or the wait while
// the unit restarts.
void TfrmMessauswertung::ShowDeferred(TStep step) {
    if (step == TStep::HostCodeRefused) {
        // The flag moves the focus to the host code once the cycle is idle again.
        m_focusHostCode = true;
        ShowPlainMessage(Text("Der Hostcomputer-Code") + QLatin1Char(' ') + QString::number(m_sentHostCode) +
                         QLatin1Char(' ') + Text("wird nicht unterstützt"));
    } else if (step == TStep::ResetWait) {
        RunResetWaitDialog(this);
    }
}

TStep TfrmMessauswertung::AfterDeferred(TStep step) {
    // IsDeferred admits only these two steps: HostCodeRefused resumes at the host port, ResetWait
    // after the RF mode.
    return step == TStep::HostCodeRefused ? AfterHostCodeWritten() : AfterRFModeWritten();
}
