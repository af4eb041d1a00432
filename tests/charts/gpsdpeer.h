// gpsd, Debian's sensor daemon, as the chart program that reads the console's NMEA output:
// it runs in the foreground on one device (a UDP address of the test's that it binds, or
// a serial device), read-only (-b), its watcher port on 127.0.0.1 (its default; -G, which
// would open it to every address, is never given), its control socket in the test's
// folder. The test is its watcher and keeps every position report (TPV object) it makes.
// Every wait is bounded by a guard that only stops a broken run from hanging.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/peers/loopback.h"

namespace chartpeer {

// Where Debian's package puts the daemon.
constexpr const char* kGpsdExe = "/usr/sbin/gpsd";

inline bool GpsdInstalled() {
    return access(kGpsdExe, X_OK) == 0;
}

// One TPV report: the fields the tests compare. A field gpsd left out is NaN (timeMs -1).
struct STpv {
    int mode = 0;           // 0 unknown, 1 no fix, 2 2D, 3 3D
    int status = -1;        // 5: dead reckoning
    long long timeMs = -1;  // UTC, milliseconds since 1970
    double lat = NAN;
    double lon = NAN;
    double altMsl = NAN;
    double speed = NAN;  // m/s
    double track = NAN;  // degrees true
    std::string line;    // as gpsd sent it, for a failure's message

    bool HasPosition() const { return std::isfinite(lat) && std::isfinite(lon); }
};

// The number after "key": in one JSON object line; NaN when there is none.
inline double JsonNumber(const std::string& line, const char* key) {
    const std::string tag = std::string("\"") + key + "\":";
    const size_t at = line.find(tag);
    if (at == std::string::npos)
        return NAN;
    const char* start = line.c_str() + at + tag.size();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    return end == start ? NAN : value;
}

// "2026-03-01T00:00:00.040Z" as milliseconds since 1970; -1 when it does not read so.
inline long long IsoTimeMs(const std::string& text) {
    tm t{};
    int ms = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &t.tm_year, &t.tm_mon, &t.tm_mday,
                    &t.tm_hour, &t.tm_min, &t.tm_sec, &ms) != 7)
        return -1;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<long long>(timegm(&t)) * 1000 + ms;
}

// A TPV line read; false for any other line.
inline bool ParseTpv(const std::string& line, STpv& tpv) {
    if (line.find("\"class\":\"TPV\"") == std::string::npos)
        return false;
    tpv = STpv{};
    tpv.line = line;
    const double mode = JsonNumber(line, "mode");
    const double status = JsonNumber(line, "status");
    tpv.mode = std::isfinite(mode) ? static_cast<int>(mode) : 0;
    tpv.status = std::isfinite(status) ? static_cast<int>(status) : -1;
    const size_t at = line.find("\"time\":\"");
    if (at != std::string::npos)
        tpv.timeMs = IsoTimeMs(line.substr(at + 8));
    tpv.lat = JsonNumber(line, "lat");
    tpv.lon = JsonNumber(line, "lon");
    tpv.altMsl = JsonNumber(line, "altMSL");
    tpv.speed = JsonNumber(line, "speed");
    tpv.track = JsonNumber(line, "track");
    return true;
}

class CGpsd {
public:
    static constexpr int kGuardMs = 10000;

    // Starts gpsd on `device` ("udp://ADDRESS:PORT" or a serial device's path) at `baud`
    // (a serial device's speed, fixed: no hunting), its files in `dir`.
    CGpsd(const std::string& device, const std::filesystem::path& dir, int baud = 4800)
        : m_device(device), m_err(dir / "gpsd.err") {
        for (size_t i = 0; i < std::size(kShmKeys); ++i)
            m_bShmBefore[i] = shmget(kShmKeys[i], 0, 0) >= 0;
        m_port = testpeer::FreeLoopbackPort();
        const std::vector<std::string> args{kGpsdExe, "-N",
                                            "-n",     "-b",
                                            "-s",     std::to_string(baud),
                                            "-F",     (dir / "gpsd.sock").string(),
                                            "-S",     std::to_string(m_port),
                                            device};
        m_pid = fork();
        if (m_pid == 0) {
            FILE* err = std::fopen(m_err.c_str(), "w");
            if (err == nullptr || dup2(fileno(err), 1) < 0 || dup2(fileno(err), 2) < 0)
                _exit(126);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }

    ~CGpsd() {
        if (m_watcher >= 0)
            close(m_watcher);
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            bool bEnded = false;
            for (int waited = 0; waited < 5000 && !bEnded; waited += 20) {
                bEnded = waitpid(m_pid, nullptr, WNOHANG) == m_pid;
                if (!bEnded)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!bEnded) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
        }
        // The segments gpsd made and, once it has dropped its privileges, cannot remove.
        for (size_t i = 0; i < std::size(kShmKeys); ++i) {
            const int id = shmget(kShmKeys[i], 0, 0);
            if (!m_bShmBefore[i] && id >= 0)
                shmctl(id, IPC_RMID, nullptr);
        }
    }
    CGpsd(const CGpsd&) = delete;
    CGpsd& operator=(const CGpsd&) = delete;

    // True once gpsd takes a watcher and says the device is open (so a datagram sent or a
    // byte written from now on is read); false when it did not within the guard.
    bool WaitReady() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(m_port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
        while (m_watcher < 0 && std::chrono::steady_clock::now() < deadline && IsRunning()) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                m_watcher = fd;
                break;
            }
            close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::string watch = "?WATCH={\"enable\":true,\"json\":true}\n";
        if (m_watcher < 0 || send(m_watcher, watch.data(), watch.size(), MSG_NOSIGNAL) < 0)
            return false;
        const std::string opened = "\"path\":\"" + m_device + "\",\"activated\"";
        while (std::chrono::steady_clock::now() < deadline) {
            Read(20);
            for (const std::string& line : m_lines) {
                if (line.find("\"class\":\"DEVICES\"") != std::string::npos &&
                    line.find(opened) != std::string::npos)
                    return true;
            }
        }
        return false;
    }

    // Reads what gpsd has reported, waiting up to `ms` for the first bytes.
    void Read(int ms) {
        if (m_watcher < 0)
            return;
        pollfd p{m_watcher, POLLIN, 0};
        while (poll(&p, 1, ms) == 1) {
            char buf[8192];
            const ssize_t n = recv(m_watcher, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            m_pending.append(buf, static_cast<size_t>(n));
            for (size_t end = m_pending.find('\n'); end != std::string::npos;
                 end = m_pending.find('\n')) {
                const std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                STpv tpv;
                if (ParseTpv(line, tpv))
                    m_reports.push_back(tpv);
                else
                    m_lines.push_back(line);
            }
            ms = 0;
        }
    }

    // Every TPV report so far, in order.
    const std::vector<STpv>& Reports() const { return m_reports; }
    bool IsRunning() {
        if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            m_pid = -1;  // ended, and reaped
        return m_pid > 0;
    }
    // What gpsd said on its standard output and error.
    std::string Said() const {
        std::ifstream in(m_err);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    // System V shared memory segments gpsd makes (its export segment and eight NTP ones).
    static constexpr key_t kShmKeys[] = {0x47505344, 0x4e545030, 0x4e545031, 0x4e545032, 0x4e545033,
                                         0x4e545034, 0x4e545035, 0x4e545036, 0x4e545037};

    std::string m_device;
    std::filesystem::path m_err;
    int m_port = -1;
    pid_t m_pid = -1;
    int m_watcher = -1;
    bool m_bShmBefore[std::size(kShmKeys)] = {};
    std::string m_pending;
    std::vector<std::string> m_lines;  // what is not a TPV report
    std::vector<STpv> m_reports;
};

}  // namespace chartpeer
