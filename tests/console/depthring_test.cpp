// The depth ring: the last half hour of command cycles, oldest first, in memory fixed at
// construction.
#include "console/depthring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fills rings with numbered samples whose time and depth both follow from the index, so a reader
// can tell from a stored value which sample survived and in what order.
constexpr double kCycleSeconds = 0.525;

DepthSample SampleAt(size_t k) {
    return DepthSample{1.7e9 + k * kCycleSeconds, static_cast<float>(k), NAN};
}

TEST(DepthRing, HoldsTheNewestSamplesOldestFirst) {
    struct Row {
        const char* name;
        size_t capacity;
        size_t added;
    };
    const Row rows[] = {
        {"empty", 3, 0},   {"partly_filled", 3, 2},        {"just_full", 3, 3},
        {"wrapped", 3, 4}, {"wrapped_many_times", 3, 100}, {"capacity_zero_holds_one", 0, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDepthRing ring(row.capacity);
        for (size_t k = 0; k < row.added; ++k) ring.Add(SampleAt(k));
        // Taken from the ring's own capacity, not the row's: a requested 0 must hold one sample,
        // where the row's figure would give min(5, 0) = 0.
        const size_t expected = std::min(row.added, ring.Capacity());
        ASSERT_EQ(ring.Size(), expected);
        for (size_t i = 0; i < ring.Size(); ++i) {
            // Index of the oldest survivor plus i: with 4 added and 3 held, slots 0 to 2 must be
            // samples 1 to 3.
            const size_t k = row.added - expected + i;
            EXPECT_EQ(ring.At(i).navDepth, static_cast<float>(k)) << "sample " << i;
            EXPECT_EQ(ring.At(i).utc, SampleAt(k).utc) << "sample " << i;
            EXPECT_TRUE(std::isnan(ring.At(i).pressureDepth));
        }
    }
}

// A day of command cycles: the ring keeps the last thirty minutes, and its memory never
// changes.
TEST(DepthRing, ADayKeepsTheLastHalfHour) {
    CDepthRing ring;
    const size_t bytes = ring.Bytes();
    EXPECT_LE(bytes, 64u * 1024u);
    const size_t cycles = static_cast<size_t>(24 * 3600 / kCycleSeconds);
    for (size_t k = 0; k < cycles; ++k) ring.Add(SampleAt(k));
    EXPECT_EQ(ring.Bytes(), bytes);
    ASSERT_EQ(ring.Size(), CDepthRing::kDefaultCapacity);
    const double span = ring.At(ring.Size() - 1).utc - ring.At(0).utc;
    // N samples span only N - 1 intervals, hence one cycle less than 1800 s; at 0.525 s that needs
    // at least 3429 samples.
    EXPECT_GE(span, 30 * 60 - kCycleSeconds);
    EXPECT_EQ(ring.At(ring.Size() - 1).navDepth, static_cast<float>(cycles - 1));
}

}  // namespace
