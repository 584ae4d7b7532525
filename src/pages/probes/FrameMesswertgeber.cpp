/*
 * Builds the probes page: its labelled rows of fields, the alarm and density buttons, and the
 * wiring of each editor to the editing handlers. Firmware version and terminal kind together
 * decide three things: which product qualities and data sources the lists offer, the digits and
 * ranges of the number fields, and which fields are cleared or enabled. SetFirmwareVersion and
 * SetTerminalKind set m_shownTank to -1, so Editable stays false until a cycle succeeds again.
 * ApplyLayoutRule ends in ApplyKindTexts, which refreshes the captions and then calls
 * UpdateControls; UpdateControls is the one place that sets the enabling. The product list and
 * ShowQualityCode share m_shownQualityCode and m_keptQualityCode to keep an unoffered code
 * visible.
 */
#include "FrameMesswertgeber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <array>
#include <span>

#include "FormFreieProdQualitaet.h"
#include "FormMudLayerSupp.h"
#include "unitNumberEdit.h"
#include "unitProductQuality.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {

// One offered data source: the code that is sent and compared, the translation key of its caption,
// and the firmware gate from which FillDataSourceList offers it.
struct TDataSourceEntry {
    int Code;
    const char* Key;
    TFirmwareVersion OfferedFrom;
};
constexpr std::array kDataSources{
    TDataSourceEntry{1, "TAMO-Stick", {}},
    TDataSourceEntry{2, "Hilfs-Tankinhaltmessung", FirmwareGate::DataSource},
};
// Fails the build if more sources are listed than the page allows (cMaxDataSource, 4).
static_assert(kDataSources.size() <= TfrmMesswertgeber::cMaxDataSource,
              "Implementation Error: Increase cMaxDataSource");
// Matches the code of the second data source entry; when it is selected, ApplyLabelRule gives the
// serial-number row the tank-number caption.
constexpr int kSlaveAtg = 2;

// Indexed by the type number the unit reports; index 0 is the "no type" entry, which ShowStickType
// shows as an empty field.
constexpr std::array kStickTypes{"", "TAMO-Stick Basic", "TAMO-Stick Standard", "TAMO-Stick Advanced"};
constexpr std::array kPressureSensorTypes{"", "DRK-V", "DRK-L", "DRK-T"};

// What a text field needs beside its text: frame and inner margins.
constexpr int kTextFieldPadding = 16;
// Serial-number digits below the SensorRequests gate; the two longer widths follow the later gates
// in ApplyFirmwareLimits.
constexpr int kShortSerialNoDigits = 5;
constexpr int kSensorSerialNoDigits = 6;
constexpr int kNarrowSerialNoDigits = 7;
// Fixed-offset digits used when neither the WideProbeOffset gate nor the stick-temperature kind
// applies.
constexpr int kNarrowProbeOffsetDigits = 3;
constexpr int kWideProbeOffsetDigits = 4;
// The product code field takes three digits; its exit check pulls them into what the unit takes.
constexpr int kProductCodeFieldMaximum = 999;

// Product names as the request line carries them; Enter does nothing in the field.
class TProductNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Returning Invalid makes the line edit reject the keystroke or paste, so the field only ever
    // holds a name that IsSendableProductName accepts.
    State validate(QString& input, int& position) const override {
        Q_UNUSED(position);
        return IsSendableProductName(input) ? Acceptable : Invalid;
    }
};

class TProductNameEdit : public QLineEdit {
public:
    // Caps the length at what the unit keeps; the validator is parented to the field, so Qt
    // deletes it with the field.
    explicit TProductNameEdit(QWidget* parent) : QLineEdit(parent) {
        setMaxLength(kMaxProductNameLength);
        setValidator(new TProductNameValidator(this));
    }

protected:
    // Accepting the event without passing it on means neither QLineEdit's own Return handling nor
    // a parent's default button reacts to Enter in this field.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// The label is parented to `parent`, so Qt deletes it with the page.
QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

TNumberEdit* MakeNumberEdit(QWidget* parent, const char* name, int digits) {
    auto* edit = new TNumberEdit(digits, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

}  // namespace

// Order matters: the editors must exist before ConnectEditors, and the translation object must
// exist before SetFirmwareVersion, because FillDataSourceList asks it for captions. The final call
// applies the lists, limits and layout for the default firmware 1.0.
TfrmMesswertgeber::TfrmMesswertgeber(QWidget* parent) : TCyclePage(parent) {
    setObjectName(QStringLiteral("frmMesswertgeber"));
    CreateControls();
    m_wizard = new TfrmFreieProdQualitaet(this);
    // A wizard edit counts as a change only while the page shows this terminal's values and no
    // cycle runs.
    m_wizard->OnWizardModified = [this] {
        if (Editable())
            ReportValueChanged();
    };
    // The default mud-layer runner; because the member is public, a host may replace it, and
    // UpdateControls enables the checkbox only while it is set.
    RunMudLayer = [this](TTamoServiceProtokoll* protocol, int tank, int& mudLayer) {
        return RunMudLayerDialog(this, protocol, tank, mudLayer);
    };
    ConnectEditors();
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    SetFirmwareVersion(m_firmwareVersion);
}

TfrmMesswertgeber::~TfrmMesswertgeber() {
    // A field that loses the focus while the page is torn down reports "left" to a page that is gone.
    for (QLineEdit* field : findChildren<QLineEdit*>()) disconnect(field, nullptr, this, nullptr);
}

void TfrmMesswertgeber::CreateControls() {
    lblDataSource = MakeLabel(this, "lblDataSource");
    cmbxDataSource = new QComboBox(this);
    cmbxDataSource->setObjectName(QStringLiteral("cmbxDataSource"));
    cmbxDataSource->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    lblMwGeberSn = MakeLabel(this, "lblMwGeberSn");
    // Starts at five digits; ApplyFirmwareLimits widens this to six or seven with the firmware.
    pbnedtSerienNr = MakeNumberEdit(this, "pbnedtSerienNr", kShortSerialNoDigits);

    lblStickTyp = MakeLabel(this, "lblStickTyp");
    pbedtStickType = new QLineEdit(this);
    pbedtStickType->setObjectName(QStringLiteral("pbedtStickType"));
    // Display only: it shows the probe or sensor type read and is never sent.
    pbedtStickType->setReadOnly(true);
    pbedtStickType->setFocusPolicy(Qt::NoFocus);

    lblMwGeberEo = MakeLabel(this, "lblMwGeberEo");
    pbnedtEinbauOffset = MakeNumberEdit(this, "pbnedtEinbauOffset", kWideProbeOffsetDigits);
    lblMwGeberMm = MakeLabel(this, "lblMwGeberMm");

    lblProdSchwOff = MakeLabel(this, "lblProdSchwOff");
    // Signed because ApplyFirmwareLimits gives it a symmetric range, ±300 or ±999.
    pbnedtProdSchwOffset = MakeNumberEdit(this, "pbnedtProdSchwOffset", kFloatOffsetDigits + 1);
    pbnedtProdSchwOffset->SetDigits(kFloatOffsetDigits);
    pbnedtProdSchwOffset->SetSigned(true);
    lblProdSchwMm = MakeLabel(this, "lblProdSchwMm");

    lblMwGeberPq = MakeLabel(this, "lblMwGeberPq");
    cmbxProdQualitaet = new QComboBox(this);
    cmbxProdQualitaet->setObjectName(QStringLiteral("cmbxProdQualitaet"));
    cmbxProdQualitaet->setMaxVisibleItems(kVisibleProducts);
    cmbxProdQualitaet->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Opens the product wizard; UpdateControls enables it only while the freely configured quality
    // is selected.
    spdbtnProduktKonfig = new QToolButton(this);
    spdbtnProduktKonfig->setObjectName(QStringLiteral("spdbtnProduktKonfig"));
    spdbtnProduktKonfig->setText(QStringLiteral("..."));

    lblMwGeberPb = MakeLabel(this, "lblMwGeberPb");
    edtProdBezeichnung = new TProductNameEdit(this);
    edtProdBezeichnung->setObjectName(QStringLiteral("edtProdBezeichnung"));
    // Room for the longest name the unit keeps.
    edtProdBezeichnung->setMinimumWidth(edtProdBezeichnung->fontMetrics().horizontalAdvance(
        QString(kMaxProductNameLength + 2, QLatin1Char('W'))));

    lblMwGeberPc = MakeLabel(this, "lblMwGeberPc");
    // Holds the product code, or the sump ID for a dispenser sump terminal; ApplyFirmwareLimits
    // sets the digits and range for each.
    pbnedtProdCode = MakeNumberEdit(this, "pbnedtProdCode", kProductCodeDigits);

    lblMudSupress = MakeLabel(this, "lblMudSupress");
    chkbxMudSuppress = new QCheckBox(this);
    chkbxMudSuppress->setObjectName(QStringLiteral("chkbxMudSuppress"));
    // Read only and without focus: the value changes only through the mud-layer dialog started by
    // the checkbox, or by a read.
    pbnedtMudSuppress = MakeNumberEdit(this, "pbnedtMudSuppress", kMudLayerDigits + 1);
    pbnedtMudSuppress->SetGreyedReadOnly(true);
    pbnedtMudSuppress->setFocusPolicy(Qt::NoFocus);
    lblMudSupMm = MakeLabel(this, "lblMudSupMm");

    btnAlarmKonfig = new QPushButton(this);
    btnAlarmKonfig->setObjectName(QStringLiteral("btnAlarmKonfig"));
    btnDensityAlarms = new QPushButton(this);
    btnDensityAlarms->setObjectName(QStringLiteral("btnDensityAlarms"));
    // Without autoDefault, Enter in a field never clicks these buttons; both stay disabled until
    // UpdateControls finds a protocol, an idle page and an opener.
    for (QPushButton* button : {btnAlarmKonfig, btnDensityAlarms}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
    }

    // Labels left, the values beside them with their units; a number keeps the width of its digits.
    auto* grid = new QGridLayout;
    int row = 0;
    // Each row puts the label in column 0 and, in column 1, a line of fields closed by a stretch;
    // `row++` moves on only after the line is placed.
    const auto addRow = [&](QLabel* label, std::initializer_list<QWidget*> fields) {
        grid->addWidget(label, row, 0);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        for (QWidget* field : fields) line->addWidget(field);
        line->addStretch();
        grid->addLayout(line, row++, 1);
    };
    addRow(lblDataSource, {cmbxDataSource});
    addRow(lblMwGeberSn, {pbnedtSerienNr});
    addRow(lblStickTyp, {pbedtStickType});
    addRow(lblMwGeberEo, {pbnedtEinbauOffset, lblMwGeberMm});
    addRow(lblProdSchwOff, {pbnedtProdSchwOffset, lblProdSchwMm});
    // An empty row one text line high separates the terminal group from the product group.
    grid->setRowMinimumHeight(row++, fontMetrics().height());
    addRow(lblMwGeberPq, {cmbxProdQualitaet, spdbtnProduktKonfig});
    addRow(lblMwGeberPb, {edtProdBezeichnung});
    addRow(lblMwGeberPc, {pbnedtProdCode});
    grid->setRowMinimumHeight(row++, fontMetrics().height());
    addRow(lblMudSupress, {chkbxMudSuppress, pbnedtMudSuppress, lblMudSupMm});
    // The empty column 2 takes the spare width, so column 1 stays as wide as its fields.
    grid->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAlarmKonfig);
    buttons->addWidget(btnDensityAlarms);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The stretch pushes the dialog buttons to the bottom of the page.
    layout->addStretch();
    layout->addLayout(buttons);
}

void TfrmMesswertgeber::ConnectEditors() {
    for (TNumberEdit* field : {pbnedtSerienNr, pbnedtEinbauOffset, pbnedtProdSchwOffset, pbnedtProdCode}) {
        connect(field, &QLineEdit::textEdited, this, &TfrmMesswertgeber::CheckForChanges);
        // Leaving the field may have cut the value into its range.
        connect(field, &QLineEdit::editingFinished, this, &TfrmMesswertgeber::CheckForChanges);
    }
    // Runs on leaving the field and on Enter; both signals are connected, so each of them triggers
    // the check.
    connect(pbnedtProdCode, &QLineEdit::editingFinished, this, &TfrmMesswertgeber::ProductCodeExitCheck);
    connect(pbnedtProdCode, &TNumberEdit::EnterPressed, this, &TfrmMesswertgeber::ProductCodeExitCheck);
    // Only text edits count; the validator already keeps out anything unsendable.
    connect(edtProdBezeichnung, &QLineEdit::textEdited, this, &TfrmMesswertgeber::CheckForChanges);
    // Only what the user picks: filling the lists from the unit never opens the wizard.
    connect(cmbxProdQualitaet, &QComboBox::activated, this, &TfrmMesswertgeber::QualityActivated);
    connect(cmbxDataSource, &QComboBox::activated, this, &TfrmMesswertgeber::DataSourceActivated);
    connect(spdbtnProduktKonfig, &QToolButton::clicked, this, &TfrmMesswertgeber::OpenWizard);
    connect(chkbxMudSuppress, &QCheckBox::clicked, this, &TfrmMesswertgeber::MudLayerClicked);
    // Each button hands its opener to RunTerminalDialog; an unset opener keeps the button disabled
    // in UpdateControls.
    connect(btnAlarmKonfig, &QPushButton::clicked, this, [this] { RunTerminalDialog(OpenAlarmConfig); });
    connect(btnDensityAlarms, &QPushButton::clicked, this, [this] { RunTerminalDialog(OpenDensityConfig); });
}

QString TfrmMesswertgeber::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

// Runs when the texts change, since the type names, list captions and kind captions are all
// translated.
void TfrmMesswertgeber::RetranslateComposedTexts() {
    // As wide as the longest probe type it can show in this language.
    const QFontMetrics metrics = pbedtStickType->fontMetrics();
    // " 999" is the sample number for the unknown-type text, which ShowStickType and
    // ShowPressureSensorType compose as the caption plus the type number.
    int widest = metrics.horizontalAdvance(Text("undef. Typ") + QStringLiteral(" 999"));
    // The first entry of each list stands for "no type" and has no text.
    for (const auto& keys : {kStickTypes, kPressureSensorTypes})
        for (const char* key : std::span(keys).subspan(1))
            widest = std::max(widest, metrics.horizontalAdvance(Text(key)));
    // The padding adds room for the field's frame and margins on top of the widest text.
    pbedtStickType->setMinimumWidth(widest + kTextFieldPadding);
    // Both lists are rebuilt so their item captions follow the language; each keeps its current
    // selection.
    FillProductList();
    FillDataSourceList();
    // Texts only: a change of language never changes a value shown.
    ApplyKindTexts();
}

// ---------------------------------------------------------------------------------------------
// What the main window sets

// What was read under another firmware or for another kind may not be written: the layout rule
// clears fields and the limits may cut values; the next read shows the terminal again.
void TfrmMesswertgeber::SetFirmwareVersion(double version) {
    m_firmwareVersion = version;
    // With no terminal marked as shown, Editable is false, so nothing read under the old firmware
    // can be edited or written before the next read.
    m_shownTank = -1;
    m_wizard->SetFirmwareVersion(version);
    // The qualities offered depend on the firmware, so the list is rebuilt before the limits and
    // the layout rule run.
    FillProductList();
    FillDataSourceList();
    ApplyFirmwareLimits();
    ApplyLayoutRule();
}

void TfrmMesswertgeber::SetTankNumber(int tank) {
    // kMinTank..kMaxTank; m_tank is left unchanged when the number is refused.
    if (tank < kMinTank || tank > kMaxTank)
        throw Exception(QStringLiteral("Illegal Parameter"));
    m_tank = tank;
    UpdateControls();
}

void TfrmMesswertgeber::SetTerminalKind(int kind) {
    // Same kind: only the enabling is refreshed, and the shown values and type flags are kept.
    if (kind == m_kind) {
        UpdateControls();
        return;
    }
    m_kind = kind;
    m_shownTank = -1;
    // The type field stays disabled until a read for the new kind brings a type.
    m_stickTypeRead = false;
    m_pressureTypeRead = false;
    ApplyFirmwareLimits();
    ApplyLayoutRule();
}

// ---------------------------------------------------------------------------------------------
// Lists and what they show

void TfrmMesswertgeber::FillProductList() {
    const QSignalBlocker blocker(cmbxProdQualitaet);
    // Kept before clear(), which drops the selection and any kept entry; ShowQualityCode then
    // selects it again, adding it back if the new list lacks it. For example, a code read under a
    // newer firmware stays selected after a change to an older one.
    const int shown = m_shownQualityCode;
    cmbxProdQualitaet->clear();
    m_keptQualityCode = -1;
    for (const TProductQuality& entry : OfferedProductQualities(m_firmwareVersion))
        cmbxProdQualitaet->addItem(ProductQualityText(entry.Code), entry.Code);
    ShowQualityCode(shown);
}

// A code the list does not offer (a newer unit's product, or one that needs a newer firmware) is
// shown as an entry of its own, so that Accept writes it back unchanged.
void TfrmMesswertgeber::ShowQualityCode(int code) {
    const QSignalBlocker blocker(cmbxProdQualitaet);
    int index = cmbxProdQualitaet->findData(code);
    if (index < 0) {
        // Only one extra entry exists at a time: the previous kept code is removed before the new
        // one is appended.
        if (m_keptQualityCode >= 0)
            cmbxProdQualitaet->removeItem(cmbxProdQualitaet->findData(m_keptQualityCode));
        m_keptQualityCode = code;
        const QString name = ProductQualityText(code);
        cmbxProdQualitaet->addItem(
            name.isEmpty() ? Text("UnbekannteQualitaet") + QLatin1Char(' ') + QString::number(code) : name,
            code);
        // The extra entry is always the last item, since it is appended after the offered ones.
        index = cmbxProdQualitaet->count() - 1;
    }
    cmbxProdQualitaet->setCurrentIndex(index);
    m_shownQualityCode = code;
    // The wizard button's enabling depends on the quality now selected.
    UpdateControls();
}

void TfrmMesswertgeber::FillDataSourceList() {
    const QSignalBlocker blocker(cmbxDataSource);
    // Unlike the quality list, a source the new list does not offer is not kept: findData gives
    // -1, so nothing is selected and SelectedDataSource returns 0.
    const int shown = SelectedDataSource();
    cmbxDataSource->clear();
    for (const TDataSourceEntry& entry : kDataSources) {
        if (AtLeast(entry.OfferedFrom))
            cmbxDataSource->addItem(Text(entry.Key), entry.Code);
    }
    ShowDataSource(shown);
}

void TfrmMesswertgeber::ShowDataSource(int code) {
    const QSignalBlocker blocker(cmbxDataSource);
    // For example, code 2 read under a firmware below the DataSource gate matches no item, so the
    // combo shows nothing and the sequence context reports no source chosen.
    cmbxDataSource->setCurrentIndex(cmbxDataSource->findData(code));
    ApplyLabelRule();
}

int TfrmMesswertgeber::SelectedQualityCode() const {
    const QVariant code = cmbxProdQualitaet->currentData();
    // With nothing selected, NotConfigured is reported.
    return code.isValid() ? code.toInt() : ProductQuality::NotConfigured;
}

int TfrmMesswertgeber::SelectedDataSource() const {
    const QVariant code = cmbxDataSource->currentData();
    return code.isValid() ? code.toInt() : 0;
}

void TfrmMesswertgeber::ShowStickType(int type) {
    // 0 clears the field; 1..3 show their names; anything else, negative numbers included, shows
    // the unknown-type text with the number, e.g. 7 as that text plus " 7".
    if (type == 0)
        pbedtStickType->clear();
    else if (type > 0 && type < int(kStickTypes.size()))
        pbedtStickType->setText(Text(kStickTypes[size_t(type)]));
    else
        pbedtStickType->setText(Text("undef. Typ") + QLatin1Char(' ') + QString::number(type));
}

void TfrmMesswertgeber::ShowPressureSensorType(int type) {
    // Unlike ShowStickType, 0 is not cleared here; it shows the unknown-type text with " 0".
    if (type > 0 && type < int(kPressureSensorTypes.size()))
        pbedtStickType->setText(Text(kPressureSensorTypes[size_t(type)]));
    else
        pbedtStickType->setText(Text("undef. Typ") + QLatin1Char(' ') + QString::number(type));
}

// A value read from the unit is shown as it came, never cut into the field's range.
void TfrmMesswertgeber::ShowNumber(QLineEdit* field, int value) {
    field->setText(QString::number(value));
}

void TfrmMesswertgeber::ShowMudLayer(int value) {
    ShowNumber(pbnedtMudSuppress, value);
    // The checkbox is ticked for any positive value; 0 or a negative value leaves it clear.
    chkbxMudSuppress->setChecked(value > 0);
}

// ---------------------------------------------------------------------------------------------
// Layout by kind and firmware

void TfrmMesswertgeber::ApplyLabelRule() {
    lblMwGeberSn->setText(SelectedDataSource() == kSlaveAtg ? Text("Tanknummer der Hilfs-Tankinhaltmessung :")
                                                            : Text("Seriennummer des Messwertgebers :"));
}

void TfrmMesswertgeber::ApplyFirmwareLimits() {
    const bool wideOffset = AtLeast(FirmwareGate::WideProbeOffset);
    // The wide four-digit, 0..9999 offset applies from the WideProbeOffset gate, or always for the
    // stick-temperature kind; otherwise three digits, 0..999.
    pbnedtEinbauOffset->SetDigits(wideOffset || m_kind == ProbeStickTemp ? kWideProbeOffsetDigits
                                                                         : kNarrowProbeOffsetDigits);
    pbnedtEinbauOffset->SetRange(
        0, wideOffset || m_kind == ProbeStickTemp ? kMaxWideProbeOffset : kMaxNarrowProbeOffset);
    int serialDigits = kShortSerialNoDigits;
    // NarrowLimits is tested first, so once both gates are reached it wins: 7 digits, then 6 from
    // SensorRequests, else 5.
    if (AtLeast(FirmwareGate::NarrowLimits))
        serialDigits = kNarrowSerialNoDigits;
    else if (AtLeast(FirmwareGate::SensorRequests))
        serialDigits = kSensorSerialNoDigits;
    pbnedtSerienNr->SetDigits(serialDigits);
    // Leaving the field cuts only what the request would refuse; a longer number the unit reported
    // stays as it is.
    pbnedtSerienNr->SetRange(0, MaxSerialNo(m_kind, m_firmwareVersion));
    // The float offset range is ±999 from the WideFloatOffset gate, else ±300.
    const int floatLimit = AtLeast(FirmwareGate::WideFloatOffset) ? kWideFloatOffset : kNarrowFloatOffset;
    pbnedtProdSchwOffset->SetRange(-floatLimit, floatLimit);
    const bool sump = m_kind == ProbeDispenserSump;
    pbnedtProdCode->SetDigits(sump ? kSumpIdDigits : kProductCodeDigits);
    // A sump ID takes 2 digits and 0..99. A product code takes 3 digits and 0..999, the field
    // maximum rather than kMaxProductCode (255); ProductCodeExitCheck handles the difference.
    pbnedtProdCode->SetRange(0, sump ? kMaxSumpId : kProductCodeFieldMaximum);
}

void TfrmMesswertgeber::ApplyLayoutRule() {
    const bool stick = Stick();
    // Below the DataSource gate, or for any other kind, the data source shows 1 and the float
    // offset and mud layer show 0. Only the fields change here; m_settings is left as it is.
    if (!AtLeast(FirmwareGate::DataSource) || !stick) {
        ShowDataSource(1);
        ShowNumber(pbnedtProdSchwOffset, 0);
        ShowMudLayer(0);
    }
    // Only the stick kind has product fields: quality NotConfigured, an empty name, code 0, and no
    // probe type.
    if (!stick) {
        pbedtStickType->clear();
        FillProductList();
        ShowQualityCode(ProductQuality::NotConfigured);
        edtProdBezeichnung->clear();
        ShowNumber(pbnedtProdCode, 0);
    }
    // The fixed offset is kept for the stick and stick-temperature kinds, the only ones that
    // enable it.
    if (!stick && m_kind != ProbeStickTemp)
        ShowNumber(pbnedtEinbauOffset, 0);
    ApplyKindTexts();
}

void TfrmMesswertgeber::ApplyKindTexts() {
    lblMwGeberPc->setText(m_kind == ProbeDispenserSump ? Text("Zapfsäulensumpf-ID :")
                                                       : Text("Produktcode :"));
    // Only the pressure kind gets the caption built from its text plus " ...".
    btnAlarmKonfig->setText(m_kind == ProbePressure ? Text("Alarm-Konfiguration") + QStringLiteral(" ...")
                                                    : Text("Alarm&konfiguration ..."));
    ApplyLabelRule();
    UpdateControls();
}

bool TfrmMesswertgeber::Editable() const {
    // All must hold: a protocol, no cycle running, valid values, and shown values that belong to
    // the tank and kind the page is set to now. After a firmware or kind change m_shownTank is -1,
    // so this is false.
    return Protocol() && Idle() && ValuesValid() && m_shownTank == m_tank && m_shownKind == m_kind;
}

// Labels follow the kind and firmware; editors also need values read for this terminal and no cycle
// running.
void TfrmMesswertgeber::UpdateControls() {
    const bool editing = Editable();
    const bool stick = Stick();
    const bool dataSource = stick && AtLeast(FirmwareGate::DataSource);
    lblDataSource->setEnabled(dataSource);
    cmbxDataSource->setEnabled(dataSource && editing);
    pbnedtSerienNr->setEnabled(editing);

    // The type row is enabled only once the latest read has brought a type: a stick from the
    // StickType gate, or a pressure sensor.
    const bool probeType = (stick && AtLeast(FirmwareGate::StickType) && m_stickTypeRead) ||
                           (m_kind == ProbePressure && m_pressureTypeRead);
    lblStickTyp->setEnabled(probeType);
    pbedtStickType->setEnabled(probeType);

    const bool fixedOffset = stick || m_kind == ProbeStickTemp;
    // The captions follow the capability alone; the editor also needs Editable.
    for (QWidget* control : {static_cast<QWidget*>(lblMwGeberEo), static_cast<QWidget*>(lblMwGeberMm)})
        control->setEnabled(fixedOffset);
    pbnedtEinbauOffset->setEnabled(fixedOffset && editing);

    const bool floatOffset = stick && AtLeast(FirmwareGate::FloatOffset);
    lblProdSchwOff->setEnabled(floatOffset);
    lblProdSchwMm->setEnabled(floatOffset);
    pbnedtProdSchwOffset->setEnabled(floatOffset && editing);

    lblMwGeberPq->setEnabled(stick);
    cmbxProdQualitaet->setEnabled(stick && editing);
    spdbtnProduktKonfig->setEnabled(stick && editing &&
                                    SelectedQualityCode() == ProductQuality::FreelyConfigured);
    lblMwGeberPb->setEnabled(stick);
    edtProdBezeichnung->setEnabled(stick && editing);

    const bool productCode = stick || m_kind == ProbeDispenserSump;
    lblMwGeberPc->setEnabled(productCode);
    pbnedtProdCode->setEnabled(productCode && editing);

    const bool mudLayer = stick && AtLeast(FirmwareGate::MudSuppression);
    lblMudSupress->setEnabled(mudLayer);
    // The mud-layer value is read only, so it follows the capability alone. The checkbox also
    // needs Editable and a runner, which a std::function gives as its truth value.
    pbnedtMudSuppress->setEnabled(mudLayer);
    lblMudSupMm->setEnabled(mudLayer);
    chkbxMudSuppress->setEnabled(mudLayer && editing && RunMudLayer);

    const bool dialogs = Idle() && Protocol();
    // Alarms always exist for the pressure kind; other kinds need the AlarmConfig gate and must
    // not be a LOMS, sludge or stick-temperature kind.
    const bool alarms =
        m_kind == ProbePressure || (AtLeast(FirmwareGate::AlarmConfig) && !IsLomsKind(m_kind) &&
                                    m_kind != ProbeSludge && m_kind != ProbeStickTemp);
    btnAlarmKonfig->setEnabled(dialogs && alarms && OpenAlarmConfig);
    // Density alarms are for the stick kind only, from the DensityConfig gate. Like the alarm
    // button, this needs an idle page and a protocol, but not Editable.
    btnDensityAlarms->setEnabled(dialogs && stick && AtLeast(FirmwareGate::DensityConfig) &&
                                 OpenDensityConfig);
}
