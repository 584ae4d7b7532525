// The read and write cycles of the tank tables page: one request at a time, each sent when the
// answer to the one before has arrived.
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>

#include "FramePeiltabellen.h"
#include "unitMessageDialogs.h"
#include "unitNumberEdit.h"
#include "unitPeiltabModel.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

using TStep = TfrmPeiltab::TStep;
using TCycle = TfrmPeiltab::TCycle;

// ---------------------------------------------------------------------------------------------
// The cycles around the steps

void TfrmPeiltab::BeforeCycle() {
    UpdateControls();
}

void TfrmPeiltab::CycleStateChanged() {
    // Progress is cleared only once no cycle runs; while one runs, the progress shown for its rows
    // stays.
    if (Idle())
        ClearProgress();
    UpdateControls();
}

void TfrmPeiltab::CycleSucceeded() {
    if (m_copying) {
        // The copied table waits on the page to be written to this page's tank.
        m_copying = false;
        SetChanged(true);
        // The report is queued with a zero delay, so it runs from the event loop after this
        // handler and the cycle's own bookkeeping have finished.
        QTimer::singleShot(0, this, [this] { ReportValueChanged(); });
        // A copied table starts at its first row, or with no row when the source tank had none.
        ShowRow(m_chart.IsEmpty() ? -1 : 0);
    } else {
        // After a plain read or a successful write, the page matches the unit, so both the page's
        // changed mark and the marks on single rows are cleared.
        SetChanged(false);
        // For the row after a write, a user at index 7 of a now 5-row table lands on index 4;
        // after a read, the first row becomes current.
        m_chart.ClearEditMarks();
        // After a write the row the user was at stays current.
        ShowRow(m_cycleWrites ? std::min(m_currentRow, m_chart.RowCount() - 1)
                              : (m_chart.IsEmpty() ? -1 : 0));
    }
}

QString TfrmPeiltab::NothingReadText() const {
    return Text("NothingRead");
}

bool TfrmPeiltab::FixedDistanceTable() const {
    // Both must hold: on firmware older than the fixed-distance version, a chart whose type says
    // fixed distance is still handled as a table sent row by row.
    return AtLeast(TankChart::kFixedDistanceFirmware) && m_chart.TableType() == TankChart::kTypeFixedDistance;
}

// Every cycle, also one that starts over, begins afresh for the tank the page is set to.
TStep TfrmPeiltab::FirstStep(TCycle cycle) {
    // Cleared at every start, so a cancel asked for in an earlier cycle cannot end this one.
    m_cancelRequested = false;
    m_row = 0;
    m_rowCount = 0;
    // Kept for CycleSucceeded, which chooses the row to show by it.
    m_cycleWrites = cycle == TCycle::Writing;
    if (cycle == TCycle::Writing) {
        // Writes always go to the page's own tank; m_blocks decides whether the rows travel in
        // blocks or one by one.
        m_cycleTank = m_tank;
        m_blocks = FixedDistanceTable();
        return TStep::WriteRefTemperature;
    }
    // Every request of a read goes to m_cycleTank, which is the source tank while copying.
    m_cycleTank = m_copying ? m_copyTank : m_tank;
    m_skipped = 0;
    // The chart is emptied first because TakeRow only appends the rows as they arrive.
    m_chart.Clear();
    // A copy is marked changed from its start, so that the copied rows wait to be written; a plain
    // read starts unmarked.
    SetChanged(m_copying);
    ShowRow(-1);
    // A copy skips the reference temperature and the permitted filling rate; the shown values of
    // both stay as they are. NextReadStep from the delivery threshold yields the volume units, or
    // falls through to the defaults on older firmware.
    return m_copying ? NextReadStep(TStep::ReadDeliveryThreshold) : TStep::ReadRefTemperature;
}

// Every refusal ends the cycle; the host reports it.
std::optional<TStep> TfrmPeiltab::TakeRefusal(TStep step, int error) {
    Q_UNUSED(step);
    Q_UNUSED(error);
    return std::nullopt;
}

bool TfrmPeiltab::IsDeferred(TStep step) const {
    // Neither step sends anything to the unit (Request throws for both); ShowDeferred shows their
    // message, and AfterDeferred picks the step after it.
    return step == TStep::ShowInvalidTableType || step == TStep::ShowSkippedRows;
}

void TfrmPeiltab::ShowDeferred(TStep step) {
    if (step == TStep::ShowInvalidTableType) {
        // m_invalidType holds the type code that TakeAnswer could not map.
        ShowPlainMessage(InvalidTankTableTypeMessage(m_invalidType));
    } else {
        // m_skipped counts the rows that TakeRow refused during this read.
        ShowMessageDialog(QString::number(m_skipped) + QLatin1Char(' ') +
                              Text("Zeilen wurden wegen Konvertierungsfehlern") + QStringLiteral("\r\n") +
                              Text("oder Bereichsüberschreitung ignoriert."),
                          QMessageBox::Warning, QMessageBox::Ok);
    }
}

TStep TfrmPeiltab::AfterDeferred(TStep step) {
    // After an unknown type, the read still fetches the size and rows, one row at a time because
    // TakeAnswer set m_blocks to false. After the skipped-row report, the read ends.
    return step == TStep::ShowInvalidTableType ? TStep::ReadTableSize : TStep::End;
}

// ---------------------------------------------------------------------------------------------
// The order of the steps

TStep TfrmPeiltab::NextReadStep(TStep after) {
    // Each case returns the next request the firmware supports. Where it lacks one, the case sets
    // that value's default and falls through to the next check. Example: firmware below the
    // delivery-threshold version but at the units version shows a threshold of 0 after the filling
    // rate and goes on to the volume units.
    switch (after) {
        case TStep::ReadRefTemperature:
            return TStep::ReadPermFillingRate;
        case TStep::ReadPermFillingRate:
            if (AtLeast(TankChart::kDeliveryThresholdFirmware))
                return TStep::ReadDeliveryThreshold;
            m_parameters.DeliveryThreshold = 0;
            ShowParameter(pbnedtFuellSchwell, 0);
            [[fallthrough]];
        case TStep::ReadDeliveryThreshold:
            if (AtLeast(TankChart::kUnitsFirmware))
                return TStep::ReadVolumeUnits;
            SetVolumeUnit(TankChart::kUnitLitres);
            [[fallthrough]];
        case TStep::ReadVolumeUnits:
            if (AtLeast(TankChart::kFixedDistanceFirmware))
                return TStep::ReadTableType;
            // Firmware without table types holds small tables, which are always read row by row.
            SetTableType(TankChart::kTypeSmall);
            m_blocks = false;
            return TStep::ReadTableSize;
        case TStep::ReadTableType:
        case TStep::ShowInvalidTableType:
            return TStep::ReadTableSize;
        default:
            return TStep::End;
    }
}

TStep TfrmPeiltab::FirstRowStep(bool writing) {
    // Row numbers sent to the unit start at 1; the chart index is m_row - 1.
    m_row = 1;
    // With no rows, a read ends here. A write goes straight to the units or the size, so the size
    // written is 0.
    if (m_rowCount == 0)
        return writing ? NextWriteStep(TStep::WriteBlock) : TStep::End;
    if (m_blocks)
        return writing ? TStep::WriteBlock : TStep::ReadBlock;
    return writing ? TStep::WriteRowLevel : TStep::ReadRowLevel;
}

TStep TfrmPeiltab::NextWriteStep(TStep after) {
    switch (after) {
        // Parameters are written first: reference temperature, then the delivery threshold where
        // the firmware has it, then the permitted filling rate.
        case TStep::WriteRefTemperature:
            if (AtLeast(TankChart::kDeliveryThresholdFirmware))
                return TStep::WriteDeliveryThreshold;
            return TStep::WritePermFillingRate;
        case TStep::WriteDeliveryThreshold:
            return TStep::WritePermFillingRate;
        case TStep::WritePermFillingRate:
            // Without m_changed, only the parameters are written and the table in the unit stays
            // untouched.
            if (!m_changed)
                return TStep::End;
            // The size request the unit takes depends on the type it holds.
            return AtLeast(TankChart::kFixedDistanceFirmware) ? TStep::ReadTypeBeforeWrite
                                                              : TStep::ClearTableSize;
        // TakeAnswer takes no value from this answer; the type read here is not stored.
        case TStep::ReadTypeBeforeWrite:
            return TStep::ClearTableSize;
        // The size is set to 0 before any row is written. On fixed-distance firmware, the type
        // follows before the rows.
        case TStep::ClearTableSize:
            if (AtLeast(TankChart::kFixedDistanceFirmware))
                return TStep::WriteTableType;
            // The row count is taken from the chart once, here; WriteTableSize sends this same
            // count at the end.
            m_rowCount = m_chart.RowCount();
            return FirstRowStep(true);
        case TStep::WriteTableType:
            m_rowCount = m_chart.RowCount();
            return FirstRowStep(true);
        case TStep::WriteRowVolume:
        case TStep::WriteBlock:
            // TakeAnswer moves m_row on after each row or block. Example: with 3 rows sent one by
            // one, the volume answer for row 3 sets m_row to 4, so the units or the size come
            // next.
            if (m_rowCount > 0 && m_row <= m_rowCount)
                return m_blocks ? TStep::WriteBlock : TStep::WriteRowLevel;
            return AtLeast(TankChart::kUnitsFirmware) ? TStep::WriteVolumeUnits : TStep::WriteTableSize;
        case TStep::WriteVolumeUnits:
            return TStep::WriteTableSize;
        case TStep::WriteTableSize:
            // Only block-written tables are verified by reading back the checksum.
            return m_blocks ? TStep::ReadChecksum : TStep::End;
        default:
            return TStep::End;
    }
}

// ---------------------------------------------------------------------------------------------
// Sending

void TfrmPeiltab::Request(TStep step) {
    // Protocol() must return a protocol here; it is dereferenced without a check.
    TTamoServiceProtokoll& p = *Protocol();
    // Every request of a cycle uses the tank fixed in FirstStep, not m_tank as it stands now.
    const int tank = m_cycleTank;
    switch (step) {
        case TStep::ReadRefTemperature:
            return p.ReadRefTemperature(tank);
        case TStep::ReadPermFillingRate:
            return p.ReadPermFillingRate(tank);
        case TStep::ReadDeliveryThreshold:
            return p.ReadDeliveryThreshold(tank);
        case TStep::ReadVolumeUnits:
            return p.ReadVolumeUnits(tank);
        case TStep::ReadTableType:
        // Both steps send the same request; TakeAnswer treats the answers differently.
        case TStep::ReadTypeBeforeWrite:
            return p.ReadTankTableType(tank);
        case TStep::ReadTableSize:
            return p.ReadTankTableSize(tank);
        case TStep::ReadRowLevel:
            // Progress moves on the level request only; the volume request for the same row shows
            // nothing new.
            ShowProgress(m_row, m_rowCount, "reading line");
            if (AtLeast(TankChart::kUnitsFirmware))
                return p.ReadTankTableLevelFine(tank, m_row);
            return p.ReadTankTableLevel(tank, m_row);
        case TStep::ReadRowVolume:
            return p.ReadTankTableVolume(tank, m_row);
        case TStep::ReadBlock: {
            ShowProgress(m_row, m_rowCount, "reading line");
            // The block size is kept so that TakeAnswer moves m_row on by exactly the number of
            // rows asked for.
            m_blockRows = NextBlock(m_row, m_rowCount).Rows;
            return p.ReadTankTableBlock(tank, m_row, m_blockRows);
        }
        case TStep::WriteRefTemperature:
            // ParameterToWrite sends a field's value only when the user touched it; otherwise it
            // sends the value last read from the unit.
            return p.WriteRefTemperature(tank,
                                         ParameterToWrite(pbnedtKompTemperatur, m_parameters.RefTemperature));
        case TStep::WriteDeliveryThreshold:
            return p.WriteDeliveryThreshold(
                tank, ParameterToWrite(pbnedtFuellSchwell, m_parameters.DeliveryThreshold));
        case TStep::WritePermFillingRate:
            return p.WritePermFillingRate(tank,
                                          ParameterToWrite(pbnedtZulFuellgrad, m_parameters.PermFillingRate));
        case TStep::ClearTableSize:
            return p.WriteTankTableSize(tank, 0);
        case TStep::WriteTableType:
            return p.WriteTankTableType(tank, m_chart.TableType());
        case TStep::WriteRowLevel:
        case TStep::WriteRowVolume:
        case TStep::WriteBlock:
            return RequestRows(step);
        case TStep::WriteVolumeUnits:
            return p.WriteVolumeUnits(tank, m_chart.VolumeUnit());
        case TStep::WriteTableSize:
            // m_rowCount was taken from the chart at ClearTableSize or WriteTableType.
            return p.WriteTankTableSize(tank, m_rowCount);
        case TStep::ReadChecksum:
            return p.ReadTankTableChecksum(tank);
        case TStep::ShowInvalidTableType:
        case TStep::ShowSkippedRows:
        case TStep::Idle:
        case TStep::Restart:
        case TStep::End:
            break;
    }
    // Steps that send nothing reach this throw; Request is never meant to be called for them.
    throw Exception(QStringLiteral("Implementation Error (Request)."));
}

void TfrmPeiltab::RequestRows(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    const int tank = m_cycleTank;
    ShowProgress(m_row, m_rowCount, "writing line");
    try {
        // The 1-based m_row picks the 0-based chart row. A failure here is renamed with the row
        // number below.
        const TTankChart::TRow& row = m_chart.Row(m_row - 1);
        if (step == TStep::WriteRowVolume) {
            // The raw volume is sent, independent of the unit the page shows volumes in.
            p.WriteTankTableVolume(tank, m_row, double(row.RawVolume));
        } else if (step == TStep::WriteRowLevel) {
            if (AtLeast(TankChart::kUnitsFirmware))
                p.WriteTankTableLevelFine(tank, m_row, double(row.Level));
            else
                p.WriteTankTableLevel(tank, m_row, double(row.Level));
        } else {
            // The block size is computed afresh for this write; TakeAnswer adds the same
            // m_blockRows to m_row.
            m_blockRows = NextBlock(m_row, m_rowCount).Rows;
            p.WriteTankTableBlock(tank, MakeTableBlock(m_chart, m_row, m_blockRows));
        }
    } catch (const EWriteBeforeAnswerException&) {
        // Caught first and passed on unchanged, so that it keeps its type instead of becoming a
        // plain Exception with a row prefix.
        throw;
    } catch (const Exception& e) {
        // Name the row, so that the technician knows what to mend.
        throw Exception(Text("Zeile") + QLatin1Char(' ') + QString::number(m_row) + QStringLiteral(": ") +
                        e.Message());
    }
}

// ---------------------------------------------------------------------------------------------
// Answers

// A row as read: rows the page cannot hold with this firmware are left out and counted.
void TfrmPeiltab::TakeRow(qint64 level, qint64 rawVolume) {
    // A row is kept only if its level lies between 0 and the firmware's level limit and its raw
    // volume is non-negative and within the volume bounds checked here. Every other row only
    // increments m_skipped.
    const bool fine = AtLeast(TankChart::kUnitsFirmware);
    if (level < 0 || level > LevelLimit(m_firmware) || rawVolume < 0 ||
        (fine && rawVolume > TankChart::kMaxRawVolume) || rawVolume > TankChart::kMaxVolumeBefore407) {
        ++m_skipped;
        return;
    }
    // The values fit 32 bits once they have passed the range checks above.
    m_chart.AppendRawRow(qint32(level), qint32(rawVolume));
}

TStep TfrmPeiltab::TakeAnswer(TStep step) {
    // The answer is not taken once a cancel was asked for; the exception ends the cycle with the
    // translated cancel text.
    if (m_cancelRequested) {
        // The answer to the last request has arrived; nothing more is sent.
        throw Exception(Text(Cycle() == TCycle::Writing ? "WriteCancelled" : "ReadCancelled"));
    }
    const TTamoServiceProtokoll& p = *Protocol();
    const int tank = m_cycleTank;
    switch (step) {
        case TStep::ReadRefTemperature:
        // Write steps read back the value the unit now holds. ShowParameter also clears the
        // touched mark, so the field then stands for the unit's value.
        case TStep::WriteRefTemperature:
            m_parameters.RefTemperature = p.RefTemperature(tank);
            ShowParameter(pbnedtKompTemperatur, m_parameters.RefTemperature);
            break;
        case TStep::ReadPermFillingRate:
        case TStep::WritePermFillingRate:
            m_parameters.PermFillingRate = p.PermFillingRate(tank);
            ShowParameter(pbnedtZulFuellgrad, m_parameters.PermFillingRate);
            break;
        case TStep::ReadDeliveryThreshold:
        case TStep::WriteDeliveryThreshold:
            m_parameters.DeliveryThreshold = p.DeliveryThreshold(tank);
            ShowParameter(pbnedtFuellSchwell, m_parameters.DeliveryThreshold);
            break;
        case TStep::ReadVolumeUnits:
            // Any unit code other than cubic metres is taken as litres.
            SetVolumeUnit(p.VolumeUnits(tank) == TankChart::kUnitCubicMetres ? TankChart::kUnitCubicMetres
                                                                             : TankChart::kUnitLitres);
            break;
        case TStep::ReadTableType: {
            const int received = p.TankTableType(tank);
            const std::optional<int> type = TankTableTypeFromUnit(received);
            if (!type) {
                // The type shown stays; the rows travel as the unit's type says.
                m_invalidType = received;
                // With no known type, rows are read one by one.
                m_blocks = false;
                return TStep::ShowInvalidTableType;
            }
            SetTableType(*type);
            // Only fixed-distance tables travel in blocks.
            m_blocks = *type == TankChart::kTypeFixedDistance;
            break;
        }
        case TStep::ReadTableSize:
            m_rowCount = p.TankTableSize(tank);
            return FirstRowStep(false);
        case TStep::ReadRowLevel:
            // The level waits here until the volume of the same row arrives.
            m_rowLevel = qint64(p.TankTableLevel(tank, m_row));
            return TStep::ReadRowVolume;
        case TStep::ReadRowVolume:
            TakeRow(m_rowLevel, qint64(p.TankTableVolume(tank, m_row)));
            ++m_row;
            ShowProgress(m_row - 1, m_rowCount, "reading line");
            // Example: with 2 rows, the volume of row 2 sets m_row to 3, which ends the rows.
            if (m_row <= m_rowCount)
                return TStep::ReadRowLevel;
            return m_skipped > 0 ? TStep::ShowSkippedRows : TStep::End;
        case TStep::ReadBlock: {
            const TTankTableBlock block = p.TankTableBlock(tank);
            {
                // The inner braces close the bulk change before m_row moves on and progress is
                // shown.
                TTankChart::TBulkChange bulk(m_chart);
                for (int i = 0; i < block.Count; ++i)
                    TakeRow(qint64(block.Rows[size_t(i)].Level), qint64(block.Rows[size_t(i)].Volume));
            }
            // m_row moves on by the rows requested, even when the block held a different count.
            m_row += m_blockRows;
            ShowProgress(m_row - 1, m_rowCount, "reading line");
            if (m_row <= m_rowCount)
                return TStep::ReadBlock;
            return m_skipped > 0 ? TStep::ShowSkippedRows : TStep::End;
        }
        case TStep::ReadTypeBeforeWrite:
        case TStep::ClearTableSize:
        case TStep::WriteTableType:
        case TStep::WriteVolumeUnits:
        case TStep::WriteTableSize:
        case TStep::WriteRowLevel:
            break;
        case TStep::WriteRowVolume:
            // A written row counts as done only after its volume answer, so the level and the
            // volume always go out as a pair.
            ++m_row;
            break;
        case TStep::WriteBlock:
            m_row += m_blockRows;
            break;
        case TStep::ReadChecksum:
            // The unit's checksum is compared with one computed from the page's own chart.
            if (p.TankTableChecksum(tank) != int(TankChartChecksum(m_chart))) {
                // A failure of the write: the changes stay marked, so that Accept tries again.
                throw Exception(Text("VerificationOfTankChart_ChecksumErr") + QStringLiteral(".\r\n") +
                                Text("PleaseCheckRepeatDownloadingTankChart") + QLatin1Char('.'));
            }
            break;
        case TStep::ShowInvalidTableType:
        case TStep::ShowSkippedRows:
        case TStep::Idle:
        case TStep::Restart:
        case TStep::End:
            return TStep::End;
    }
    // Each level write is followed by the volume of the same row before the order moves on.
    if (step == TStep::WriteRowLevel)
        return TStep::WriteRowVolume;
    return Cycle() == TCycle::Writing ? NextWriteStep(step) : NextReadStep(step);
}
