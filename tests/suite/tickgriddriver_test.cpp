// The tick grid driven for a sink over a one-shot timer, on times the test gives: what
// the sink hears and in which order, where the timer is armed, a wait cut short by a
// recheck, and a sink that destroys the driver from inside any of its calls.
#include "suite/tickgriddriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = CTickGridDriver::Clock;
constexpr Clock::duration kPeriod = std::chrono::milliseconds(25);
const Clock::time_point kStart = Clock::time_point(std::chrono::hours(1));

Clock::time_point At(double periods) {
    return kStart + std::chrono::duration_cast<Clock::duration>(periods * kPeriod);
}

// The sink logs its calls ("P3" three passed over, "T" a tick, "I" asked for idle ticks);
// the timer's settings are kept in m_armed.
class TickGridDriver : public ::testing::Test, public ITickSink {
protected:
    int IdleTicksAhead() override {
        m_log += "I ";
        DestroyIf("I");
        return m_idle;
    }
    void OnTick() override {
        m_log += "T ";
        DestroyIf("T");
    }
    void OnTicksPassedOver(int count) override {
        m_log += "P" + std::to_string(count) + " ";
        DestroyIf("P");
    }

    std::unique_ptr<CTickGridDriver> Make() {
        return std::make_unique<CTickGridDriver>(
            kPeriod, kStart, *this, [this](Clock::time_point due) { m_armed.push_back(due); });
    }
    std::string TakeLog() { return std::exchange(m_log, std::string()); }

    void DestroyIf(const std::string& call) {
        if (call == m_destroyIn)
            m_pDriver.reset();
    }

    int m_idle = 0;
    std::string m_log;
    std::vector<Clock::time_point> m_armed;
    std::unique_ptr<CTickGridDriver> m_pDriver;
    std::string m_destroyIn;  // the call in which the sink destroys m_pDriver
};

TEST_F(TickGridDriver, FiringCountsThePassedOverTicksFirstAndArmsPastTheIdleOnes) {
    auto pDriver = Make();
    ASSERT_EQ(m_armed, std::vector{At(1)});
    m_idle = 3;
    pDriver->Fire(At(1));
    EXPECT_EQ(TakeLog(), "T I ");
    EXPECT_EQ(m_armed.back(), At(5));
    m_idle = 0;
    pDriver->Fire(At(5.2));
    EXPECT_EQ(TakeLog(), "P3 T I ");
    EXPECT_EQ(m_armed.back(), At(6)) << "the grid keeps its time after a slightly late tick";
}

TEST_F(TickGridDriver, ALateTickRunsOnceAndTheGridStartsAgainAfterIt) {
    auto pDriver = Make();
    m_idle = 2;
    pDriver->Fire(At(13.5));  // due at 1: more than a period late
    EXPECT_EQ(TakeLog(), "T I ");
    EXPECT_EQ(m_armed.back(), At(16.5));
}

TEST_F(TickGridDriver, RecheckCutsTheWaitShortOnlyWhenTheSinkNowHasWorkSooner) {
    struct Row {
        const char* name;
        double now;   // periods after the start; the tick at 1 planned 5 idle (due at 7)
        int idleNow;  // what the sink says at the recheck
        const char* log;
        double armedAt;
    };
    const Row rows[] = {
        {"work at once, before any idle tick's time", 1.5, 0, "I ", 2},
        {"work at once, two idle ticks gone by", 3.5, 0, "P2 I ", 4},
        {"work a little later", 3.5, 1, "P2 I ", 5},
        {"still idle: the wait stays as it was", 3.5, 9, "P2 I ", 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto pDriver = Make();
        m_idle = 5;
        pDriver->Fire(At(1));
        TakeLog();
        m_idle = row.idleNow;
        pDriver->Recheck(At(row.now));
        EXPECT_EQ(TakeLog(), row.log);
        EXPECT_EQ(m_armed.back(), At(row.armedAt));
    }
}

TEST_F(TickGridDriver, RecheckWithNoIdleTickPlannedAsksNothing) {
    auto pDriver = Make();
    const size_t armings = m_armed.size();
    pDriver->Recheck(At(0.5));
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(m_armed.size(), armings);
}

TEST_F(TickGridDriver, TheSinkMayDestroyTheDriverInAnyCall) {
    // Under the address sanitizer a driver that touched itself afterwards fails here.
    struct Row {
        const char* destroyIn;
        bool bRecheck;  // a recheck at 3.5 instead of the tick at 3
        const char* log;
    };
    const Row rows[] = {
        {"P", false, "P2 "}, {"T", false, "P2 T "}, {"I", false, "P2 T I "},
        {"P", true, "P2 "},  {"I", true, "P2 I "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.destroyIn) + (row.bRecheck ? " at a recheck" : " at a tick"));
        m_pDriver = Make();
        m_idle = row.bRecheck ? 5 : 2;
        m_pDriver->Fire(At(1));
        TakeLog();
        m_idle = 0;
        m_destroyIn = row.destroyIn;
        const size_t armings = m_armed.size();
        CTickGridDriver* pDriver = m_pDriver.get();
        if (row.bRecheck)
            pDriver->Recheck(At(3.5));
        else
            pDriver->Fire(At(4));
        m_destroyIn.clear();
        EXPECT_EQ(m_pDriver, nullptr);
        EXPECT_EQ(TakeLog(), row.log);
        EXPECT_EQ(m_armed.size(), armings) << "a destroyed driver arms nothing";
    }
}

}  // namespace
