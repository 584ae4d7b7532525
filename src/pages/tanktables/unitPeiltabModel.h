#pragma once

#include <QAbstractTableModel>
#include <QString>

class TTankChart;

// The grid of the tank tables page over the tank chart: row number, level and shown volume as text in
// the user's locale without group separators. A row changed on the page and not yet written carries
// " *" behind its number; the header of the number column shows "*" while the table holds changes.
// The chart's changes arrive one to one, a bulk change as one reset, so that a table of 2200 rows is
// filled without the grid asking for anything but the rows it shows.
class TPeiltabModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { ColumnRow = 0, ColumnLevel = 1, ColumnVolume = 2, ColumnCount = 3 };

    explicit TPeiltabModel(TTankChart& chart, QObject* parent = nullptr);

    void SetHeaderTexts(const QString& level, const QString& volume);
    void SetChangedMark(bool on);
    bool ChangedMark() const { return m_changed; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void ColumnChanged(int column);
    void RowNumbersMovedFrom(int first);

    TTankChart& m_chart;
    QString m_levelHeader;
    QString m_volumeHeader;
    bool m_changed = false;
};
