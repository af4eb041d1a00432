// Site settings and start-up options of the console.
//
// The site settings (peer addresses, feed hosts, serial devices and the port lists'
// start-up entries, the links' silence limits, reconnecting, the status file, the
// window's palette) come from
// built-in defaults on loopback, then from an INI file, then from the command line; a
// later source wins. The unattended options (--headless, --open, --check, --screenshot,
// --screenshot-after), --track and --tick-stats exist on the command line only.
//
// Every value is checked before it is taken: a number against its range, a name against
// the known ones (the nearest is suggested), an address as a dotted IPv4 address. A
// refused value names where it came from (the file and line, or the option) and is
// echoed cut and escaped (EchoText). The INI file is read up to kMaxSettingsFileBytes and
// each of its lines up to kMaxSettingsLineBytes.
//
// Parsing is plain text work: no window, no socket, no file system except reading the
// INI file named by the caller and looking up the status file's folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "suite/coresettings.h"

// The entries of a port list beside a link button: `count` numbers from `first` on.
struct PortListRange {
    int first;
    int count;
    int Last() const { return first + count - 1; }
};
constexpr PortListRange kKearfottPorts{1, 8};
constexpr PortListRange kParosciPorts{4001, 8};
constexpr PortListRange kWinfrogPorts{1, 8};

// How much of a settings file is read, and how long one of its lines may be. Past either
// the file is refused: a settings file is a few dozen short lines.
constexpr size_t kMaxSettingsFileBytes = 1024 * 1024;
constexpr size_t kMaxSettingsLineBytes = 4096;

// The core's site settings (suite/coresettings.h), and the options of the program around it.
struct ConsoleSettings : CoreSettings {
    bool bHeadless = false;
    LinkSet openLinks = 0;  // the links --open names
    bool bCheckLatLonValid = false;
    bool bCheckGpsAid = false;
    std::string screenshotPath;  // empty: no screenshot
    int screenshotAfterMs = 0;   // how long the links run before the screenshot is taken
    bool bTrack = false;         // open the Track window at start-up
    bool bNightPalette = false;  // the window's night palette; the day one when false

    // Where each site setting's value came from, by key: "FILE:LINE" or "--key"; a key
    // left at its built-in default has none. Checks made once every source is applied
    // (ResolveSettings) name the source with it.
    std::map<std::string, std::string> origins;
};

enum class ESettingsOutcome {
    Run,    // start the console with the settings
    Help,   // the caller prints SettingsHelp() and exits 0
    Error,  // the caller prints the message on stderr and exits 2
};

// Exit code for a refused setting or option.
constexpr int kSettingsErrorExit = 2;

// Applies `key = value` lines. A UTF-8 byte-order mark before the first line is passed
// over; '#' and ';' start comment lines, and after a blank a comment at a line's end;
// "[section]" lines are ignored, blank lines skipped; keys are the long option names
// without "--". Returns false and sets `error` (naming `origin` and the line) on a line
// longer than kMaxSettingsLineBytes, a line that is not `key = value`, an unknown key
// (the message lists the keys and suggests the nearest) or a value its key refuses; the
// lines before it stay applied.
bool ApplyIniText(const std::string& text, const std::string& origin, ConsoleSettings& s,
                  std::string& error);

// The INI file read when no --config is given: $XDG_CONFIG_HOME/tarvel/tarvel.ini, or
// $HOME/.config/tarvel/tarvel.ini when XDG_CONFIG_HOME is unset or empty; empty when
// neither variable is set. Null pointers stand for unset variables.
std::string DefaultConfigPath(const char* xdgConfigHome, const char* home);

// Builds the settings from defaults, the INI file and the arguments (argv[0] is the
// program). A default INI file that does not exist is not an error; any other file that
// cannot be read (a missing --config file, a folder, one without read permission, one
// longer than kMaxSettingsFileBytes) is, and `message` names the file and the reason.
// Fills the depth and CTD hosts from their defaults, then checks every address.
// --headless without --open (and without --screenshot) is refused: without a window no
// link could ever be opened.
ESettingsOutcome LoadSettings(const std::vector<std::string>& args, const char* xdgConfigHome,
                              const char* home, ConsoleSettings& s, std::string& message);

// Fills empty depthHost and ctdHost from their defaults and checks the five addresses and
// the status file's folder. Returns false and sets `error` for the first one that is not
// a dotted IPv4 address, or a status file whose folder does not exist, naming the
// setting's origin when it has one.
bool ResolveSettings(ConsoleSettings& s, std::string& error);

// Text of `tarvel --help`.
std::string SettingsHelp();
