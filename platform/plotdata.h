// What the Track window draws, as plain data in the plots' own units (metres, seconds
// since 1970-01-01 00:00 UTC). The console chooses ranges, ticks and every text; the
// window only maps them to its pixels and paints.
#pragma once

#include <string>
#include <vector>

#include "platform/windowcolours.h"
#include "platform/wintypes.h"

struct PlotPoint {
    double x;
    double y;
};

// A grid line at `value`, labelled `label` at the plot's edge.
struct PlotTick {
    double value;
    std::string label;
};

// One line of the depth plot. A point whose y is not a number breaks the line there.
struct PlotSeries {
    std::string name;  // legend text
    RgbColour colour;  // 0xRRGGBB
    std::vector<PlotPoint> points;  // x ascending
};

// The plan view: x east, y north, in metres; north up and a metre as long east as north,
// so the shown area is a square.
struct TrackPlan {
    double minEast = 0.0;   // west edge
    double minNorth = 0.0;  // south edge
    double side = 1.0;      // > 0
    std::vector<PlotTick> eastTicks;
    std::vector<PlotTick> northTicks;
    std::string eastCaption;
    std::string northCaption;
    double scaleBar = 0.0;  // length in metres; 0: no scale bar
    std::string scaleBarLabel;
    // Oldest first; the last point is marked. A point whose x or y is not a number breaks
    // the line there.
    std::vector<PlotPoint> track;
    std::string caption;    // one line above the plan
    std::string emptyText;  // shown while `track` is empty
};

// Depth against time: time to the right, depth growing downwards.
struct DepthPlot {
    double startUtc = 0.0;
    double endUtc = 1.0;       // > startUtc
    double topDepth = 0.0;     // shallowest shown, at the top
    double bottomDepth = 1.0;  // deepest shown; > topDepth
    std::vector<PlotTick> timeTicks;
    std::vector<PlotTick> depthTicks;
    std::string timeCaption;
    std::string depthCaption;
    std::vector<PlotSeries> series;
    std::string emptyText;  // shown while no series has a point with a depth
};
