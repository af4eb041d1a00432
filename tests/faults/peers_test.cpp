// The console's network peers under faults: the depth server, the CTD server and the
// lidar unit leaving mid-stream, and a lidar link that cannot take a whole message.
#include <netinet/tcp.h>

#include <cstdio>
#include <string>

#include "relays/datdepthmsg.h"
#include "tests/faults/faultrig.h"
#include "tests/faults/shortsend.h"

namespace faults {
namespace {

// A record of 35.0 practical salinity (conductivity ratio 1 at 15 deg C, 0 dbar).
constexpr const char* kCtdRecord = "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n";
constexpr double kCtdSalinity = 35.0;
// Another record, of a lower salinity.
constexpr const char* kLaterCtdRecord = "10.0, 3.0, 50.0, 1, 2, 3, 4\r\n";

std::string DepthLine(double bar) {
    char line[40];
    std::snprintf(line, sizeof line, "*0001 %.2f\r\n", bar);
    return line;
}

// The bytes of a stream peer until the console closes the connection (`bEnded` set) or
// nothing more comes within the guard.
Bytes ReadToEnd(const testpeer::CFd& fd, bool& bEnded) {
    Bytes out;
    bEnded = false;
    uint8_t buf[4096];
    while (testpeer::WaitReadable(fd.Get())) {
        const ssize_t n = recv(fd.Get(), buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) {
            bEnded = n == 0;
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

enum class EPeer { Depth, Ctd, Lidar };

// One peer leaves while the console reads or writes it: after its last, partial words it
// closes the connection. The console says so once on standard error, keeps the last good
// values of that link, and the links that remain carry on: depth lines still reach the
// sonar host and the lidar unit, CTD records still give salinity.
TEST_F(FaultTest, PeerLeavesMidStream) {
    struct Row {
        const char* name;
        EPeer leaver;
        const char* lastWords;  // sent just before the peer closes
        const char* said;       // the start of the one line on standard error
    };
    const Row rows[] = {
        {"depth server stops mid-line", EPeer::Depth, "*0001 2", "tarvel: depth feed "},
        {"CTD server stops mid-record", EPeer::Ctd, "20.0, 5.1, 3", "tarvel: CTD feed "},
        {"lidar unit goes", EPeer::Lidar, "", "tarvel: lidar unit "},
    };
    constexpr int kRoundsAfter = 3;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        CPeers peers(m_address);
        OpenPeers(peers, true);

        CConsoleOutput output;
        // One round: a depth line and a CTD record from whoever is still there, one tick.
        auto round = [&](double bar, const char* ctdRecord) {
            if (peers.depth.Get() >= 0) {
                ASSERT_TRUE(SendText(peers.depth, DepthLine(bar)));
                ASSERT_TRUE(Arrived(ELink::Depth));
            }
            if (peers.ctd.Get() >= 0) {
                ASSERT_TRUE(SendText(peers.ctd, ctdRecord));
                ASSERT_TRUE(Arrived(ELink::Ctd));
            }
            Ticks(1);
        };
        round(1.97, kCtdRecord);
        const ConsoleState& state = Core().State();
        const double depthBefore = state.m_depth;
        const double salinityBefore = state.m_salinity;
        ASSERT_NEAR(salinityBefore, kCtdSalinity, 1e-4) << "the healthy round";
        ASSERT_EQ(testpeer::ReadBytes(peers.lidar.Get(), kDatDepthMsgBytes).size(),
                  kDatDepthMsgBytes);
        peers.SonarRecords();

        testpeer::CFd& leaver = row.leaver == EPeer::Depth ? peers.depth
                                : row.leaver == EPeer::Ctd ? peers.ctd
                                                           : peers.lidar;
        ASSERT_TRUE(SendText(leaver, row.lastWords));
        leaver = testpeer::CFd();
        for (int i = 1; i <= kRoundsAfter; ++i) round(1.97 + i, kLaterCtdRecord);
        output.Take();
        const std::string& out = output.Out();
        const std::string& err = output.Err();

        const std::vector<uint32_t> sonar = peers.SonarRecords();
        const long depthRecords = std::count(sonar.begin(), sonar.end(), kResonDepth);
        if (row.leaver == EPeer::Depth) {
            EXPECT_EQ(state.m_depth, depthBefore);
            EXPECT_EQ(depthRecords, 0);
        } else {
            EXPECT_NE(state.m_depth, depthBefore);
            EXPECT_EQ(depthRecords, kRoundsAfter);
        }
        if (row.leaver == EPeer::Ctd)
            EXPECT_EQ(state.m_salinity, salinityBefore);
        else
            EXPECT_LT(state.m_salinity, kCtdSalinity - 1.0) << "the later record's salinity";
        if (row.leaver == EPeer::Lidar) {
            EXPECT_LT(Core().Descriptor(ELink::Lidar), 0) << "a failed send closes the link";
            EXPECT_EQ(Core().State(ELink::Lidar), ELinkState::Failed);
        } else if (row.leaver == EPeer::Ctd) {
            for (int i = 0; i < kRoundsAfter; ++i) {
                const Bytes msg = testpeer::ReadBytes(peers.lidar.Get(), kDatDepthMsgBytes);
                ASSERT_EQ(msg.size(), kDatDepthMsgBytes) << "lidar message " << i;
            }
        }
        EXPECT_EQ(out, "");
        EXPECT_EQ(CountOf(err, "\n"), 1) << err;
        EXPECT_EQ(err.rfind(row.said, 0), 0u) << err;
        EXPECT_NE(err.find(" lost: "), std::string::npos) << err;
        ExpectNoSpin(row.name);
    }
}

// The lidar link cannot take a whole message: the unit stops reading until the console's
// non-blocking sends fill the connection, or the link takes only part of one message.
// Either closes the link within the tick, and nothing more is sent on it: a message cut
// short is the last thing the unit receives, so its stream never goes on out of step.
// Every tick still relays its depth to the sonar host.
TEST_F(FaultTest, LidarLinkCannotTakeAMessage) {
    struct Row {
        const char* name;
        bool bStalls;  // the unit stops reading; otherwise one send goes out in part
    };
    const Row rows[] = {
        {"unit stops reading", true},
        {"link takes part of a message", false},
    };
    constexpr int kMaxRounds = 20000;
    constexpr int kRoundsAround = 3;
    constexpr size_t kPartBytes = 10;
    // Short, fixed buffers fill within a thousand messages where the growing ones take
    // some hundred thousand.
    constexpr int kReceiveBuffer = 2048;
    constexpr int kSendBuffer = 16384;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        CPeers peers(m_address, kReceiveBuffer);
        OpenPeers(peers, true);
        setsockopt(Core().Descriptor(ELink::Lidar), SOL_SOCKET, SO_SNDBUF, &kSendBuffer,
                   sizeof kSendBuffer);

        CConsoleOutput output;
        int rounds = 0;
        long sonarDepths = 0;
        auto round = [&] {
            ASSERT_TRUE(SendText(peers.depth, DepthLine(2.0 + rounds % 100)));
            ASSERT_TRUE(Arrived(ELink::Depth));
            Ticks(1);
            ++rounds;
            // The unit acknowledges at once, as it would within its delayed-acknowledgement
            // time between two messages: the console's queue then holds only what the
            // closed window keeps back, as on a real link.
            const int one = 1;
            setsockopt(peers.lidar.Get(), IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
            const std::vector<uint32_t> sonar = peers.SonarRecords();
            sonarDepths += std::count(sonar.begin(), sonar.end(), kResonDepth);
        };
        auto lidarOpen = [&] { return Core().State(ELink::Lidar) == ELinkState::Live; };
        if (row.bStalls) {
            while (lidarOpen() && rounds < kMaxRounds) round();
        } else {
            for (int i = 0; i < kRoundsAround; ++i) round();
            CutNextSend(Core().Descriptor(ELink::Lidar), kPartBytes);
            for (int i = 0; i <= kRoundsAround; ++i) round();
        }
        bool bEnded = false;
        const Bytes received = ReadToEnd(peers.lidar, bEnded);
        output.Take();

        EXPECT_FALSE(lidarOpen()) << rounds << " rounds";
        EXPECT_TRUE(bEnded) << "the console closed the connection";
        ASSERT_GT(received.size(), kDatDepthMsgBytes);
        for (size_t at = 0; at + kDatDepthMsgBytes <= received.size(); at += kDatDepthMsgBytes) {
            ASSERT_TRUE(received[at] == 0x03 && received[at + 1] == 0x3D &&
                        received[at + 2] == 0x01)
                << "message at byte " << at << " of " << received.size() << " is out of step";
        }
        EXPECT_EQ(sonarDepths, rounds) << "every tick relayed its depth";
        EXPECT_EQ(output.Out(), "");
        EXPECT_EQ(output.Err().rfind("tarvel: lidar unit ", 0), 0u) << output.Err();
        EXPECT_EQ(CountOf(output.Err(), "\n"), 1) << "said once: " << output.Err();
        ExpectNoSpin(std::string("lidar ") + row.name);
    }
}

}  // namespace
}  // namespace faults
