#include "suite/depthlink.h"

#include <sys/socket.h>

namespace {

// The feed's reads give up after 1 ms; the stream is non-blocking besides.
constexpr int kReceiveTimeoutUs = 1000;

}  // namespace

CDepthLink::CDepthLink(IReactor& reactor, NowFn now, std::function<void()> onReadable,
                       DepthFn onDepth)
    : CSensorLink(
          ELink::Depth, "depth feed", reactor, std::move(now),
          [this] {
              m_feed.Reset();
              Stream().Socket()->SetTimeout(SO_RCVTIMEO, 0, kReceiveTimeoutUs);
          },
          std::move(onReadable)),
      m_onDepth(std::move(onDepth)) {}

int CDepthLink::Serve() {
    return Receive([this](const char* bytes, size_t n) {
        int fresh = 0;
        m_feed.Feed(
            bytes, n,
            [&](bool bConverted, double depth) {
                // A depth that is not a number or lies outside any dive (a sensor gone
                // wrong) is no fix: like a line without a number it marks the depth not
                // valid, keeps the last good one and is not relayed; the check says so once
                // per run of them.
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
        return fresh;
    });
}
