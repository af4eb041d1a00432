#include "console/trackplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "console/trackscale.h"

namespace {

constexpr double kPlanMinSide = 20.0;  // metres
constexpr int kPlanMaxIntervals = 6;
constexpr double kScaleBarShare = 0.25;  // of the side, at most
constexpr double kKilometre = 1000.0;

constexpr double kDepthMinSpan = 2.0;  // metres
constexpr double kDepthMargin = 0.02;  // of the depths' span, above and below them
constexpr int kDepthMaxIntervals = 8;
constexpr double kDepthEmptyTop = 0.0;
constexpr double kDepthEmptyBottom = 10.0;
constexpr int kMaxTimeTicks = 7;

constexpr COLORREF kPressureDepthColour = Rgb(0, 150, 60);

// The ticks from lo to hi, each labelled with its value in `unit`s.
std::vector<PlotTick> LabelledTicks(double lo, double hi, double step, double unit) {
    std::vector<PlotTick> ticks;
    for (double value : TicksBetween(lo, hi, step)) {
        char label[32];
        std::snprintf(label, sizeof label, "%g", value / unit);
        ticks.push_back(PlotTick{value, label});
    }
    return ticks;
}

// Labels in kilometres once the grid steps a kilometre or more, metres below.
std::vector<PlotTick> DistanceTicks(double lo, double hi, double step) {
    return LabelledTicks(lo, hi, step, step >= kKilometre ? kKilometre : 1.0);
}

std::string Caption(const char* axis, double step) {
    return std::string(axis) + (step >= kKilometre ? " (km)" : " (m)");
}

// "12.3 m north, 4.5 m west of the origin"
std::string LastPositionText(const TrackPoint& p) {
    char text[128];
    std::snprintf(text, sizeof text, "Last fix %.1f m %s, %.1f m %s of the origin",
                  std::fabs(p.north), p.north < 0.0 ? "south" : "north", std::fabs(p.east),
                  p.east < 0.0 ? "west" : "east");
    return text;
}

std::string SeriesName(const char* name, float latest) {
    if (!std::isfinite(latest))
        return name;
    char text[64];
    std::snprintf(text, sizeof text, "%s %.1f m", name, latest);
    return text;
}

}  // namespace

TrackPlan BuildTrackPlan(const CTrackRing& track) {
    const std::vector<TrackPoint> points = track.Points();
    const PlanSquare square = PlanSquareOf(points, kPlanMinSide, kPlanMaxIntervals);
    TrackPlan plan;
    plan.minEast = square.minEast;
    plan.minNorth = square.minNorth;
    plan.side = square.side;
    plan.eastTicks = DistanceTicks(square.minEast, square.minEast + square.side, square.step);
    plan.northTicks = DistanceTicks(square.minNorth, square.minNorth + square.side, square.step);
    plan.eastCaption = Caption("east of the origin", square.step);
    plan.northCaption = Caption("north of the origin", square.step);
    plan.scaleBar = NiceLengthBelow(square.side * kScaleBarShare);
    plan.scaleBarLabel = DistanceText(plan.scaleBar);
    plan.track.reserve(points.size());
    for (const TrackPoint& p : points) plan.track.push_back(PlotPoint{p.east, p.north});
    plan.caption = points.empty() ? "Track from the pose origin" : LastPositionText(points.back());
    plan.emptyText = "No navigation fix yet";
    return plan;
}

DepthPlot DepthPlotOf(double startUtc, double endUtc, std::vector<PlotSeries> series) {
    DepthPlot plot;
    plot.startUtc = startUtc;
    plot.endUtc = endUtc;
    double shallowest = std::numeric_limits<double>::infinity();
    double deepest = -std::numeric_limits<double>::infinity();
    for (const PlotSeries& one : series) {
        for (const PlotPoint& p : one.points) {
            if (std::isfinite(p.y)) {
                shallowest = std::min(shallowest, p.y);
                deepest = std::max(deepest, p.y);
            }
        }
    }
    const bool bAnyDepth = shallowest <= deepest;
    if (!bAnyDepth) {
        shallowest = kDepthEmptyTop;
        deepest = kDepthEmptyBottom;
    }
    // A line along the frame would hide in it.
    const double margin = bAnyDepth ? (deepest - shallowest) * kDepthMargin : 0.0;
    const AxisRange range =
        NiceRange(shallowest - margin, deepest + margin, kDepthMinSpan, kDepthMaxIntervals);
    plot.topDepth = range.lo;
    plot.bottomDepth = range.hi;
    plot.depthTicks = LabelledTicks(range.lo, range.hi, range.step, 1.0);
    for (double t : UtcTimeTicks(plot.startUtc, plot.endUtc, kMaxTimeTicks))
        plot.timeTicks.push_back(PlotTick{t, UtcHourMinute(t)});
    plot.timeCaption = "UTC";
    plot.depthCaption = "depth (m)";
    plot.series = std::move(series);
    plot.emptyText = "No depth yet";
    return plot;
}

DepthPlot BuildDepthPlot(const CDepthRing& depths, double endUtc) {
    // The first sample with a depth in the last kDepthPlotSeconds sets the start.
    double firstUtc = endUtc;
    for (size_t i = 0; i < depths.Size(); ++i) {
        const DepthSample& s = depths.At(i);
        const bool bAnyDepth = std::isfinite(s.navDepth) || std::isfinite(s.pressureDepth);
        if (bAnyDepth && s.utc >= endUtc - kDepthPlotSeconds && s.utc <= endUtc) {
            firstUtc = s.utc;
            break;
        }
    }
    const double startUtc = endUtc - std::max(kDepthPlotMinSeconds, endUtc - firstUtc);

    PlotSeries nav{"", kNavDepthColour, {}};
    PlotSeries pressure{"", kPressureDepthColour, {}};
    nav.points.reserve(depths.Size());
    pressure.points.reserve(depths.Size());
    float latestNav = NAN;
    float latestPressure = NAN;
    // A cycle without a depth adds no point: the line runs from one depth to the next.
    const auto add = [](PlotSeries& series, float& latest, double utc, float depth) {
        if (!std::isfinite(depth))
            return;
        series.points.push_back(PlotPoint{utc, depth});
        latest = depth;
    };
    for (size_t i = 0; i < depths.Size(); ++i) {
        const DepthSample& s = depths.At(i);
        if (s.utc < startUtc || s.utc > endUtc)
            continue;
        add(nav, latestNav, s.utc, s.navDepth);
        add(pressure, latestPressure, s.utc, s.pressureDepth);
    }
    nav.name = SeriesName("Navigator", latestNav);
    pressure.name = SeriesName("Pressure", latestPressure);
    std::vector<PlotSeries> series;
    series.push_back(std::move(nav));
    series.push_back(std::move(pressure));
    return DepthPlotOf(startUtc, endUtc, std::move(series));
}
