/*
 * Shows and edits a control unit's communication address, the special function of its service port
 * with the port parameters, and the probe protocol, each enabled only from the firmware gate it
 * needs. A read cycle runs ReadAddress, then ReadSlaveProto and ReadServicePort when the
 * service-port gate is met, then ReadProbeProto when the probe gate is met. A write cycle takes
 * the same order but skips each value that is unavailable, unselected or unconvertible. Every
 * answer stores the unit's value in an m_unit field and shows it, and DiffersFromUnit compares the
 * controls against those fields to decide when a change is reported. A probe-protocol write that
 * the unit answers with a reset ends in the ResetWait step and its wait dialog.
 */
#include "FrameMessauswErweitert.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "FormEditComSettings.h"
#include "FormWaitTime.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitSettingsEdits.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {

// The special functions of the service port from firmware 3.15 on, after "deactivated" (value 0).
struct TSlaveProtoEntry {
    int Value;
    const char* Suffix;
};
// Value is stored as the item data of cmbxSlaveProto, so SlaveProtoValue returns it whatever the
// item's position; the suffix is appended as it stands to the translated "Protokoll" text.
constexpr TSlaveProtoEntry kSlaveProtos[] = {
    {1, " $Att[cr]"}, {2, " Htt[cr][lf]"}, {3, " [soh]i201tt"}, {4, " H0t[cr]"}, {5, " [soh]i201tt[etx]"},
};
// Value of the "deaktiviert" item, which is always the first in the list; a unit below the
// service-port gate is shown this value.
constexpr int kSlaveProtoOff = 0;

// Position i of the probe protocol list carries value i + 1.
constexpr const char* kProbeProtoKeys[] = {"oldASCIIProbeProtocol-1", "binaryProbeProtocol-2",
                                           "binaryProbeProtocol-3"};
// SelectProbeProto maps value v to index v - 1 and ProbeProtoValue maps it back: 3 gives index 2,
// while any value outside 1..3 gives index -1, an empty box.
constexpr int kFirstProbeProto = 1;
constexpr int kLastProbeProto = 3;

QComboBox* MakeList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    // The box widens to fit its longest translated entry.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

}  // namespace

using TStep = TfrmMawErweitertFrame::TStep;
using TCycle = TfrmMawErweitertFrame::TCycle;

TfrmMawErweitertFrame::TfrmMawErweitertFrame(QWidget* parent) : TCyclePage(parent) {
    setObjectName(QStringLiteral("frmMawErweitert"));
    CreateControls();

    // A replaceable function member that edits the settings text in place; a false result leaves
    // the field as it was.
    EditPortSettings = [this](const QString& caption, QString& settings) {
        return EditComSettings(caption, settings, this);
    };

    // A language change refills both lists in the new language.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RebuildLists(); });
    m_translation->Apply();
    // Builds the lists for the first time and sets the enabled states. It must follow the
    // translation setup because RebuildLists reads the translated texts.
    SetFirmwareVersion(m_firmwareVersion);
}

TfrmMawErweitertFrame::~TfrmMawErweitertFrame() {
    // The address field may lose the focus while the frame is torn down.
    disconnect(pbnedtKomAdresse, nullptr, this, nullptr);
}

void TfrmMawErweitertFrame::CreateControls() {
    lblKomAdresse = MakeLabel(this, "lblKomAdresse");
    pbnedtKomAdresse = new TNumberEdit(kAddressDigits, this);
    pbnedtKomAdresse->setObjectName(QStringLiteral("pbnedtKomAdresse"));
    lblSlaveProto1 = MakeLabel(this, "lblSlaveProto1");
    lblSlaveProto2 = MakeLabel(this, "lblSlaveProto2");
    lblSlaveProto3 = MakeLabel(this, "lblSlaveProto3");
    cmbxSlaveProto = MakeList(this, "cmbxSlaveProto");
    lblServicePortParam = MakeLabel(this, "lblServicePortParam");
    pbedtServicePortParam = new TPortParamsField(this);
    pbedtServicePortParam->setObjectName(QStringLiteral("pbedtServicePortParam"));
    spdbtnServicePortEdit = MakeEditButton(this, QStringLiteral("spdbtnServicePortEdit"));
    lblProbeProto = MakeLabel(this, "lblProbeProto");
    cmbxProbeProto = MakeList(this, "cmbxProbeProto");

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblKomAdresse, 0, 0);
    grid->addWidget(pbnedtKomAdresse, 0, 1, Qt::AlignLeft);
    // "Special function of service port" above "(e.g. Slave-ATG)", the colon at the right.
    auto* slaveCaption = new QGridLayout;
    slaveCaption->setSpacing(0);
    slaveCaption->addWidget(lblSlaveProto1, 0, 0);
    slaveCaption->addWidget(lblSlaveProto2, 1, 0);
    slaveCaption->addWidget(lblSlaveProto3, 0, 1, 2, 1, Qt::AlignVCenter);
    slaveCaption->setColumnStretch(0, 1);
    grid->addLayout(slaveCaption, 1, 0);
    grid->addWidget(cmbxSlaveProto, 1, 1);
    grid->addWidget(lblServicePortParam, 2, 0);
    auto* servicePort = new QHBoxLayout;
    servicePort->addWidget(pbedtServicePortParam, 1);
    servicePort->addWidget(spdbtnServicePortEdit);
    grid->addLayout(servicePort, 2, 1);
    grid->addWidget(lblProbeProto, 3, 0);
    grid->addWidget(cmbxProbeProto, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);

    // textEdited and activated come only from the user, so values filled in by code report no
    // change by themselves.
    connect(pbnedtKomAdresse, &QLineEdit::textEdited, this, &TfrmMawErweitertFrame::CheckForChanges);
    // Leaving the field pulls an address that is too high down to the limit.
    connect(pbnedtKomAdresse, &QLineEdit::editingFinished, this, &TfrmMawErweitertFrame::AddressLeft);
    connect(cmbxSlaveProto, &QComboBox::activated, this, &TfrmMawErweitertFrame::CheckForChanges);
    connect(cmbxProbeProto, &QComboBox::activated, this, &TfrmMawErweitertFrame::CheckForChanges);
    connect(pbedtServicePortParam, &TPortParamsField::EditRequested, this,
            &TfrmMawErweitertFrame::EditServicePortParams);
    connect(spdbtnServicePortEdit, &QToolButton::clicked, this,
            &TfrmMawErweitertFrame::EditServicePortParams);
}

QString TfrmMawErweitertFrame::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

// ---------------------------------------------------------------------------------------------
// Lists

void TfrmMawErweitertFrame::AddSlaveProto(int value, const QString& text) {
    // The list holds at most kMaxSlaveProto entries, and one more throws. Adding entries to
    // kSlaveProtos therefore needs a matching limit.
    if (cmbxSlaveProto->count() >= kMaxSlaveProto)
        throw Exception(QStringLiteral("Implementation Error: Increase cMaxSlaveProto"));
    cmbxSlaveProto->addItem(text, value);
}

// In the active language; a selection survives the rebuild.
void TfrmMawErweitertFrame::RebuildLists() {
    // Values are kept rather than indexes, because the item positions change when the firmware
    // gate adds or drops the protocol entries. The blockers keep list signals away while the lists
    // are emptied and refilled.
    const int slaveProto = SlaveProtoValue();
    const int probeProto = ProbeProtoValue();
    const QSignalBlocker slaveBlocker(cmbxSlaveProto);
    const QSignalBlocker probeBlocker(cmbxProbeProto);
    cmbxSlaveProto->clear();
    AddSlaveProto(kSlaveProtoOff, Text("deaktiviert"));
    // Below the gate only "deaktiviert" exists, so a kept value from 1 to 5 finds no item and the
    // box stays empty.
    if (AtLeast(FirmwareGate::ServicePortFunction)) {
        for (const TSlaveProtoEntry& entry : kSlaveProtos)
            AddSlaveProto(entry.Value, Text("Protokoll") + QLatin1String(entry.Suffix));
    }
    cmbxProbeProto->clear();
    for (const char* key : kProbeProtoKeys) cmbxProbeProto->addItem(Text(key));
    SelectSlaveProto(slaveProto);
    SelectProbeProto(probeProto);
}

void TfrmMawErweitertFrame::SelectSlaveProto(int value) {
    const QSignalBlocker blocker(cmbxSlaveProto);
    // A value without an item, such as a function the unit reports that the list lacks, gives
    // index -1 and an empty box.
    cmbxSlaveProto->setCurrentIndex(cmbxSlaveProto->findData(value));
}

void TfrmMawErweitertFrame::SelectProbeProto(int value) {
    const QSignalBlocker blocker(cmbxProbeProto);
    const bool known = value >= kFirstProbeProto && value <= kLastProbeProto;
    cmbxProbeProto->setCurrentIndex(known ? value - kFirstProbeProto : -1);
}

int TfrmMawErweitertFrame::SlaveProtoValue() const {
    const int index = cmbxSlaveProto->currentIndex();
    // An empty box yields kNoSelection, which the write cycle and DiffersFromUnit both skip.
    return index < 0 ? kNoSelection : cmbxSlaveProto->itemData(index).toInt();
}

int TfrmMawErweitertFrame::ProbeProtoValue() const {
    const int index = cmbxProbeProto->currentIndex();
    return index < 0 ? kNoSelection : index + kFirstProbeProto;
}

int TfrmMawErweitertFrame::HighestAddress() const {
    // The allowed address range depends on the firmware gate; AddressLeft and BeforeWriting both
    // clamp to this limit.
    return AtLeast(FirmwareGate::WideAddress) ? kMaxWideAddress : kMaxNarrowAddress;
}

// ---------------------------------------------------------------------------------------------
// Page operations that are not cycles

void TfrmMawErweitertFrame::SetFirmwareVersion(double version) {
    m_firmwareVersion = version;
    // RebuildLists restores the old selection, so the forced values below must come after it to
    // take effect.
    RebuildLists();
    if (!AtLeast(FirmwareGate::ServicePortFunction)) {
        // Below the gate, the page shows the function as off with no parameters.
        SelectSlaveProto(kSlaveProtoOff);
        pbedtServicePortParam->clear();
    }
    if (!AtLeast(FirmwareGate::ProbeProtocol))
        SelectProbeProto(kNoSelection);
    UpdateControls();
}

void TfrmMawErweitertFrame::ShowNothingRead(bool zeroAddress) {
    // The flag chooses between an address of 0 and an empty field. With the service-port gate the
    // function box is emptied, and below it the function is shown as off.
    if (zeroAddress)
        pbnedtKomAdresse->SetValue(0);
    else
        pbnedtKomAdresse->clear();
    SelectSlaveProto(AtLeast(FirmwareGate::ServicePortFunction) ? kNoSelection : kSlaveProtoOff);
    pbedtServicePortParam->clear();
    SelectProbeProto(kNoSelection);
    UpdateControls();
}

// ---------------------------------------------------------------------------------------------
// Editing

void TfrmMawErweitertFrame::AddressLeft() {
    // An empty field counts as 0 and is never clamped. CheckForChanges is called here because a
    // value set by code raises no textEdited.
    if (pbnedtKomAdresse->isEnabled() && pbnedtKomAdresse->IntValue().value_or(0) > HighestAddress()) {
        pbnedtKomAdresse->SetValue(HighestAddress());
        CheckForChanges();
    }
}

void TfrmMawErweitertFrame::EditServicePortParams() {
    // The editor does not open without a protocol or editor, or while the button is disabled (page
    // busy, values not valid, or firmware below the gate).
    if (!Protocol() || !EditPortSettings || !spdbtnServicePortEdit->isEnabled())
        return;
    QString settings = pbedtServicePortParam->text();
    // A cancelled dialog leaves both the text and the page's change state as they were.
    if (!EditPortSettings(Text("Service-Schnittstelle"), settings))
        return;
    pbedtServicePortParam->setText(settings);
    CheckForChanges();
}

// A special function or probe protocol the list does not know counts as unchanged until one is chosen.
bool TfrmMawErweitertFrame::DiffersFromUnit() const {
    // The address counts only if the unit answered it; an empty field compares as 0.
    if (m_addressAvailable && pbnedtKomAdresse->IntValue().value_or(0) != m_unitAddress)
        return true;
    if (AtLeast(FirmwareGate::ServicePortFunction)) {
        const int slaveProto = SlaveProtoValue();
        if (slaveProto != kNoSelection && slaveProto != m_unitSlaveProto)
            return true;
        // The parameters are compared as text, so a rewording that means the same settings also
        // counts as a change.
        if (pbedtServicePortParam->text() != m_unitServicePortText)
            return true;
    }
    const int probeProto = ProbeProtoValue();
    return AtLeast(FirmwareGate::ProbeProtocol) && probeProto != kNoSelection &&
           probeProto != m_unitProbeProto;
}

void TfrmMawErweitertFrame::CheckForChanges() {
    // Nothing is reported while a cycle runs or before the values are valid.
    if (Idle() && ValuesValid() && DiffersFromUnit())
        ReportValueChanged();
}

void TfrmMawErweitertFrame::UpdateControls() {
    const bool editing = Idle() && ValuesValid();
    const bool slaveProto = AtLeast(FirmwareGate::ServicePortFunction);
    const bool probeProto = AtLeast(FirmwareGate::ProbeProtocol);
    // The label stays enabled until the values are valid, and then only if the unit has an
    // address.
    lblKomAdresse->setEnabled(m_addressAvailable || !ValuesValid());
    pbnedtKomAdresse->setEnabled(m_addressAvailable && editing);
    for (QLabel* label : {lblSlaveProto1, lblSlaveProto2, lblSlaveProto3, lblServicePortParam})
        label->setEnabled(slaveProto);
    cmbxSlaveProto->setEnabled(slaveProto && editing);
    pbedtServicePortParam->setEnabled(slaveProto && editing);
    spdbtnServicePortEdit->setEnabled(slaveProto && editing);
    lblProbeProto->setEnabled(probeProto);
    cmbxProbeProto->setEnabled(probeProto && editing);
}

// ---------------------------------------------------------------------------------------------
// Steps

void TfrmMawErweitertFrame::BeforeWriting() {
    // A value typed without leaving the field is pulled into range here as well.
    if (m_addressAvailable)
        pbnedtKomAdresse->Clamp(0, HighestAddress());
}

QString TfrmMawErweitertFrame::NothingReadText() const {
    return Text("NothingRead");
}

TStep TfrmMawErweitertFrame::FirstStep(TCycle cycle) {
    if (cycle == TCycle::Reading)
        return TStep::ReadAddress;
    // A unit that refused the address starts its write at the service-port decision instead.
    return m_addressAvailable ? TStep::WriteAddress : AfterAddressWritten();
}

// A unit without an address of its own.
std::optional<TStep> TfrmMawErweitertFrame::TakeRefusal(TStep step, int error) {
    // Only NotSupported on ReadAddress is handled here; every other refusal goes back to the host
    // as a failure. The read chain then continues without the address.
    if (step != TStep::ReadAddress || error != ResultCode::NotSupported)
        return std::nullopt;
    m_addressAvailable = false;
    m_unitAddress = 0;
    pbnedtKomAdresse->SetValue(0);
    return AfterAddress();
}

void TfrmMawErweitertFrame::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadAddress:
            return p.ReadCommAdress();
        case TStep::ReadSlaveProto:
            return p.ReadServicePortProto();
        case TStep::ReadServicePort:
            return p.ReadServicePortParams();
        case TStep::ReadProbeProto:
            return p.ReadProbeProtocolType();
        case TStep::WriteAddress:
            // An empty field is sent as 0.
            return p.WriteCommAdress(pbnedtKomAdresse->IntValue().value_or(0));
        case TStep::WriteSlaveProto:
            // AfterAddressWritten chooses this step only when an entry is selected.
            return p.WriteServicePortProto(SlaveProtoValue());
        case TStep::WriteServicePort:
            // AfterSlaveProtoWritten fills m_servicePortToWrite just before it chooses this step.
            return p.WriteServicePortParams(m_servicePortToWrite);
        case TStep::WriteProbeProto:
            return p.WriteProbeProtocolType(ProbeProtoValue());
        case TStep::Idle:
        case TStep::Restart:
        case TStep::ResetWait:
        case TStep::End:
            break;
    }
    throw Exception(QStringLiteral("Implementation Error (Request)."));
}

TStep TfrmMawErweitertFrame::TakeAnswer(TStep step) {
    const TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadAddress:
        case TStep::WriteAddress:
            m_addressAvailable = true;
            // A write answer is handled like a read: the field shows the address the unit gives
            // back, and the stored value follows it.
            m_unitAddress = p.CommAdress();
            pbnedtKomAdresse->SetValue(m_unitAddress);
            return step == TStep::ReadAddress ? AfterAddress() : AfterAddressWritten();
        case TStep::ReadSlaveProto:
        case TStep::WriteSlaveProto:
            m_unitSlaveProto = p.ServicePortProto();
            SelectSlaveProto(m_unitSlaveProto);
            return step == TStep::ReadSlaveProto ? TStep::ReadServicePort : AfterSlaveProtoWritten();
        case TStep::ReadServicePort:
        case TStep::WriteServicePort:
            // The stored text is the unit's parameters in display form, which makes a later
            // DiffersFromUnit comparison like for like.
            m_unitServicePortText = PortParamsText(p.ServicePortParams());
            pbedtServicePortParam->setText(m_unitServicePortText);
            return step == TStep::ReadServicePort ? AfterServicePort() : AfterServicePortWritten();
        case TStep::ReadProbeProto:
            m_unitProbeProto = p.ProbeProtocolType();
            SelectProbeProto(m_unitProbeProto);
            return TStep::End;
        case TStep::WriteProbeProto:
            m_unitProbeProto = p.ProbeProtocolType();
            SelectProbeProto(m_unitProbeProto);
            // The flag is kept so that ResetWait is chosen; the host then calls ShowDeferred for
            // it.
            m_resetSeen = p.ResetSeen();
            return m_resetSeen ? TStep::ResetWait : TStep::End;
        case TStep::Idle:
        case TStep::Restart:
        case TStep::ResetWait:
        case TStep::End:
            break;
    }
    return TStep::End;
}

TStep TfrmMawErweitertFrame::AfterAddress() const {
    if (AtLeast(FirmwareGate::ServicePortFunction))
        return TStep::ReadSlaveProto;
    return AfterServicePort();
}

TStep TfrmMawErweitertFrame::AfterServicePort() const {
    return AtLeast(FirmwareGate::ProbeProtocol) ? TStep::ReadProbeProto : TStep::End;
}

// A special function the list does not know is left as the unit has it.
TStep TfrmMawErweitertFrame::AfterAddressWritten() {
    // With no selection, the unit keeps its special function and the chain moves on.
    if (AtLeast(FirmwareGate::ServicePortFunction) && SlaveProtoValue() != kNoSelection)
        return TStep::WriteSlaveProto;
    return AfterSlaveProtoWritten();
}

// The parameters are sent when their text converts.
TStep TfrmMawErweitertFrame::AfterSlaveProtoWritten() {
    if (AtLeast(FirmwareGate::ServicePortFunction)) {
        // Text that does not convert sends no parameters, and nothing is reported about it.
        if (const std::optional<TPortParams> params = ParsePortParamsText(pbedtServicePortParam->text())) {
            m_servicePortToWrite = *params;
            return TStep::WriteServicePort;
        }
    }
    return AfterServicePortWritten();
}

// The probe protocol may restart the unit: it is written only when it changed.
TStep TfrmMawErweitertFrame::AfterServicePortWritten() const {
    const int probeProto = ProbeProtoValue();
    // For example, with the unit on 2 and the list on 3, WriteProbeProto follows; with the list on
    // 2, the cycle ends.
    if (AtLeast(FirmwareGate::ProbeProtocol) && probeProto > 0 && probeProto != m_unitProbeProto)
        return TStep::WriteProbeProto;
    return TStep::End;
}

// The unit restarts after a new probe protocol: nothing more happens until it is back.
void TfrmMawErweitertFrame::ShowDeferred(TStep step) {
    // Only ResetWait defers anything: the dialog waits while the unit restarts.
    if (step == TStep::ResetWait)
        RunResetWaitDialog(this);
}
