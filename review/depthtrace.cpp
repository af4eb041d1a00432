/*
 * Stores points with their break flags in the thinned line and turns the flags into NaN points
 * only when read.
 */
#include "review/depthtrace.h"

#include <cmath>

CDepthTrace::CDepthTrace(size_t capacity) : m_line(capacity) {}

void CDepthTrace::Add(double x, double y, bool bBreak) {
    m_line.Add(Point{x, y, bBreak});
}

std::vector<PlotPoint> CDepthTrace::Points() const {
    const std::vector<Point> points = m_line.Points();
    std::vector<PlotPoint> out;
    out.reserve(2 * points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // A break on the oldest point has no line to cut and adds nothing; later ones add a point,
        // hence the doubled reserve.
        if (points[i].bBreak && i > 0)
            out.push_back(PlotPoint{points[i].x, NAN});
        out.push_back(PlotPoint{points[i].x, points[i].y});
    }
    return out;
}
