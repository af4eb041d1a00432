#include "console/trackring.h"

CTrackRing::CTrackRing(size_t capacity) : m_capacity(capacity < 2 ? 2 : capacity + capacity % 2) {
    m_kept.reserve(m_capacity);
}

// Point k (counted from 0 since Clear) is kept when k is a multiple of the stride. The
// kept points are then points 0, s, 2s, ...; halving them keeps 0, 2s, 4s, ..., which is
// what the doubled stride keeps from then on. The capacity is even, so the point that
// finds the ring full is itself a multiple of the doubled stride and is kept. A break
// travels forward to the next point kept: a dropped point's break joins its successor's.
void CTrackRing::Add(const TrackPoint& point) {
    m_bBreakPending |= point.bBreak;
    m_newest = TrackPoint{point.east, point.north, m_bBreakPending};
    if (m_offered++ % m_stride != 0)
        return;
    if (m_kept.size() == m_capacity) {
        for (size_t i = 0; i < m_capacity / 2; ++i) {
            TrackPoint kept = m_kept[2 * i];
            if (i > 0)
                kept.bBreak |= m_kept[2 * i - 1].bBreak;
            m_kept[i] = kept;
        }
        m_bBreakPending |= m_kept[m_capacity - 1].bBreak;
        m_kept.resize(m_capacity / 2);
        m_stride *= 2;
    }
    m_kept.push_back(TrackPoint{point.east, point.north, m_bBreakPending});
    m_bBreakPending = false;
}

size_t CTrackRing::Size() const {
    if (m_offered == 0)
        return 0;
    const bool bNewestKept = (m_offered - 1) % m_stride == 0;
    return m_kept.size() + (bNewestKept ? 0 : 1);
}

std::vector<TrackPoint> CTrackRing::Points() const {
    std::vector<TrackPoint> out;
    out.reserve(Size());
    out.assign(m_kept.begin(), m_kept.end());
    if (out.size() < Size())
        out.push_back(m_newest);
    return out;
}

size_t CTrackRing::Bytes() const {
    return sizeof(*this) + m_kept.capacity() * sizeof(TrackPoint);
}
