// The grid of a timer that is not woken for idle ticks: the ticks it runs past are
// counted, the grid does not drift, a late tick makes up nothing, and a wait cut short
// counts only the idle ticks whose time has come.
#include "suite/tickgrid.h"

#include <gtest/gtest.h>

namespace {

using Clock = CTickGrid::Clock;
constexpr Clock::duration kPeriod = std::chrono::milliseconds(25);
const Clock::time_point kStart = Clock::time_point(std::chrono::hours(1));

Clock::time_point At(double periods) {
    return kStart + std::chrono::duration_cast<Clock::duration>(periods * kPeriod);
}

TEST(TickGrid, FiringRunsPastIdleTicksAndCountsThemOnTheGrid) {
    CTickGrid grid(kPeriod, kStart);
    EXPECT_EQ(grid.Due(), At(1));
    grid.Plan(3);
    EXPECT_EQ(grid.Due(), At(4));
    // Fired a little late: three ticks passed over, and the grid keeps its time.
    EXPECT_EQ(grid.Fire(At(4.2)), 3);
    EXPECT_EQ(grid.Due(), At(5));
    grid.Plan(0);
    EXPECT_EQ(grid.Fire(At(5)), 0);
    EXPECT_EQ(grid.Due(), At(6));
    grid.Plan(-2);  // nonsense from an owner counts as none
    EXPECT_EQ(grid.Due(), At(6));
}

TEST(TickGrid, TickMoreThanAPeriodLateMakesUpNothing) {
    CTickGrid grid(kPeriod, kStart);
    EXPECT_EQ(grid.Fire(At(3.5)), 0);
    EXPECT_EQ(grid.Due(), At(4.5));
}

TEST(TickGrid, SettleCountsOnlyIdleTicksWhoseTimeHasCome) {
    struct Row {
        const char* name;
        int planned;
        double now;  // periods after the start
        int passed;
        double dueAfter;  // with nothing planned afterwards
    };
    const Row rows[] = {
        {"before the first tick's time", 5, 0.5, 0, 1},
        {"at a tick's time", 5, 1, 1, 2},
        {"between ticks", 5, 2.5, 2, 3},
        {"never the planned tick itself, however late", 2, 10, 2, 3},
        {"nothing planned", 0, 10, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTickGrid grid(kPeriod, kStart);
        grid.Plan(row.planned);
        EXPECT_EQ(grid.Settle(At(row.now)), row.passed);
        EXPECT_EQ(grid.Planned(), 0);
        EXPECT_EQ(grid.Due(), At(row.dueAfter));
    }
}

}  // namespace
