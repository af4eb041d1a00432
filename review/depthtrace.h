// CDepthTrace: a line of (time, depth) points over a whole dive in memory fixed at
// construction, for the dive's depth plot, thinned as the Track window's track is
// (CThinnedLine). A point may start a new line (a new run or the first point after a
// gap), and the line is never drawn across one.
#pragma once

#include <cstddef>
#include <vector>

#include "console/thinnedline.h"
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
    size_t Capacity() const { return m_line.Capacity(); }
    size_t Offered() const { return m_line.Offered(); }

private:
    struct Point {
        double x;
        double y;
        bool bBreak;
    };
    CThinnedLine<Point> m_line;
};
