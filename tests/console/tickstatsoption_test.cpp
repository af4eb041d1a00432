// --tick-stats: the console's option that asks the core to time its ticks and wake-ups
// (what it reports: tests/faults/tickstats_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/settings.h"

namespace {

TEST(TickStatsOption, OnTheCommandLineOnly) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        ESettingsOutcome outcome;
        bool bTickStats;
    };
    const Row rows[] = {
        {"absent", {"tarvel"}, ESettingsOutcome::Run, false},
        {"given", {"tarvel", "--tick-stats"}, ESettingsOutcome::Run, true},
        {"takes no value", {"tarvel", "--tick-stats=1"}, ESettingsOutcome::Error, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConsoleSettings s;
        std::string message;
        EXPECT_EQ(LoadSettings(row.args, nullptr, nullptr, s, message), row.outcome);
        EXPECT_EQ(s.bTickStats, row.bTickStats);
    }
}

}  // namespace
