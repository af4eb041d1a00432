/*
 * Keeps a periodic timer's next grid time and its idle count; Fire and Settle use up the count,
 * which Plan sets anew.
 */
#include "suite/tickgrid.h"

#include <algorithm>

CTickGrid::CTickGrid(Clock::duration period, Clock::time_point now)
    : m_period(period), m_next(now + period) {}

int CTickGrid::Fire(Clock::time_point now) {
    const int passed = m_planned;
    m_next += (m_planned + 1) * m_period;
    if (m_next <= now)
        m_next = now + m_period;
    m_planned = 0;
    return passed;
}

void CTickGrid::Plan(int idleTicks) {
    m_planned = std::max(0, idleTicks);
}

int CTickGrid::Settle(Clock::time_point now) {
    int passed = 0;
    // With a 50 ms period, 3 planned and now 60 ms past m_next, 1 + 1 = 2 have passed.
    if (now >= m_next)
        passed = std::min<int>(m_planned, 1 + (now - m_next) / m_period);
    m_next += passed * m_period;
    m_planned = 0;
    return passed;
}
