// How long one feed read holds the poll cycle, timed from the moment the first byte of the
// line is queued (the worst case: the poll catches the line at its start), and the CPU time
// the reading thread spends meanwhile (counter cpu_ms, per read):
//   - a Winfrog sentence of the greatest length, 255 bytes, trickling in at 9600 baud;
//   - a Winfrog sender and a depth peer that stop mid-line;
//   - a whole depth line, for comparison.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>

#include "feeds/depthfeed.h"
#include "feeds/winfrogfeed.h"
#include "tests/feeds/loopbackpeer.h"
#include "tests/feeds/ptyline.h"

namespace {

using Clock = std::chrono::steady_clock;

// One byte at 9600 baud with 8 data bits, no parity and one stop bit: 10 bits.
constexpr std::chrono::nanoseconds kByteTime(1000000000LL * 10 / 9600);

const std::string kFix = "$USBL1,123456.78,4512.75,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,150.2";

std::string FixOfLength(size_t length) {
    return kFix + "," + std::string(length - kFix.size() - 3, 'x') + "\r\n";
}

double ThreadCpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Times one read: its wall time becomes the iteration's time, its CPU time is summed.
template <class Read>
int TimeRead(benchmark::State& state, double& cpuSeconds, Read read) {
    const double cpu0 = ThreadCpuSeconds();
    const auto t0 = Clock::now();
    const int result = read();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    cpuSeconds += ThreadCpuSeconds() - cpu0;
    return result;
}

void ReportCpu(benchmark::State& state, double cpuSeconds) {
    state.counters["cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1000.0 / static_cast<double>(state.iterations()));
}

void BM_WinfrogSentenceAt9600Baud(benchmark::State& state) {
    const std::string sentence = FixOfLength(255);
    double cpu = 0;
    for (auto _ : state) {
        CPtyLine pty;
        std::thread sender([&] {
            const auto start = Clock::now();
            for (size_t i = 0; i < sentence.size(); ++i) {
                std::this_thread::sleep_until(start + i * kByteTime);
                pty.Write(sentence.substr(i, 1));
            }
        });
        while (pty.Port().BytesWaiting() == 0) std::this_thread::yield();
        char line[256];
        double lat = 0, lon = 0;
        int valid = 0;
        const int result = TimeRead(
            state, cpu, [&] { return ReadWinfrogFeed(pty.Port(), line, true, lat, lon, valid); });
        sender.join();
        if (result != 1)
            state.SkipWithError("the sentence was not read");
    }
    ReportCpu(state, cpu);
}
BENCHMARK(BM_WinfrogSentenceAt9600Baud)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_WinfrogSenderStopsMidLine(benchmark::State& state) {
    double cpu = 0;
    for (auto _ : state) {
        CPtyLine pty;
        pty.Send(kFix.substr(0, 40));
        char line[256];
        double lat = 0, lon = 0;
        int valid = 0;
        if (TimeRead(state, cpu,
                     [&] { return ReadWinfrogFeed(pty.Port(), line, true, lat, lon, valid); }) != 0)
            state.SkipWithError("a partial sentence was read");
    }
    ReportCpu(state, cpu);
}
BENCHMARK(BM_WinfrogSenderStopsMidLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_DepthPeerStopsMidLine(benchmark::State& state) {
    double cpu = 0;
    for (auto _ : state) {
        CLoopbackPeer peer;
        peer.Send("*0001 101.9");
        double depth = 0;
        int valid = 0;
        if (TimeRead(state, cpu, [&] { return ReadDepthFeed(peer.Client(), depth, valid); }) != 0)
            state.SkipWithError("a partial line was read");
    }
    ReportCpu(state, cpu);
}
BENCHMARK(BM_DepthPeerStopsMidLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DepthWholeLine(benchmark::State& state) {
    double cpu = 0;
    CLoopbackPeer peer;
    for (auto _ : state) {
        peer.Send("*0001 101.97\r\n");
        double depth = 0;
        int valid = 0;
        if (TimeRead(state, cpu, [&] { return ReadDepthFeed(peer.Client(), depth, valid); }) != 1)
            state.SkipWithError("the line was not read");
    }
    ReportCpu(state, cpu);
}
BENCHMARK(BM_DepthWholeLine)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
