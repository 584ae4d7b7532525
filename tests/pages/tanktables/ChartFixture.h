#pragma once

#include <QString>
#include <QStringList>

#include "unitTankChartTools.h"

// Tables and point lists written compactly as "level:volume,level:volume,..." so that a case of a
// data table fits on one line.

inline TTankChartPoints Points(const QString& text) {
    TTankChartPoints points;
    for (const QString& pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(':'));
        points.push_back({TChartNumber(parts.value(0).toDouble()), TChartNumber(parts.value(1).toDouble())});
    }
    return points;
}

inline QString PointsText(const TTankChartPoints& points) {
    QStringList pairs;
    for (const TankChartRow& point : points)
        pairs << QString::number(double(point.level), 'g', 17) + QLatin1Char(':') +
                     QString::number(double(point.volume), 'g', 17);
    return pairs.join(QLatin1Char(','));
}

// Rows as read from a control unit: raw volumes, unmarked.
inline void FillRaw(TTankChart& chart, const QString& text) {
    for (const TankChartRow& point : Points(text))
        chart.AppendRawRow(qint32(point.level), qint32(point.volume));
}

// "level:raw,..." of a table.
inline QString RowsText(const TTankChart& chart) {
    QStringList pairs;
    for (const TTankChart::TRow& row : chart.Rows())
        pairs << QString::number(row.Level) + QLatin1Char(':') + QString::number(row.RawVolume);
    return pairs.join(QLatin1Char(','));
}

// `count` rows from `firstLevel` on, `levelStep` apart, with volume = level × `volumePerMm`.
inline QString Series(int count, int firstLevel, int levelStep, int volumePerMm) {
    QStringList pairs;
    for (int i = 0; i < count; ++i) {
        const int level = firstLevel + i * levelStep;
        pairs << QString::number(level) + QLatin1Char(':') + QString::number(level * volumePerMm);
    }
    return pairs.join(QLatin1Char(','));
}
