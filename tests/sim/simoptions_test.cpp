/*
 * Command lines are given to ParseSimOptions, and the tests check what it accepts, what it refuses
 * and where the values end up. The first test is a table in which each row either parses or fails
 * with a message containing a given text. The second reads the options back from one accepted
 * line, including some that were not given and must keep their defaults.
 */
#include "sim/simoptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OptionsCase {
    const char* name;
    std::vector<const char*> args;
    const char* expectedError;  // nullptr: accepted; else a part of the message
};

TEST(SimOptions, AcceptsLoopbackOnlyAndWellFormedValues) {
    // Any address in 127.x.x.x is accepted, but names, malformed addresses and the any and
    // broadcast addresses are not, so "localhost" fails too. The sonar and robotics peers may not
    // share an address, while the CTD host may equal the sonar's. A value may follow its option or
    // an equals sign, and may start with a minus, as in -33.9,18.4. Numbers must be used up
    // completely, so "6s" fails.
    const OptionsCase cases[] = {
        {"defaults", {}, nullptr},
        {"every address on other loopback hosts",
         {"--sonar-ip", "127.0.3.2", "--rock-ip", "127.0.3.3", "--lidar-ip=127.0.3.4",
          "--depth-host", "127.255.0.1", "--ctd-host", "127.0.3.2"},
         nullptr},
        {"faults and timing",
         {"--fault-garbage", "--fault-corrupt", "--fault-cut-sentence", "--fault-drop-peers", "3",
          "--duration", "6", "--nav-hz", "10", "--seed", "7", "--start", "-33.9,18.4"},
         nullptr},
        {"sonar host elsewhere", {"--sonar-ip", "10.0.0.2"}, "not a loopback address"},
        {"robotics peer broadcast", {"--rock-ip", "255.255.255.255"}, "not a loopback address"},
        {"lidar unit any address", {"--lidar-ip", "0.0.0.0"}, "not a loopback address"},
        {"depth host by name", {"--depth-host", "localhost"}, "not a loopback address"},
        {"CTD host malformed", {"--ctd-host", "127.0.0"}, "not a loopback address"},
        {"two peers on one port",
         {"--sonar-ip", "127.0.0.9", "--rock-ip", "127.0.0.9"},
         "must differ"},
        {"unknown option", {"--colour"}, "unknown option --colour"},
        {"missing value", {"--duration"}, "needs a value"},
        {"rate zero", {"--nav-hz", "0"}, "not a valid value"},
        {"start without longitude", {"--start", "43.0"}, "not a valid value"},
        {"start beyond the pole", {"--start", "95,5"}, "not a valid value"},
        {"seed not a whole number", {"--seed", "1.5"}, "not a valid value"},
        {"duration with junk", {"--duration", "6s"}, "not a valid value"},
        {"navigator silent for a while",
         {"--nav-stop-after", "3", "--nav-resume-after", "6"},
         nullptr},
        {"navigator resumes before it stops",
         {"--nav-stop-after", "6", "--nav-resume-after", "3"},
         "must come after"},
    };
    for (const OptionsCase& c : cases) {
        // The parser expects the program name in front, as in main.
        std::vector<const char*> argv = {"tarvel-sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SimOptions options;
        // Starting at true shows that the parser clears the flag itself, also when it returns an
        // error.
        bool bHelp = true;
        std::string error;
        const bool bOk =
            ParseSimOptions(static_cast<int>(argv.size()), argv.data(), options, bHelp, error);
        EXPECT_FALSE(bHelp) << c.name;
        if (c.expectedError == nullptr) {
            EXPECT_TRUE(bOk) << c.name << ": " << error;
        } else {
            EXPECT_FALSE(bOk) << c.name;
            EXPECT_NE(error.find(c.expectedError), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST(SimOptions, ValuesLandWhereTheyBelong) {
    const char* argv[] = {"tarvel-sim",           "--start",      "-33.9,18.4",
                          "--lidar-ip=127.0.3.4", "--serial-dir", "/tmp/x",
                          "--fault-drop-peers",   "2.5",          "--quiet"};
    SimOptions o;
    bool bHelp = false;
    std::string error;
    // The 9 is the number of entries in argv and has to change with them; if it were too small,
    // --quiet at the end would be missed.
    ASSERT_TRUE(ParseSimOptions(9, argv, o, bHelp, error)) << error;
    // Exact comparison works because the text and the literal convert to the same double.
    EXPECT_EQ(o.startLat, -33.9);
    EXPECT_EQ(o.startLon, 18.4);
    EXPECT_EQ(o.lidarIp, "127.0.3.4");
    EXPECT_EQ(o.serialDir, "/tmp/x");
    EXPECT_EQ(o.dropPeersAfter, 2.5);
    EXPECT_TRUE(o.bQuiet);
    EXPECT_EQ(o.sonarIp, "127.0.0.2");  // defaults are the console's
    EXPECT_EQ(o.rockIp, "127.0.0.3");
    EXPECT_EQ(o.depthHost, "127.0.0.2");
    EXPECT_EQ(o.depthPort, 4001);
}

}  // namespace
