// The read and write cycles of the probes page: one request at a time, each sent when the answer to
// the one before has arrived, in the order of the probe sequence table.
#include <QComboBox>
#include <QLineEdit>

#include "FormFreieProdQualitaet.h"
#include "FrameMesswertgeber.h"
#include "unitNumberEdit.h"
#include "unitProductQuality.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

using TStep = TfrmMesswertgeber::TStep;
using TCycle = TfrmMesswertgeber::TCycle;

namespace {

// Every cycle kind other than Writing maps to the sequence's Reading order.
TProbeCycle ProbeCycle(TCycle cycle) {
    return cycle == TCycle::Writing ? TProbeCycle::Writing : TProbeCycle::Reading;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The cycles around the steps

void TfrmMesswertgeber::BeforeCycle() {
    // A write cycle keeps the type flags, since it does not request the type again.
    if (Cycle() == TCycle::Reading) {
        // The probe type is shown again only when this read brings it.
        m_stickTypeRead = false;
        m_pressureTypeRead = false;
    }
    UpdateControls();
}

void TfrmMesswertgeber::CycleStateChanged() {
    UpdateControls();
}

void TfrmMesswertgeber::CycleSucceeded() {
    // The page now shows the cycle's terminal. If the selector moved during the cycle, m_tank
    // differs and Editable stays false until a read for the new terminal.
    m_shownTank = m_cycleTank;
    m_shownKind = m_cycleKind;
}

QString TfrmMesswertgeber::NothingReadText() const {
    return Text("NothingRead");
}

TProbeSequenceContext TfrmMesswertgeber::Context(TCycle cycle) const {
    TProbeSequenceContext context;
    // The cycle's kind rather than m_kind, so moving the selector mid-cycle cannot change the
    // order of the remaining requests.
    context.Kind = m_cycleKind;
    context.Firmware = m_firmwareVersion;
    // Reading: the product as read so far; writing: the product chosen.
    const int quality = cycle == TCycle::Writing ? SelectedQualityCode() : m_settings.QualityCode;
    context.FreeProduct = quality == ProductQuality::FreelyConfigured;
    // Taken from the combo, which shows the source the unit reported or the one the user chose; it
    // is false when nothing is selected.
    context.DataSourceChosen = SelectedDataSource() != 0;
    return context;
}

// Every cycle, also one that starts over, is for the terminal the page is set to when it starts.
TStep TfrmMesswertgeber::FirstStep(TCycle cycle) {
    // Captured here; every Request and TakeAnswer of the cycle uses these values rather than the
    // selector.
    m_cycleTank = m_tank;
    m_cycleKind = m_kind;
    // Idle as the previous step asks the sequence table for its first request.
    return NextProbeStep(ProbeCycle(cycle), TStep::Idle, Context(cycle));
}

// Every refusal ends the cycle; the host reports it.
std::optional<TStep> TfrmMesswertgeber::TakeRefusal(TStep step, int error) {
    Q_UNUSED(step);
    Q_UNUSED(error);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Sending

void TfrmMesswertgeber::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    const int tank = m_cycleTank;
    const int kind = m_cycleKind;
    // The choice between the sensor and the probe serial-number request; TakeAnswer makes the same
    // choice to fetch the answer.
    const bool sensorSerialNo = UsesSensorSerialNo(kind, m_firmwareVersion);
    switch (step) {
        case TStep::ReadDataSource:
            return p.ReadDataSource(tank);
        case TStep::ReadSerialNo:
            return sensorSerialNo ? p.ReadSensorSerialNo(tank, kind) : p.ReadProbeSerialNo(tank);
        case TStep::ReadStickType:
            return p.ReadStickType(tank);
        case TStep::ReadProbeOffset:
            return p.ReadProbeOffset(tank);
        case TStep::ReadFloatOffset:
            return p.ReadFloatOffset(tank);
        case TStep::ReadQualityCode:
            return p.ReadQualityCode(tank);
        case TStep::ReadProductDensity:
            return p.ReadProductDensity(tank);
        case TStep::ReadExpansionCoeff:
            return p.ReadExpansionCoeff(tank);
        case TStep::ReadProductName:
            return p.ReadProductName(tank);
        case TStep::ReadProductCode:
            return p.ReadProductCode(tank);
        case TStep::ReadMudSuppression:
        // A refresh sends the same request as the first read; the answer is handled the same way.
        case TStep::RefreshMudSuppression:
            return p.ReadMudSuppression(tank);
        case TStep::ReadDispSumpId:
            return p.ReadDispSumpId(tank);
        case TStep::ReadPressureSensorType:
            return p.ReadPressureSensorType(tank, kind);
        case TStep::ReadSensorOffset:
            return p.ReadSensorOffset(tank, kind);
        case TStep::WriteDataSource:
            return p.WriteDataSource(tank, SelectedDataSource());
        case TStep::WriteSerialNo: {
            // An empty or unreadable field sends 0; the same holds for the other number fields
            // below.
            const int serialNo = pbnedtSerienNr->IntValue().value_or(0);
            return sensorSerialNo ? p.WriteSensorSerialNo(tank, kind, serialNo)
                                  : p.WriteProbeSerialNo(tank, serialNo);
        }
        case TStep::WriteFloatOffset:
            return p.WriteFloatOffset(tank, pbnedtProdSchwOffset->IntValue().value_or(0));
        case TStep::WriteProbeOffset:
            return p.WriteProbeOffset(tank, pbnedtEinbauOffset->IntValue().value_or(0));
        case TStep::WriteProductDensity:
            // The density and coefficient come from the wizard, which holds the free product's
            // values.
            return p.WriteProductDensity(tank, m_wizard->GetDensity());
        case TStep::WriteExpansionCoeff:
            return p.WriteExpansionCoeff(tank, m_wizard->GetExpansionCoefficient());
        case TStep::WriteQualityCode:
            return p.WriteQualityCode(tank, SelectedQualityCode());
        case TStep::WriteProductName:
            return p.WriteProductName(tank, edtProdBezeichnung->text());
        case TStep::WriteProductCode:
            return p.WriteProductCode(tank, pbnedtProdCode->IntValue().value_or(0));
        case TStep::WriteDispSumpId:
            // The sump ID is sent from the product-code field, which doubles as the sump-ID field
            // for this kind.
            return p.WriteDispSumpId(tank, pbnedtProdCode->IntValue().value_or(0));
        case TStep::WriteSensorOffset:
            // A sensor offset is sent from the fixed-offset field.
            return p.WriteSensorOffset(tank, kind, pbnedtEinbauOffset->IntValue().value_or(0));
        // These steps have no request; reaching them falls through to the exception.
        case TStep::Idle:
        case TStep::Restart:
        case TStep::End:
            break;
    }
    throw Exception(QStringLiteral("Implementation Error (Request)."));
}

// ---------------------------------------------------------------------------------------------
// Answers: what the unit holds becomes the reference and is shown; a write's read-back likewise.

TStep TfrmMesswertgeber::TakeAnswer(TStep step) {
    const TTamoServiceProtokoll& p = *Protocol();
    const int tank = m_cycleTank;
    const int kind = m_cycleKind;
    switch (step) {
        case TStep::ReadDataSource:
        case TStep::WriteDataSource:
            // A write's answer is the unit's read-back, so it is stored as the new reference
            // exactly as a read would be.
            m_settings.DataSource = p.DataSource(tank);
            ShowDataSource(m_settings.DataSource);
            break;
        case TStep::ReadSerialNo:
        case TStep::WriteSerialNo:
            m_settings.SerialNo = UsesSensorSerialNo(kind, m_firmwareVersion) ? p.SensorSerialNo(tank, kind)
                                                                              : p.ProbeSerialNo(tank);
            ShowNumber(pbnedtSerienNr, m_settings.SerialNo);
            break;
        case TStep::ReadStickType:
            // Lets UpdateControls enable the type row.
            m_stickTypeRead = true;
            ShowStickType(p.StickType(tank));
            break;
        case TStep::ReadProbeOffset:
        case TStep::WriteProbeOffset:
            m_settings.FixedOffset = p.ProbeOffset(tank);
            ShowNumber(pbnedtEinbauOffset, m_settings.FixedOffset);
            break;
        case TStep::ReadFloatOffset:
        case TStep::WriteFloatOffset:
            m_settings.FloatOffset = p.FloatOffset(tank);
            ShowNumber(pbnedtProdSchwOffset, m_settings.FloatOffset);
            break;
        case TStep::ReadQualityCode:
        case TStep::WriteQualityCode:
            m_settings.QualityCode = p.QualityCode(tank);
            // The list is rebuilt first; ShowQualityCode then selects the code read and adds it as
            // an extra entry if the list does not offer it.
            FillProductList();
            ShowQualityCode(m_settings.QualityCode);
            break;
        case TStep::ReadProductDensity:
        case TStep::WriteProductDensity:
            // The unit takes a density as quality 99.
            if (step == TStep::WriteProductDensity)
                m_settings.QualityCode = ProductQuality::FreelyConfigured;
            // The density is kept in the wizard, not in m_settings.
            m_wizard->SetDensity(p.ProductDensity(tank));
            break;
        case TStep::ReadExpansionCoeff:
        case TStep::WriteExpansionCoeff:
            m_wizard->SetExpansionCoefficient(p.ExpansionCoeff(tank));
            break;
        case TStep::ReadProductName:
        case TStep::WriteProductName:
            m_settings.ProductName = p.ProductName(tank);
            // setText does not emit textEdited, so showing the name does not run CheckForChanges.
            edtProdBezeichnung->setText(m_settings.ProductName);
            break;
        case TStep::ReadProductCode:
        case TStep::WriteProductCode:
            m_settings.ProductCode = p.ProductCode(tank);
            ShowNumber(pbnedtProdCode, m_settings.ProductCode);
            break;
        case TStep::ReadMudSuppression:
        case TStep::RefreshMudSuppression:
            m_settings.MudLayer = p.MudSuppression(tank);
            ShowMudLayer(m_settings.MudLayer);
            break;
        case TStep::ReadDispSumpId:
        case TStep::WriteDispSumpId:
            // The sump ID is stored as ProductCode, matching the shared field.
            m_settings.ProductCode = p.DispSumpId(tank);
            ShowNumber(pbnedtProdCode, m_settings.ProductCode);
            break;
        case TStep::ReadPressureSensorType:
            m_pressureTypeRead = true;
            ShowPressureSensorType(p.PressureData(tank, kind).SensorType);
            break;
        case TStep::ReadSensorOffset:
        case TStep::WriteSensorOffset:
            // A sensor offset is kept as FixedOffset and shown in the same field as a probe
            // offset.
            m_settings.FixedOffset = p.SensorOffset(tank, kind);
            ShowNumber(pbnedtEinbauOffset, m_settings.FixedOffset);
            break;
        case TStep::Idle:
        case TStep::Restart:
        case TStep::End:
            // A step without a request has nothing to take; the cycle ends without refreshing the
            // enabling.
            return TStep::End;
    }
    // The enabling is refreshed after every answer. The sequence then picks the next step from
    // this one and from a context rebuilt from the values just stored.
    UpdateControls();
    return NextProbeStep(ProbeCycle(Cycle()), step, Context(Cycle()));
}
