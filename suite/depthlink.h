// CDepthLink: the pressure depth feed: the lines' assembly and conversion and the check
// that a depth is plausible, over a sensor link (CSensorLink). The loop's thread only; no
// lock.
#pragma once

#include <functional>

#include "feeds/depthcheckreport.h"
#include "feeds/depthfeed.h"
#include "suite/sensorlink.h"

class CDepthLink : public CSensorLink {
public:
    // Each line that completes: a plausible depth in metres with bValid set; or bValid
    // clear (depth 0) for a line without a number, with a refused number or with an
    // implausible depth, which must be neither used nor relayed.
    using DepthFn = std::function<void(bool bValid, double depth)>;

    // `onReadable` wraps the wake-up (for timing); it must call Serve.
    CDepthLink(IReactor& reactor, NowFn now, std::function<void()> onReadable, DepthFn onDepth);

    // One wake-up: one receive, its lines converted. The number of plausible depths.
    int Serve();
    long long ImplausibleCount() const { return m_check.ImplausibleCount(); }

private:
    DepthFn m_onDepth;
    CDepthFeed m_feed;
    CDepthCheckReport m_check;  // implausible depths: not valid, not relayed, said
};
