#include "suite/poselink.h"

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
    const std::string why = std::string("cannot open a datagram socket: ") +
                            std::strerror(m_pSock->LastConnectError());
    m_health.Failed(m_now(), why);
    DiagOut("tarvel: Rock IP: %s\n", why.c_str());
    DiagErr("tarvel: robotics peer %s:%d: %s\n", address.c_str(), kRockPort, why.c_str());
    return false;
}

void CPoseLink::Send(const PoseOffset& offset, const NavData& nav, double depth) {
    if (!m_pSock)
        return;
    const bool bWasReady = m_pSock->IsReady();
    const bool bWasFailing = m_pSock->IsSendFailing();
    const int sent = SendPoseLine(*m_pSock, offset, nav, depth);
    if (!bWasReady)
        return;
    if (m_pSock->IsSendFailing()) {
        // The reason of the last failed send, kept by the socket: the sends that went out
        // since (the peer back, the run of failures not yet over) have no error of their own.
        const std::string why =
            "pose lines are refused: " + std::string(std::strerror(m_pSock->LastSendError()));
        m_health.Failed(m_now(), why);
        if (!bWasFailing)
            DiagErr("tarvel: robotics peer %s: %s\n", m_pSock->Peer().c_str(), why.c_str());
    } else if (sent > 0) {
        m_health.Delivered(m_now());
    }
}
