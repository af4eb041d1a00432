// Loopback peers for the relay tests: a UDP receiver and a TCP server on 127.0.0.1,
// each on an ephemeral port. Reads wait at most kPatienceMs for data that should come;
// that bound only keeps a broken test from hanging, it is never what a test checks.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace loopback {

constexpr int kPatienceMs = 5000;

inline uint16_t BindLoopback(int fd) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return 0;
    socklen_t length = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    return ntohs(addr.sin_port);
}

inline bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, kPatienceMs) == 1;
}

class CUdpReceiver {
public:
    CUdpReceiver() : m_fd(socket(AF_INET, SOCK_DGRAM, 0)), m_port(BindLoopback(m_fd)) {}
    ~CUdpReceiver() { close(m_fd); }
    CUdpReceiver(const CUdpReceiver&) = delete;
    CUdpReceiver& operator=(const CUdpReceiver&) = delete;

    uint16_t Port() const { return m_port; }

    // The next datagram whole; empty when none came.
    std::vector<uint8_t> Next() {
        std::vector<uint8_t> datagram(65536);
        if (!Readable(m_fd))
            return {};
        const ssize_t n = recv(m_fd, datagram.data(), datagram.size(), 0);
        datagram.resize(n < 0 ? 0 : n);
        return datagram;
    }

private:
    int m_fd;
    uint16_t m_port;
};

class CTcpServer {
public:
    CTcpServer() : m_fd(socket(AF_INET, SOCK_STREAM, 0)), m_port(BindLoopback(m_fd)) {
        listen(m_fd, 1);
    }
    ~CTcpServer() {
        if (m_peer >= 0)
            close(m_peer);
        close(m_fd);
    }
    CTcpServer(const CTcpServer&) = delete;
    CTcpServer& operator=(const CTcpServer&) = delete;

    uint16_t Port() const { return m_port; }
    bool Accept() {
        if (!Readable(m_fd))
            return false;
        m_peer = accept(m_fd, nullptr, nullptr);
        return m_peer >= 0;
    }

    // Exactly `count` bytes, or fewer when the stream stops delivering.
    std::vector<uint8_t> Read(size_t count) {
        std::vector<uint8_t> bytes(count);
        size_t got = 0;
        while (got < count && Readable(m_peer)) {
            const ssize_t n = recv(m_peer, bytes.data() + got, count - got, 0);
            if (n <= 0)
                break;
            got += n;
        }
        bytes.resize(got);
        return bytes;
    }

    // Closes the accepted connection with a reset, so the client's next send fails.
    void Abort() {
        linger hard{1, 0};
        setsockopt(m_peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        close(m_peer);
        m_peer = -1;
    }

private:
    int m_fd;
    uint16_t m_port;
    int m_peer = -1;
};

}  // namespace loopback
