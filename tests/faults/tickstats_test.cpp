// How long the ticks and wake-ups held the loop: the statistics and their report at exit.
#include "suite/tickstats.h"

#include <chrono>
#include <string>
#include <vector>

#include "tests/faults/faultrig.h"

namespace faults {
namespace {

TEST(CTickStats, CountLongestAndPercentile) {
    struct Row {
        const char* name;
        std::vector<std::pair<int, int64_t>> ticks;  // {how many, microseconds}
        int64_t count;
        int64_t longestUs;
        int64_t p99Us;
    };
    const Row rows[] = {
        {"no ticks", {}, 0, 0, 0},
        {"exact below 100 us", {{99, 20}, {1, 57}}, 100, 57, 20},
        {"one slow tick in a hundred", {{99, 20}, {1, 80000}}, 100, 80000, 20},
        {"two slow ticks in a hundred", {{98, 20}, {2, 80000}}, 100, 80000, 80000},
        {"a bucket's top, at most 10 % high", {{99, 1234}, {1, 5000}}, 100, 5000, 1299},
        {"never above the longest", {{100, 1234}}, 100, 1234, 1234},
        {"beyond the last decade", {{100, 40000000000LL}}, 100, 40000000000LL, 40000000000LL},
        {"negative as zero", {{100, -5}}, 100, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTickStats stats;
        for (const auto& [times, us] : row.ticks) {
            for (int i = 0; i < times; ++i) stats.Add(us);
        }
        EXPECT_EQ(stats.Count(), row.count);
        EXPECT_EQ(stats.LongestUs(), row.longestUs);
        EXPECT_EQ(stats.PercentileUs(0.99), row.p99Us);
    }
}

// A handler is timed from the start it is given (the loop's wake-up, or the end of the
// handler before it in the pass), and its end is left for the next one; without
// statistics nothing is timed or left.
TEST(CTickStats, AScopeTimesFromItsStartAndLeavesItsEnd) {
    const CTickStats::Clock::time_point start = CTickStats::Clock::now() - std::chrono::seconds(5);
    const CTickStats::Clock::time_point never{};
    CTickStats stats;
    CTickStats::Clock::time_point lastEnd = never;
    { const CTickStats::CScope timing(&stats, start, lastEnd); }
    EXPECT_EQ(stats.Count(), 1);
    EXPECT_GE(stats.LongestUs(), 5000000) << "from the start given, not from the scope's making";
    EXPECT_GE(lastEnd, start + std::chrono::seconds(5));

    lastEnd = never;
    { const CTickStats::CScope timing(nullptr, start, lastEnd); }
    EXPECT_EQ(lastEnd, never);
}

// Asked for, the statistics go to standard error once, when the console ends: by OK,
// which ends the core, or by Cancel, where the core ends as it goes. Standard output
// keeps only the diagnostic lines. (The option that asks for them is the console's:
// tests/console/tickstatsoption_test.cpp.)
TEST_F(FaultTest, TickStatsReportedOnceAtExit) {
    struct Row {
        const char* name;
        bool bOk;
    };
    const Row rows[] = {{"OK", true}, {"Cancel", false}};
    m_settings.bTickStats = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        Ticks(5);
        CConsoleOutput output;
        if (row.bOk)
            Core().End();
        RestartConsole();
        output.Take();
        EXPECT_EQ(output.Out(), "");
        // With no link open, the four ticks after the first have nothing to do.
        EXPECT_EQ(CountOf(output.Err(), "tick stats: 1 ticks, longest "), 1) << output.Err();
        EXPECT_EQ(CountOf(output.Err(), "ticks passed over, having nothing to do: 4\n"), 1)
            << output.Err();
    }
}

}  // namespace
}  // namespace faults
