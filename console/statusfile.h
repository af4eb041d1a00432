// The status file: the state of every link, rewritten once a second for scripts and
// unattended runs, as one JSON object:
//
//   {"time": "2026-12-16T06:00:01Z",
//    "links": {"kearfott": {"state": "live", "seconds_since_data": 0.02, "count": 1250,
//                           "units": "frames", "checksum_errors": 0, "reconnects": 0,
//                           "last_error": ""}, ...},
//    "raw_log": {"path": "/abs/kearfottRaw.out", "logging": true, "frames_logged": 1250,
//                "frames_lost": 0, "problem": "", "files_lost": 0},
//    "diagnostic_lines_dropped": 0, "implausible_depths": 0}
//
// seconds_since_data is null while the link has never delivered (or sent); raw_log is
// null while no navigator link exists. The file is replaced whole (written beside it,
// then renamed over it), so a reader never sees half of one.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "console/linkhealth.h"

class CRawLog;

struct StatusLink {
    const char* key;  // "kearfott", "depth", "ctd", "winfrog", "reson", "rock", "3datdepth"
    const CLinkHealth* pHealth;
};

struct StatusFigures {
    std::vector<StatusLink> links;
    const CRawLog* pRawLog = nullptr;  // null: no navigator link
    long long diagnosticLinesDropped = 0;
    long long implausibleDepths = 0;
};

// The JSON text of the figures at `now` (steady clock, for the ages) and `wallTime` (UTC,
// for the time stamp), ending with a line feed.
std::string BuildStatusJson(const StatusFigures& figures, CLinkHealth::Clock::time_point now,
                            std::time_t wallTime);

// Replaces the file at `path` with `text`: written to a temporary file in the same folder,
// then renamed over `path`. Returns an empty string, or why it failed (the file is then
// unchanged and no temporary file is left).
std::string WriteFileAtomically(const std::string& path, const std::string& text);

// Checks, before the console starts, that a status file can be written at `path`: its
// folder exists and is a folder. Returns an empty string, or why not.
std::string CheckStatusPath(const std::string& path);
