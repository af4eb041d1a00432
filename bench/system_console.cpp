// The console as a process, against the vehicle simulator with every link open at the
// simulator's rates: the CPU time the console uses (from /proc, scaled to a minute) and
// how long its handlers held the window (its --tick-stats lines: the timer's ticks and
// the links' wake-ups).
//
//   bench_system_console [--seconds N] [--no-position | --unanswering-peers [--probe-hz N]]
//                        [--console PATH] [--baseline-console PATH [--rounds N]]
//                        [--yardstick gpsd] [-- SIMULATOR OPTIONS...]
//
// --no-position leaves the position sentences' line closed. Options after "--" go to the
// simulator, for example its faults (--fault-garbage, --fault-drop-peers 10).
//
// --unanswering-peers runs no simulator: the depth, CTD and lidar peers are listeners
// that never answer a connect (see CUnansweringPeer), so every TCP connect the console
// makes hangs until the console gives up on it. The benchmark plays the navigator and
// the sonar host and sends navigation frames (25 a second, the navigator's rate, or
// --probe-hz N, up to 209) from the moment the console has set the navigator's line up:
// a frame waits for as long as a handler holds the window, the presses at start-up
// included (which --tick-stats does not time), so the longest relay latency is a lower
// bound of the longest hold. At 200 a second any hold longer than 5 ms delays a frame,
// but a console that cannot relay that many (one from before the readiness watches)
// lets them queue, and its latencies then measure the queue.
//
// --console runs another build of the console than the one this program was built
// with; --baseline-console runs a second console after the first, the same way, and
// prints both figures and their ratio (current / baseline). With --rounds N the two run
// in turn N times each (current first in odd rounds, baseline first in even ones), and
// the CPU figure is also given round by round and as the median of each console and of
// the rounds' ratios: on a shared machine the cost of a wake-up drifts from minute to
// minute, and a ratio taken within one round cancels most of that drift.
//
// --yardstick gpsd: in every round, after the consoles, the CPU time of gpsd, Debian's
// sensor daemon, fed NMEA sentences at 25 epochs a second for as long (see
// system_gpsd.h), with the median of the rounds' ratios console / gpsd.
//
// Everything runs on 127.0.9.x and in a scratch folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/system_child.h"
#include "bench/system_figures.h"
#include "bench/system_gpsd.h"
#include "bench/system_navigator.h"
#include "bench/system_unanswering.h"

namespace {

using namespace sysbench;

constexpr const char* kSonarHost = "127.0.9.2";  // also the depth and CTD servers
constexpr const char* kRockHost = "127.0.9.3";
constexpr const char* kLidarHost = "127.0.9.4";
// The peers that never answer, on addresses of their own.
constexpr const char* kUnansweringFeedHost = "127.0.9.5";  // depth and CTD
constexpr const char* kUnansweringLidarHost = "127.0.9.6";
constexpr int kDepthPort = 4001;  // the first entry of the console's port list
constexpr int kCtdPort = 5014;
constexpr int kLidarPort = 2003;
// Start-up (window, links, the simulator's settling) is left out of the CPU figure.
constexpr int kWarmUpMs = 2000;
// Navigation frames a second while peers do not answer, by default the navigator's own
// rate; a 115200-baud line carries up to 209.
constexpr double kProbeHz = 25.0;
constexpr double kMaxProbeHz = 209.0;
// How long records may still come after the last frame: a connect that hangs at the end
// of the run is given up by the console within 3 s.
constexpr int kProbeTailMs = 4000;

struct SOptions {
    int seconds = 30;
    bool bPosition = true;
    bool bUnanswering = false;
    double probeHz = kProbeHz;
    bool bGpsd = false;
    std::vector<std::string> simExtra;
};

// One console's figures; negative where the run gave none.
struct SRun {
    bool bOk = false;
    double cpuPerMinute = -1.0;
    SConsoleStats stats;
    double relayLongestMs = -1.0;  // --unanswering-peers only
};

SRun RunWithSimulator(const std::string& exe, const SOptions& o) {
    CScratch scratch;
    const fs::path serial = scratch.Path() / "serial";
    const fs::path consoleDir = scratch.Path() / "console";
    fs::create_directory(consoleDir);

    std::vector<std::string> simArgs{TARVEL_SIM_EXE, "--serial-dir", serial.string(), "--sonar-ip",
                                     kSonarHost,     "--rock-ip",    kRockHost,       "--lidar-ip",
                                     kLidarHost,     "--depth-host", kSonarHost,      "--ctd-host",
                                     kSonarHost,     "--quiet"};
    simArgs.insert(simArgs.end(), o.simExtra.begin(), o.simExtra.end());
    CChild sim(simArgs, scratch.Path(), "sim");
    if (!WaitForPath(serial / "COM1", 5000) || !WaitForPath(serial / "COM8", 5000)) {
        std::fprintf(stderr, "the simulator did not start:\n%s", sim.Err().c_str());
        return {};
    }

    const std::string links = o.bPosition ? "all" : "kearfott,parosci,reson,rock,3datdepth";
    CChild console({exe,
                    "--config",
                    "/dev/null",
                    "--headless",
                    "--tick-stats",
                    "--serial-dir",
                    serial.string(),
                    "--reson-ip",
                    kSonarHost,
                    "--rock-ip",
                    kRockHost,
                    "--3datdepth-ip",
                    kLidarHost,
                    "--depth-host",
                    kSonarHost,
                    "--ctd-host",
                    kSonarHost,
                    "--open",
                    links,
                    "--check",
                    "lat-lon-valid,gps-aid"},
                   consoleDir, "console");
    std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMs));
    const double cpu0 = console.CpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
    const double cpu1 = console.CpuSeconds();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const bool bRan = console.IsRunning() && cpu0 >= 0.0 && cpu1 >= 0.0;
    const int consoleExit = console.Stop();
    sim.Stop();
    if (!bRan) {
        std::fprintf(stderr, "the console %s ended early (exit %d):\n%s", exe.c_str(), consoleExit,
                     console.Err().c_str());
        return {};
    }

    SRun run;
    run.bOk = true;
    run.cpuPerMinute = (cpu1 - cpu0) * 60.0 / wall;
    run.stats = ReadConsoleStats(console.Err());
    const std::string out = console.Out();
    std::printf("console %s, links %s, simulator options '", exe.c_str(), links.c_str());
    for (const std::string& a : o.simExtra)
        std::printf("%s%s", &a == &o.simExtra.front() ? "" : " ", a.c_str());
    std::printf("'\n");
    PrintCpu(cpu1 - cpu0, wall);
    PrintConsoleStats(run.stats);
    std::printf("  diagnostic lines: %d checksum error, %d only read, %d SS:, %d unknown ID\n",
                CountOf(out, "checksum error"), CountOf(out, "only read"),
                CountOf(out, "SS:"), CountOf(out, "unknown command ID"));
    const std::string report = sim.Out();
    for (const char* prefix : {"navigator line:", "position line:", "depth server:", "sonar host:"})
        std::printf("  sim %s\n", LineStartingWith(report, prefix).c_str());
    return run;
}

SRun RunWithUnansweringPeers(const std::string& exe, const SOptions& o) {
    CScratch scratch;
    const fs::path serial = scratch.Path() / "serial";
    CNavigatorLine line(serial);
    CUnansweringPeer depth(kUnansweringFeedHost, kDepthPort);
    CUnansweringPeer ctd(kUnansweringFeedHost, kCtdPort);
    CUnansweringPeer lidar(kUnansweringLidarHost, kLidarPort);
    CSonarHost sonar(kSonarHost, line);

    CChild console({exe, "--config", "/dev/null", "--headless", "--tick-stats", "--serial-dir",
                    serial.string(), "--reson-ip", kSonarHost, "--3datdepth-ip",
                    kUnansweringLidarHost, "--depth-host", kUnansweringFeedHost, "--ctd-host",
                    kUnansweringFeedHost, "--open", "kearfott,parosci,reson,3datdepth"},
                   scratch.Path(), "console");
    // The navigator's line is the first link pressed; the connects come after it.
    if (!line.WaitSetUp(10000)) {
        std::fprintf(stderr, "the console %s did not open the navigator's line:\n%s", exe.c_str(),
                     console.Err().c_str());
        return {};
    }
    const double cpu0 = console.CpuSeconds();
    const auto t0 = Clock::now();
    const int frames = static_cast<int>(o.seconds * o.probeHz);
    const std::map<int, Clock::time_point> sentAt =
        line.SendNavFrames(1000, frames, o.probeHz, false);
    const auto tailEnd = Clock::now() + std::chrono::milliseconds(kProbeTailMs);
    while (Clock::now() < tailEnd && sonar.Arrivals().size() < sentAt.size())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double cpu1 = console.CpuSeconds();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const bool bRan = console.IsRunning() && cpu0 >= 0.0 && cpu1 >= 0.0;
    const int consoleExit = console.Stop();
    if (!bRan || sentAt.empty()) {
        std::fprintf(stderr, "the console %s ended early (exit %d):\n%s", exe.c_str(), consoleExit,
                     console.Err().c_str());
        return {};
    }

    SRun run;
    run.bOk = true;
    run.cpuPerMinute = (cpu1 - cpu0) * 60.0 / wall;
    run.stats = ReadConsoleStats(console.Err());
    const std::vector<double> latencies = RelayLatencies(sentAt, sonar.Arrivals());
    const SLatency relay = Summarize(latencies);
    run.relayLongestMs = latencies.empty() ? -1.0 : relay.longestMs;
    std::printf(
        "console %s, peers that never answer a connect: depth %s, CTD %s, lidar %s "
        "(%zu, %zu, %zu connections queued, never accepted)\n",
        exe.c_str(), depth.Name().c_str(), ctd.Name().c_str(), lidar.Name().c_str(), depth.Queued(),
        ctd.Queued(), lidar.Queued());
    PrintCpu(cpu1 - cpu0, wall);
    std::printf(
        "    (navigation frames at %.0f Hz relayed meanwhile, from the moment the "
        "navigator's line is set up)\n",
        o.probeHz);
    PrintConsoleStats(run.stats);
    std::printf("  relay latency, %d navigation frames, %zu without a record:\n", frames,
                static_cast<size_t>(frames) - relay.count);
    if (latencies.empty())
        std::printf("  no position record came back\n");
    else
        PrintLatency(relay);
    std::printf(
        "  window held at least %.2f ms at once (longest relay latency; start-up presses "
        "included)\n",
        run.relayLongestMs);
    const std::string out = console.Out() + console.Err();
    std::printf("  diagnostic lines: %d SS:\n", CountOf(out, "SS:"));
    return run;
}

SRun Run(const std::string& exe, const SOptions& o) {
    return o.bUnanswering ? RunWithUnansweringPeers(exe, o) : RunWithSimulator(exe, o);
}

}  // namespace

int main(int argc, char** argv) {
    SOptions o;
    std::string exe = TARVEL_EXE;
    std::string baseline;
    int rounds = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            o.seconds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--no-position") {
            o.bPosition = false;
        } else if (arg == "--unanswering-peers") {
            o.bUnanswering = true;
        } else if (arg == "--probe-hz" && i + 1 < argc) {
            o.probeHz = std::clamp(std::atof(argv[++i]), 1.0, kMaxProbeHz);
        } else if (arg == "--console" && i + 1 < argc) {
            exe = argv[++i];
        } else if (arg == "--baseline-console" && i + 1 < argc) {
            baseline = argv[++i];
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::clamp(std::atoi(argv[++i]), 1, 20);
        } else if (arg == "--yardstick" && i + 1 < argc && std::string(argv[i + 1]) == "gpsd") {
            o.bGpsd = true;
            ++i;
        } else if (arg == "--") {
            o.simExtra.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::fprintf(stderr,
                         "usage: bench_system_console [--seconds N] [--no-position | "
                         "--unanswering-peers [--probe-hz N]] [--console PATH] "
                         "[--baseline-console PATH [--rounds N]] [--yardstick gpsd] "
                         "[-- SIM OPTIONS]\n");
            return 2;
        }
    }
    if (o.bUnanswering && (!o.bPosition || !o.simExtra.empty())) {
        std::fprintf(stderr, "--unanswering-peers runs no simulator and opens no position line\n");
        return 2;
    }
    if (!o.bUnanswering && o.probeHz != kProbeHz) {
        std::fprintf(stderr, "--probe-hz goes with --unanswering-peers\n");
        return 2;
    }

    if (rounds > 1 && baseline.empty()) {
        std::fprintf(stderr, "--rounds goes with --baseline-console\n");
        return 2;
    }
    if (o.bGpsd && o.bUnanswering) {
        std::fprintf(stderr, "--yardstick gpsd goes with the simulator, not --unanswering-peers\n");
        return 2;
    }
    if (o.bGpsd && !GpsdInstalled())
        return 2;

    std::vector<double> currentCpu, baseCpu, ratios, gpsdCpu, gpsdRatios;
    SRun current, base;
    double lastGpsdCpu = -1.0;
    for (int round = 1; round <= rounds; ++round) {
        if (rounds > 1)
            std::printf("round %d of %d\n", round, rounds);
        const bool bCurrentFirst = round % 2 == 1;
        for (int turn = 0; turn < (baseline.empty() ? 1 : 2); ++turn) {
            const bool bCurrent = (turn == 0) == bCurrentFirst;
            SRun& run = bCurrent ? current : base;
            run = Run(bCurrent ? exe : baseline, o);
            if (!run.bOk)
                return 1;
        }
        if (o.bGpsd) {
            CScratch scratch;
            const SGpsdRun gpsd = RunGpsdYardstick(kGpsdExe, scratch.Path(), o.seconds);
            if (!gpsd.bOk)
                return 1;
            std::printf("gpsd %s, 25 epochs a second (GGA, RMC) to one watcher\n", kGpsdExe);
            std::printf("  CPU %.2f s a minute\n", gpsd.cpuPerMinute);
            lastGpsdCpu = gpsd.cpuPerMinute;
            gpsdCpu.push_back(gpsd.cpuPerMinute);
            if (gpsd.cpuPerMinute > 0.0)
                gpsdRatios.push_back(current.cpuPerMinute / gpsd.cpuPerMinute);
        }
        if (baseline.empty())
            break;
        currentCpu.push_back(current.cpuPerMinute);
        baseCpu.push_back(base.cpuPerMinute);
        if (base.cpuPerMinute > 0.0)
            ratios.push_back(current.cpuPerMinute / base.cpuPerMinute);
    }
    if (o.bGpsd) {
        std::sort(gpsdCpu.begin(), gpsdCpu.end());
        std::sort(gpsdRatios.begin(), gpsdRatios.end());
        std::printf("console beside gpsd (console / gpsd)\n");
        PrintRatio("CPU a minute", "console", current.cpuPerMinute, "gpsd", lastGpsdCpu, "s");
        if (rounds > 1)
            std::printf("  medians of %d rounds: gpsd %.3f s; median ratio %.3g\n", rounds,
                        Percentile(gpsdCpu, 0.5),
                        gpsdRatios.empty() ? 0.0 : Percentile(gpsdRatios, 0.5));
    }
    if (baseline.empty())
        return 0;
    if (rounds > 1) {
        std::printf("CPU a minute, round by round (current / baseline):");
        for (size_t i = 0; i < currentCpu.size(); ++i)
            std::printf(" %.2f/%.2f", currentCpu[i], baseCpu[i]);
        std::sort(currentCpu.begin(), currentCpu.end());
        std::sort(baseCpu.begin(), baseCpu.end());
        std::sort(ratios.begin(), ratios.end());
        std::printf("\n  medians: current %.3f s, baseline %.3f s; median ratio %.3g\n",
                    Percentile(currentCpu, 0.5), Percentile(baseCpu, 0.5),
                    ratios.empty() ? 0.0 : Percentile(ratios, 0.5));
    }
    std::printf("current / baseline%s\n", rounds > 1 ? " (the last round)" : "");
    PrintRatio("CPU a minute", current.cpuPerMinute, base.cpuPerMinute, "s");
    PrintRatio("longest handler", current.stats.LongestMs(), base.stats.LongestMs(), "ms");
    PrintRatio("tick 99th percentile",
               current.stats.ticks.bFound ? current.stats.ticks.p99Ms : -1.0,
               base.stats.ticks.bFound ? base.stats.ticks.p99Ms : -1.0, "ms");
    PrintRatio("wake-up 99th percentile",
               current.stats.wakeUps.bFound ? current.stats.wakeUps.p99Ms : -1.0,
               base.stats.wakeUps.bFound ? base.stats.wakeUps.p99Ms : -1.0, "ms");
    if (o.bUnanswering)
        PrintRatio("longest relay latency", current.relayLongestMs, base.relayLongestMs, "ms");
    return 0;
}
