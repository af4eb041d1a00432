#include "comm/netsocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "comm/diagout.h"
#include "comm/ipv4.h"

namespace {

// The outcome of a finished non-blocking connect on `fd`: 0 when connected, else the
// error number of the failure.
int ConnectOutcome(int fd) {
    int err = 0;
    socklen_t length = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &length) != 0)
        return errno;
    return err;
}

// Waits for a non-blocking connect on `fd` to finish, at most `timeoutMs`.
// Returns 0 when connected, else the error number of the failure (ETIMEDOUT when it ran
// out).
int AwaitConnect(int fd, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLOUT, 0};
        const int rc = poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (rc > 0)
            return ConnectOutcome(fd);
        if (rc == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
}

// connect() bounded by `timeoutMs`; the socket's blocking mode is as before afterwards.
// Returns 0 when connected, else the error number of the failure.
int ConnectWithin(int fd, const sockaddr_in& address, int timeoutMs) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return errno;
    int err = 0;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        err = errno == EINPROGRESS ? AwaitConnect(fd, timeoutMs) : errno;
    fcntl(fd, F_SETFL, flags);
    return err;
}

// Hands `result` to the caller that asked for it, and gives the operation's own return.
int Report(const IoResult& result, IoResult* pResult, int returned) {
    if (pResult != nullptr)
        *pResult = result;
    return returned;
}

}  // namespace

CNetSocket::CNetSocket()
    : m_bAttached(false),
      m_bOptionsSet(false),
      m_bAddressSet(false),
      m_bCreated(false),
      m_type(kStream),
      m_address{},
      m_addressLength(sizeof(sockaddr_in)) {}

CNetSocket::~CNetSocket() {
    Close();
}

int CNetSocket::Create(int type, int family, int protocol, IoResult* pResult) {
    // An endpoint is reopened in place (a link button pressed again): the socket it
    // held goes first, as by Close.
    if (m_socket.IsValid())
        Close();
    m_type = type;
    const int fd = socket(family, type | SOCK_CLOEXEC, protocol);
    const int err = fd < 0 ? errno : 0;
    m_socket.Reset(fd);
    m_bCreated = m_socket.IsValid();
    return Report(m_bCreated ? IoResult::Done() : IoResult::Fail(err), pResult, m_socket.Get());
}

int CNetSocket::CreateDatagram(IoResult* pResult) {
    return Create(kDatagram, AF_INET, IPPROTO_UDP, pResult);
}

int CNetSocket::CreateStream(IoResult* pResult) {
    return Create(kStream, AF_INET, 0, pResult);
}

uint32_t CNetSocket::ParseAddress(const char* text, bool* pbDotted) {
    uint32_t address = 0;
    const bool bDotted = text != nullptr && ParseDottedIpv4(text, &address);
    if (pbDotted != nullptr)
        *pbDotted = bDotted;
    return bDotted ? address : 0;
}

int CNetSocket::SetAddress(uint16_t port, uint32_t address, uint16_t family) {
    m_address = Ipv4SocketAddress(address, port);
    m_address.sin_family = family;
    m_addressLength = sizeof m_address;
    m_bAddressSet = true;
    return 0;
}

int CNetSocket::Attach(IoResult* pResult) {
    int result = 0;
    if (!m_bCreated)
        result = -1;
    if (!m_bAddressSet)
        result = -2;
    if (result < 0)
        return Report(IoResult::Fail(result == -1 ? EBADF : EDESTADDRREQ), pResult, result);
    const int err = ConnectWithin(m_socket.Get(), m_address, m_connectTimeoutMs);
    if (err != 0) {
        DiagOut("SS: Error, attach to IP address and port failed (errno=%d).\n", err);
        Close();
        return Report(IoResult::Fail(err), pResult, -3);
    }
    m_bAttached = true;
    return Report(IoResult::Done(), pResult, 0);
}

IoResult CNetSocket::BeginStreamClient(int port, const char* address, int family) {
    bool bDotted = false;
    const uint32_t parsed = ParseAddress(address, &bDotted);
    if (bDotted)
        return BeginStreamClient(port, parsed, family);
    // Nothing to connect to: whatever the endpoint held is closed, as after any connect
    // that failed.
    Close();
    if (!m_bQuietConnect)
        DiagOut("SS: Setting address for connected client stream failed!\n");
    return IoResult::Fail(EINVAL);
}

IoResult CNetSocket::BeginStreamClient(int port, uint32_t address, int family) {
    IoResult created;
    CreateStream(&created);
    SetAddress(static_cast<uint16_t>(port), address, static_cast<uint16_t>(family));
    if (!created.IsOk()) {
        // No socket to connect: there is no connect error to print.
        if (!m_bQuietConnect)
            DiagOut("SS: Attach failed to client stream!\n");
        return created;
    }
    const int flags = fcntl(m_socket.Get(), F_GETFL);
    if (flags < 0 || fcntl(m_socket.Get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return FailConnect(errno);
    if (connect(m_socket.Get(), reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) ==
        0) {
        m_bAttached = true;
        return IoResult::Done();
    }
    if (errno == EINPROGRESS)
        return IoResult::Pending();
    return FailConnect(errno);
}

IoResult CNetSocket::FinishStreamClient(bool bTimedOut) {
    if (!m_socket.IsValid())
        return IoResult::Fail(EBADF);
    const int err = bTimedOut ? ETIMEDOUT : ConnectOutcome(m_socket.Get());
    if (err != 0)
        return FailConnect(err);
    m_bAttached = true;
    return IoResult::Done();
}

IoResult CNetSocket::FailConnect(int err) {
    if (!m_bQuietConnect) {
        DiagOut("SS: Error, attach to IP address and port failed (errno=%d).\n", err);
        DiagOut("SS: Attach failed to client stream!\n");
    }
    Close();
    return IoResult::Fail(err);
}

int CNetSocket::OpenDatagramClient(int port, const char* address, int family, IoResult* pResult) {
    bool bDotted = false;
    const uint32_t parsed = ParseAddress(address, &bDotted);
    if (bDotted)
        return OpenDatagramClient(port, parsed, family, pResult);
    Close();
    return Report(IoResult::Fail(EINVAL), pResult, -1);
}

int CNetSocket::OpenDatagramClient(int port, uint32_t address, int family, IoResult* pResult) {
    IoResult made;
    if (CreateDatagram(&made) < 0 || EnableBroadcast(&made) < 0)
        return Report(made, pResult, -1);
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
    return Report(IoResult::Done(), pResult, 0);
}

int CNetSocket::ConnectDatagram() {
    if (connect(m_socket.Get(), reinterpret_cast<const sockaddr*>(&m_address),
                static_cast<socklen_t>(m_addressLength)) != 0)
        return errno;
    m_bAttached = true;
    return 0;
}

int CNetSocket::SendTo(const void* bytes, int length, int flags, IoResult* pResult) {
    if (!IsReady())
        return Report(IoResult::Fail(ENOTCONN), pResult, -1);
    if (length < 0)
        return Report(IoResult::Fail(EINVAL), pResult, -1);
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
    if (sent < 0)
        return Report(NoteSendFailed(err), pResult, -1);
    NoteSent();
    return Report(IoResult::Done(static_cast<int>(sent)), pResult, static_cast<int>(sent));
}

int CNetSocket::SendDatagrams(const iovec* datagrams, int count, IoResult* pResult) {
    if (!IsReady())
        return Report(IoResult::Fail(ENOTCONN), pResult, 0);
    if (count < 0 || count > kMaxDatagramsAtOnce)
        return Report(IoResult::Fail(EINVAL), pResult, 0);
    if (count == 1) {  // one datagram: the plain call
        IoResult result;
        const int sent =
            SendTo(datagrams[0].iov_base, static_cast<int>(datagrams[0].iov_len), 0, &result);
        return Report(result.IsOk() ? IoResult::Done() : result, pResult, sent < 0 ? 0 : 1);
    }
    if (const int err = m_type == kDatagram && !m_bAttached ? ConnectDatagram() : 0; err != 0)
        return Report(NoteSendFailed(err), pResult, 0);
    // Named to the peer only when not connected to it, as SendTo names it.
    mmsghdr messages[kMaxDatagramsAtOnce] = {};
    for (int i = 0; i < count; ++i) {
        messages[i].msg_hdr.msg_iov = const_cast<iovec*>(&datagrams[i]);
        messages[i].msg_hdr.msg_iovlen = 1;
        if (!m_bAttached) {
            messages[i].msg_hdr.msg_name = &m_address;
            messages[i].msg_hdr.msg_namelen = static_cast<socklen_t>(m_addressLength);
        }
    }
    IoResult result = IoResult::Done();
    int sent = 0;
    for (int next = 0; next < count;) {
        const int n = sendmmsg(m_socket.Get(), messages + next, static_cast<unsigned>(count - next),
                               MSG_NOSIGNAL);
        if (n > 0) {
            for (int i = 0; i < n; ++i) NoteSent();
            sent += n;
            next += n;
        } else {
            // The call reports the first datagram that failed; the ones after it are tried
            // again in the next call.
            result = NoteSendFailed(n < 0 ? errno : EIO);
            ++next;
        }
    }
    return Report(result, pResult, sent);
}

void CNetSocket::NoteSent() {
    if (m_bSendFailing && ++m_sendsSinceFailure >= kSendsToRecover)
        m_bSendFailing = false;
}

IoResult CNetSocket::NoteSendFailed(int err) {
    // A peer that has gone refuses datagram after datagram: said once per run of
    // failures, not once a datagram.
    if (!m_bSendFailing)
        DiagPerror("SS", err);  // "SS: <reason>"
    m_bSendFailing = true;
    m_sendsSinceFailure = 0;
    return IoResult::Fail(err);
}

int CNetSocket::Send(const void* bytes, int length, int socket, int flags, IoResult* pResult) {
    if (!IsReady())
        return Report(IoResult::Fail(ENOTCONN), pResult, -1);
    if (length < 0)
        return Report(IoResult::Fail(EINVAL), pResult, -1);
    const ssize_t sent = send(socket < 0 ? m_socket.Get() : socket, bytes,
                              static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    if (sent >= 0) {
        const int count = static_cast<int>(sent);
        return Report(count < length ? IoResult::Pending(count) : IoResult::Done(count), pResult,
                      count);
    }
    const int err = errno;
    Close();
    if (err == EAGAIN || err == EWOULDBLOCK)
        return Report(IoResult::Pending(0, err), pResult, -1);
    if (err == EPIPE || err == ECONNRESET)
        return Report(IoResult::Ended(err), pResult, -1);
    return Report(IoResult::Fail(err), pResult, -1);
}

int CNetSocket::Receive(void* buf, int size, IoResult* pResult) {
    if (size < 0)
        return Report(IoResult::Fail(EINVAL), pResult, -1);
    const ssize_t n = recv(m_socket.Get(), buf, static_cast<size_t>(size), 0);
    if (n > 0 || (n == 0 && size == 0))
        return Report(IoResult::Done(static_cast<int>(n)), pResult, static_cast<int>(n));
    if (n == 0)
        return Report(IoResult::Ended(), pResult, 0);
    const int err = errno;
    if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR)
        return Report(IoResult::Pending(0, err), pResult, -1);
    if (err == ECONNRESET)
        return Report(IoResult::Ended(err), pResult, -1);
    return Report(IoResult::Fail(err), pResult, -1);
}

int CNetSocket::SetOption(int level, int name, const void* value, int length, IoResult* pResult) {
    if (!m_bCreated) {
        m_bOptionsSet = false;
        return Report(IoResult::Fail(EBADF), pResult, -1);
    }
    const int rc = setsockopt(m_socket.Get(), level, name, value, static_cast<socklen_t>(length));
    if (rc != 0) {
        const int err = errno;
        Close();
        return Report(IoResult::Fail(err), pResult, rc);
    }
    m_bOptionsSet = true;
    return Report(IoResult::Done(), pResult, rc);
}

int CNetSocket::EnableBroadcast(IoResult* pResult) {
    const int32_t on = 1;
    return SetOption(SOL_SOCKET, SO_BROADCAST, &on, sizeof on, pResult);
}

int CNetSocket::SetTimeout(int option, int seconds, int microseconds, IoResult* pResult) {
    if (option != SO_SNDTIMEO && option != SO_RCVTIMEO)
        return Report(IoResult::Fail(EINVAL), pResult, -1);
    // The kernel refuses a microsecond field outside 0..999999, so the sum is carried.
    const long long total = static_cast<long long>(seconds) * 1000000 + microseconds;
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(total / 1000000);
    tv.tv_usec = static_cast<suseconds_t>(total % 1000000);
    if (tv.tv_usec < 0) {
        tv.tv_sec -= 1;
        tv.tv_usec += 1000000;
    }
    return SetOption(SOL_SOCKET, option, &tv, sizeof tv, pResult);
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
    if (!m_socket.IsValid())
        return -1;
    return m_socket.Close() == 0 ? 0 : -1;
}
