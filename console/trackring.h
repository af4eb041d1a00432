// CTrackRing: the vehicle's track as the Track window draws it, in metres east and north
// of a reference the owner chooses (CTrackView: the first pose origin), held in memory
// fixed at construction however long the dive runs.
//
// Every offered point is counted; one in `Stride()` is kept. When the kept points fill
// the capacity, every other one is dropped and the stride doubles, so the kept points
// stay evenly spread over the whole track from its first point, which is never
// dropped. The newest offered point is always given as well, kept or not.
//
// A point may start a new line (the first after a gap in the fixes). When the point
// that carries a break is thinned away, the break goes to the next point kept, so the
// track is never drawn across a gap.
// Window thread only; no lock.
#pragma once

#include <cstddef>
#include <vector>

struct TrackPoint {
    double east;          // metres east of the reference
    double north;         // metres north of the reference
    bool bBreak = false;  // no line joins this point to the one before
};

class CTrackRing {
public:
    // Kept points, a multi-day dive included: 8192 of 24 bytes, 192 KiB.
    static constexpr size_t kDefaultCapacity = 8192;

    // `capacity` is rounded up to an even number of at least 2.
    explicit CTrackRing(size_t capacity = kDefaultCapacity);

    // `point.bBreak`: no line joins it to the point before.
    void Add(const TrackPoint& point);

    // Points Points() gives: the kept ones and the newest when it was not kept; at most
    // Capacity() + 1.
    size_t Size() const;
    bool IsEmpty() const { return m_offered == 0; }
    // Oldest first; the last is the newest point offered. A point's bBreak is set when
    // any point offered after the one given before it, itself included, carried a break.
    std::vector<TrackPoint> Points() const;
    const TrackPoint& Newest() const { return m_newest; }  // meaningless while IsEmpty
    size_t Capacity() const { return m_capacity; }
    // Offered points per kept point: 1, 2, 4, ...
    size_t Stride() const { return m_stride; }
    // Memory the ring holds, itself included; fixed from construction.
    size_t Bytes() const;

private:
    size_t m_capacity;
    std::vector<TrackPoint> m_kept;  // reserved to m_capacity at construction
    size_t m_stride = 1;
    size_t m_offered = 0;          // points offered since the last Clear
    bool m_bBreakPending = false;  // carried by a point offered since the last kept one
    TrackPoint m_newest{};         // its bBreak: a break since the last kept point
};
