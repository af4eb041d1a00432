// Scales of the Track window: nice steps and ranges, the plan's square, distance texts
// and the UTC time axis.
#include "console/trackscale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The tables below feed not-a-number and infinity as bad input, and expect fixed fallback results
// from it, never a NaN or an infinity passed on.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Both functions pick from 1, 2 and 5 times a power of ten: NiceStep goes up to the next,
// NiceLengthBelow down to the last. 3 gives 5 and 2; a value already on the scale, such as 10,
// gives itself from both.
TEST(TrackScale, NiceStepAndNiceLengthBelow) {
    struct Row {
        double value;
        double stepAbove;
        double lengthBelow;
    };
    // Zero, negative and non-finite values have no place on the scale: the step falls back to 1,
    // so it can still be divided by, and the length to 0.
    const Row rows[] = {
        {0.3, 0.5, 0.2},
        {1.0, 1.0, 1.0},
        {1.5, 2.0, 1.0},
        {2.0, 2.0, 2.0},
        {3.0, 5.0, 2.0},
        {7.0, 10.0, 5.0},
        {10.0, 10.0, 10.0},
        {1200.0, 2000.0, 1000.0},
        {0.3 / 0.1 / 10.0, 0.5, 0.2},      // 0.29999999999999999
        {0.1 + 0.2, 0.5, 0.2},             // 0.30000000000000004
        {2.0000000000000004, 2.0, 2.0},    // a hair above a nice number is that number
        {9.9999999999999982, 10.0, 10.0},  // a hair below a power of ten
        {0.0, 1.0, 0.0},
        {-5.0, 1.0, 0.0},
        {kNan, 1.0, 0.0},
        {kInf, 1.0, 0.0},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(NiceStep(row.value), row.stepAbove) << row.value;
        EXPECT_DOUBLE_EQ(NiceLengthBelow(row.value), row.lengthBelow) << row.value;
    }
}

// A span below minSpan is first widened about its middle, then the ends are rounded outwards to
// multiples of the step. For -0.7 to 0.4 the span 1.1 becomes 2, giving -1.15 to 0.85; at most
// five intervals need 0.4 or more, so step 0.5, and the ends round out to -1.5 and 1.0.
TEST(TrackScale, NiceRangeHoldsItsValuesOnWholeSteps) {
    struct Row {
        const char* name;
        double lo, hi, minSpan;
        int maxIntervals;
        AxisRange expected;
    };
    // One bad end discards both: 3 to infinity becomes 0 to 0, then -1 to 1 by the least span. In
    // the last row each end is finite, but their difference overflows.
    const Row rows[] = {
        {"already_round", 0.0, 10.0, 2.0, 5, {0.0, 10.0, 2.0}},
        {"rounded_out", 0.1, 9.9, 2.0, 5, {0.0, 10.0, 2.0}},
        // Step 2 would need 0 to 12, six intervals: the next step is taken.
        {"next_step_when_rounding_adds_an_interval", 1.9, 10.1, 2.0, 5, {0.0, 15.0, 5.0}},
        {"narrow_widened_about_its_middle", 20.0, 20.0, 2.0, 5, {19.0, 21.0, 0.5}},
        {"negative_depths", -0.7, 0.4, 2.0, 5, {-1.5, 1.0, 0.5}},
        {"ends_given_backwards", 40.0, 20.0, 2.0, 5, {20.0, 40.0, 5.0}},
        {"at_least_one_interval", 3.0, 4.0, 0.1, 0, {3.0, 4.0, 1.0}},
        {"not_a_number_counts_as_zero", kNan, 4.0, 2.0, 5, {-1.0, 1.0, 0.5}},
        {"infinite_counts_as_zero", 3.0, kInf, 2.0, 5, {-1.0, 1.0, 0.5}},
        {"span_beyond_a_double_counts_as_zero", -1e308, 1e308, 2.0, 5, {-1.0, 1.0, 0.5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AxisRange r = NiceRange(row.lo, row.hi, row.minSpan, row.maxIntervals);
        EXPECT_DOUBLE_EQ(r.lo, row.expected.lo);
        EXPECT_DOUBLE_EQ(r.hi, row.expected.hi);
        EXPECT_DOUBLE_EQ(r.step, row.expected.step);
        // Rows that fell back to zero cannot hold the ends they were given, so containment is
        // checked only for a finite span. min and max cover the row with its ends backwards.
        if (std::isfinite(row.hi - row.lo)) {
            EXPECT_LE(r.lo, std::min(row.lo, row.hi));
            EXPECT_GE(r.hi, std::max(row.lo, row.hi));
        }
        // A limit of 0 intervals counts as 1; the small allowance absorbs rounding in the
        // division.
        EXPECT_LE((r.hi - r.lo) / r.step, std::max(1, row.maxIntervals) + 1e-9);
    }
}

TEST(TrackScale, TicksBetweenAreWholeMultiples) {
    struct Row {
        const char* name;
        double lo, hi, step;
        std::vector<double> ticks;
    };
    // Ticks are multiples of the step, not counted from lo: -7 to 12 by 5 starts at -5. Three
    // times 0.1 is a hair above 0.3 as a double and must still count as inside.
    const Row rows[] = {
        {"ends_included", 0.0, 10.0, 5.0, {0.0, 5.0, 10.0}},
        {"inside_ends", -7.0, 12.0, 5.0, {-5.0, 0.0, 5.0, 10.0}},
        {"decimal_step_lands_on_its_ends", 0.1, 0.3, 0.1, {0.1, 0.2, 0.30000000000000004}},
        {"no_multiple_inside", 1.0, 4.0, 5.0, {}},
        {"backwards", 10.0, 0.0, 5.0, {}},
        {"no_step", 0.0, 10.0, 0.0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<double> ticks = TicksBetween(row.lo, row.hi, row.step);
        ASSERT_EQ(ticks.size(), row.ticks.size());
        for (size_t i = 0; i < ticks.size(); ++i) EXPECT_DOUBLE_EQ(ticks[i], row.ticks[i]);
    }
    // Zero is exactly zero however the steps were added up: no "-0" label.
    for (double t : TicksBetween(-0.3, 0.3, 0.1)) {
        if (std::fabs(t) < 0.05) {
            EXPECT_EQ(t, 0.0);
            // -0.0 compares equal to 0.0, so only the sign bit tells them apart.
            EXPECT_FALSE(std::signbit(t));
        }
    }
}

// The square is centred on the middle of the track's extents: (0, 0) and (3, -4) give (1.5, -2),
// and the extent of 4 leaves the side at its least, 20.
TEST(TrackScale, PlanSquareHoldsTheTrackWithRoomToSpare) {
    struct Row {
        const char* name;
        std::vector<TrackPoint> points;
        double side;
        double centreEast, centreNorth;
    };
    const Row rows[] = {
        {"no_points_around_the_origin", {}, 20.0, 0.0, 0.0},
        {"one_point", {{0.0, 0.0}}, 20.0, 0.0, 0.0},
        {"short_track_keeps_the_least_side", {{0.0, 0.0}, {3.0, -4.0}}, 20.0, 1.5, -2.0},
        // 900 m north, 100 m west: the longer extent and a tenth spare decide the side.
        {"long_leg_north", {{0.0, 0.0}, {-100.0, 900.0}}, 1000.0, -50.0, 450.0},
        {"long_leg_east", {{0.0, 0.0}, {1800.0, 10.0}, {900.0, -10.0}}, 2000.0, 900.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PlanSquare sq = PlanSquareOf(row.points, 20.0, 6);
        EXPECT_DOUBLE_EQ(sq.side, row.side);
        EXPECT_DOUBLE_EQ(sq.minEast + sq.side / 2.0, row.centreEast);
        EXPECT_DOUBLE_EQ(sq.minNorth + sq.side / 2.0, row.centreNorth);
        EXPECT_LE(sq.side / sq.step, 6.0 + 1e-9);
        EXPECT_GE(sq.side / sq.step, 2.0);
        // A twentieth of the side stays free at each edge. The 900 m leg in its 1000 m square
        // spans exactly 0 to 900 between these limits, hence the allowance for rounding.
        for (const TrackPoint& p : row.points) {
            EXPECT_GE(p.east, sq.minEast + sq.side * 0.05 - 1e-9);
            EXPECT_LE(p.east, sq.minEast + sq.side * 0.95 + 1e-9);
            EXPECT_GE(p.north, sq.minNorth + sq.side * 0.05 - 1e-9);
            EXPECT_LE(p.north, sq.minNorth + sq.side * 0.95 + 1e-9);
        }
    }
}

TEST(TrackScale, DistanceText) {
    struct Row {
        double metres;
        const char* text;
    };
    const Row rows[] = {
        {0.5, "0.5 m"},   {5.0, "5 m"},     {200.0, "200 m"},
        {1000.0, "1 km"}, {2000.0, "2 km"}, {50000.0, "50 km"},
    };
    for (const Row& row : rows) EXPECT_EQ(DistanceText(row.metres), row.text) << row.metres;
}

// 2026-12-16 05:37:30 UTC
constexpr double kMorning = 1797399450.0;

// Ticks fall on multiples of the step in UTC, not on offsets from t0: from 05:37:30 the first
// five-minute tick is 05:40. Six such ticks fit a limit of 7; a limit of 3 forces ten-minute
// steps.
TEST(TrackScale, UtcTimeTicksOnRoundTimesOfDay) {
    struct Row {
        const char* name;
        double t0, t1;
        int maxTicks;
        std::vector<std::string> labels;
    };
    const Row rows[] = {
        {"half_hour_in_five_minutes",
         kMorning,
         kMorning + 1800.0,
         7,
         {"05:40", "05:45", "05:50", "05:55", "06:00", "06:05"}},
        {"fewer_ticks_take_a_longer_step",
         kMorning,
         kMorning + 1800.0,
         3,
         {"05:40", "05:50", "06:00"}},
        {"across_midnight",
         kMorning - 5 * 3600.0 - 37 * 60.0 - 30.0 - 600.0,  // 23:50
         kMorning - 5 * 3600.0 - 37 * 60.0 - 30.0 + 600.0,  // 00:10
         5,
         {"23:50", "23:55", "00:00", "00:05", "00:10"}},
        {"a_day_in_hours", kMorning, kMorning + 86400.0, 5, {"06:00", "12:00", "18:00", "00:00"}},
        {"backwards", kMorning, kMorning - 60.0, 5, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<double> ticks = UtcTimeTicks(row.t0, row.t1, row.maxTicks);
        ASSERT_EQ(ticks.size(), row.labels.size());
        for (size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_EQ(UtcHourMinute(ticks[i]), row.labels[i]);
            EXPECT_GE(ticks[i], row.t0);
            EXPECT_LE(ticks[i], row.t1);
            // UtcHourMinute drops seconds, so the label alone would not show a tick that is off
            // the minute.
            EXPECT_EQ(std::fmod(ticks[i], 60.0), 0.0) << "on a whole minute";
        }
    }
    // kMorning is 30 seconds past the minute, where rounding would already give 05:38.
    EXPECT_EQ(UtcHourMinute(kMorning), "05:37");
    EXPECT_EQ(UtcHourMinute(kMorning + 29.999), "05:37") << "seconds are dropped, not rounded";
}

}  // namespace
