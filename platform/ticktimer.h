// CTickTimer: a periodic timer (see CTickGrid) that does not wake the process for the
// ticks its owner says are idle. After each tick the owner is asked how many of the
// coming ticks have nothing to do, and the wait runs past them; they reach the owner
// as a count of ticks passed over, at the next tick or at a Recheck.
//
// Window thread only.
#pragma once

#include <functional>
#include <memory>

#include "suite/tickgrid.h"

class QTimer;

class CTickTimer {
public:
    struct Handlers {
        // How many of the coming ticks have nothing to do; 0 when the next one may.
        std::function<int()> idleTicksAhead;
        // A tick is due; `passedOver` idle ticks went by before it.
        std::function<void(int passedOver)> onTick;
        // `count` idle ticks went by, counted at a Recheck.
        std::function<void(int count)> onPassedOver;
    };

    CTickTimer(int periodMs, Handlers handlers);
    ~CTickTimer();
    CTickTimer(const CTickTimer&) = delete;
    CTickTimer& operator=(const CTickTimer&) = delete;

    // Something may have given the coming ticks work (a wake-up, a press): the idle ticks
    // already gone by are counted, and the owner is asked again. A wait cut short ends at
    // the grid's next tick; a wait is never made longer here.
    void Recheck();

private:
    void Fire();
    void Arm();

    CTickGrid m_grid;
    Handlers m_handlers;
    std::unique_ptr<QTimer> m_pTimer;
};
