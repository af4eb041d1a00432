#include "suite/poselink.h"

#include <cerrno>
#include <cstring>

#include "comm/diagout.h"
#include "suite/linktable.h"

namespace {

constexpr int kRockPort = 7000;

}  // namespace

CPoseLink::CPoseLink(NowFn now)
    : m_now(std::move(now)), m_health(LinkFacts(ELink::Pose).units, false) {}

bool CPoseLink::Open(const std::string& address) {
    if (!m_pSock)
        m_pSock = std::make_unique<CNetSocket>();
    m_pSock->OpenDatagramClient(kRockPort, address.c_str(), AF_INET);
    if (m_pSock->IsReady()) {
        m_health.Opened(m_now());
        return true;
    }
    const std::string why = std::string("cannot open a datagram socket: ") + std::strerror(errno);
    m_health.Failed(m_now(), why);
    DiagOut("tarvel: Rock IP: %s\n", why.c_str());
    return false;
}

void CPoseLink::Send(const PoseOffset& offset, const NavData& nav, double depth) {
    if (!m_pSock)
        return;
    const bool bWasReady = m_pSock->IsReady();
    const int sent = SendPoseLine(*m_pSock, offset, nav, depth);
    if (!bWasReady)
        return;
    if (m_pSock->IsSendFailing()) {
        m_health.Failed(m_now(), "pose lines are refused: " + std::string(std::strerror(errno)));
    } else if (sent > 0) {
        m_health.Delivered(m_now());
    }
}
