// Tank-table transfer: type, size and unit, row-by-row transfer of small tables, block transfer with
// checksum for large ones, and the checksum the control unit reports for the table it holds.
#include "TableCrc.h"
#include "unitTamoServiceProtokoll.h"

namespace {
constexpr int kReadTankTableSize = 81;
constexpr int kWriteTankTableSize = 82;
constexpr int kReadTankTableLevel = 83;
constexpr int kWriteTankTableLevel = 84;
constexpr int kReadTankTableVolume = 85;
constexpr int kWriteTankTableVolume = 86;
constexpr int kReadTankTableLevelFine = 87;
constexpr int kWriteTankTableLevelFine = 88;
constexpr int kReadVolumeUnits = 124;
constexpr int kWriteVolumeUnits = 125;
constexpr int kReadTankTableType = 144;
constexpr int kWriteTankTableType = 145;
constexpr int kReadTankTableSizeLarge = 146;
constexpr int kWriteTankTableSizeLarge = 147;
constexpr int kReadTankTableBlock = 148;
constexpr int kWriteTankTableBlock = 149;
constexpr int kReadTankTableChecksum = 150;

constexpr int kMaxTableType = 2;
constexpr int kMaxBlockRead = 25;
// Rows travel in three characters; a longer number would lose its leading digits.
constexpr int kMaxRowInRequest = 999;
constexpr int kVolumeWidth = 8;
// Block layout: per row 8 characters of volume and "=", then the checksum in 5.
constexpr int kBlockRowWidth = 9;
constexpr int kCrcWidth = 5;
// Rows of large tables stand 10 mm apart.
constexpr double kLargeTableRowPitch = 10.0;

// Computes the checksum over the Latin-1 bytes of the text and pads it on the left to five
// characters. Block requests append this field to their head so the unit can check the whole line.
QString CrcField(const QString& text) {
    return StringTools::PadLeft(QString::number(TableCrc(text.toLatin1())), kCrcWidth);
}

// An integer field of a block answer: blanks removed, digits only.
bool BlockNumber(const QString& text, int& out) {
    const QString compact = QString(text).remove(QLatin1Char(' '));
    if (compact.isEmpty() || compact.size() > 9)
        return false;
    int value = 0;
    for (const QChar c : compact) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    out = value;
    return true;
}
}  // namespace

// Gives each command kind its answer parser and, for writes, a verifier. The verifier compares the
// value the matching read kind stored in the image with the value that was sent. Every tank answer
// is matched against TankAnswer("RT", key) and stored for ReqTank with the width given to
// StoreInteger.
void TTamoServiceProtokoll::RegisterTankTableKinds(TKindTable& table) {
    using P = TTamoServiceProtokoll;
    constexpr TSign kUnsigned = TSign::Unsigned;

    table[kReadTankTableType].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("ZT")), 1, kUnsigned,
                            p.Image().TankTableType[p.ReqTank]);
    };
    // The type answer is a single digit, which fits the 0..kMaxTableType range accepted by
    // WriteTankTableType.
    table[kWriteTankTableType] = {
        &ParseOkAnswer, [](const P& p) { return p.Image().TankTableType[p.ReqTank] == p.PendingInt; }};
    table[kReadTankTableSize].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("P")), 3, kUnsigned,
                            p.Image().TankTableSize[p.ReqTank]);
    };
    // The small (three-digit "P") and large (four-digit "ZP") size answers both land in
    // TankTableSize. This is why one verifier below serves both write kinds.
    table[kReadTankTableSizeLarge].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("ZP")), 4, kUnsigned,
                            p.Image().TankTableSize[p.ReqTank]);
    };
    const TVerifier sameSize = [](const P& p) { return p.Image().TankTableSize[p.ReqTank] == p.PendingInt; };
    table[kWriteTankTableSize] = {&ParseOkAnswer, sameSize};
    table[kWriteTankTableSizeLarge] = {&ParseOkAnswer, sameSize};
    table[kReadVolumeUnits].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("W")), 3, kUnsigned,
                            p.Image().VolumeUnits[p.ReqTank]);
    };
    table[kWriteVolumeUnits] = {&ParseOkAnswer,
                                [](const P& p) { return p.Image().VolumeUnits[p.ReqTank] == p.PendingInt; }};
    // The checksum the unit holds for its table is five digits, the same width as CrcField.
    table[kReadTankTableChecksum].Parse = [](P& p, const QString& a) {
        return StoreInteger(a, p.TankAnswer(QStringLiteral("RT"), QStringLiteral("ZC")), 5, kUnsigned,
                            p.Image().TankTableChecksum[p.ReqTank]);
    };

    // Coarse ("L", four digits) and fine ("La", five digits) level rows share the TankTableLevel
    // column, so whichever of them was read last is what stays.
    table[kReadTankTableLevel].Parse = [](P& p, const QString& a) {
        return p.ParseTableRow(a, QStringLiteral("L"), 4, p.Image().TankTableLevel);
    };
    table[kWriteTankTableLevel] = {
        &ParseOkAnswer,
        [](const P& p) { return p.Image().TankTableLevel[p.ReqTank][p.ReqTableRow] == p.PendingNumber; }};
    table[kReadTankTableLevelFine].Parse = [](P& p, const QString& a) {
        return p.ParseTableRow(a, QStringLiteral("La"), 5, p.Image().TankTableLevel);
    };
    table[kWriteTankTableLevelFine] = {
        &ParseOkAnswer,
        [](const P& p) { return p.Image().TankTableLevel[p.ReqTank][p.ReqTableRow] == p.PendingNumber; }};
    table[kReadTankTableVolume].Parse = [](P& p, const QString& a) {
        return p.ParseTableRow(a, QStringLiteral("V"), kVolumeWidth, p.Image().TankTableVolume);
    };
    // Volumes are verified through SameVolume rather than with ==, unlike the level rows.
    table[kWriteTankTableVolume] = {&ParseOkAnswer, [](const P& p) {
                                        return SameVolume(p.Image().TankTableVolume[p.ReqTank][p.ReqTableRow],
                                                          p.PendingNumber);
                                    }};

    table[kReadTankTableBlock].Parse = [](P& p, const QString& a) { return p.ParseTableBlock(a); };
    // A block write has only the OK-answer parser and no verifier, so nothing compares the rows
    // the unit stored with PendingBlock.
    table[kWriteTankTableBlock].Parse = &ParseOkAnswer;
}

// The expected prefix carries the row number in three characters. An answer for any row other than
// ReqTableRow therefore fails the prefix check. The column is written only when the code is Ok, so
// on any error the image keeps its earlier value.
int TTamoServiceProtokoll::ParseTableRow(const QString& answer, const QString& key, int width,
                                         TTamoDataImage::TTableColumn& column) {
    int value = 0;
    const int code = StoreInteger(answer, TankAnswer(QStringLiteral("RT"), key + Field(ReqTableRow, 3)),
                                  width, TSign::Unsigned, value);
    if (code == ResultCode::Ok)
        column[size_t(ReqTank)][size_t(ReqTableRow)] = value;
    return code;
}

// "RT" t2 "ZV=" FFFF "=" NN "=" then per row 8 characters of volume and "=", then the checksum over
// everything before it. Any flaw is a garbled line (102), which the engine asks for again.
int TTamoServiceProtokoll::ParseTableBlock(const QString& answer) {
    QString value;
    if (CheckPrefix(answer, TankAnswer(QStringLiteral("RT"), QStringLiteral("ZV")), value) != ResultCode::Ok)
        return ResultCode::InvalidHeader;
    // value starts at the first-row field: FFFF at 0..3, NN at 5..6, then row i's volume at 9*i-1
    // and its "=" at 9*i+7. The 16-character check keeps both header reads in range before count
    // is known.
    int first = 0;
    int count = 0;
    if (value.size() < 16 || !BlockNumber(value.mid(0, 4), first) || !BlockNumber(value.mid(5, 2), count) ||
        count < 1 || count > TTankTableBlock::kCapacity)
        return ResultCode::InvalidHeader;
    // This needs room for every row plus the checksum. With count 2 that is 9*2+8+5 = 31
    // characters.
    if (value.size() < kBlockRowWidth * count + 8 + kCrcWidth)
        return ResultCode::InvalidHeader;
    for (int i = 1; i <= count; ++i) {
        if (value[kBlockRowWidth * i + 7] != QLatin1Char('='))
            return ResultCode::InvalidHeader;
    }
    // The checksum covers the prefix before value plus the 8 header characters and 9 per row. With
    // count 2 and a prefix of p characters, the first p+26 characters of the answer are hashed.
    const qsizetype covered = answer.size() - value.size() + kBlockRowWidth * count + 8;
    int crc = 0;
    if (!BlockNumber(value.right(kCrcWidth), crc) || crc != TableCrc(answer.left(covered).toLatin1()))
        return ResultCode::InvalidHeader;
    // A sound line with other rows than those asked for would land them in the wrong place, or past
    // the table's end.
    if (first != ReqTableRow || count != ReqTableCount || !IsValidTableRow(ReqTank, first + count - 1))
        return ResultCode::InvalidData;
    TTankTableBlock block;
    block.Count = count;
    block.FirstRow = first;
    for (int i = 1; i <= count; ++i) {
        int volume = 0;
        if (!BlockNumber(value.mid(kBlockRowWidth * i - 1, kVolumeWidth), volume))
            return ResultCode::InvalidHeader;
        // The level is derived from the row number rather than carried in the line. For example,
        // first 40 with i 3 gives row 42 and level 420.0, and the volume is taken as read.
        block.Rows[size_t(i - 1)] = {(first + i - 1) * kLargeTableRowPitch, double(volume)};
    }
    // The image's block is replaced only after every row has parsed. A line that fails midway
    // leaves the previous block in place.
    m_Image->TankTableBlock[size_t(ReqTank)] = block;
    return ResultCode::Ok;
}

// ---------------------------------------------------------------------------------------------
// Type, size, unit and checksum

bool TTamoServiceProtokoll::UsesLargeTable(int tank) const {
    // A tank counts as large exactly when its row limit equals kLargeTableRows. This choice routes
    // size reads and writes to the "ZP" commands.
    return TableRowLimit(tank) == kLargeTableRows;
}

void TTamoServiceProtokoll::ReadTankTableType(int tank) {
    ReadSetting(tank, QStringLiteral("RT_ZT"), QStringLiteral("ZT"), kReadTankTableType);
}

// The tank and idle checks run before the range check. The error carries "PT_ZT", not the read
// label.
void TTamoServiceProtokoll::WriteTankTableType(int tank, int type) {
    CheckTank(tank, QStringLiteral("RT_ZT"));
    EnsureIdle();
    // The unit only changes the type of a tank without a table.
    if (type < 0 || type > kMaxTableType || TankTableSize(tank) != 0) {
        ReportError(ResultCode::TankTableTypeLocked, QStringLiteral("PT_ZT"));
        return;
    }
    WriteSettingInt(tank, QStringLiteral("RT_ZT"), QStringLiteral("ZT"), type, 1, kReadTankTableType,
                    kWriteTankTableType);
}

// Large tables report their size in four digits under "ZP", so the small "P" command is used only
// for the rest.
void TTamoServiceProtokoll::ReadTankTableSize(int tank) {
    if (UsesLargeTable(tank)) {
        ReadTankTableSizeLarge(tank);
        return;
    }
    ReadSetting(tank, QStringLiteral("RT_P"), QStringLiteral("P"), kReadTankTableSize);
}

void TTamoServiceProtokoll::ReadTankTableSizeLarge(int tank) {
    ReadSetting(tank, QStringLiteral("RT_ZP"), QStringLiteral("ZP"), kReadTankTableSizeLarge);
}

// Reports the error under the label of the command that would have been sent. It returns false so
// the caller stops before any request goes out.
bool TTamoServiceProtokoll::CheckTableSize(int tank, int size) {
    if (IsValidTableSize(tank, size))
        return true;
    ReportError(ResultCode::InvalidTankTableSize,
                UsesLargeTable(tank) ? QStringLiteral("PT_ZP") : QStringLiteral("PT_P"));
    return false;
}

// The size is forwarded before CheckTank, so the large path checks the tank under its own "RT_ZP"
// label.
void TTamoServiceProtokoll::WriteTankTableSize(int tank, int size) {
    if (UsesLargeTable(tank)) {
        WriteTankTableSizeLarge(tank, size);
        return;
    }
    CheckTank(tank, QStringLiteral("RT_P"));
    EnsureIdle();
    if (!CheckTableSize(tank, size))
        return;
    WriteSettingInt(tank, QStringLiteral("RT_P"), QStringLiteral("P"), size, 3, kReadTankTableSize,
                    kWriteTankTableSize);
}

void TTamoServiceProtokoll::WriteTankTableSizeLarge(int tank, int size) {
    CheckTank(tank, QStringLiteral("RT_ZP"));
    EnsureIdle();
    if (!CheckTableSize(tank, size))
        return;
    WriteSettingInt(tank, QStringLiteral("RT_ZP"), QStringLiteral("ZP"), size, 4, kReadTankTableSizeLarge,
                    kWriteTankTableSizeLarge);
}

void TTamoServiceProtokoll::ReadVolumeUnits(int tank) {
    ReadSetting(tank, QStringLiteral("RT_W"), QStringLiteral("W"), kReadVolumeUnits);
}

// Only units 0 and 1 pass, sent in a three-character field.
void TTamoServiceProtokoll::WriteVolumeUnits(int tank, int unit) {
    CheckTank(tank, QStringLiteral("RT_W"));
    CheckArgument(unit == 0 || unit == 1);
    WriteSettingInt(tank, QStringLiteral("RT_W"), QStringLiteral("W"), unit, 3, kReadVolumeUnits,
                    kWriteVolumeUnits);
}

void TTamoServiceProtokoll::ReadTankTableChecksum(int tank) {
    ReadSetting(tank, QStringLiteral("RT_ZC"), QStringLiteral("ZC"), kReadTankTableChecksum);
}

// ---------------------------------------------------------------------------------------------
// Rows

void TTamoServiceProtokoll::RequestTableRow(int tank, int row, int lastRow, const QString& label,
                                            const QString& key, int kind) {
    CheckTank(tank, label);
    CheckArgument(row >= 1 && row <= lastRow && row <= kMaxRowInRequest);
    EnsureIdle();
    ReqTableRow = row;
    ReadSetting(tank, label, key + Field(row, 3), kind);
}

// The value is sent rounded to whole units in a field width characters wide. ReqTableRow lets the
// write verifier look up the row that was written. Callers check the tank themselves.
void TTamoServiceProtokoll::WriteTableRow(int tank, int row, int lastRow, double value, int width,
                                          const QString& readLabel, const QString& key, int readKind,
                                          int writeKind) {
    CheckArgument(row >= 1 && row <= lastRow && row <= kMaxRowInRequest);
    EnsureIdle();
    ReqTableRow = row;
    WriteSettingNumber(tank, readLabel, key + Field(row, 3), value, FixedField(value, 0, width), readKind,
                       writeKind);
}

void TTamoServiceProtokoll::ReadTankTableLevel(int tank, int row) {
    RequestTableRow(tank, row, TableRowLimit(tank), QStringLiteral("RT_L"), QStringLiteral("L"),
                    kReadTankTableLevel);
}

// Levels up to 9999 fit the four-character field. Rows here are bounded by kSmallTableRows,
// whereas ReadTankTableLevel allows up to TableRowLimit.
void TTamoServiceProtokoll::WriteTankTableLevel(int tank, int row, double level) {
    CheckTank(tank, QStringLiteral("RT_L"));
    CheckArgument(level >= 0.0 && level <= 9999.0);
    WriteTableRow(tank, row, kSmallTableRows, level, 4, QStringLiteral("RT_L"), QStringLiteral("L"),
                  kReadTankTableLevel, kWriteTankTableLevel);
}

void TTamoServiceProtokoll::ReadTankTableLevelFine(int tank, int row) {
    RequestTableRow(tank, row, kSmallTableRows, QStringLiteral("RT_La"), QStringLiteral("La"),
                    kReadTankTableLevelFine);
}

// 65535 is the largest value of the five-character fine level field.
void TTamoServiceProtokoll::WriteTankTableLevelFine(int tank, int row, double level) {
    CheckTank(tank, QStringLiteral("RT_La"));
    CheckArgument(level >= 0.0 && level <= 65535.0);
    WriteTableRow(tank, row, TableRowLimit(tank), level, 5, QStringLiteral("RT_La"), QStringLiteral("La"),
                  kReadTankTableLevelFine, kWriteTankTableLevelFine);
}

void TTamoServiceProtokoll::ReadTankTableVolume(int tank, int row) {
    RequestTableRow(tank, row, TableRowLimit(tank), QStringLiteral("RT_V"), QStringLiteral("V"),
                    kReadTankTableVolume);
}

// Volumes up to 999999 are accepted for the eight-character field.
void TTamoServiceProtokoll::WriteTankTableVolume(int tank, int row, double volume) {
    CheckTank(tank, QStringLiteral("RT_V"));
    CheckArgument(volume >= 0.0 && volume <= 999999.0);
    WriteTableRow(tank, row, TableRowLimit(tank), volume, kVolumeWidth, QStringLiteral("RT_V"),
                  QStringLiteral("V"), kReadTankTableVolume, kWriteTankTableVolume);
}

// ---------------------------------------------------------------------------------------------
// Blocks

void TTamoServiceProtokoll::ReadTankTableBlock(int tank, int firstRow, int count) {
    CheckTank(tank, QStringLiteral("RT_ZV"));
    CheckArgument(IsValidTableRow(tank, firstRow) && count >= 1 && count <= kMaxBlockRead &&
                  IsValidTableRow(tank, firstRow + count - 1));
    const QString head = QStringLiteral("RT") + Field(tank, 2) + QStringLiteral("ZV=") + Field(firstRow, 4) +
                         QLatin1Char('=') + Field(count, 2) + QLatin1Char('=');
    EnsureIdle();
    ReqTableRow = firstRow;
    ReqTableCount = count;
    RequestTank(tank, head + CrcField(head), QStringLiteral("RT_ZV"), kReadTankTableBlock);
}

// Only volumes are sent, each rounded to whole units and padded to eight characters; for example,
// 1234.6 goes out as "1235". The rows' levels are not transmitted. PendingBlock keeps the block
// that was sent.
void TTamoServiceProtokoll::WriteTankTableBlock(int tank, const TTankTableBlock& block) {
    CheckTank(tank, QStringLiteral("PTZV"));
    // A count beyond the block's rows would read past them; there is no read-back to catch it.
    CheckArgument(block.Count >= 1 && block.Count <= TTankTableBlock::kCapacity);
    CheckArgument(IsValidTableRow(tank, block.FirstRow) &&
                  IsValidTableRow(tank, block.FirstRow + block.Count - 1));
    QString head = QStringLiteral("PT") + Field(tank, 2) + QStringLiteral("ZV=") + Field(block.FirstRow, 4) +
                   QLatin1Char('=') + Field(block.Count, 2) + QLatin1Char('=');
    for (int i = 0; i < block.Count; ++i) {
        const double volume = block.Rows[size_t(i)].Volume;
        const QString text = QString::number(volume, 'f', 0);
        // A volume too wide for its field would arrive cut short, unnoticed until the table checksum.
        CheckArgument(std::isfinite(volume) && text.size() <= kVolumeWidth);
        head += StringTools::PadLeft(text, kVolumeWidth) + QLatin1Char('=');
    }
    EnsureIdle();
    PendingBlock = block;
    RequestTank(tank, head + CrcField(head), QStringLiteral("PTZV"), kWriteTankTableBlock);
}
