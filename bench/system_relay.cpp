// Relay latency through the console: from the moment the last byte of a navigation frame
// has gone into the navigator's line to the arrival of the sonar position record (1003)
// that the console made of it, and, in the same run, to the arrival of the chart output's
// datagram (NMEA over UDP, at nmea-hz 25: one after every frame) with its GGA sentence.
// The benchmark plays the navigator (a pseudo-terminal linked as COM1), the sonar host
// (UDP 127.0.9.12:7000) and a chart program (UDP 127.0.9.13:10110) against the tarvel
// program, which opens only those links. Frames go out at 25 Hz; each carries its own
// number as its latitude count, so every record and every GGA names the frame it came
// from. The console's CPU time over the frames and its --tick-stats lines are reported
// too.
//
//   bench_system_relay [--seconds N] [--line-pace | --dvl-burst] [--yardstick gpsd]
//                      [--no-chart-output] [--console PATH] [--baseline-console PATH]
//
// --no-chart-output: the console sends no NMEA (for a console from before the chart
// output, which would refuse its options).
//
// --line-pace: the frames trickle in as a 115200-baud line delivers them (8 bytes at a
// time over some 4 ms) instead of each arriving whole.
//
// --dvl-burst: no latency; 400 DVL frames (ID 21, 53 bytes) back to back at the pace of
// a 115200-baud line, in 53-byte writes one byte out of step with the frames, so that
// every write completes a frame and leaves the next frame's sync byte waiting. Reports
// how long the console's handlers held the window and checks that the raw log holds
// exactly the 400 frames sent.
//
// --yardstick gpsd: after the console, the same measurement for gpsd, Debian's sensor
// daemon, fed NMEA sentences at 25 epochs a second (see system_gpsd.h), with its CPU time.
//
// --console runs another build of the console; --baseline-console runs a second console
// after the first, the same way, and prints both figures and their ratio.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/system_chart.h"
#include "bench/system_child.h"
#include "bench/system_figures.h"
#include "bench/system_gpsd.h"
#include "bench/system_navigator.h"

namespace {

using namespace sysbench;

constexpr const char* kSonarHost = "127.0.9.12";
constexpr const char* kChartHost = "127.0.9.13";
constexpr double kFramesPerSecond = 25.0;
constexpr int kFirstNumber = 1000;
constexpr int kDvlBurstFrames = 400;
constexpr const char* kRawLogName = "kearfottRaw.out";

struct SOptions {
    int seconds = 20;
    bool bLinePace = false;
    bool bDvlBurst = false;
    bool bGpsd = false;
    bool bChart = true;
};

// One console's figures; negative where the run gave none.
struct SRun {
    bool bOk = false;
    SLatency latency;
    SLatency chart;  // no samples (count 0) without the chart output
    double cpuPerMinute = -1.0;
    double switchesPerSecond = -1.0;
    SConsoleStats stats;
};

// True once the console has sent its first message on the navigator's line (it serves the
// line from then on); otherwise says so with what the console printed.
bool StartConsole(CChild& console, const CNavigatorLine& line, const std::string& exe) {
    if (line.WaitForMessage(10000))
        return true;
    std::fprintf(stderr, "the console %s did not open the line:\n%s", exe.c_str(),
                 console.Err().c_str());
    return false;
}

std::vector<std::string> ConsoleArgs(const std::string& exe, const fs::path& serial,
                                     const SOptions& o) {
    std::vector<std::string> args =
        HeadlessConsoleArgs(exe, serial, {"--reson-ip", kSonarHost, "--open", "kearfott,reson"});
    if (o.bChart) {
        const std::string chart = std::string(kChartHost) + ":" + std::to_string(kNmeaPort);
        args.insert(args.end(), {"--nmea-out", chart, "--nmea-hz", "25"});
    }
    return args;
}

SRun RunLatency(const std::string& exe, const SOptions& o) {
    CScratch scratch;
    const fs::path serial = scratch.Path() / "serial";
    CNavigatorLine line(serial);
    CChild console(ConsoleArgs(exe, serial, o), scratch.Path(), "console");
    if (!StartConsole(console, line, exe))
        return {};
    CSonarHost sonar(kSonarHost, line);
    std::unique_ptr<CChartListener> pChart =
        o.bChart ? std::make_unique<CChartListener>(kChartHost) : nullptr;

    const int frames = static_cast<int>(o.seconds * kFramesPerSecond);
    const double cpu0 = console.CpuSeconds();
    const long long switches0 = console.VoluntarySwitches();
    const auto t0 = Clock::now();
    const std::map<int, Clock::time_point> sentAt =
        line.SendNavFrames(kFirstNumber, frames, kFramesPerSecond, o.bLinePace);
    const double cpu1 = console.CpuSeconds();
    const long long switches1 = console.VoluntarySwitches();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<double> latencies = RelayLatencies(sentAt, sonar.Arrivals());
    const std::vector<double> chartLatencies =
        pChart ? RelayLatencies(sentAt, pChart->Arrivals()) : std::vector<double>{};
    const bool bRan = console.IsRunning();
    console.Stop();
    if (sentAt.empty() || !bRan || latencies.empty()) {
        std::fprintf(stderr,
                     "the console %s (%s) relayed no position record of the %zu frames sent; "
                     "the sonar host received %zu datagrams, %zu position records:\n%s",
                     exe.c_str(), bRan ? "running" : "ended", sentAt.size(), sonar.Datagrams(),
                     sonar.Arrivals().size(), (console.Out() + console.Err()).c_str());
        return {};
    }

    SRun run;
    run.bOk = true;
    run.latency = Summarize(latencies);
    run.cpuPerMinute = (cpu1 - cpu0) * 60.0 / wall;
    if (switches0 >= 0 && switches1 >= switches0)
        run.switchesPerSecond = static_cast<double>(switches1 - switches0) / wall;
    run.stats = ReadConsoleStats(console.Err());
    std::printf(
        "console %s: relay latency, navigation frame to sonar position record, %d frames at "
        "%.0f Hz, %s\n",
        exe.c_str(), frames, kFramesPerSecond,
        o.bLinePace ? "each at the pace of a 115200-baud line" : "each written whole");
    std::printf("  records %zu, frames without a record %zu, 'only read' lines %d\n",
                run.latency.count, frames - run.latency.count, CountOf(console.Out(), "only read"));
    PrintLatency(run.latency);
    if (pChart) {
        run.chart = Summarize(chartLatencies);
        std::printf(
            "  chart output, navigation frame to the NMEA datagram with its GGA (nmea-hz 25), "
            "in the same run:\n");
        std::printf("  datagrams %zu, with a GGA position %zu, frames without one %zu\n",
                    pChart->Datagrams(), run.chart.count, frames - run.chart.count);
        if (run.chart.count > 0)
            PrintLatency(run.chart);
    }
    PrintCpu(cpu1 - cpu0, wall);
    std::printf("  %.0f voluntary context switches a second (waits the kernel woke)\n",
                run.switchesPerSecond);
    PrintConsoleStats(run.stats);
    return run;
}

// The burst as one stream and the writes it goes out in: the first write is a frame and
// the next frame's sync byte, every later one the rest of a frame and the next sync byte.
std::vector<uint8_t> DvlBurst(std::vector<size_t>& writeEnds) {
    std::vector<uint8_t> stream;
    for (int i = 0; i < kDvlBurstFrames; ++i) {
        const std::vector<uint8_t> frame = DvlFrame(static_cast<uint16_t>(i));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    const size_t frameSize = stream.size() / kDvlBurstFrames;
    for (size_t end = frameSize + 1; end < stream.size(); end += frameSize)
        writeEnds.push_back(end);
    writeEnds.push_back(stream.size());
    return stream;
}

// The chart output is left off: the burst carries no navigation frame.
SRun RunDvlBurst(const std::string& exe) {
    CScratch scratch;
    const fs::path serial = scratch.Path() / "serial";
    CNavigatorLine line(serial);
    CChild console(ConsoleArgs(exe, serial, SOptions{}), scratch.Path(), "console");
    if (!StartConsole(console, line, exe))
        return {};
    CSonarHost sonar(kSonarHost, line);

    std::vector<size_t> writeEnds;
    const std::vector<uint8_t> stream = DvlBurst(writeEnds);
    const auto start = Clock::now();
    size_t from = 0;
    for (size_t end : writeEnds) {
        // Each write goes out when the line has carried the bytes before it.
        std::this_thread::sleep_until(start + kNavByteTime * from);
        if (!line.Write(stream.data() + from, end - from))
            return {};
        from = end;
    }
    const double sendMs = Ms(Clock::now() - start);
    const fs::path log = scratch.Path() / kRawLogName;
    for (int waited = 0; waited < 5000; waited += 20) {
        std::error_code ignored;
        if (fs::file_size(log, ignored) >= stream.size() && !ignored)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const bool bRan = console.IsRunning();
    console.Stop();
    if (!bRan) {
        std::fprintf(stderr, "the console %s ended early:\n%s", exe.c_str(), console.Err().c_str());
        return {};
    }

    // The frames of the log that match the stream from its start, frame by frame.
    const std::string logged = ReadFile(log);
    const size_t frameSize = stream.size() / kDvlBurstFrames;
    size_t matching = 0;
    while (matching < kDvlBurstFrames && (matching + 1) * frameSize <= logged.size() &&
           std::equal(stream.begin() + matching * frameSize,
                      stream.begin() + (matching + 1) * frameSize,
                      reinterpret_cast<const uint8_t*>(logged.data()) + matching * frameSize))
        ++matching;
    const bool bAll = matching == kDvlBurstFrames && logged.size() == stream.size();

    SRun run;
    run.bOk = bAll;
    run.stats = ReadConsoleStats(console.Err());
    const std::string out = console.Out();
    std::printf(
        "console %s: %d DVL frames (%zu bytes each) back to back in %zu writes over "
        "%.0f ms, each write one byte into the next frame\n",
        exe.c_str(), kDvlBurstFrames, frameSize, writeEnds.size(), sendMs);
    PrintConsoleStats(run.stats);
    std::printf("  raw log: %zu bytes, the first %zu of %d frames as sent%s\n", logged.size(),
                matching, kDvlBurstFrames, bAll ? ", nothing else" : "");
    std::printf("  diagnostic lines: %d checksum error, %d only read\n",
                CountOf(out, "checksum error"), CountOf(out, "only read"));
    if (!bAll)
        std::fprintf(stderr, "FAILED: the raw log does not hold the %d frames sent\n",
                     kDvlBurstFrames);
    return run;
}

SRun Run(const std::string& exe, const SOptions& o) {
    return o.bDvlBurst ? RunDvlBurst(exe) : RunLatency(exe, o);
}

void PrintComparison(const SRun& current, const SRun& base, const SOptions& o) {
    std::printf("current / baseline\n");
    if (!o.bDvlBurst) {
        PrintRatio("relay median", current.latency.medianMs, base.latency.medianMs, "ms");
        PrintRatio("relay 99th percentile", current.latency.p99Ms, base.latency.p99Ms, "ms");
        PrintRatio("relay longest", current.latency.longestMs, base.latency.longestMs, "ms");
        if (current.chart.count > 0 && base.chart.count > 0) {
            PrintRatio("chart output median", current.chart.medianMs, base.chart.medianMs, "ms");
            PrintRatio("chart output 99th percentile", current.chart.p99Ms, base.chart.p99Ms, "ms");
        }
        PrintRatio("CPU a minute", current.cpuPerMinute, base.cpuPerMinute, "s");
        PrintRatio("voluntary context switches", current.switchesPerSecond,
                   base.switchesPerSecond, "a second");
    }
    PrintRatio("longest handler", current.stats.LongestMs(), base.stats.LongestMs(), "ms");
}

}  // namespace

int main(int argc, char** argv) {
    SOptions o;
    std::string exe = TARVEL_EXE;
    std::string baseline;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            o.seconds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--line-pace") {
            o.bLinePace = true;
        } else if (arg == "--dvl-burst") {
            o.bDvlBurst = true;
        } else if (arg == "--yardstick" && i + 1 < argc && std::string(argv[i + 1]) == "gpsd") {
            o.bGpsd = true;
            ++i;
        } else if (arg == "--no-chart-output") {
            o.bChart = false;
        } else if (arg == "--console" && i + 1 < argc) {
            exe = argv[++i];
        } else if (arg == "--baseline-console" && i + 1 < argc) {
            baseline = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: bench_system_relay [--seconds N] [--line-pace | --dvl-burst] "
                         "[--yardstick gpsd] [--no-chart-output] [--console PATH] "
                         "[--baseline-console PATH]\n");
            return 2;
        }
    }
    if (o.bDvlBurst && (o.bLinePace || o.bGpsd)) {
        std::fprintf(stderr, "--dvl-burst measures no latency: no --line-pace, no --yardstick\n");
        return 2;
    }
    if (o.bGpsd && !GpsdInstalled())
        return 2;

    const SRun current = Run(exe, o);
    if (!current.bOk)
        return 1;
    if (!baseline.empty()) {
        const SRun base = Run(baseline, o);
        if (!base.bOk)
            return 1;
        PrintComparison(current, base, o);
    }
    if (!o.bGpsd)
        return 0;

    CScratch scratch;
    const SGpsdRun gpsd = RunGpsdYardstick(kGpsdExe, scratch.Path(), o.seconds);
    if (!gpsd.bOk || gpsd.latencies.empty()) {
        std::fprintf(stderr, "gpsd gave no report to time\n");
        return 1;
    }
    const SLatency g = Summarize(gpsd.latencies);
    std::printf(
        "gpsd %s: last byte of an epoch's NMEA sentences (GGA, RMC) to its TPV report, "
        "%d epochs at 25 Hz, each written whole\n",
        kGpsdExe, gpsd.epochs);
    std::printf("  reports %zu, epochs without a report %zu\n", g.count, gpsd.epochs - g.count);
    PrintLatency(g);
    std::printf("  CPU %.2f s a minute\n", gpsd.cpuPerMinute);
    std::printf("console beside gpsd (console / gpsd)\n");
    PrintRatio("median", "console", current.latency.medianMs, "gpsd", g.medianMs, "ms");
    PrintRatio("99th percentile", "console", current.latency.p99Ms, "gpsd", g.p99Ms, "ms");
    PrintRatio("longest", "console", current.latency.longestMs, "gpsd", g.longestMs, "ms");
    PrintRatio("CPU a minute", "console", current.cpuPerMinute, "gpsd", gpsd.cpuPerMinute, "s");
    return 0;
}
