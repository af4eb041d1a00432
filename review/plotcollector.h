// CPlotCollector: the picture of a dive as the Track window draws it: the track in
// metres from its first fix (the pose origin, as the robotics peer's pose lines give
// it), north up with a scale bar, and the navigator's depth against its time over the
// whole dive. Memory is fixed however long the dive: the track is a CTrackRing and the
// depth a CDepthTrace.
#pragma once

#include <cstdint>
#include <optional>

#include "console/trackring.h"
#include "platform/plotdata.h"
#include "relays/posefeed.h"
#include "review/depthtrace.h"
#include "review/divedecoder.h"
#include "review/navclock.h"

class CPlotCollector {
public:
    explicit CPlotCollector(std::optional<int64_t> dateDays) : m_clock(dateDays) {}

    void OnNav(const NavRecord& rec);
    void OnDvl(const DvlRecord&) {}
    void OnText(const char*) {}

    // The plan, its caption saying where its origin is.
    TrackPlan Plan() const;
    // Depth against time from the first message to the last (at least two minutes, as
    // the Track window's), the time axis in UTC with a date, else the navigator's time.
    DepthPlot Depth() const;

private:
    CNavClock m_clock;
    CTrackRing m_track;
    CDepthTrace m_depth;
    CPoseOrigin m_origin;  // the first fix is the origin, as in the Track window
    bool m_bAny = false;
    double m_firstSeconds = 0.0;
    double m_lastSeconds = 0.0;
};
