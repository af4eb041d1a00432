/*
 * Receives lidar messages from one TCP client, counts them, keeps the latest and records them with
 * the loop's time. Bytes pass from the server through m_reader, whose partial state belongs to one
 * connection.
 */
#include "sim/lidarpeer.h"

#include <poll.h>

#include <cstdint>

CLidarPeer::CLidarPeer(CEventLoop& loop, CTcpServer& server, CSimRecorder& recorder,
                       SimCounters& counters)
    : m_loop(loop), m_server(server), m_recorder(recorder), m_counters(counters) {
    m_loop.Watch(m_server.ListenFd(), POLLIN, [this](short) { OnAccept(); });
}

void CLidarPeer::DropClient() {
    if (!m_server.HasClient())
        return;
    m_loop.Unwatch(m_server.ClientFd());
    m_server.DropClient();
    m_reader.Reset();
}

void CLidarPeer::OnAccept() {
    const int old = m_server.ClientFd();
    if (!m_server.Accept())
        return;
    if (old >= 0)
        m_loop.Unwatch(old);
    // Otherwise the old client's unfinished message would run into the new client's first bytes.
    m_reader.Reset();
    ++m_counters.lidarClients;
    m_loop.Watch(m_server.ClientFd(), POLLIN, [this](short) { OnReadable(); });
}

void CLidarPeer::OnReadable() {
    const int fd = m_server.ClientFd();
    uint8_t buf[1024];
    ssize_t n;
    while ((n = m_server.Receive(buf, sizeof buf)) > 0) m_reader.Feed(buf, static_cast<size_t>(n));
    if (n < 0)
        m_loop.Unwatch(fd);
    // Messages are taken even after a failed receive, so those that came whole before the
    // connection ended still count.
    LidarMsg m;
    while (m_reader.Next(m)) {
        ++m_counters.lidarMsgs;
        m_counters.lastLidar = m;
        m_recorder.Lidar(m_loop.Now(), m);
    }
    m_counters.lidarBadBytes = m_reader.SkippedBytes();
}
