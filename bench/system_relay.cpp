// Relay latency through the console: from the moment the last byte of a navigation frame
// has gone into the navigator's line to the arrival of the sonar position record (1003)
// that the console made of it. The benchmark plays the navigator (a pseudo-terminal
// linked as COM1) and the sonar host (UDP 127.0.9.12:7000) against the tarvel program,
// which opens only those two links. Frames go out at 25 Hz; each carries its own number
// as its latitude count, so every record names the frame it came from.
//
//   bench_system_relay [--seconds N] [--line-pace]
//
// With --line-pace the frames trickle in as a 115200-baud line delivers them (a few bytes
// at a time over some 4 ms) instead of each arriving whole: a poll that comes while a
// frame is still arriving reads it short ("only read") and the frame is lost.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "bench/system_child.h"
#include "comm/lebytes.h"
#include "nav/angles.h"
#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"
#include "relays/resonrecord.h"

namespace {

using namespace sysbench;
using Clock = std::chrono::steady_clock;

constexpr const char* kSonarHost = "127.0.9.12";
constexpr int kSonarPort = 7000;
constexpr int kFramesPerSecond = 25;
constexpr int kFirstCount = 1000;
// Offset of the latitude (f64, radians) within the position record's payload.
constexpr size_t kPositionLatOffset = 8;
// At the line's pace a frame goes out a few bytes at a time, each byte taking what 11
// bits (start, 8 data, parity, stop) take at 115200 baud.
constexpr size_t kPaceChunk = 8;
constexpr std::chrono::nanoseconds kByteTime(1000000000LL * 11 / 115200);

std::vector<uint8_t> NavFrame(int count) {
    RawNav raw{};
    raw.lat = count;
    KearfottMsg msg{};
    msg.id = kNavMsgId;
    msg.byteCnt = static_cast<uint8_t>(EncodeNavPayload(raw, msg.data));
    msg.checksum = KearfottChecksum(msg);
    uint8_t frame[kKearfottMaxFrame];
    return std::vector<uint8_t>(frame, frame + BuildKearfottFrame(msg, frame));
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The value below which `fraction` of the sorted samples lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double fraction) {
    const size_t rank =
        static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank > 0 ? rank - 1 : 0)];
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 20;
    bool bLinePace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--line-pace") {
            bLinePace = true;
        } else {
            std::fprintf(stderr, "usage: bench_system_relay [--seconds N] [--line-pace]\n");
            return 2;
        }
    }

    CScratch scratch;
    const fs::path serial = scratch.Path() / "serial";
    fs::create_directory(serial);
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    fs::create_symlink(ttyname(slave), serial / "COM1");
    // The slave stays open here too, so the master never reports a hang-up while the
    // console has not opened the line yet.

    const int sonar = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kSonarPort);
    inet_pton(AF_INET, kSonarHost, &address.sin_addr);
    if (bind(sonar, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bind the sonar host");
        return 1;
    }

    CChild console({TARVEL_EXE, "--config", "/dev/null", "--headless", "--serial-dir",
                    serial.string(), "--reson-ip", kSonarHost, "--open", "kearfott,reson"},
                   scratch.Path(), "console");
    // The console has the line open and polls it once its first operational input
    // message arrives.
    pollfd line{master, POLLIN, 0};
    if (poll(&line, 1, 10000) != 1 || !(line.revents & POLLIN)) {
        std::fprintf(stderr, "the console did not open the line:\n%s", console.Err().c_str());
        return 1;
    }

    // The sonar host's side: every position record's frame number and arrival time.
    std::vector<std::pair<int, Clock::time_point>> arrivals;
    std::atomic<bool> bStop{false};
    std::thread host([&] {
        uint8_t buf[2048];
        while (!bStop) {
            pollfd fds[2] = {{sonar, POLLIN, 0}, {master, POLLIN, 0}};
            if (poll(fds, 2, 100) <= 0)
                continue;
            if (fds[1].revents & POLLIN)
                (void)!read(master, buf, sizeof buf);  // the console's messages to the navigator
            if (!(fds[0].revents & POLLIN))
                continue;
            const ssize_t n = recv(sonar, buf, sizeof buf, 0);
            const auto arrived = Clock::now();
            if (n < static_cast<ssize_t>(kDrfPayload + kPositionLatOffset + 8) ||
                GetLe32(buf + kDrfRecordType) != kResonPosition)
                continue;
            const double latDeg = RadToDeg(GetLeF64(buf + kDrfPayload + kPositionLatOffset));
            arrivals.emplace_back(static_cast<int>(std::lround(latDeg / kNavLatLonScale)), arrived);
        }
    });

    // The navigator's side: a frame every 40 ms, whole or at the line's pace.
    std::map<int, Clock::time_point> sentAt;
    const int frames = seconds * kFramesPerSecond;
    const auto start = Clock::now();
    const auto period = std::chrono::microseconds(1000000 / kFramesPerSecond);
    for (int i = 0; i < frames; ++i) {
        std::this_thread::sleep_until(start + period * i);
        const std::vector<uint8_t> frame = NavFrame(kFirstCount + i);
        const size_t chunk = bLinePace ? kPaceChunk : frame.size();
        for (size_t at = 0; at < frame.size(); at += chunk) {
            if (at > 0)
                std::this_thread::sleep_for(kByteTime * chunk);
            const size_t n = std::min(chunk, frame.size() - at);
            if (write(master, frame.data() + at, n) != ssize_t(n)) {
                std::perror("write to the navigator line");
                return 1;
            }
        }
        sentAt[kFirstCount + i] = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    bStop = true;
    host.join();

    std::vector<double> latencies;
    for (const auto& [count, arrived] : arrivals) {
        const auto it = sentAt.find(count);
        if (it != sentAt.end())
            latencies.push_back(Ms(arrived - it->second));
    }
    console.Stop();
    close(slave);
    close(master);
    close(sonar);

    if (latencies.empty()) {
        std::fprintf(stderr, "no position record came back:\n%s", console.Out().c_str());
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf(
        "relay latency, navigation frame to sonar position record, %d frames at %d Hz, %s\n",
        frames, kFramesPerSecond,
        bLinePace ? "each at the pace of a 115200-baud line" : "each written whole");
    const std::string out = console.Out();
    int shortReads = 0;
    for (size_t at = out.find("only read"); at != std::string::npos;
         at = out.find("only read", at + 1))
        ++shortReads;
    std::printf("  records %zu, frames without a record %zu, 'only read' lines %d\n",
                latencies.size(), frames - latencies.size(), shortReads);
    std::printf("  median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, shortest %.2f ms\n",
                Percentile(latencies, 0.5), Percentile(latencies, 0.99), latencies.back(),
                latencies.front());
    return 0;
}
