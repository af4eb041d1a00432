// The status file: the state of every link, rewritten once a second for scripts and
// unattended runs, as one JSON object:
//
//   {"time": "2026-12-16T06:00:01Z", "ended": false,
//    "links": {"kearfott": {"state": "live", "seconds_since_data": 0.02, "count": 1250,
//                           "units": "frames", "checksum_errors": 0, "reconnects": 0,
//                           "last_error": ""}, ...},
//    "raw_log": {"path": "/abs/kearfottRaw.out", "logging": true, "frames_logged": 1250,
//                "frames_lost": 0, "problem": "", "files_lost": 0},
//    "diagnostic_lines_dropped": 0, "implausible_depths": 0, "refused_sentences": 0,
//    "refused_records": 0, "nmea_sentences_refused": 0, "nmea_batches_dropped": 0}
//
// seconds_since_data is null while the link has never delivered (or sent); raw_log is
// null while no navigator link exists. The console's last write, as it ends, has "ended":
// true, every link "closed" and the raw log not logging; its figures are the final ones. The file
// is replaced whole (written beside it, then renamed over it), so a reader never sees half of one.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "suite/linkhealth.h"

class CRawLog;

struct StatusLink {
    const char* key;  // "kearfott", "depth", "ctd", "winfrog", "reson", "rock", "3datdepth"
    const CLinkHealth* pHealth;
};

struct StatusFigures {
    std::vector<StatusLink> links;
    const CRawLog* pRawLog = nullptr;  // null: no navigator link
    long long diagnosticLinesDropped = 0;
    long long implausibleDepths = 0;     // and depth lines refused for their number
    long long refusedSentences = 0;      // position sentences refused for their position
    long long refusedRecords = 0;        // CTD records refused
    long long nmeaSentencesRefused = 0;  // chart output sentences its builders refused
    long long nmeaBatchesDropped = 0;    // fixes its serial line had no room for
    bool bEnded = false;                 // the console is ending: this is the last write
};

// The JSON text of the figures at `now` (steady clock, for the ages) and `wallTime` (UTC,
// for the time stamp), ending with a line feed.
std::string BuildStatusJson(const StatusFigures& figures, CLinkHealth::Clock::time_point now,
                            std::time_t wallTime);

// Replaces the file at `path` with `text`: written to a temporary file in the same folder,
// made with mode 0666 less the umask, then renamed over `path`. Returns an empty string, or why it
// failed (the file is then unchanged and no temporary file is left).
std::string WriteFileAtomically(const std::string& path, const std::string& text);

// Checks, before the console starts, that a status file can be written at `path`: its
// folder exists and is a folder. Returns an empty string, or why not (what it repeats of
// the path cut and escaped, see EchoText).
std::string CheckStatusPath(const std::string& path);
