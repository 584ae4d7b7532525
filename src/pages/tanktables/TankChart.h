#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// The tank table of one tank as the tank tables page edits it: rows of level and volume in ascending
// order of level, together with the table type, the volume unit and the firmware version that set its
// limits.
//
// Volumes are held as the raw integers the control unit stores; what the user sees is the raw number
// times the unit's display factor (1 for litres, 0.1 for m³). A table that is shown, edited as text and
// taken back therefore keeps its raw numbers, and with them its checksum. Levels are whole millimetres,
// the only levels the control unit can store.
//
// Rows are counted from 0 here. The signals follow the pattern of QAbstractItemModel, so that a grid
// model can forward them one to one; a bulk change (TBulkChange) reports one reset instead of one
// signal per row.
class TTankChart : public QObject {
    Q_OBJECT
public:
    struct TRow {
        qint32 Level = 0;
        qint32 RawVolume = 0;
        // Set by InsertRow on the row it created or changed; the grid marks such rows until written.
        bool Edited = false;
    };

    explicit TTankChart(QObject* parent = nullptr);

    // The settings take effect for later edits; rows already held are not changed.
    void SetFirmwareVersion(double version);
    double FirmwareVersion() const { return m_firmware; }
    void SetTableType(int type);
    int TableType() const { return m_tableType; }
    // Keeps the raw numbers: the shown volumes follow the new factor.
    void SetVolumeUnit(int unit);
    int VolumeUnit() const { return m_volumeUnit; }
    double DisplayFactor() const;
    int VolumeDecimals() const;
    // MaxTankChartRows for the table type and firmware.
    int MaxRows() const { return m_maxRows; }

    int RowCount() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    bool IsFull() const { return RowCount() >= MaxRows(); }
    const std::vector<TRow>& Rows() const { return m_rows; }
    const TRow& Row(int index) const { return m_rows.at(size_t(index)); }
    qint32 Level(int index) const { return Row(index).Level; }
    qint32 RawVolume(int index) const { return Row(index).RawVolume; }
    double ShownVolume(int index) const { return ShownFromRaw(RawVolume(index)); }
    bool IsEdited(int index) const { return Row(index).Edited; }

    // The grid's texts: the level in its shortest form, the shown volume with the unit's decimals and
    // without group separators, both in the notation of `locale`.
    QString LevelText(int index, const QLocale& locale = QLocale()) const;
    QString VolumeText(int index, const QLocale& locale = QLocale()) const;

    double ShownFromRaw(qint64 raw) const;
    // The raw number of a shown volume, rounded half away from zero to the unit's step; not yet cut to
    // any limit.
    long double RawFromShown(long double shown) const;

    // The row that holds `level`, if any.
    std::optional<int> FindLevel(qint64 level) const;

    // Inserts one point or gives an existing level a new volume, the edit operation of the page. The
    // level is cut to the firmware's level limit and the raw volume to the largest the control unit
    // takes with this firmware; both are rounded half away from zero to whole units. Returns the row
    // that was inserted or changed, nothing when the table had no room for it.
    std::optional<int> InsertRow(long double level, long double shownVolume);
    // The same for a whole-millimetre level and a raw volume.
    std::optional<int> InsertRawRow(qint64 level, qint64 rawVolume);

    // Appends a row as read from the control unit, unchanged and unmarked.
    void AppendRawRow(qint32 level, qint32 rawVolume);
    // False when there is no such row.
    bool RemoveRow(int index);
    void Clear();
    void ClearEditMarks();

    // The raw volumes in row order, as the table checksum covers them.
    std::vector<double> RawVolumes() const;

    // Groups many changes into one reset of the grid. Nested groups report once, at the outermost end.
    class TBulkChange {
    public:
        explicit TBulkChange(TTankChart& chart);
        ~TBulkChange();
        TBulkChange(const TBulkChange&) = delete;
        TBulkChange& operator=(const TBulkChange&) = delete;

    private:
        TTankChart& m_chart;
    };

signals:
    void RowsAboutToBeInserted(int first, int last);
    void RowsInserted(int first, int last);
    void RowsAboutToBeRemoved(int first, int last);
    void RowsRemoved(int first, int last);
    void RowChanged(int index);
    void ModelAboutToBeReset();
    void ModelReset();
    // Every shown volume changed at once (another unit).
    void ShownVolumesChanged();

private:
    bool Reporting() const { return m_bulkDepth == 0; }
    // Index of the first row whose level is at least `level`, RowCount() when there is none.
    int FirstRowAtOrAbove(qint64 level) const;
    // How many of the neighbour pairs (k, k + 1), first <= k <= last, stand in descending order of
    // level; rows read from a control unit may.
    int DescentsAt(int first, int last) const;

    void UpdateLimits();

    std::vector<TRow> m_rows;
    double m_firmware = 1.0;
    int m_tableType = 1;
    // Follow from firmware and type; kept so that bulk insertions do not work them out per row.
    int m_maxRows = 0;
    qint64 m_levelLimit = 0;
    qint64 m_rawVolumeLimit = 0;
    int m_volumeUnit = 0;
    int m_bulkDepth = 0;
    // Neighbouring rows out of order. While there are none the rows are searched by halving.
    int m_descents = 0;
};
