/*
 * Sends made lines to a TCP client at a timer's pace. The loop's callbacks hold this object's
 * address and are not removed here, so it must stay in place as long as the loop runs.
 */
#include "sim/feedserver.h"

#include <poll.h>

CFeedServer::CFeedServer(CEventLoop& loop, CTcpServer& server, double hz, double phase,
                         LineFn makeLine, SentFn onSent, long& clients)
    : m_loop(loop),
      m_server(server),
      m_makeLine(std::move(makeLine)),
      m_onSent(std::move(onSent)),
      m_clients(clients) {
    m_loop.Watch(m_server.ListenFd(), POLLIN, [this](short) { OnAccept(); });
    m_loop.AddTimer(phase, 1.0 / hz, [this](double t) {
        if (!m_server.HasClient())
            return;
        // Taken before Send, so the right watch can be removed if sending fails and the client is
        // lost.
        const int fd = m_server.ClientFd();
        const std::string line = m_makeLine(t);
        if (m_server.Send(line.data(), line.size())) {
            m_onSent(t);
        } else {
            m_loop.Unwatch(fd);
        }
    });
}

void CFeedServer::DropClient() {
    if (!m_server.HasClient())
        return;
    m_loop.Unwatch(m_server.ClientFd());
    m_server.DropClient();
}

void CFeedServer::OnAccept() {
    const int old = m_server.ClientFd();
    if (!m_server.Accept())
        return;
    // Before the new watch is set: were the descriptor number reused, removing the old one later
    // would remove the new.
    if (old >= 0)
        m_loop.Unwatch(old);
    ++m_clients;
    m_loop.Watch(m_server.ClientFd(), POLLIN, [this](short) { OnClientReadable(); });
}

void CFeedServer::OnClientReadable() {
    const int fd = m_server.ClientFd();
    char sink[256];
    ssize_t n;
    while ((n = m_server.Receive(sink, sizeof sink)) > 0) {
    }
    if (n < 0)
        m_loop.Unwatch(fd);
}
