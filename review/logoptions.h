// The command line of tarvel-log:
//   tarvel-log [summary|csv|gpx|kml|plot] [options] LOG...
// The command comes first when given (summary is the default); options and logs follow
// in any order; "--" ends the options; "-" as a log is standard input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Exit codes: the highest that applies.
enum ELogExit : int {
    kExitOk = 0,          // every log read whole
    kExitDamaged = 1,     // every log read; damage, a cut frame or refused frames found
    kExitUsage = 2,       // the command line cannot be carried out (-o exists, bad option)
    kExitUnreadable = 3,  // a log cannot be opened or read: missing, a folder, no permission
    kExitNotALog = 4,     // a log holds no frame: an empty file, or not a raw log at all
    kExitOutput = 5,      // the output could not be written
};

enum class ELogCommand { Summary, Csv, Gpx, Kml, Plot };

struct LogOptions {
    ELogCommand command = ELogCommand::Summary;
    std::vector<std::string> logs;
    std::string output;  // empty: standard output
    bool bForce = false;
    bool bDvl = false;
    double every = 0.0;  // seconds; the command's default unless bEveryGiven
    bool bEveryGiven = false;
    std::optional<int64_t> dateDays;  // --date, days from 1970-01-01
    bool bHelp = false;
    bool bVersion = false;
};

// Reads argv[1] to argv[argc - 1]. False with the reason in `error` for an unknown
// option or command word in the wrong place, an option without its value or with a bad
// one, an option the command does not take, no log, or plot without -o.
bool ParseLogOptions(int argc, const char* const* argv, LogOptions& out, std::string& error);

// The --help text.
std::string LogUsage();
