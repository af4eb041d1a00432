// gpsd, the sensor daemon from Debian, as a yardstick for the console's relay latency:
// it reads NMEA sentences from a pseudo-terminal written here and reports each fix to a
// watcher on loopback TCP as a TPV object. The latency is the time from the last byte of
// an epoch's sentences (GGA, then RMC) to the arrival of the TPV report made of them,
// matched by the epoch's time. gpsd runs in the foreground, read-only towards the device,
// on a loopback port (its default; -G, which would open it to every address, is never
// given) and with its control socket in the scratch folder.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <iterator>
#include <map>
#include <thread>
#include <utility>

#include "bench/system_child.h"
#include "bench/system_figures.h"
#include "tests/peers/loopback.h"

namespace sysbench {

// Where Debian's package puts the daemon.
constexpr const char* kGpsdExe = "/usr/sbin/gpsd";

// True when the daemon is installed; says on standard error what is missing otherwise.
inline bool GpsdInstalled() {
    if (access(kGpsdExe, X_OK) == 0)
        return true;
    std::fprintf(stderr, "--yardstick gpsd needs %s (scripts/setup installs it)\n", kGpsdExe);
    return false;
}

struct SGpsdRun {
    bool bOk = false;
    int epochs = 0;  // counted ones, after the warm-up
    std::vector<double> latencies;
    double cpuPerMinute = -1.0;
};

namespace gpsdbench {

constexpr int kEpochsPerSecond = 25;
// Left out of every figure: gpsd learns from the first epochs which sentence ends one.
constexpr int kWarmUpEpochs = 2 * kEpochsPerSecond;
// System V shared memory segments gpsd makes (its export segment and eight NTP ones).
// It cannot remove them once it has dropped its privileges, so the benchmark does.
constexpr key_t kShmKeys[] = {0x47505344, 0x4e545030, 0x4e545031, 0x4e545032, 0x4e545033,
                              0x4e545034, 0x4e545035, 0x4e545036, 0x4e545037};

inline std::string Sentence(const std::string& body) {
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// GGA and RMC of one epoch at `cs` centiseconds since 1970, UTC.
inline std::string EpochSentences(long long cs, int number) {
    const time_t seconds = static_cast<time_t>(cs / 100);
    tm utc{};
    gmtime_r(&seconds, &utc);
    char hms[32];
    char dmy[32];
    char lat[16];
    std::snprintf(hms, sizeof hms, "%02d%02d%02d.%02lld", utc.tm_hour, utc.tm_min, utc.tm_sec,
                  cs % 100);
    std::snprintf(dmy, sizeof dmy, "%02d%02d%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
    std::snprintf(lat, sizeof lat, "4300.%04d", number % 10000);
    return Sentence(std::string("GPGGA,") + hms + "," + lat +
                    ",N,00500.0000,E,1,08,0.9,10.0,M,47.0,M,,") +
           Sentence(std::string("GPRMC,") + hms + ",A," + lat + ",N,00500.0000,E,0.5,90.0," + dmy +
                    ",,,A");
}

// The "time" of a TPV report ("2026-05-01T12:00:00.040Z") in centiseconds since 1970;
// -1 when the line has none.
inline long long TpvCentiseconds(const std::string& json) {
    if (json.find("\"class\":\"TPV\"") == std::string::npos)
        return -1;
    const size_t at = json.find("\"time\":\"");
    tm t{};
    double sec = 0.0;
    if (at == std::string::npos ||
        std::sscanf(json.c_str() + at + 8, "%d-%d-%dT%d:%d:%lf", &t.tm_year, &t.tm_mon, &t.tm_mday,
                    &t.tm_hour, &t.tm_min, &sec) != 6)
        return -1;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_sec = static_cast<int>(sec);
    return static_cast<long long>(timegm(&t)) * 100 + std::llround((sec - t.tm_sec) * 100.0);
}

// A watcher on 127.0.0.1:`port`, retried until gpsd listens or timeoutMs passed; -1 then.
inline int ConnectWatcher(int port, int timeoutMs) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            return fd;
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

}  // namespace gpsdbench

// Runs `gpsdExe` for the warm-up and `seconds` more at 25 epochs a second, scratch files
// in `dir`. Says on standard error what went wrong when it returns with bOk false.
inline SGpsdRun RunGpsdYardstick(const std::string& gpsdExe, const fs::path& dir, int seconds) {
    using namespace gpsdbench;
    SGpsdRun run;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return run;
    }
    const std::string device = ttyname(slave);
    const int port = testpeer::FreeLoopbackPort();
    bool bShmBefore[std::size(kShmKeys)];
    for (size_t i = 0; i < std::size(kShmKeys); ++i) bShmBefore[i] = shmget(kShmKeys[i], 0, 0) >= 0;

    std::map<long long, Clock::time_point> sentAt;
    std::vector<std::pair<long long, Clock::time_point>> reports;
    {
        CChild gpsd({gpsdExe, "-N", "-n", "-b", "-s", "115200", "-F", (dir / "gpsd.sock").string(),
                     "-S", std::to_string(port), device},
                    dir, "gpsd");
        const int watcher = ConnectWatcher(port, 5000);
        const std::string watch = "?WATCH={\"enable\":true,\"json\":true}\n";
        if (watcher < 0 || send(watcher, watch.data(), watch.size(), MSG_NOSIGNAL) < 0) {
            std::fprintf(stderr, "gpsd did not take a watcher on 127.0.0.1:%d:\n%s", port,
                         gpsd.Err().c_str());
            if (watcher >= 0)
                close(watcher);
            close(slave);
            close(master);
            return run;
        }
        std::atomic<bool> bStop{false};
        std::thread reader([&] {
            std::string pending;
            char buf[8192];
            while (!bStop) {
                pollfd p{watcher, POLLIN, 0};
                if (poll(&p, 1, 100) <= 0)
                    continue;
                const ssize_t n = recv(watcher, buf, sizeof buf, 0);
                const auto arrived = Clock::now();
                if (n <= 0)
                    break;
                pending.append(buf, static_cast<size_t>(n));
                for (size_t end = pending.find('\n'); end != std::string::npos;
                     end = pending.find('\n')) {
                    const long long cs = TpvCentiseconds(pending.substr(0, end));
                    if (cs >= 0)
                        reports.emplace_back(cs, arrived);
                    pending.erase(0, end + 1);
                }
            }
        });

        const int total = kWarmUpEpochs + seconds * kEpochsPerSecond;
        const long long firstCs = (std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count() +
                                   1) *
                                  100;
        const auto period = std::chrono::microseconds(1000000 / kEpochsPerSecond);
        const auto start = Clock::now();
        double cpu0 = -1.0;
        Clock::time_point t0;
        bool bWritten = true;
        for (int i = 0; i < total && bWritten; ++i) {
            std::this_thread::sleep_until(start + period * i);
            if (i == kWarmUpEpochs) {
                cpu0 = gpsd.CpuSeconds();
                t0 = Clock::now();
            }
            const long long cs = firstCs + 100LL * i / kEpochsPerSecond;
            const std::string text = EpochSentences(cs, i);
            // As for the navigator's frames, the time is taken as the write begins.
            if (i >= kWarmUpEpochs)
                sentAt[cs] = Clock::now();
            bWritten = write(master, text.data(), text.size()) == ssize_t(text.size());
        }
        const double cpu1 = gpsd.CpuSeconds();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        bStop = true;
        reader.join();
        close(watcher);
        const bool bRan = gpsd.IsRunning();
        gpsd.Stop();
        if (!bWritten || !bRan || cpu0 < 0.0 || cpu1 < 0.0) {
            std::fprintf(stderr, "gpsd ended early or its device refused the sentences:\n%s",
                         gpsd.Err().c_str());
        } else {
            run.bOk = true;
            run.epochs = total - kWarmUpEpochs;
            run.cpuPerMinute = (cpu1 - cpu0) * 60.0 / wall;
        }
    }
    for (size_t i = 0; i < std::size(kShmKeys); ++i) {
        const int id = shmget(kShmKeys[i], 0, 0);
        if (!bShmBefore[i] && id >= 0)
            shmctl(id, IPC_RMID, nullptr);
    }
    close(slave);
    close(master);
    // The first report of an epoch is the one that counts.
    std::map<long long, bool> seen;
    for (const auto& [cs, arrived] : reports) {
        const auto it = sentAt.find(cs);
        if (it != sentAt.end() && !seen[cs]) {
            seen[cs] = true;
            run.latencies.push_back(Ms(arrived - it->second));
        }
    }
    return run;
}

}  // namespace sysbench
