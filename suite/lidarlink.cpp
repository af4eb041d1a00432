#include "suite/lidarlink.h"

#include <cstring>

#include "relays/datdepthmsg.h"
#include "suite/linktable.h"

namespace {

constexpr int kLidarPort = 2003;
constexpr int kDrainBytes = 4096;

}  // namespace

CLidarLink::CLidarLink(IReactor& reactor, NowFn now, std::function<void()> onReadable)
    : m_now(std::move(now)),
      m_health(LinkFacts(ELink::Lidar).units, false),
      // The unit only receives: once connected there is nothing to start.
      m_link(
          "lidar unit", m_health, reactor, m_now, [] {}, std::move(onReadable)) {}

void CLidarLink::Open(const std::string& address) {
    m_link.Open(address, kLidarPort, m_now());
}

void CLidarLink::Serve() {
    char bytes[kDrainBytes];
    std::string why;
    if (m_link.Receive(bytes, sizeof bytes, why) < 0)
        m_link.Lost(m_now(), why);
}

void CLidarLink::Send(float temperature, double salinity, double depth) {
    if (!m_link.IsConnected())
        return;
    const IoResult sent = Send3DatDepthMsg(*m_link.Socket(), temperature, salinity, depth);
    if (sent.IsOk()) {
        m_health.Delivered(m_now());
        return;
    }
    // A failed send has closed the socket: the unit is gone, or cannot keep up.
    const std::string why =
        sent.error != 0 ? std::strerror(sent.error) : "it took only part of a message";
    m_link.Lost(m_now(), "a message could not be sent: " + why);
}
