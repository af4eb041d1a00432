/*
 * Binds one non-blocking UDP socket and hands out its datagrams, one per call.
 */
#include "sim/udpreceiver.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "comm/ipv4.h"

bool CUdpReceiver::Bind(const std::string& address, int port, std::string& error) {
    sockaddr_in sa;
    if (!ParseIpv4SocketAddress(address, static_cast<uint16_t>(port), &sa)) {
        error = address + ": not a dotted IPv4 address";
        return false;
    }
    m_fd.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!m_fd.IsValid() || ::bind(m_fd.Get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        // The text is built before Reset, because closing the socket may change errno.
        error = "UDP " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        m_fd.Reset();
        return false;
    }
    return true;
}

int CUdpReceiver::Port() const {
    return BoundIpv4Port(m_fd.Get());
}

ssize_t CUdpReceiver::Receive(void* buf, size_t n) {
    // A datagram longer than n loses its tail. 0 is a valid length, so callers must test for a
    // negative result.
    const ssize_t r = ::recv(m_fd.Get(), buf, n, MSG_DONTWAIT);
    return r >= 0 ? r : -1;
}
