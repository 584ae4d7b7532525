#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <optional>

#include "TankChart.h"
#include "unitTankChartTools.h"

// Tank tables as text: the files and clipboard text a technician brings from a strapping chart or a
// spreadsheet, and the text the page gives back. One line per point, the level in the first field and
// the volume in the second, numbers in the notation of the user's locale.

namespace TankTableText {
// A strapping file of 2200 rows takes a few tens of kilobytes; far more is not a table.
constexpr qsizetype kMaxFileBytes = 1024 * 1024;
// A line of two numbers and a remark; a longer one is not a table line.
constexpr qsizetype kMaxLineLength = 256;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kLitresPerUsGallon = 3.785411784;
constexpr double kLitresPerCubicMetre = 1000.0;
}  // namespace TankTableText

// The text of a file, or nothing when the bytes are no text table (too large, binary, a line far too
// long). UTF-8, or Latin-1 for what is no valid UTF-8.
std::optional<QString> DecodeTankTableFile(const QByteArray& bytes);
// Clipboard text or decoded file text holds no control characters but tabs and line ends and no line
// longer than kMaxLineLength.
bool IsTankTableText(const QString& text);

// The points of a text, in the order of its lines, up to the first empty line.
struct TTankTableTextPoints {
    TTankChartPoints Points;
    // Lines without two numbers in their first two fields.
    int Unreadable = 0;
};

struct TTankTableTextFormat {
    TPointSource Source = TPointSource::File;
    QLocale Locale;
    // Levels in inches and volumes in US gallons, converted to mm and to `VolumeUnit`.
    bool Imperial = false;
    int VolumeUnit = TankChart::kUnitLitres;
};

// Clipboard text: lines end with LF or CR LF, fields are separated by tabs. File text: a single CR
// ends a line as well, each line is trimmed, and ";" and runs of blanks separate fields too.
TTankTableTextPoints ReadTankTableText(const QString& text, const TTankTableTextFormat& format);

struct TTankTableImport {
    // Points put into the table.
    int Taken = 0;
    // Unreadable lines, points outside the table's limits, and points a full table had no room for.
    int Ignored = 0;
};

// Puts the points into the table. A type-1 table takes each point with its level rounded to whole
// millimetres and its volume to the unit's step; a fixed-distance table takes the 10-mm rows the
// points describe (ResampleFixedDistance). Points outside the table's limits are left out: levels
// 0..9999 mm (below 4.07) or 0..65535 mm, 0..22000 mm for a fixed-distance table; volumes whose raw
// number the control unit cannot store.
TTankTableImport ImportTankTableText(TTankChart& table, const TTankTableTextPoints& read,
                                     TPointSource source);

// The rows as clipboard text: level, tab, volume; CR LF between rows and none after the last.
QString TankTableClipboardText(const TTankChart& table, const QLocale& locale = QLocale());
// The rows as a file: every line ends with CR LF; a table that does not start at 0 mm / 0 gets that
// point as its first line.
QByteArray TankTableFileText(const TTankChart& table, const QLocale& locale = QLocale());
