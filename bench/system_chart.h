// A chart program as the system benchmarks play it against the console's chart output:
// a UDP socket on the NMEA port (10110) that notes the arrival of every datagram and, for
// those whose GGA sentence carries a position, the number of the navigation frame it
// came from (the benchmarks' frames carry their number as their latitude count, and the
// GGA's minutes to six decimals keep a count apart from the next).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/system_figures.h"
#include "nav/navpayload.h"

namespace sysbench {

// The port chart programs listen on for NMEA over UDP.
constexpr int kNmeaPort = 10110;

// The latitude count of the first GGA sentence in `text`; -1 when there is none or it
// carries no position (the navigator not navigating).
inline long long GgaLatitudeCount(const char* text, size_t length) {
    const std::string datagram(text, length);
    const size_t gga = datagram.find("GGA,");
    if (gga == std::string::npos)
        return -1;
    // GGA,hhmmss.ss,ddmm.mmmmmm,N,...
    const size_t time = gga + 4;
    const size_t lat = datagram.find(',', time);
    if (lat == std::string::npos || lat + 5 >= datagram.size() || datagram[lat + 1] == ',')
        return -1;
    const double degrees = std::atof(datagram.substr(lat + 1, 2).c_str()) +
                           std::atof(datagram.c_str() + lat + 3) / 60.0;
    const size_t hemisphere = datagram.find(',', lat + 1);
    const bool bSouth = hemisphere != std::string::npos && datagram[hemisphere + 1] == 'S';
    return std::llround((bSouth ? -degrees : degrees) / kNavLatLonScale);
}

// Listens on UDP `address`:10110 from construction to destruction.
class CChartListener {
public:
    explicit CChartListener(const char* address) {
        m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(kNmeaPort);
        inet_pton(AF_INET, address, &a.sin_addr);
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error(std::string("cannot bind the chart listener to ") + address);
        m_thread = std::thread([this] { Run(); });
    }
    ~CChartListener() {
        m_bStop = true;
        m_thread.join();
        close(m_socket);
    }
    CChartListener(const CChartListener&) = delete;
    CChartListener& operator=(const CChartListener&) = delete;

    size_t Datagrams() const { return m_datagrams; }
    // GGA sentences with a position so far: frame number and arrival time, in order.
    std::vector<std::pair<int, Clock::time_point>> Arrivals() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }

private:
    void Run() {
        char buf[2048];
        while (!m_bStop) {
            pollfd p{m_socket, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = recv(m_socket, buf, sizeof buf, 0);
            const auto arrived = Clock::now();
            if (n <= 0)
                continue;
            ++m_datagrams;
            const long long number = GgaLatitudeCount(buf, static_cast<size_t>(n));
            if (number < 0)
                continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_arrivals.emplace_back(static_cast<int>(number), arrived);
        }
    }

    int m_socket = -1;
    std::atomic<bool> m_bStop{false};
    std::atomic<size_t> m_datagrams{0};
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, Clock::time_point>> m_arrivals;
    std::thread m_thread;
};

}  // namespace sysbench
