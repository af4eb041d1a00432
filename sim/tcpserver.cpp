/*
 * Holds a listening socket, at most one client and the bytes that client has not yet taken. Listen
 * comes first, then Accept; Send and Receive act on the current client and drop it on failure. The
 * pending bytes belong to one client, so they are cleared whenever it changes.
 */
#include "sim/tcpserver.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "comm/ipv4.h"

namespace {
constexpr size_t kMaxPending = 1 << 20;
}

bool CTcpServer::Listen(const std::string& address, int port, std::string& error) {
    sockaddr_in sa;
    if (!ParseIpv4SocketAddress(address, static_cast<uint16_t>(port), &sa)) {
        error = address + ": not a dotted IPv4 address";
        return false;
    }
    m_listen.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // Lets a restarted program bind the port while old connections are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(m_listen.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (!m_listen.IsValid() ||
        ::bind(m_listen.Get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(m_listen.Get(), 4) != 0) {
        error = "TCP " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        m_listen.Reset();
        return false;
    }
    return true;
}

int CTcpServer::Port() const {
    return BoundIpv4Port(m_listen.Get());
}

bool CTcpServer::Accept() {
    const int fd = ::accept4(m_listen.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    m_client.Reset(fd);
    m_pending.clear();
    ++m_accepted;
    return true;
}

CFd CTcpServer::TakeClient() {
    m_pending.clear();
    return std::move(m_client);
}

void CTcpServer::DropClient() {
    m_client.Reset();
    m_pending.clear();
}

bool CTcpServer::Send(const void* bytes, size_t n) {
    if (!m_client.IsValid())
        return false;
    const char* p = static_cast<const char*>(bytes);
    // New bytes go behind the unsent ones to keep the stream in order. MSG_NOSIGNAL turns a
    // vanished client into an error instead of a SIGPIPE.
    m_pending.insert(m_pending.end(), p, p + n);
    const ssize_t w =
        ::send(m_client.Get(), m_pending.data(), m_pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        DropClient();
        return false;
    }
    // If the socket takes 60 of 100 bytes, the other 40 wait for the next Send.
    if (w > 0)
        m_pending.erase(m_pending.begin(), m_pending.begin() + w);
    if (m_pending.size() > kMaxPending) {
        DropClient();
        return false;
    }
    return true;
}

ssize_t CTcpServer::Receive(void* buf, size_t n) {
    if (!m_client.IsValid())
        return -1;
    const ssize_t r = ::recv(m_client.Get(), buf, n, MSG_DONTWAIT);
    if (r > 0)
        return r;
    // A result of 0 from recv means the client closed, so it falls through to the drop. The buffer
    // size must not be 0, which would look the same.
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    DropClient();
    return -1;
}
