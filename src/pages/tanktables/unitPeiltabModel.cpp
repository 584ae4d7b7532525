/*
 * Turns the tank chart's signals into the table model's notifications and reads row number, level
 * and volume from the chart when asked, so the model keeps no copy of the rows. Each begin signal
 * of the chart opens the matching begin call and each end signal closes it, which relies on the
 * chart emitting them in pairs; renumbering after an insert or removal and a change of unit are
 * reported as dataChanged on one column only.
 */
#include "unitPeiltabModel.h"

#include <QLocale>

#include "TankChart.h"

TPeiltabModel::TPeiltabModel(TTankChart& chart, QObject* parent)
    : QAbstractTableModel(parent), m_chart(chart) {
    connect(&chart, &TTankChart::RowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    // Rows behind the inserted one now sit one further down, so their number column is refreshed;
    // inserting at row 3 of 10 rows refreshes rows 4 to 10.
    connect(&chart, &TTankChart::RowsInserted, this, [this](int, int last) {
        endInsertRows();
        RowNumbersMovedFrom(last + 1);
    });
    connect(&chart, &TTankChart::RowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    // Rows from the removed position on moved up by one and now show other numbers.
    connect(&chart, &TTankChart::RowsRemoved, this, [this](int first, int) {
        endRemoveRows();
        RowNumbersMovedFrom(first);
    });
    connect(&chart, &TTankChart::RowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
    connect(&chart, &TTankChart::ModelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&chart, &TTankChart::ModelReset, this, [this] { endResetModel(); });
    // Another unit changes every shown volume but no level and no row number.
    connect(&chart, &TTankChart::ShownVolumesChanged, this, [this] { ColumnChanged(ColumnVolume); });
}

void TPeiltabModel::ColumnChanged(int column) {
    // With no rows, index(rowCount() - 1, column) would be invalid, so nothing is reported.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

// The rows from `first` on carry other numbers now.
void TPeiltabModel::RowNumbersMovedFrom(int first) {
    if (first < rowCount())
        emit dataChanged(index(first, ColumnRow), index(rowCount() - 1, ColumnRow), {Qt::DisplayRole});
}

void TPeiltabModel::SetHeaderTexts(const QString& level, const QString& volume) {
    m_levelHeader = level;
    m_volumeHeader = volume;
    emit headerDataChanged(Qt::Horizontal, ColumnLevel, ColumnVolume);
}

void TPeiltabModel::SetChangedMark(bool on) {
    if (on == m_changed)
        return;
    m_changed = on;
    emit headerDataChanged(Qt::Horizontal, ColumnRow, ColumnRow);
}

int TPeiltabModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_chart.RowCount();
}

int TPeiltabModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TPeiltabModel::data(const QModelIndex& index, int role) const {
    // A view may still ask with an index from before the chart shrank; such rows give nothing.
    if (!index.isValid() || index.row() >= m_chart.RowCount())
        return {};
    const int row = index.row();
    // Every column is right-aligned, the number column included.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
        case ColumnRow:
            return QString::number(row + 1) + (m_chart.IsEdited(row) ? QStringLiteral(" *") : QString());
        case ColumnLevel:
            return m_chart.LevelText(row, QLocale());
        case ColumnVolume:
            return m_chart.VolumeText(row, QLocale());
        default:
            return {};
    }
}

QVariant TPeiltabModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case ColumnRow:
            return m_changed ? QStringLiteral("*") : QString();
        case ColumnLevel:
            return m_levelHeader;
        case ColumnVolume:
            return m_volumeHeader;
        default:
            return {};
    }
}
