// The site settings the core runs with: the peers' addresses, the feeds' hosts, where the
// serial devices are, the links' silence limits, reconnecting, the status file. Filled
// from built-in defaults on loopback, then the settings file, then the command line.
#pragma once

#include <array>
#include <string>

#include "suite/linktable.h"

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
    // The entries the port lists start with, which a run without a window opens: the
    // navigator's and the position sentences' serial ports, the depth feed's TCP port.
    int kearfottPort = 1;
    int winfrogPort = 8;
    int parosciPort = 4001;
    // Seconds without accepted input after which an open input link counts as silent, by
    // ELink; an output's entry is not used.
    std::array<double, kLinkCount> silenceS{};
    // Reopen lost links in the background; off: a link, once open, is never closed.
    bool bReconnect = true;
    // Empty: no status file.
    std::string statusFile;
    bool bTickStats = false;  // time every tick and wake-up; report on standard error at exit

    double SilenceS(ELink link) const { return silenceS[static_cast<size_t>(link)]; }
};
