#pragma once

#include <QtGlobal>
#include <span>

#include "TamoDomain.h"

// What the probes page sends for one probe terminal, in order: one row per request of a read or a
// write, with the terminal kinds it belongs to, the firmware from which it is sent and what else it
// depends on. The page's cycles walk this table, and nothing else decides the order.

// The request a cycle of the probes page waits for.
enum class TMesswertgeberStep : quint8 {
    Idle = 0,
    Restart,
    // Reading
    ReadDataSource,
    ReadSerialNo,
    ReadStickType,
    ReadProbeOffset,
    ReadFloatOffset,
    ReadQualityCode,
    ReadProductDensity,
    ReadExpansionCoeff,
    ReadProductName,
    ReadProductCode,
    ReadMudSuppression,
    ReadDispSumpId,
    ReadPressureSensorType,
    ReadSensorOffset,
    // Writing
    WriteDataSource,
    WriteSerialNo,
    WriteFloatOffset,
    WriteProbeOffset,
    WriteProductDensity,
    WriteExpansionCoeff,
    WriteQualityCode,
    WriteProductName,
    WriteProductCode,
    RefreshMudSuppression,
    WriteDispSumpId,
    WriteSensorOffset,
    // Not a request: the cycle has ended.
    End,
};

enum class TProbeCycle : quint8 { Reading, Writing };

// What a row needs besides kind and firmware.
enum class TProbeCondition : quint8 {
    Always,
    // The product is a free one (quality 99): as read so far, or as chosen for writing.
    FreeProduct,
    CatalogueProduct,
    // A data source is chosen (a code the unit reported that the list does not hold is not written).
    DataSourceChosen,
};

struct TProbeSequenceRow {
    TProbeCycle Cycle;
    TMesswertgeberStep Step;
    // Bit n: terminal kind n.
    quint16 Kinds;
    TFirmwareVersion From;
    TProbeCondition Condition = TProbeCondition::Always;
};

// The state of the terminal the cycle runs for.
struct TProbeSequenceContext {
    int Kind = ProbeTamoStick;
    double Firmware = 0.0;
    bool FreeProduct = false;
    bool DataSourceChosen = false;
};

std::span<const TProbeSequenceRow> ProbeSequenceTable();
// The step after `after` (Idle: the first step) in `cycle`; End when none follows.
TMesswertgeberStep NextProbeStep(TProbeCycle cycle, TMesswertgeberStep after,
                                 const TProbeSequenceContext& context);

// The serial number of a terminal goes through "RT_Fx"/"PT_Fx" (with the kind) from firmware 4.01 on
// and always for the LOMS kinds; otherwise through "RT_F"/"PT_F".
bool UsesSensorSerialNo(int kind, double firmware);
// The largest serial number the request takes.
int MaxSerialNo(int kind, double firmware);
