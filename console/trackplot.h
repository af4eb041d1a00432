// The Track window's two plots built from the rings: ranges, grid ticks, labels and
// texts, in metres and seconds. Plain functions; the window only maps them to pixels.
#pragma once

#include "console/depthring.h"
#include "console/trackring.h"
#include "platform/plotdata.h"
#include "suite/coresettings.h"

// The depth plot's time axis ends at the command cycle that draws it and reaches back to
// the first depth it holds: at least kDepthPlotMinSeconds, at most kDepthPlotSeconds, so
// that the first minutes of a dive fill the plot rather than a sliver of it.
constexpr double kDepthPlotSeconds = 30.0 * 60.0;
constexpr double kDepthPlotMinSeconds = 2.0 * 60.0;

// Seconds without a value after which the plots break their lines, so that no straight
// line stands in for a time nothing came: the silence limits of the links that bring
// the values.
struct GapLimits {
    double navS;    // the navigator's: the track and the navigator's depth
    double depthS;  // the depth feed's: the pressure depth
};
GapLimits GapLimitsOf(const CoreSettings& settings);

// True when values recorded at `earlierUtc` and `laterUtc` (seconds) are more than
// `silenceS` plus one command cycle apart: a value is recorded at the command cycle after
// it came, so two that came just within the limit may be recorded a cycle further apart.
bool IsGap(double earlierUtc, double laterUtc, double silenceS);

// The colour of the navigator's depth line.
constexpr RgbColour kNavDepthColour = 0x0040A0;

// The plan view of the track: a square around the whole track (at least 20 m wide),
// grid lines at a 1-2-5 step, a scale bar of about a quarter of the side or less, and a
// caption that gives the last position from the origin. The line breaks before each
// point that carries a break. `origin` is the pose origin's position in the ring's
// metres: the plan is drawn about it, whatever origin the points were recorded from.
TrackPlan BuildTrackPlan(const CTrackRing& track, const TrackPoint& origin = {});

// Depth against time up to `endUtc` (seconds since 1970-01-01 00:00 UTC), over the span
// above: the navigator's depth and the pressure depth, each a line through the samples
// that carry it, broken where two are a gap apart (`limits`), times labelled "hh:mm" in
// UTC, the depth range fitted to the samples shown with a little to spare (at least 2 m).
// A series' legend gives its last depth, and that depth's age once it is a gap old.
DepthPlot BuildDepthPlot(const CDepthRing& depths, double endUtc, const GapLimits& limits);

// The depth plot of `series` (x in seconds since 1970-01-01 00:00 UTC, y depths in
// metres; a y that is not a number breaks a line) over startUtc to endUtc (> startUtc):
// the depth range fitted to every finite depth given, with a little to spare (at least
// 2 m; 0 to 10 m when there is none), times labelled "hh:mm" in UTC. BuildDepthPlot
// ends here; so can a plot of a whole dive.
DepthPlot DepthPlotOf(double startUtc, double endUtc, std::vector<PlotSeries> series);
