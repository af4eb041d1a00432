#include "console/streamlink.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "comm/diagout.h"

CStreamLink::CStreamLink(const char* name, std::unique_ptr<CNetSocket>& rpSock, CLinkHealth& health,
                         NowFn now, std::function<void()> onReady, std::function<void()> onReadable)
    : m_name(name),
      m_rpSock(rpSock),
      m_health(health),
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
    m_rpSock.reset();
    m_address = address;
    m_port = port;
    m_bLost = false;
    m_retryMs = kFirstRetryMs;
    m_tries = 0;
    BeginConnect(now, false);
}

void CStreamLink::BeginConnect(Clock::time_point now, bool bQuiet) {
    StopWatching();
    m_rpSock = std::make_unique<CNetSocket>();
    m_rpSock->SetQuietConnect(bQuiet);
    m_health.Connecting(now);
    const int begun = m_rpSock->BeginStreamClient(m_port, m_address.c_str(), AF_INET);
    if (begun == 0) {
        Connected(now);
        return;
    }
    if (begun < 0) {
        ConnectFailed(now);
        return;
    }
    // On loopback the connection is as a rule made before connect() returns; a look
    // that does not wait saves a trip round the event loop.
    pollfd writable{m_rpSock->Handle(), POLLOUT, 0};
    if (poll(&writable, 1, 0) == 1) {
        EndConnect(now, false);
        return;
    }
    m_bConnecting = true;
    m_connectDeadline = now + std::chrono::milliseconds(kConnectBoundMs);
    m_pWatch = std::make_unique<CReadinessWatcher>(m_rpSock->Handle(), CReadinessWatcher::kWritable,
                                                   [this] { EndConnect(m_now(), false); });
}

void CStreamLink::EndConnect(Clock::time_point now, bool bTimedOut) {
    m_bConnecting = false;
    StopWatching();
    if (m_rpSock->FinishStreamClient(bTimedOut) == 0) {
        Connected(now);
    } else {
        ConnectFailed(now);
    }
}

void CStreamLink::Connected(Clock::time_point now) {
    m_bConnecting = false;
    m_rpSock->SetQuietConnect(false);
    m_health.Opened(now);
    if (m_bLost) {
        m_health.Reconnected();
        DiagErr("tarvel: %s is back\n", Where().c_str());
        m_bLost = false;
    }
    m_retryMs = kFirstRetryMs;
    m_tries = 0;
    m_pWatch = std::make_unique<CReadinessWatcher>(m_rpSock->Handle(), CReadinessWatcher::kReadable,
                                                   m_onReadable);
    m_onReady();
}

void CStreamLink::ConnectFailed(Clock::time_point now) {
    m_bConnecting = false;
    const std::string why = std::strerror(m_rpSock->LastConnectError());
    if (m_bLost) {
        // Still lost: the loss was said, and the error is in the status.
        m_health.Failed(now, why);
        m_nextTry = now + std::chrono::milliseconds(m_retryMs);
        m_retryMs = std::min(2 * m_retryMs, kLongestRetryMs);
        return;
    }
    // A press that failed: the button stays red if the link never worked, turns amber if
    // it did, and the tool tip says why; the endpoint printed its "SS:" lines, which name
    // neither the link nor the peer, so one line on standard error says both.
    m_health.Failed(now, "connect to " + Where() + " failed: " + why);
    DiagErr("tarvel: %s: cannot connect: %s\n", Where().c_str(), why.c_str());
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
    m_rpSock.reset();
    m_bLost = true;
    m_tries = 0;
    m_retryMs = kFirstRetryMs;
    m_nextTry = now + std::chrono::milliseconds(m_retryMs);
    m_retryMs *= 2;
}

void CStreamLink::OnTick(Clock::time_point now) {
    if (m_bConnecting && now >= m_connectDeadline) {
        EndConnect(now, true);
        return;
    }
    if (m_bLost && !m_bConnecting && now >= m_nextTry) {
        ++m_tries;
        BeginConnect(now, true);
    }
}
