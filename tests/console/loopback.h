// Peers for the console's tests. The shared helpers, the descriptor owner and the
// pseudo-terminals come from tests/peers/loopback.h. The TCP listener and UDP receiver
// below are to give way to the shared ones over the simulator's sockets
// (tests/peers/servers.h, same names and calls) once these tests link tarvel_sim_peers.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/peers/loopback.h"

namespace testpeer {

// Port 0 picks an ephemeral port.
class CTcpListener {
public:
    CTcpListener(const std::string& address, int port)
        : m_fd(BoundSocket(SOCK_STREAM, address, port)) {
        listen(m_fd.Get(), 4);
    }
    int Port() const { return BoundPort(m_fd.Get()); }
    // The next connection; an invalid CFd when none came within the guard.
    CFd Accept() {
        if (!WaitReadable(m_fd.Get()))
            return CFd();
        return CFd(accept(m_fd.Get(), nullptr, nullptr));
    }

private:
    CFd m_fd;
};

class CUdpReceiver {
public:
    CUdpReceiver(const std::string& address, int port)
        : m_fd(BoundSocket(SOCK_DGRAM, address, port)) {}
    // The next datagram; empty when none came within the guard.
    std::vector<uint8_t> Receive() {
        std::vector<uint8_t> out(2048);
        if (!WaitReadable(m_fd.Get()))
            return {};
        ssize_t got = recv(m_fd.Get(), out.data(), out.size(), 0);
        out.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return out;
    }

private:
    CFd m_fd;
};

}  // namespace testpeer
