// The dialog's relays: thin calls into the senders, each skipped while its peer's link
// object does not exist. Window thread only, inside the poll cycle.
#include <cerrno>
#include <cstring>
#include <string>

#include "comm/diagout.h"
#include "console/tarveldlg.h"
#include "relays/datdepthmsg.h"
#include "relays/posefeed.h"
#include "relays/resonrelay.h"

void CtarvelDlg::RelayNavToReson() {
    if (!m_pReson || !m_pKearfott)
        return;
    RelayNavRecords(*m_pReson, m_pKearfott->m_nav);
}

void CtarvelDlg::SendRockPose() {
    if (!m_pRockSock || !m_pKearfott)
        return;
    const bool bWasReady = m_pRockSock->IsReady();
    const bool bWasFailing = m_pRockSock->IsSendFailing();
    const int sent = SendPoseLine(*m_pRockSock, m_pKearfott->m_nav, m_depth, m_bResetOrigin);
    if (!bWasReady)
        return;
    if (m_pRockSock->IsSendFailing()) {
        // The reason of the last failed send, kept by the socket: the sends that went out
        // since (the peer back, the run of failures not yet over) have no error of their own.
        const std::string why =
            "pose lines are refused: " + std::string(std::strerror(m_pRockSock->LastSendError()));
        m_rockHealth.Failed(Now(), why);
        if (!bWasFailing)
            DiagErr("tarvel: robotics peer %s: %s\n", m_pRockSock->Peer().c_str(), why.c_str());
    } else if (sent > 0) {
        m_rockHealth.Delivered(Now());
    }
}

// The CTD values are the last record's, fresh or not; before the first record they are 0.
void CtarvelDlg::Send3DatDepth() {
    if (!m_p3DatDepthSock || !m_p3DatDepthSock->IsReady())
        return;
    errno = 0;
    if (Send3DatDepthMsg(*m_p3DatDepthSock, m_ctd[0], m_salinity, m_depth) > 0) {
        m_3DatDepthHealth.Delivered(Now());
        return;
    }
    // A failed send has closed the socket: the unit is gone, or cannot keep up.
    const std::string why = errno != 0 ? std::strerror(errno) : "it took only part of a message";
    m_lidarLink.Lost(Now(), "a message could not be sent: " + why);
}

void CtarvelDlg::NoteSonarSends(CLinkHealth::Clock::time_point now) {
    if (!m_pReson || !m_pReson->IsReady())
        return;
    if (m_pReson->IsSendFailing()) {
        const std::string why = std::string("records are refused by the sonar host: ") +
                                std::strerror(m_pReson->LastSendError());
        m_resonHealth.Failed(now, why);
        // Once for a run of refused records, as the socket's own "SS:" line.
        if (!m_bSonarRefusalSaid)
            DiagErr("tarvel: sonar host %s: %s\n", m_pReson->Peer().c_str(), why.c_str());
        m_bSonarRefusalSaid = true;
    } else if (m_pReson->Sent() > m_resonSent) {
        m_resonHealth.Delivered(now, m_pReson->Sent() - m_resonSent);
    }
    if (!m_pReson->IsSendFailing())
        m_bSonarRefusalSaid = false;
    m_resonSent = m_pReson->Sent();
}
