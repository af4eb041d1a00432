// CTrackRing: the vehicle's track as the Track window draws it, in metres east and north
// of the pose origin, held in memory fixed at construction however long the dive runs.
//
// Every offered point is counted; one in `Stride()` is kept. When the kept points fill
// the capacity, every other one is dropped and the stride doubles, so the kept points
// stay evenly spread over the whole track from its first point, which is never
// dropped. The newest offered point is always given as well, kept or not.
// Window thread only; no lock.
#pragma once

#include <cstddef>
#include <vector>

struct TrackPoint {
    double east;   // metres east of the origin
    double north;  // metres north of the origin
};

class CTrackRing {
public:
    // Kept points, a multi-day dive included: 8192 of 16 bytes, 128 KiB.
    static constexpr size_t kDefaultCapacity = 8192;

    // `capacity` is rounded up to an even number of at least 2.
    explicit CTrackRing(size_t capacity = kDefaultCapacity);

    void Add(const TrackPoint& point);
    // Forgets every point; the stride starts again at 1. The memory stays reserved.
    void Clear();

    // Points Points() gives: the kept ones and the newest when it was not kept; at most
    // Capacity() + 1.
    size_t Size() const;
    bool IsEmpty() const { return m_offered == 0; }
    // Oldest first; the last is the newest point offered.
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
    size_t m_offered = 0;  // points offered since the last Clear
    TrackPoint m_newest{};
};
