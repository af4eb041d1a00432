// What every test that plays a device or a peer of the console shares: loopback
// addresses, bounded waits, bound sockets for the odd cases (a port where nobody listens, a
// full accept queue) and pseudo-terminals that stand in for serial ports. The listeners and
// receivers that serve as peers are in tests/peers/servers.h. Every wait is bounded by a
// guard that only stops a broken test from hanging; no test measures time.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "comm/fd.h"
#include "comm/ipv4.h"

namespace testpeer {

constexpr int kGuardMs = 5000;

using CFd = ::CFd;

// A loopback address of this process alone, so that tests may listen on the console's
// fixed ports (5014, 2003, 7000) while other test processes do the same.
inline std::string UniqueLoopbackAddress() {
    const unsigned pid = static_cast<unsigned>(getpid());
    char text[32];
    std::snprintf(text, sizeof(text), "127.%u.%u.%u", 100 + (pid / 64000) % 100, (pid / 250) % 256,
                  1 + pid % 250);
    return text;
}

// A loopback TCP port free at the time of asking, for a program that takes its listening
// port from the command line (gpsd's watcher port).
inline int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

inline bool WaitReadable(int fd, int timeoutMs = kGuardMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1;
}

// Reads until `n` bytes arrived, the peer closed or the guard ran out.
inline std::vector<uint8_t> ReadBytes(int fd, size_t n) {
    std::vector<uint8_t> out;
    uint8_t buf[512];
    while (out.size() < n && WaitReadable(fd)) {
        ssize_t got = read(fd, buf, std::min(sizeof(buf), n - out.size()));
        if (got <= 0)
            break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

// The test's own reading of a loopback address, independent of the console's.
inline sockaddr_in LoopbackAddress(const std::string& address, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
}

// A socket of `type` bound to address:port (0: an ephemeral port), not listening.
inline CFd BoundSocket(int type, const std::string& address, int port) {
    CFd fd(socket(AF_INET, type, 0));
    int one = 1;
    setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a = LoopbackAddress(address, port);
    if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        throw std::runtime_error("cannot bind " + address + ":" + std::to_string(port));
    }
    return fd;
}

inline int BoundPort(int fd) {
    return BoundIpv4Port(fd);
}

// Closes a connection with a reset rather than an orderly end, so that the other side's
// next send fails.
inline void ResetConnection(CFd& connection) {
    const linger hard{1, 0};
    setsockopt(connection.Get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    connection.Reset();
}

// A pseudo-terminal whose far end is linked as `dir`/COM<port>, the device that serial
// port `port` opens once CSerialPort::SetDeviceDirectory(dir) is set; or, made without a
// folder, known only by its own path (Path(), /dev/pts/N), as a device named directly.
class CPtyPort {
public:
    CPtyPort() {
        int master = -1;
        int slave = -1;
        char name[128];
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        m_master = CFd(master);
        m_slave = CFd(slave);  // kept open so that the far end never sees a hang-up
        m_path = name;
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    CPtyPort(const std::filesystem::path& dir, int port) : CPtyPort() {
        m_link = dir / ("COM" + std::to_string(port));
        std::filesystem::create_symlink(m_path, m_link);
    }
    ~CPtyPort() {
        if (!m_link.empty())
            std::filesystem::remove(m_link);
    }
    int Master() const { return m_master.Get(); }
    // The pseudo-terminal's own device path.
    const std::string& Path() const { return m_path; }
    // Every byte queued at the master now; never waits.
    std::vector<uint8_t> Drain() const {
        std::vector<uint8_t> out;
        uint8_t buf[512];
        ssize_t got;
        while ((got = read(m_master.Get(), buf, sizeof(buf))) > 0)
            out.insert(out.end(), buf, buf + got);
        return out;
    }

private:
    CFd m_master;
    CFd m_slave;
    std::string m_path;
    std::filesystem::path m_link;  // empty: none
};

}  // namespace testpeer
