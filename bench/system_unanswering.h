// CUnansweringPeer: a TCP peer that never answers a connect. It listens on a loopback
// address and port but never accepts, and its accept queue is filled with connections
// made here, so the kernel drops every further SYN: a client's connect stays in SYN-SENT,
// retrying, until the client gives up. That is how a peer behaves whose host is up but
// whose server is hung, and how a connect behaves towards a host that is gone.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

namespace sysbench {

class CUnansweringPeer {
public:
    // Listens on `address`:`port` (loopback only) and fills the accept queue. Throws when
    // it cannot listen, or when a connect still completes after the queue is full.
    CUnansweringPeer(const char* address, int port)
        : m_name(address + (":" + std::to_string(port))) {
        in_addr host{};
        if (inet_pton(AF_INET, address, &host) != 1 || (ntohl(host.s_addr) >> 24) != 127)
            throw std::runtime_error(m_name + ": not a loopback address");
        m_address.sin_family = AF_INET;
        m_address.sin_port = htons(static_cast<uint16_t>(port));
        m_address.sin_addr = host;
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // A backlog of 0 still queues one connection.
        if (m_listener < 0 ||
            bind(m_listener, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) !=
                0 ||
            listen(m_listener, 0) != 0)
            throw std::runtime_error(m_name + ": cannot listen");
        // Connections complete while the queue has room; the first that does not shows it
        // full. It is dropped; a second one must hang as well.
        while (Connect() == EConnect::Completed) {
            if (m_fillers.size() > kMaxFillers)
                throw std::runtime_error(m_name + ": the accept queue does not fill");
        }
        if (Connect() != EConnect::Hung)
            throw std::runtime_error(m_name + ": a connect did not hang on a full accept queue");
    }
    ~CUnansweringPeer() {
        for (int fd : m_fillers) close(fd);
        close(m_listener);
    }
    CUnansweringPeer(const CUnansweringPeer&) = delete;
    CUnansweringPeer& operator=(const CUnansweringPeer&) = delete;

    // Connections that wait in the accept queue, never accepted.
    size_t Queued() const { return m_fillers.size(); }
    const std::string& Name() const { return m_name; }

private:
    // How long a connect on loopback may take before it counts as hanging.
    static constexpr int kSettleMs = 300;
    static constexpr size_t kMaxFillers = 64;

    enum class EConnect { Completed, Hung, Failed };

    // One connect from the same loopback address, given kSettleMs; a completed one is kept
    // in the queue.
    EConnect Connect() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in local = m_address;
        local.sin_port = 0;
        if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
            throw std::runtime_error(m_name + ": cannot make a connection to fill the queue");
        EConnect outcome = EConnect::Failed;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) == 0) {
            outcome = EConnect::Completed;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int err = 0;
            socklen_t length = sizeof err;
            const int ready = poll(&p, 1, kSettleMs);
            if (ready == 0)
                outcome = EConnect::Hung;
            else if (ready == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &length) == 0 &&
                     err == 0)
                outcome = EConnect::Completed;
        }
        if (outcome == EConnect::Completed)
            m_fillers.push_back(fd);
        else
            close(fd);
        return outcome;
    }

    std::string m_name;
    sockaddr_in m_address{};
    int m_listener = -1;
    std::vector<int> m_fillers;
};

}  // namespace sysbench
