#include "suite/depthlink.h"

#include <sys/socket.h>

#include "suite/linktable.h"

namespace {

// What one wake-up takes at most; the rest stays queued for the next. A depth line is at
// most 39 bytes, so this is many seconds of a healthy feed, and bounds the work a
// flooding peer can cause per wake-up.
constexpr int kPollBytes = 4096;
// The feed's reads give up after 1 ms; the stream is non-blocking besides.
constexpr int kReceiveTimeoutUs = 1000;

}  // namespace

CDepthLink::CDepthLink(IReactor& reactor, NowFn now, std::function<void()> onReadable,
                       DepthFn onDepth)
    : m_now(std::move(now)),
      m_onDepth(std::move(onDepth)),
      m_health(LinkFacts(ELink::Depth).units, true),
      m_link("depth feed", m_health, reactor, m_now, [this] { Connected(); },
             std::move(onReadable)) {}

void CDepthLink::Connected() {
    m_bOpened = true;
    m_feed.Reset();
    m_link.Socket()->SetTimeout(SO_RCVTIMEO, 0, kReceiveTimeoutUs);
}

int CDepthLink::Serve() {
    char bytes[kPollBytes];
    std::string why;
    const int got = m_link.Receive(bytes, sizeof bytes, why);
    if (got < 0) {
        m_link.Lost(m_now(), why);
        return 0;
    }
    int fresh = 0;
    m_feed.Feed(
        bytes, static_cast<size_t>(got),
        [&](bool bConverted, double depth) {
            // A depth that is not a number or lies outside any dive (a sensor gone wrong)
            // is no fix: like a line without a number it marks the depth not valid, keeps
            // the last good one and is not relayed; the check says so once per run of them.
            if (!bConverted || m_check.Check(depth) != EDepthCheck::Plausible) {
                m_onDepth(false, 0.0);
                return;
            }
            ++fresh;
            m_onDepth(true, depth);
        },
        [&](const char* line, int length, const char* why) {
            // A garbled number ("0x10", "2.5junk", "nan") is refused as an implausible
            // depth is.
            m_check.RefuseLine(line, static_cast<size_t>(length), why);
            m_onDepth(false, 0.0);
        });
    if (fresh > 0)
        m_health.Delivered(m_now(), fresh);
    return fresh;
}
