/*
 * Chooses round steps, axis ends and tick positions for plots, and writes their labels. NiceRange
 * and PlanSquareOf take their steps from NiceStep, while UtcTimeTicks tries its own table of steps
 * and lets TicksBetween place the ticks. Nothing is kept between calls. Quotients are rounded with
 * a small slack, so that a rounding error does not shift a count by one.
 */
#include "console/trackscale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// A step is 1, 2 or 5 times 10^exponent.
constexpr double kMantissas[] = {1.0, 2.0, 5.0};
constexpr double kMantissasToTen[] = {1.0, 2.0, 5.0, 10.0};

// Step counts below a millionth of a step are taken as whole, so that 0.3 / 0.1 counts
// three steps and not 2.9999999999999996.
constexpr double kStepSlack = 1e-6;

// The plan leaves a twentieth of its side free on either side of the track.
constexpr double kPlanMargin = 0.05;

constexpr double kSecondsPerMinute = 60.0;
// Ascending, because UtcTimeTicks stops at the first step that fits; each one divides the 1440
// minutes of a day.
constexpr double kTimeStepsMinutes[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440};

}  // namespace

double NiceStep(double rough) {
    if (!(rough > 0.0) || !std::isfinite(rough))
        return 1.0;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : kMantissas) {
        if (m * decade >= rough * (1.0 - kStepSlack))
            return m * decade;
    }
    return 10.0 * decade;
}

double NiceLengthBelow(double limit) {
    if (!(limit > 0.0) || !std::isfinite(limit))
        return 0.0;
    const double decade = std::pow(10.0, std::floor(std::log10(limit)));
    // A limit a hair below a power of ten is that power.
    double best = decade;
    for (double m : kMantissasToTen) {
        if (m * decade <= limit * (1.0 + kStepSlack))
            best = m * decade;
    }
    return best;
}

AxisRange NiceRange(double lo, double hi, double minSpan, int maxIntervals) {
    // The difference catches NaN, an infinity and a span that overflows in one test.
    if (!std::isfinite(hi - lo))
        lo = hi = 0.0;
    if (lo > hi)
        std::swap(lo, hi);
    if (hi - lo < minSpan) {
        const double middle = (lo + hi) / 2.0;
        lo = middle - minSpan / 2.0;
        hi = middle + minSpan / 2.0;
    }
    const int intervals = std::max(1, maxIntervals);
    double step = NiceStep((hi - lo) / intervals);
    // Rounding the ends outward can add intervals: 1 to 11 in at most 5 starts with step 2, which
    // gives 0 to 12 in 6, so step 5 is tried and gives 0 to 15 in 3.
    for (;;) {
        const double first = std::floor(lo / step + kStepSlack) * step;
        const double last = std::ceil(hi / step - kStepSlack) * step;
        if ((last - first) / step <= intervals + kStepSlack)
            return AxisRange{first, last, step};
        // 1.5 times a step lies between it and the next one, so 1 leads to 2, 2 to 5 and 5 to 10.
        step = NiceStep(step * 1.5);  // the next nice step
    }
}

std::vector<double> TicksBetween(double lo, double hi, double step) {
    std::vector<double> ticks;
    if (!(step > 0.0) || !(hi >= lo))
        return ticks;
    const double first = std::ceil(lo / step - kStepSlack);
    const double last = std::floor(hi / step + kStepSlack);
    // Multiplying a whole count by the step keeps rounding errors from adding up along the axis.
    for (double k = first; k <= last; k += 1.0) {
        const double value = k * step;
        ticks.push_back(std::fabs(value) < step * kStepSlack ? 0.0 : value);
    }
    return ticks;
}

PlanSquare PlanSquareOf(const std::vector<TrackPoint>& points, double minSide, int maxIntervals) {
    double minEast = 0.0, maxEast = 0.0, minNorth = 0.0, maxNorth = 0.0;
    if (!points.empty()) {
        minEast = maxEast = points.front().east;
        minNorth = maxNorth = points.front().north;
    }
    for (const TrackPoint& p : points) {
        minEast = std::min(minEast, p.east);
        maxEast = std::max(maxEast, p.east);
        minNorth = std::min(minNorth, p.north);
        maxNorth = std::max(maxNorth, p.north);
    }
    const double extent = std::max(maxEast - minEast, maxNorth - minNorth);
    // Dividing by 0.9 makes the margin a share of the final side: an extent of 90 m gives 100 m,
    // with 5 m free at each end.
    const double side = std::max(minSide, extent / (1.0 - 2.0 * kPlanMargin));
    const double step = NiceStep(side / std::max(1, maxIntervals));
    return PlanSquare{(minEast + maxEast - side) / 2.0, (minNorth + maxNorth - side) / 2.0, side,
                      step};
}

std::string DistanceText(double metres) {
    char text[32];
    if (std::fabs(metres) >= 1000.0)
        std::snprintf(text, sizeof text, "%g km", metres / 1000.0);
    else
        std::snprintf(text, sizeof text, "%g m", metres);
    return text;
}

std::vector<double> UtcTimeTicks(double t0, double t1, int maxTicks) {
    if (!(t1 >= t0))
        return {};
    const int most = std::max(2, maxTicks);
    std::vector<double> ticks;
    // For a full hour from 00:00 and at most 6 ticks, 10 minutes gives 7, so 15 minutes with 5 is
    // taken. When even daily ticks exceed the limit, the daily ones are returned.
    for (double minutes : kTimeStepsMinutes) {
        ticks = TicksBetween(t0, t1, minutes * kSecondsPerMinute);
        if (static_cast<int>(ticks.size()) <= most)
            break;
    }
    return ticks;
}

std::string UtcHourMinute(double utc) {
    // Floor rather than truncation keeps times before 1970 in their own minute: -0.5 reads 23:59.
    const std::time_t seconds = static_cast<std::time_t>(std::floor(utc));
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", fields.tm_hour, fields.tm_min);
    return text;
}
