/*
 * Draws volume over level for the chart's rows, into this widget or through Render into any
 * painter. Every chart signal that ends a change marks the cached list of rule-breaking rows stale
 * and schedules a repaint; the list is worked out again only when a paint asks for it. Render
 * scales both axes to the largest level and volume, leaves margins for the tick numbers, then
 * draws axes, line, dots, red rings with their count and a cross on the current row, restoring the
 * painter's state at the end.
 */
#include "unitTankChartPlot.h"

#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

#include "TankChart.h"
#include "unitTankChartTools.h"

namespace {
// Point markers only while they stay apart; beyond, the line says it all.
constexpr int kMaxMarkedPoints = 200;
// Sizes in pixels at 96 dpi; Render multiplies them by the device's scale, so on a 1200-dpi
// printer a point radius of 2 becomes 25 device pixels.
constexpr qreal kPointRadius = 2.0;
constexpr qreal kRingRadius = 5.0;
constexpr qreal kCrossSize = 6.0;
constexpr int kTicks = 4;
const QColor kLineColour(0x1f, 0x4e, 0x9a);
const QColor kMarkColour(0xd0, 0x10, 0x10);
const QColor kCurrentColour(0x10, 0x90, 0x30);

// Up to seven significant digits and no group separators, so 2200 is drawn as 2200 rather than
// with a separator.
QString AxisNumber(double value) {
    QLocale plain;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 7);
}
}  // namespace

TTankChartPlot::TTankChartPlot(TTankChart& chart, QWidget* parent) : QWidget(parent), m_chart(chart) {
    setObjectName(QStringLiteral("pntbxPlot"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Only the signals that end a change repaint; the about-to-be signals come before the rows
    // have moved.
    for (auto signal : {&TTankChart::ModelReset, &TTankChart::ShownVolumesChanged})
        connect(&chart, signal, this, &TTankChartPlot::ChartChanged);
    for (auto signal : {&TTankChart::RowsInserted, &TTankChart::RowsRemoved})
        connect(&chart, signal, this, &TTankChartPlot::ChartChanged);
    connect(&chart, &TTankChart::RowChanged, this, &TTankChartPlot::ChartChanged);
}

void TTankChartPlot::SetAxisTexts(const QString& level, const QString& volume, const QString& markedRows) {
    m_levelText = level;
    m_volumeText = volume;
    m_markedText = markedRows;
    update();
}

void TTankChartPlot::SetCurrentRow(int index) {
    if (index == m_currentRow)
        return;
    m_currentRow = index;
    update();
}

const std::vector<int>& TTankChartPlot::MarkedRows() const {
    // A change clears m_markedValid, so the rows are checked at most once per change, however many
    // paints follow.
    if (!m_markedValid) {
        m_marked = RowsAgainstTheRules(m_chart);
        m_markedValid = true;
    }
    return m_marked;
}

void TTankChartPlot::ChartChanged() {
    m_markedValid = false;
    update();
}

QSize TTankChartPlot::sizeHint() const {
    return {fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40, fontMetrics().height() * 22};
}

QSize TTankChartPlot::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24, fontMetrics().height() * 12};
}

void TTankChartPlot::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Render(painter, QRectF(rect()));
}

void TTankChartPlot::Render(QPainter& painter, const QRectF& area) const {
    painter.save();
    const QFontMetricsF metrics(painter.font(), painter.device());
    // Marks keep their size on paper as on the screen.
    const qreal px = painter.device() ? std::max(1.0, painter.device()->logicalDpiX() / 96.0) : 1.0;
    const int count = m_chart.RowCount();
    // Starting at 1 keeps the scale in `at` from dividing by zero on an empty table or one of
    // all-zero rows.
    double maxLevel = 1;
    double maxVolume = 1;
    for (int row = 0; row < count; ++row) {
        maxLevel = std::max(maxLevel, double(m_chart.Level(row)));
        maxVolume = std::max(maxVolume, m_chart.ShownVolume(row));
    }
    const qreal lineHeight = metrics.height();
    // Room for the widest volume number of any tick: "0.25" is wider than the top's "1".
    qreal volumeTextWidth = 0;
    for (int tick = 0; tick <= kTicks; ++tick)
        volumeTextWidth =
            std::max(volumeTextWidth, metrics.horizontalAdvance(AxisNumber(maxVolume * tick / kTicks)));
    const qreal left = area.left() + volumeTextWidth + lineHeight;
    const qreal top = area.top() + lineHeight * 1.5;
    // The last level number is centred on the right end of the axis, so half its width plus a
    // small gap stays free.
    const qreal right = area.right() - metrics.horizontalAdvance(AxisNumber(maxLevel)) / 2 - 4 * px;
    const qreal bottom = area.bottom() - lineHeight * 2.5;
    // Too small an area draws nothing; the restore keeps the painter's save and restore in
    // balance.
    if (right <= left || bottom <= top) {
        painter.restore();
        return;
    }
    const QRectF plot(QPointF(left, top), QPointF(right, bottom));
    // Maps a level and shown volume into the plot: with maxLevel 2000 and a plot 400 wide, level
    // 500 lands 100 right of the left edge; volume grows upwards.
    const auto at = [&](double level, double volume) {
        return QPointF(plot.left() + level / maxLevel * plot.width(),
                       plot.bottom() - volume / maxVolume * plot.height());
    };

    // Axes, ticks and their numbers.
    const QPen axisPen(painter.pen().color(), 0);
    // Width 0 is Qt's cosmetic pen, one device pixel thick at any scale.
    painter.setPen(axisPen);
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    for (int tick = 0; tick <= kTicks; ++tick) {
        // The ticks split each axis into quarters: a largest volume of 2500 gives 0, 625, 1250,
        // 1875 and 2500.
        const double level = maxLevel * tick / kTicks;
        const double volume = maxVolume * tick / kTicks;
        const QPointF x = at(level, 0);
        const QPointF y = at(0, volume);
        painter.drawLine(x, x + QPointF(0, 4 * px));
        painter.drawLine(y, y - QPointF(4 * px, 0));
        const QString levelText = AxisNumber(level);
        painter.drawText(QPointF(x.x() - metrics.horizontalAdvance(levelText) / 2, x.y() + lineHeight + 2),
                         levelText);
        const QString volumeText = AxisNumber(volume);
        // Volume numbers end 6 units left of their tick and are lowered by half the ascent so they
        // sit centred on it.
        painter.drawText(
            QPointF(y.x() - metrics.horizontalAdvance(volumeText) - 6, y.y() + metrics.ascent() / 2),
            volumeText);
    }
    painter.drawText(QPointF(plot.right() - metrics.horizontalAdvance(m_levelText), area.bottom() - 2),
                     m_levelText);
    painter.drawText(QPointF(area.left(), area.top() + metrics.ascent()), m_volumeText);

    if (count > 0) {
        QPolygonF line;
        line.reserve(count);
        for (int row = 0; row < count; ++row) line << at(m_chart.Level(row), m_chart.ShownVolume(row));
        painter.setPen(QPen(kLineColour, 0));
        painter.drawPolyline(line);
        if (count <= kMaxMarkedPoints) {
            painter.setBrush(kLineColour);
            for (const QPointF& point : line)
                painter.drawEllipse(point, kPointRadius * px, kPointRadius * px);
        }
        const std::vector<int>& marked = MarkedRows();
        if (!marked.empty()) {
            painter.setPen(QPen(kMarkColour, 2 * px));
            painter.setBrush(Qt::NoBrush);
            // The line holds one point per row in row order, so a row index picks its point.
            for (int row : marked) painter.drawEllipse(line[row], kRingRadius * px, kRingRadius * px);
            painter.drawText(QPointF(plot.left() + 8, plot.top() + metrics.ascent()),
                             m_markedText + QStringLiteral(": ") + QString::number(marked.size()));
        }
        // The current row may be -1 or left over from a longer table, so it is checked against the
        // present count.
        if (m_currentRow >= 0 && m_currentRow < count) {
            const QPointF point = line[m_currentRow];
            painter.setPen(QPen(kCurrentColour, 2 * px));
            const qreal size = kCrossSize * px;
            painter.drawLine(point - QPointF(size, 0), point + QPointF(size, 0));
            painter.drawLine(point - QPointF(0, size), point + QPointF(0, size));
        }
    }
    painter.restore();
}
