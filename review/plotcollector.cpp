/*
 * Collects positions, depths and the time range from navigation records, then builds the plan and
 * the depth plot from them. OnNav fills the stores; Plan and Depth only read them, so they are
 * called after the last record.
 */
#include "review/plotcollector.h"

#include <algorithm>
#include <utility>

#include "console/trackplot.h"
#include "relays/posefeed.h"

void CPlotCollector::OnNav(const NavRecord& rec) {
    const PoseOffset offset = m_origin.Measure(ScaleNav(rec.raw));
    m_track.Add(TrackPoint{offset.east, offset.north});
    const double seconds = static_cast<double>(m_clock.UtcMillis(rec.step.timeCounts)) / 1000.0;
    m_depth.Add(seconds, rec.raw.depth / 100.0, rec.step.bNewRun || rec.step.bAfterGap);
    if (!m_bAny) {
        m_firstSeconds = m_lastSeconds = seconds;
        m_bAny = true;
    }
    // A later run can have earlier times, so the range is the smallest and largest seen.
    m_firstSeconds = std::min(m_firstSeconds, seconds);
    m_lastSeconds = std::max(m_lastSeconds, seconds);
}

TrackPlan CPlotCollector::Plan() const {
    TrackPlan plan = BuildTrackPlan(m_track);
    plan.caption += m_bAny ? " (the origin is the first fix)" : "";
    return plan;
}

DepthPlot CPlotCollector::Depth() const {
    const double start = m_bAny ? m_firstSeconds : 0.0;
    // A dive shorter than the minimum, or one with no message, still gets an axis of that length.
    const double end = std::max(m_bAny ? m_lastSeconds : 0.0, start + kDepthPlotMinSeconds);
    std::vector<PlotSeries> series;
    series.push_back(PlotSeries{"Navigator depth", kNavDepthColour, m_depth.Points()});
    DepthPlot plot = DepthPlotOf(start, end, std::move(series));
    plot.timeCaption = m_clock.HasDate() ? "UTC" : "navigator time (hh:mm)";
    plot.emptyText = "No navigation message";
    return plot;
}
