// A receiver the system benchmarks play a UDP peer of the console with: a socket bound to
// an address and port, served by a thread of its own from construction to destruction,
// that counts every datagram and notes, for each that carries the number of a benchmark
// frame, that number and the moment it arrived.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/system_figures.h"

namespace sysbench {

struct SArrivalOptions {
    int receiveBuffer = 0;  // bytes; 0 keeps the system's default
    // A second descriptor the thread watches, and what it does when that is readable.
    int alsoFd = -1;
    std::function<void()> onAlsoReadable;
};

class CUdpArrivals {
public:
    // The frame number a datagram carries, or -1 when it carries none.
    using NumberFn = std::function<long long(const uint8_t* bytes, size_t length)>;

    // `what` names the peer in the exception thrown when the socket cannot be bound.
    CUdpArrivals(const char* what, const char* address, int port, NumberFn number,
                 SArrivalOptions options = {})
        : m_number(std::move(number)), m_options(std::move(options)) {
        m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address, &a.sin_addr);
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            if (m_socket >= 0)
                close(m_socket);
            throw std::runtime_error(std::string("cannot bind the ") + what + " to " + address);
        }
        // Beyond the system's limit only as root.
        const int room = m_options.receiveBuffer;
        if (room > 0 && setsockopt(m_socket, SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) != 0)
            setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
        m_thread = std::thread([this] { Run(); });
    }
    ~CUdpArrivals() {
        m_bStop = true;
        m_thread.join();
        close(m_socket);
    }
    CUdpArrivals(const CUdpArrivals&) = delete;
    CUdpArrivals& operator=(const CUdpArrivals&) = delete;

    // Datagrams received so far, numbered or not.
    size_t Datagrams() const { return m_datagrams; }
    // The numbered ones so far: frame number and arrival time, in order of arrival.
    std::vector<std::pair<int, Clock::time_point>> Arrivals() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }

private:
    void Run() {
        uint8_t buf[2048];
        while (!m_bStop) {
            pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_options.alsoFd, POLLIN, 0}};
            if (poll(fds, m_options.alsoFd >= 0 ? 2 : 1, 100) <= 0)
                continue;
            if (m_options.alsoFd >= 0 && (fds[1].revents & POLLIN))
                m_options.onAlsoReadable();
            if (!(fds[0].revents & POLLIN))
                continue;
            const ssize_t n = recv(m_socket, buf, sizeof buf, 0);
            const auto arrived = Clock::now();
            if (n <= 0)
                continue;
            ++m_datagrams;
            const long long number = m_number(buf, static_cast<size_t>(n));
            if (number < 0)
                continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_arrivals.emplace_back(static_cast<int>(number), arrived);
        }
    }

    NumberFn m_number;
    SArrivalOptions m_options;
    int m_socket = -1;
    std::atomic<bool> m_bStop{false};
    std::atomic<size_t> m_datagrams{0};
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, Clock::time_point>> m_arrivals;
    std::thread m_thread;
};

}  // namespace sysbench
