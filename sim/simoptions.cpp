/*
 * Turns the command line into a SimOptions through two tables: one maps a name to a setter that
 * checks and stores its value, the other maps a name to a bool to switch on. Arguments are taken
 * left to right, so a repeated option keeps its last value. Rules that involve addresses or two
 * options together wait until the arguments are used up, which makes their order irrelevant and
 * covers the defaults as well. Parsing stops at the first error, and by then `out` may be partly
 * filled.
 */
#include "sim/simoptions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "comm/ipv4.h"

bool IsLoopbackAddress(const std::string& text) {
    uint32_t address = 0;
    return ParseDottedIpv4(text, &address) && (address >> 24) == 127;
}

namespace {

// The whole text has to be a number: strtod must stop at the terminator, so "25x" fails. Empty
// text is refused first, because strtod would consume nothing and still end on the terminator.
// Exponents such as "1e3" are accepted, infinities and NaN are not.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// Splits at the first comma; a second one ends up in the longitude text and fails there. lat and
// lon may already be overwritten when a range check fails.
bool ParseLatLon(const std::string& text, double& lat, double& lon) {
    const size_t comma = text.find(',');
    return comma != std::string::npos && ParseNumber(text.substr(0, comma), lat) &&
           ParseNumber(text.substr(comma + 1), lon) && std::fabs(lat) <= 84.0 &&
           std::fabs(lon) <= 180.0;
}

}  // namespace

bool ParseSimOptions(int argc, const char* const* argv, SimOptions& out, bool& bHelp,
                     std::string& error) {
    // Cleared first, so the caller can rely on it whatever the outcome.
    bHelp = false;
    using Setter = std::function<bool(const std::string&)>;
    // The setters hold references to fields of `out`, which outlives the table, while min is
    // copied because it ends with this call. A rejected value leaves the field as it was.
    auto number = [](double& target, double min) {
        return Setter([&target, min](const std::string& v) {
            double d;
            if (!ParseNumber(v, d) || d < min)
                return false;
            target = d;
            return true;
        });
    };
    // Zero is refused here, so the "0 means off" defaults of options such as --duration can be had
    // by leaving the option out, not by passing 0.
    auto positive = [](double& target) {
        return Setter([&target](const std::string& v) {
            double d;
            if (!ParseNumber(v, d) || d <= 0)
                return false;
            target = d;
            return true;
        });
    };
    // The field is overwritten before the check, so an empty value fails but still clears it.
    auto text = [](std::string& target) {
        return Setter([&target](const std::string& v) {
            target = v;
            return !v.empty();
        });
    };
    auto address = [](std::string& target) {
        return Setter([&target](const std::string& v) {
            target = v;
            return true;  // checked below, with its own message
        });
    };
    const std::map<std::string, Setter> valued = {
        {"--start",
         [&](const std::string& v) { return ParseLatLon(v, out.startLat, out.startLon); }},
        {"--nav-hz", positive(out.navHz)},
        {"--depth-hz", positive(out.depthHz)},
        {"--ctd-hz", positive(out.ctdHz)},
        {"--seed",
         [&](const std::string& v) {
             // Parsed as a double, which holds whole numbers up to 4294967295 exactly. The floor
             // test refuses fractions: 7 and 7.0 pass, 7.5 fails. The range test must come before
             // the cast, since converting an out-of-range double is undefined.
             double d;
             if (!ParseNumber(v, d) || d < 0 || d > 4294967295.0 || d != std::floor(d))
                 return false;
             out.seed = static_cast<unsigned>(d);
             return true;
         }},
        {"--sonar-ip", address(out.sonarIp)},
        {"--rock-ip", address(out.rockIp)},
        {"--lidar-ip", address(out.lidarIp)},
        {"--depth-host", address(out.depthHost)},
        {"--ctd-host", address(out.ctdHost)},
        {"--depth-port",
         [&](const std::string& v) {
             // Same whole-number test as for the seed, with port 0 refused.
             double d;
             if (!ParseNumber(v, d) || d < 1 || d > 65535 || d != std::floor(d))
                 return false;
             out.depthPort = static_cast<int>(d);
             return true;
         }},
        {"--serial-dir", text(out.serialDir)},
        {"--record", text(out.recordDir)},
        {"--replay", text(out.replayFile)},
        {"--duration", positive(out.duration)},
        {"--nav-stop-after", positive(out.navStopAfter)},
        {"--nav-resume-after", positive(out.navResumeAfter)},
        {"--fault-drop-peers", number(out.dropPeersAfter, 0)},
    };
    const std::map<std::string, bool*> flags = {
        {"--fault-garbage", &out.bFaultGarbage},
        {"--fault-corrupt", &out.bFaultCorrupt},
        {"--fault-cut-sentence", &out.bFaultCutSentence},
        {"--quiet", &out.bQuiet},
    };

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help ends parsing at once: later arguments are not looked at and the address checks are
        // skipped, but an error in an earlier argument is still reported first.
        if (arg == "--help" || arg == "-h") {
            bHelp = true;
            return true;
        }
        // Flags are matched before any "=" is split off, so "--quiet=1" is no flag and ends as an
        // unknown option.
        if (auto f = flags.find(arg); f != flags.end()) {
            *f->second = true;
            continue;
        }
        std::string value;
        bool bHasValue = false;
        // The first "=" separates name and value: "--record=a=b" gives the value "a=b".
        if (const size_t eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            bHasValue = true;
        }
        const auto v = valued.find(arg);
        if (v == valued.end()) {
            error = "unknown option " + arg + " (see --help)";
            return false;
        }
        // bHasValue tells "--record=", whose empty value goes to the setter, from "--record" with
        // nothing attached, which takes the next argument.
        if (!bHasValue) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // The next argument is taken whatever it starts with, which lets "--start -33.5,151.2"
            // work. Advancing i keeps it from being read as an option.
            value = argv[++i];
        }
        if (!v->second(value)) {
            error = arg + " " + value + ": not a valid value";
            return false;
        }
    }

    // Pairs each option name with its final value, so the message can name the option at fault. A
    // new address option has to be added here as well as to the table above.
    const std::pair<const char*, const std::string*> addresses[] = {
        {"--sonar-ip", &out.sonarIp}, {"--rock-ip", &out.rockIp},
        {"--lidar-ip", &out.lidarIp}, {"--depth-host", &out.depthHost},
        {"--ctd-host", &out.ctdHost},
    };
    for (const auto& [name, value] : addresses) {
        if (!IsLoopbackAddress(*value)) {
            error = std::string(name) + " " + *value +
                    ": not a loopback address; the simulator serves this machine only "
                    "(127.0.0.0/8)";
            return false;
        }
    }
    // Just this pair is compared. Other addresses may coincide, as the sonar and depth hosts do by
    // default, because their ports differ.
    if (out.sonarIp == out.rockIp) {
        error = "--sonar-ip and --rock-ip must differ: both peers listen on UDP port 7000";
        return false;
    }
    // Equal times are refused too: stop 10 with resume 10 fails, stop 10 with resume 12 passes. A
    // resume time of 0 means the option was not given and skips the test.
    if (out.navResumeAfter > 0 && out.navResumeAfter <= out.navStopAfter) {
        error = "--nav-resume-after must come after --nav-stop-after";
        return false;
    }
    return true;
}

// One string literal joined from the lines below, so the caller has nothing to free. The defaults
// in brackets are typed by hand and must be kept in step with the initial values in SimOptions.
const char* SimUsage() {
    return "usage: tarvel-sim [options]\n"
           "Plays the navigator, the position, depth and CTD sensors, the sonar host, the\n"
           "robotics peer and the lidar unit for the tarvel console, on loopback only.\n"
           "\n"
           "  --start LAT,LON         start position in degrees (43.0,5.0)\n"
           "  --nav-hz N              navigation frames per second (25)\n"
           "  --depth-hz N            pressure depth lines per second (4)\n"
           "  --ctd-hz N              CTD records per second (1)\n"
           "  --seed N                seed of the fault injection (1)\n"
           "  --sonar-ip A            sonar host, UDP 7000 (127.0.0.2)\n"
           "  --rock-ip A             robotics peer, UDP 7000 (127.0.0.3)\n"
           "  --lidar-ip A            lidar unit, TCP 2003 (127.0.0.4)\n"
           "  --depth-host A          pressure depth server (127.0.0.2)\n"
           "  --depth-port N          its TCP port (4001)\n"
           "  --ctd-host A            CTD server, TCP 5014 (127.0.0.2)\n"
           "  --serial-dir DIR        where the links COM1 (navigator) and COM8 (position\n"
           "                          sentences) are made (/tmp/tarvel-sim)\n"
           "  --record DIR            write machine-readable logs of the run into DIR\n"
           "  --replay FILE           play a recorded raw navigator log instead of the model\n"
           "  --duration S            stop after S seconds (default: at SIGINT or SIGTERM)\n"
           "  --nav-stop-after S      the navigator falls silent after S seconds\n"
           "  --nav-resume-after S    and talks again after S seconds (later than the stop)\n"
           "  --fault-drop-peers S    depth, CTD and lidar connections are closed at S seconds\n"
           "  --fault-garbage         bursts of line noise between navigator frames\n"
           "  --fault-corrupt         now and then a navigator frame with a bad checksum\n"
           "  --fault-cut-sentence    now and then a position sentence cut off mid-line\n"
           "  --quiet                 no report line every second\n";
}
