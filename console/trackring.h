// CTrackRing: the vehicle's track as the Track window draws it, in metres east and north
// of a reference the owner chooses (CTrackView: the first pose origin), held in memory
// fixed at construction however long the dive runs: thinned as CThinnedLine says, its
// breaks (the first fix after a gap) never thinned away. Window thread only; no lock.
#pragma once

#include <cstddef>

#include "console/thinnedline.h"

struct TrackPoint {
    double east;          // metres east of the reference
    double north;         // metres north of the reference
    bool bBreak = false;  // no line joins this point to the one before
};

class CTrackRing : public CThinnedLine<TrackPoint> {
public:
    // Kept points, a multi-day dive included: 8192 of 24 bytes, 192 KiB.
    static constexpr size_t kDefaultCapacity = 8192;

    // `capacity` is rounded up to an even number of at least 2.
    explicit CTrackRing(size_t capacity = kDefaultCapacity) : CThinnedLine(capacity) {}
};
