// The run rule: a new run where the counter or the navigator's time goes back or the
// time leaps forward by more than ten seconds; lost messages where the counter skips.
#include "review/runsplitter.h"

#include <gtest/gtest.h>

namespace {

// Feeds pairs of counter and time to a fresh CRunSplitter and checks the step it returns for the
// second one. Times are in counts of 1/16384 s, so the limits can be tried to a single count. The
// table puts each case beside its nearest neighbour, such as exactly ten seconds and one count
// more.
constexpr uint32_t kSecond = 16384;

TEST(RunSplitter, RunsAndGaps) {
    struct Message {
        uint16_t cntr;
        uint32_t time;
    };
    struct Row {
        const char* name;
        Message first;
        Message next;
        bool bNewRun;
        uint32_t lost;
        // 64 bits, because the time that comes out goes on growing when the 32-bit field wraps:
        // 0xFFFFFFF0 then 0x10 gives 0x100000010, 32 counts later.
        int64_t nextTimeCounts;
    };
    const uint32_t t0 = 6 * 3600 * kSecond;
    const Row rows[] = {
        {"next_message", {100, t0}, {101, t0 + kSecond / 25}, false, 0, t0 + kSecond / 25},
        {"counter_gap", {100, t0}, {113, t0 + kSecond / 2}, false, 12, t0 + kSecond / 2},
        {"counter_wraps", {65535, t0}, {0, t0 + kSecond / 25}, false, 0, t0 + kSecond / 25},
        {"counter_repeats", {100, t0}, {100, t0 + kSecond / 25}, false, 0, t0 + kSecond / 25},
        {"counter_goes_back", {100, t0}, {50, t0 + kSecond / 25}, true, 0, t0 + kSecond / 25},
        {"time_goes_back", {100, t0}, {101, t0 - 1}, true, 0, t0 - 1},
        {"time_leaps_over_ten_seconds",
         {100, t0},
         {101, t0 + 10 * kSecond + 1},
         true,
         0,
         t0 + 10 * kSecond + 1},
        {"ten_seconds_is_still_a_gap",
         {100, t0},
         {350, t0 + 10 * kSecond},
         false,
         249,
         t0 + 10 * kSecond},
        {"time_field_wraps", {100, 0xFFFFFFF0u}, {101, 0x10u}, false, 0, 0xFFFFFFF0ll + 0x20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new splitter per row, so that no state carries over and the first message is run 1.
        CRunSplitter runs;
        const NavStep first = runs.Next(row.first.cntr, row.first.time);
        EXPECT_TRUE(first.bNewRun);
        EXPECT_EQ(first.run, 1u);
        const NavStep next = runs.Next(row.next.cntr, row.next.time);
        EXPECT_EQ(next.bNewRun, row.bNewRun);
        EXPECT_EQ(next.run, row.bNewRun ? 2u : 1u);
        EXPECT_EQ(next.lost, row.lost);
        EXPECT_EQ(next.bAfterGap, row.lost > 0);
        EXPECT_EQ(next.timeCounts, row.nextTimeCounts);
    }
}

}  // namespace
