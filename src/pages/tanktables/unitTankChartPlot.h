#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QPainter;
class TTankChart;

// Volume over level for the rows of a tank table, drawn beside the grid. A row that breaks the order
// of the table (RowsAgainstTheRules) is ringed in red, so that a mistyped row stands out among 2200;
// the current row is crossed. The plot follows every change of the table at once.
class TTankChartPlot : public QWidget {
    Q_OBJECT
public:
    explicit TTankChartPlot(TTankChart& chart, QWidget* parent = nullptr);

    void SetAxisTexts(const QString& level, const QString& volume, const QString& markedRows);
    // Counted from 0; -1 for none.
    void SetCurrentRow(int index);
    int CurrentRow() const { return m_currentRow; }
    // The rows ringed in red, counted from 0.
    const std::vector<int>& MarkedRows() const;

    // Draws the plot into `area` of any painter (this widget, a page of a PDF file).
    void Render(QPainter& painter, const QRectF& area) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ChartChanged();

    TTankChart& m_chart;
    QString m_levelText;
    QString m_volumeText;
    QString m_markedText;
    int m_currentRow = -1;
    // Worked out when next asked for, not on every row of a read.
    mutable std::vector<int> m_marked;
    mutable bool m_markedValid = false;
};
