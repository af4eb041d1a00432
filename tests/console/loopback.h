// Peers for the console's tests: TCP listeners and UDP receivers on loopback, and
// pseudo-terminals that stand in for serial ports. Every wait is bounded by a guard
// that only stops a broken test from hanging; no test measures time.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace testpeer {

constexpr int kGuardMs = 5000;

// A loopback address of this process alone, so that tests may listen on the console's
// fixed ports (5014, 2003, 7000) while other test processes do the same.
inline std::string UniqueLoopbackAddress() {
    const unsigned pid = static_cast<unsigned>(getpid());
    char text[32];
    std::snprintf(text, sizeof(text), "127.%u.%u.%u", 100 + (pid / 64000) % 100, (pid / 250) % 256,
                  1 + pid % 250);
    return text;
}

class CFd {
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0)
            close(m_fd);
    }
    CFd(CFd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    CFd& operator=(CFd&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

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

inline sockaddr_in LoopbackAddress(const std::string& address, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
}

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
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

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
