// CTickGrid: the arithmetic of a periodic timer that is not woken for ticks with nothing
// to do. Ticks lie on a fixed grid, one period apart; before each wait the owner says how
// many of the coming ticks are idle, and the wait runs past them to the first tick that
// is not. The idle ticks are still counted: they reach the owner as ticks passed over,
// so a count of ticks (every 21st runs the command cycle) comes out as if each had run.
//
// Plain arithmetic on times the caller passes in; CTickTimer drives it from a real clock.
#pragma once

#include <chrono>

class CTickGrid {
public:
    using Clock = std::chrono::steady_clock;

    CTickGrid(Clock::duration period, Clock::time_point now);

    // When the timer is to fire next: the grid's next tick plus the ticks planned idle.
    Clock::time_point Due() const { return m_next + m_planned * m_period; }
    int Planned() const { return m_planned; }

    // The timer fired at `now` for the tick at Due(). Returns how many ticks before it
    // were passed over as idle, and moves the grid on past it. A tick that fires more
    // than a period late does not make up the ticks it missed: the grid starts again a
    // period after `now`.
    int Fire(Clock::time_point now);
    // The owner said that `idleTicks` of the coming ticks have nothing to do.
    void Plan(int idleTicks);
    // Something may have given the coming ticks work before the planned one fired: the
    // planned-idle ticks whose time has passed by `now` are taken as passed over and
    // their count returned; the rest of the plan is dropped (Plan again). The planned
    // tick itself is never taken: it is due and fires.
    int Settle(Clock::time_point now);

private:
    Clock::duration m_period;
    Clock::time_point m_next;  // the grid's first tick not yet run or passed over
    int m_planned = 0;         // ticks from m_next on that are idle, before the one due
};
