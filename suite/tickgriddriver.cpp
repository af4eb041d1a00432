/*
 * Turns timer expiries and outside rechecks into sink calls, then sets the timer from the grid.
 * Fire and a Recheck that finds a plan use it up, ask the sink for a new idle count and store that
 * before Due() is read.
 */
#include "suite/tickgriddriver.h"

#include <algorithm>

CTickGridDriver::CTickGridDriver(Clock::duration period, Clock::time_point now, ITickSink& sink,
                                 ArmFn arm)
    : m_grid(period, now),
      m_sink(sink),
      m_arm(std::move(arm)),
      m_pAlive(std::make_shared<bool>(true)) {
    m_arm(m_grid.Due());
}

CTickGridDriver::~CTickGridDriver() {
    *m_pAlive = false;
}

void CTickGridDriver::Fire(Clock::time_point now) {
    // This copy outlives the driver, so the flag can still be read after a sink call has destroyed
    // it.
    const std::shared_ptr<bool> pAlive = m_pAlive;
    const int passed = m_grid.Fire(now);
    if (passed > 0) {
        m_sink.OnTicksPassedOver(passed);
        if (!*pAlive)
            return;
    }
    m_sink.OnTick();
    if (!*pAlive)
        return;
    const int idle = m_sink.IdleTicksAhead();
    if (!*pAlive)
        return;
    m_grid.Plan(idle);
    m_arm(m_grid.Due());
}

void CTickGridDriver::Recheck(Clock::time_point now) {
    const int planned = m_grid.Planned();
    if (planned == 0)
        return;  // the next tick is already the one due: nothing to cut short
    const std::shared_ptr<bool> pAlive = m_pAlive;
    const int passed = m_grid.Settle(now);
    if (passed > 0) {
        m_sink.OnTicksPassedOver(passed);
        if (!*pAlive)
            return;
    }
    // With 5 planned and 2 passed, 3 are left: an answer of 1 arms earlier, 8 is cut to 3.
    const int left = planned - passed;
    const int idle = m_sink.IdleTicksAhead();
    if (!*pAlive)
        return;
    // Still idle up to the planned tick: the timer stays armed for it.
    m_grid.Plan(std::min(idle, left));
    if (idle < left)
        m_arm(m_grid.Due());
}
