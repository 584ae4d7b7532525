#include "TankChart.h"

#include <algorithm>
#include <cmath>

#include "unitTankChartTools.h"

namespace {

// A number cut into [low, high]; something that is not a number counts as `low`.
long double CutToRange(long double value, qint64 low, qint64 high) {
    if (std::isnan(value) || value <= static_cast<long double>(low))
        return static_cast<long double>(low);
    if (value >= static_cast<long double>(high))
        return static_cast<long double>(high);
    return value;
}

// A whole number within the limits as an integer. It passes through double, which holds it exactly
// and converts without switching the extended unit's rounding mode.
qint64 WholeNumber(long double value) {
    return static_cast<qint64>(static_cast<double>(value));
}

}  // namespace

TTankChart::TTankChart(QObject* parent) : QObject(parent) {
    UpdateLimits();
}

void TTankChart::SetFirmwareVersion(double version) {
    m_firmware = version;
    UpdateLimits();
}

void TTankChart::SetTableType(int type) {
    m_tableType = type;
    UpdateLimits();
}

void TTankChart::UpdateLimits() {
    m_maxRows = MaxTankChartRows(m_tableType, m_firmware);
    m_levelLimit = LevelLimit(m_firmware);
    m_rawVolumeLimit = RawVolumeLimit(m_firmware);
}

void TTankChart::SetVolumeUnit(int unit) {
    if (unit == m_volumeUnit)
        return;
    m_volumeUnit = unit;
    if (Reporting())
        emit ShownVolumesChanged();
}

double TTankChart::DisplayFactor() const {
    return m_volumeUnit == TankChart::kUnitCubicMetres ? 0.1 : 1.0;
}

int TTankChart::VolumeDecimals() const {
    return m_volumeUnit == TankChart::kUnitCubicMetres ? 1 : 0;
}

QString TTankChart::LevelText(int index, const QLocale& locale) const {
    QLocale plain(locale);
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(Level(index));
}

QString TTankChart::VolumeText(int index, const QLocale& locale) const {
    QLocale plain(locale);
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(ShownVolume(index), 'f', VolumeDecimals());
}

// Tenths are divided exactly by 10 rather than multiplied by the binary 0.1, so that the shown number
// is the one closest to the decimal value.
double TTankChart::ShownFromRaw(qint64 raw) const {
    return m_volumeUnit == TankChart::kUnitCubicMetres ? double(raw) / 10.0 : double(raw);
}

// Scaling by ten in extended precision is exact for every double; dividing by the binary 0.1 would
// round 0.25 m³ down to 2 tenths.
long double TTankChart::RawFromShown(long double shown) const {
    return RoundHalfAway(m_volumeUnit == TankChart::kUnitCubicMetres ? shown * 10.0L : shown);
}

std::optional<int> TTankChart::FindLevel(qint64 level) const {
    const int index = FirstRowAtOrAbove(level);
    if (index < RowCount() && m_rows[size_t(index)].Level == level)
        return index;
    return std::nullopt;
}

int TTankChart::FirstRowAtOrAbove(qint64 level) const {
    if (m_descents == 0) {
        const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), level,
                                         [](const TRow& row, qint64 value) { return row.Level < value; });
        return int(it - m_rows.begin());
    }
    const auto it =
        std::find_if(m_rows.begin(), m_rows.end(), [level](const TRow& row) { return row.Level >= level; });
    return int(it - m_rows.begin());
}

int TTankChart::DescentsAt(int first, int last) const {
    int count = 0;
    for (int k = std::max(first, 0); k <= std::min(last, RowCount() - 2); ++k) {
        if (m_rows[size_t(k)].Level > m_rows[size_t(k) + 1].Level)
            ++count;
    }
    return count;
}

std::optional<int> TTankChart::InsertRow(long double level, long double shownVolume) {
    // Cut before the conversion to an integer, so that no value can overflow on the way.
    return InsertRawRow(WholeNumber(RoundHalfAway(CutToRange(level, 0, m_levelLimit))),
                        WholeNumber(CutToRange(RawFromShown(shownVolume), 0, m_rawVolumeLimit)));
}

std::optional<int> TTankChart::InsertRawRow(qint64 level, qint64 rawVolume) {
    level = std::clamp<qint64>(level, 0, m_levelLimit);
    // The limit is that of the raw number: in m³ a cut of the shown volume would let ten times the
    // largest volume of the request into the table.
    rawVolume = std::clamp<qint64>(rawVolume, 0, m_rawVolumeLimit);

    const int max = MaxRows();
    const int at = FirstRowAtOrAbove(level);
    if (at >= max)
        return std::nullopt;
    const bool sameLevel = at < RowCount() && m_rows[size_t(at)].Level == level;
    // A full table only takes new volumes for the levels it has.
    if (RowCount() >= max && !sameLevel)
        return std::nullopt;

    if (sameLevel) {
        TRow& row = m_rows[size_t(at)];
        row.RawVolume = qint32(rawVolume);
        row.Edited = true;
        if (Reporting())
            emit RowChanged(at);
        return at;
    }
    if (Reporting())
        emit RowsAboutToBeInserted(at, at);
    m_descents -= DescentsAt(at - 1, at - 1);
    m_rows.insert(m_rows.begin() + at, TRow{qint32(level), qint32(rawVolume), true});
    m_descents += DescentsAt(at - 1, at);
    if (Reporting())
        emit RowsInserted(at, at);
    return at;
}

void TTankChart::AppendRawRow(qint32 level, qint32 rawVolume) {
    const int at = RowCount();
    if (Reporting())
        emit RowsAboutToBeInserted(at, at);
    m_rows.push_back(TRow{level, rawVolume, false});
    m_descents += DescentsAt(at - 1, at - 1);
    if (Reporting())
        emit RowsInserted(at, at);
}

bool TTankChart::RemoveRow(int index) {
    if (index < 0 || index >= RowCount())
        return false;
    if (Reporting())
        emit RowsAboutToBeRemoved(index, index);
    m_descents -= DescentsAt(index - 1, index);
    m_rows.erase(m_rows.begin() + index);
    m_descents += DescentsAt(index - 1, index - 1);
    if (Reporting())
        emit RowsRemoved(index, index);
    return true;
}

void TTankChart::Clear() {
    if (Reporting())
        emit ModelAboutToBeReset();
    m_rows.clear();
    m_descents = 0;
    if (Reporting())
        emit ModelReset();
}

void TTankChart::ClearEditMarks() {
    for (int i = 0; i < RowCount(); ++i) {
        TRow& row = m_rows[size_t(i)];
        if (row.Edited) {
            row.Edited = false;
            if (Reporting())
                emit RowChanged(i);
        }
    }
}

std::vector<double> TTankChart::RawVolumes() const {
    std::vector<double> volumes;
    volumes.reserve(m_rows.size());
    for (const TRow& row : m_rows) volumes.push_back(double(row.RawVolume));
    return volumes;
}

TTankChart::TBulkChange::TBulkChange(TTankChart& chart) : m_chart(chart) {
    if (m_chart.m_bulkDepth++ == 0)
        emit m_chart.ModelAboutToBeReset();
}

TTankChart::TBulkChange::~TBulkChange() {
    if (--m_chart.m_bulkDepth == 0)
        emit m_chart.ModelReset();
}
