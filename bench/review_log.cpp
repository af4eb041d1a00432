// tarvel-log on a day of the simulator: a raw log of `--hours` (24) at its rates (25
// navigation and 5 DVL frames a second, about 2.6 million frames in a day) is made in a
// scratch folder, and each command is run on it as a user would, its output to a file
// with -o, timed from start to exit, its peak resident memory read from the kernel
// (wait4). In the same run, as the yardstick, gpsbabel converts as many positions as
// the log holds navigation messages, one GGA sentence each (the same positions, depths
// and times), from NMEA to GPX. `--rounds` (3) runs every command once a round, in
// turn, so that the ratios share the machine's drift; each figure is the median.
//
// Nothing may go wrong unseen: a command that fails, or an output that does not hold
// every row or point (and gpsbabel's every position), ends the run with an error.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/system_child.h"
#include "review/divedecoder.h"
#include "review/logreader.h"
#include "sim/modellog.h"

namespace {

namespace fs = std::filesystem;

constexpr double kNavHz = 25.0;
constexpr char kDate[] = "2026-12-16";
constexpr char kBabelDate[] = "20261216";

struct Measure {
    double seconds;     // wall time, start to exit
    double cpuSeconds;  // user and system
    double maxRssMiB;
};

// Runs `args` in `dir` with standard output and error to files there; its wall time and
// peak resident memory. Throws when it does not exit with 0.
Measure Run(const std::vector<std::string>& args, const fs::path& dir) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const fs::path out = dir / "command.out";
        const fs::path err = dir / "command.err";
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr) ||
            chdir(dir.c_str()) != 0)
            _exit(126);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("wait4 failed");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (const std::string& a : args) command += a + " ";
        throw std::runtime_error(command + "failed (status " + std::to_string(status) +
                                 "): " + sysbench::ReadFile(dir / "command.err"));
    }
    auto toSeconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return Measure{seconds, toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime),
                   static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// Occurrences of `needle` in the file, read in pieces.
uint64_t CountInFile(const fs::path& path, const std::string& needle) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    std::string carry;
    uint64_t count = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        std::string text = carry + std::string(buffer.data(), static_cast<size_t>(in.gcount()));
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        const size_t keep = std::min(text.size(), needle.size() - 1);
        carry = text.substr(text.size() - keep);
    }
    return count;
}

// NMEA position sentences of the navigation records: a GGA sentence each, its time the
// navigator's time of day, its altitude minus the depth.
class CNmeaWriter {
public:
    explicit CNmeaWriter(std::string& out) : m_out(out) {}
    void OnNav(const NavRecord& rec) {
        const double lat = rec.raw.lat * kNavLatLonScale;
        const double lon = rec.raw.lon * kNavLatLonScale;
        const long long hundredths = std::llround(rec.step.timeCounts * 100.0 / 16384.0);
        const long long day = hundredths % 8640000;
        char body[160];
        std::snprintf(body, sizeof body,
                      "GPGGA,%02lld%02lld%02lld.%02lld,%02d%09.6f,%c,%03d%09.6f,%c,1,08,0.9,%.2f,M,"
                      "0.0,M,,",
                      day / 360000, day / 6000 % 60, day / 100 % 60, day % 100,
                      static_cast<int>(std::fabs(lat)), std::fmod(std::fabs(lat), 1.0) * 60.0,
                      lat < 0 ? 'S' : 'N', static_cast<int>(std::fabs(lon)),
                      std::fmod(std::fabs(lon), 1.0) * 60.0, lon < 0 ? 'W' : 'E',
                      -rec.raw.depth / 100.0);
        unsigned checksum = 0;
        for (const char* p = body; *p != '\0'; ++p) checksum ^= static_cast<unsigned char>(*p);
        char line[200];
        std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, checksum);
        m_out += line;
        ++m_positions;
    }
    void OnDvl(const DvlRecord&) {}
    void OnText(const char*) {}
    uint64_t Positions() const { return m_positions; }

private:
    std::string& m_out;
    uint64_t m_positions = 0;
};

struct Log {
    uint64_t frames = 0;
    uint64_t bytes = 0;
    uint64_t navMessages = 0;
};

// The model navigator's `hours` from 00:00 into dive.out, and its positions into
// dive.nmea.
Log MakeLog(const fs::path& dir, double hours) {
    CModelLog model(43.0, 5.0, kNavHz, 0.0);
    std::ofstream log(dir / "dive.out", std::ios::binary);
    std::ofstream nmea(dir / "dive.nmea", std::ios::binary);
    std::vector<uint8_t> chunk;
    std::string sentences;
    LogTally tally;
    CDiveDecoder decoder;
    CNmeaWriter writer(sentences);
    CDiveSink<CNmeaWriter> sink(tally, decoder, writer);
    CLogReader reader;
    Log made;
    for (double t = 60.0;; t += 60.0) {
        const double until = std::min(t, hours * 3600.0);
        chunk.clear();
        sentences.clear();
        made.frames += model.AppendUntil(until, chunk);
        reader.Feed(chunk.data(), chunk.size(), sink);
        log.write(reinterpret_cast<const char*>(chunk.data()),
                  static_cast<std::streamsize>(chunk.size()));
        nmea << sentences;
        if (until >= hours * 3600.0)
            break;
    }
    reader.End(sink);
    made.bytes = reader.Position();
    made.navMessages = writer.Positions();
    if (!log || !nmea || tally.IsDamaged() || tally.frames != made.frames)
        throw std::runtime_error("the generated log or NMEA file could not be written whole");
    return made;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Command {
    const char* name;
    std::vector<std::string> args;
    const char* output;  // removed before each run
    const char* unit;    // of the rate
    uint64_t items;      // per run, for the rate
};

// What the rounds measured of one command.
struct Measures {
    std::vector<double> seconds;
    std::vector<double> cpu;
    std::vector<double> rss;
};

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    double hours = 24.0;
    int rounds = 3;
    std::string tarvelLog = TARVEL_LOG_EXE;
    bool bYardstick = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hours" && i + 1 < argc)
            hours = std::atof(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (arg == "--tarvel-log" && i + 1 < argc)
            tarvelLog = argv[++i];
        else if (arg == "--no-yardstick")
            bYardstick = false;
        else {
            std::fprintf(stderr,
                         "usage: bench_review_log [--hours H (24)] [--rounds N (3)] "
                         "[--tarvel-log PATH] [--no-yardstick]\n");
            return 2;
        }
    }
    if (!(hours > 0.0) || rounds < 1) {
        std::fprintf(stderr, "bench_review_log: --hours and --rounds must be positive\n");
        return 2;
    }
    try {
        const sysbench::CScratch scratch;
        const fs::path dir = scratch.Path();
        const auto made0 = std::chrono::steady_clock::now();
        const Log log = MakeLog(dir, hours);
        std::printf(
            "log: %.1f h of the model navigator, %llu frames (%llu navigation), %llu bytes, "
            "made in %.1f s in %s\n",
            hours, static_cast<unsigned long long>(log.frames),
            static_cast<unsigned long long>(log.navMessages),
            static_cast<unsigned long long>(log.bytes),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - made0).count(),
            dir.c_str());

        std::vector<Command> commands = {
            {"summary",
             {tarvelLog, "summary", "dive.out", "-o", "summary.txt"},
             "summary.txt",
             "frames",
             log.frames},
            {"csv",
             {tarvelLog, "csv", "dive.out", "-o", "dive.csv"},
             "dive.csv",
             "rows",
             log.navMessages},
            {"gpx, every point",
             {tarvelLog, "gpx", "--every", "0", "--date", kDate, "dive.out", "-o", "dive.gpx"},
             "dive.gpx",
             "points",
             log.navMessages},
            {"gpx, a point a second",
             {tarvelLog, "gpx", "--date", kDate, "dive.out", "-o", "dive1.gpx"},
             "dive1.gpx",
             "frames",
             log.frames},
            {"kml, every point",
             {tarvelLog, "kml", "--every", "0", "dive.out", "-o", "dive.kml"},
             "dive.kml",
             "points",
             log.navMessages},
            {"plot",
             {tarvelLog, "plot", "dive.out", "-o", "dive.png"},
             "dive.png",
             "frames",
             log.frames},
        };
        if (bYardstick) {
            commands.push_back({"gpsbabel, NMEA to GPX",
                                {"gpsbabel", "-i", std::string("nmea,date=") + kBabelDate, "-f",
                                 "dive.nmea", "-o", "gpx", "-F", "babel.gpx"},
                                "babel.gpx",
                                "points",
                                log.navMessages});
        }
        std::vector<Measures> measures(commands.size());
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < commands.size(); ++i) {
                const Command& c = commands[i];
                fs::remove(dir / c.output);
                const Measure m = Run(c.args, dir);
                measures[i].seconds.push_back(m.seconds);
                measures[i].cpu.push_back(m.cpuSeconds);
                measures[i].rss.push_back(m.maxRssMiB);
                // The first round's outputs are checked whole, then dropped to save room.
                if (round == 0) {
                    const std::string name = c.output;
                    uint64_t want = 0;
                    uint64_t got = 0;
                    if (name == "dive.csv") {
                        want = log.navMessages + 1;
                        got = CountInFile(dir / name, "\r\n");
                    } else if (name == "dive.gpx" || name == "babel.gpx") {
                        want = log.navMessages;
                        got = CountInFile(dir / name, "<trkpt ");
                    } else if (name == "dive.kml") {
                        want = log.navMessages;
                        got = CountInFile(dir / name, "\n") -
                              10;  // a run: ten lines besides its points
                    }
                    if (got != want)
                        throw std::runtime_error(name + " holds " + std::to_string(got) +
                                                 " rows or points, not " + std::to_string(want));
                }
                fs::remove(dir / c.output);
            }
        }

        std::printf("\n%-24s %9s %16s %9s %16s %9s   %s\n", "command", "seconds", "a second",
                    "CPU s", "a CPU second", "peak MiB", "command line (in the scratch folder)");
        double gpxRate = 0.0;
        double babelRate = 0.0;
        double gpxCpuRate = 0.0;
        double babelCpuRate = 0.0;
        for (size_t i = 0; i < commands.size(); ++i) {
            const Command& c = commands[i];
            const Measures& m = measures[i];
            const double seconds = Median(m.seconds);
            const double cpu = Median(m.cpu);
            const double rate = static_cast<double>(c.items) / seconds;
            const double cpuRate = static_cast<double>(c.items) / cpu;
            char rateText[48];
            char cpuRateText[48];
            std::snprintf(rateText, sizeof rateText, "%.2fM %s", rate / 1e6, c.unit);
            std::snprintf(cpuRateText, sizeof cpuRateText, "%.2fM %s", cpuRate / 1e6, c.unit);
            std::printf("%-24s %9.3f %16s %9.3f %16s %9.1f   %s\n", c.name, seconds, rateText, cpu,
                        cpuRateText, *std::max_element(m.rss.begin(), m.rss.end()),
                        Joined(c.args).c_str());
            if (std::strcmp(c.name, "gpx, every point") == 0) {
                gpxRate = rate;
                gpxCpuRate = cpuRate;
            }
            if (std::strncmp(c.name, "gpsbabel", 8) == 0) {
                babelRate = rate;
                babelCpuRate = cpuRate;
            }
        }
        std::printf("(medians of %d rounds; peak: the largest of the rounds)\n", rounds);
        for (size_t i = 0; i < commands.size(); ++i) {
            std::printf("  %s seconds:", commands[i].name);
            for (double s : measures[i].seconds) std::printf(" %.3f", s);
            std::printf("; CPU:");
            for (double s : measures[i].cpu) std::printf(" %.3f", s);
            std::printf("\n");
        }
        double load[3] = {};
        if (getloadavg(load, 3) == 3)
            std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
        if (babelRate > 0.0)
            std::printf("gpx points a second / gpsbabel's: %.1f (a CPU second: %.1f)\n",
                        gpxRate / babelRate, gpxCpuRate / babelCpuRate);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_review_log: %s\n", e.what());
        return 1;
    }
    return 0;
}
