// CLoopbackPeer: a sensor's TCP server on 127.0.0.1 at an ephemeral port, with a CNetSocket
// client connected to it as the console connects its depth and CTD feeds (non-blocking,
// receive time-out 1 ms). For tests and measurements; a broken loopback aborts.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "comm/netsocket.h"

class CLoopbackPeer {
public:
    CLoopbackPeer() {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            listen(listener, 1) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            std::abort();
        m_client.OpenStreamClient(ntohs(addr.sin_port), "127.0.0.1", AF_INET);
        m_peer = accept(listener, nullptr, nullptr);
        close(listener);
        if (!m_client.IsReady() || m_peer < 0)
            std::abort();
        m_client.SetTimeout(SO_RCVTIMEO, 0, 1000);
    }
    ~CLoopbackPeer() { Close(); }
    CLoopbackPeer(const CLoopbackPeer&) = delete;
    CLoopbackPeer& operator=(const CLoopbackPeer&) = delete;

    CNetSocket& Client() { return m_client; }

    // Sends the bytes and returns once all of them are queued at the client.
    void Send(const std::string& bytes) {
        const int before = Queued();
        if (send(m_peer, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(bytes.size()))
            std::abort();
        WaitFor([&] { return Queued() >= before + static_cast<int>(bytes.size()); });
    }
    // Closes the peer's end and returns once the client can see it.
    void Close() {
        if (m_peer < 0)
            return;
        close(m_peer);
        m_peer = -1;
        WaitFor([&] {
            pollfd pfd{m_client.Handle(), POLLRDHUP, 0};
            return poll(&pfd, 1, 0) == 1;
        });
    }

private:
    int Queued() {
        int n = 0;
        ioctl(m_client.Handle(), FIONREAD, &n);
        return n;
    }
    // Waits for the condition, giving up after 5 s so that a broken peer fails the test.
    template <class Condition>
    static void WaitFor(Condition condition) {
        for (int i = 0; i < 5000 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    CNetSocket m_client;
    int m_peer = -1;
};
