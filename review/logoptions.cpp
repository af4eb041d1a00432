/*
 * Turns the argument list into a LogOptions, or into one error message at the first thing it
 * cannot accept. The command word is looked for in the first argument only; one loop then sorts
 * the rest into logs and options, with two local helpers that settle whether an option has a
 * value. Rules that join several options, and the default of --every, wait until the loop is done,
 * since they need the whole line. On failure `out` may be partly filled, so callers should use it
 * only after true.
 */
#include "review/logoptions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "review/numtext.h"

namespace {

// The longest --every: a navigator day and a half would hold no second point anyway.
constexpr double kMaxEvery = 86400.0;

struct CommandName {
    const char* name;
    ELogCommand command;
};
// Names are matched exactly, case included. A new command needs its row here and its line in
// LogUsage.
constexpr CommandName kCommands[] = {
    {"summary", ELogCommand::Summary}, {"csv", ELogCommand::Csv},   {"gpx", ELogCommand::Gpx},
    {"kml", ELogCommand::Kml},         {"plot", ELogCommand::Plot},
};

// The whole text must be a plain decimal number: "0.5" passes, "5s" and "1e3" fail because parsing
// stops before the end. from_chars also accepts "inf" and "nan", hence the isfinite test. `out`
// may already be changed when this returns false, as with "90000".
bool ParseSeconds(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(out) && out >= 0.0 &&
           out <= kMaxEvery;
}

}  // namespace

bool ParseLogOptions(int argc, const char* const* argv, LogOptions& out, std::string& error) {
    out = LogOptions{};
    int i = 1;
    // When the first argument is no command, i stays at 1 and the loop below reads that argument
    // as an option or a log.
    if (i < argc) {
        for (const CommandName& c : kCommands) {
            if (std::strcmp(argv[i], c.name) == 0) {
                out.command = c.command;
                ++i;
                break;
            }
        }
    }
    bool bOptions = true;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The empty test comes before arg[0], which an empty argument does not have. An empty
        // argument counts as a log name, as does anything after "--".
        if (!bOptions || arg == "-" || arg.empty() || arg[0] != '-') {
            out.logs.emplace_back(arg);
            continue;
        }
        // A value: the next argument, or after '=' in the same one.
        std::string_view name = arg;
        std::optional<std::string_view> value;
        const size_t equals = arg.find('=');
        // "--every=0.5" splits into the name "--every" and the value "0.5". Short options are not
        // split, so "-o=x" keeps its full text as its name and ends as an unknown option.
        if (arg.substr(0, 2) == "--" && equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        // Takes the value after '=' if there was one, even an empty one, else the next argument. i
        // is captured by reference, so ++i also makes the loop skip that argument. It is taken
        // whatever it looks like: "-o --force" names a file "--force".
        auto takeValue = [&](std::string_view& v) {
            if (value) {
                v = *value;
                return true;
            }
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        auto noValue = [&]() {
            if (value)
                error = std::string(name) + " takes no value";
            return !value;
        };
        std::string_view v;
        if (name == "--") {
            bOptions = false;
        } else if (name == "-h" || name == "--help") {
            out.bHelp = true;
        } else if (name == "--version") {
            out.bVersion = true;
        } else if (name == "-o" || name == "--output") {
            if (!takeValue(v))
                return false;
            // Reached by "--output=" or an empty next argument. An empty output would otherwise
            // mean standard output.
            if (v.empty()) {
                error = std::string(name) + " needs a file name";
                return false;
            }
            out.output = v;
        } else if (name == "--force") {
            if (!noValue())
                return false;
            out.bForce = true;
        } else if (name == "--dvl") {
            if (!noValue())
                return false;
            out.bDvl = true;
        } else if (name == "--every") {
            if (!takeValue(v))
                return false;
            // An option given twice keeps its last value, but each value must be valid by itself.
            if (!ParseSeconds(v, out.every)) {
                error = "--every '" + std::string(v) + "': give seconds from 0 to 86400, e.g. 0.5";
                return false;
            }
            out.bEveryGiven = true;
        } else if (name == "--date") {
            if (!takeValue(v))
                return false;
            out.dateDays = ParseIsoDate(v);
            if (!out.dateDays) {
                error =
                    "--date '" + std::string(v) + "': give a date as YYYY-MM-DD, e.g. 2026-12-16";
                return false;
            }
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    // Help and version need no log and no fitting options, so they leave before the checks below.
    // A bad option anywhere on the line has already failed in the loop.
    if (out.bHelp || out.bVersion)
        return true;
    const bool bTrack = out.command == ELogCommand::Gpx || out.command == ELogCommand::Kml;
    if (out.bDvl && out.command != ELogCommand::Csv) {
        error = "--dvl is an option of csv only";
        return false;
    }
    if (out.bEveryGiven && out.command != ELogCommand::Csv && !bTrack) {
        error = "--every is an option of csv, gpx and kml only";
        return false;
    }
    // bEveryGiven tells an explicit 0 from no option at all: "gpx --every 0" keeps 0, while plain
    // "gpx" gets 1 second.
    if (!out.bEveryGiven)
        out.every = bTrack ? 1.0 : 0.0;
    if (out.logs.empty()) {
        error = "no log given (the console's raw log is kearfottRaw.out; '-' reads standard input)";
        return false;
    }
    // "-o -" is refused as well, since it means standard output.
    if (out.command == ELogCommand::Plot && (out.output.empty() || out.output == "-")) {
        error = "plot writes a PNG file: give it with -o FILE.png";
        return false;
    }
    return true;
}

// This text repeats facts held elsewhere: the command table, the --every defaults set in
// ParseLogOptions and the ELogExit codes. A change to one of them must be made here too.
std::string LogUsage() {
    return "usage: tarvel-log [summary|csv|gpx|kml|plot] [options] LOG...\n"
           "Reads the console's raw navigator logs (kearfottRaw.out; '-' is standard input)\n"
           "one after another, and writes:\n"
           "  summary   (the default) each log's frames and damage, each run's times, messages,\n"
           "            gaps, modes, status flags, depth, altitude, track and DVL, the texts\n"
           "  csv       one row per navigation message (with --dvl, per DVL record)\n"
           "  gpx       the track as GPX 1.1: a track per run, a segment per stretch\n"
           "  kml       the track as KML 2.2: a line per run, its start and end marked\n"
           "  plot      a PNG of the track and the depth, as the Track window draws them\n"
           "options:\n"
           "  -o, --output FILE  write FILE instead of standard output (plot needs it)\n"
           "  --force            replace FILE when it exists\n"
           "  --dvl              csv: the DVL records instead of the navigation messages\n"
           "  --every SECONDS    csv, gpx, kml: a row or point at most every SECONDS of the\n"
           "                     navigator's time (csv 0: every one; gpx and kml 1)\n"
           "  --date YYYY-MM-DD  the day whose seconds the navigator's time counts: adds UTC\n"
           "                     times (csv time_utc, gpx and kml times, summary, plot)\n"
           "  -h, --help         this text\n"
           "  --version          the version\n"
           "exit codes: 0 every log read whole; 1 damage, a cut frame or refused frames\n"
           "found (the output holds every good frame); 2 a bad command line, or -o names a\n"
           "file that exists; 3 a log cannot be read (missing, a folder, no permission);\n"
           "4 a log holds no frame (empty, or not a raw log); 5 the output could not be\n"
           "written. With 2 to 5 the file of -o is not written.\n";
}
