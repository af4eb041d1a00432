// The console's dialog under faults: the devices and peers the tests play, and the
// measures every fault run reports.
//
// The dialog runs in-process, offscreen, its ticks driven by the test (ConsoleTest).
// Before each tick the test waits until the bytes it sent are queued at the console's
// end, so what one tick sees does not depend on scheduling. Every run counts the CPU
// time the ticks took against the time those ticks stand for (25 ms each), a figure
// that catches a spinning loop without asserting any duration.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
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
#include "console/controlids.h"
#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"
#include "relays/resonrecord.h"
#include "tests/console/consolefixture.h"

namespace faults {

using Bytes = std::vector<uint8_t>;

constexpr int kTickMs = 25;
// A fault run passes this share of one core only when something spins; a healthy
// console uses a few percent.
constexpr double kSpinningShare = 0.5;
// A tick that never returns ends the test process instead of hanging the suite.
constexpr unsigned kWatchdogSeconds = 60;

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
// (ephemeral port), the CTD server (5014), the lidar unit (TCP 2003) and the sonar host
// (UDP 7000). The servers' connections are taken once the console has pressed its buttons.
class CPeers {
public:
    // lidarReceiveBuffer: the lidar unit's receive buffer in bytes, as SO_RCVBUF takes it;
    // 0 keeps the system's.
    explicit CPeers(const std::string& address, int lidarReceiveBuffer = 0)
        : m_depthServer(address, 0),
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
    // sends each datagram within the tick, and loopback delivers it at once.
    std::vector<uint32_t> SonarRecords() {
        std::vector<uint32_t> types;
        uint8_t buf[2048];
        ssize_t n;
        while ((n = recv(m_sonar.Get(), buf, sizeof buf, MSG_DONTWAIT)) > 0) {
            if (static_cast<size_t>(n) >= kDrfRecordType + 4)
                types.push_back(GetLe32(buf + kDrfRecordType));
        }
        return types;
    }

    testpeer::CFd depth;
    testpeer::CFd ctd;
    testpeer::CFd lidar;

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

class FaultTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        alarm(kWatchdogSeconds);
    }
    void TearDown() override {
        alarm(0);
        ConsoleTest::TearDown();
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

    // Opens the console's links to `peers`: "Parosci Port" (depth and CTD), "Reson IP" and,
    // with bLidar, "3DatDepth", then takes the connections.
    void OpenPeers(CPeers& peers, bool bLidar) {
        SetPortList(kIdParosciPortList, std::to_string(peers.DepthPort()));
        Dialog().PressLinkButtons(kLinkParosci | kLinkReson | (bLidar ? kLink3DatDepth : 0u));
        peers.Accept(bLidar);
        ASSERT_EQ(Dialog().m_bDepthOpen, 1);
        ASSERT_EQ(Dialog().m_bCtdOpen, 1);
    }

    // Waits until the console's end of `sock` has bytes to read; false when none came.
    static bool Arrived(const CNetSocket& sock) { return testpeer::WaitReadable(sock.Handle()); }

    // Makes a fresh dialog with the next Dialog() call, as a new run of the console.
    void RestartConsole() {
        m_pDlg.reset();
        CtarvelDlg::s_tickCount = 0;
    }

private:
    int64_t m_cpuUs = 0;
    int64_t m_wallUs = 0;
    int64_t m_ticks = 0;
};

}  // namespace faults
