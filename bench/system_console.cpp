// The console as a process against the vehicle simulator, every link open at the
// simulator's rates: the CPU time the console uses (from /proc, scaled to a minute) and
// how long its poll cycle held the window (its --tick-stats report).
//
//   bench_system_console [--seconds N] [--no-position] [-- SIMULATOR OPTIONS...]
//
// --no-position leaves the position sentences' line closed. Options after "--" go to the
// simulator, for example its faults (--fault-garbage, --fault-drop-peers 10). Everything
// runs on 127.0.9.x and in a scratch folder.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/system_child.h"

namespace {

using namespace sysbench;

constexpr const char* kSonarHost = "127.0.9.2";  // also the depth and CTD servers
constexpr const char* kRockHost = "127.0.9.3";
constexpr const char* kLidarHost = "127.0.9.4";
// Start-up (window, links, the simulator's settling) is left out of the CPU figure.
constexpr int kWarmUpMs = 2000;

int CountLines(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 30;
    bool bPosition = true;
    std::vector<std::string> simExtra;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else if (arg == "--no-position") {
            bPosition = false;
        } else if (arg == "--") {
            simExtra.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::fprintf(stderr,
                         "usage: bench_system_console [--seconds N] [--no-position] [-- SIM "
                         "OPTIONS]\n");
            return 2;
        }
    }
    if (seconds < 1)
        seconds = 1;

    CScratch scratch;
    const fs::path serial = scratch.Path() / "serial";
    const fs::path consoleDir = scratch.Path() / "console";
    fs::create_directory(consoleDir);

    std::vector<std::string> simArgs{TARVEL_SIM_EXE, "--serial-dir", serial.string(), "--sonar-ip",
                                     kSonarHost,     "--rock-ip",    kRockHost,       "--lidar-ip",
                                     kLidarHost,     "--depth-host", kSonarHost,      "--ctd-host",
                                     kSonarHost,     "--quiet"};
    simArgs.insert(simArgs.end(), simExtra.begin(), simExtra.end());
    CChild sim(simArgs, scratch.Path(), "sim");
    if (!WaitForPath(serial / "COM1", 5000) || !WaitForPath(serial / "COM8", 5000)) {
        std::fprintf(stderr, "the simulator did not start:\n%s", sim.Err().c_str());
        return 1;
    }

    const std::string links = bPosition ? "all" : "kearfott,parosci,reson,rock,3datdepth";
    CChild console({TARVEL_EXE,      "--config",     "/dev/null",
                    "--headless",    "--tick-stats", "--serial-dir",
                    serial.string(), "--reson-ip",   kSonarHost,
                    "--rock-ip",     kRockHost,      "--3datdepth-ip",
                    kLidarHost,      "--depth-host", kSonarHost,
                    "--ctd-host",    kSonarHost,     "--open",
                    links,           "--check",      "lat-lon-valid,gps-aid"},
                   consoleDir, "console");
    std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMs));
    const double cpu0 = console.CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu1 = console.CpuSeconds();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const bool bRan = console.IsRunning() && cpu0 >= 0.0 && cpu1 >= 0.0;
    const int consoleExit = console.Stop();
    sim.Stop();
    if (!bRan) {
        std::fprintf(stderr, "the console ended early (exit %d):\n%s", consoleExit,
                     console.Err().c_str());
        return 1;
    }

    const double cpu = cpu1 - cpu0;
    const std::string out = console.Out();
    std::printf("console, links %s, simulator options '", links.c_str());
    for (const std::string& a : simExtra)
        std::printf("%s%s", &a == &simExtra.front() ? "" : " ", a.c_str());
    std::printf("'\n");
    std::printf("  CPU %.2f s in %.1f s: %.2f s a minute, %.2f %% of a core\n", cpu, wall,
                cpu * 60.0 / wall, 100.0 * cpu / wall);
    std::printf("  %s (whole run, start-up included)\n",
                LineStartingWith(console.Err(), "tick stats:").c_str());
    std::printf("  diagnostic lines: %d checksum error, %d only read, %d SS:, %d unknown ID\n",
                CountLines(out, "checksum error"), CountLines(out, "only read"),
                CountLines(out, "SS:"), CountLines(out, "unknown command ID"));
    const std::string report = sim.Out();
    for (const char* prefix : {"navigator line:", "position line:", "depth server:", "sonar host:"})
        std::printf("  sim %s\n", LineStartingWith(report, prefix).c_str());
    return 0;
}
