// CTickTimer: the tick grid (CTickGridDriver) over a toolkit timer: a periodic timer that
// does not wake the process for the ticks its sink says are idle. After each tick the
// sink is asked how many of the coming ticks have nothing to do, and the wait runs past
// them; they reach the sink as a count of ticks passed over, at the next tick or at a
// Recheck. The sink may destroy the timer from inside any of its calls.
//
// Window thread only.
#pragma once

#include <memory>

#include "suite/reactor.h"
#include "suite/tickgriddriver.h"

class QTimer;

class CTickTimer {
public:
    // Starts at once: the first tick is one period from now.
    CTickTimer(int periodMs, ITickSink& sink);
    ~CTickTimer();
    CTickTimer(const CTickTimer&) = delete;
    CTickTimer& operator=(const CTickTimer&) = delete;

    // Something may have given the coming ticks work (a wake-up, a press): the idle ticks
    // already gone by are counted, and the sink is asked again. A wait cut short ends at
    // the grid's next tick; a wait is never made longer here.
    void Recheck();

private:
    void Arm(CTickGridDriver::Clock::time_point due);

    std::unique_ptr<QTimer> m_pTimer;
    CTickGridDriver m_driver;  // after the timer, which it arms when made
};
