// CTickGridDriver: runs the tick grid (CTickGrid) for an ITickSink over a one-shot timer of
// its owner's (the poll loop's wait limit, a window-toolkit timer), which it sets through
// `arm`.
// The owner calls Fire when that timer goes off and Recheck when something outside a
// tick may have given the coming ticks work. Both take the time now from the caller, so
// a test drives the driver without a clock.
//
// The sink may stop or replace the ticks, destroying this driver, from inside any of its
// calls: nothing of the driver is touched after that call returns.
#pragma once

#include <functional>
#include <memory>

#include "suite/reactor.h"
#include "suite/tickgrid.h"

class CTickGridDriver {
public:
    using Clock = CTickGrid::Clock;
    // Sets the owner's timer to go off once at `due` (at once if `due` has passed),
    // replacing the setting before.
    using ArmFn = std::function<void(Clock::time_point due)>;

    // Arms the first tick, one period after `now`.
    CTickGridDriver(Clock::duration period, Clock::time_point now, ITickSink& sink, ArmFn arm);
    ~CTickGridDriver();
    CTickGridDriver(const CTickGridDriver&) = delete;
    CTickGridDriver& operator=(const CTickGridDriver&) = delete;

    // The timer went off at `now`. The idle ticks it ran past reach the sink as passed
    // over, then the sink runs the tick and says how many of the coming ticks are idle,
    // and the timer is armed past them. A tick more than a period late makes up nothing:
    // it runs once, and the grid starts again a period after it.
    void Fire(Clock::time_point now);
    // As IReactor::RecheckTicks: the planned-idle ticks whose time has passed by `now`
    // reach the sink as passed over, the sink is asked again, and the timer is armed
    // earlier if it now has work sooner. A wait is never made longer.
    void Recheck(Clock::time_point now);

private:
    CTickGrid m_grid;
    ITickSink& m_sink;
    ArmFn m_arm;
    // False once the driver is destroyed; a call that holds a copy sees it after the
    // sink returns.
    std::shared_ptr<bool> m_pAlive;
};
