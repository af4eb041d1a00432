// Site settings and start-up options of the console.
//
// The site settings (peer addresses, feed hosts, serial-device folder, the links' silence
// limits, reconnecting, the status file) come from built-in defaults on loopback, then
// from an INI file, then from the command line; a later source wins. The unattended
// options (--headless, --open, --check, --screenshot, --screenshot-after), --track and
// --tick-stats exist on the command line only.
//
// Parsing is plain text work: no window, no socket, no file system except reading the
// INI file named by the caller and looking up the status file's folder.
#pragma once

#include <string>
#include <vector>

#include "suite/coresettings.h"

// The core's site settings, and the options of the program around it.
struct ConsoleSettings : CoreSettings {
    bool bHeadless = false;
    LinkSet openLinks = 0;  // the links --open names
    bool bCheckLatLonValid = false;
    bool bCheckGpsAid = false;
    std::string screenshotPath;  // empty: no screenshot
    int screenshotAfterMs = 0;   // how long the links run before the screenshot is taken
    bool bTrack = false;         // open the Track window at start-up
};

enum class ESettingsOutcome {
    Run,    // start the console with the settings
    Help,   // the caller prints SettingsHelp() and exits 0
    Error,  // the caller prints the message on stderr and exits 2
};

// Exit code for a refused setting or option.
constexpr int kSettingsErrorExit = 2;

// Applies `key = value` lines. '#' and ';' start comment lines, "[section]" lines are
// ignored, blank lines skipped; keys are the long option names without "--".
// Returns false and sets `error` (naming `origin` and the line) on a line that is not
// `key = value` or on an unknown key; the lines before it stay applied.
bool ApplyIniText(const std::string& text, const std::string& origin, ConsoleSettings& s,
                  std::string& error);

// The INI file read when no --config is given: $XDG_CONFIG_HOME/tarvel/tarvel.ini, or
// $HOME/.config/tarvel/tarvel.ini when XDG_CONFIG_HOME is unset or empty; empty when
// neither variable is set. Null pointers stand for unset variables.
std::string DefaultConfigPath(const char* xdgConfigHome, const char* home);

// Builds the settings from defaults, the INI file and the arguments (argv[0] is the
// program). A default INI file that does not exist is not an error; any other file that
// cannot be read (a missing --config file, a folder, one without read permission) is, and
// `message` names the file and the reason.
// Fills the depth and CTD hosts from their defaults, then checks every address.
ESettingsOutcome LoadSettings(const std::vector<std::string>& args, const char* xdgConfigHome,
                              const char* home, ConsoleSettings& s, std::string& message);

// Fills empty depthHost and ctdHost from their defaults and checks the five addresses and
// the status file's folder. Returns false and sets `error` for the first one that is not
// a dotted IPv4 address, or a status file whose folder does not exist.
bool ResolveSettings(ConsoleSettings& s, std::string& error);

// Text of `tarvel --help`.
std::string SettingsHelp();
