// The peers the tests play: a TCP listener and a UDP receiver on a loopback address, over
// the simulator's own sockets (sim/tcpserver.h, sim/udpreceiver.h), so that the tests and
// the simulator listen and receive the same way. What the tests add is the wait, bounded
// by the guard. A test that uses them links tarvel_sim_peers.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/tcpserver.h"
#include "sim/udpreceiver.h"
#include "tests/peers/loopback.h"

namespace testpeer {

// Listens on address:port (0: an ephemeral port); the test takes the connections one by
// one and keeps each as long as it likes.
class CTcpListener {
public:
    CTcpListener(const std::string& address, int port) {
        std::string error;
        if (!m_server.Listen(address, port, error))
            throw std::runtime_error("cannot listen: " + error);
    }
    int Port() const { return m_server.Port(); }
    int Fd() const { return m_server.ListenFd(); }
    // The next connection, blocking as a test's own reads and writes expect; an invalid
    // CFd when none came within the guard.
    CFd Accept() {
        if (!WaitReadable(m_server.ListenFd()) || !m_server.Accept())
            return CFd();
        CFd connection = m_server.TakeClient();
        fcntl(connection.Get(), F_SETFL, fcntl(connection.Get(), F_GETFL) & ~O_NONBLOCK);
        return connection;
    }

private:
    ::CTcpServer m_server;
};

// Receives on address:port (0: an ephemeral port).
class CUdpReceiver {
public:
    CUdpReceiver(const std::string& address, int port) {
        std::string error;
        if (!m_socket.Bind(address, port, error))
            throw std::runtime_error("cannot bind: " + error);
    }
    int Port() const { return m_socket.Port(); }
    int Fd() const { return m_socket.Fd(); }
    // The next datagram whole; empty when none came within the guard.
    std::vector<uint8_t> Receive() {
        if (!WaitReadable(m_socket.Fd()))
            return {};
        std::vector<uint8_t> datagram(65536);
        const ssize_t n = m_socket.Receive(datagram.data(), datagram.size());
        datagram.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return datagram;
    }

private:
    ::CUdpReceiver m_socket;
};

}  // namespace testpeer
