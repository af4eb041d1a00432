#include "review/depthtrace.h"

#include <cmath>

CDepthTrace::CDepthTrace(size_t capacity) : m_capacity(capacity < 2 ? 2 : capacity + capacity % 2) {
    m_kept.reserve(m_capacity);
}

// As CTrackRing::Add: point k is kept when k is a multiple of the stride, and halving
// the kept points keeps those the doubled stride keeps from then on. A break travels
// forward to the next point kept.
void CDepthTrace::Add(double x, double y, bool bBreak) {
    m_bBreakPending |= bBreak;
    m_newest = Point{x, y, m_bBreakPending};
    m_bNewestBreak = m_bBreakPending;
    if (m_offered++ % m_stride != 0)
        return;
    if (m_kept.size() == m_capacity) {
        for (size_t i = 0; i < m_capacity / 2; ++i) {
            Point kept = m_kept[2 * i];
            if (i > 0)
                kept.bBreak |= m_kept[2 * i - 1].bBreak;
            m_kept[i] = kept;
        }
        m_bBreakPending |= m_kept[m_capacity - 1].bBreak;
        m_kept.resize(m_capacity / 2);
        m_stride *= 2;
        // This point is at a multiple of the doubled stride (the capacity is even).
    }
    m_kept.push_back(Point{x, y, m_bBreakPending});
    m_bBreakPending = false;
}

std::vector<PlotPoint> CDepthTrace::Points() const {
    std::vector<PlotPoint> out;
    out.reserve(2 * m_kept.size() + 2);
    for (size_t i = 0; i < m_kept.size(); ++i) {
        if (m_kept[i].bBreak && i > 0)
            out.push_back(PlotPoint{m_kept[i].x, NAN});
        out.push_back(PlotPoint{m_kept[i].x, m_kept[i].y});
    }
    const bool bNewestKept = m_offered > 0 && (m_offered - 1) % m_stride == 0;
    if (m_offered > 0 && !bNewestKept) {
        if (m_bNewestBreak)
            out.push_back(PlotPoint{m_newest.x, NAN});
        out.push_back(PlotPoint{m_newest.x, m_newest.y});
    }
    return out;
}
