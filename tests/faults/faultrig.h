// The console's core under faults: the devices and peers the tests play, and the
// measures every fault run reports.
//
// The core runs in-process without a window and without the window toolkit, its links
// served by a plain poll loop and its ticks driven by the test (CoreTest). Before each
// tick the test waits until the bytes it sent are queued at the console's end, so what
// one tick sees does not depend on scheduling. What a window would show is read from the
// core's typed state: a button's colour is LinkColour of the link's health (the mapping
// the window uses), its tool tip LinkSummary, a list the recording view's lines. Every
// run counts the CPU time the ticks took against the time those ticks stand for (25 ms
// each), a figure that catches a spinning loop without asserting any duration.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "comm/diagout.h"
#include "comm/lebytes.h"
#include "console/clrbutton.h"
#include "console/linkshown.h"
#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"
#include "relays/resonrecord.h"
#include "tests/suite/corefixture.h"

namespace faults {

using Bytes = std::vector<uint8_t>;

constexpr int kTickMs = CConsoleCore::kTickPeriodMs;
constexpr int kTicksPerSecond = 1000 / kTickMs;
// A fault run passes this share of one core only when something spins; a healthy
// console uses a few percent.
constexpr double kSpinningShare = 0.5;
// A tick that never returns ends the test process instead of hanging the suite.
constexpr unsigned kWatchdogSeconds = 60;

// The links the tests open together, as their buttons do (the Parosci button: both feeds).
constexpr LinkSet kNavigatorLink = LinkBit(ELink::Navigator);
constexpr LinkSet kSensorFeeds = LinkBit(ELink::Depth) | LinkBit(ELink::Ctd);
constexpr LinkSet kPositionLine = LinkBit(ELink::Position);
constexpr LinkSet kSonarLink = LinkBit(ELink::Sonar);
constexpr LinkSet kPoseLink = LinkBit(ELink::Pose);
constexpr LinkSet kLidarLink = LinkBit(ELink::Lidar);

inline Bytes FrameOf(uint8_t id, const Bytes& payload) {
    KearfottMsg msg{};
    msg.id = id;
    msg.byteCnt = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), msg.data);
    msg.checksum = KearfottChecksum(msg);
    uint8_t frame[kKearfottMaxFrame];
    return Bytes(frame, frame + BuildKearfottFrame(msg, frame));
}

// Navigation frame number `i`: its latitude count is i, so the frame names itself.
inline Bytes NavFrame(int i) {
    RawNav raw{};
    raw.cntr = static_cast<uint16_t>(i);
    raw.lat = i;
    raw.lon = -i;
    Bytes payload(kNavPayloadSize);
    EncodeNavPayload(raw, payload.data());
    return FrameOf(kNavMsgId, payload);
}

// Line noise with no sync byte in it: noise holding 0xAA would be taken for a frame
// and could swallow the good frame behind it, which no reader of this protocol avoids.
inline Bytes Noise(std::mt19937& rng, size_t n) {
    Bytes out(n);
    for (uint8_t& b : out) {
        do {
            b = static_cast<uint8_t>(rng());
        } while (b == kKearfottSync);
    }
    return out;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int CountOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

// Waits, within the guard, until `ready()` holds; returns whether it did.
template <class Fn>
bool WaitFor(Fn ready) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testpeer::kGuardMs);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        usleep(200);
    }
    return true;
}

// Bytes (whole lines, on a line read by lines) queued at descriptor `fd`, a serial port's
// or a socket's; 0 for none, or no descriptor.
inline int BytesQueued(int fd) {
    int queued = 0;
    if (fd < 0 || ioctl(fd, FIONREAD, &queued) != 0 || queued < 0)
        return 0;
    return queued;
}

// The device end of a serial line, which the test may make vanish while the console
// holds the line open (the master closes: the console's end hangs up).
class CSerialDevice {
public:
    CSerialDevice(const std::filesystem::path& dir, int port)
        : m_pPty(std::make_unique<testpeer::CPtyPort>(dir, port)) {}
    // A device known only by its own path (Path()), with no COM<N> link to it.
    CSerialDevice() : m_pPty(std::make_unique<testpeer::CPtyPort>()) {}
    const std::string& Path() const { return m_pPty->Path(); }
    // Queues all of `bytes` towards the console, waiting (within the guard) while the
    // line's buffer is full.
    void Write(const Bytes& bytes) const {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(m_pPty->Master(), bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            pollfd room{m_pPty->Master(), POLLOUT, 0};
            if (poll(&room, 1, testpeer::kGuardMs) != 1)
                break;
        }
        EXPECT_EQ(done, bytes.size()) << "the line took only part of the bytes";
    }
    void Write(const std::string& text) const { Write(Bytes(text.begin(), text.end())); }
    // What the console wrote to the device, without waiting.
    Bytes Drain() const { return m_pPty->Drain(); }
    void Vanish() { m_pPty.reset(); }

private:
    std::unique_ptr<testpeer::CPtyPort> m_pPty;
};

// The console's network peers on the test's own loopback address: the depth server
// (ephemeral port unless one is given), the CTD server (5014), the lidar unit (TCP 2003)
// and the sonar host (UDP 7000). The servers' connections are taken once the console
// has opened its links.
class CPeers {
public:
    // lidarReceiveBuffer: the lidar unit's receive buffer in bytes, as SO_RCVBUF takes it;
    // 0 keeps the system's.
    explicit CPeers(const std::string& address, int lidarReceiveBuffer = 0, int depthPort = 0)
        : m_depthServer(address, depthPort),
          m_ctdServer(address, 5014),
          m_lidarServer(testpeer::BoundSocket(SOCK_STREAM, address, 2003)),
          m_sonar(testpeer::BoundSocket(SOCK_DGRAM, address, 7000)) {
        // Set before listening, so the connection's window is sized from it.
        if (lidarReceiveBuffer > 0) {
            setsockopt(m_lidarServer.Get(), SOL_SOCKET, SO_RCVBUF, &lidarReceiveBuffer,
                       sizeof lidarReceiveBuffer);
        }
        listen(m_lidarServer.Get(), 1);
    }

    int DepthPort() const { return m_depthServer.Port(); }
    // Takes the console's depth and CTD connections, and its lidar one when asked.
    void Accept(bool bLidar) {
        depth = m_depthServer.Accept();
        ctd = m_ctdServer.Accept();
        if (bLidar && testpeer::WaitReadable(m_lidarServer.Get()))
            lidar = testpeer::CFd(accept(m_lidarServer.Get(), nullptr, nullptr));
    }
    // Types of the sonar records that have arrived, in order, without waiting: the console
    // sends each datagram within the tick, and loopback delivers it at once. Pose lines
    // (text in brackets), which the robotics peer on the same address and port would get,
    // are counted in poseLines instead.
    std::vector<uint32_t> SonarRecords() {
        std::vector<uint32_t> types;
        uint8_t buf[2048];
        ssize_t n;
        while ((n = recv(m_sonar.Get(), buf, sizeof buf, MSG_DONTWAIT)) > 0) {
            if (buf[0] == '[')
                ++poseLines;
            else if (static_cast<size_t>(n) >= kDrfRecordType + 4)
                types.push_back(GetLe32(buf + kDrfRecordType));
        }
        return types;
    }

    testpeer::CFd depth;
    testpeer::CFd ctd;
    testpeer::CFd lidar;
    int poseLines = 0;

private:
    testpeer::CTcpListener m_depthServer;
    testpeer::CTcpListener m_ctdServer;
    testpeer::CFd m_lidarServer;
    testpeer::CFd m_sonar;
};

// Sends all of `text` on a stream socket; false when the peer has gone.
inline bool SendText(const testpeer::CFd& fd, const std::string& text) {
    return send(fd.Get(), text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
}

// The console's standard output and error, captured from construction until Take(); a
// failed assertion that leaves the test early still gets them back. Test failures met
// meanwhile are printed into the capture too, so a failed test shows what was captured.
// Diagnostic lines are written by the diagnostic output's writer thread: they are flushed
// at both ends, so that each capture holds the lines of its own time. The flushes' bound
// only stops a broken test from hanging.
class CConsoleOutput {
public:
    CConsoleOutput() {
        DiagFlush(kGuardFlushMs);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    ~CConsoleOutput() {
        if (!m_bTaken)
            Take();
    }
    CConsoleOutput(const CConsoleOutput&) = delete;
    CConsoleOutput& operator=(const CConsoleOutput&) = delete;

    void Take() {
        DiagFlush(kGuardFlushMs);
        m_out = testing::internal::GetCapturedStdout();
        m_err = testing::internal::GetCapturedStderr();
        m_bTaken = true;
        if (testing::Test::HasFailure())
            std::printf("captured output:\n%s%s", m_out.c_str(), m_err.c_str());
    }
    const std::string& Out() const { return m_out; }
    const std::string& Err() const { return m_err; }

private:
    static constexpr int kGuardFlushMs = 20000;
    bool m_bTaken = false;
    std::string m_out;
    std::string m_err;
};

// CPU time of the calling thread, in microseconds. The thread's clock counts every
// nanosecond it ran; getrusage would round to the scheduler's tick.
inline int64_t ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

class FaultTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        alarm(kWatchdogSeconds);
    }
    void TearDown() override {
        alarm(0);
        CoreTest::TearDown();
    }

    // Runs `count` ticks, adding their CPU and wall time to the run's figures.
    void Ticks(int count) {
        const auto wall0 = std::chrono::steady_clock::now();
        const int64_t cpu0 = ThreadCpuUs();
        Tick(count);
        m_cpuUs += ThreadCpuUs() - cpu0;
        m_wallUs += std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - wall0)
                        .count();
        m_ticks += count;
    }

    // Share of one core the ticks used: their CPU time over the time they stand for (the
    // ticks' wall time when a tick waited for longer than its 25 ms).
    double CpuShare() const {
        const int64_t span = std::max<int64_t>(m_ticks * kTickMs * 1000LL, m_wallUs);
        return span > 0 ? static_cast<double>(m_cpuUs) / static_cast<double>(span) : 0.0;
    }

    // Reports the run's CPU figure and fails it when something spun; restarts the count.
    void ExpectNoSpin(const std::string& run) {
        const double share = CpuShare();
        std::printf(
            "[ CPU      ] %s: %.1f ms CPU in %lld ticks (%.1f ms wall): %.2f %% of a core\n",
            run.c_str(), m_cpuUs / 1000.0, static_cast<long long>(m_ticks), m_wallUs / 1000.0,
            100.0 * share);
        RecordProperty(run + " cpu_percent", std::to_string(100.0 * share));
        EXPECT_LT(share, kSpinningShare) << run;
        m_cpuUs = m_wallUs = m_ticks = 0;
    }

    // Opens the console's links to `peers` as the "Parosci Port" (depth and CTD), "Reson IP"
    // and, with bLidar, "3DatDepth" buttons do, then takes the connections.
    void OpenPeers(CPeers& peers, bool bLidar) {
        Core().OpenSensorFeeds(peers.DepthPort());
        Core().OpenSonar(m_address);
        if (bLidar)
            Core().OpenLidar(m_address);
        peers.Accept(bLidar);
        ASSERT_TRUE(Core().IsDepthOpen());
        ASSERT_TRUE(Core().IsCtdOpen());
    }

    // Bytes (whole lines, on a line read by lines) queued at the console's end of `link`.
    int BytesWaiting(ELink link) { return BytesQueued(Core().Descriptor(link)); }
    // Waits until the console's end of `link` has something to read; false when nothing
    // came, or the link holds no descriptor.
    bool Arrived(ELink link) {
        const int fd = Core().Descriptor(link);
        return fd >= 0 && testpeer::WaitReadable(fd);
    }

    // What the window shows of `link`: its button's colour (the depth and CTD feeds each
    // as if alone) and its tool tip.
    RgbColour Colour(ELink link) { return LinkColour(Core().Health(link), TestNow()); }
    RgbColour SensorFeedsColour() {
        return LinkColour(Core().Health(ELink::Depth), Core().Health(ELink::Ctd), TestNow());
    }
    std::string Summary(ELink link) {
        return LinkSummary(LinkFacts(link).role, Core().Health(link), TestNow());
    }

    // Makes a fresh core with the next Core() call, as a new run of the console.
    void RestartConsole() {
        m_pCore.reset();
        m_view = CRecordingView();
        CConsoleCore::s_tickCount = 0;
    }

private:
    int64_t m_cpuUs = 0;
    int64_t m_wallUs = 0;
    int64_t m_ticks = 0;
};

}  // namespace faults
