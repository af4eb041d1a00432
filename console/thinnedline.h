// CThinnedLine: a line of points over a whole dive in memory fixed at construction, for
// a plot: the Track window's track (CTrackRing) and tarvel-log's depth (CDepthTrace).
//
// Every offered point is counted; one in `Stride()` is kept. When the kept points fill
// the capacity, every other one is dropped and the stride doubles, so the kept points
// stay evenly spread over the whole line from its first point, which is never dropped.
// The newest offered point is always given as well, kept or not.
//
// A point may start a new line (`Point::bBreak`: the first after a gap). When the point
// that carries a break is thinned away, the break goes to the next point kept, so the
// line is never drawn across a gap. One thread; no lock.
#pragma once

#include <cstddef>
#include <vector>

template <typename Point>
class CThinnedLine {
public:
    // `capacity` is rounded up to an even number of at least 2.
    explicit CThinnedLine(size_t capacity)
        : m_capacity(capacity < 2 ? 2 : capacity + capacity % 2) {
        m_kept.reserve(m_capacity);
    }

    // Point k (counted from 0) is kept when k is a multiple of the stride. The kept points
    // are then points 0, s, 2s, ...; halving them keeps 0, 2s, 4s, ..., which is what the
    // doubled stride keeps from then on. The capacity is even, so the point that finds the
    // line full is itself a multiple of the doubled stride and is kept. A break travels
    // forward to the next point kept: a dropped point's break joins its successor's.
    void Add(Point point) {
        m_bBreakPending |= point.bBreak;
        point.bBreak = m_bBreakPending;
        m_newest = point;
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
            point.bBreak = m_bBreakPending;
        }
        m_kept.push_back(point);
        m_bBreakPending = false;
    }

    // Points Points() gives: the kept ones and the newest when it was not kept; at most
    // Capacity() + 1.
    size_t Size() const { return m_kept.size() + (IsNewestKept() ? 0 : 1); }
    bool IsEmpty() const { return m_offered == 0; }
    // Oldest first; the last is the newest point offered. A point's bBreak is set when
    // any point offered after the one given before it, itself included, carried a break.
    std::vector<Point> Points() const {
        std::vector<Point> out;
        out.reserve(Size());
        out.assign(m_kept.begin(), m_kept.end());
        if (!IsNewestKept())
            out.push_back(m_newest);
        return out;
    }
    const Point& Newest() const { return m_newest; }  // meaningless while IsEmpty
    size_t Capacity() const { return m_capacity; }
    size_t Offered() const { return m_offered; }
    // Offered points per kept point: 1, 2, 4, ...
    size_t Stride() const { return m_stride; }
    // Memory the line holds, itself included; fixed from construction.
    size_t Bytes() const { return sizeof(*this) + m_kept.capacity() * sizeof(Point); }

private:
    // Nothing offered counts as kept: there is no newest point to add.
    bool IsNewestKept() const { return m_offered == 0 || (m_offered - 1) % m_stride == 0; }

    size_t m_capacity;
    std::vector<Point> m_kept;  // reserved to m_capacity at construction
    size_t m_stride = 1;
    size_t m_offered = 0;
    bool m_bBreakPending = false;  // carried by a point offered since the last kept one
    Point m_newest{};              // its bBreak: a break since the last kept point
};
