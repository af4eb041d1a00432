// The core with its chart output, under test without a window (CoreTest): the navigator
// is a pseudo-terminal (COM1) the test writes navigation frames to, one at a time, each
// served until the core has taken it; the calendar clock the output dates its fixes by is
// the test's (Utc()). Every wait is bounded by a guard that only stops a broken run.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"
#include "relays/utcclock.h"
#include "tests/suite/corefixture.h"

namespace charttest {

constexpr int kGuardMs = 10000;

inline std::vector<uint8_t> NavFrame(const RawNav& raw) {
    KearfottMsg msg{};
    msg.id = kNavMsgId;
    msg.byteCnt = static_cast<uint8_t>(EncodeNavPayload(raw, msg.data));
    msg.checksum = KearfottChecksum(msg);
    uint8_t frame[kKearfottMaxFrame];
    return std::vector<uint8_t>(frame, frame + BuildKearfottFrame(msg, frame));
}

// Writes all of `bytes` to a non-blocking descriptor, waiting for room within the guard.
inline bool WriteAll(int fd, const uint8_t* bytes, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, bytes, n);
        if (w > 0) {
            bytes += w;
            n -= static_cast<size_t>(w);
            continue;
        }
        pollfd room{fd, POLLOUT, 0};
        if (poll(&room, 1, kGuardMs) != 1)
            return false;
    }
    return true;
}

}  // namespace charttest

class ChartCoreTest : public CoreTest {
protected:
    static UtcTime FixedUtc() { return s_utc; }
    // The console's calendar clock as the chart output reads it.
    static inline UtcTime s_utc = UtcTimeAt(1772323200, 0);  // 2026-03-01T00:00:00Z

    // Opens the chart output as the settings now say, and the navigator on COM1.
    void OpenOutputAndNavigator() {
        m_pNavigator.reset();
        m_pNavigator = std::make_unique<testpeer::CPtyPort>(m_dir, 1);
        Core().SetUtcClock(FixedUtc);
        Core().OpenChartOutput();
        Core().OpenNavigator(1);
    }

    // Writes one navigation frame and serves the core until it has taken it; false when
    // it did not within the guard.
    bool SendFrame(const RawNav& raw) {
        const size_t before = m_view.fixes.size();
        const std::vector<uint8_t> frame = charttest::NavFrame(raw);
        if (!charttest::WriteAll(m_pNavigator->Master(), frame.data(), frame.size()))
            return false;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(charttest::kGuardMs);
        while (m_view.fixes.size() == before && std::chrono::steady_clock::now() < deadline)
            m_reactor.RunFor(2);
        return m_view.fixes.size() == before + 1;
    }

    // A navigating fix at 47.5 N 8.2 E, 10 m down, 1 m/s north, at noon.
    static RawNav NavigatingFix() {
        RawNav raw{};
        raw.mode = 9;
        raw.lat = static_cast<int32_t>(47.5 / kNavLatLonScale);
        raw.lon = static_cast<int32_t>(8.2 / kNavLatLonScale);
        raw.depth = 1000;
        raw.VN = 1024;
        raw.time = 43200u * 16384u;
        return raw;
    }

    std::unique_ptr<testpeer::CPtyPort> m_pNavigator;
};
