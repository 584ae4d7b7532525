/*
 * Holds the single table of requests that the probes page's read and write cycles send, and walks
 * it. A caller starts NextProbeStep with Idle and feeds each step it returns back in, until End
 * comes. Each call finds the row of the step just answered in the given cycle. It then returns the
 * first later row of that cycle whose kind bit, firmware gate and condition match the terminal's
 * context. The serial number helpers choose a limit by kind and firmware, apart from the table.
 */
#include "unitProbeSequence.h"

#include <algorithm>
#include <array>

namespace {

using S = TMesswertgeberStep;
using C = TProbeCondition;
constexpr TProbeCycle kRead = TProbeCycle::Reading;
constexpr TProbeCycle kWrite = TProbeCycle::Writing;

// Bit mask of one terminal kind: kind 0 gives 0x0001 and kind 3 gives 0x0008.
constexpr quint16 Kind(int kind) {
    return quint16(1U << unsigned(kind));
}
constexpr quint16 kStick = Kind(ProbeTamoStick);
// Every bit below kProbeKindCount is set, so a row with this mask matches each valid kind.
constexpr quint16 kAllKinds = quint16((1U << unsigned(kProbeKindCount)) - 1U);

// The three limits MaxSerialNo chooses between: the probe request, the sensor request, and the
// sensor request from the NarrowLimits firmware on.
constexpr int kProbeSerialNoMax = 99999;
constexpr int kSensorSerialNoMax = 999999999;
constexpr int kNarrowSerialNoMax = 1999999;

// The fixed offset is written after the float offset, and the mud layer, which Accept never
// writes, is read last so that the page shows what the unit chose.
constexpr std::array kRows{
    TProbeSequenceRow{kRead, S::ReadDataSource, kStick, FirmwareGate::DataSource},
    TProbeSequenceRow{kRead, S::ReadSerialNo, kAllKinds, {}},
    TProbeSequenceRow{kRead, S::ReadStickType, kStick, FirmwareGate::StickType},
    TProbeSequenceRow{kRead, S::ReadProbeOffset, kStick, {}},
    TProbeSequenceRow{kRead, S::ReadFloatOffset, kStick, FirmwareGate::FloatOffset},
    TProbeSequenceRow{kRead, S::ReadQualityCode, kStick, {}},
    TProbeSequenceRow{kRead, S::ReadProductDensity, kStick, {}, C::FreeProduct},
    TProbeSequenceRow{kRead, S::ReadExpansionCoeff, kStick, {}, C::FreeProduct},
    TProbeSequenceRow{kRead, S::ReadProductName, kStick, {}},
    TProbeSequenceRow{kRead, S::ReadProductCode, kStick, {}},
    TProbeSequenceRow{kRead, S::ReadMudSuppression, kStick, FirmwareGate::MudSuppression},
    TProbeSequenceRow{kRead, S::ReadDispSumpId, Kind(ProbeDispenserSump), {}},
    TProbeSequenceRow{kRead, S::ReadPressureSensorType, Kind(ProbePressure), {}},
    TProbeSequenceRow{kRead, S::ReadSensorOffset, Kind(ProbeStickTemp), {}},

    TProbeSequenceRow{kWrite, S::WriteDataSource, kStick, FirmwareGate::DataSource, C::DataSourceChosen},
    TProbeSequenceRow{kWrite, S::WriteSerialNo, kAllKinds, {}},
    TProbeSequenceRow{kWrite, S::WriteFloatOffset, kStick, FirmwareGate::FloatOffset},
    TProbeSequenceRow{kWrite, S::WriteProbeOffset, kStick, {}},
    // The unit sets quality 99 itself when it takes a density or a coefficient.
    TProbeSequenceRow{kWrite, S::WriteProductDensity, kStick, {}, C::FreeProduct},
    TProbeSequenceRow{kWrite, S::WriteExpansionCoeff, kStick, {}, C::FreeProduct},
    TProbeSequenceRow{kWrite, S::WriteQualityCode, kStick, {}, C::CatalogueProduct},
    TProbeSequenceRow{kWrite, S::WriteProductName, kStick, {}},
    TProbeSequenceRow{kWrite, S::WriteProductCode, kStick, {}},
    TProbeSequenceRow{kWrite, S::RefreshMudSuppression, kStick, FirmwareGate::MudSuppression},
    TProbeSequenceRow{kWrite, S::WriteDispSumpId, Kind(ProbeDispenserSump), {}},
    TProbeSequenceRow{kWrite, S::WriteSensorOffset, Kind(ProbeStickTemp), {}},
};

bool Applies(const TProbeSequenceRow& row, const TProbeSequenceContext& context) {
    // A kind outside 0..kProbeKindCount-1 matches no row, so a context with a bad kind gets End at
    // once.
    if (context.Kind < 0 || context.Kind >= kProbeKindCount || (row.Kinds & Kind(context.Kind)) == 0)
        return false;
    if (!FirmwareAtLeast(context.Firmware, row.From))
        return false;
    switch (row.Condition) {
        case C::Always:
            return true;
        case C::FreeProduct:
            return context.FreeProduct;
        case C::CatalogueProduct:
            return !context.FreeProduct;
        case C::DataSourceChosen:
            return context.DataSourceChosen;
    }
    // Reached only for a condition value outside the enum; such a row is skipped.
    return false;
}

}  // namespace

std::span<const TProbeSequenceRow> ProbeSequenceTable() {
    return kRows;
}

TMesswertgeberStep NextProbeStep(TProbeCycle cycle, TMesswertgeberStep after,
                                 const TProbeSequenceContext& context) {
    // Idle starts the walk at the first row; any other step resumes it after that step's row in
    // this cycle.
    const auto* row = kRows.begin();
    if (after != S::Idle) {
        // The row of `after` is found without checking the context, so the walk goes on correctly
        // even when `after` would not apply now.
        row = std::find_if(kRows.begin(), kRows.end(), [cycle, after](const TProbeSequenceRow& r) {
            return r.Cycle == cycle && r.Step == after;
        });
        // A step with no row in this cycle, such as a Write step given with Reading, or Restart,
        // ends the cycle instead of restarting it.
        if (row == kRows.end())
            return S::End;
        ++row;
    }
    // Rows that don't apply are skipped. For a catalogue product, the step after ReadQualityCode
    // passes over ReadProductDensity and ReadExpansionCoeff and returns ReadProductName.
    for (; row != kRows.end(); ++row) {
        if (row->Cycle == cycle && Applies(*row, context))
            return row->Step;
    }
    return S::End;
}

bool UsesSensorSerialNo(int kind, double firmware) {
    // LOMS kinds use the sensor request at any firmware; other kinds use it only from the
    // SensorRequests gate on.
    return IsLomsKind(kind) || FirmwareAtLeast(firmware, FirmwareGate::SensorRequests);
}

int MaxSerialNo(int kind, double firmware) {
    // A non-LOMS kind below SensorRequests gets 99999. A terminal that uses the sensor request
    // gets 999999999, or 1999999 once NarrowLimits is reached.
    if (!UsesSensorSerialNo(kind, firmware))
        return kProbeSerialNoMax;
    return FirmwareAtLeast(firmware, FirmwareGate::NarrowLimits) ? kNarrowSerialNoMax : kSensorSerialNoMax;
}
