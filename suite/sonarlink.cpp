/*
 * Holds one datagram sender, replaced on each press, and turns what it reports into link health.
 * Records go straight to the sender; NoteSends later compares its running total with the last one
 * seen. While the socket is not open, OnTick retries until it opens or the sender gives up.
 */
#include "suite/sonarlink.h"

#include <cstring>

#include "comm/diagout.h"
#include "relays/resonrelay.h"
#include "suite/linktable.h"

CSonarLink::CSonarLink(NowFn now)
    : m_now(std::move(now)), m_health(LinkFacts(ELink::Sonar).units, false) {}

void CSonarLink::Open(const std::string& address) {
    const auto now = m_now();
    m_pClient.reset();
    m_pClient = std::make_unique<CResonClient>(address.c_str());
    // The count belongs to the replaced sender; kept, it would hide the new one's first records.
    m_sent = 0;
    m_bRefusalSaid = false;
    if (m_pClient->IsReady()) {
        m_health.Opened(now);
    } else {
        m_health.Connecting(now);
        m_nextTry = now + std::chrono::milliseconds(CResonClient::kRetryWaitMs);
    }
}

void CSonarLink::RelayNav(const NavData& nav) {
    if (m_pClient)
        RelayNavRecords(*m_pClient, nav);
}

void CSonarLink::SendDepth(double depth) {
    if (m_pClient)
        SendResonDepth(*m_pClient, depth);
}

void CSonarLink::NoteSends(Clock::time_point now) {
    if (!m_pClient || !m_pClient->IsReady())
        return;
    if (m_pClient->IsSendFailing()) {
        const std::string why = std::string("records are refused by the sonar host: ") +
                                std::strerror(m_pClient->LastSendError());
        m_health.Failed(now, why);
        // Once for a run of refused records, as the socket's own "SS:" line.
        if (!m_bRefusalSaid)
            DiagErr("tarvel: sonar host %s: %s\n", m_pClient->Peer().c_str(), why.c_str());
        m_bRefusalSaid = true;
    } else {
        // With 40 counted and Sent() at 43, three are delivered; an unchanged total reports
        // nothing.
        if (m_pClient->Sent() > m_sent)
            m_health.Delivered(now, m_pClient->Sent() - m_sent);
        m_bRefusalSaid = false;
    }
    // Taken after a refusal too, so records sent in that interval are not credited at a later
    // look.
    m_sent = m_pClient->Sent();
}

bool CSonarLink::WantsTicks() const {
    return m_pClient && !m_pClient->IsReady() && !m_pClient->HasGivenUp();
}

void CSonarLink::OnTick(Clock::time_point now) {
    if (!WantsTicks() || now < m_nextTry)
        return;
    m_nextTry = now + std::chrono::milliseconds(CResonClient::kRetryWaitMs);
    if (m_pClient->RetryOpen()) {
        m_health.Opened(now);
    } else if (m_pClient->HasGivenUp()) {
        // Once HasGivenUp() holds, WantsTicks() is false, so later ticks stop before repeating
        // this.
        const std::string why = std::string("no datagram socket could be opened: ") +
                                std::strerror(m_pClient->LastOpenError());
        m_health.Failed(now, why);
        DiagOut("tarvel: Reson IP: no datagram socket could be opened\n");
        DiagErr("tarvel: sonar host %s: %s\n", m_pClient->Peer().c_str(), why.c_str());
    }
}
