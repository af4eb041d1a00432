#include "comm/netsocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "comm/diagout.h"

namespace {

// Waits for a non-blocking connect on `fd` to finish, at most `timeoutMs`.
// Returns 0 when connected, else the errno of the failure (ETIMEDOUT when it ran out).
int AwaitConnect(int fd, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLOUT, 0};
        const int rc = poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (rc > 0)
            break;
        if (rc == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
    int err = 0;
    socklen_t length = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &length) != 0)
        return errno;
    return err;
}

// connect() bounded by `timeoutMs`; the socket's blocking mode is as before afterwards.
// Returns 0 when connected, else the errno of the failure.
int ConnectWithin(int fd, const sockaddr_in& address, int timeoutMs) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return errno;
    int err = 0;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        err = errno == EINPROGRESS ? AwaitConnect(fd, timeoutMs) : errno;
    }
    fcntl(fd, F_SETFL, flags);
    return err;
}

}  // namespace

CNetSocket::CNetSocket()
    : m_bAttached(false),
      m_bOptionsSet(false),
      m_bAddressSet(false),
      m_bCreated(false),
      m_type(kStream),
      m_family(0),
      m_protocol(0),
      m_addressText{},
      m_address{},
      m_addressLength(sizeof(sockaddr_in)) {}

CNetSocket::~CNetSocket() {
    Close();
}

int CNetSocket::Create(int type, int family, int protocol) {
    // An endpoint is reopened in place (a link button pressed again): the socket it
    // held goes first, as by Close.
    if (m_socket.IsValid())
        Close();
    m_type = type;
    m_family = family;
    m_protocol = protocol;
    m_socket.Reset(socket(family, type | SOCK_CLOEXEC, protocol));
    m_bCreated = m_socket.IsValid();
    if (!m_bCreated)
        m_lastConnectError = errno;
    return m_socket.Get();
}

int CNetSocket::CreateDatagram() {
    return Create(kDatagram, AF_INET, IPPROTO_UDP);
}

int CNetSocket::CreateStream() {
    return Create(kStream, AF_INET, 0);
}

uint32_t CNetSocket::ParseAddress(const char* text) {
    if (text == nullptr)
        text = "";
    std::strncpy(m_addressText, text, sizeof m_addressText - 1);
    m_addressText[sizeof m_addressText - 1] = '\0';
    // Reads like sscanf("%d.%d.%d.%d") and stops where it would; strtol keeps an
    // out-of-range part defined (saturated), and the sum wraps in unsigned arithmetic.
    uint32_t parts[4] = {0, 0, 0, 0};
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.')
                break;
            ++p;
        }
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p)
            break;
        parts[i] = static_cast<uint32_t>(v);
        p = end;
    }
    return ((parts[0] * 256 + parts[1]) * 256 + parts[2]) * 256 + parts[3];
}

int CNetSocket::SetAddress(uint16_t port, uint32_t address, uint16_t family) {
    std::memset(&m_address, 0, sizeof m_address);
    m_address.sin_family = family;
    m_address.sin_port = htons(port);
    m_address.sin_addr.s_addr = htonl(address);
    m_addressLength = sizeof m_address;
    m_bAddressSet = true;
    return 0;
}

int CNetSocket::Attach() {
    int result = 0;
    if (!m_bCreated)
        result = -1;
    if (!m_bAddressSet)
        result = -2;
    if (result < 0)
        return result;
    const int err = ConnectWithin(m_socket.Get(), m_address, m_connectTimeoutMs);
    if (err != 0) {
        DiagOut("SS: Error, attach to IP address and port failed (errno=%d).\n", err);
        Close();
        m_lastConnectError = err;
        errno = err;
        return -3;
    }
    m_bAttached = true;
    return 0;
}

int CNetSocket::OpenStreamClient(int port, const char* address, int family) {
    return OpenStreamClient(port, ParseAddress(address), family);
}

int CNetSocket::OpenStreamClient(int port, uint32_t address, int family) {
    if (BeginStreamClient(port, address, family) == 1) {
        const int err = AwaitConnect(m_socket.Get(), m_connectTimeoutMs);
        if (err == 0)
            FinishStreamClient(false);
        else
            FailConnect(err);
    }
    return m_socket.Get();
}

int CNetSocket::BeginStreamClient(int port, const char* address, int family) {
    return BeginStreamClient(port, ParseAddress(address), family);
}

int CNetSocket::BeginStreamClient(int port, uint32_t address, int family) {
    CreateStream();
    SetAddress(static_cast<uint16_t>(port), address, static_cast<uint16_t>(family));
    if (!m_bCreated) {
        // No socket to connect: there is no connect error to print.
        if (!m_bQuietConnect)
            DiagOut("SS: Attach failed to client stream!\n");
        return -3;
    }
    const int flags = fcntl(m_socket.Get(), F_GETFL);
    if (flags < 0 || fcntl(m_socket.Get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return FailConnect(errno);
    if (connect(m_socket.Get(), reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) ==
        0) {
        m_bAttached = true;
        return 0;
    }
    if (errno == EINPROGRESS)
        return 1;
    return FailConnect(errno);
}

int CNetSocket::FinishStreamClient(bool bTimedOut) {
    if (!m_socket.IsValid())
        return -3;
    if (bTimedOut)
        return FailConnect(ETIMEDOUT);
    int err = 0;
    socklen_t length = sizeof err;
    if (getsockopt(m_socket.Get(), SOL_SOCKET, SO_ERROR, &err, &length) != 0)
        err = errno;
    if (err != 0)
        return FailConnect(err);
    m_bAttached = true;
    return 0;
}

int CNetSocket::FailConnect(int err) {
    if (!m_bQuietConnect) {
        DiagOut("SS: Error, attach to IP address and port failed (errno=%d).\n", err);
        DiagOut("SS: Attach failed to client stream!\n");
    }
    Close();
    m_lastConnectError = err;
    errno = err;
    return -3;
}

int CNetSocket::OpenDatagramClient(int port, const char* address, int family) {
    return OpenDatagramClient(port, ParseAddress(address), family);
}

int CNetSocket::OpenDatagramClient(int port, uint32_t address, int family) {
    if (CreateDatagram() < 0)
        return -1;
    if (EnableBroadcast() < 0)
        return -1;
    // Errors the network reports back (a peer whose port is closed) then fail the next
    // send, so that a datagram link that is not working is seen.
    const int on = 1;
    setsockopt(m_socket.Get(), IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    SetAddress(static_cast<uint16_t>(port), address, static_cast<uint16_t>(family));
    // Connected to its one peer, the sender takes no datagram from anyone else (it never
    // reads, and a stranger's would only fill its queue). Sending to no route yet (a
    // network still coming up) fails the connect: the sender is ready all the same and
    // tries again with each send, which fails until then, as an unconnected one would.
    ConnectDatagram();
    return 0;
}

int CNetSocket::ConnectDatagram() {
    if (connect(m_socket.Get(), reinterpret_cast<const sockaddr*>(&m_address),
                static_cast<socklen_t>(m_addressLength)) != 0) {
        m_lastConnectError = errno;
        return m_lastConnectError;
    }
    m_bAttached = true;
    return 0;
}

int CNetSocket::SendTo(const void* bytes, int length, int flags) {
    if (!IsReady() || length < 0)
        return -1;
    // The datagram's bytes and destination are the same connected or not; a connected
    // socket is sent on without naming the peer again.
    int err = m_type == kDatagram && !m_bAttached ? ConnectDatagram() : 0;
    ssize_t sent = -1;
    if (err == 0) {
        sent = m_bAttached
                   ? send(m_socket.Get(), bytes, static_cast<size_t>(length), flags | MSG_NOSIGNAL)
                   : sendto(m_socket.Get(), bytes, static_cast<size_t>(length),
                            flags | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&m_address),
                            static_cast<socklen_t>(m_addressLength));
        if (sent < 0)
            err = errno;
    }
    if (sent < 0) {
        m_lastSendError = err;
        // A peer that has gone refuses datagram after datagram: said once per run of
        // failures, not once a datagram.
        if (!m_bSendFailing) {
            errno = err;
            DiagPerror("SS");  // "SS: <reason>"
        }
        m_bSendFailing = true;
        m_sendsSinceFailure = 0;
        errno = err;
        return -1;
    }
    if (m_bSendFailing && ++m_sendsSinceFailure >= kSendsToRecover)
        m_bSendFailing = false;
    return static_cast<int>(sent);
}

int CNetSocket::Send(const void* bytes, int length, int socket, int flags) {
    if (!IsReady() || length < 0)
        return -1;
    const ssize_t sent = send(socket < 0 ? m_socket.Get() : socket, bytes,
                              static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    if (sent < 0) {
        m_lastSendError = errno;
        Close();
        errno = m_lastSendError;
        return -1;
    }
    return static_cast<int>(sent);
}

int CNetSocket::Receive(void* buf, int size) {
    if (size < 0)
        return -1;
    const ssize_t n = recv(m_socket.Get(), buf, static_cast<size_t>(size), 0);
    return n < 0 ? -1 : static_cast<int>(n);
}

int CNetSocket::SetOption(int level, int name, const void* value, int length) {
    if (!m_bCreated) {
        m_bOptionsSet = false;
        return -1;
    }
    const int rc = setsockopt(m_socket.Get(), level, name, value, static_cast<socklen_t>(length));
    if (rc != 0) {
        m_lastConnectError = errno;
        Close();
        errno = m_lastConnectError;
        return rc;
    }
    m_bOptionsSet = true;
    return rc;
}

int CNetSocket::EnableBroadcast() {
    const int32_t on = 1;
    return SetOption(SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
}

int CNetSocket::SetTimeout(int option, int seconds, int microseconds) {
    if (option != SO_SNDTIMEO && option != SO_RCVTIMEO)
        return -1;
    // The kernel refuses a microsecond field outside 0..999999, so the sum is carried.
    const long long total = static_cast<long long>(seconds) * 1000000 + microseconds;
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(total / 1000000);
    tv.tv_usec = static_cast<suseconds_t>(total % 1000000);
    if (tv.tv_usec < 0) {
        tv.tv_sec -= 1;
        tv.tv_usec += 1000000;
    }
    return SetOption(SOL_SOCKET, option, &tv, sizeof tv);
}

std::string CNetSocket::Peer() const {
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &m_address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(m_address.sin_port));
}

bool CNetSocket::IsReady() const {
    switch (m_type) {
        case kStream:
            return m_bCreated && m_bAddressSet && m_bAttached;
        case kDatagram:
            return m_bCreated && m_bAddressSet && m_bOptionsSet;
        default:
            return false;
    }
}

int CNetSocket::Close() {
    m_bSendFailing = false;
    m_sendsSinceFailure = 0;
    m_bAttached = false;
    m_bOptionsSet = false;
    m_bAddressSet = false;
    m_bCreated = false;
    m_type = kStream;
    m_family = 0;
    m_protocol = 0;
    if (!m_socket.IsValid())
        return -1;
    return m_socket.Close() == 0 ? 0 : -1;
}
