/*
 * Sends pose lines to the robotics peer as datagrams and turns each outcome into the link's
 * health. Open has to come first, since Send does nothing until a socket object exists. Both stamp
 * the same health record from the injected clock.
 */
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
    // Made once and kept even when the open fails; a later press opens the same object again.
    if (!m_pSock)
        m_pSock = std::make_unique<CNetSocket>();
    IoResult opened;
    m_pSock->OpenDatagramClient(kRockPort, address.c_str(), AF_INET, &opened);
    if (m_pSock->IsReady()) {
        m_health.Opened(m_now());
        return true;
    }
    const std::string why =
        std::string("cannot open a datagram socket: ") + std::strerror(opened.error);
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
    const IoResult sent = SendPoseLine(*m_pSock, offset, nav, depth);
    // Without a ready socket beforehand the health stays as it was, keeping the reason Open
    // recorded.
    if (!bWasReady)
        return;
    if (sent.status == EIo::Failed)
        m_sendError = sent.error;
    if (m_pSock->IsSendFailing()) {
        // The reason of the last failed send: the sends that went out since (the peer
        // back, the run of failures not yet over) have no error of their own.
        const std::string why =
            "pose lines are refused: " + std::string(std::strerror(m_sendError));
        m_health.Failed(m_now(), why);
        // Printed only as a run of failures starts: if three sends in a row leave the socket
        // failing, the first prints and all three update the health.
        if (!bWasFailing)
            DiagErr("tarvel: robotics peer %s: %s\n", m_pSock->Peer().c_str(), why.c_str());
    } else if (sent.IsOk() && sent.count > 0) {
        m_health.Delivered(m_now());
    }
}
