/*
 * Moves tank tables between text and TTankChart. Incoming bytes are size-checked, decoded and
 * screened (DecodeTankTableFile, IsTankTableText). ReadTankTableText then splits them into
 * level/volume points by the clipboard or file rules, in the user's locale, converting imperial
 * units. ImportTankTableText puts those points into the table: point by point with limits for a
 * type-1 table, or resampled to 10-mm rows for a fixed-distance one. The two writers give the rows
 * back as clipboard text or as UTF-8 file bytes.
 */
#include "unitTankTableText.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <cmath>

#include "TamoDomain.h"

namespace {

const QString kFieldSeparator = QStringLiteral("\t");
const QString kLineEnd = QStringLiteral("\r\n");

// The only control characters a table text may hold.
bool IsAllowedControl(QChar c) {
    return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// A number as the user's locale writes it. Group separators are refused: under a German locale
// "1.250" would otherwise be read as 1250 where a file meant one and a quarter.
std::optional<TChartNumber> ReadNumber(const QLocale& locale, const QString& field) {
    bool ok = false;
    const double value = locale.toDouble(field, &ok);
    // The finiteness test keeps infinities and NaN out of the points, where the range checks and
    // interpolation would not hold.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return TChartNumber(value);
}

// The table's capacity decides its type: 2200 rows means fixed-distance.
bool FixedDistance(const TTankChart& table) {
    return table.MaxRows() == TankChart::kLargeTableRows;
}

// The raw number of a shown volume when the control unit can store it.
std::optional<qint64> StorableRawVolume(const TTankChart& table, TChartNumber shown, qint64 limit) {
    const TChartNumber raw = table.RawFromShown(shown);
    // Written as a negated range test so that a NaN raw value is refused as well.
    if (!(raw >= 0 && raw <= TChartNumber(limit)))
        return std::nullopt;
    // Any fractional part of the raw number is dropped, e.g. 12.9 becomes 12.
    return qint64(double(raw));
}

}  // namespace

std::optional<QString> DecodeTankTableFile(const QByteArray& bytes) {
    // The size is checked before decoding, so an oversized file is never decoded.
    if (bytes.size() > TankTableText::kMaxFileBytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Latin-1 maps every byte to a character, so this fallback always yields text; that text is
    // still screened below.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (!IsTankTableText(text))
        return std::nullopt;
    return text;
}

bool IsTankTableText(const QString& text) {
    qsizetype lineLength = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lineLength = 0;
            continue;
        }
        // The Unicode replacement character is treated like a forbidden control character.
        if ((c.category() == QChar::Other_Control && !IsAllowedControl(c)) || c == QChar(0xFFFD))
            return false;
        // Only characters between line ends count, so a CR LF pair simply resets the count twice.
        if (++lineLength > TankTableText::kMaxLineLength)
            return false;
    }
    return true;
}

TTankTableTextPoints ReadTankTableText(const QString& text, const TTankTableTextFormat& format) {
    const bool file = format.Source == TPointSource::File;
    QString normalized = text;
    normalized.replace(kLineEnd, QStringLiteral("\n"));
    if (file)
        normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QLocale locale(format.Locale);
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    static const QRegularExpression fileSeparators(QStringLiteral("[\\t ]+"));

    TTankTableTextPoints read;
    // Imperial units are converted in extended precision, as the calculation computes.
    const TChartNumber volumeFactor =
        TChartNumber(TankTableText::kLitresPerUsGallon) /
        (format.VolumeUnit == TankChart::kUnitCubicMetres ? TChartNumber(TankTableText::kLitresPerCubicMetre)
                                                          : 1);
    for (QString line : normalized.split(QLatin1Char('\n'))) {
        if (file) {
            line = line.trimmed();
            line.replace(QLatin1Char(';'), QLatin1Char('\t'));
        }
        // Lines after the first empty one are neither read nor counted as unreadable. A trailing
        // line end yields such an empty last line. In a file, a line of blanks trims to empty and
        // ends the text too.
        if (line.isEmpty())
            break;
        const QStringList fields =
            file ? line.split(fileSeparators, Qt::SkipEmptyParts) : line.split(kFieldSeparator);
        const std::optional<TChartNumber> level = ReadNumber(locale, fields.value(0));
        const std::optional<TChartNumber> volume =
            fields.size() >= 2 ? ReadNumber(locale, fields.value(1)) : std::nullopt;
        if (!level || !volume) {
            ++read.Unreadable;
            continue;
        }
        TankChartRow point{*level, *volume};
        if (format.Imperial) {
            point.level *= TChartNumber(TankTableText::kMillimetresPerInch);
            point.volume *= volumeFactor;
        }
        read.Points.push_back(point);
    }
    return read;
}

TTankTableImport ImportTankTableText(TTankChart& table, const TTankTableTextPoints& read,
                                     TPointSource source) {
    TTankTableImport result;
    result.Ignored = read.Unreadable;
    // Points are filtered first and then resampled. Taken counts the points kept, not the rows the
    // resampling produces.
    if (FixedDistance(table)) {
        TTankChartPoints points;
        points.reserve(read.Points.size());
        for (const TankChartRow& point : read.Points) {
            if (point.level >= 0 && point.level <= TankChart::kMaxImportLevelFixedDistance &&
                point.volume >= 0 && StorableRawVolume(table, point.volume, TankChart::kMaxRawVolume))
                points.push_back(point);
            else
                ++result.Ignored;
        }
        result.Taken = int(points.size());
        // With no point left, the table stays as it was.
        if (!points.empty())
            ResampleFixedDistance(std::move(points), table.VolumeUnit() == TankChart::kUnitCubicMetres,
                                  source, table);
        return result;
    }

    const double firmware = table.FirmwareVersion();
    const TChartNumber levelLimit = LevelLimit(firmware);
    const qint64 volumeLimit = RawVolumeLimit(firmware);
    // The bulk change spans every insertion, until the function returns.
    TTankChart::TBulkChange bulk(table);
    for (const TankChartRow& point : read.Points) {
        // The unit keeps whole millimetres; a level with tenths would never read back as written.
        const TChartNumber level = RoundHalfAway(point.level);
        const std::optional<qint64> raw = StorableRawVolume(table, point.volume, volumeLimit);
        // A row the table refuses to insert, for example when it is full, counts as ignored, like
        // one out of range.
        if (!(level >= 0 && level <= levelLimit) || !raw || !table.InsertRawRow(qint64(double(level)), *raw))
            ++result.Ignored;
        else
            ++result.Taken;
    }
    return result;
}

// Rows use the locale's texts and are joined with CR LF, so the last row has no line end.
QString TankTableClipboardText(const TTankChart& table, const QLocale& locale) {
    QStringList lines;
    lines.reserve(table.RowCount());
    for (int row = 0; row < table.RowCount(); ++row)
        lines << table.LevelText(row, locale) + kFieldSeparator + table.VolumeText(row, locale);
    return lines.join(kLineEnd);
}

QByteArray TankTableFileText(const TTankChart& table, const QLocale& locale) {
    QString text;
    // The zero point is compared as a number: in m³ its volume reads "0.0" and is still the zero point.
    if (!table.IsEmpty() && (table.Level(0) != 0 || table.RawVolume(0) != 0))
        text += QStringLiteral("0") + kFieldSeparator + QStringLiteral("0") + kLineEnd;
    for (int row = 0; row < table.RowCount(); ++row)
        text += table.LevelText(row, locale) + kFieldSeparator + table.VolumeText(row, locale) + kLineEnd;
    // UTF-8, which DecodeTankTableFile reads back without falling back to Latin-1.
    return text.toUtf8();
}
