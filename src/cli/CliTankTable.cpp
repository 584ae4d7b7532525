// One tank table between the unit and a text file, in the requests and order of the tank tables
// page, confirmed by the unit's table checksum.
#include <QFile>
#include <QJsonObject>
#include <QSaveFile>

#include "CliCommands.h"
#include "CliOutput.h"
#include "CliTexts.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitTamoServiceProtokoll.h"
#include "unitTankChartTools.h"
#include "unitTankTableText.h"

namespace {
// Cubic metres give "CubicMeter" for the JSON output. Any other value, litres included, gives
// "Liter".
QString UnitWord(int unit) {
    return unit == TankChart::kUnitCubicMetres ? QStringLiteral("CubicMeter") : QStringLiteral("Liter");
}
}  // namespace

// Only stores the arguments; the unit is first asked in Start. A type of 0 keeps the type the
// chart gets from the unit or from Start, and any other value is the type that put writes (see
// PrepareTable).
TCliTankTable::TCliTankTable(TCliOutput& output, TDirection direction, int tank, QString fileName, int type,
                             QObject* parent)
    : TCliCommand(output, parent),
      m_direction(direction),
      m_tank(tank),
      m_fileName(std::move(fileName)),
      m_type(type) {}

bool TCliTankTable::AtLeast(TFirmwareVersion gate) const {
    return FirmwareAtLeast(Firmware(), gate);
}

// Rows move in blocks only when the firmware knows fixed-distance tables and the chart holds that
// type. Every other table moves row by row, with one level and one volume request for each row.
bool TCliTankTable::Blocks() const {
    return AtLeast(TankChart::kFixedDistanceFirmware) && m_chart.TableType() == TankChart::kTypeFixedDistance;
}

// Starts from a small table in litres. These defaults stand when the firmware is too old to be
// asked for units or type. The steps then run in order: units, type, and then those of the
// direction.
void TCliTankTable::Start(TTamoServiceProtokoll* protocol) {
    SetProtocol(protocol);
    m_chart.SetFirmwareVersion(Firmware());
    m_chart.SetTableType(TankChart::kTypeSmall);
    m_chart.SetVolumeUnit(TankChart::kUnitLitres);
    ReadUnits();
}

void TCliTankTable::ReadUnits() {
    // Below the units gate the unit has no units request, so the chart keeps litres.
    if (!AtLeast(TankChart::kUnitsFirmware)) {
        ReadType();
        return;
    }
    const int t = m_tank;
    Send([t](TTamoServiceProtokoll& p) { p.ReadVolumeUnits(t); },
         [this, t] {
             // Any answer other than cubic metres is taken as litres.
             m_chart.SetVolumeUnit(Unit().VolumeUnits(t) == TankChart::kUnitCubicMetres
                                       ? TankChart::kUnitCubicMetres
                                       : TankChart::kUnitLitres);
             ReadType();
         });
}

void TCliTankTable::ReadType() {
    // Below the fixed-distance gate the type stays the small table set in Start.
    if (!AtLeast(TankChart::kFixedDistanceFirmware)) {
        AfterType();
        return;
    }
    const int t = m_tank;
    Send([t](TTamoServiceProtokoll& p) { p.ReadTankTableType(t); },
         [this, t] {
             const std::optional<int> type = TankTableTypeFromUnit(Unit().TankTableType(t));
             // An answer that maps to no known type fails the command before any row is read or
             // written.
             if (!type) {
                 Fail(InvalidTankTableTypeMessage(Unit().TankTableType(t)));
                 return;
             }
             m_chart.SetTableType(*type);
             AfterType();
         });
}

void TCliTankTable::AfterType() {
    if (m_direction == TDirection::Get) {
        ReadSize();
        return;
    }
    // Put checks the whole file first and clears the unit's table only when the check passes, so a
    // refused file leaves the unit untouched.
    if (PrepareTable())
        ClearSize();
}

void TCliTankTable::ShowProgress(const char* key) {
    // m_row is the row under way, so m_row - 1 rows are done: reading row 1 of 50 shows 0 of 50.
    Out().Progress(CliTexts::Text(key).arg(QString::number(m_tank), QString::number(m_row - 1),
                                           QString::number(m_rowCount)));
}

// ---------------------------------------------------------------------------------------------
// Reading

void TCliTankTable::ReadSize() {
    const int t = m_tank;
    Send([t](TTamoServiceProtokoll& p) { p.ReadTankTableSize(t); },
         [this, t] {
             m_rowCount = Unit().TankTableSize(t);
             m_row = 1;
             // An empty table goes straight to the checksum with no row request. Unit rows are
             // counted from 1.
             if (m_rowCount == 0)
                 ReadChecksum();
             else if (Blocks())
                 ReadBlock();
             else
                 ReadRow();
         });
}

void TCliTankTable::ReadRow() {
    const int t = m_tank;
    const int row = m_row;
    // The fine level request exists from the units gate on; older firmware gets the plain form.
    const bool fine = AtLeast(TankChart::kUnitsFirmware);
    ShowProgress("ProgressReading");
    Send(
        [t, row, fine](TTamoServiceProtokoll& p) {
            fine ? p.ReadTankTableLevelFine(t, row) : p.ReadTankTableLevel(t, row);
        },
        [this, t, row] {
            // The level rides in the capture while the volume of the same row is asked for, so
            // each row costs two requests.
            const qint64 level = qint64(Unit().TankTableLevel(t, row));
            Send([t, row](TTamoServiceProtokoll& p) { p.ReadTankTableVolume(t, row); },
                 [this, t, row, level] {
                     TakeRow(level, qint64(Unit().TankTableVolume(t, row)));
                     ++m_row;
                     if (m_row <= m_rowCount)
                         ReadRow();
                     else
                         ReadChecksum();
                 });
        });
}

void TCliTankTable::ReadBlock() {
    const int t = m_tank;
    const int first = m_row;
    // NextBlock picks how many rows the next request carries, given the row reached and the total.
    // The count stays in m_blockRows for the advance after the answer.
    m_blockRows = NextBlock(m_row, m_rowCount).Rows;
    const int rows = m_blockRows;
    ShowProgress("ProgressReading");
    Send([t, first, rows](TTamoServiceProtokoll& p) { p.ReadTankTableBlock(t, first, rows); },
         [this, t] {
             const TTankTableBlock block = Unit().TankTableBlock(t);
             {
                 TTankChart::TBulkChange bulk(m_chart);
                 for (int i = 0; i < block.Count; ++i)
                     TakeRow(qint64(block.Rows[size_t(i)].Level), qint64(block.Rows[size_t(i)].Volume));
             }
             // Advances by the number of rows asked for in this block.
             m_row += m_blockRows;
             if (m_row <= m_rowCount)
                 ReadBlock();
             else
                 ReadChecksum();
         });
}

// A row the table cannot hold with this firmware is counted, as the page counts it; the read fails.
void TCliTankTable::TakeRow(qint64 level, qint64 rawVolume) {
    const bool fine = AtLeast(TankChart::kUnitsFirmware);
    // A row is dropped when its level is negative or above the firmware's level limit, or when its
    // raw volume is negative or above the volume maxima checked here. Only the count is kept, and
    // WriteResult fails on it.
    if (level < 0 || level > LevelLimit(Firmware()) || rawVolume < 0 ||
        (fine && rawVolume > TankChart::kMaxRawVolume) || rawVolume > TankChart::kMaxVolumeBefore407) {
        ++m_skipped;
        return;
    }
    m_chart.AppendRawRow(qint32(level), qint32(rawVolume));
}

void TCliTankTable::ReadChecksum() {
    const int t = m_tank;
    // A unit whose firmware has no checksum request refuses it; the rows then stand on their own.
    TakeFailure = [this](int code) {
        if (code != ResultCode::InvalidCommand && code != ResultCode::NotSupported)
            return false;
        TakeFailure = nullptr;
        Verify();
        return true;
    };
    Send([t](TTamoServiceProtokoll& p) { p.ReadTankTableChecksum(t); },
         [this, t] {
             // Cleared so that the refusal handler cannot catch the failure of a later request.
             TakeFailure = nullptr;
             // Computed over the chart. After get that means the rows just read, and after put the
             // rows just written and checked. A difference fails the command with both numbers.
             const int expected = int(TankChartChecksum(m_chart));
             if (Unit().TankTableChecksum(t) != expected) {
                 Fail(CliTexts::Text("ChecksumMismatch")
                          .arg(QString::number(m_tank), QString::number(Unit().TankTableChecksum(t)),
                               QString::number(expected)));
                 return;
             }
             if (m_direction == TDirection::Get)
                 WriteResult();
             else
                 Report(true);
         });
    // Set right after sending, before any answer can arrive, because callbacks run on a later
    // turn. Verify turns it back to false when the unit refuses the request.
    m_verified = true;
}

// Ends without a checksum: get still writes its file, and put reports the table written but
// unverified.
void TCliTankTable::Verify() {
    m_verified = false;
    if (m_direction == TDirection::Get)
        WriteResult();
    else
        Report(false);
}

void TCliTankTable::WriteResult() {
    Out().EndProgress();
    // A file is written only when every row the unit sent fit into the chart.
    if (m_skipped > 0) {
        Fail(CliTexts::Text("RowsSkipped").arg(QString::number(m_skipped), QString::number(m_tank)));
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(TankTableFileText(m_chart, QLocale::system())) < 0 ||
        !file.commit()) {
        Fail(CliTexts::Text("FileNotWritten").arg(m_fileName, file.errorString()));
        return;
    }
    Report(m_verified);
}

// ---------------------------------------------------------------------------------------------
// Writing

// The file is read and checked before anything is sent; a file the page would take only in part is
// refused as a whole, so that a script never writes a table with points left out.
bool TCliTankTable::PrepareTable() {
    // Type 0 keeps the type read from the unit. Any other type is checked against the firmware and
    // then set before the file is parsed.
    if (m_type != 0) {
        // Before 4.26 a unit keeps type-1 tables only.
        if (m_type != TankChart::kTypeSmall && !AtLeast(TankChart::kFixedDistanceFirmware)) {
            Fail(CliTexts::Text("TypeNotKnown")
                     .arg(QString::number(m_type), QString::number(Firmware(), 'f', 2)));
            return false;
        }
        m_chart.SetTableType(m_type);
    }
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(CliTexts::Text("FileNotRead").arg(m_fileName, file.errorString()));
        return false;
    }
    // At most kMaxFileBytes + 1 bytes are read from the file.
    const std::optional<QString> text = DecodeTankTableFile(file.read(TankTableText::kMaxFileBytes + 1));
    if (!text || !IsTankTableText(*text)) {
        Fail(CliTexts::Text("NoTableText").arg(m_fileName));
        return false;
    }
    TTankTableTextFormat format;
    format.Source = TPointSource::File;
    // Numbers are parsed in the system locale, and volumes are taken in the unit the unit
    // reported.
    format.Locale = QLocale::system();
    format.VolumeUnit = m_chart.VolumeUnit();
    const TTankTableTextPoints read = ReadTankTableText(*text, format);
    const TTankTableImport import = ImportTankTableText(m_chart, read, TPointSource::File);
    // Either count refuses the file on its own; the message names the larger of the two.
    if (import.Ignored > 0 || read.Unreadable > 0) {
        Fail(CliTexts::Text("LinesNotTaken")
                 .arg(QString::number(std::max(import.Ignored, read.Unreadable)), m_fileName));
        return false;
    }
    if (m_chart.IsEmpty()) {
        Fail(CliTexts::Text("NoTableText").arg(m_fileName));
        return false;
    }
    // Fixed-distance tables sent in blocks get their own check, whose warning is printed without
    // stopping. Every other table must hold a zero row.
    if (m_chart.TableType() == TankChart::kTypeFixedDistance && Blocks()) {
        const TTankChartCheck check = CheckFixedDistanceTable(m_chart);
        if (!check.Passed) {
            Fail(check.Message);
            return false;
        }
        if (check.Finding == TTankChartCheck::TFinding::Warning)
            Out().Message(check.Message);
    } else if (!CheckZeroRow(m_chart)) {
        Fail(CliTexts::Text("NoZeroRow"));
        return false;
    }
    // The size is written last; a size the unit refuses would leave the table cleared.
    if (m_chart.RowCount() < TTamoServiceProtokoll::kMinTableSize ||
        m_chart.RowCount() > MaxTankChartRows(m_chart.TableType(), Firmware())) {
        Fail(CliTexts::Text("RowCountRefused")
                 .arg(QString::number(m_chart.RowCount()),
                      QString::number(TTamoServiceProtokoll::kMinTableSize),
                      QString::number(MaxTankChartRows(m_chart.TableType(), Firmware()))));
        return false;
    }
    const TTankChartCheck volumes = CheckWritableVolumes(m_chart);
    if (!volumes.Passed) {
        Fail(volumes.Message);
        return false;
    }
    // The number of rows to write, and the total that progress is shown against.
    m_rowCount = m_chart.RowCount();
    return true;
}

// The type can change only while the table is empty; the unit takes the rows after that.
void TCliTankTable::ClearSize() {
    const int t = m_tank;
    // The table is first cut to 0 rows. Fixed-distance firmware then writes the type; older
    // firmware goes straight to the rows.
    Send([t](TTamoServiceProtokoll& p) { p.WriteTankTableSize(t, 0); },
         [this] {
             if (AtLeast(TankChart::kFixedDistanceFirmware))
                 WriteType();
             else
                 WriteRow();
         });
}

void TCliTankTable::WriteType() {
    const int t = m_tank;
    const int type = m_chart.TableType();
    Send([t, type](TTamoServiceProtokoll& p) { p.WriteTankTableType(t, type); },
         [this] {
             // Row writing starts at unit row 1 once the type is set.
             m_row = 1;
             if (Blocks())
                 WriteBlock();
             else
                 WriteRow();
         });
}

void TCliTankTable::WriteRow() {
    // On firmware below the fixed-distance gate ClearSize skips WriteType, which sets the first
    // row otherwise; here m_row == 0 is taken as row 1.
    if (m_row == 0)
        m_row = 1;
    // Once the last row is sent, only the size is left to write.
    if (m_row > m_rowCount) {
        WriteSize();
        return;
    }
    const int t = m_tank;
    const int row = m_row;
    // Chart rows are 0-based and unit rows 1-based, so unit row 3 is m_chart.Row(2).
    const TTankChart::TRow values = m_chart.Row(row - 1);
    const bool fine = AtLeast(TankChart::kUnitsFirmware);
    ShowProgress("ProgressWriting");
    Send(
        [t, row, values, fine](TTamoServiceProtokoll& p) {
            // Each row is sent as two requests, level first and then the raw volume, both as
            // doubles.
            fine ? p.WriteTankTableLevelFine(t, row, double(values.Level))
                 : p.WriteTankTableLevel(t, row, double(values.Level));
        },
        [this, t, row, values] {
            Send([t, row, values](
                     TTamoServiceProtokoll& p) { p.WriteTankTableVolume(t, row, double(values.RawVolume)); },
                 [this] {
                     ++m_row;
                     WriteRow();
                 });
        });
}

void TCliTankTable::WriteBlock() {
    if (m_row > m_rowCount) {
        WriteSize();
        return;
    }
    const int t = m_tank;
    m_blockRows = NextBlock(m_row, m_rowCount).Rows;
    // The block covers m_blockRows chart rows, starting from row m_row.
    const TTankTableBlock block = MakeTableBlock(m_chart, m_row, m_blockRows);
    ShowProgress("ProgressWriting");
    Send([t, block](TTamoServiceProtokoll& p) { p.WriteTankTableBlock(t, block); },
         [this] {
             m_row += m_blockRows;
             WriteBlock();
         });
}

void TCliTankTable::WriteSize() {
    const int t = m_tank;
    const int rows = m_rowCount;
    // The size goes last, and the checksum is read back after it to confirm the written rows.
    Send([t, rows](TTamoServiceProtokoll& p) { p.WriteTankTableSize(t, rows); }, [this] { ReadChecksum(); });
}

void TCliTankTable::Report(bool verified) {
    Out().EndProgress();
    // The reported checksum is the one computed over the chart, whether or not the unit confirmed
    // it.
    const quint16 checksum = TankChartChecksum(m_chart);
    if (Out().Json) {
        Out().Object(QJsonObject{{"command", m_direction == TDirection::Get ? "table get" : "table put"},
                                 {"tank", m_tank},
                                 {"file", m_fileName},
                                 {"rows", m_chart.RowCount()},
                                 {"type", m_chart.TableType()},
                                 {"volumeUnit", UnitWord(m_chart.VolumeUnit())},
                                 {"checksum", int(checksum)},
                                 {"verified", verified}});
    } else {
        Out().Line(CliTexts::Text(m_direction == TDirection::Get ? "TableRead" : "TableWritten")
                       .arg(QString::number(m_tank), QString::number(m_chart.RowCount()), m_fileName,
                            QString::number(checksum)));
        if (!verified)
            Out().Message(CliTexts::Text("ChecksumUnavailable"));
    }
    // Report always ends with Done. A mismatch, skipped rows or a file error never reach it,
    // because those paths call Fail.
    Finish(CliExit::Done);
}
