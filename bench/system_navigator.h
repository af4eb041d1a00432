// The navigator and the sonar host as the system benchmarks play them against the
// console: the navigator's line is a pseudo-terminal linked as serial port 1, the sonar
// host a UDP socket on port 7000. Each navigation frame carries its own number as its
// latitude count, so every position record (1003) the console relays names the frame it
// came from, and the time from the frame's last byte to the record is the relay latency.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "bench/system_arrivals.h"
#include "bench/system_child.h"
#include "bench/system_figures.h"
#include "comm/lebytes.h"
#include "nav/angles.h"
#include "nav/dvlpayload.h"
#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"
#include "relays/resonrecord.h"

namespace sysbench {

// A 115200-baud line, 11 bits (start, 8 data, parity, stop) a byte.
constexpr std::chrono::nanoseconds kNavByteTime(1000000000LL * 11 / 115200);

inline std::vector<uint8_t> FrameOf(KearfottMsg& msg) {
    msg.checksum = KearfottChecksum(msg);
    uint8_t frame[kKearfottMaxFrame];
    return std::vector<uint8_t>(frame, frame + BuildKearfottFrame(msg, frame));
}

// A navigation frame (ID 1) whose latitude count is `number`, in Aided Navigation (mode
// 9), so that the chart output carries its position.
inline std::vector<uint8_t> NavFrame(int number) {
    RawNav raw{};
    raw.mode = 9;
    raw.lat = number;
    KearfottMsg msg{};
    msg.id = kNavMsgId;
    msg.byteCnt = static_cast<uint8_t>(EncodeNavPayload(raw, msg.data));
    return FrameOf(msg);
}

// A DVL frame (ID 21, 49-byte payload, 53 bytes) whose counter is `number`.
inline std::vector<uint8_t> DvlFrame(uint16_t number) {
    DvlData dvl{};
    dvl.cntr = number;
    dvl.xvel = 1000;
    dvl.bottomStatus = 1;
    KearfottMsg msg{};
    msg.id = kDvlMsgId;
    msg.byteCnt = static_cast<uint8_t>(EncodeDvlPayload(dvl, msg.data));
    return FrameOf(msg);
}

// The navigator's end of the line. The slave is linked as `serialDir`/COM1 and stays open
// here too, so the master never reports a hang-up before the console has opened the line.
// Whatever the console sends to the navigator is read and dropped by Drain.
class CNavigatorLine {
public:
    explicit CNavigatorLine(const fs::path& serialDir) {
        if (openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        m_slavePath = ttyname(m_slave);
        // Writes wait in Write, bounded, so that a console that stops reading cannot hang
        // the benchmark.
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        fs::create_directories(serialDir);
        fs::create_symlink(m_slavePath, serialDir / "COM1");
    }
    ~CNavigatorLine() {
        close(m_slave);
        close(m_master);
    }
    CNavigatorLine(const CNavigatorLine&) = delete;
    CNavigatorLine& operator=(const CNavigatorLine&) = delete;

    int Master() const { return m_master; }

    // True once the line is set up for raw bytes (canonical input off), as the console
    // does right after opening it; false when that did not happen within timeoutMs.
    // Frames that arrive before would be read as cooked text and lost.
    bool WaitSetUp(int timeoutMs) const {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline) {
            termios t{};
            if (tcgetattr(m_master, &t) == 0 && !(t.c_lflag & ICANON))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // True once the console has sent something on the line (its operational input
    // message, sent from its command cycle); false when nothing came within timeoutMs.
    bool WaitForMessage(int timeoutMs) const {
        pollfd line{m_master, POLLIN, 0};
        return poll(&line, 1, timeoutMs) == 1 && (line.revents & POLLIN);
    }

    // Reads what the console has sent, without waiting.
    void Drain() const {
        uint8_t buf[1024];
        pollfd line{m_master, POLLIN, 0};
        while (poll(&line, 1, 0) == 1 && (line.revents & POLLIN) &&
               read(m_master, buf, sizeof buf) > 0) {
        }
    }

    // Writes all n bytes, waiting while the line is full (a console that holds its window
    // reads nothing meanwhile) but not longer than kStuckMs at a time; false, with the
    // reason on standard error, when the line refuses or takes nothing for that long.
    bool Write(const uint8_t* bytes, size_t n) const {
        while (n > 0) {
            const ssize_t w = write(m_master, bytes, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0 && errno == EAGAIN) {
                pollfd room{m_master, POLLOUT, 0};
                if (poll(&room, 1, kStuckMs) == 1)
                    continue;
                std::fprintf(stderr,
                             "the navigator's line took no bytes for %d ms: the console has "
                             "stopped reading it\n",
                             kStuckMs);
                return false;
            }
            if (w <= 0) {
                std::perror("write to the navigator line");
                return false;
            }
            bytes += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }

    // Sends `count` navigation frames numbered from `first`, `hz` a second, each written
    // whole or, with bLinePace, a few bytes at a time as a 115200-baud line delivers them.
    // Returns when each frame's last byte went out (the time the write of it began), by
    // number; empty after a failed write.
    std::map<int, Clock::time_point> SendNavFrames(int first, int count, double hz,
                                                   bool bLinePace) const {
        // At the line's pace a frame goes out 8 bytes at a time, 8 byte times apart.
        constexpr size_t kPaceChunk = 8;
        std::map<int, Clock::time_point> sentAt;
        const auto start = Clock::now();
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_until(start + period * i);
            const std::vector<uint8_t> frame = NavFrame(first + i);
            const size_t chunk = bLinePace ? kPaceChunk : frame.size();
            for (size_t at = 0; at < frame.size(); at += chunk) {
                if (at > 0)
                    std::this_thread::sleep_for(kNavByteTime * chunk);
                // Taken before the write that carries the last byte: a writer put aside
                // right after its write would otherwise note a time after the record came.
                sentAt[first + i] = Clock::now();
                if (!Write(frame.data() + at, std::min(chunk, frame.size() - at)))
                    return {};
            }
        }
        return sentAt;
    }

private:
    // Longer than any hold the benchmarks provoke (three connects of 3 s each).
    static constexpr int kStuckMs = 20000;

    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// The sonar host on UDP `address`:7000, from construction to destruction: a thread that
// notes each position record's frame number and arrival time, and keeps the
// navigator's line drained meanwhile.
class CSonarHost : public CUdpArrivals {
public:
    CSonarHost(const char* address, const CNavigatorLine& line)
        : CUdpArrivals("sonar host", address, kPort, PositionFrameNumber,
                       // Room for the records of some seconds of frames that a held window
                       // lets out at once; the system's default would drop most of them.
                       {kReceiveBuffer, line.Master(), [&line] { line.Drain(); }}) {}

private:
    static constexpr int kPort = 7000;
    static constexpr int kReceiveBuffer = 16 << 20;
    // Offset of the latitude (f64, radians) within the position record's payload.
    static constexpr size_t kPositionLatOffset = 8;

    // A position record's frame number, from its latitude; -1 for any other datagram.
    static long long PositionFrameNumber(const uint8_t* buf, size_t n) {
        if (n < kDrfPayload + kPositionLatOffset + 8 ||
            GetLe32(buf + kDrfRecordType) != kResonPosition)
            return -1;
        const double latDeg = RadToDeg(GetLeF64(buf + kDrfPayload + kPositionLatOffset));
        return std::lround(latDeg / kNavLatLonScale);
    }
};

// Milliseconds from each frame's last byte to its record, for the records that name a
// frame that was sent.
inline std::vector<double> RelayLatencies(
    const std::map<int, Clock::time_point>& sentAt,
    const std::vector<std::pair<int, Clock::time_point>>& arrivals) {
    std::vector<double> ms;
    for (const auto& [number, arrived] : arrivals) {
        const auto it = sentAt.find(number);
        if (it != sentAt.end())
            ms.push_back(std::chrono::duration<double, std::milli>(arrived - it->second).count());
    }
    return ms;
}

}  // namespace sysbench
