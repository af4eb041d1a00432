#include "console/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder that stands for $XDG_CONFIG_HOME; removed with the object.
class CConfigHome {
public:
    CConfigHome() {
        char pattern[] = "/tmp/tarvel-settings-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~CConfigHome() { fs::remove_all(m_path); }
    // Writes `text` as the default INI file (under tarvel/) or as `name` beside it.
    std::string Write(const std::string& text, const std::string& name = "tarvel/tarvel.ini") {
        fs::path file = fs::path(m_path) / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file.string();
    }
    const char* Path() const { return m_path.c_str(); }

private:
    std::string m_path;
};

struct Expected {
    const char* resonIp;
    const char* rockIp;
    const char* threeDatDepthIp;
    const char* depthHost;
    const char* ctdHost;
    const char* serialDir;
};

constexpr Expected kDefaults = {"127.0.0.2", "127.0.0.3", "127.0.0.4",
                                "127.0.0.2", "127.0.0.2", ""};

struct SettingsRow {
    const char* name;
    const char* ini;  // default INI file's text; null: no file
    std::vector<std::string> args;
    ESettingsOutcome outcome;
    Expected expected;  // checked only for Run
};

TEST(Settings, SourcesAndPrecedence) {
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
            EXPECT_EQ(message, "cannot read the settings file '" + named + "': " + row.messageHas);
        }
    }
}

// Read permission is not checked for root: run as root, the test runs as nobody.
TEST(Settings, SettingsFileWithoutReadPermissionIsRefused) {
    const CUnprivileged ordinary;
    if (!ordinary.Error().empty())
        GTEST_SKIP() << "root reads files without read permission, and this run cannot become "
                     << "nobody (" << ordinary.Error() << "); run it as an ordinary user: "
                     << "ctest -R Settings.SettingsFileWithoutReadPermissionIsRefused";
    CConfigHome home;
    const std::string file = home.Write("reson-ip = 127.1.0.1\n");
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
        unsigned openLinks;
        bool bLatLonValid;
        bool bGpsAid;
        bool bHeadless;
        const char* screenshot;
    };
    const Row rows[] = {
        {"none", {}, ESettingsOutcome::Run, 0, false, false, false, ""},
        {"open_in_any_order",
         {"--open", "rock,kearfott"},
         ESettingsOutcome::Run,
         kLinkRock | kLinkKearfott,
         false,
         false,
         false,
         ""},
        {"open_all", {"--open=all"}, ESettingsOutcome::Run, kLinkAll, false, false, false, ""},
        {"open_twice_adds_up",
         {"--open", "reson", "--open", "3datdepth"},
         ESettingsOutcome::Run,
         kLinkReson | kLink3DatDepth,
         false,
         false,
         false,
         ""},
        {"open_unknown_name",
         {"--open", "kearfott,sonar"},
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
        EXPECT_NE(message.find(row.messageHas), std::string::npos) << message;
        if (row.outcome == ESettingsOutcome::Run) {
            EXPECT_EQ(s.screenshotAfterMs, row.ms);
        }
    }
    EXPECT_NE(SettingsHelp().find("--screenshot-after SECONDS"), std::string::npos);
}

// The link-health settings: silence limits, reconnecting and the status file, from the
// INI file and the command line, and the values refused with a clear reason.
TEST(Settings, LinkHealth) {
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
        CConfigHome config;
        if (!row.ini.empty())
            config.Write(row.ini);
        std::vector<std::string> args{"tarvel"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        ConsoleSettings s;
        std::string message;
        const ESettingsOutcome outcome = LoadSettings(args, config.Path(), nullptr, s, message);
        if (*row.messageHas != '\0') {
            EXPECT_EQ(outcome, ESettingsOutcome::Error);
            EXPECT_NE(message.find(row.messageHas), std::string::npos) << message;
            continue;
        }
        ASSERT_EQ(outcome, ESettingsOutcome::Run) << message;
        EXPECT_EQ(s.navSilenceS, row.navSilence);
        EXPECT_EQ(s.positionSilenceS, row.positionSilence);
        EXPECT_EQ(s.depthSilenceS, 2.0);
        EXPECT_EQ(s.ctdSilenceS, 5.0);
        EXPECT_EQ(s.bReconnect, row.bReconnect);
        EXPECT_EQ(s.statusFile, row.statusFile);
    }
}

}  // namespace
