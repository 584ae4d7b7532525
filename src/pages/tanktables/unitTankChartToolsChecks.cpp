// The checksum of a table, the checks run before a table is written, and the texts they report with.
#include "TableCrc.h"
#include "unitLanguageDispatcher.h"
#include "unitTankChartTools.h"
#include "unitTranslationTable.h"

namespace {

// Every message puts its row heading and each line of explanation on separate CR LF lines.
const QString kLineBreak = QStringLiteral("\r\n");

// A function-local static, built on the first call and shared by TankChartText and
// TankChartTextTable, so both always see the same table.
TLinkedTranslationTable& Texts() {
    // The dispatcher is created first inside the constructor, so it outlives the holder.
    static TLinkedTranslationTable texts(kTankChartTextFile, QStringLiteral("unitTankChartTools"));
    return texts;
}

// "<text of key>: <row>"
QString RowHeading(const char* key, int row) {
    return TankChartText(QLatin1String(key)) + QStringLiteral(": ") + QString::number(row);
}

// Only an error fails a check; a warning carries its row and message but leaves Passed true.
TTankChartCheck Finding(TTankChartCheck::TFinding finding, int row, QString message) {
    TTankChartCheck check;
    check.Passed = finding != TTankChartCheck::TFinding::Error;
    check.Finding = finding;
    check.Row = row;
    check.Message = std::move(message);
    return check;
}

// Row 1 gets one line saying the first entry belongs at 10 mm; every later row gets two lines,
// about multiples of 10 mm and the distance to the next level.
TTankChartCheck LevelError(int row) {
    QString message = RowHeading("Error_in_row", row) + kLineBreak;
    if (row == 1) {
        message += TankChartText(QStringLiteral("FirstEntryLevel10mm"));
    } else {
        message += TankChartText(QStringLiteral("LevelTobeMultipleOf10mm")) + kLineBreak +
                   TankChartText(QStringLiteral("DistanceNextLevel10mm"));
    }
    return Finding(TTankChartCheck::TFinding::Error, row, message);
}

// The two explanation keys are the prefix with '1' and '2' appended, for example "Asc_vol_warn1"
// and "Asc_vol_warn2".
TTankChartCheck VolumeOrderWarning(int row, bool ascending) {
    const QString prefix = ascending ? QStringLiteral("Asc_vol_warn") : QStringLiteral("Desc_vol_warn");
    return Finding(TTankChartCheck::TFinding::Warning, row,
                   RowHeading("Pot_err_in_row", row) + kLineBreak + TankChartText(prefix + QLatin1Char('1')) +
                       kLineBreak + TankChartText(prefix + QLatin1Char('2')));
}

}  // namespace

QString TankChartText(const QString& key) {
    return Texts().Table().Text(key);
}

TTranslationTable& TankChartTextTable() {
    return Texts().Table();
}

// Only the raw volumes enter the checksum; the levels do not.
quint16 TankChartChecksum(const TTankChart& table) {
    return TableVolumeChecksum(table.RawVolumes());
}

// An empty table passes, since it has no first row to check.
bool CheckZeroRow(const TTankChart& table) {
    return table.IsEmpty() || (table.Level(0) == 0 && table.RawVolume(0) == 0);
}

// Levels are checked on every row, and the first bad level returns at once, even after a warning
// was recorded. Volumes are compared from row 3 on, against the row before. Example with volumes
// 0, 0, 5, 3: rows 1 and 2 are equal, so the direction is still open. Row 3 differs and fixes it
// as ascending. At row 4, 3 < 5 gives the warning for row 4.
TTankChartCheck CheckFixedDistanceTable(const TTankChart& table) {
    const int count = table.RowCount();
    // The direction of the volumes comes from the first two rows; equal volumes leave it ascending
    // until the first row that differs from the one before.
    bool ascending = true;
    bool directionFixed = false;
    if (count >= 2 && table.RawVolume(1) != table.RawVolume(0)) {
        ascending = table.RawVolume(1) > table.RawVolume(0);
        directionFixed = true;
    }

    TTankChartCheck warning;
    for (int row = 1; row <= count; ++row) {
        if (table.Level(row - 1) != qint64(row) * TankChart::kRowPitchMm)
            return LevelError(row);
        if (row < 3)
            continue;
        const qint32 volume = table.RawVolume(row - 1);
        const qint32 before = table.RawVolume(row - 2);
        if (!directionFixed) {
            directionFixed = volume != before;
        } else if (warning.Finding == TTankChartCheck::TFinding::None &&
                   (ascending ? volume < before : volume > before)) {
            warning = VolumeOrderWarning(row, ascending);
        }
    }
    return warning;
}

// Stops at the first raw volume below 0 or above the row request's limit, whatever the firmware.
// With none, the default result is returned: passed, no finding, row 0.
TTankChartCheck CheckWritableVolumes(const TTankChart& table) {
    for (int row = 1; row <= table.RowCount(); ++row) {
        const qint32 volume = table.RawVolume(row - 1);
        if (volume < 0 || volume > TankChart::kMaxRawVolume) {
            return Finding(TTankChartCheck::TFinding::Error, row,
                           RowHeading("Error_in_row", row) + kLineBreak +
                               TankChartText(QStringLiteral("VolumeAboveRequestLimit")));
        }
    }
    return {};
}

// A table counts as fixed-distance here by its capacity of 2200 rows. Row 0 can only be flagged
// for its level. Example with volumes 0, 10, 5, 20: the table ascends (20 ≥ 0), so only index 2 is
// flagged (5 < 10); index 3 is above its neighbour and passes.
std::vector<int> RowsAgainstTheRules(const TTankChart& table) {
    std::vector<int> rows;
    const int count = table.RowCount();
    if (count == 0)
        return rows;
    // The direction of the whole table, so that one wrong row stands out and not its neighbour.
    const bool ascending = table.RawVolume(count - 1) >= table.RawVolume(0);
    const bool fixedDistance = table.MaxRows() == TankChart::kLargeTableRows;
    for (int index = 0; index < count; ++index) {
        bool against = fixedDistance && table.Level(index) != qint64(index + 1) * TankChart::kRowPitchMm;
        if (index > 0) {
            const qint32 volume = table.RawVolume(index);
            const qint32 before = table.RawVolume(index - 1);
            against = against || table.Level(index) <= table.Level(index - 1) ||
                      (ascending ? volume < before : volume > before);
        }
        if (against)
            rows.push_back(index);
    }
    return rows;
}
