// The probes page as the user edits it: changes against what the unit holds, the product code's exit
// check, the product quality and its wizard, the mud-layer switch, and the check of every value
// before Accept sends anything.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "FormFreieProdQualitaet.h"
#include "FrameMesswertgeber.h"
#include "unitNumberEdit.h"
#include "unitProductQuality.h"
#include "unitWindowTranslation.h"

namespace {

// What "PT_C" takes; the product code field pulls a typed 256 or more down to 254 and takes 255 as 0.
constexpr int kHighestTypedProductCode = 254;
constexpr int kProductCodeAsNone = 255;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Editing

bool TfrmMesswertgeber::DiffersFromUnit() const {
    const bool stick = Stick();
    if (pbnedtSerienNr->IntValue().value_or(0) != m_settings.SerialNo)
        return true;
    if ((stick || m_kind == ProbeStickTemp) &&
        pbnedtEinbauOffset->IntValue().value_or(0) != m_settings.FixedOffset)
        return true;
    if ((stick || m_kind == ProbeDispenserSump) &&
        pbnedtProdCode->IntValue().value_or(0) != m_settings.ProductCode)
        return true;
    if (!stick)
        return false;
    if (AtLeast(FirmwareGate::DataSource) && SelectedDataSource() != 0 &&
        SelectedDataSource() != m_settings.DataSource)
        return true;
    if (AtLeast(FirmwareGate::FloatOffset) &&
        pbnedtProdSchwOffset->IntValue().value_or(0) != m_settings.FloatOffset)
        return true;
    return SelectedQualityCode() != m_settings.QualityCode ||
           edtProdBezeichnung->text() != m_settings.ProductName;
}

void TfrmMesswertgeber::CheckForChanges() {
    if (Editable() && DiffersFromUnit())
        ReportValueChanged();
}

// Runs on Enter, on leaving the field and before writing, on a code the user typed only: a code the
// unit reported is written back as it came.
void TfrmMesswertgeber::ProductCodeExitCheck() {
    if (!Stick() || !pbnedtProdCode->isEnabled())
        return;
    const std::optional<int> code = pbnedtProdCode->IntValue();
    if (!code || *code == m_settings.ProductCode)
        return;
    int checked = *code;
    if (checked > kProductCodeAsNone)
        checked = kHighestTypedProductCode;
    else if (checked == kProductCodeAsNone)
        checked = 0;
    if (checked != *code) {
        pbnedtProdCode->SetValue(checked);
        CheckForChanges();
    }
}

void TfrmMesswertgeber::QualityActivated() {
    const int code = SelectedQualityCode();
    if (code == ProductQuality::FreelyConfigured && code != m_settings.QualityCode) {
        const QPointer<TfrmMesswertgeber> page(this);
        const bool finished = m_wizard->exec() == QDialog::Accepted;
        if (!page)
            return;
        if (!finished) {
            ShowQualityCode(m_shownQualityCode);
            return;
        }
        m_shownQualityCode = code;
        UpdateControls();
        if (Editable())
            ReportValueChanged();
        return;
    }
    m_shownQualityCode = code;
    UpdateControls();
    CheckForChanges();
}

void TfrmMesswertgeber::OpenWizard() {
    if (Editable() && SelectedQualityCode() == ProductQuality::FreelyConfigured)
        m_wizard->exec();
}

void TfrmMesswertgeber::DataSourceActivated() {
    ApplyLabelRule();
    CheckForChanges();
}

// The suppression is switched by its own dialog, at once, and never by Accept.
void TfrmMesswertgeber::MudLayerClicked(bool checked) {
    const bool active = m_settings.MudLayer > 0;
    if (checked == active)
        return;
    if (!Stick() || !Editable() || !RunMudLayer) {
        chkbxMudSuppress->setChecked(active);
        return;
    }
    const QPointer<TfrmMesswertgeber> page(this);
    int mudLayer = m_settings.MudLayer;
    const bool switched = RunMudLayer(Protocol(), m_tank, mudLayer);
    if (!page)
        return;
    if (switched)
        m_settings.MudLayer = mudLayer;
    ShowMudLayer(m_settings.MudLayer);
}

void TfrmMesswertgeber::RunTerminalDialog(const TTerminalDialogOpener& opener) {
    if (!opener || !Protocol() || !Idle())
        return;
    // The dialog takes the protocol object's events while it runs; the page takes them back at its
    // next read or write.
    opener(Protocol(), m_tank, m_kind, m_firmwareVersion);
}

// ---------------------------------------------------------------------------------------------
// Accept

QString TfrmMesswertgeber::RangeRefusal(const QLabel* label, const QString& lowest,
                                        const QString& highest) const {
    return Text("WertAusserhalb").arg(CaptionFieldName(label->text()), lowest, highest);
}

void TfrmMesswertgeber::WriteChanges() {
    if (Protocol() && Idle() && ValuesValid()) {
        if (m_shownTank != m_tank || m_shownKind != m_kind) {
            ReportLocalFailure(NothingReadText());
            return;
        }
        // Accept may come by its key while a field still has the focus.
        if (pbnedtSerienNr->IntValue().value_or(0) != m_settings.SerialNo)
            pbnedtSerienNr->CutToRange();
        if (pbnedtProdSchwOffset->IntValue().value_or(0) != m_settings.FloatOffset)
            pbnedtProdSchwOffset->CutToRange();
        ProductCodeExitCheck();
        const QString refusal = RefusalOfEdits();
        if (!refusal.isEmpty()) {
            ReportLocalFailure(refusal);
            return;
        }
    }
    TCyclePage::WriteChanges();
}

// What the requests would refuse, checked before anything is sent; a value the unit reported that it
// would not take back is named, not changed.
QString TfrmMesswertgeber::RefusalOfEdits() const {
    const QLocale locale;
    const auto number = [&locale](int value) { return locale.toString(value); };
    const bool stick = Stick();

    const int serialNo = pbnedtSerienNr->IntValue().value_or(0);
    const int maxSerialNo = MaxSerialNo(m_kind, m_firmwareVersion);
    if (serialNo < 0 || serialNo > maxSerialNo)
        return RangeRefusal(lblMwGeberSn, number(0), number(maxSerialNo));

    if (stick || m_kind == ProbeStickTemp) {
        const int offset = pbnedtEinbauOffset->IntValue().value_or(0);
        const int maxOffset = m_kind == ProbeStickTemp || AtLeast(FirmwareGate::WideProbeOffset)
                                  ? kMaxWideProbeOffset
                                  : kMaxNarrowProbeOffset;
        if (offset < 0 || offset > maxOffset)
            return RangeRefusal(lblMwGeberEo, number(0), number(maxOffset));
    }
    if (m_kind == ProbeDispenserSump && pbnedtProdCode->IntValue().value_or(0) > kMaxSumpId)
        return RangeRefusal(lblMwGeberPc, number(0), number(kMaxSumpId));
    if (!stick)
        return {};

    if (AtLeast(FirmwareGate::FloatOffset)) {
        const int limit = AtLeast(FirmwareGate::WideFloatOffset) ? kWideFloatOffset : kNarrowFloatOffset;
        const int offset = pbnedtProdSchwOffset->IntValue().value_or(0);
        if (offset < -limit || offset > limit)
            return RangeRefusal(lblProdSchwOff, number(-limit), number(limit));
    }
    if (SelectedQualityCode() == ProductQuality::FreelyConfigured) {
        const TDensityRange range = FreeProductDensityRange(m_firmwareVersion);
        const double gramsPerKilogram = TfrmFreieProdQualitaet::kGramsPerKilogram;
        const int decimals = TfrmFreieProdQualitaet::kDensityDecimals;
        if (!range.Contains(m_wizard->GetDensity()))
            return Text("WertAusserhalb")
                .arg(m_wizard->DensityFieldName(),
                     locale.toString(range.Lowest * gramsPerKilogram, 'f', decimals),
                     locale.toString(range.Highest * gramsPerKilogram, 'f', decimals));
        const double coefficient = m_wizard->GetExpansionCoefficient();
        if (coefficient < kMinExpansionCoefficient || coefficient > kMaxExpansionCoefficient) {
            const int coefficientDecimals = TfrmFreieProdQualitaet::kCoefficientDecimals;
            return Text("WertAusserhalb")
                .arg(m_wizard->CoefficientFieldName(),
                     locale.toString(kMinExpansionCoefficient, 'f', coefficientDecimals),
                     locale.toString(kMaxExpansionCoefficient, 'f', coefficientDecimals));
        }
    }
    if (!IsSendableProductName(edtProdBezeichnung->text()))
        return Text("NameZeichen").arg(CaptionFieldName(lblMwGeberPb->text()));
    const int productCode = pbnedtProdCode->IntValue().value_or(0);
    if (productCode > kMaxProductCode)
        return RangeRefusal(lblMwGeberPc, number(0), number(kMaxProductCode));
    return {};
}
