// The simulated control unit's tank tables: one table of 2200 rows per tank, written and read row
// by row or in blocks, and its checksum.
#include "TableCrc.h"
#include "TamoDomain.h"
#include "unitTamoServiceSimDevice.h"

namespace {
// A fine-level row write above this value completes with InvalidCommand instead of being stored;
// there is no lower bound.
constexpr double kMaxFineLevel = 65535.0;
// Table types 0..kMaxTableType are accepted; anything else is refused like a locked type.
constexpr int kMaxTableType = 2;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Tank tables

void TTamoServiceSimDevice::ReadTankTableType(int tank) {
    if (TankOk(tank, QStringLiteral("RT_ZT")))
        Complete(QStringLiteral("RT_ZT"));
}

void TTamoServiceSimDevice::WriteTankTableType(int tank, int type) {
    const QString name = QStringLiteral("PT_ZT");
    if (!TankOk(tank, name) || !Writable(name))
        return;
    // The type can change only while the tank's table size is 0, so set the type before the size.
    // After a size of 100 has been written, any type write is refused at once with
    // TankTableTypeLocked rather than answered after the delay.
    if (type < 0 || type > kMaxTableType || TankTableSize(tank) != 0) {
        Refuse(name, ResultCode::TankTableTypeLocked);
        return;
    }
    Image().TankTableType[size_t(tank)] = type;
    Complete(name);
}

// A large table's size is the "ZP" request, as on the wire; a failure names that request.
bool TTamoServiceSimDevice::LargeTableOf(int tank) const {
    // IsValidTank is tested first, so TableRowLimit is never asked about a bad tank. For such a
    // tank this returns false, and the normal-size path reports the tank error under "RT_P".
    return IsValidTank(tank) && TableRowLimit(tank) == kLargeTableRows;
}

void TTamoServiceSimDevice::ReadTankTableSize(int tank) {
    // Handing off here makes the answer, and any failure, carry the "RT_ZP" label.
    if (LargeTableOf(tank)) {
        ReadTankTableSizeLarge(tank);
        return;
    }
    if (TankOk(tank, QStringLiteral("RT_P")))
        Complete(QStringLiteral("RT_P"));
}

void TTamoServiceSimDevice::StoreTableSize(int tank, int size, const QString& name) {
    if (!TankOk(tank, name) || !Writable(name))
        return;
    // The order is tank, then write access, then size. Only a size that IsValidTableSize rejects
    // for this tank is refused at once.
    if (!IsValidTableSize(tank, size)) {
        Refuse(name, ResultCode::InvalidTankTableSize);
        return;
    }
    Image().TankTableSize[size_t(tank)] = size;
    // The device table's Count is what the checksum walks, so it follows the size. Its rows are
    // not cleared, so shrinking and then growing the table brings the old rows back.
    m_DeviceTable[size_t(tank)].Count = size;
    Complete(name);
}

void TTamoServiceSimDevice::WriteTankTableSize(int tank, int size) {
    if (LargeTableOf(tank)) {
        WriteTankTableSizeLarge(tank, size);
        return;
    }
    StoreTableSize(tank, size, QStringLiteral("PT_P"));
}

void TTamoServiceSimDevice::ReadTankTableSizeLarge(int tank) {
    if (TankOk(tank, QStringLiteral("RT_ZP")))
        Complete(QStringLiteral("RT_ZP"));
}

void TTamoServiceSimDevice::WriteTankTableSizeLarge(int tank, int size) {
    StoreTableSize(tank, size, QStringLiteral("PT_ZP"));
}

void TTamoServiceSimDevice::ReadVolumeUnits(int tank) {
    if (TankOk(tank, QStringLiteral("RT_W")))
        Complete(QStringLiteral("RT_W"));
}

void TTamoServiceSimDevice::WriteVolumeUnits(int tank, int unit) {
    const QString name = QStringLiteral("PT_W");
    // Writing needs both the FineValues software and read/write access, while reading the units
    // has neither gate.
    if (!Supports(FirmwareGate::FineValues, name) || !TankOk(tank, name) || !Writable(name))
        return;
    Image().VolumeUnits[size_t(tank)] = unit;
    Complete(name);
}

void TTamoServiceSimDevice::ReadTankTableChecksum(int tank) {
    const QString name = QStringLiteral("RT_ZC");
    if (!TankOk(tank, name))
        return;
    // The checksum is computed when it is read, from the volumes of rows 1..Count; levels do not
    // enter it. With Count 3 it covers rows 1, 2 and 3, and with Count 0 the vector is empty.
    const TDeviceTable& table = m_DeviceTable[size_t(tank)];
    std::vector<double> volumes;
    volumes.reserve(size_t(table.Count));
    for (int row = 1; row <= table.Count; ++row) volumes.push_back(table.Rows[size_t(row)].Volume);
    Image().TankTableChecksum[size_t(tank)] = TableVolumeChecksum(volumes);
    Complete(name);
}

// 0 serves as the failure mark because valid rows are numbered from 1, so it never collides with a
// real row.
int TTamoServiceSimDevice::TableRow(int tank, int row, const QString& name) {
    if (!TankOk(tank, name) || !IndexOk(IsValidTableRow(tank, row), name))
        return 0;
    return row;
}

// Single rows go to the device table as well, so that the checksum covers a table written row by
// row just as one written in blocks.
void TTamoServiceSimDevice::ReadTankTableLevel(int tank, int row) {
    if (TableRow(tank, row, QStringLiteral("RT_L")) == 0)
        return;
    // The read copies the device table row into the image, so the image reflects rows that were
    // written in blocks.
    Image().TankTableLevel[size_t(tank)][size_t(row)] = m_DeviceTable[size_t(tank)].Rows[size_t(row)].Level;
    Complete(QStringLiteral("RT_L"));
}

void TTamoServiceSimDevice::WriteTankTableLevel(int tank, int row, double level) {
    // The row is checked before write access, so a bad row reports the index error even while the
    // unit is read-only.
    if (TableRow(tank, row, QStringLiteral("PT_L")) == 0 || !Writable(QStringLiteral("PT_L")))
        return;
    Image().TankTableLevel[size_t(tank)][size_t(row)] = level;
    m_DeviceTable[size_t(tank)].Rows[size_t(row)].Level = level;
    Complete(QStringLiteral("PT_L"));
}

void TTamoServiceSimDevice::ReadTankTableLevelFine(int tank, int row) {
    if (!Supports(FirmwareGate::FineValues, QStringLiteral("RT_La")) ||
        TableRow(tank, row, QStringLiteral("RT_La")) == 0)
        return;
    Image().TankTableLevel[size_t(tank)][size_t(row)] = m_DeviceTable[size_t(tank)].Rows[size_t(row)].Level;
    Complete(QStringLiteral("RT_La"));
}

void TTamoServiceSimDevice::WriteTankTableLevelFine(int tank, int row, double level) {
    const QString name = QStringLiteral("PT_La");
    if (!Supports(FirmwareGate::FineValues, name) || !TankOk(tank, name) || !Writable(name))
        return;
    // Unlike PT_L, write access is checked before the row, and a bad row or a level above
    // kMaxFineLevel completes with InvalidCommand rather than the index error. For example, a
    // level of 70000 is answered with InvalidCommand.
    if (level > kMaxFineLevel || !IsValidTableRow(tank, row)) {
        Complete(name, ResultCode::InvalidCommand);
        return;
    }
    Image().TankTableLevel[size_t(tank)][size_t(row)] = level;
    m_DeviceTable[size_t(tank)].Rows[size_t(row)].Level = level;
    Complete(name);
}

void TTamoServiceSimDevice::ReadTankTableVolume(int tank, int row) {
    if (TableRow(tank, row, QStringLiteral("RT_V")) == 0)
        return;
    // As with levels, a read refreshes the image from the device table.
    Image().TankTableVolume[size_t(tank)][size_t(row)] = m_DeviceTable[size_t(tank)].Rows[size_t(row)].Volume;
    Complete(QStringLiteral("RT_V"));
}

void TTamoServiceSimDevice::WriteTankTableVolume(int tank, int row, double volume) {
    if (TableRow(tank, row, QStringLiteral("PT_V")) == 0 || !Writable(QStringLiteral("PT_V")))
        return;
    Image().TankTableVolume[size_t(tank)][size_t(row)] = volume;
    m_DeviceTable[size_t(tank)].Rows[size_t(row)].Volume = volume;
    Complete(QStringLiteral("PT_V"));
}

bool TTamoServiceSimDevice::BlockOk(int firstRow, int count, const QString& name) {
    // The block must hold 1..kCapacity rows, and its last row, firstRow + count - 1, must not pass
    // kMaxTableRows. That limit is the device table's full length, not the tank's size or Count.
    // For example, firstRow kMaxTableRows with count 2 ends one row too far and is refused.
    return IndexOk(count >= 1 && count <= TTankTableBlock::kCapacity && firstRow >= 1 &&
                       firstRow + count - 1 <= TTamoDataImage::kMaxTableRows,
                   name);
}

void TTamoServiceSimDevice::ReadTankTableBlock(int tank, int firstRow, int count) {
    const QString name = QStringLiteral("RT_ZV");
    if (!TankOk(tank, name) || !BlockOk(firstRow, count, name))
        return;
    TTankTableBlock& block = Image().TankTableBlock[size_t(tank)];
    // The image block is reset first, so rows after count are defaults rather than leftovers from
    // an earlier read.
    block = TTankTableBlock();
    block.Count = count;
    block.FirstRow = firstRow;
    const TDeviceTable& table = m_DeviceTable[size_t(tank)];
    for (int i = 0; i < count; ++i) {
        const TTableRow& row = table.Rows[size_t(firstRow + i)];
        block.Rows[size_t(i)] = {row.Level, row.Volume};
    }
    Complete(name);
}

void TTamoServiceSimDevice::WriteTankTableBlock(int tank, const TTankTableBlock& block) {
    const QString name = QStringLiteral("PTZV");
    if (!TankOk(tank, name) || !Writable(name) || !BlockOk(block.FirstRow, block.Count, name))
        return;
    // Block writes reach only the device table; the image's per-row level and volume arrays catch
    // up on the next single-row read. Count stays as the size write set it.
    TDeviceTable& table = m_DeviceTable[size_t(tank)];
    for (int i = 0; i < block.Count; ++i) {
        const TTankTableBlock::TRow& row = block.Rows[size_t(i)];
        table.Rows[size_t(block.FirstRow + i)] = {row.Level, row.Volume};
    }
    Complete(name);
}
