// The core's links opened against loopback peers and pseudo-terminals: what each press
// opens, the ports and addresses it refuses, what a second press releases, and what a
// fresh depth is relayed to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "comm/lebytes.h"
#include "tests/suite/corefixture.h"
#include "tests/suite/farend.h"

namespace {

using farend::Put;
using testpeer::CFd;
using testpeer::CPtyPort;
using testpeer::CTcpListener;
using testpeer::CUdpReceiver;

// True when the peer of `fd` closed its end.
bool SeesEof(const CFd& fd) {
    char byte;
    return testpeer::WaitReadable(fd.Get()) && read(fd.Get(), &byte, 1) == 0;
}

struct Peers {
    std::optional<CTcpListener> depth;
    std::optional<CTcpListener> ctd;
    std::optional<CTcpListener> lidar;
    std::optional<CPtyPort> serial;
};

// Each press against what is there: the state of the link it opens at once, and whether
// the link counts as opened (the navigator's is made whether or not its port opened, as
// the navigator's record and the aiding message need it). With reconnecting on, a link
// whose press failed and that never opened is tried again in the background: connecting.
TEST_F(CoreTest, PressOutcomes) {
    using Arrange = std::function<void(Peers&)>;
    using Press = std::function<void(CConsoleCore&, const Peers&)>;
    struct Row {
        const char* name;
        bool bReconnect;
        Arrange arrange;
        Press press;
        ELink link;
        ELinkState state;
        bool (*opened)(const CConsoleCore&);
        bool bOpened;
    };
    const auto navigatorMade = [](const CConsoleCore& c) { return c.Navigator().IsMade(); };
    const auto positionOpen = [](const CConsoleCore& c) { return c.IsPositionOpen(); };
    const auto depthOpen = [](const CConsoleCore& c) { return c.IsDepthOpen(); };
    const auto ctdOpen = [](const CConsoleCore& c) { return c.IsCtdOpen(); };
    const auto sonarMade = [](const CConsoleCore& c) { return c.IsSonarMade(); };
    const std::string& address = m_address;
    const std::filesystem::path& dir = m_dir;
    const auto nothing = [](Peers&) {};
    const auto serialAt = [&](int port) {
        return [&dir, port](Peers& p) { p.serial.emplace(dir, port); };
    };
    const auto depthPeer = [&](Peers& p) { p.depth.emplace(address, 0); };
    const auto depthPort = [](const Peers& p) { return p.depth ? p.depth->Port() : 1; };
    const Row rows[] = {
        {"navigator_missing_device_still_makes_the_link", true, nothing,
         [](CConsoleCore& c, const Peers&) { c.OpenNavigator(1); }, ELink::Navigator,
         ELinkState::Connecting, navigatorMade, true},
        {"navigator_missing_device_without_reconnecting", false, nothing,
         [](CConsoleCore& c, const Peers&) { c.OpenNavigator(1); }, ELink::Navigator,
         ELinkState::Failed, navigatorMade, true},
        {"navigator_device", true, serialAt(1),
         [](CConsoleCore& c, const Peers&) { c.OpenNavigator(1); }, ELink::Navigator,
         ELinkState::Live, navigatorMade, true},
        {"position_missing_device", true, nothing,
         [](CConsoleCore& c, const Peers&) { c.OpenPositionLine(8); }, ELink::Position,
         ELinkState::Connecting, positionOpen, false},
        {"position_device", true, serialAt(8),
         [](CConsoleCore& c, const Peers&) { c.OpenPositionLine(8); }, ELink::Position,
         ELinkState::Live, positionOpen, true},
        // Port 0 (what a port list that shows no number gives) names no device.
        {"position_port_zero", false, serialAt(8),
         [](CConsoleCore& c, const Peers&) { c.OpenPositionLine(0); }, ELink::Position,
         ELinkState::Failed, positionOpen, false},
        {"depth_refused", false, nothing,
         [](CConsoleCore& c, const Peers&) { c.OpenSensorFeeds(1); }, ELink::Depth,
         ELinkState::Failed, depthOpen, false},
        {"depth_refused_then_tried_again", true, nothing,
         [](CConsoleCore& c, const Peers&) { c.OpenSensorFeeds(1); }, ELink::Depth,
         ELinkState::Connecting, depthOpen, false},
        {"depth_listening", true, depthPeer,
         [&](CConsoleCore& c, const Peers& p) { c.OpenSensorFeeds(depthPort(p)); }, ELink::Depth,
         ELinkState::Live, depthOpen, true},
        {"depth_port_beyond_range_is_not_wrapped", false, depthPeer,
         [&](CConsoleCore& c, const Peers& p) { c.OpenSensorFeeds(depthPort(p) + 65536); },
         ELink::Depth, ELinkState::Failed, depthOpen, false},
        {"ctd_beside_the_depth_feed", true,
         [&](Peers& p) {
             p.depth.emplace(address, 0);
             p.ctd.emplace(address, 5014);
         },
         [&](CConsoleCore& c, const Peers& p) { c.OpenSensorFeeds(depthPort(p)); }, ELink::Ctd,
         ELinkState::Live, ctdOpen, true},
        {"ctd_without_the_depth_feed", true, [&](Peers& p) { p.ctd.emplace(address, 5014); },
         [](CConsoleCore& c, const Peers&) { c.OpenSensorFeeds(1); }, ELink::Ctd, ELinkState::Live,
         ctdOpen, true},
        {"sonar", true, nothing, [&](CConsoleCore& c, const Peers&) { c.OpenSonar(address); },
         ELink::Sonar, ELinkState::Live, sonarMade, true},
        {"pose", true, nothing, [&](CConsoleCore& c, const Peers&) { c.OpenPose(address); },
         ELink::Pose, ELinkState::Live, nullptr, true},
        {"lidar_refused", false, nothing,
         [&](CConsoleCore& c, const Peers&) { c.OpenLidar(address); }, ELink::Lidar,
         ELinkState::Failed, nullptr, false},
        {"lidar_listening", true, [&](Peers& p) { p.lidar.emplace(address, 2003); },
         [&](CConsoleCore& c, const Peers&) { c.OpenLidar(address); }, ELink::Lidar,
         ELinkState::Live, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_pCore.reset();
        m_settings.bReconnect = row.bReconnect;
        Peers peers;
        row.arrange(peers);
        CConsoleCore& core = Core();
        row.press(core, peers);
        EXPECT_EQ(LinkStateName(core.State(row.link)), std::string(LinkStateName(row.state)));
        EXPECT_EQ(core.Health(row.link).WasEverOpen(), row.state == ELinkState::Live);
        if (row.opened != nullptr) {
            EXPECT_EQ(row.opened(core), row.bOpened);
        }
        EXPECT_TRUE(core.AnyLinkOpen() || !row.bOpened);
    }
}

TEST_F(CoreTest, SecondPressReleasesWhatItReplaces) {
    CTcpListener depthPeer(m_address, 0);
    CTcpListener ctdPeer(m_address, 5014);
    CTcpListener lidarPeer(m_address, 2003);
    CPtyPort navigator(m_dir, 1);  // the raw log opens once the navigator's port is open
    CConsoleCore& core = Core();

    core.OpenSensorFeeds(depthPeer.Port());
    core.OpenLidar(m_address);
    core.OpenNavigator(1);
    CFd depth1 = depthPeer.Accept();
    CFd ctd1 = ctdPeer.Accept();
    CFd lidar1 = lidarPeer.Accept();
    ASSERT_TRUE(depth1.Get() >= 0 && ctd1.Get() >= 0 && lidar1.Get() >= 0);

    core.OpenSensorFeeds(depthPeer.Port());
    core.OpenLidar(m_address);
    core.OpenNavigator(1);
    CFd depth2 = depthPeer.Accept();
    CFd ctd2 = ctdPeer.Accept();
    CFd lidar2 = lidarPeer.Accept();

    EXPECT_TRUE(SeesEof(depth1));
    EXPECT_TRUE(SeesEof(ctd1));
    EXPECT_TRUE(SeesEof(lidar1));
    EXPECT_TRUE(depth2.Get() >= 0 && ctd2.Get() >= 0 && lidar2.Get() >= 0);
    EXPECT_TRUE(core.IsDepthOpen() && core.IsCtdOpen());
    // The replaced navigator link gave the raw log up to the new one.
    ASSERT_NE(core.Kearfott(), nullptr);
    EXPECT_TRUE(core.Kearfott()->RawLog().IsLogging());
}

// A fresh depth goes to the sonar host as record 1008 and then to the lidar unit, but
// only while a sonar sender exists.
TEST_F(CoreTest, FreshDepthIsRelayedOnlyWithASonarSender) {
    for (bool bSonar : {true, false}) {
        SCOPED_TRACE(bSonar ? "with_sonar_sender" : "without_sonar_sender");
        m_pCore.reset();
        CTcpListener depthPeer(m_address, 0);
        CTcpListener lidarPeer(m_address, 2003);
        CUdpReceiver sonar(m_address, 7000);
        CConsoleCore& core = Core();
        core.OpenSensorFeeds(depthPeer.Port());
        if (bSonar)
            core.OpenSonar(m_address);
        core.OpenLidar(m_address);
        CFd depth = depthPeer.Accept();
        CFd lidar = lidarPeer.Accept();
        ASSERT_TRUE(depth.Get() >= 0 && lidar.Get() >= 0);

        ASSERT_TRUE(Put(depth.Get(), "*0001 1.97\r\n"));
        ASSERT_TRUE(ServeDeliveries(ELink::Depth, 0));
        ASSERT_EQ(core.State().m_bDepthValid, 1);
        EXPECT_NEAR(core.State().m_depth, 9.926, 0.001);
        const double depthSent = core.State().m_depth;

        if (bSonar) {
            std::vector<uint8_t> record = sonar.Receive();
            ASSERT_EQ(record.size(), 112u);
            EXPECT_EQ(GetLe32(&record[68]), 1008u);
            EXPECT_EQ(GetLeF32(&record[104]), static_cast<float>(depthSent));
            std::vector<uint8_t> msg = testpeer::ReadBytes(lidar.Get(), 27);
            ASSERT_EQ(msg.size(), 27u);
            EXPECT_EQ(msg[0], 0x03);
            EXPECT_EQ(msg[1], 0x3D);
            EXPECT_EQ(msg[2], 0x01);
            EXPECT_EQ(GetLeF64(&msg[19]), depthSent);
        } else {
            // Ending the core ends the connection: whatever it sent comes first.
            m_pCore.reset();
            EXPECT_TRUE(SeesEof(lidar));
        }
    }
}

// A pressure depth that is not a number, or lies outside -50 m to 12,000 m, is no fix: it
// is not valid for aiding, not relayed to the sonar host or the lidar unit, and said once
// per run of such lines on standard error; the last good depth is kept.
TEST_F(CoreTest, ImplausibleDepthIsNeitherValidNorRelayed) {
    CTcpListener depthPeer(m_address, 0);
    CTcpListener lidarPeer(m_address, 2003);
    CUdpReceiver sonar(m_address, 7000);
    m_settings.bReconnect = false;  // the CTD feed, which nothing serves, stays quiet
    CConsoleCore& core = Core();
    core.OpenSensorFeeds(depthPeer.Port());
    core.OpenSonar(m_address);
    core.OpenLidar(m_address);
    CFd depth = depthPeer.Accept();
    CFd lidar = lidarPeer.Accept();
    ASSERT_TRUE(depth.Get() >= 0 && lidar.Get() >= 0);

    struct Row {
        const char* line;
        bool bValid;
    };
    const Row rows[] = {
        {"*0001 1.97\r\n", true},      // 9.926 m
        {"*0001 1e300\r\n", false},    // beyond any number
        {"*0001 -40\r\n", false},      // -407 m
        {"*0001 nan\r\n", false},      // not a number
        {"*0001 101.97\r\n", true},    // 1000.1 m
        {"*0001 1300.97\r\n", false},  // about 12,800 m: a new run of bad depths
    };
    // The presses' own lines (the CTD feed, which nothing serves here, is refused) are
    // written out first, so that the capture holds the depths' lines alone.
    DiagFlush(10000);
    testing::internal::CaptureStderr();
    double lastGood = 0.0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const long long before = core.Health(ELink::Depth).Count() + core.ImplausibleDepths();
        ASSERT_TRUE(Put(depth.Get(), row.line));
        ASSERT_TRUE(ServeUntil(
            [&] { return core.Health(ELink::Depth).Count() + core.ImplausibleDepths() > before; }));
        EXPECT_EQ(core.State().m_bDepthValid, row.bValid ? 1 : 0);
        if (row.bValid)
            lastGood = core.State().m_depth;
        EXPECT_EQ(core.State().m_depth, lastGood) << "the last good depth is kept";
    }
    const std::string err = TakeCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("is not a finite number"), std::string::npos) << err;
    EXPECT_NE(err.find("outside -50 to 12000 m"), std::string::npos) << err;
    EXPECT_EQ(core.ImplausibleDepths(), 4);

    // Only the two good depths reached the sonar host and the lidar unit, in order: a bad
    // one relayed between them would come first.
    for (double expected : {9.926, 1000.099}) {
        const std::vector<uint8_t> record = sonar.Receive();
        ASSERT_EQ(record.size(), 112u);
        EXPECT_NEAR(GetLeF32(&record[104]), expected, 0.01);
        const std::vector<uint8_t> msg = testpeer::ReadBytes(lidar.Get(), 27);
        ASSERT_EQ(msg.size(), 27u);
        EXPECT_NEAR(GetLeF64(&msg[19]), expected, 0.01);
    }
}

// The three peers take only a complete dotted IPv4 address; any other text opens nothing,
// is kept as the link's last error and is said on standard error, naming the button.
struct PeerOpen {
    ELink link;
    bool (CConsoleCore::*open)(const std::string&, std::string*);
};
const PeerOpen kPeerOpens[] = {
    {ELink::Sonar, &CConsoleCore::OpenSonar},
    {ELink::Pose, &CConsoleCore::OpenPose},
    {ELink::Lidar, &CConsoleCore::OpenLidar},
};

std::string Caption(ELink link) {
    return ButtonFacts(LinkFacts(link).button).caption;
}

TEST_F(CoreTest, IncompleteAddressOpensNothingAndSaysWhy) {
    const char* const texts[] = {"127.0.0",   "abc300.1x.2.3", "127.0.0.",
                                 "256.0.0.1", "127.0.0.01",    ""};
    for (const PeerOpen& peer : kPeerOpens) {
        for (const char* text : texts) {
            SCOPED_TRACE(Caption(peer.link) + " '" + text + "'");
            m_pCore.reset();
            CConsoleCore& core = Core();
            testing::internal::CaptureStderr();
            std::string why;
            EXPECT_FALSE((core.*(peer.open))(text, &why));
            const std::string err = TakeCapturedStderr();

            const std::string expected =
                std::string("'") + text + "' is not a complete IPv4 address; nothing opened";
            EXPECT_EQ(why, expected);
            EXPECT_EQ(err, "tarvel: " + Caption(peer.link) + ": " + expected + "\n");
            EXPECT_EQ(core.State(peer.link), ELinkState::Closed);
            EXPECT_EQ(core.Health(peer.link).LastError(), expected);
            EXPECT_FALSE(core.IsSonarMade());
            EXPECT_FALSE(core.AnyLinkOpen());
        }
    }
}

// An open link stays open when a later press brings a mistyped address.
TEST_F(CoreTest, RefusedAddressKeepsAnOpenLink) {
    CTcpListener lidarPeer(m_address, 2003);
    CConsoleCore& core = Core();
    for (const PeerOpen& peer : kPeerOpens) {
        SCOPED_TRACE(Caption(peer.link));
        ASSERT_TRUE((core.*(peer.open))(m_address, nullptr));
        ASSERT_EQ(core.State(peer.link), ELinkState::Live);

        testing::internal::CaptureStderr();
        EXPECT_FALSE((core.*(peer.open))("127.0.0", nullptr));
        EXPECT_NE(TakeCapturedStderr().find("nothing opened"), std::string::npos);
        EXPECT_EQ(core.State(peer.link), ELinkState::Live) << "the open link was kept";
        EXPECT_NE(core.Health(peer.link).LastError(), "");
    }
    EXPECT_TRUE(core.IsSonarMade());
}

}  // namespace
