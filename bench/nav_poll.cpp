// Navigation frames through CKearfottLink::Poll as the console reads them: the navigator
// writes a burst of frames into a pseudo-terminal, and the link reads, checks, logs (the
// raw log, in a scratch folder) and decodes them, as many Polls as it takes (one, as a
// rule: a Poll takes what has arrived). Only the polls are timed; items are frames, so
// the report's items_per_second is frames a second. A 115200-baud line, 11 bits a byte,
// carries at most 209 navigation frames a second.
//
// Nothing may go wrong unseen: a frame that is not dispatched, a checksum error, a burst
// that does not arrive, and a raw log that does not hold every frame end the run with an
// error instead of a figure.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "comm/serialport.h"
#include "nav/kearfottlink.h"
#include "nav/navpayload.h"

namespace {

constexpr int kPortNumber = 1;
// Frames per burst: 64 frames of 50 bytes stay within the terminal's 4 KiB input buffer.
constexpr int kBurst = 64;

std::vector<uint8_t> NavFrames(int count) {
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) {
        RawNav raw{};
        raw.cntr = static_cast<uint16_t>(i);
        raw.mode = 9;
        raw.lat = 542836144 + i;
        raw.lon = -360896557 - i;
        raw.hdg = static_cast<uint16_t>(1000 + i);
        raw.time = static_cast<uint32_t>(16384 * i);
        KearfottMsg msg{};
        msg.id = kNavMsgId;
        msg.byteCnt = static_cast<uint8_t>(EncodeNavPayload(raw, msg.data));
        msg.checksum = KearfottChecksum(msg);
        uint8_t frame[kKearfottMaxFrame];
        const size_t n = BuildKearfottFrame(msg, frame);
        out.insert(out.end(), frame, frame + n);
    }
    return out;
}

void BM_PollNavigationFrames(benchmark::State& state) {
    // A scratch folder holds the port's link and the raw log the link appends to.
    const std::filesystem::path here = std::filesystem::current_path();
    std::string dir = (std::filesystem::temp_directory_path() / "navbench.XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("mkdtemp");
        return;
    }
    std::filesystem::current_path(dir);
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 ||
        symlink(ttyname(slave), (dir + "/COM" + std::to_string(kPortNumber)).c_str()) != 0) {
        state.SkipWithError("pseudo-terminal");
        return;
    }
    CSerialPort::SetDeviceDirectory(dir);
    {
        CSerialPort port;
        if (!port.Open(kPortNumber, 115200, 1, 8, 0)) {
            state.SkipWithError("open");
            return;
        }
        CKearfottLink link;
        if (!link.RawLog().IsLogging()) {
            state.SkipWithError("raw log not open");
            return;
        }
        const std::vector<uint8_t> burst = NavFrames(kBurst);
        int64_t bursts = 0;
        for (auto _ : state) {
            state.PauseTiming();
            if (write(master, burst.data(), burst.size()) != ssize_t(burst.size())) {
                state.SkipWithError("write");
                break;
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (port.BytesWaiting() < int(burst.size()) &&
                   std::chrono::steady_clock::now() < deadline) {
            }
            if (port.BytesWaiting() < int(burst.size())) {
                state.SkipWithError("burst did not arrive");
                break;
            }
            state.ResumeTiming();
            int navs = 0;
            while (navs < kBurst) {
                const auto onMsg = [&navs](const KearfottMsg& msg) {
                    navs += msg.id == kNavMsgId ? 1 : 0;
                };
                if (link.Poll(port, onMsg) <= 0) {
                    state.SkipWithError("frame lost");
                    break;
                }
            }
            benchmark::DoNotOptimize(link.m_nav);
            ++bursts;
        }
        state.SetItemsProcessed(bursts * kBurst);
        // Every frame accepted, none refused, and the log holds each of them as sent.
        std::error_code ec;
        const auto logged = std::filesystem::file_size(kKearfottRawLogName, ec);
        if (link.FramesAccepted() != bursts * kBurst || link.ChecksumErrors() != 0)
            state.SkipWithError("frames refused or lost");
        else if (ec || logged != static_cast<uintmax_t>(bursts) * burst.size())
            state.SkipWithError("raw log does not hold every frame");
    }
    close(slave);
    close(master);
    std::filesystem::current_path(here);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PollNavigationFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
