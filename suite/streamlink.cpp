#include "suite/streamlink.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "comm/diagout.h"

CStreamLink::CStreamLink(const char* name, CLinkHealth& health, IReactor& reactor, NowFn now,
                         std::function<void()> onReady, std::function<void()> onReadable)
    : m_name(name),
      m_health(health),
      m_reactor(reactor),
      m_now(std::move(now)),
      m_onReady(std::move(onReady)),
      m_onReadable(std::move(onReadable)) {}

CStreamLink::~CStreamLink() {
    StopWatching();
}

std::string CStreamLink::Where() const {
    return std::string(m_name) + " " + m_address + ":" + std::to_string(m_port);
}

void CStreamLink::Open(const std::string& address, int port, Clock::time_point now) {
    // The replaced connection closes first: a peer that serves one client at a time
    // accepts the new one only then.
    StopWatching();
    m_pSock.reset();
    m_address = address;
    m_port = port;
    m_bLost = false;
    m_bWaiting = false;
    m_retryMs = kFirstRetryMs;
    BeginConnect(now, false);
}

void CStreamLink::BeginConnect(Clock::time_point now, bool bQuiet) {
    StopWatching();
    m_pSock = std::make_unique<CNetSocket>();
    m_pSock->SetQuietConnect(bQuiet);
    m_health.Connecting(now);
    const IoResult begun = m_pSock->BeginStreamClient(m_port, m_address.c_str(), AF_INET);
    if (begun.status == EIo::Ok) {
        Connected(now);
        return;
    }
    if (begun.status != EIo::WouldBlock) {
        ConnectFailed(now, begun.error);
        return;
    }
    // On loopback the connection is as a rule made before connect() returns; a look
    // that does not wait saves a trip round the event loop.
    pollfd writable{m_pSock->Handle(), POLLOUT, 0};
    if (poll(&writable, 1, 0) == 1) {
        EndConnect(now, false);
        return;
    }
    m_bConnecting = true;
    m_connectDeadline = now + std::chrono::milliseconds(kConnectBoundMs);
    m_pWatch = m_reactor.Watch(m_pSock->Handle(), IReactor::EReadiness::Writable,
                               [this] { EndConnect(m_now(), false); });
}

void CStreamLink::EndConnect(Clock::time_point now, bool bTimedOut) {
    m_bConnecting = false;
    StopWatching();
    const IoResult finished = m_pSock->FinishStreamClient(bTimedOut);
    if (finished.IsOk()) {
        Connected(now);
    } else {
        ConnectFailed(now, finished.error);
    }
}

void CStreamLink::Connected(Clock::time_point now) {
    m_bConnecting = false;
    m_pSock->SetQuietConnect(false);
    m_health.Opened(now);
    if (m_bWaiting) {
        // A link that never worked and was tried again in the background: said once.
        DiagErr("tarvel: %s is connected\n", Where().c_str());
        m_bWaiting = false;
    } else if (m_bLost) {
        m_health.Reconnected();
        DiagErr("tarvel: %s is back\n", Where().c_str());
        m_bLost = false;
    }
    m_retryMs = kFirstRetryMs;
    m_pWatch = m_reactor.Watch(m_pSock->Handle(), IReactor::EReadiness::Readable, m_onReadable);
    m_onReady();
}

void CStreamLink::ConnectFailed(Clock::time_point now, int error) {
    m_bConnecting = false;
    const std::string why = std::strerror(error);
    if (m_bLost || m_bWaiting) {
        // Still away: the loss or the failed press was said, and the error is in the
        // status. A link that never worked stays "connecting" meanwhile.
        m_health.Failed(now, m_bWaiting ? "connect to " + Where() + " failed: " + why : why);
        if (m_bWaiting)
            m_health.Connecting(now);
        ScheduleRetry(now);
        return;
    }
    // A press that failed: the button stays red if the link never worked, turns amber if
    // it did, and the tool tip says why; the endpoint printed its "SS:" lines, which name
    // neither the link nor the peer, so one line on standard error says both.
    m_health.Failed(now, "connect to " + Where() + " failed: " + why);
    DiagErr("tarvel: %s: cannot connect: %s\n", Where().c_str(), why.c_str());
    // With reconnecting on, a link that has never worked is tried again as a lost one is:
    // a console started before its instruments opens them once they are there.
    if (m_bReconnect && !m_health.WasEverOpen()) {
        DiagErr("tarvel: %s: trying again in the background\n", Where().c_str());
        m_bWaiting = true;
        m_health.Connecting(now);
        m_retryMs = kFirstRetryMs;
        ScheduleRetry(now);
    }
}

void CStreamLink::ScheduleRetry(Clock::time_point now) {
    m_pSock.reset();
    m_nextTry = now + std::chrono::milliseconds(m_retryMs);
    m_retryMs = std::min(2 * m_retryMs, kLongestRetryMs);
}

void CStreamLink::Lost(Clock::time_point now, const std::string& why) {
    StopWatching();
    m_health.Failed(now, why);
    if (!m_bReconnect) {
        // As the link always was: once open, never closed by the console.
        DiagErr("tarvel: %s lost: %s; not reconnecting (reconnect is off)\n", Where().c_str(),
                why.c_str());
        return;
    }
    DiagErr("tarvel: %s lost: %s; reconnecting\n", Where().c_str(), why.c_str());
    m_pSock.reset();
    m_bLost = true;
    m_retryMs = kFirstRetryMs;
    m_nextTry = now + std::chrono::milliseconds(m_retryMs);
    m_retryMs *= 2;
}

void CStreamLink::OnTick(Clock::time_point now) {
    if (m_bConnecting && now >= m_connectDeadline) {
        EndConnect(now, true);
        return;
    }
    if ((m_bLost || m_bWaiting) && !m_bConnecting && now >= m_nextTry) {
        BeginConnect(now, true);
    }
}

int CStreamLink::Receive(char* buf, int size, std::string& why) {
    IoResult got;
    const int n = m_pSock->Receive(buf, size, &got);
    switch (got.status) {
        case EIo::Ok:
            return n;
        case EIo::WouldBlock:
            return 0;
        case EIo::Closed:
        case EIo::Failed:
            break;
    }
    why = got.error != 0 ? std::strerror(got.error) : "the peer closed the connection";
    return -1;
}
