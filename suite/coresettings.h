// The site settings the core runs with: the peers' addresses, the feeds' hosts, where the
// serial devices are, the links' silence limits, reconnecting, the status file. Filled
// from built-in defaults on loopback, then the settings file, then the command line.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "suite/linktable.h"

// The range of every silence limit, in seconds: shorter than a few frames apart would
// flicker, longer than an hour would never tell.
constexpr double kMinSilenceS = 0.05;
constexpr double kMaxSilenceS = 3600.0;

// One UDP destination of the NMEA sentences.
struct NmeaDestination {
    std::string address;  // dotted IPv4
    int port;
};
// At most this many destinations.
constexpr size_t kMaxNmeaDestinations = 4;
// The rates the NMEA output allows, per second; the highest means every navigation message.
constexpr double kMinNmeaHz = 0.1;
constexpr double kMaxNmeaHz = 25.0;

struct CoreSettings {
    CoreSettings() {
        for (const LinkRow& row : kLinks) silenceS[static_cast<size_t>(row.link)] = row.silenceDefaultS;
    }

    // Start-up text of the three address controls.
    std::string resonIp = "127.0.0.2";
    std::string rockIp = "127.0.0.3";
    std::string threeDatDepthIp = "127.0.0.4";
    // Empty: the depth host is resonIp and the CTD host the depth host (Resolve fills them).
    std::string depthHost;
    std::string ctdHost;
    // Empty: serial port N is the system's conventional device.
    std::string serialDir;
    // A device path for the navigator's or the position line's serial link (/dev/ttyUSB0,
    // /dev/serial/by-id/...): added to its port list and selected at start-up, it is opened
    // by path, whatever the serial-dir. Empty: the port list's numbers only.
    std::string kearfottDevice;
    std::string winfrogDevice;
    // The port list entries selected at start-up, which a run without a window opens: the
    // navigator's and the position sentences' serial ports, the depth feed's TCP port.
    int kearfottPort = 1;
    int parosciPort = 4001;
    int winfrogPort = 8;
    // Seconds without accepted input after which an open input link counts as silent, by
    // ELink; an output's entry is not used.
    std::array<double, kLinkCount> silenceS{};
    // Reopen lost links in the background; off: a link, once open, is never closed.
    bool bReconnect = true;
    // Empty: no status file.
    std::string statusFile;
    bool bTickStats = false;  // time every tick and wake-up; report on standard error at exit

    // The NMEA output of the navigator's solution (see suite/nmealink.h): UDP destinations
    // and a serial port (COM N; 0: none) at nmeaBaud, sentences at most nmeaHz times a
    // second with fix quality nmeaQuality while navigating, talker nmeaTalker, the fix's
    // time the navigator's (or the console's clock's, bNmeaConsoleTime).
    std::vector<NmeaDestination> nmeaOut;
    int nmeaSerial = 0;
    int nmeaBaud = 4800;
    double nmeaHz = 1.0;
    int nmeaQuality = 6;
    std::string nmeaTalker = "GP";
    bool bNmeaConsoleTime = false;

    double SilenceS(ELink link) const { return silenceS[static_cast<size_t>(link)]; }
};

// A silence limit as the clock's duration: clamped into kMinSilenceS..kMaxSilenceS first
// (a value not a number counts as the longest), so that no setting can overflow it.
std::chrono::steady_clock::duration SilenceDuration(double seconds);
