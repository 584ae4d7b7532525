// The request forms of the tank tables, the I/O boxes and the output events.
#include <cmath>

#include "SimRequestTable.h"
#include "TableCrc.h"
#include "unitTamoServiceSimDevice.h"

namespace A = SimAnswer;
using TSim = TTamoServiceSimDevice;
using TReq = TSimRequest;
// The row helpers serve the group functions and the helpers below alike.
using namespace SimRequestRows;

namespace {
// Character widths that BlockAnswer gives the fields of a block answer, in order: the first row,
// the row count, each volume and the closing checksum.
constexpr int kBlockRowWidth = 4;
constexpr int kBlockCountWidth = 2;
constexpr int kBlockVolumeWidth = 8;
constexpr int kCrcWidth = 5;
// "RT" t2 "ZV=": the head that a block answer repeats.
constexpr int kBlockHeadLength = 7;
// Rows of large tables stand 10 mm apart; a block carries only their volumes.
constexpr double kLargeTableRowPitch = 10.0;

// A block request whose checksum does not agree is garbled: the unit refuses it.
void RequireChecksum(const TReq& r) {
    // Both block rows call this before the unit's block operation runs, so a refused block reads
    // or changes nothing on the unit.
    if (!r.ChecksumOk)
        throw Exception(QStringLiteral("Illegal Parameter"));
}

// Builds the answer from the block the unit holds after ReadTankTableBlock. It starts with the
// request's head, then gives the first row in 4 characters and the count in 2, then each volume
// rounded to 8 characters and followed by '=', and last the CRC of all the text before it. A block
// of 2 rows yields the head, first row, '=', count, '=', two volume fields each with '=', and a
// 5-character CRC.
QByteArray BlockAnswer(const TSim& s, const TReq& r) {
    const TTankTableBlock block = s.TankTableBlock(r.Tank);
    // The head is taken from the request line as sent, not rebuilt, so the tank part of the answer
    // matches the request character for character.
    QByteArray text = r.Line.left(kBlockHeadLength) + A::Int(block.FirstRow, kBlockRowWidth) + '=' +
                      A::Int(block.Count, kBlockCountWidth) + '=';
    for (int i = 0; i < block.Count; ++i)
        text += A::Rounded(block.Rows[size_t(i)].Volume, kBlockVolumeWidth) + '=';
    // The CRC covers everything up to and including the last '=', so it has to be computed only
    // after every volume has been appended.
    return text + A::Int(TableCrc(text), kCrcWidth);
}

// Turns a write line into a block: the first row is the line's first number and the count is the
// number of volumes gathered into r.Volumes. Each row's level is derived from its index at a 10 mm
// pitch. For example, first row 5 gives level 50 for the first volume, 60 for the second and so
// on.
void WriteBlock(TSim& s, const TReq& r) {
    RequireChecksum(r);
    TTankTableBlock block;
    block.FirstRow = r.Int(0);
    block.Count = int(r.Volumes.size());
    // An empty block, or one with more volumes than a block holds, is refused before anything
    // reaches the unit.
    if (block.Count < 1 || block.Count > TTankTableBlock::kCapacity)
        throw Exception(QStringLiteral("Illegal Parameter"));
    for (int i = 0; i < block.Count; ++i)
        block.Rows[size_t(i)] = {(block.FirstRow + i) * kLargeTableRowPitch, r.Volumes[i]};
    s.WriteTankTableBlock(r.Tank, block);
}

// Joins the four fields in widths 3, 5, 5 and 1. This is the same order and set of widths that the
// "PT{b}IN{i}" write row takes.
QByteArray InputConfigText(const TInputConfig& c) {
    return A::Int(c.SourceType, 3) + '=' + A::Int(c.SourceDevices, 5) + '=' + A::Int(c.Triggers, 5) + '=' +
           A::Int(c.ActiveCondition, 1);
}

// Joins five fields in widths 3, 5, 5, 3 and 3, matching the five numbers of the "PEV{e}" write.
// The active flag is not part of this text; it travels on its own through REA and PEA.
QByteArray EventConfigText(const TEventConfig& c) {
    return A::Int(c.SourceType, 3) + '=' + A::Int(c.SourceDevices, 5) + '=' + A::Int(c.Triggers, 5) + '=' +
           A::Int(c.TargetBox, 3) + '=' + A::Int(c.TargetOutput, 3);
}
}  // namespace

namespace SimRequestRows {

// Adds rows for tank table settings (type, size, volume units, checksum), for single rows of level
// and volume, and for whole blocks. Each writable setting has its read row followed directly by
// its write row.
void AddTankTables(TSimRequestTable& t) {
    TankInt(t, "RT{t}ZT", &TSim::ReadTankTableType, &TSim::TankTableType, 1);
    TankWrite(t, "PT{t}ZT={v1}", &TSim::WriteTankTableType);
    // The table size has two forms that answer the same TankTableSize value: "P" in 3 characters
    // and "ZP" in 4.
    TankInt(t, "RT{t}P", &TSim::ReadTankTableSize, &TSim::TankTableSize, 3);
    TankWrite(t, "PT{t}P={v3}", &TSim::WriteTankTableSize);
    TankInt(t, "RT{t}ZP", &TSim::ReadTankTableSizeLarge, &TSim::TankTableSize, 4);
    TankWrite(t, "PT{t}ZP={v4}", &TSim::WriteTankTableSizeLarge);
    TankInt(t, "RT{t}W", &TSim::ReadVolumeUnits, &TSim::VolumeUnits, 3);
    TankWrite(t, "PT{t}W={v3}", &TSim::WriteVolumeUnits);
    TankInt(t, "RT{t}ZC", &TSim::ReadTankTableChecksum, &TSim::TankTableChecksum, 5);
    // A row's level is read in two precisions from the same TankTableLevel value: "L" rounds it to
    // 4 characters and "La" to 5.
    Read(
        t, "RT{t}L{r}", [](TSim& s, TReq& r) { s.ReadTankTableLevel(r.Tank, r.Row); },
        [](const TSim& s, const TReq& r) { return A::Rounded(s.TankTableLevel(r.Tank, r.Row), 4); });
    Command(t, "PT{t}L{r}={v4}", [](TSim& s, TReq& r) { s.WriteTankTableLevel(r.Tank, r.Row, r.Values[0]); });
    Read(
        t, "RT{t}La{r}", [](TSim& s, TReq& r) { s.ReadTankTableLevelFine(r.Tank, r.Row); },
        [](const TSim& s, const TReq& r) { return A::Rounded(s.TankTableLevel(r.Tank, r.Row), 5); });
    Command(t, "PT{t}La{r}={v5}",
            [](TSim& s, TReq& r) { s.WriteTankTableLevelFine(r.Tank, r.Row, r.Values[0]); });
    Read(
        t, "RT{t}V{r}", [](TSim& s, TReq& r) { s.ReadTankTableVolume(r.Tank, r.Row); },
        [](const TSim& s, const TReq& r) { return A::Rounded(s.TankTableVolume(r.Tank, r.Row), 8); });
    Command(t, "PT{t}V{r}={v8}",
            [](TSim& s, TReq& r) { s.WriteTankTableVolume(r.Tank, r.Row, r.Values[0]); });
    // The block read is pushed directly instead of going through Read, because its answer is not
    // the request, "=" and a value. BlockAnswer repeats only the head and closes the answer with
    // its own CRC.
    t.push_back({TSimRequestPattern("RT{t}ZV={v4}={v2}={crc}"),
                 [](TSim& s, TReq& r) {
                     RequireChecksum(r);
                     // The line's first number is the first row wanted and its second is the
                     // number of rows.
                     s.ReadTankTableBlock(r.Tank, r.Int(0), r.Int(1));
                 },
                 &BlockAnswer});
    // The write goes through Command, so a block that passes WriteBlock is answered "OK".
    Command(t, "PT{t}ZV={v4}={v2}={vols}{crc}", &WriteBlock);
}

// Adds rows for I/O boxes, addressed by box number and, for serial numbers, by box type. It covers
// output box timeouts and options, input configurations, live input and output states, box status,
// the output modes, and the output events.
void AddIOBoxes(TSimRequestTable& t) {
    Read(
        t, "RT{b}F{io}", [](TSim& s, TReq& r) { s.ReadIOBoxSerialNo(r.Box, r.BoxType); },
        [](const TSim& s, const TReq& r) { return A::Int(s.IOBoxSerialNo(r.Box, r.BoxType), 9); });
    Command(t, "PT{b}F{io}={v9}", [](TSim& s, TReq& r) { s.WriteIOBoxSerialNo(r.Box, r.BoxType, r.Int(0)); });
    Read(
        t, "RT{b}TO", [](TSim& s, TReq& r) { s.ReadOutputBoxTimeout(r.Box); },
        [](const TSim& s, const TReq& r) { return A::Int(s.OutputBoxTimeout(r.Box), 3); });
    Command(t, "PT{b}TO={v3}", [](TSim& s, TReq& r) { s.WriteOutputBoxTimeout(r.Box, r.Int(0)); });
    Read(
        t, "RT{b}OO", [](TSim& s, TReq& r) { s.ReadOutputBoxOptions(r.Box); },
        [](const TSim& s, const TReq& r) { return A::Int(s.OutputBoxOptions(r.Box), 3); });
    Command(t, "PT{b}OO={v3}", [](TSim& s, TReq& r) { s.WriteOutputBoxOptions(r.Box, r.Int(0)); });
    Read(
        t, "RT{b}IN{i}", [](TSim& s, TReq& r) { s.ReadInputConfig(r.Box, r.Input); },
        [](const TSim& s, const TReq& r) { return InputConfigText(s.InputConfig(r.Box, r.Input)); });
    Command(t, "PT{b}IN{i}={v3}={v5}={v5}={v1}", [](TSim& s, TReq& r) {
        // The braces fill the config's fields in their declaration order with the line's four
        // numbers.
        s.WriteInputConfig(r.Box, r.Input, {r.Int(0), r.Int(1), r.Int(2), r.Int(3)});
    });
    Read(
        t, "RIN{b}", [](TSim& s, TReq& r) { s.ReadInputStates(r.Box); },
        [](const TSim& s, const TReq& r) { return A::Int(s.InputStates(r.Box), 5); });
    Read(
        t, "ROUT{b}", [](TSim& s, TReq& r) { s.ReadOutputStates(r.Box); },
        [](const TSim& s, const TReq& r) { return A::Int(s.OutputStates(r.Box), 5); });
    Read(
        t, "SI{b}", [](TSim& s, TReq& r) { s.ReadInputBoxStatus(r.Box); },
        [](const TSim& s, const TReq& r) { return A::Int(s.InputBoxStatus(r.Box), 2); });
    Read(
        t, "SO{b}", [](TSim& s, TReq& r) { s.ReadOutputBoxStatus(r.Box); },
        [](const TSim& s, const TReq& r) { return A::Int(s.OutputBoxStatus(r.Box), 2); });
    Read(
        t, "ROM", [](TSim& s, TReq&) { s.ReadOutputModes(); },
        [](const TSim& s, const TReq&) { return A::Int(s.OutputModes(), 5); });
    Command(t, "POM={v5}", [](TSim& s, TReq& r) { s.WriteOutputModes(r.Int(0)); });
    Read(
        t, "REM", [](TSim& s, TReq&) { s.ReadEventSetting(); },
        [](const TSim& s, const TReq&) { return A::Int(s.EventSetting(), 3); });
    Read(
        t, "REA{e}", [](TSim& s, TReq& r) { s.ReadEventActive(r.Event); },
        [](const TSim& s, const TReq& r) { return A::Int(s.EventConfig(r.Event).Active, 1); });
    Command(t, "PEA{e}={v1}", [](TSim& s, TReq& r) { s.WriteEventActive(r.Event, r.Int(0)); });
    Read(
        t, "REV{e}", [](TSim& s, TReq& r) { s.ReadEventConfig(r.Event); },
        [](const TSim& s, const TReq& r) { return EventConfigText(s.EventConfig(r.Event)); });
    Command(t, "PEV{e}={v3}={v5}={v5}={v3}={v3}", [](TSim& s, TReq& r) {
        // The line does not carry the record's first field, so it is set to 0 here; the five
        // numbers fill the fields after it in order.
        s.WriteEventConfig(r.Event, {0, r.Int(0), r.Int(1), r.Int(2), r.Int(3), r.Int(4)});
    });
}

}  // namespace SimRequestRows
