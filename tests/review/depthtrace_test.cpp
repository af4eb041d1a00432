// The dive's depth line in fixed memory: evenly thinned from the first point, the newest
// always drawn, and never joined across a break.
#include "review/depthtrace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DepthTrace, ThinsEvenlyAndKeepsTheNewest) {
    CDepthTrace trace(16);
    for (int i = 0; i < 1000; ++i) trace.Add(i, 10.0 + i, false);
    const std::vector<PlotPoint> points = trace.Points();
    ASSERT_LE(points.size(), 17u);
    EXPECT_GE(points.size(), 8u);
    EXPECT_EQ(points.front().x, 0.0);
    EXPECT_EQ(points.back().x, 999.0);
    for (size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_EQ(points[i].x - points[i - 1].x, points[1].x - points[0].x) << "even steps";
}

// Breaks at any place, before or after thinning: between any two points drawn joined,
// no break was offered; across every break offered, the line is broken.
TEST(DepthTrace, NeverJoinsAcrossABreak) {
    struct Row {
        const char* name;
        int points;
        std::vector<int> breaks;
    };
    const Row rows[] = {
        {"before_thinning", 10, {3, 7}},
        {"thinned_away_points_carry_it", 1000, {101, 333, 334, 777}},
        {"at_the_newest", 1001, {1000}},
        {"every_point", 40, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<bool> breakAt(row.points, false);
        for (int b : row.breaks) breakAt[b] = true;
        if (std::string(row.name) == "every_point")
            breakAt.assign(row.points, true);
        CDepthTrace trace(16);
        for (int i = 0; i < row.points; ++i) trace.Add(i, 5.0, breakAt[i]);
        const std::vector<PlotPoint> points = trace.Points();
        for (size_t i = 1; i < points.size(); ++i) {
            if (std::isnan(points[i].y) || std::isnan(points[i - 1].y))
                continue;
            for (int k = static_cast<int>(points[i - 1].x) + 1; k <= points[i].x; ++k)
                EXPECT_FALSE(breakAt[k]) << "joined across the break before " << k;
        }
        for (int b : row.breaks) {
            bool bBroken = false;
            for (size_t i = 0; i < points.size(); ++i)
                bBroken |=
                    std::isnan(points[i].y) && points[i].x >= b && (i == 0 || points[i - 1].x < b);
            EXPECT_TRUE(bBroken) << "no break before " << b;
        }
    }
}

}  // namespace
