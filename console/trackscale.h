// Scales, ticks and labels of the Track window's plots: plain arithmetic on metres and
// seconds, no window. The window maps what these choose to its pixels.
#pragma once

#include <string>
#include <vector>

#include "console/trackring.h"

// The least 1, 2 or 5 times a power of ten that is not below `rough`: 0.3 gives 0.5,
// 7 gives 10, 1200 gives 2000. A millionth off counts as equal, so that rounding
// (0.1 + 0.2) does not push a value to the next step. A `rough` that is not a positive
// finite number gives 1.
double NiceStep(double rough);

// The greatest 1, 2 or 5 times a power of ten that is not above `limit`: 0.3 gives 0.2,
// 7 gives 5, 1200 gives 1000; a millionth off counts as equal. A `limit` that is not a
// positive finite number gives 0.
double NiceLengthBelow(double limit);

// An axis: its ends and the step between its ticks.
struct AxisRange {
    double lo;
    double hi;
    double step;
};

// The least range with ends on multiples of a nice step that holds [lo, hi] in at most
// `maxIntervals` steps (at least 1). A range narrower than `minSpan` (> 0) is first
// widened about its middle to `minSpan`, so that a vehicle holding its depth is not
// drawn at millimetre scale; lo > hi are taken in either order. Ends that are not both
// finite numbers, or too far apart for a double to hold the span, count as 0.
AxisRange NiceRange(double lo, double hi, double minSpan, int maxIntervals);

// The multiples of `step` (> 0) from lo to hi, both included, ascending. Values within a
// millionth of a step of 0 are exactly 0, so that no label reads "-0".
std::vector<double> TicksBetween(double lo, double hi, double step);

// The square of the plan view: north up, a metre as long east as north.
struct PlanSquare {
    double minEast;   // metres, west edge
    double minNorth;  // metres, south edge
    double side;      // metres
    double step;      // metres between grid lines: at most maxIntervals in a side
};

// The square, centred on the points, that holds every point with a twentieth of its side
// to spare on each side and is at least `minSide` (> 0) wide. Without points it is
// centred on the origin.
PlanSquare PlanSquareOf(const std::vector<TrackPoint>& points, double minSide, int maxIntervals);

// A distance for a label: "%g m" below 1000 m, "%g km" from there; "0.5 m", "200 m",
// "2 km".
std::string DistanceText(double metres);

// Times from t0 to t1 (seconds since 1970-01-01 00:00 UTC), both included, on multiples
// of the least step of 1, 2, 5, 10, 15, 30 or 60 minutes, or 2, 3, 6, 12 or 24 hours, that
// gives at most maxTicks (at least 2) of them; the steps divide a day, so every tick is
// a round time of day in UTC. Empty when t1 < t0.
std::vector<double> UtcTimeTicks(double t0, double t1, int maxTicks);

// "hh:mm" of a time in seconds since 1970-01-01 00:00 UTC, in UTC, the seconds dropped.
std::string UtcHourMinute(double utc);
