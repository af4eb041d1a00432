/*
 * Turns the recorded track and depths into plots made of plain values and labels, keeping no state
 * between calls. The plan shifts a copy of the track to the origin, fits a square around it and
 * takes ticks, captions and scale bar from that square. The depth plot first settles its time
 * span, then sorts the samples into two series and hands them to DepthPlotOf, which fits the axes.
 * In both, a point whose y is NAN breaks the line; the track brings its breaks with it, while the
 * depths get theirs from IsGap.
 */
#include "console/trackplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "console/trackscale.h"
#include "suite/consolecore.h"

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

constexpr RgbColour kPressureDepthColour = 0x00963C;

// Ticks numbered from 0 to kCommandCycleTick span one period more than the last number.
constexpr double kCommandCycleSeconds =
    (CConsoleCore::kCommandCycleTick + 1) * CConsoleCore::kTickPeriodMs / 1000.0;

// The ticks from lo to hi, each labelled with its value in `unit`s.
std::vector<PlotTick> LabelledTicks(double lo, double hi, double step, double unit) {
    std::vector<PlotTick> ticks;
    for (double value : TicksBetween(lo, hi, step)) {
        char label[32];
        // Only the label is scaled: with a unit of 1000, the tick at 2000 reads "2" but keeps its
        // value in metres.
        std::snprintf(label, sizeof label, "%g", value / unit);
        ticks.push_back(PlotTick{value, label});
    }
    return ticks;
}

// Labels in kilometres once the grid steps a kilometre or more, metres below.
std::vector<PlotTick> DistanceTicks(double lo, double hi, double step) {
    // The step decides, not each value, so one axis never mixes units.
    return LabelledTicks(lo, hi, step, step >= kKilometre ? kKilometre : 1.0);
}

// Uses the same threshold as DistanceTicks; change both together, or the caption names a unit the
// labels don't use.
std::string Caption(const char* axis, double step) {
    return std::string(axis) + (step >= kKilometre ? " (km)" : " (m)");
}

// "12.3 m north, 4.5 m west of the origin"
std::string LastPositionText(const TrackPoint& p) {
    char text[128];
    // The sign goes into the word: north -3.2 and east 4 give "3.2 m south, 4.0 m east". Zero
    // counts as north or east.
    std::snprintf(text, sizeof text, "Last fix %.1f m %s, %.1f m %s of the origin",
                  std::fabs(p.north), p.north < 0.0 ? "south" : "north", std::fabs(p.east),
                  p.east < 0.0 ? "west" : "east");
    return text;
}

// "Pressure 23.8 m", and ", 63 s ago" once the depth is older than its gap limit.
std::string SeriesName(const char* name, const PlotPoint* pLatest, double endUtc, double limitS) {
    if (pLatest == nullptr)
        return name;
    char text[96];
    int length = std::snprintf(text, sizeof text, "%s %.1f m", name, pLatest->y);
    // snprintf returns the length it wanted, which can exceed the buffer; without the size test
    // the append would start past the end and the remaining size would wrap.
    if (IsGap(pLatest->x, endUtc, limitS) && length > 0 &&
        static_cast<size_t>(length) < sizeof text) {
        std::snprintf(text + length, sizeof text - length, ", %.0f s ago", endUtc - pLatest->x);
    }
    return text;
}

// Adds (utc, depth) to `series` when `depth` is a number, after a break when the
// series' previous point is a gap of `limitS` before it.
void AddDepth(PlotSeries& series, double utc, float depth, double limitS) {
    if (!std::isfinite(depth))
        return;
    // A break is followed at once by its depth, so a series never ends in NAN. This test and
    // LatestOf both rely on the last point being a real depth.
    if (!series.points.empty() && IsGap(series.points.back().x, utc, limitS))
        series.points.push_back(PlotPoint{utc, NAN});
    series.points.push_back(PlotPoint{utc, depth});
}

const PlotPoint* LatestOf(const PlotSeries& series) {
    return series.points.empty() ? nullptr : &series.points.back();
}

}  // namespace

GapLimits GapLimitsOf(const CoreSettings& settings) {
    return GapLimits{settings.SilenceS(ELink::Navigator), settings.SilenceS(ELink::Depth)};
}

bool IsGap(double earlierUtc, double laterUtc, double silenceS) {
    // Values exactly at the limit stay joined, and so do times that run backwards.
    return laterUtc - earlierUtc > silenceS + kCommandCycleSeconds;
}

TrackPlan BuildTrackPlan(const CTrackRing& track, const TrackPoint& origin) {
    std::vector<TrackPoint> points = track.Points();
    for (TrackPoint& p : points) {
        p.east -= origin.east;
        p.north -= origin.north;
    }
    // Fitted after the shift, so grid lines and labels count from the origin.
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
    for (const TrackPoint& p : points) {
        // A break on the very first point is dropped, as there is no line before it to cut.
        if (p.bBreak && !plan.track.empty())
            plan.track.push_back(PlotPoint{p.east, NAN});
        plan.track.push_back(PlotPoint{p.east, p.north});
    }
    // The last point is the newest fix even when thinning did not keep it, and it is already
    // relative to the origin.
    plan.caption = points.empty() ? "Track from the pose origin" : LastPositionText(points.back());
    plan.emptyText = "No navigation fix yet";
    return plan;
}

DepthPlot DepthPlotOf(double startUtc, double endUtc, std::vector<PlotSeries> series) {
    DepthPlot plot;
    plot.startUtc = startUtc;
    plot.endUtc = endUtc;
    // Starting from reversed infinities, the first finite depth replaces both; with none,
    // shallowest stays above deepest, which the test below the loop detects.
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
    // Depths from 10 to 60 m have a margin of 1 m, so 9 to 61 is asked for. A single depth has no
    // margin and relies on the minimum span.
    const AxisRange range =
        NiceRange(shallowest - margin, deepest + margin, kDepthMinSpan, kDepthMaxIntervals);
    plot.topDepth = range.lo;
    plot.bottomDepth = range.hi;
    plot.depthTicks = LabelledTicks(range.lo, range.hi, range.step, 1.0);
    for (double t : UtcTimeTicks(plot.startUtc, plot.endUtc, kMaxTimeTicks))
        plot.timeTicks.push_back(PlotTick{t, UtcHourMinute(t)});
    plot.timeCaption = "UTC";
    plot.depthCaption = "depth (m)";
    // Moved only now, because the range loop above still reads it.
    plot.series = std::move(series);
    plot.emptyText = "No depth yet";
    return plot;
}

DepthPlot BuildDepthPlot(const CDepthRing& depths, double endUtc, const GapLimits& limits) {
    // The first sample with a depth in the last kDepthPlotSeconds sets the start.
    double firstUtc = endUtc;
    for (size_t i = 0; i < depths.Size(); ++i) {
        const DepthSample& s = depths.At(i);
        const bool bAnyDepth = std::isfinite(s.navDepth) || std::isfinite(s.pressureDepth);
        // The search stops at the first match, so it relies on the ring giving its oldest sample
        // first.
        if (bAnyDepth && s.utc >= endUtc - kDepthPlotSeconds && s.utc <= endUtc) {
            firstUtc = s.utc;
            break;
        }
    }
    // A first depth 45 s back still gives 120 s of axis; one 600 s back gives 600 s. The start is
    // therefore before the end, as DepthPlotOf requires.
    const double startUtc = endUtc - std::max(kDepthPlotMinSeconds, endUtc - firstUtc);

    PlotSeries nav{"", kNavDepthColour, {}};
    PlotSeries pressure{"", kPressureDepthColour, {}};
    nav.points.reserve(depths.Size());
    pressure.points.reserve(depths.Size());
    // A cycle without a depth adds no point: the line runs from one depth to the next,
    // unless they are a gap apart.
    for (size_t i = 0; i < depths.Size(); ++i) {
        const DepthSample& s = depths.At(i);
        if (s.utc < startUtc || s.utc > endUtc)
            continue;
        // Each series is judged by its own limit, so one line can break where the other runs on.
        AddDepth(nav, s.utc, s.navDepth, limits.navS);
        AddDepth(pressure, s.utc, s.pressureDepth, limits.depthS);
    }
    // Named before the moves below, since LatestOf points into the series' own points.
    nav.name = SeriesName("Navigator", LatestOf(nav), endUtc, limits.navS);
    pressure.name = SeriesName("Pressure", LatestOf(pressure), endUtc, limits.depthS);
    std::vector<PlotSeries> series;
    series.push_back(std::move(nav));
    series.push_back(std::move(pressure));
    return DepthPlotOf(startUtc, endUtc, std::move(series));
}
