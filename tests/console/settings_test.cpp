/*
 * Feeds LoadSettings with argument lists and with settings files written to a temporary folder,
 * then compares the outcome, the filled ConsoleSettings and the message with tables. A row's file
 * is written first, its arguments are put behind a program name, and the fields are compared only
 * if the settings run; a refusal is judged by its message. The folder is deleted with the object
 * that made it, so that object has to outlive the load. The helpers for the default path, the
 * silence limit, the nearest name and the echoed text are also called directly.
 */
#include "console/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/settingstext.h"
#include "tests/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder that stands for $XDG_CONFIG_HOME; removed with the object.
class CConfigHome {
public:
    CConfigHome() {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable array and not
        // a literal. m_path takes a copy of the result before the array goes out of scope.
        char pattern[] = "/tmp/tarvel-settings-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    // Removes whatever Write has put below the folder, so the paths it returned name nothing once
    // the object is gone.
    ~CConfigHome() { fs::remove_all(m_path); }
    // Writes `text` as the default INI file (under tarvel/) or as `name` beside it.
    std::string Write(const std::string& text, const std::string& name = "tarvel/tarvel.ini") {
        fs::path file = fs::path(m_path) / name;
        fs::create_directories(file.parent_path());
        // The stream is a temporary, destroyed at the end of this statement: the text is flushed
        // and the file closed before the caller goes on to load it.
        std::ofstream(file) << text;
        return file.string();
    }
    const char* Path() const { return m_path.c_str(); }

private:
    std::string m_path;
};

// Plain pointers, so that kDefaults can be constexpr. A row written with {} leaves them all null,
// and comparing a string with a null pointer is undefined, so such a row must not reach the
// comparisons.
struct Expected {
    const char* resonIp;
    const char* rockIp;
    const char* threeDatDepthIp;
    const char* depthHost;
    const char* ctdHost;
    const char* serialDir;
};

// The depth and CTD hosts equal the sonar's address because, left unset, they follow it.
constexpr Expected kDefaults = {"127.0.0.2", "127.0.0.3", "127.0.0.4",
                                "127.0.0.2", "127.0.0.2", ""};

struct SettingsRow {
    const char* name;
    const char* ini;  // default INI file's text; null: no file
    std::vector<std::string> args;
    ESettingsOutcome outcome;
    Expected expected;  // checked only for Run
};

// Runs LoadSettings over `args` with `ini` as the default settings file (none when empty).
struct Loaded {
    ESettingsOutcome outcome;
    ConsoleSettings s;
    std::string message;
    // Still of use after Load has returned, though the file is gone by then: messages quote this
    // path, and its random part cannot be known beforehand.
    std::string iniPath;
};
Loaded Load(const std::string& ini, const std::vector<std::string>& args) {
    CConfigHome home;
    Loaded out;
    // An empty text means no file at all, so this helper cannot ask for an empty one; the config
    // folder is then passed on with nothing in it.
    out.iniPath = ini.empty() ? "" : home.Write(ini);
    // LoadSettings takes the whole argument vector, program name first, as main gets it; without
    // this element the first option would stand in the name's place.
    std::vector<std::string> all{"tarvel"};
    all.insert(all.end(), args.begin(), args.end());
    out.outcome = LoadSettings(all, home.Path(), nullptr, out.s, out.message);
    return out;
}

TEST(Settings, SourcesAndPrecedence) {
    // The hosts follow the final values, not those of one source: in command_line_wins_over_ini
    // both feeds take the sonar address given as an option, not the one in the file. Following
    // goes one way only, so --depth-host moves the CTD host with it and leaves the sonar at its
    // default. A bad address in the file does no harm once an option replaces it, and --help
    // followed by an unknown option still gives Help.
    const SettingsRow rows[] = {
        {"defaults_on_loopback", nullptr, {}, ESettingsOutcome::Run, kDefaults},
        {"ini_sets_every_key",
         "[site]\n# comment\n; comment\n\nreson-ip = 127.1.0.1\nrock-ip=127.1.0.2\n"
         "  3datdepth-ip =127.1.0.3  \ndepth-host = 127.1.0.4\nctd-host = 127.1.0.5\n"
         "serial-dir = /tmp/ports\n",
         {},
         ESettingsOutcome::Run,
         {"127.1.0.1", "127.1.0.2", "127.1.0.3", "127.1.0.4", "127.1.0.5", "/tmp/ports"}},
        {"feed_hosts_follow_the_sonar_setting",
         "reson-ip = 127.1.0.1\n",
         {},
         ESettingsOutcome::Run,
         {"127.1.0.1", "127.0.0.3", "127.0.0.4", "127.1.0.1", "127.1.0.1", ""}},
        {"ctd_host_follows_the_depth_host",
         nullptr,
         {"--depth-host", "127.1.0.9"},
         ESettingsOutcome::Run,
         {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.1.0.9", "127.1.0.9", ""}},
        {"command_line_wins_over_ini",
         "reson-ip = 127.1.0.1\nrock-ip = 127.1.0.2\n",
         {"--rock-ip", "127.2.0.2", "--reson-ip=127.2.0.1"},
         ESettingsOutcome::Run,
         {"127.2.0.1", "127.2.0.2", "127.0.0.4", "127.2.0.1", "127.2.0.1", ""}},
        {"crlf_line_ends",
         "rock-ip = 127.1.0.2\r\n",
         {},
         ESettingsOutcome::Run,
         {"127.0.0.2", "127.1.0.2", "127.0.0.4", "127.0.0.2", "127.0.0.2", ""}},
        {"bad_address_on_command_line",
         nullptr,
         {"--3datdepth-ip", "127.0.0.256"},
         ESettingsOutcome::Error,
         {}},
        {"bad_address_in_ini", "ctd-host = localhost\n", {}, ESettingsOutcome::Error, {}},
        {"bad_address_overridden_by_command_line",
         "rock-ip = nowhere\n",
         {"--rock-ip", "127.0.0.9"},
         ESettingsOutcome::Run,
         {"127.0.0.2", "127.0.0.9", "127.0.0.4", "127.0.0.2", "127.0.0.2", ""}},
        {"unknown_ini_key", "resonip = 127.0.0.1\n", {}, ESettingsOutcome::Error, {}},
        {"ini_line_without_equals", "reson-ip 127.0.0.1\n", {}, ESettingsOutcome::Error, {}},
        {"unknown_option", nullptr, {"--colour"}, ESettingsOutcome::Error, {}},
        {"stray_argument", nullptr, {"127.0.0.1"}, ESettingsOutcome::Error, {}},
        {"option_without_value", nullptr, {"--reson-ip"}, ESettingsOutcome::Error, {}},
        {"missing_config_file",
         nullptr,
         {"--config", "/nonexistent/tarvel.ini"},
         ESettingsOutcome::Error,
         {}},
        {"help_wins", nullptr, {"--help", "--colour"}, ESettingsOutcome::Help, {}},
    };
    for (const SettingsRow& row : rows) {
        SCOPED_TRACE(row.name);
        CConfigHome home;
        // Here a null pointer means no file; in Load it is an empty string.
        if (row.ini != nullptr)
            home.Write(row.ini);
        std::vector<std::string> args{"tarvel"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        ConsoleSettings s;
        std::string message;
        ASSERT_EQ(LoadSettings(args, home.Path(), nullptr, s, message), row.outcome) << message;
        if (row.outcome == ESettingsOutcome::Error) {
            EXPECT_FALSE(message.empty());
        }
        // Rows that end in Help or Error carry null pointers in expected, so they have to leave
        // before the comparisons.
        if (row.outcome != ESettingsOutcome::Run)
            continue;
        EXPECT_EQ(s.resonIp, row.expected.resonIp);
        EXPECT_EQ(s.rockIp, row.expected.rockIp);
        EXPECT_EQ(s.threeDatDepthIp, row.expected.threeDatDepthIp);
        EXPECT_EQ(s.depthHost, row.expected.depthHost);
        EXPECT_EQ(s.ctdHost, row.expected.ctdHost);
        EXPECT_EQ(s.serialDir, row.expected.serialDir);
    }
}

TEST(Settings, ExplicitConfigFileReplacesTheDefaultOne) {
    CConfigHome home;
    // The default file is present as well and sets another key, so a loader that merged the two
    // would be caught by resonIp, which has to keep its built-in value.
    home.Write("reson-ip = 127.1.0.1\n");
    const std::string other = home.Write("rock-ip = 127.3.0.3\n", "other.ini");
    ConsoleSettings s;
    std::string message;
    ASSERT_EQ(LoadSettings({"tarvel", "--config", other}, home.Path(), nullptr, s, message),
              ESettingsOutcome::Run)
        << message;
    EXPECT_EQ(s.resonIp, "127.0.0.2");
    EXPECT_EQ(s.rockIp, "127.3.0.3");
}

// A settings file that exists but cannot be read is refused with its name and the reason;
// only a default file that is not there is passed over.
TEST(Settings, UnreadableSettingsFileIsRefused) {
    struct Row {
        const char* name;
        const char* folder;          // made under the config home; null: none
        const char* file;            // written under the config home; null: none
        const char* explicitConfig;  // --config value under the config home; null: none
        ESettingsOutcome outcome;
        const char* messageHas;
    };
    // A file that is not there is an error only when --config names it. In
    // default_folder_is_a_file a plain file takes the place of the tarvel folder, so no tarvel.ini
    // can exist below it, and that counts as a default file that is not there. A folder in the
    // file's place does exist and is refused, whichever way it was named.
    const Row rows[] = {
        {"explicit_folder", "ini", nullptr, "ini", ESettingsOutcome::Error, "Is a directory"},
        {"explicit_missing", nullptr, nullptr, "none.ini", ESettingsOutcome::Error,
         "No such file or directory"},
        {"default_is_a_folder", "tarvel/tarvel.ini", nullptr, nullptr, ESettingsOutcome::Error,
         "Is a directory"},
        {"default_missing", nullptr, nullptr, nullptr, ESettingsOutcome::Run, ""},
        {"default_folder_is_a_file", nullptr, "tarvel", nullptr, ESettingsOutcome::Run, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CConfigHome home;
        if (row.folder != nullptr)
            fs::create_directories(fs::path(home.Path()) / row.folder);
        if (row.file != nullptr)
            home.Write("", row.file);
        std::vector<std::string> args{"tarvel"};
        std::string named = (fs::path(home.Path()) / "tarvel/tarvel.ini").string();
        if (row.explicitConfig != nullptr) {
            named = (fs::path(home.Path()) / row.explicitConfig).string();
            args.insert(args.end(), {"--config", named});
        }
        ConsoleSettings s;
        std::string message;
        ASSERT_EQ(LoadSettings(args, home.Path(), nullptr, s, message), row.outcome) << message;
        if (row.outcome == ESettingsOutcome::Error) {
            // The whole message is compared, so the path, its quotes and the system's own reason
            // all have to match.
            EXPECT_EQ(message, "cannot read the settings file '" + named + "': " + row.messageHas);
        }
    }
}

// Read permission is not checked for root: run as root, the test runs as nobody.
TEST(Settings, SettingsFileWithoutReadPermissionIsRefused) {
    // Declared before the config home and therefore destroyed after it: the folder is made, read
    // and removed while this object exists.
    const CUnprivileged ordinary;
    // An error here means the change of user did not work. Root would then read the file in spite
    // of its permissions and the test would fail for a reason outside the loader, so it is
    // skipped.
    if (!ordinary.Error().empty())
        GTEST_SKIP() << "root reads files without read permission, and this run cannot become "
                     << "nobody (" << ordinary.Error() << "); run it as an ordinary user: "
                     << "ctest -R Settings.SettingsFileWithoutReadPermissionIsRefused";
    CConfigHome home;
    const std::string file = home.Write("reson-ip = 127.1.0.1\n");
    // Takes read permission from the owner too. Only the file is changed, not its folder, so the
    // destructor of home can still delete it.
    fs::permissions(file, fs::perms::none);
    ConsoleSettings s;
    std::string message;
    ASSERT_EQ(LoadSettings({"tarvel"}, home.Path(), nullptr, s, message), ESettingsOutcome::Error);
    EXPECT_EQ(message, "cannot read the settings file '" + file + "': Permission denied");
}

TEST(Settings, DefaultConfigPath) {
    struct Row {
        const char* name;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An XDG value that is set but empty counts as unset, and the fallback adds .config below the
    // home folder. With neither value the result is empty: there is no default file to look for.
    const Row rows[] = {
        {"xdg_wins", "/x", "/h", "/x/tarvel/tarvel.ini"},
        {"empty_xdg_falls_back_to_home", "", "/h", "/h/.config/tarvel/tarvel.ini"},
        {"unset_xdg_falls_back_to_home", nullptr, "/h", "/h/.config/tarvel/tarvel.ini"},
        {"neither_set", nullptr, nullptr, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DefaultConfigPath(row.xdg, row.home), row.expected) << row.name;
    }
}

TEST(Settings, UnattendedOptions) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        ESettingsOutcome outcome;
        LinkSet openLinks;
        bool bLatLonValid;
        bool bGpsAid;
        bool bHeadless;
        const char* screenshot;
    };
    // The names in a list are turned into link bits and joined, so neither their order nor
    // spreading them over several --open options changes the set. One unknown name refuses the
    // whole list, even beside a valid one, and so does an empty list. The row with --headless runs
    // without --open because it asks for a screenshot; --headless alone is refused, as
    // EveryRefusalNamesItsSource shows.
    const Row rows[] = {
        {"none", {}, ESettingsOutcome::Run, 0, false, false, false, ""},
        {"open_in_any_order",
         {"--open", "rock,kearfott"},
         ESettingsOutcome::Run,
         LinkBit(ELink::Pose) | LinkBit(ELink::Navigator),
         false,
         false,
         false,
         ""},
        {"open_all", {"--open=all"}, ESettingsOutcome::Run, kAllLinks, false, false, false, ""},
        {"open_twice_adds_up",
         {"--open", "reson", "--open", "3datdepth"},
         ESettingsOutcome::Run,
         LinkBit(ELink::Sonar) | LinkBit(ELink::Lidar),
         false,
         false,
         false,
         ""},
        // The Parosci button serves two links; a role names its link alone.
        {"open_a_button_of_two_links",
         {"--open", "parosci"},
         ESettingsOutcome::Run,
         LinkBit(ELink::Depth) | LinkBit(ELink::Ctd),
         false,
         false,
         false,
         ""},
        {"open_role_words",
         {"--open", "sonar,navigator,ctd,position,robotics,lidar,depth"},
         ESettingsOutcome::Run,
         kAllLinks,
         false,
         false,
         false,
         ""},
        {"open_unknown_name",
         {"--open", "kearfott,sonars"},
         ESettingsOutcome::Error,
         0,
         false,
         false,
         false,
         ""},
        {"open_empty_list", {"--open", ""}, ESettingsOutcome::Error, 0, false, false, false, ""},
        {"check_both",
         {"--check", "gps-aid,lat-lon-valid"},
         ESettingsOutcome::Run,
         0,
         true,
         true,
         false,
         ""},
        {"check_one",
         {"--check", "lat-lon-valid"},
         ESettingsOutcome::Run,
         0,
         true,
         false,
         false,
         ""},
        {"check_unknown",
         {"--check", "dop-aid"},
         ESettingsOutcome::Error,
         0,
         false,
         false,
         false,
         ""},
        {"headless_and_screenshot",
         {"--headless", "--screenshot", "/tmp/x.png"},
         ESettingsOutcome::Run,
         0,
         false,
         false,
         true,
         "/tmp/x.png"},
        {"headless_takes_no_value",
         {"--headless=yes"},
         ESettingsOutcome::Error,
         0,
         false,
         false,
         false,
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"tarvel"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        ConsoleSettings s;
        std::string message;
        // With neither folder given there is no default path, so the options alone decide what s
        // holds.
        ASSERT_EQ(LoadSettings(args, nullptr, nullptr, s, message), row.outcome) << message;
        if (row.outcome != ESettingsOutcome::Run)
            continue;
        EXPECT_EQ(s.openLinks, row.openLinks);
        EXPECT_EQ(s.bCheckLatLonValid, row.bLatLonValid);
        EXPECT_EQ(s.bCheckGpsAid, row.bGpsAid);
        EXPECT_EQ(s.bHeadless, row.bHeadless);
        EXPECT_EQ(s.screenshotPath, row.screenshot);
    }
}

TEST(Settings, ScreenshotAfter) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        ESettingsOutcome outcome;
        int ms;
        const char* messageHas;
    };
    // The option takes seconds and the setting holds milliseconds: 0.25 becomes 250, and a whole
    // day, the upper bound, becomes 86,400,000, which a 32-bit int still holds. fraction_inline
    // gives the delay before the screenshot it belongs to, so whether --screenshot is there can be
    // judged only after all options are read.
    const Row rows[] = {
        {"default", {"--screenshot", "x.png"}, ESettingsOutcome::Run, 0, ""},
        {"whole_seconds",
         {"--screenshot", "x.png", "--screenshot-after", "10"},
         ESettingsOutcome::Run,
         10000,
         ""},
        {"fraction_inline",
         {"--screenshot-after=0.25", "--screenshot=x.png"},
         ESettingsOutcome::Run,
         250,
         ""},
        {"a_day",
         {"--screenshot", "x.png", "--screenshot-after", "86400"},
         ESettingsOutcome::Run,
         86400000,
         ""},
        {"beyond_a_day",
         {"--screenshot", "x.png", "--screenshot-after", "86401"},
         ESettingsOutcome::Error,
         0,
         "86401"},
        {"negative",
         {"--screenshot", "x.png", "--screenshot-after", "-1"},
         ESettingsOutcome::Error,
         0,
         "-1"},
        {"not_a_number",
         {"--screenshot", "x.png", "--screenshot-after", "10s"},
         ESettingsOutcome::Error,
         0,
         "10s"},
        {"empty",
         {"--screenshot", "x.png", "--screenshot-after", ""},
         ESettingsOutcome::Error,
         0,
         "seconds"},
        {"nan",
         {"--screenshot", "x.png", "--screenshot-after", "nan"},
         ESettingsOutcome::Error,
         0,
         "nan"},
        {"missing_value",
         {"--screenshot", "x.png", "--screenshot-after"},
         ESettingsOutcome::Error,
         0,
         "needs a value"},
        {"without_a_screenshot",
         {"--screenshot-after", "5"},
         ESettingsOutcome::Error,
         0,
         "--screenshot-after needs --screenshot"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"tarvel"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        ConsoleSettings s;
        std::string message;
        ASSERT_EQ(LoadSettings(args, nullptr, nullptr, s, message), row.outcome) << message;
        // Searching for an empty text succeeds at position 0, so rows that run pass here whatever
        // the message holds.
        EXPECT_NE(message.find(row.messageHas), std::string::npos) << message;
        if (row.outcome == ESettingsOutcome::Run) {
            EXPECT_EQ(s.screenshotAfterMs, row.ms);
        }
    }
    EXPECT_NE(SettingsHelp().find("--screenshot-after SECONDS"), std::string::npos);
}

// The window's palette, from the INI file and the command line; anything but day or night
// refused, naming where it came from.
TEST(Settings, Palette) {
    struct Row {
        const char* name;
        std::string ini;
        std::vector<std::string> args;
        const char* messageHas;  // empty: the settings run
        bool bNight;
    };
    // The words are compared by exact case, so Night is refused where night is taken. A refusal
    // from the file gives file, line and key, one from the command line the option with its
    // dashes.
    const Row rows[] = {
        {"default_day", "", {}, "", false},
        {"night_from_the_file", "palette = night\n", {}, "", true},
        {"command_line_wins", "palette = night\n", {"--palette", "day"}, "", false},
        {"inline_option", "", {"--palette=night"}, "", true},
        {"unknown_in_the_file",
         "palette = dusk\n",
         {},
         "tarvel.ini:1: palette: 'dusk' is neither day nor night",
         false},
        {"capitalised_option",
         "",
         {"--palette", "Night"},
         "--palette: 'Night' is neither day nor night",
         false},
        {"missing_value", "", {"--palette"}, "--palette", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(row.ini, row.args);
        const ConsoleSettings& s = loaded.s;
        if (*row.messageHas != '\0') {
            EXPECT_EQ(loaded.outcome, ESettingsOutcome::Error);
            EXPECT_NE(loaded.message.find(row.messageHas), std::string::npos) << loaded.message;
            continue;
        }
        ASSERT_EQ(loaded.outcome, ESettingsOutcome::Run) << loaded.message;
        EXPECT_EQ(s.bNightPalette, row.bNight);
    }
}

// The link-health settings: silence limits, reconnecting and the status file, from the
// INI file and the command line, and the values refused with a clear reason.
TEST(Settings, LinkHealth) {
    // Serves only as an existing folder for the status file and has to outlive all the rows; each
    // Load makes a config home of its own. status.json itself is not created, so the row that
    // names it shows that the folder must exist but the file need not.
    CConfigHome home;
    const std::string existing = std::string(home.Path()) + "/status.json";
    struct Row {
        const char* name;
        std::string ini;  // empty: no file
        std::vector<std::string> args;
        const char* messageHas;  // empty: the settings run
        double navSilence, positionSilence;
        bool bReconnect;
        std::string statusFile;
    };
    // In refused rows the last four columns are fillers and are not compared. The limits in rows
    // that run are exact in binary, 0.5 among them, which lets them be compared with EXPECT_EQ.
    const Row rows[] = {
        {"defaults", "", {}, "", 1.0, 3.0, true, ""},
        {"from_the_file",
         "nav-silence = 0.5\nposition-silence = 10\nreconnect = off\nstatus-file = " + existing +
             "\n",
         {},
         "",
         0.5,
         10.0,
         false,
         existing},
        {"command_line_wins",
         "nav-silence = 0.5\n",
         {"--nav-silence", "2", "--reconnect=on"},
         "",
         2.0,
         3.0,
         true,
         ""},
        {"zero_silence",
         "",
         {"--depth-silence", "0"},
         "positive number of seconds",
         1,
         3,
         true,
         ""},
        {"negative_silence_in_the_file", "ctd-silence = -5\n", {}, "ctd-silence", 1, 3, true, ""},
        {"silence_not_a_number", "", {"--nav-silence", "1s"}, "'1s'", 1, 3, true, ""},
        {"infinite_silence", "", {"--nav-silence", "inf"}, "'inf'", 1, 3, true, ""},
        {"reconnect_neither", "", {"--reconnect", "yes"}, "neither on nor off", 1, 3, true, ""},
        {"status_file_in_a_missing_folder",
         "",
         {"--status-file", "/nonexistent/folder/status.json"},
         "status-file: its folder",
         1,
         3,
         true,
         ""},
        {"status_file_names_a_folder",
         "",
         {"--status-file", "/tmp/"},
         "names no file",
         1,
         3,
         true,
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(row.ini, row.args);
        const ConsoleSettings& s = loaded.s;
        if (*row.messageHas != '\0') {
            EXPECT_EQ(loaded.outcome, ESettingsOutcome::Error);
            EXPECT_NE(loaded.message.find(row.messageHas), std::string::npos) << loaded.message;
            continue;
        }
        ASSERT_EQ(loaded.outcome, ESettingsOutcome::Run) << loaded.message;
        EXPECT_EQ(s.SilenceS(ELink::Navigator), row.navSilence);
        EXPECT_EQ(s.SilenceS(ELink::Position), row.positionSilence);
        // No row that runs sets these two, so they must keep their defaults of 2 and 5 seconds
        // while the other limits change beside them.
        EXPECT_EQ(s.SilenceS(ELink::Depth), 2.0);
        EXPECT_EQ(s.SilenceS(ELink::Ctd), 5.0);
        EXPECT_EQ(s.bReconnect, row.bReconnect);
        EXPECT_EQ(s.statusFile, row.statusFile);
    }
}

// Every numeric setting has its range, and a device setting needs a path: a value inside is
// taken, one outside refused, named by its option on the command line and by its file and
// line in the settings file.
TEST(Settings, NumbersWithinTheirRangesDevicesByPath) {
    struct Row {
        const char* key;
        const char* value;
        bool bTaken;
        // What the settings hold when taken, as text.
        std::function<std::string(const ConsoleSettings&)> held;
    };
    // Makes a reader for one link's limit. %g drops trailing zeros, so a limit of 3600.0 is shown
    // as 3600.
    const auto seconds = [](ELink link) {
        return [link](const ConsoleSettings& s) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", s.SilenceS(link));
            return std::string(text);
        };
    };
    // Takes a pointer to a member, so one helper reads whichever int setting a row names.
    const auto number = [](int ConsoleSettings::*m) {
        return [m](const ConsoleSettings& s) { return std::to_string(s.*m); };
    };
    const auto text = [](std::string ConsoleSettings::*m) {
        return [m](const ConsoleSettings& s) { return s.*m; };
    };
    const auto nav = seconds(ELink::Navigator);
    // Both ends of a range belong to it: 0.05 and 3600 seconds are taken, 0.049 and 3600.5 are
    // not. The number 4294967297 is 2 to the power of 32 plus 1; cut to 32 bits it would become
    // the valid port 1, so it has to be refused before it is narrowed. A port is plain digits,
    // without sign or point, and a limit may have an exponent but not be hexadecimal, although
    // strtod would read 0x10 as 16.
    const Row rows[] = {
        {"nav-silence", "0.05", true, nav},
        {"nav-silence", "3600", true, nav},
        {"nav-silence", "1e3", true, nav},
        {"nav-silence", "0.049", false, nav},
        {"nav-silence", "3600.5", false, nav},
        {"nav-silence", "1e12", false, nav},
        {"nav-silence", "nan", false, nav},
        {"nav-silence", "0x10", false, nav},
        {"depth-silence", "-1", false, seconds(ELink::Depth)},
        {"ctd-silence", "3600", true, seconds(ELink::Ctd)},
        {"position-silence", "0.01", false, seconds(ELink::Position)},
        {"kearfott-port", "1", true, number(&ConsoleSettings::kearfottPort)},
        {"kearfott-port", "8", true, number(&ConsoleSettings::kearfottPort)},
        {"kearfott-port", "0", false, number(&ConsoleSettings::kearfottPort)},
        {"kearfott-port", "9", false, number(&ConsoleSettings::kearfottPort)},
        {"kearfott-port", "2.0", false, number(&ConsoleSettings::kearfottPort)},
        {"kearfott-port", "+2", false, number(&ConsoleSettings::kearfottPort)},
        {"winfrog-port", "5", true, number(&ConsoleSettings::winfrogPort)},
        {"winfrog-port", "4294967297", false, number(&ConsoleSettings::winfrogPort)},
        {"parosci-port", "4001", true, number(&ConsoleSettings::parosciPort)},
        {"parosci-port", "4008", true, number(&ConsoleSettings::parosciPort)},
        {"parosci-port", "4000", false, number(&ConsoleSettings::parosciPort)},
        {"parosci-port", "4009", false, number(&ConsoleSettings::parosciPort)},
        {"kearfott-device", "/dev/ttyUSB0", true, text(&ConsoleSettings::kearfottDevice)},
        {"winfrog-device", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", true,
         text(&ConsoleSettings::winfrogDevice)},
        {"kearfott-device", "", false, text(&ConsoleSettings::kearfottDevice)},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(row.key) + "=" + row.value;
        SCOPED_TRACE(name);
        // The same value goes in once as an inline option and once as the only line of a settings
        // file, so both ways in must agree on what is taken and what is refused.
        const Loaded fromArgs = Load("", {"--" + name});
        const Loaded fromFile = Load(std::string(row.key) + " = " + row.value + "\n", {});
        // A number as the settings hold it, printed; a path as it is.
        std::string expected = row.value;
        // The text given and the text held can differ though the number is the same: 1e3 is held
        // as 1000. Passing the given text through strtod and %g brings both to one form; a path is
        // compared as it stands.
        if (std::string(row.key).find("device") == std::string::npos) {
            char shown[32];
            std::snprintf(shown, sizeof shown, "%g", std::strtod(row.value, nullptr));
            expected = shown;
        }
        for (const Loaded* pLoaded : {&fromArgs, &fromFile}) {
            ASSERT_EQ(pLoaded->outcome,
                      row.bTaken ? ESettingsOutcome::Run : ESettingsOutcome::Error)
                << pLoaded->message;
            if (row.bTaken) {
                EXPECT_EQ(row.held(pLoaded->s), expected);
            }
        }
        if (row.bTaken)
            continue;
        EXPECT_EQ(fromArgs.message.rfind("--" + std::string(row.key) + ": ", 0), 0u)
            << fromArgs.message;
        EXPECT_EQ(fromFile.message.rfind(fromFile.iniPath + ":1: " + row.key + ": ", 0), 0u)
            << fromFile.message;
    }
}

// A silence limit turned into the clock's units never overflows, whatever the number.
TEST(Settings, SilenceDurationIsClampedBeforeItIsConverted) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    struct Row {
        const char* name;
        double seconds;
        long long ms;
    };
    // The bounds are those of the settings, 0.05 and 3600 seconds, shown as 50 and 3600000 ms. A
    // trillion seconds would be 10 to the power of 21 nanoseconds, more than 64 bits hold, so the
    // limit has to act on the double before the conversion. A NaN compares false with both bounds
    // and would slip through a plain clamp; it has to come out as the upper one.
    const Row rows[] = {
        {"one_second", 1.0, 1000},
        {"a_trillion_seconds", 1e12, 3600000},
        {"infinite", HUGE_VAL, 3600000},
        {"not_a_number", std::nan(""), 3600000},
        {"zero", 0.0, 50},
        {"negative", -5.0, 50},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(duration_cast<milliseconds>(SilenceDuration(row.seconds)).count(), row.ms)
            << row.name;
    }
}

// The settings file is read up to 1 MiB and its lines up to 4096 bytes; past either it is
// refused with the reason. A UTF-8 byte-order mark before the first line is passed over.
TEST(Settings, FileAndLineBoundsAndByteOrderMark) {
    // One byte short of the limit, because a '#' is put in front of it: 1 + 4095 makes a line of
    // exactly 4096 bytes, its line end not counted.
    const std::string comment(kMaxSettingsLineBytes - 1, 'x');
    std::string fullFile;
    // Each pass adds 4097 bytes, the line end included, and the loop stops before the file limit
    // is passed: 255 lines make 1,044,735 of the 1,048,576 bytes.
    while (fullFile.size() + kMaxSettingsLineBytes + 1 <= kMaxSettingsFileBytes)
        fullFile += "#" + comment + "\n";
    // Fills the 3841 bytes left with 3840 '#' and a line end, so the file meets its limit exactly
    // while this last line stays inside the line limit.
    fullFile += std::string(kMaxSettingsFileBytes - fullFile.size() - 1, '#') + "\n";
    ASSERT_EQ(fullFile.size(), kMaxSettingsFileBytes);
    struct Row {
        const char* name;
        std::string ini;
        const char* messageHas;  // empty: runs
    };
    // Each limit is tried at its exact size and one byte beyond. A byte-order mark on the second
    // line is not skipped: it becomes part of the key, which is then unknown.
    const Row rows[] = {
        {"a_file_of_1_MiB", fullFile, ""},
        {"one_byte_more", fullFile + "#", "longer than 1048576 bytes (1 MiB)"},
        {"a_line_of_4096_bytes", "#" + comment + "\nrock-ip = 127.1.0.2\n", ""},
        {"a_line_of_4097_bytes", "#" + comment + "x\n", ":1: a line longer than 4096 bytes"},
        {"a_long_value", "rock-ip = " + std::string(5000, '1') + "\n", ":1: a line longer than"},
        {"byte_order_mark",
         "\xEF\xBB\xBF"
         "rock-ip = 127.1.0.2\n",
         ""},
        {"byte_order_mark_alone", "\xEF\xBB\xBF", ""},
        {"byte_order_mark_not_first",
         "\n\xEF\xBB\xBF"
         "rock-ip = 127.1.0.2\n",
         ":2: unknown key"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(row.ini, {});
        if (*row.messageHas == '\0') {
            EXPECT_EQ(loaded.outcome, ESettingsOutcome::Run) << loaded.message.substr(0, 300);
            continue;
        }
        EXPECT_EQ(loaded.outcome, ESettingsOutcome::Error);
        EXPECT_NE(loaded.message.find(row.messageHas), std::string::npos) << loaded.message;
        EXPECT_LT(loaded.message.size(), 500u) << "what is echoed is cut";
    }
    // A file that never ends is read no further than the bound.
    ConsoleSettings s;
    std::string message;
    // The device gives zero bytes without end, so the call can return only if the reader stops at
    // the limit. There is no line end among them either, yet the refusal has to name the size of
    // the file and not the length of its line.
    EXPECT_EQ(LoadSettings({"tarvel", "--config", "/dev/zero"}, nullptr, nullptr, s, message),
              ESettingsOutcome::Error);
    EXPECT_EQ(message,
              "cannot read the settings file '/dev/zero': it is longer than 1048576 "
              "bytes (1 MiB)");
}

// What a message repeats of a refused value is at most 200 bytes, with every control byte
// escaped, so that neither a huge value nor an escape sequence reaches the terminal whole.
TEST(Settings, RefusedValuesAreEchoedCutAndEscaped) {
    struct Row {
        const char* name;
        std::string ini;
        std::vector<std::string> args;
        const char* messageHas;
    };
    // The terminal sequence that sets a window title, ended by a BEL byte, and the one that clears
    // the screen. The ';' follows a digit and not a blank, so in a settings file it does not start
    // a comment.
    const std::string title = "\x1b]0;owned\x07\x1b[2J";
    // The doubled backslashes make the expected texts look for a visible backslash, an x and two
    // hex digits, not for the control byte itself. The huge value is cut, but its full size of
    // 10,000,000 bytes is still told.
    const Row rows[] = {
        {"huge_option_value",
         "",
         {"--rock-ip", std::string(10 * 1000 * 1000, '9')},
         "... (10000000 bytes)"},
        {"escape_in_a_file_value", "reson-ip = " + title + "\n", {}, "\\x1b]0;owned\\x07\\x1b[2J"},
        {"escape_in_an_unknown_key", title + " = 1\n", {}, "unknown key '\\x1b]0;owned"},
        {"escape_in_an_option", "", {"--" + title}, "unknown option '--\\x1b]0;owned"},
        {"escape_in_an_open_name", "", {"--open", "rock," + title}, "'\\x1b]0;owned"},
        {"escape_in_a_number", "", {"--nav-silence", "1\r\n2"}, "'1\\x0d\\x0a2'"},
        {"escape_in_a_status_file",
         "",
         {"--status-file", "/no\x1b[2J/s.json"},
         "its folder '/no\\x1b[2J'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(row.ini, row.args);
        ASSERT_EQ(loaded.outcome, ESettingsOutcome::Error);
        EXPECT_NE(loaded.message.find(row.messageHas), std::string::npos)
            << loaded.message.substr(0, 400);
        // 200 bytes at four characters each, the length of an escaped byte, make at most 800,
        // which leaves 400 for the words around them.
        EXPECT_LT(loaded.message.size(), 1200u);
        // A line end is below 0x20 too, so the message has to be a single line. The cast matters
        // where char is signed: a byte from 0x80 up would be negative and fail the comparison.
        for (const char c : loaded.message) {
            EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << "a control byte in the message";
        }
    }
}

// '#' or ';' after a blank starts a comment at the end of a line; inside a word it is the
// value's own.
TEST(Settings, CommentsAtTheEndOfALine) {
    struct Row {
        const char* name;
        const char* ini;
        bool bRuns;
        const char* resonIp;
        const char* serialDir;
    };
    // Without a blank before it, '#' stays in the value: that suits a path such as /dev/a#b but
    // spoils an address, which is then refused. When the comment is all that follows the equals
    // sign, the value is empty, and serial-dir accepts that.
    const Row rows[] = {
        {"hash_after_a_space", "reson-ip = 127.0.0.9 # the sonar\n", true, "127.0.0.9", ""},
        {"semicolon_after_a_tab", "reson-ip = 127.0.0.9\t; the sonar\n", true, "127.0.0.9", ""},
        {"comment_after_a_section", "[site] # ship\nreson-ip = 127.0.0.9\n", true, "127.0.0.9", ""},
        {"hash_inside_a_value", "serial-dir = /dev/a#b\n", true, "127.0.0.2", "/dev/a#b"},
        {"hash_without_a_blank_is_the_value", "reson-ip = 127.0.0.9#x\n", false, "", ""},
        {"value_only_a_comment", "serial-dir = # none\n", true, "127.0.0.2", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(row.ini, {});
        ASSERT_EQ(loaded.outcome, row.bRuns ? ESettingsOutcome::Run : ESettingsOutcome::Error)
            << loaded.message;
        if (!row.bRuns)
            continue;
        EXPECT_EQ(loaded.s.resonIp, row.resonIp);
        EXPECT_EQ(loaded.s.serialDir, row.serialDir);
    }
}

// A mistyped key, option or name is refused with the valid ones listed and the nearest
// suggested; a word near none of them gets the list alone.
TEST(Settings, UnknownNamesAreListedAndTheNearestSuggested) {
    struct Row {
        const char* name;
        std::string ini;
        std::vector<std::string> args;
        const char* suggestion;  // empty: none
        const char* listHas;     // empty: no list
    };
    // A key or a listed name is suggested in quotes, an option with its dashes. The expected lists
    // are searched for as parts of the message, so they fix the order of the names they hold while
    // more may follow: palette is a valid key too and does not stand in the text expected here. A
    // word such as everything, near none of the names, gets the list and no guess.
    const Row rows[] = {
        {"key_missing_a_dash",
         "resonip = 127.0.0.9\n",
         {},
         "(did you mean 'reson-ip'?)",
         "the keys are: reson-ip, rock-ip, 3datdepth-ip, depth-host, ctd-host, serial-dir, "
         "kearfott-device, winfrog-device, kearfott-port, parosci-port, winfrog-port, "
         "status-file, nav-silence, depth-silence, ctd-silence, position-silence, reconnect"},
        {"key_far_from_any", "colour = red\n", {}, "", "the keys are: reson-ip"},
        {"option_with_a_typo", "", {"--nav-silense", "2"}, "(did you mean --nav-silence?)", ""},
        {"option_missing_a_letter", "", {"--headles"}, "(did you mean --headless?)", ""},
        {"open_word_with_a_typo",
         "",
         {"--open", "kearfot"},
         "(did you mean 'kearfott'?)",
         "the names are: kearfott, parosci, winfrog, reson, rock, 3datdepth, navigator, depth, "
         "ctd, "
         "position, sonar, robotics, lidar, all"},
        {"check_word_with_a_typo",
         "",
         {"--check", "gps-aids"},
         "(did you mean 'gps-aid'?)",
         "the names are: lat-lon-valid, gps-aid"},
        {"open_word_far_from_any", "", {"--open", "everything"}, "", "the names are: kearfott"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(row.ini, row.args);
        ASSERT_EQ(loaded.outcome, ESettingsOutcome::Error);
        // An empty suggestion is a demand of its own, that nothing be suggested; searching for the
        // empty text would find it in any message and prove nothing.
        if (*row.suggestion != '\0') {
            EXPECT_NE(loaded.message.find(row.suggestion), std::string::npos) << loaded.message;
        } else {
            EXPECT_EQ(loaded.message.find("did you mean"), std::string::npos) << loaded.message;
        }
        EXPECT_NE(loaded.message.find(row.listHas), std::string::npos) << loaded.message;
    }
}

TEST(Settings, EditDistanceAndNearestName) {
    struct Row {
        const char* a;
        const char* b;
        size_t distance;
    };
    // Swapping two neighbouring letters is one edit, so ab and ba are 1 apart, and kaerfot becomes
    // kearfott with a swap and an added t, which makes 2. A swapped pair is not edited again: abc
    // to ca would take 2 by dropping b between the swapped letters, but the answer here is 3. An
    // empty word is as far from another as that one is long.
    const Row rows[] = {
        {"", "", 0},
        {"abc", "", 3},
        {"", "abc", 3},
        {"resonip", "reson-ip", 1},
        {"kitten", "sitting", 3},
        {"rock", "rock", 0},
        {"ab", "ba", 1},
        {"kaerfot", "kearfott", 2},
        {"abc", "ca", 3},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EditDistance(row.a, row.b), row.distance) << row.a << " / " << row.b;
        // With a cap: the distance itself up to the cap, something above it beyond.
        for (size_t cap = 0; cap <= 4; ++cap) {
            // Beyond the cap any larger number will do, which leaves the function free to stop
            // counting early. For kitten and sitting, caps 3 and 4 must give 3, while caps 0 to 2
            // must give something above the cap.
            const size_t capped = EditDistance(row.a, row.b, cap);
            if (row.distance <= cap) {
                EXPECT_EQ(capped, row.distance) << row.a << " / " << row.b << " cap " << cap;
            } else {
                EXPECT_GT(capped, cap) << row.a << " / " << row.b << " cap " << cap;
            }
        }
    }
    EXPECT_GT(EditDistance(std::string(60, 'x'), "reson-ip", 2), 2u);
    const std::vector<std::string> names{"reson", "rock", "kearfott"};
    // rok lacks one letter and kaerfot is two edits away, both near enough for a suggestion. An
    // empty result says that no name is.
    EXPECT_EQ(NearestName("rok", names), "rock");
    EXPECT_EQ(NearestName("kaerfot", names), "kearfott");
    EXPECT_EQ(NearestName("sonar-host", names), "");
    EXPECT_EQ(NearestName(std::string(1000, 'r'), names), "") << "too long to be a typo";
}

TEST(Settings, EchoText) {
    struct Row {
        const char* name;
        std::string text;
        std::string shown;
    };
    // The length 8 is given because the literal holds a zero byte, at which a string built from
    // the pointer alone would end. Bytes above 0x7f are escaped one by one, so a two-byte UTF-8
    // letter becomes two escapes. The backslash is escaped as well: otherwise a value that spells
    // out \x1b in four characters would look the same as a real escape byte.
    const Row rows[] = {
        {"plain", "127.0.0.1", "127.0.0.1"},
        {"controls", std::string("a\x1b[2J\x07\0b", 8), "a\\x1b[2J\\x07\\x00b"},
        {"delete_and_high_bytes", "\x7f\xc3\xb8", "\\x7f\\xc3\\xb8"},
        {"backslash", "a\\x1b", "a\\x5cx1b"},
        {"exactly_200", std::string(200, 'a'), std::string(200, 'a')},
        {"201_is_cut", std::string(201, 'a'), std::string(200, 'a') + "... (201 bytes)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EchoText(row.text), row.shown) << row.name;
    }
}

// A refused setting names where its value came from, the addresses too, which are checked
// only once every source is applied: the default settings file's path and line, --config's,
// or the option.
TEST(Settings, EveryRefusalNamesItsSource) {
    struct Row {
        const char* name;
        std::string ini;  // the default settings file
        std::vector<std::string> args;
        std::string startsWith;  // "INI" stands for the file's path
    };
    const Row rows[] = {
        {"address_in_the_default_file",
         "# site\nrock-ip = 127.0.0.3\nreson-ip = sonar\n",
         {},
         "INI:3: reson-ip: 'sonar' is not a dotted IPv4 address"},
        {"feed_host_in_the_default_file",
         "\n\nctd-host = 127.0.0.256 # the CTD\n",
         {},
         "INI:3: ctd-host: '127.0.0.256' is not a dotted IPv4 address"},
        {"address_on_the_command_line",
         "",
         {"--3datdepth-ip", "lidar"},
         "--3datdepth-ip: 'lidar' is not a dotted IPv4 address"},
        {"the_later_source_is_named",
         "rock-ip = 127.0.0.9\n",
         {"--rock-ip", "x"},
         "--rock-ip: 'x' is not"},
        {"status_file_in_the_file",
         "status-file = /nonexistent/s.json\n",
         {},
         "INI:1: status-file: its folder '/nonexistent' cannot be used"},
        {"silence_in_the_file", "\nnav-silence = 0\n", {}, "INI:2: nav-silence: '0' is not"},
        {"headless_alone", "", {"--headless"}, "--headless without --open has nothing to open"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = Load(row.ini, row.args);
        ASSERT_EQ(loaded.outcome, ESettingsOutcome::Error);
        std::string expected = row.startsWith;
        // The path has a random part and is known only after Load, so the table writes INI and the
        // real path is put in here.
        if (expected.rfind("INI", 0) == 0)
            expected.replace(0, 3, loaded.iniPath);
        EXPECT_EQ(loaded.message.substr(0, expected.size()), expected) << loaded.message;
    }
    // Given with --config, the file is named as given.
    CConfigHome home;
    const std::string other = home.Write("\nreson-ip = 10.0.0\n", "site.ini");
    ConsoleSettings s;
    std::string message;
    ASSERT_EQ(LoadSettings({"tarvel", "--config", other}, nullptr, nullptr, s, message),
              ESettingsOutcome::Error);
    EXPECT_EQ(message, other + ":2: reson-ip: '10.0.0' is not a dotted IPv4 address");
}

}  // namespace
