// The track ring: bounded memory over a dive of any length, the first and the newest
// point always there, the kept points evenly spread.
#include "console/trackring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Offer k stands at (k, -k), so each point names the offer it came from.
TrackPoint Offer(size_t k) {
    return TrackPoint{static_cast<double>(k), -static_cast<double>(k)};
}

// The kept points are offers 0, s, 2s, ... for the ring's stride s, then the newest.
void ExpectEvenlySpread(const CTrackRing& ring, size_t offered) {
    const std::vector<TrackPoint> points = ring.Points();
    ASSERT_EQ(points.size(), ring.Size());
    ASSERT_FALSE(points.empty());
    const size_t stride = ring.Stride();
    const size_t kept = (offered - 1) / stride + 1;
    ASSERT_EQ(points.size(), kept + ((offered - 1) % stride != 0 ? 1 : 0));
    for (size_t i = 0; i < kept; ++i) {
        ASSERT_EQ(points[i].east, static_cast<double>(i * stride)) << "point " << i;
        ASSERT_EQ(points[i].north, -static_cast<double>(i * stride)) << "point " << i;
    }
    EXPECT_EQ(points.back().east, static_cast<double>(offered - 1)) << "the newest";
}

// A week at sea, one point per command cycle (21 ticks of 25 ms).
TEST(TrackRing, AWeekOfCommandCyclesStaysWithinItsBound) {
    constexpr double kCycleSeconds = 0.525;
    constexpr double kWeekSeconds = 7 * 24 * 3600.0;
    const size_t offers = static_cast<size_t>(kWeekSeconds / kCycleSeconds);  // 1,152,000
    // A few hundred kilobytes at most, and it never grows after construction.
    constexpr size_t kMaxBytes = 256 * 1024;

    CTrackRing ring;
    const size_t bytesAtStart = ring.Bytes();
    EXPECT_LE(bytesAtStart, kMaxBytes);
    size_t mostPoints = 0;
    for (size_t k = 0; k < offers; ++k) {
        ring.Add(Offer(k));
        mostPoints = std::max(mostPoints, ring.Size());
        ASSERT_EQ(ring.Bytes(), bytesAtStart) << "offer " << k;
    }
    EXPECT_LE(mostPoints, CTrackRing::kDefaultCapacity + 1);
    EXPECT_GE(ring.Size(), CTrackRing::kDefaultCapacity / 2) << "halving keeps half, not less";

    const std::vector<TrackPoint> points = ring.Points();
    EXPECT_EQ(points.front().east, 0.0) << "the oldest point, the first of the dive";
    EXPECT_EQ(points.back().east, static_cast<double>(offers - 1)) << "the newest point";
    ExpectEvenlySpread(ring, offers);
}

// Small capacities, offered across each halving: the first and newest points are
// there and the kept ones evenly spread after any number of offers.
TEST(TrackRing, EveryOfferCountKeepsTheEnds) {
    struct Row {
        const char* name;
        size_t capacity;
        size_t offers;
        size_t stride;
    };
    const Row rows[] = {
        {"one_point", 4, 1, 1},          {"just_full", 4, 4, 1},
        {"first_halving", 4, 5, 2},      {"newest_not_kept", 4, 6, 2},
        {"second_halving", 4, 9, 4},     {"odd_capacity_rounds_up", 5, 6, 1},
        {"capacity_below_two", 1, 3, 2}, {"many_halvings", 16, 1000, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTrackRing ring(row.capacity);
        for (size_t k = 0; k < row.offers; ++k) {
            ring.Add(Offer(k));
            ASSERT_LE(ring.Size(), ring.Capacity() + 1) << "offer " << k;
            ExpectEvenlySpread(ring, k + 1);
        }
        EXPECT_EQ(ring.Stride(), row.stride);
    }
}

// A break offered on any point, kept or thinned away, newest or not, shows once: on the
// first point given from that offer on, so the line never joins points across it.
TEST(TrackRing, ABreakOutlivesThinning) {
    struct Row {
        const char* name;
        size_t capacity;
        size_t offers;
        size_t breakAt;  // the offer that carries the break
    };
    const Row rows[] = {
        {"kept_point", 4, 4, 2},           {"newest_not_kept", 4, 6, 5},
        {"thinned_before_offer", 4, 9, 3}, {"dropped_by_halving", 4, 5, 1},
        {"last_before_halving", 4, 5, 3},  {"many_halvings", 16, 1000, 333},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTrackRing ring(row.capacity);
        for (size_t k = 0; k < row.offers; ++k) {
            TrackPoint p = Offer(k);
            p.bBreak = k == row.breakAt;
            ring.Add(p);
        }
        const std::vector<TrackPoint> points = ring.Points();
        size_t breaks = 0;
        for (size_t i = 1; i < points.size(); ++i) {
            const bool bStraddles =
                points[i - 1].east < row.breakAt && points[i].east >= row.breakAt;
            EXPECT_EQ(points[i].bBreak, bStraddles)
                << "point " << i << ", offer " << points[i].east;
            breaks += points[i].bBreak;
        }
        EXPECT_EQ(breaks, 1u);
    }
}

}  // namespace
