// The chart output's settings: every value outside what the output can do is refused with
// a message that names the setting and says what it takes, from the command line and from
// the settings file alike, and the program then ends with exit code 2 before it opens
// anything; the values it takes are taken as given.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/settings.h"

namespace {

// Checks the parsing and range limits of the settings named nmea-*. A table of bad values is run
// row by row through two entries, LoadSettings by way of Load, and ApplyIniText, and both must
// give the same part of the message. A second test loads the defaults and then values at the ends
// of the ranges. The last one forks, executes the real binary with one bad port and reads its
// standard error through a pipe until it closes, so the exit code and the whole text can be
// compared.
struct RefusedRow {
    const char* name;
    const char* key;
    const char* value;
    const char* says;  // a part of the message
};

// Where a range has ends, the rows sit just past them: ports 0 and 65536, rates 0.09 and 25.01,
// qualities 0 and 9, serial port 257. A row's value must also be wrong as the text after "key = "
// in a settings file, since the same row is used there.
const RefusedRow kRefused[] = {
    {"destination_without_port", "nmea-out", "127.0.0.1", "is not HOST:PORT"},
    {"destination_by_name", "nmea-out", "localhost:10110", "is not HOST:PORT"},
    {"destination_ipv6", "nmea-out", "[::1]:10110", "is not HOST:PORT"},
    {"port_0", "nmea-out", "127.0.0.1:0", "a port 1 to 65535"},
    {"port_65536", "nmea-out", "127.0.0.1:65536", "a port 1 to 65535"},
    {"port_negative", "nmea-out", "127.0.0.1:-1", "a port 1 to 65535"},
    {"port_with_letters", "nmea-out", "127.0.0.1:10110x", "is not HOST:PORT"},
    {"empty_entry_between", "nmea-out", "127.0.0.1:10110,,127.0.0.2:10110", "is not HOST:PORT"},
    {"empty_entry_at_the_end", "nmea-out", "127.0.0.1:10110,", "is not HOST:PORT"},
    {"no_destination", "nmea-out", "", "needs 1 to 4 destinations"},
    {"five_destinations", "nmea-out", "127.0.0.1:1,127.0.0.1:2,127.0.0.1:3,127.0.0.1:4,127.0.0.1:5",
     "needs 1 to 4 destinations"},
    {"rate_0", "nmea-hz", "0", "a rate from 0.1 to 25"},
    {"rate_below_a_tenth", "nmea-hz", "0.09", "a rate from 0.1 to 25"},
    {"rate_above_25", "nmea-hz", "25.01", "a rate from 0.1 to 25"},
    {"rate_negative", "nmea-hz", "-1", "a rate from 0.1 to 25"},
    {"rate_not_a_number", "nmea-hz", "nan", "a rate from 0.1 to 25"},
    {"rate_infinite", "nmea-hz", "inf", "a rate from 0.1 to 25"},
    {"rate_with_unit", "nmea-hz", "1Hz", "a rate from 0.1 to 25"},
    {"talker_lower_case", "nmea-talker", "gp", "two upper-case letters"},
    {"talker_one_letter", "nmea-talker", "G", "two upper-case letters"},
    {"talker_three_letters", "nmea-talker", "GPS", "two upper-case letters"},
    {"talker_with_digit", "nmea-talker", "G1", "two upper-case letters"},
    {"talker_empty", "nmea-talker", "", "two upper-case letters"},
    {"quality_0", "nmea-quality", "0", "quality 1 to 8"},
    {"quality_9", "nmea-quality", "9", "quality 1 to 8"},
    {"baud_9600", "nmea-baud", "9600", "neither 4800 nor 38400"},
    {"baud_with_decimals", "nmea-baud", "4800.0", "neither 4800 nor 38400"},
    {"time_utc", "nmea-time", "utc", "neither navigator nor console"},
    {"serial_port_negative", "nmea-serial", "-1", "serial port number 1 to 256"},
    {"serial_port_257", "nmea-serial", "257", "serial port number 1 to 256"},
};

// The settings of a command line (no settings file is read).
ESettingsOutcome Load(const std::vector<std::string>& options, ConsoleSettings& s,
                      std::string& message) {
    // The first element stands where a program's own name does; a row's options follow the
    // --config pair.
    std::vector<std::string> args{"tarvel", "--config", "/dev/null"};
    args.insert(args.end(), options.begin(), options.end());
    return LoadSettings(args, nullptr, nullptr, s, message);
}

TEST(NmeaSettings, ValuesOutsideTheOutputsReachAreRefusedNamingTheSetting) {
    for (const RefusedRow& row : kRefused) {
        SCOPED_TRACE(row.name);
        const std::string option = std::string("--") + row.key;
        ConsoleSettings fromLine;
        std::string message;
        EXPECT_EQ(Load({option, row.value}, fromLine, message), ESettingsOutcome::Error);
        EXPECT_NE(message.find(option), std::string::npos) << message;
        EXPECT_NE(message.find(row.says), std::string::npos) << message;

        ConsoleSettings fromFile;
        std::string error;
        const std::string text = std::string("nmea-hz = 2\n") + row.key + " = " + row.value + "\n";
        EXPECT_FALSE(ApplyIniText(text, "site.ini", fromFile, error));
        EXPECT_NE(error.find("site.ini:2"), std::string::npos) << error;
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
    }
}

TEST(NmeaSettings, ValuesWithinReachAreTakenAsGiven) {
    ConsoleSettings defaults;
    std::string message;
    ASSERT_EQ(Load({}, defaults, message), ESettingsOutcome::Run) << message;
    EXPECT_TRUE(defaults.nmeaOut.empty());
    EXPECT_EQ(defaults.nmeaSerial, 0);
    EXPECT_EQ(defaults.nmeaBaud, 4800);
    EXPECT_EQ(defaults.nmeaHz, 1.0);
    EXPECT_EQ(defaults.nmeaQuality, 6);
    EXPECT_EQ(defaults.nmeaTalker, "GP");
    EXPECT_FALSE(defaults.bNmeaConsoleTime);

    ConsoleSettings s;
    ASSERT_EQ(Load({"--nmea-out", "127.0.0.1:10110, 127.0.0.2:1,127.0.0.3:65535,127.0.0.4:2000",
                    "--nmea-serial", "3", "--nmea-baud", "38400", "--nmea-hz", "0.1",
                    "--nmea-quality", "8", "--nmea-talker", "II", "--nmea-time", "console"},
                   s, message),
              ESettingsOutcome::Run)
        << message;
    ASSERT_EQ(s.nmeaOut.size(), 4u);
    EXPECT_EQ(s.nmeaOut[0].address, "127.0.0.1");
    EXPECT_EQ(s.nmeaOut[0].port, 10110);
    EXPECT_EQ(s.nmeaOut[1].address, "127.0.0.2");
    EXPECT_EQ(s.nmeaOut[1].port, 1);
    EXPECT_EQ(s.nmeaOut[2].port, 65535);
    EXPECT_EQ(s.nmeaOut[3].address, "127.0.0.4");
    EXPECT_EQ(s.nmeaSerial, 3);
    EXPECT_EQ(s.nmeaBaud, 38400);
    // Exact comparison holds because the text and the literal both round to the nearest double; a
    // value passed through a float would come back as about 0.1000000015 and fail.
    EXPECT_EQ(s.nmeaHz, 0.1);
    EXPECT_EQ(s.nmeaQuality, 8);
    EXPECT_EQ(s.nmeaTalker, "II");
    EXPECT_TRUE(s.bNmeaConsoleTime);

    // The opposite ends: the highest rate, the lowest quality, and serial port 0, which is
    // accepted although the refusal message speaks of 1 to 256.
    ConsoleSettings top;
    ASSERT_EQ(Load({"--nmea-hz", "25", "--nmea-quality", "1", "--nmea-time", "navigator",
                    "--nmea-serial", "0"},
                   top, message),
              ESettingsOutcome::Run)
        << message;
    EXPECT_EQ(top.nmeaHz, 25.0);
    EXPECT_EQ(top.nmeaQuality, 1);
    EXPECT_FALSE(top.bNmeaConsoleTime);
    EXPECT_EQ(top.nmeaSerial, 0);
}

// One refusal through the program itself: one line on standard error, exit code 2, and
// nothing opened (it does not wait for a navigator that is not there).
TEST(NmeaSettings, TheProgramEndsWithExitCodeTwo) {
    // Bounds each wait for output, not the whole run: it starts afresh after every chunk read.
    constexpr int kGuardMs = 10000;
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], 2);
        close(err[0]);
        // The port is one past the highest, 65535. The argument list is variadic, so its end has
        // to be a null of pointer type.
        execl(TARVEL_BINARY, TARVEL_BINARY, "--config", "/dev/null", "--headless", "--open",
              "kearfott", "--nmea-out", "127.0.0.1:65536", static_cast<char*>(nullptr));
        // Reached only when the exec fails; _exit keeps the forked copy of the test from running
        // on or flushing the parent's buffered output.
        _exit(127);
    }
    // While the parent held this write end, read would never report end of file, even after the
    // child had gone.
    close(err[1]);
    // A program that took the setting would run on: the guard ends it.
    std::string said;
    pollfd p{err[0], POLLIN, 0};
    char buf[512];
    ssize_t n = 1;
    // Three ways out: n is 0 at end of file, negative on a read error, and still positive when
    // poll times out, because read is then not called.
    while (n > 0 && poll(&p, 1, kGuardMs) == 1 && (n = read(err[0], buf, sizeof buf)) > 0)
        said.append(buf, static_cast<size_t>(n));
    close(err[0]);
    const bool bEnded = n == 0;
    // Must come before waitpid, which has no time limit and would block on a program that runs on.
    if (!bEnded)
        kill(pid, SIGKILL);
    int status = 0;
    // The child is reaped before the checks that may leave the test, so a failure leaves no zombie
    // behind.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(bEnded) << "the program ran on: " << said;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kSettingsErrorExit);
    // The whole text is compared, so any further line on standard error fails too.
    EXPECT_EQ(said,
              "tarvel: --nmea-out: '127.0.0.1:65536' is not HOST:PORT (a dotted IPv4 address "
              "and a port 1 to 65535)\n");
}

}  // namespace
