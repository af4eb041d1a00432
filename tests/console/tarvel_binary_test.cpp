// The tarvel program as an operator or a script runs it: options, exit codes, the
// screenshot, an unattended run ended by SIGTERM or SIGHUP, and one whose standard output
// has no reader.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/console/loopback.h"

namespace {

namespace fs = std::filesystem;

class CTempDir {
public:
    CTempDir() {
        char pattern[] = "/tmp/tarvel-run-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~CTempDir() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Whether the console's standard output has a reader: one that reads it, one that has gone,
// or one that holds it open and never reads; or whether it is closed, standard input with
// it (a program started with `<&- >&-`).
enum class EStdout { Read, ReaderGone, NeverRead, Closed };

// A running tarvel, its standard output and error on pipes, in folder `cwd`. The user's
// own settings file is never read: every run names an empty one. With ReaderGone, the
// read end of the output's pipe is closed before the console starts. The window library
// runs offscreen unless `env` says otherwise: each entry "NAME=value" sets a variable,
// "NAME" alone unsets it.
class CTarvelProcess {
public:
    CTarvelProcess(const std::vector<std::string>& args, const fs::path& cwd,
                   EStdout stdoutReader = EStdout::Read, const std::vector<std::string>& env = {}) {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            throw std::runtime_error("pipe failed");
        if (stdoutReader == EStdout::ReaderGone) {
            close(out[0]);
            out[0] = -1;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            if (stdoutReader == EStdout::Closed) {
                close(STDIN_FILENO);
                close(STDOUT_FILENO);
            }
            if (out[0] >= 0)
                close(out[0]);
            close(err[0]);
            if (chdir(cwd.c_str()) != 0)
                _exit(127);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            for (const std::string& entry : env) {
                const size_t equals = entry.find('=');
                if (equals == std::string::npos)
                    unsetenv(entry.c_str());
                else
                    setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
            }
            std::vector<std::string> all{TARVEL_BINARY, "--config", "/dev/null"};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(TARVEL_BINARY, argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        m_out = testpeer::CFd(out[0]);
        m_err = testpeer::CFd(err[0]);
    }
    ~CTarvelProcess() {
        if (m_pid > 0 && !m_bReaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // Waits, within `guardSeconds`, for the process to end without reading its outputs;
    // returns the exit code, or -2 when it is still running at the guard.
    int WaitWithoutReading(int guardSeconds) {
        for (int i = 0; i < guardSeconds * 100; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_bReaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -2;
    }
    // Reads standard output until a line containing `text` has been seen `count` times,
    // or until it ends; returns how many were seen.
    int WaitForLines(const std::string& text, int count) {
        int seen = 0;
        size_t lineStart = 0;
        while (seen < count && ReadMore(m_out, m_stdout)) {
            size_t end;
            while ((end = m_stdout.find('\n', lineStart)) != std::string::npos) {
                if (m_stdout.substr(lineStart, end - lineStart).find(text) != std::string::npos) {
                    ++seen;
                }
                lineStart = end + 1;
            }
        }
        return seen;
    }

    void Signal(int sig) { kill(m_pid, sig); }
    // What descriptor `fd` of the process is, from /proc ("/dev/null", "pipe:[...]").
    std::string Descriptor(int fd) const {
        std::error_code ignored;
        return fs::read_symlink("/proc/" + std::to_string(m_pid) + "/fd/" + std::to_string(fd),
                                ignored)
            .string();
    }
    // True while the process has not ended.
    bool IsRunning() const { return waitpid(m_pid, nullptr, WNOHANG) == 0; }
    // The signals the process ignores, from its status in /proc.
    sigset_t IgnoredSignals() const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        unsigned long long mask = 0;
        while (std::getline(status, line)) {
            if (line.rfind("SigIgn:", 0) == 0)
                mask = std::stoull(line.substr(7), nullptr, 16);
        }
        sigset_t set;
        sigemptyset(&set);
        for (int sig = 1; sig <= 64; ++sig) {
            if (mask & (1ull << (sig - 1)))
                sigaddset(&set, sig);
        }
        return set;
    }

    // Reads both outputs to their ends and returns the exit code; -1 when the process did
    // not exit normally.
    int Finish() {
        while (ReadMore(m_out, m_stdout)) {
        }
        while (ReadMore(m_err, m_stderr)) {
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_bReaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& Stdout() const { return m_stdout; }
    // The read end of standard output, for a test that holds it unread.
    int StdoutFd() const { return m_out.Get(); }
    const std::string& Stderr() const { return m_stderr; }

private:
    static bool ReadMore(const testpeer::CFd& fd, std::string& into) {
        if (fd.Get() < 0)
            return false;
        char buf[4096];
        if (!testpeer::WaitReadable(fd.Get(), 20000))
            return false;
        ssize_t got = read(fd.Get(), buf, sizeof(buf));
        if (got <= 0)
            return false;
        into.append(buf, static_cast<size_t>(got));
        return true;
    }

    pid_t m_pid = -1;
    bool m_bReaped = false;
    testpeer::CFd m_out;
    testpeer::CFd m_err;
    std::string m_stdout;
    std::string m_stderr;
};

TEST(TarvelProgram, OptionsAndExitCodes) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* stdoutHas;
        const char* stderrHas;
    };
    const Row rows[] = {
        {"help", {"--help"}, 0, "--reson-ip", ""},
        {"bad_address", {"--rock-ip", "127.0.0.300"}, 2, "", "rock-ip"},
        {"bad_feed_host", {"--ctd-host", "127.1"}, 2, "", "ctd-host"},
        {"unknown_option", {"--verbose"}, 2, "", "--verbose"},
        // Roles name links too ("sonar"); a word that is neither a button's nor a role's is
        // refused.
        {"unknown_link", {"--open", "sonars"}, 2, "", "'sonars'"},
        {"silence_not_positive", {"--nav-silence", "0"}, 2, "", "--nav-silence: '0'"},
        {"status_file_folder_missing",
         {"--status-file", "/nonexistent/status.json"},
         2,
         "",
         "status-file: its folder '/nonexistent'"},
        {"missing_settings_file", {"--config", "/nonexistent/tarvel.ini"}, 2, "", "tarvel.ini"},
        {"settings_file_is_a_folder",
         {"--config", "/tmp"},
         2,
         "",
         "tarvel: cannot read the settings file '/tmp': Is a directory"},
        {"help_names_screenshot_after", {"--help"}, 0, "--screenshot-after SECONDS", ""},
        {"screenshot_after_alone", {"--screenshot-after", "1"}, 2, "", "needs --screenshot"},
        {"screenshot_after_not_seconds",
         {"--screenshot", "x.png", "--screenshot-after", "soon"},
         2,
         "",
         "soon"},
        {"silence_beyond_an_hour", {"--nav-silence", "1e12"}, 2, "", "from 0.05 to 3600"},
        {"port_outside_its_list", {"--parosci-port", "4009"}, 2, "", "4001 to 4008"},
        {"settings_file_without_end",
         {"--config", "/dev/zero"},
         2,
         "",
         "tarvel: cannot read the settings file '/dev/zero': it is longer than 1048576 bytes"},
        {"headless_with_nothing_to_open", {"--headless"}, 2, "", "has nothing to open"},
        {"option_typo_suggested", {"--reson-ipp", "127.0.0.2"}, 2, "", "did you mean --reson-ip?"},
        {"help_names_device_settings", {"--help"}, 0, "--kearfott-device PATH", ""},
    };
    CTempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTarvelProcess tarvel(row.args, dir.Path());
        EXPECT_EQ(tarvel.Finish(), row.exitCode);
        EXPECT_NE(tarvel.Stdout().find(row.stdoutHas), std::string::npos) << tarvel.Stdout();
        EXPECT_NE(tarvel.Stderr().find(row.stderrHas), std::string::npos) << tarvel.Stderr();
    }
}

TEST(TarvelProgram, ScreenshotWritesAPngAndExitsZero) {
    CTempDir dir;
    const fs::path png = dir.Path() / "tarvel.png";
    // Taken at once, and after the links (none here) have run a while.
    for (const std::string after : {"", "0.2"}) {
        SCOPED_TRACE(after);
        fs::remove(png);
        std::vector<std::string> args{"--screenshot", png.string()};
        if (!after.empty())
            args.insert(args.end(), {"--screenshot-after", after});
        CTarvelProcess tarvel(args, dir.Path());
        ASSERT_EQ(tarvel.Finish(), 0) << tarvel.Stderr();
        std::ifstream in(png, std::ios::binary);
        char signature[8] = {};
        in.read(signature, sizeof(signature));
        EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    }

    CTarvelProcess unwritable({"--screenshot", (dir.Path() / "no/such/dir.png").string()},
                              dir.Path());
    EXPECT_EQ(unwritable.Finish(), 3);
}

// Without a display, a run that would show the window says so in one line that names
// --headless and exits with code 2, not with the window library's abort (a display that is
// named but cannot be opened included); an unattended run needs none. Neither prints
// anything about the runtime folder the session did not give.
TEST(TarvelProgram, WithoutADisplayOneLineAndExitCodeTwo) {
    const std::vector<std::string> noDisplay{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                             "XDG_RUNTIME_DIR"};
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;  // beside noDisplay
        int exitCode;
        const char* stderrHas;  // the whole of standard error has this one line
    };
    const Row rows[] = {
        {"no_display",
         {},
         {},
         2,
         "tarvel: cannot show the window: no display (neither DISPLAY nor WAYLAND_DISPLAY is "
         "set); run with --headless to run without one\n"},
        {"x11_platform_without_display",
         {},
         {"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wl-0"},
         2,
         "tarvel: cannot show the window: no display for QT_QPA_PLATFORM 'xcb' (DISPLAY is not "
         "set); run with --headless to run without one\n"},
        {"display_that_cannot_be_opened",
         {},
         {"DISPLAY=:4093"},
         2,
         "tarvel: cannot show the window: could not connect to display :4093; run with "
         "--headless to run without one\n"},
        {"screenshot_needs_no_display", {"--screenshot", "shot.png"}, {}, 0, ""},
    };
    CTempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> env = noDisplay;
        env.insert(env.end(), row.env.begin(), row.env.end());
        CTarvelProcess tarvel(row.args, dir.Path(), EStdout::Read, env);
        EXPECT_EQ(tarvel.Finish(), row.exitCode);
        EXPECT_EQ(tarvel.Stderr(), row.stderrHas);
        EXPECT_EQ(tarvel.Stdout(), "");
    }
}

// Reads the file at `path` whole; empty when it cannot be read.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits, within a guard that only stops a broken test, for the file at `path` to exist.
bool WaitForFile(const fs::path& path) {
    for (int i = 0; i < 2000 && !fs::exists(path); ++i) usleep(10000);
    return fs::exists(path);
}

// Runs where the session gave no runtime folder (as root under su, or a service without a
// session), one ending by itself and one ended by SIGTERM once it is up (its status file
// written): not a word about XDG_RUNTIME_DIR.
TEST(TarvelProgram, RunWithoutARuntimeFolderSaysNothingOfIt) {
    const std::vector<std::string> noRuntime{"XDG_RUNTIME_DIR"};
    CTempDir dir;
    CTarvelProcess screenshot({"--screenshot", "shot.png"}, dir.Path(), EStdout::Read, noRuntime);
    EXPECT_EQ(screenshot.Finish(), 0);
    EXPECT_EQ(screenshot.Stderr().find("XDG_RUNTIME_DIR"), std::string::npos)
        << screenshot.Stderr();

    const fs::path status = dir.Path() / "status.json";
    CTarvelProcess headless({"--headless", "--open", "reson", "--status-file", status.string()},
                            dir.Path(), EStdout::Read, noRuntime);
    ASSERT_TRUE(WaitForFile(status));
    headless.Signal(SIGTERM);
    EXPECT_EQ(headless.Finish(), 1);
    EXPECT_EQ(headless.Stderr().find("XDG_RUNTIME_DIR"), std::string::npos) << headless.Stderr();
}

// With nothing listening, the three TCP links report their refused connections and the
// console runs on until SIGTERM, or SIGHUP (its terminal gone), ends it as OK does: exit
// code 1, raw log closed. The raw log is made once the navigator's port opens, so the
// navigator is there; the position line's device is not.
TEST(TarvelProgram, UnattendedRunEndsOnSigtermOrSighup) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        CTempDir dir;
        const fs::path ports = dir.Path() / "ports";
        fs::create_directory(ports);
        testpeer::CPtyPort navigator(ports, 1);
        const std::string address = testpeer::UniqueLoopbackAddress();
        CTarvelProcess tarvel(
            {"--headless", "--open", "all", "--serial-dir", ports.string(), "--reson-ip", address,
             "--rock-ip", address, "--3datdepth-ip", address},
            dir.Path());
        EXPECT_EQ(tarvel.WaitForLines("SS:", 6), 6) << tarvel.Stdout();
        tarvel.Signal(signal);
        EXPECT_EQ(tarvel.Finish(), 1) << tarvel.Stderr();
        EXPECT_TRUE(fs::exists(dir.Path() / "kearfottRaw.out"));
    }
}

// The status file's last write, as the service manager's SIGTERM or an operator's Ctrl-C
// ends an unattended run: it says the console has ended and every link is closed, links
// that were connecting, failed or open alike, with the raw log's final figures.
TEST(TarvelProgram, StatusFileAfterTheEndSaysEndedEveryLinkClosed) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        CTempDir dir;
        const fs::path ports = dir.Path() / "ports";
        fs::create_directory(ports);
        testpeer::CPtyPort navigator(ports, 1);
        const std::string address = testpeer::UniqueLoopbackAddress();
        const fs::path status = dir.Path() / "status.json";
        CTarvelProcess tarvel(
            {"--headless", "--open", "all", "--serial-dir", ports.string(), "--reson-ip", address,
             "--rock-ip", address, "--3datdepth-ip", address, "--status-file", status.string()},
            dir.Path());
        ASSERT_TRUE(WaitForFile(status));
        const std::string running = ReadWhole(status);
        EXPECT_NE(running.find("\"ended\": false"), std::string::npos) << running;
        EXPECT_TRUE(running.find("\"kearfott\": {\"state\": \"closed\"") == std::string::npos)
            << "the navigator's link was opened: " << running;
        tarvel.Signal(signal);
        EXPECT_EQ(tarvel.Finish(), 1) << tarvel.Stderr();

        const std::string last = ReadWhole(status);
        EXPECT_NE(last.find("\"ended\": true"), std::string::npos) << last;
        for (const char* key :
             {"kearfott", "depth", "ctd", "winfrog", "reson", "rock", "3datdepth"}) {
            EXPECT_NE(last.find("\"" + std::string(key) + "\": {\"state\": \"closed\""),
                      std::string::npos)
                << key << "\n"
                << last;
        }
        EXPECT_NE(last.find("\"logging\": false"), std::string::npos) << last;
    }
}

// The reader of the console's standard output has gone before the console prints its
// first line (the depth feed's refused connection). Printing fails instead of ending the
// console: it goes on to open the lidar link, whose connection shows it got past the
// lines, ignores SIGPIPE, and still ends as OK does on SIGTERM.
TEST(TarvelProgram, StandardOutputWithoutReaderDoesNotEndTheConsole) {
    CTempDir dir;
    const fs::path ports = dir.Path() / "ports";
    fs::create_directory(ports);
    const std::string address = testpeer::UniqueLoopbackAddress();
    testpeer::CTcpListener lidar(address, 2003);
    CTarvelProcess tarvel({"--headless", "--open", "parosci,3datdepth", "--serial-dir",
                           ports.string(), "--reson-ip", address, "--3datdepth-ip", address},
                          dir.Path(), EStdout::ReaderGone);
    const testpeer::CFd link = lidar.Accept();
    ASSERT_GE(link.Get(), 0) << "the console did not get past its lines";
    EXPECT_TRUE(tarvel.IsRunning());
    const sigset_t ignored = tarvel.IgnoredSignals();
    EXPECT_TRUE(sigismember(&ignored, SIGPIPE));
    tarvel.Signal(SIGTERM);
    EXPECT_EQ(tarvel.Finish(), 1) << tarvel.Stderr();
}

// Standard output is a pipe that nobody reads, and the navigator sends a stream that makes
// the console print line after line (IDs it does not know). The console never waits on
// the pipe: every frame still reaches the raw log, and SIGTERM ends it as OK does, the
// pipe still full.
TEST(TarvelProgram, StandardOutputThatNobodyReadsHoldsNothing) {
    CTempDir dir;
    const fs::path ports = dir.Path() / "ports";
    fs::create_directory(ports);
    testpeer::CPtyPort navigator(ports, 1);
    CTarvelProcess tarvel({"--headless", "--open", "kearfott", "--serial-dir", ports.string()},
                          dir.Path(), EStdout::NeverRead);
    const fs::path rawLog = dir.Path() / "kearfottRaw.out";
    // The log appears once the port is open and set raw: bytes sent before would meet the
    // terminal's cooked line discipline, not the console.
    for (int i = 0; i < 2000 && !fs::exists(rawLog); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(rawLog));
    // 20,000 frames of an unknown ID, each printing two lines: far more than the pipe and
    // the console's queue hold.
    std::vector<uint8_t> stream;
    for (int i = 0; i < 20000; ++i) {
        const uint8_t payload[] = {'n', 'o', 'i', 's', 'e', static_cast<uint8_t>('0' + i % 10)};
        uint8_t checksum = 99 ^ sizeof payload;
        for (uint8_t b : payload) checksum ^= b;
        stream.insert(stream.end(), {0xAA, 99, static_cast<uint8_t>(sizeof payload)});
        stream.insert(stream.end(), payload, payload + sizeof payload);
        stream.push_back(checksum);
    }
    for (size_t at = 0; at < stream.size();) {
        const ssize_t n = write(navigator.Master(), stream.data() + at, stream.size() - at);
        if (n > 0) {
            at += static_cast<size_t>(n);
        } else {
            pollfd room{navigator.Master(), POLLOUT, 0};
            ASSERT_EQ(poll(&room, 1, 20000), 1) << "the console stopped reading its line";
        }
    }
    for (int i = 0; i < 2000 && (!fs::exists(rawLog) || fs::file_size(rawLog) < stream.size());
         ++i) {
        usleep(10000);
    }
    EXPECT_EQ(fs::file_size(rawLog), stream.size()) << "every frame logged";
    int queued = 0;
    ioctl(tarvel.StdoutFd(), FIONREAD, &queued);
    EXPECT_GT(queued, 0) << "the pipe was never read";
    tarvel.Signal(SIGTERM);
    EXPECT_EQ(tarvel.WaitWithoutReading(20), 1) << "SIGTERM was not served with the pipe full";
}

// A settings line that would retitle and clear the terminal, in a value far longer than
// anyone reads: the console refuses it (exit code 2) and repeats only its first 200 bytes,
// every control byte escaped.
TEST(TarvelProgram, RefusedSettingIsEchoedCutAndEscaped) {
    CTempDir dir;
    const fs::path ini = dir.Path() / "tarvel.ini";
    std::ofstream(ini) << "reson-ip = \x1b]0;owned\x07\x1b[2J" << std::string(4000, 'A') << "\n";
    CTarvelProcess tarvel({"--config", ini.string()}, dir.Path());
    EXPECT_EQ(tarvel.Finish(), 2);
    const std::string& err = tarvel.Stderr();
    EXPECT_NE(err.find(ini.string() + ":1: reson-ip: '\\x1b]0;owned\\x07\\x1b[2JAAA"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("... (4014 bytes)"), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << "an escape byte reached the terminal";
    EXPECT_LT(err.size(), 600u);
}

// Started with standard input and output closed, the console gives both /dev/null before it
// opens anything, so that neither number is taken by a descriptor of its own (the window
// library's event descriptor, a socket, the raw log) and no diagnostic line meant for
// standard output is written into one. The refused depth feed's lines are printed (standard
// error shows them) and the lidar connection shows the console went on past them.
TEST(TarvelProgram, ClosedStandardDescriptorsAreGivenDevNull) {
    CTempDir dir;
    const fs::path ports = dir.Path() / "ports";
    fs::create_directory(ports);
    const std::string address = testpeer::UniqueLoopbackAddress();
    testpeer::CTcpListener lidar(address, 2003);
    CTarvelProcess tarvel({"--headless", "--open", "parosci,3datdepth", "--serial-dir",
                           ports.string(), "--reson-ip", address, "--3datdepth-ip", address},
                          dir.Path(), EStdout::Closed);
    const testpeer::CFd link = lidar.Accept();
    ASSERT_GE(link.Get(), 0) << "the console did not get past its lines";
    EXPECT_EQ(tarvel.Descriptor(STDIN_FILENO), "/dev/null");
    EXPECT_EQ(tarvel.Descriptor(STDOUT_FILENO), "/dev/null");
    tarvel.Signal(SIGTERM);
    EXPECT_EQ(tarvel.Finish(), 1) << tarvel.Stderr();
    EXPECT_NE(tarvel.Stderr().find("tarvel: depth feed " + address + ":4001: cannot connect"),
              std::string::npos)
        << tarvel.Stderr();
}

}  // namespace
