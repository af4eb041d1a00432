// CDepthTrace: a line of (time, depth) points over a whole dive in memory fixed at
// construction, for the dive's depth plot. Thinned as the Track window's track is
// (CTrackRing): one offered point in Stride() is kept, and when the kept points fill
// the capacity every other one goes and the stride doubles, so the kept points stay
// evenly spread from the first. The newest point is always drawn as well.
//
// A point may start a new line (a new run or the first point after a gap): the break
// is kept with the next point kept when the point that carried it is thinned away, so
// the line is never drawn across a gap.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/plotdata.h"

class CDepthTrace {
public:
    static constexpr size_t kDefaultCapacity = 8192;

    // `capacity` is rounded up to an even number of at least 2.
    explicit CDepthTrace(size_t capacity = kDefaultCapacity);

    // `bBreak`: no line joins this point to the one before.
    void Add(double x, double y, bool bBreak);
    // Oldest first, with a point whose y is not a number at each break (how a PlotSeries
    // breaks its line); the newest point offered is last.
    std::vector<PlotPoint> Points() const;
    size_t Capacity() const { return m_capacity; }
    size_t Offered() const { return m_offered; }

private:
    struct Point {
        double x;
        double y;
        bool bBreak;
    };
    size_t m_capacity;
    std::vector<Point> m_kept;
    size_t m_stride = 1;
    size_t m_offered = 0;
    bool m_bBreakPending = false;  // a break carried by a point thinned away
    Point m_newest{};
    bool m_bNewestBreak = false;  // a break between the last kept point and the newest
};
