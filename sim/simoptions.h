// The simulator's command line.
#pragma once

#include <string>

struct SimOptions {
    double startLat = 43.0;  // degrees
    double startLon = 5.0;
    double navHz = 25.0;   // navigation frames per second
    double depthHz = 4.0;  // pressure depth lines per second
    double ctdHz = 1.0;    // CTD records per second
    unsigned seed = 1;     // drives the fault injection only
    std::string sonarIp = "127.0.0.2";
    std::string rockIp = "127.0.0.3";
    std::string lidarIp = "127.0.0.4";
    std::string depthHost = "127.0.0.2";
    std::string ctdHost = "127.0.0.2";
    int depthPort = 4001;
    std::string serialDir = "/tmp/tarvel-sim";
    std::string recordDir;      // empty: no logs
    std::string replayFile;     // empty: the motion model drives the navigator
    double duration = 0;        // seconds; 0: until SIGINT or SIGTERM
    double navStopAfter = 0;    // seconds; 0: the navigator never falls silent
    double navResumeAfter = 0;  // seconds; 0: a navigator that fell silent stays silent
    double dropPeersAfter = 0;  // seconds; 0: never
    bool bFaultGarbage = false;
    bool bFaultCorrupt = false;
    bool bFaultCutSentence = false;
    bool bQuiet = false;  // no report line every second
};

// True for a dotted IPv4 address inside 127.0.0.0/8.
bool IsLoopbackAddress(const std::string& text);

// Fills `out` from the arguments. Returns false with a one-line reason in `error` for an
// unknown option, a missing or malformed value, or an address outside 127.0.0.0/8.
// Sets `bHelp` (and returns true) for --help.
bool ParseSimOptions(int argc, const char* const* argv, SimOptions& out, bool& bHelp,
                     std::string& error);

// The --help text.
const char* SimUsage();
