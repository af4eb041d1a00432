// The console as a process, against the vehicle simulator with every link open at the
// simulator's rates: the CPU time the console uses (from /proc, scaled to a minute) and
// how long its handlers held the window (its --tick-stats lines: the timer's ticks and
// the links' wake-ups).
//
//   bench_system_console [--seconds N] [--no-position | --unanswering-peers [--probe-hz N]]
//                        [--console PATH] [--baseline-console PATH [--rounds N]]
//                        [--chart-output] [--yardstick gpsd] [--yardstick floor]
//                        [-- SIMULATOR OPTIONS...]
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
// --chart-output: the console under test (not the baseline) also sends its position to a
// chart program (NMEA over UDP to 127.0.9.7:10110, at the default 1 fix a second). With
// --baseline-console naming the same build, the rounds measure what the output costs:
// the same console with it on and off, in turn.
//
// --yardstick gpsd: in every round, after the consoles, the CPU time of gpsd, Debian's
// sensor daemon, fed NMEA sentences at 25 epochs a second for as long (see
// system_gpsd.h), with the median of the rounds' ratios console / gpsd.
//
// --yardstick floor: in every round, the CPU time of bench_io_floor, measured beside a
// simulator of its own over the same seconds as the current console's (on 127.0.10.x):
// the console's reads, writes and sends at the same rates, made by a plain poll loop and
// nothing else. On a machine where a wake-up or a send that wakes a peer costs
// far more than the work around it, this is the least any program serving these links
// as their bytes arrive can use; the median of the rounds' ratios console / floor says
// how much the console adds to it.
//
// Everything runs on 127.0.9.x and 127.0.10.x, and in scratch folders.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bench/simulator_ports.h"
#include "bench/system_chart.h"
#include "bench/system_child.h"
#include "bench/system_figures.h"
#include "bench/system_gpsd.h"
#include "bench/system_navigator.h"
#include "bench/system_unanswering.h"

namespace {

using namespace sysbench;

// The simulator's peers, for the console and, at the same time, for bench_io_floor.
struct SHosts {
    const char* sonar;  // also the depth and CTD servers
    const char* rock;
    const char* lidar;
};
constexpr SHosts kConsoleHosts{"127.0.9.2", "127.0.9.3", "127.0.9.4"};
constexpr SHosts kFloorHosts{"127.0.10.2", "127.0.10.3", "127.0.10.4"};
constexpr const char* kSonarHost = kConsoleHosts.sonar;
// The peers that never answer, on addresses of their own.
constexpr const char* kUnansweringFeedHost = "127.0.9.5";  // depth and CTD
constexpr const char* kUnansweringLidarHost = "127.0.9.6";
// The chart program that --chart-output sends to.
constexpr const char* kChartHost = "127.0.9.7";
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
    bool bFloor = false;
    bool bChart = false;
    std::vector<std::string> simExtra;
};

// One console's figures; negative where the run gave none.
struct SRun {
    bool bOk = false;
    double cpuPerMinute = -1.0;
    SConsoleStats stats;
    double relayLongestMs = -1.0;  // --unanswering-peers only
    double floorPerMinute = -1.0;  // bench_io_floor's CPU over the same seconds
};

// A program and the simulator it talks to.
struct SBesideSimulator {
    using MakeArgs =
        std::function<std::vector<std::string>(const fs::path& serial, const SHosts& hosts)>;
    SBesideSimulator(const SHosts& h, MakeArgs m) : hosts(h), makeArgs(std::move(m)) {}

    SHosts hosts;
    MakeArgs makeArgs;
    // Filled by RunBesideSimulators:
    double cpu = 0.0;  // seconds, after the warm-up
    std::string out, err, simReport;
};

// Starts each program beside a simulator of its own (on its hosts, in a folder of its
// own) and measures their CPU times over the same o.seconds after the warm-up, so that
// a figure and the one it is held against share the machine's drift. Returns the
// seconds measured, or a negative value when a simulator or a program failed.
double RunBesideSimulators(std::vector<SBesideSimulator>& runs, const SOptions& o) {
    struct SLive {
        CScratch scratch;
        std::unique_ptr<CChild> sim, program;
        std::string name;
    };
    std::vector<std::unique_ptr<SLive>> live;
    for (SBesideSimulator& run : runs) {
        auto& l = live.emplace_back(std::make_unique<SLive>());
        const fs::path serial = l->scratch.Path() / "serial";
        const fs::path runDir = l->scratch.Path() / "run";
        fs::create_directory(runDir);
        std::vector<std::string> simArgs{
            TARVEL_SIM_EXE,  "--serial-dir", serial.string(), "--sonar-ip",    run.hosts.sonar,
            "--rock-ip",     run.hosts.rock, "--lidar-ip",    run.hosts.lidar, "--depth-host",
            run.hosts.sonar, "--ctd-host",   run.hosts.sonar, "--quiet"};
        simArgs.insert(simArgs.end(), o.simExtra.begin(), o.simExtra.end());
        l->sim = std::make_unique<CChild>(simArgs, l->scratch.Path(), "sim");
        if (!WaitForPath(serial / "COM1", 5000) || !WaitForPath(serial / "COM8", 5000)) {
            std::fprintf(stderr, "the simulator did not start:\n%s", l->sim->Err().c_str());
            return -1.0;
        }
        const std::vector<std::string> args = run.makeArgs(serial, run.hosts);
        l->name = args.front();
        l->program = std::make_unique<CChild>(args, runDir, "program");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMs));
    std::vector<double> cpu0;
    for (const auto& l : live) cpu0.push_back(l->program->CpuSeconds());
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
    std::vector<double> cpu1;
    for (const auto& l : live) cpu1.push_back(l->program->CpuSeconds());
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    bool bAllRan = true;
    for (size_t i = 0; i < runs.size(); ++i) {
        SLive& l = *live[i];
        const bool bRan = l.program->IsRunning() && cpu0[i] >= 0.0 && cpu1[i] >= 0.0;
        const int exitCode = l.program->Stop();
        l.sim->Stop();
        runs[i].cpu = cpu1[i] - cpu0[i];
        runs[i].out = l.program->Out();
        runs[i].err = l.program->Err();
        runs[i].simReport = l.sim->Out();
        if (!bRan) {
            std::fprintf(stderr, "%s ended early (exit %d):\n%s", l.name.c_str(), exitCode,
                         runs[i].err.c_str());
            bAllRan = false;
        }
    }
    return bAllRan ? wall : -1.0;
}

void PrintSimulatorReport(const std::string& report, std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes)
        std::printf("  sim %s\n", LineStartingWith(report, prefix).c_str());
}

std::vector<std::string> ConsoleArgs(const std::string& exe, const std::string& links,
                                     const fs::path& serial, const SHosts& hosts, bool bChart) {
    std::vector<std::string> args =
        HeadlessConsoleArgs(exe, serial,
                            {"--reson-ip", hosts.sonar, "--rock-ip", hosts.rock, "--3datdepth-ip",
                             hosts.lidar, "--depth-host", hosts.sonar, "--ctd-host", hosts.sonar,
                             "--open", links, "--check", "lat-lon-valid,gps-aid"});
    if (bChart)
        args.insert(args.end(),
                    {"--nmea-out", std::string(kChartHost) + ":" + std::to_string(kNmeaPort)});
    return args;
}

// The console's system calls and nothing else: see io_floor.cpp.
std::vector<std::string> FloorArgs(const fs::path& serial, const SHosts& hosts) {
    return {IO_FLOOR_EXE, "--serial-dir", serial.string(), "--sonar-ip",  hosts.sonar, "--rock-ip",
            hosts.rock,   "--lidar-ip",   hosts.lidar,     "--feed-host", hosts.sonar};
}

// The console beside the simulator, with bChart its chart output on; with bFloor,
// bench_io_floor beside a simulator of its own over the same seconds.
SRun RunWithSimulator(const std::string& exe, const SOptions& o, bool bFloor, bool bChart) {
    const std::string links = o.bPosition ? "all" : "kearfott,parosci,reson,rock,3datdepth";
    std::unique_ptr<CChartListener> pChart =
        bChart ? std::make_unique<CChartListener>(kChartHost) : nullptr;
    std::vector<SBesideSimulator> runs{
        {kConsoleHosts, [&](const fs::path& serial, const SHosts& hosts) {
             return ConsoleArgs(exe, links, serial, hosts, bChart);
         }}};
    if (bFloor)
        runs.push_back({kFloorHosts, FloorArgs});
    const double wall = RunBesideSimulators(runs, o);
    if (wall < 0.0)
        return {};

    const SBesideSimulator& console = runs.front();
    SRun run;
    run.bOk = true;
    run.cpuPerMinute = console.cpu * 60.0 / wall;
    run.stats = ReadConsoleStats(console.err);
    std::printf("console %s, links %s, simulator options '", exe.c_str(), links.c_str());
    for (const std::string& a : o.simExtra)
        std::printf("%s%s", &a == &o.simExtra.front() ? "" : " ", a.c_str());
    std::printf("'%s\n", bChart ? ", chart output on (NMEA over UDP, 1 fix a second)" : "");
    PrintCpu(console.cpu, wall);
    if (pChart)
        std::printf("  chart datagrams received %zu, with a GGA position %zu\n",
                    pChart->Datagrams(), pChart->Arrivals().size());
    PrintConsoleStats(run.stats);
    std::printf("  diagnostic lines: %d checksum error, %d only read, %d SS:, %d unknown ID\n",
                CountOf(console.out, "checksum error"), CountOf(console.out, "only read"),
                CountOf(console.out, "SS:"), CountOf(console.out, "unknown command ID"));
    PrintSimulatorReport(console.simReport,
                         {"navigator line:", "position line:", "depth server:", "sonar host:"});
    if (bFloor) {
        const SBesideSimulator& floorRun = runs.back();
        run.floorPerMinute = floorRun.cpu * 60.0 / wall;
        std::printf(
            "floor %s over the same seconds: the console's reads, writes and sends "
            "alone, in one poll loop\n",
            IO_FLOOR_EXE);
        PrintCpu(floorRun.cpu, wall);
        PrintSimulatorReport(floorRun.simReport,
                             {"navigator line:", "sonar host:", "robotics peer:"});
    }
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

    CChild console(
        HeadlessConsoleArgs(exe, serial,
                            {"--reson-ip", kSonarHost, "--3datdepth-ip", kUnansweringLidarHost,
                             "--depth-host", kUnansweringFeedHost, "--ctd-host",
                             kUnansweringFeedHost, "--open", "kearfott,parosci,reson,3datdepth"}),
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

SRun Run(const std::string& exe, const SOptions& o, bool bFloor, bool bChart) {
    return o.bUnanswering ? RunWithUnansweringPeers(exe, o)
                          : RunWithSimulator(exe, o, bFloor, bChart);
}

// A program measured in every round beside or after the current console, and the
// console's CPU time against its own, round by round.
struct SYardstick {
    explicit SYardstick(const char* n) : name(n) {}

    const char* name;
    std::vector<double> cpu, ratios;

    void Add(double cpuPerMinute, double consolePerMinute) {
        cpu.push_back(cpuPerMinute);
        if (cpuPerMinute > 0.0)
            ratios.push_back(consolePerMinute / cpuPerMinute);
    }
    void Print(double consolePerMinute, int rounds) const {
        std::printf("console beside %s (console / %s)\n", name, name);
        PrintRatio("CPU a minute", "console", consolePerMinute, name, cpu.back(), "s");
        if (rounds == 1)
            return;
        std::printf("  round by round (console / %s):", name);
        for (double r : ratios) std::printf(" %.2f", r);
        std::printf("\n");
        std::vector<double> sortedCpu = cpu, sortedRatios = ratios;
        std::sort(sortedCpu.begin(), sortedCpu.end());
        std::sort(sortedRatios.begin(), sortedRatios.end());
        std::printf("  medians of %d rounds: %s %.3f s; median ratio %.3g\n", rounds, name,
                    Percentile(sortedCpu, 0.5),
                    sortedRatios.empty() ? 0.0 : Percentile(sortedRatios, 0.5));
    }
};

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
        } else if (arg == "--yardstick" && i + 1 < argc &&
                   (std::string(argv[i + 1]) == "gpsd" || std::string(argv[i + 1]) == "floor")) {
            (std::string(argv[++i]) == "gpsd" ? o.bGpsd : o.bFloor) = true;
        } else if (arg == "--chart-output") {
            o.bChart = true;
        } else if (arg == "--") {
            o.simExtra.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::fprintf(stderr,
                         "usage: bench_system_console [--seconds N] [--no-position | "
                         "--unanswering-peers [--probe-hz N]] [--console PATH] "
                         "[--baseline-console PATH [--rounds N]] [--chart-output] "
                         "[--yardstick gpsd] [--yardstick floor] [-- SIM OPTIONS]\n");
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
    if (o.bChart && o.bUnanswering) {
        std::fprintf(stderr, "--chart-output goes with the simulator, not --unanswering-peers\n");
        return 2;
    }
    if ((o.bGpsd || o.bFloor) && o.bUnanswering) {
        std::fprintf(stderr, "--yardstick goes with the simulator, not --unanswering-peers\n");
        return 2;
    }
    if (o.bFloor && (!o.bPosition || !o.simExtra.empty())) {
        std::fprintf(stderr,
                     "--yardstick floor serves every link at the simulator's default rates: "
                     "no --no-position, no simulator options\n");
        return 2;
    }
    if (o.bGpsd && !GpsdInstalled())
        return 2;

    std::vector<double> currentCpu, baseCpu, ratios;
    SYardstick gpsd("gpsd"), ioFloor("floor");
    SRun current, base;
    for (int round = 1; round <= rounds; ++round) {
        if (rounds > 1)
            std::printf("round %d of %d\n", round, rounds);
        const bool bCurrentFirst = round % 2 == 1;
        for (int turn = 0; turn < (baseline.empty() ? 1 : 2); ++turn) {
            const bool bCurrent = (turn == 0) == bCurrentFirst;
            SRun& run = bCurrent ? current : base;
            run = Run(bCurrent ? exe : baseline, o, bCurrent && o.bFloor, bCurrent && o.bChart);
            if (!run.bOk)
                return 1;
        }
        if (o.bGpsd) {
            CScratch scratch;
            const SGpsdRun run = RunGpsdYardstick(kGpsdExe, scratch.Path(), o.seconds);
            if (!run.bOk)
                return 1;
            std::printf("gpsd %s, 25 epochs a second (GGA, RMC) to one watcher\n", kGpsdExe);
            std::printf("  CPU %.2f s a minute\n", run.cpuPerMinute);
            gpsd.Add(run.cpuPerMinute, current.cpuPerMinute);
        }
        if (o.bFloor)
            ioFloor.Add(current.floorPerMinute, current.cpuPerMinute);
        if (baseline.empty())
            break;
        currentCpu.push_back(current.cpuPerMinute);
        baseCpu.push_back(base.cpuPerMinute);
        if (base.cpuPerMinute > 0.0)
            ratios.push_back(current.cpuPerMinute / base.cpuPerMinute);
    }
    if (o.bGpsd)
        gpsd.Print(current.cpuPerMinute, rounds);
    if (o.bFloor)
        ioFloor.Print(current.cpuPerMinute, rounds);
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
