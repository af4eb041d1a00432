#include "platform/trackpaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

// Pixels around and between the parts of the plots.
constexpr int kMargin = 8;
constexpr int kAxisWidth = 60;    // tick labels and the rotated caption left of a plot
constexpr int kLabelHeight = 16;  // one line of text
constexpr int kPlanShare = 60;    // percent of the height the plan view takes

constexpr int kMarkRadius = 5;      // the last position
constexpr int kOriginArm = 5;       // the origin's cross
constexpr int kArrowLength = 24;    // the north arrow
constexpr int kScaleBarTick = 4;    // the scale bar's end marks
constexpr double kSeriesPen = 1.5;  // the last series' line width

const QColor kPlotBackground(255, 255, 255);
const QColor kGrid(224, 224, 224);
const QColor kFrame(96, 96, 96);
const QColor kText(0, 0, 0);
const QColor kTrack(0, 64, 160);
const QColor kMark(220, 0, 0);
const QColor kEmptyText(128, 128, 128);

QColor ToQColor(RgbColour colour) {
    return QColor::fromRgb(static_cast<QRgb>(colour));
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Draws `text` turned a quarter to the left, centred on (x, y): a vertical axis's caption.
void DrawUpwardText(QPainter& painter, double x, double y, const QString& text) {
    painter.save();
    painter.translate(x, y);
    painter.rotate(-90.0);
    const QRectF box(-200.0, -kLabelHeight / 2.0, 400.0, kLabelHeight);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

// A tick's label under `plot`, centred on x but kept within the plot's width, so that a
// label at an edge never runs into the labels of the axis beside it.
void DrawLabelBelow(QPainter& painter, const QRectF& plot, double x, const QString& text) {
    const double width = painter.fontMetrics().horizontalAdvance(text) + 2.0;
    const double left = std::max(plot.left(), std::min(x - width / 2.0, plot.right() - width));
    painter.drawText(QRectF(left, plot.bottom() + 2.0, width, kLabelHeight),
                     Qt::AlignHCenter | Qt::AlignTop, text);
}

// Linear map of one axis: value `lo` to pixel `from`, `hi` to pixel `to`.
struct AxisMap {
    double lo, hi, from, to;
    double operator()(double value) const { return from + (value - lo) / (hi - lo) * (to - from); }
};

// The line through `points` mapped by `x` and `y`, broken at each point that is not a
// number; a point alone between breaks still shows, as a dot.
QPainterPath LinePath(const std::vector<PlotPoint>& points, const AxisMap& x, const AxisMap& y) {
    QPainterPath path;
    bool bInLine = false;
    for (const PlotPoint& p : points) {
        if (!std::isfinite(p.y) || !std::isfinite(p.x)) {
            bInLine = false;
            continue;
        }
        const QPointF at(x(p.x), y(p.y));
        if (bInLine) {
            path.lineTo(at);
        } else {
            path.moveTo(at);
            path.addEllipse(at, 1.0, 1.0);
            path.moveTo(at);
        }
        bInLine = true;
    }
    return path;
}

// A plot's background, grid lines at the ticks, the ticks' labels (x below the plot, y
// left of it, in the area's axis strip) and the two axis captions.
void PaintAxes(QPainter& painter, const QRect& area, const QRectF& plot, const AxisMap& x,
               const AxisMap& y, const std::vector<PlotTick>& xTicks,
               const std::vector<PlotTick>& yTicks, const std::string& xCaption,
               const std::string& yCaption) {
    painter.fillRect(plot, kPlotBackground);
    painter.setPen(QPen(kGrid, 1.0));
    for (const PlotTick& tick : xTicks) {
        painter.drawLine(QPointF(x(tick.value), plot.top()), QPointF(x(tick.value), plot.bottom()));
    }
    for (const PlotTick& tick : yTicks) {
        painter.drawLine(QPointF(plot.left(), y(tick.value)), QPointF(plot.right(), y(tick.value)));
    }
    painter.setPen(kText);
    for (const PlotTick& tick : xTicks) {
        DrawLabelBelow(painter, plot, x(tick.value), Text(tick.label));
    }
    for (const PlotTick& tick : yTicks) {
        painter.drawText(
            QRectF(area.left(), y(tick.value) - kLabelHeight / 2.0, kAxisWidth - 4.0, kLabelHeight),
            Qt::AlignRight | Qt::AlignVCenter, Text(tick.label));
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + kLabelHeight, plot.width(), kLabelHeight),
                     Qt::AlignCenter, Text(xCaption));
    DrawUpwardText(painter, area.left() + kLabelHeight / 2.0, plot.center().y(), Text(yCaption));
}

// The caption line, then the largest square that fits with room for the tick labels
// and the axis captions: north up, grid lines at the ticks, the track, the origin, the
// last position, a north arrow and the scale bar.
void PaintPlan(QPainter& painter, const QRect& area, const TrackPlan& plan) {
    painter.setPen(kText);
    painter.drawText(QRect(area.left() + kAxisWidth, area.top() + kMargin,
                           area.width() - kAxisWidth - kMargin, kLabelHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, Text(plan.caption));

    const int top = area.top() + kMargin + kLabelHeight + kMargin / 2;
    const int room = std::min(area.width() - kAxisWidth - kMargin,
                              area.bottom() - top - 2 * kLabelHeight - kMargin / 2);
    if (room <= 0 || !(plan.side > 0.0)) {
        return;
    }
    const QRectF square(area.left() + kAxisWidth, top, room, room);
    const AxisMap x{plan.minEast, plan.minEast + plan.side, square.left(), square.right()};
    const AxisMap y{plan.minNorth, plan.minNorth + plan.side, square.bottom(), square.top()};
    PaintAxes(painter, area, square, x, y, plan.eastTicks, plan.northTicks, plan.eastCaption,
              plan.northCaption);

    painter.save();
    painter.setClipRect(square);
    if (plan.minEast <= 0.0 && plan.minEast + plan.side >= 0.0 && plan.minNorth <= 0.0 &&
        plan.minNorth + plan.side >= 0.0) {
        painter.setPen(QPen(kFrame, 1.0));
        painter.drawLine(QPointF(x(0.0) - kOriginArm, y(0.0)),
                         QPointF(x(0.0) + kOriginArm, y(0.0)));
        painter.drawLine(QPointF(x(0.0), y(0.0) - kOriginArm),
                         QPointF(x(0.0), y(0.0) + kOriginArm));
    }
    const QPainterPath track = LinePath(plan.track, x, y);
    if (!track.isEmpty()) {
        painter.setPen(QPen(kTrack, 1.5));
        painter.drawPath(track);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(kMark);
        painter.drawEllipse(track.currentPosition(), kMarkRadius, kMarkRadius);
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(kEmptyText);
        painter.drawText(square, Qt::AlignCenter, Text(plan.emptyText));
    }

    // North arrow in the top right corner.
    painter.setPen(QPen(kText, 1.5));
    const QPointF tip(square.right() - kMargin - kLabelHeight / 2.0,
                      square.top() + kMargin + kLabelHeight);
    painter.drawLine(tip, tip + QPointF(0.0, kArrowLength));
    painter.setBrush(kText);
    painter.drawPolygon(QPolygonF({tip, tip + QPointF(-4.0, 8.0), tip + QPointF(4.0, 8.0)}));
    painter.setBrush(Qt::NoBrush);
    painter.drawText(QRectF(tip.x() - kLabelHeight, tip.y() - kLabelHeight - 2.0,
                            2.0 * kLabelHeight, kLabelHeight),
                     Qt::AlignCenter, QStringLiteral("N"));

    // Scale bar in the bottom left corner, its label above it.
    if (plan.scaleBar > 0.0) {
        const double length = plan.scaleBar / plan.side * square.width();
        const QPointF start(square.left() + kMargin, square.bottom() - kMargin);
        const QPointF end = start + QPointF(length, 0.0);
        painter.fillRect(QRectF(start.x() - 2.0, start.y() - kLabelHeight - kScaleBarTick - 2.0,
                                std::max(length, 40.0) + 4.0, kLabelHeight + kScaleBarTick + 4.0),
                         QColor(255, 255, 255, 200));
        painter.setPen(QPen(kText, 2.0));
        painter.drawLine(start, end);
        painter.drawLine(start, start - QPointF(0.0, kScaleBarTick));
        painter.drawLine(end, end - QPointF(0.0, kScaleBarTick));
        painter.drawText(QRectF(start.x(), start.y() - kLabelHeight - kScaleBarTick,
                                std::max(length, 40.0), kLabelHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, Text(plan.scaleBarLabel));
    }
    painter.restore();

    painter.setPen(QPen(kFrame, 1.0));
    painter.drawRect(square);
}

// The legend line, then the plot across the width: grid lines at the ticks, depth
// labels on the left, times below, each series as a line broken where it has no depth.
void PaintDepth(QPainter& painter, const QRect& area, const DepthPlot& plot) {
    const int top = area.top() + kMargin + kLabelHeight + kMargin / 2;
    const QRectF box(area.left() + kAxisWidth, top, area.width() - kAxisWidth - kMargin,
                     area.bottom() - top - 2 * kLabelHeight - kMargin / 2);
    if (box.width() <= 0 || box.height() <= 0 || !(plot.endUtc > plot.startUtc) ||
        !(plot.bottomDepth > plot.topDepth)) {
        return;
    }
    const AxisMap x{plot.startUtc, plot.endUtc, box.left(), box.right()};
    const AxisMap y{plot.topDepth, plot.bottomDepth, box.top(), box.bottom()};

    // Legend, right-aligned on the line above the plot: a short line in each colour.
    const QFontMetrics metrics = painter.fontMetrics();
    double legendX = box.right();
    const double legendY = area.top() + kMargin + kLabelHeight / 2.0;
    for (auto it = plot.series.rbegin(); it != plot.series.rend(); ++it) {
        const QString name = Text(it->name);
        const double textWidth = metrics.horizontalAdvance(name);
        legendX -= textWidth;
        painter.setPen(kText);
        painter.drawText(QRectF(legendX, legendY - kLabelHeight / 2.0, textWidth, kLabelHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
        legendX -= 22.0;
        painter.setPen(QPen(ToQColor(it->colour), 2.0));
        painter.drawLine(QPointF(legendX, legendY), QPointF(legendX + 16.0, legendY));
        legendX -= 2.0 * kMargin;
    }

    PaintAxes(painter, area, box, x, y, plot.timeTicks, plot.depthTicks, plot.timeCaption,
              plot.depthCaption);

    painter.save();
    painter.setClipRect(box);
    bool bAnyPoint = false;
    // Each series is drawn a pixel thinner than the one before, so that where lines
    // coincide every colour still shows.
    double penWidth = kSeriesPen + static_cast<double>(plot.series.size());
    for (const PlotSeries& series : plot.series) {
        penWidth -= 1.0;
        const QPainterPath path = LinePath(series.points, x, y);
        bAnyPoint |= !path.isEmpty();
        painter.setPen(QPen(ToQColor(series.colour), penWidth));
        painter.drawPath(path);
    }
    if (!bAnyPoint) {
        painter.setPen(kEmptyText);
        painter.drawText(box, Qt::AlignCenter, Text(plot.emptyText));
    }
    painter.restore();

    painter.setPen(QPen(kFrame, 1.0));
    painter.drawRect(box);
}

}  // namespace

void PaintTrackPlots(QPainter& painter, const QRect& area, const TrackPlan& plan,
                     const DepthPlot& depth) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int planHeight = area.height() * kPlanShare / 100;
    PaintPlan(painter, QRect(area.left(), area.top(), area.width(), planHeight), plan);
    PaintDepth(
        painter,
        QRect(area.left(), area.top() + planHeight, area.width(), area.height() - planHeight),
        depth);
}
