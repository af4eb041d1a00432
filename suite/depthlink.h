// CDepthLink: the pressure depth feed: its TCP connection (never holding the loop, healed
// when the peer goes), the lines' assembly and conversion, the check that a depth is
// plausible, and its health. The loop's thread only; no lock.
#pragma once

#include <functional>
#include <string>

#include "feeds/depthcheckreport.h"
#include "feeds/depthfeed.h"
#include "suite/linkhealth.h"
#include "suite/reactor.h"
#include "suite/streamlink.h"

class CDepthLink {
public:
    using Clock = CLinkHealth::Clock;
    using NowFn = std::function<Clock::time_point()>;
    // Each line that completes: a plausible depth in metres with bValid set; or bValid
    // clear (depth 0) for a line without a number or with an implausible depth, which
    // must be neither used nor relayed.
    using DepthFn = std::function<void(bool bValid, double depth)>;

    // `onReadable` wraps the wake-up (for timing); it must call Serve.
    CDepthLink(IReactor& reactor, NowFn now, std::function<void()> onReadable, DepthFn onDepth);

    // A press: a connect to `host`:`port` begins (never waits).
    void Open(const std::string& host, int port) { m_link.Open(host, port, m_now()); }
    // One wake-up: one receive, its lines converted. The number of plausible depths.
    int Serve();
    void OnTick(Clock::time_point now) { m_link.OnTick(now); }
    bool WantsTicks() const { return m_link.WantsTicks(); }

    void SetSilence(Clock::duration silence) { m_health.SetSilence(silence); }
    void SetReconnect(bool bReconnect) { m_link.SetReconnect(bReconnect); }

    // True once the connection was first made (the console's m_bDepthOpen); stays true.
    bool WasOpened() const { return m_bOpened; }
    const CLinkHealth& Health() const { return m_health; }
    // The connection's descriptor; -1 while there is none.
    int Descriptor() const { return m_link.Descriptor(); }
    long long ImplausibleCount() const { return m_check.ImplausibleCount(); }

private:
    void Connected();

    NowFn m_now;
    DepthFn m_onDepth;
    CLinkHealth m_health;
    CStreamLink m_link;
    CDepthFeed m_feed;
    CDepthCheckReport m_check;  // implausible depths: not valid, not relayed, said
    bool m_bOpened = false;
};
