// The Track window's plots as the console builds them: what the plan and the depth plot
// show for a given track and depth history.
#include "console/trackplot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/trackview.h"

namespace {

// 2026-12-16 05:37:30 UTC
constexpr double kEnd = 1797399450.0;
constexpr double kCycle = 0.525;
// Silence limits of 1 s (navigator) and 2 s (depth feed).
constexpr GapLimits kLimits{1.0, 2.0};

size_t BreaksIn(const std::vector<PlotPoint>& points) {
    size_t breaks = 0;
    for (const PlotPoint& p : points) breaks += std::isnan(p.y);
    return breaks;
}

TEST(TrackPlot, PlanOfATrack) {
    struct Row {
        const char* name;
        std::vector<TrackPoint> points;
        const char* caption;
        const char* eastCaption;
        const char* scaleBar;
    };
    const Row rows[] = {
        {"no_fix_yet", {}, "Track from the pose origin", "east of the origin (m)", "5 m"},
        {"at_the_origin",
         {{0.0, 0.0}},
         "Last fix 0.0 m north, 0.0 m east of the origin",
         "east of the origin (m)",
         "5 m"},
        {"south_west",
         {{0.0, 0.0}, {-30.25, -12.5}},
         "Last fix 12.5 m south, 30.2 m west of the origin",
         "east of the origin (m)",
         "5 m"},
        {"kilometres",
         {{0.0, 0.0}, {4000.0, 100.0}},
         "Last fix 100.0 m north, 4000.0 m east of the origin",
         "east of the origin (km)",
         "1 km"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTrackRing ring;
        for (const TrackPoint& p : row.points) ring.Add(p);
        const TrackPlan plan = BuildTrackPlan(ring);
        EXPECT_EQ(plan.caption, row.caption);
        EXPECT_EQ(plan.eastCaption, row.eastCaption);
        EXPECT_EQ(plan.scaleBarLabel, row.scaleBar);
        EXPECT_GT(plan.scaleBar, 0.0);
        EXPECT_LE(plan.scaleBar, plan.side / 4.0);
        EXPECT_FALSE(plan.emptyText.empty());
        ASSERT_EQ(plan.track.size(), row.points.size());
        for (size_t i = 0; i < plan.track.size(); ++i) {
            EXPECT_EQ(plan.track[i].x, row.points[i].east);
            EXPECT_EQ(plan.track[i].y, row.points[i].north);
            EXPECT_GT(plan.track[i].x, plan.minEast);
            EXPECT_LT(plan.track[i].x, plan.minEast + plan.side);
            EXPECT_GT(plan.track[i].y, plan.minNorth);
            EXPECT_LT(plan.track[i].y, plan.minNorth + plan.side);
        }
        // Grid lines inside the square, on both axes, labelled in the caption's unit.
        ASSERT_GE(plan.eastTicks.size(), 2u);
        ASSERT_GE(plan.northTicks.size(), 2u);
        for (const PlotTick& t : plan.eastTicks) {
            EXPECT_GE(t.value, plan.minEast);
            EXPECT_LE(t.value, plan.minEast + plan.side);
        }
        for (const PlotTick& t : plan.northTicks) {
            EXPECT_GE(t.value, plan.minNorth);
            EXPECT_LE(t.value, plan.minNorth + plan.side);
        }
    }
}

TEST(TrackPlot, TickLabelsInTheCaptionsUnit) {
    CTrackRing ring;
    ring.Add({0.0, 0.0});
    ring.Add({4000.0, 100.0});
    const TrackPlan plan = BuildTrackPlan(ring);
    for (const PlotTick& t : plan.eastTicks)
        EXPECT_EQ(std::strtod(t.label.c_str(), nullptr) * 1000.0, t.value) << t.label;
    CTrackRing smallRing;
    smallRing.Add({0.0, 0.0});
    const TrackPlan small = BuildTrackPlan(smallRing);
    for (const PlotTick& t : small.northTicks)
        EXPECT_EQ(std::strtod(t.label.c_str(), nullptr), t.value) << t.label;
}

// The depth history: the last half hour only, each series its own line broken where it
// had no value, the range fitted to what is shown.
TEST(TrackPlot, DepthOfTheLastHalfHour) {
    CDepthRing ring;
    // An hour of cycles: the first half at 100 m (off the plot), then the navigator
    // between 20 and 30 m, ending at 20 m, and the pressure depth for the last ten
    // minutes only.
    const size_t cycles = static_cast<size_t>(3600 / kCycle);
    for (size_t k = 0; k < cycles; ++k) {
        const double t = kEnd - (cycles - 1 - k) * kCycle;
        const bool bOld = t < kEnd - 1800.0;
        const size_t back = cycles - 1 - k;  // cycles before the last
        const float nav = bOld ? 100.0f : 20.0f + 10.0f * static_cast<float>(back % 100) / 99.0f;
        const float pressure = t >= kEnd - 600.0 ? 25.5f : NAN;
        ring.Add(DepthSample{t, nav, pressure});
    }
    const DepthPlot plot = BuildDepthPlot(ring, kEnd, kLimits);
    EXPECT_NEAR(plot.startUtc, kEnd - 1800.0, kCycle);
    EXPECT_DOUBLE_EQ(plot.endUtc, kEnd);
    // 20 to 30 m with a little to spare, on whole steps of 2 m.
    EXPECT_DOUBLE_EQ(plot.topDepth, 18.0);
    EXPECT_DOUBLE_EQ(plot.bottomDepth, 32.0);
    ASSERT_EQ(plot.series.size(), 2u);
    EXPECT_EQ(plot.series[0].name, "Navigator 20.0 m");
    EXPECT_EQ(plot.series[1].name, "Pressure 25.5 m");
    for (const PlotSeries& s : plot.series) {
        ASSERT_FALSE(s.points.empty());
        EXPECT_GE(s.points.front().x, plot.startUtc);
        EXPECT_EQ(s.points.back().x, kEnd);
    }
    EXPECT_GE(plot.series[1].points.front().x, kEnd - 600.0) << "no pressure depth before";
    for (const PlotPoint& p : plot.series[1].points) ASSERT_EQ(p.y, 25.5);

    std::vector<std::string> labels;
    for (const PlotTick& t : plot.timeTicks) labels.push_back(t.label);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"05:10", "05:15", "05:20", "05:25", "05:30", "05:35"}));
    ASSERT_FALSE(plot.depthTicks.empty());
    EXPECT_EQ(plot.depthTicks.front().label, "18");
    EXPECT_EQ(plot.depthTicks.back().label, "32");
}

TEST(TrackPlot, DepthWithoutSamples) {
    struct Row {
        const char* name;
        std::vector<DepthSample> samples;
    };
    const Row rows[] = {
        {"no_samples", {}},
        {"no_depth_in_any", {{kEnd - 1.0, NAN, NAN}, {kEnd, NAN, NAN}}},
        {"only_older_than_the_plot", {{kEnd - 4000.0, 10.0f, 10.0f}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDepthRing ring;
        for (const DepthSample& s : row.samples) ring.Add(s);
        const DepthPlot plot = BuildDepthPlot(ring, kEnd, kLimits);
        EXPECT_DOUBLE_EQ(plot.topDepth, 0.0);
        EXPECT_DOUBLE_EQ(plot.bottomDepth, 10.0);
        EXPECT_EQ(plot.series[0].name, "Navigator");
        EXPECT_EQ(plot.series[1].name, "Pressure");
        EXPECT_FALSE(plot.emptyText.empty());
        EXPECT_DOUBLE_EQ(plot.endUtc - plot.startUtc, kDepthPlotMinSeconds);
        ASSERT_EQ(plot.timeTicks.size(), 2u);
        EXPECT_EQ(plot.timeTicks[0].label, "05:36");
        EXPECT_EQ(plot.timeTicks[1].label, "05:37");
    }
}

// The time axis reaches back to the first depth, from two minutes up to half an hour.
TEST(TrackPlot, TimeAxisGrowsWithTheDive) {
    struct Row {
        const char* name;
        double noDepthBefore;  // seconds before the end: samples without a depth from then
        double depthFor;       // seconds before the end: samples with a depth from then
        double span;
    };
    const Row rows[] = {
        {"half_a_minute", 0.0, 30.0, kDepthPlotMinSeconds},
        {"five_minutes", 0.0, 300.0, 300.0},
        {"an_hour", 0.0, 3600.0, kDepthPlotSeconds},
        {"console_idle_before_the_links_opened", 1200.0, 300.0, 300.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDepthRing ring(static_cast<size_t>(4000.0 / kCycle));
        const double first = std::max(row.noDepthBefore, row.depthFor);
        for (double back = first; back >= 0.0; back -= kCycle) {
            const float depth = back <= row.depthFor ? 25.0f : NAN;
            ring.Add(DepthSample{kEnd - back, depth, NAN});
        }
        const DepthPlot plot = BuildDepthPlot(ring, kEnd, kLimits);
        EXPECT_NEAR(plot.endUtc - plot.startUtc, row.span, kCycle);
        EXPECT_FALSE(plot.timeTicks.empty());
    }
}

// Fixes and depth lines recorded cycle by cycle: each plot's line breaks where nothing came
// for longer than its link's silence limit, and only there (a value is recorded at the
// cycle after it came, so one cycle's slack is allowed).
TEST(TrackPlot, LinesBreakAcrossGaps) {
    struct Row {
        const char* name;
        const char* fixes;   // one character a cycle: 'x' a fix came, '.' none
        const char* depths;  // 'x' a new depth line came, '.' none
        size_t trackBreaks;  // and the navigator's depth line's
        size_t pressureBreaks;
    };
    const Row rows[] = {
        {"every_cycle", "xxxxxxxx", "xxxxxxxx", 0, 0},
        {"one_cycle_missed", "xxx.xxxx", "xx..xxxx", 0, 0},
        {"depth_lines_at_their_limit", "xxxxxxxxxx", "x...x...xx", 0, 0},
        {"navigator_stopped", "xx...xxx", "xxxxxxxx", 1, 0},
        {"depth_feed_stopped", "xxxxxxxxxxxx", "xx.......xxx", 0, 1},
        {"both_stopped_twice", "xx...xx...xx", "x.....xx.....x", 2, 2},
        {"stopped_at_the_end", "xxx.......", "xx........", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTrackView view(kLimits);
        const size_t cycles = std::max(std::strlen(row.fixes), std::strlen(row.depths));
        const double start = kEnd - cycles * kCycle;
        NavData nav{};
        for (size_t k = 0; k < cycles; ++k) {
            if (k < std::strlen(row.fixes) && row.fixes[k] == 'x') {
                nav.depth = 10.0f + k;
                view.NoteFix(nav, PoseOffset{static_cast<double>(k), 0.0}, k == 0);
            }
            const bool bDepth = k < std::strlen(row.depths) && row.depths[k] == 'x';
            view.RecordCycle(start + k * kCycle, bDepth, 20.0 + k);
        }
        const TrackPlan plan = view.Plan();
        const DepthPlot depth = view.DepthPlotAt(kEnd);
        EXPECT_EQ(BreaksIn(plan.track), row.trackBreaks);
        EXPECT_EQ(BreaksIn(depth.series[0].points), row.trackBreaks);
        EXPECT_EQ(BreaksIn(depth.series[1].points), row.pressureBreaks);
        EXPECT_EQ(
            plan.track.size() - row.trackBreaks,
            static_cast<size_t>(std::count(row.fixes, row.fixes + std::strlen(row.fixes), 'x')))
            << "every fix drawn";
    }
}

// A series' legend gives its last depth, and says how old it is once it is a gap old.
TEST(TrackPlot, LegendSaysWhenTheDepthIsOld) {
    struct Row {
        const char* name;
        double age;  // seconds before the plot's end
        const char* legend;
    };
    const Row rows[] = {
        {"fresh", 1.0, "Pressure 23.8 m"},
        {"within_the_limit", 2.5, "Pressure 23.8 m"},
        {"stopped", 63.0, "Pressure 23.8 m, 63 s ago"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDepthRing ring;
        ring.Add(DepthSample{kEnd - row.age, NAN, 23.8f});
        ring.Add(DepthSample{kEnd, NAN, NAN});
        EXPECT_EQ(BuildDepthPlot(ring, kEnd, kLimits).series[1].name, row.legend);
    }
}

// Any series over any span: the range fits every finite depth of every series, the
// series stay as given, times are labelled on round minutes.
TEST(TrackPlot, DepthPlotOfGivenSeries) {
    std::vector<PlotSeries> series;
    series.push_back(PlotSeries{"a", kNavDepthColour, {{kEnd - 600.0, 12.0}, {kEnd - 300.0, NAN}}});
    series.push_back(PlotSeries{"b", kNavDepthColour, {{kEnd - 200.0, 47.5}, {kEnd, 30.0}}});
    const DepthPlot plot = DepthPlotOf(kEnd - 600.0, kEnd, series);
    EXPECT_DOUBLE_EQ(plot.startUtc, kEnd - 600.0);
    EXPECT_DOUBLE_EQ(plot.endUtc, kEnd);
    EXPECT_LE(plot.topDepth, 12.0);
    EXPECT_GT(plot.topDepth, 0.0) << "fitted to the depths, not to the surface";
    EXPECT_GE(plot.bottomDepth, 47.5);
    EXPECT_LT(plot.bottomDepth, 60.0);
    ASSERT_EQ(plot.series.size(), 2u);
    EXPECT_EQ(plot.series[1].name, "b");
    EXPECT_TRUE(std::isnan(plot.series[0].points[1].y)) << "a break stays a break";
    ASSERT_FALSE(plot.timeTicks.empty());
    EXPECT_EQ(plot.timeTicks.front().label, "05:28");
    EXPECT_EQ(plot.timeTicks.back().label, "05:36");
}

}  // namespace
