// Links that stop working, seen and healed: a silent navigator turns its button amber;
// peers that leave are reconnected with no press; a connect never holds the loop; a press
// that fails never turns a button red again; the status file tells it all.
#include <sys/socket.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/faults/connects.h"
#include "tests/faults/faultrig.h"

namespace faults {
namespace {

constexpr int kNavPort = 1;
constexpr int kPositionPort = 8;

// The navigator falls silent: within its silence limit and one tick its button turns
// amber, and the view is told, so the window greys the navigation fields as frozen values
// (which tests/console/faultview_test.cpp checks on the window); the next frame makes it
// live again.
TEST_F(FaultTest, SilentNavigatorTurnsAmber) {
    CSerialDevice navigator(m_dir, kNavPort);
    Core().OpenNavigator(kNavPort);
    ASSERT_EQ(Colour(ELink::Navigator), CLR_LINK_OPEN);
    CConsoleOutput output;

    auto sendFrame = [&](int i) {
        navigator.Write(NavFrame(i));
        ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Navigator) > 0; }));
        Ticks(1);
    };
    sendFrame(1);
    EXPECT_EQ(Core().Health(ELink::Navigator).Count(), 1);
    // Silence for exactly the limit: still live.
    Ticks(kTicksPerSecond - 1);
    EXPECT_EQ(Colour(ELink::Navigator), CLR_LINK_OPEN);
    EXPECT_EQ(Core().State(ELink::Navigator), ELinkState::Live);
    // One tick past it: amber, silent, and the view told within that tick.
    const int changes = m_view.linkChanges;
    Ticks(1);
    EXPECT_EQ(Colour(ELink::Navigator), CLR_LINK_AMBER);
    EXPECT_EQ(Core().State(ELink::Navigator), ELinkState::Silent);
    EXPECT_EQ(m_view.linkChanges, changes + 1);
    Ticks(2 * kTicksPerSecond);
    EXPECT_EQ(Colour(ELink::Navigator), CLR_LINK_AMBER);

    sendFrame(2);
    EXPECT_EQ(Colour(ELink::Navigator), CLR_LINK_OPEN);
    EXPECT_EQ(Core().State(ELink::Navigator), ELinkState::Live);
    EXPECT_EQ(m_view.linkChanges, changes + 2);
    EXPECT_NE(Summary(ELink::Navigator).find("navigator: live"), std::string::npos)
        << Summary(ELink::Navigator);
    output.Take();
    ExpectNoSpin("silent navigator");
}

// The relays of the navigation messages (sonar records, pose lines) stay live while
// the navigator feeds them and go silent (amber) one navigator's limit after its last frame,
// their reason the navigator's silence; a frame brings them back.
TEST_F(FaultTest, OutputsGoSilentWhenTheirInputDoes) {
    CPeers peers(m_address);
    CSerialDevice navigator(m_dir, kNavPort);
    Core().OpenNavigator(kNavPort);
    ASSERT_TRUE(Core().OpenSonar(m_address));
    ASSERT_TRUE(Core().OpenPose(m_address));
    auto sendFrame = [&](int i) {
        navigator.Write(NavFrame(i));
        ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Navigator) > 0; }));
        Ticks(1);
    };
    sendFrame(1);
    for (const ELink output : {ELink::Sonar, ELink::Pose}) {
        SCOPED_TRACE(LinkFacts(output).key);
        EXPECT_EQ(Core().State(output), ELinkState::Live);
        EXPECT_EQ(Core().SilenceReason(output), "");
    }
    Ticks(kTicksPerSecond + 1);
    for (const ELink output : {ELink::Sonar, ELink::Pose}) {
        SCOPED_TRACE(LinkFacts(output).key);
        EXPECT_EQ(Core().State(output), ELinkState::Silent);
        EXPECT_EQ(Colour(output), CLR_LINK_AMBER);
        EXPECT_EQ(Core().SilenceReason(output).rfind("no navigation frames for ", 0), 0u)
            << Core().SilenceReason(output);
    }
    sendFrame(2);
    for (const ELink output : {ELink::Sonar, ELink::Pose}) {
        SCOPED_TRACE(LinkFacts(output).key);
        EXPECT_EQ(Core().State(output), ELinkState::Live);
    }
    ExpectNoSpin("outputs silent with their input");
}

// Each input link stays green while it delivers within its silence limit (position
// sentences 3 s, depth lines 2 s, CTD records 5 s) and turns amber one tick past it.
TEST_F(FaultTest, EveryInputTurnsAmberPastItsSilenceLimit) {
    CPeers peers(m_address);
    CSerialDevice position(m_dir, kPositionPort);
    Core().OpenPositionLine(kPositionPort);
    OpenPeers(peers, false);
    CConsoleOutput output;
    const std::string sentence =
        "$USBL1,123456.00,4510.00,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,60.2\r\n";
    struct Row {
        const char* name;
        std::function<void()> deliver;
        ELink link;
        int silenceSeconds;
    };
    const Row rows[] = {
        {"position sentences",
         [&] {
             position.Write(sentence);
             ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Position) > 0; }));
         },
         ELink::Position, 3},
        // The depth and CTD links share a button: the CTD keeps talking meanwhile, so each
        // is judged as if alone.
        {"depth lines",
         [&] {
             ASSERT_TRUE(SendText(peers.depth, "*0001 11.97\r\n"));
             ASSERT_TRUE(Arrived(ELink::Depth));
         },
         ELink::Depth, 2},
        {"CTD records",
         [&] {
             ASSERT_TRUE(SendText(peers.ctd, "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n"));
             ASSERT_TRUE(Arrived(ELink::Ctd));
         },
         ELink::Ctd, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Deliveries a second apart for a few seconds: green throughout.
        for (int second = 0; second < 4; ++second) {
            row.deliver();
            Ticks(1);
            EXPECT_EQ(Colour(row.link), CLR_LINK_OPEN) << "second " << second;
            Ticks(kTicksPerSecond - 1);
        }
        row.deliver();
        Ticks(1);
        Ticks(row.silenceSeconds * kTicksPerSecond - 1);
        EXPECT_EQ(Colour(row.link), CLR_LINK_OPEN) << "at the limit";
        Ticks(1);
        EXPECT_EQ(Colour(row.link), CLR_LINK_AMBER) << "a tick past it";
    }
    output.Take();
    ExpectNoSpin("inputs silent past their limits");
}

// The depth, CTD and lidar peers close their connections. Each link says once that it was
// lost, closes its socket and, with no press, connects again in the background (the first
// try 1 s later), and data flows again. While a peer is away its tries are quiet and
// spaced 1, 2, 4, 8 and then 10 s apart.
TEST_F(FaultTest, PeersThatLeaveAreReconnectedWithNoPress) {
    CPeers peers(m_address);
    OpenPeers(peers, true);
    ASSERT_EQ(SensorFeedsColour(), CLR_LINK_OPEN);
    ASSERT_EQ(Colour(ELink::Lidar), CLR_LINK_OPEN);
    CConsoleOutput output;

    peers.depth = testpeer::CFd();
    peers.ctd = testpeer::CFd();
    peers.lidar = testpeer::CFd();
    ASSERT_TRUE(WaitFor([&] {
        Ticks(1);
        return Core().Descriptor(ELink::Depth) < 0 && Core().Descriptor(ELink::Ctd) < 0 &&
               Core().Descriptor(ELink::Lidar) < 0;
    })) << "the links did not see their peers go";
    EXPECT_EQ(SensorFeedsColour(), CLR_LINK_AMBER);
    EXPECT_EQ(Colour(ELink::Lidar), CLR_LINK_AMBER);
    EXPECT_EQ(Core().State(ELink::Depth), ELinkState::Failed);

    // The peers are still listening: the first try, a second later, finds them.
    Ticks(kTicksPerSecond + 1);
    peers.Accept(true);
    ASSERT_GE(peers.depth.Get(), 0);
    ASSERT_GE(peers.ctd.Get(), 0);
    ASSERT_GE(peers.lidar.Get(), 0);
    ASSERT_TRUE(SendText(peers.depth, "*0001 11.97\r\n"));
    ASSERT_TRUE(SendText(peers.ctd, "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n"));
    ASSERT_TRUE(Arrived(ELink::Depth));
    ASSERT_TRUE(Arrived(ELink::Ctd));
    Ticks(1);
    EXPECT_EQ(testpeer::ReadBytes(peers.lidar.Get(), 27).size(), 27u) << "the lidar unit is fed";
    EXPECT_EQ(SensorFeedsColour(), CLR_LINK_OPEN);
    EXPECT_EQ(Colour(ELink::Lidar), CLR_LINK_OPEN);
    EXPECT_EQ(Core().Health(ELink::Depth).Reconnects(), 1);
    output.Take();
    EXPECT_EQ(output.Out(), "") << "no connect lines for a reconnect";
    for (const char* link : {"depth feed", "CTD feed", "lidar unit"}) {
        EXPECT_EQ(CountOf(output.Err(), std::string("tarvel: ") + link), 2) << output.Err();
    }
    EXPECT_EQ(CountOf(output.Err(), " lost: "), 3) << output.Err();
    EXPECT_EQ(CountOf(output.Err(), " is back"), 3) << output.Err();
    ExpectNoSpin("peers leave and come back");
}

TEST_F(FaultTest, ReconnectTriesBackOffWhileThePeerIsAway) {
    constexpr int kLidarPort = 2003;
    auto pPeer = std::make_unique<testpeer::CTcpListener>(m_address, kLidarPort);
    Core().OpenLidar(m_address);
    testpeer::CFd lidar = pPeer->Accept();
    ASSERT_GE(lidar.Get(), 0);
    CConsoleOutput output;
    pPeer.reset();  // the unit is gone, listener and all
    lidar = testpeer::CFd();
    ASSERT_TRUE(WaitFor([&] {
        Ticks(1);
        return Core().Descriptor(ELink::Lidar) < 0;
    }));
    // Count the tries by the connects made: a refused try leaves no socket behind.
    std::vector<int> triesAt;  // ticks after the loss
    int connects = ConnectsTo(m_address, kLidarPort);
    for (int tick = 1; tick <= 40 * kTicksPerSecond; ++tick) {
        Ticks(1);
        if (ConnectsTo(m_address, kLidarPort) != connects) {
            connects = ConnectsTo(m_address, kLidarPort);
            triesAt.push_back(tick);
        }
    }
    std::vector<int> gaps;
    for (size_t i = 1; i < triesAt.size(); ++i) gaps.push_back(triesAt[i] - triesAt[i - 1]);
    const std::vector<int> expected = {2 * kTicksPerSecond, 4 * kTicksPerSecond,
                                       8 * kTicksPerSecond, 10 * kTicksPerSecond,
                                       10 * kTicksPerSecond};
    ASSERT_GE(gaps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(gaps[i], expected[i], 1) << "gap " << i;
    output.Take();
    EXPECT_EQ(output.Out(), "") << "the tries are quiet";
    EXPECT_EQ(CountOf(output.Err(), "\n"), 1) << output.Err();
    EXPECT_EQ(Colour(ELink::Lidar), CLR_LINK_AMBER);
    ExpectNoSpin("lidar unit away");
}

// A connect whose peer never answers (its accept queue full) holds nothing: the press
// returns with the link connecting, the tick gives it up after 3 s, and the connect
// lines are printed then. A link that never opened stays red: with reconnecting on it is
// tried again in the background and shows "connecting" meanwhile; with it off it has
// failed. A press that fails on a link that worked turns its button amber, never red,
// and its tool tip says why.
TEST_F(FaultTest, ConnectNeverHoldsTheLoopAndAFailedPressIsNeverRed) {
    struct Row {
        const char* name;
        bool bReconnect;
        ELinkState afterBound;  // the lidar unit's state once its connect was given up
    };
    const Row rows[] = {
        {"reconnect on", true, ELinkState::Connecting},
        {"reconnect off", false, ELinkState::Failed},
    };
    const CoreSettings defaults = m_settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        m_settings = defaults;
        m_settings.bReconnect = row.bReconnect;
        testpeer::CFd listener(testpeer::BoundSocket(SOCK_STREAM, m_address, 2003));
        listen(listener.Get(), 0);
        testpeer::CFd filler(socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in a = testpeer::LoopbackAddress(m_address, 2003);
        ASSERT_EQ(connect(filler.Get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

        CConsoleOutput output;
        Core().OpenLidar(m_address);
        EXPECT_EQ(Core().State(ELink::Lidar), ELinkState::Connecting);
        EXPECT_EQ(Colour(ELink::Lidar), CLR_LINK_CLOSED);
        Ticks(3 * kTicksPerSecond + 1);
        EXPECT_EQ(Core().State(ELink::Lidar), row.afterBound);
        EXPECT_EQ(Colour(ELink::Lidar), CLR_LINK_CLOSED) << "never open: still red";
        output.Take();
        EXPECT_EQ(output.Out(), "SS: Error, attach to IP address and port failed (errno=" +
                                    std::to_string(ETIMEDOUT) +
                                    ").\nSS: Attach failed to client stream!\n");
        EXPECT_NE(Summary(ELink::Lidar).find("Connection timed out"), std::string::npos)
            << Summary(ELink::Lidar);

        // A navigator line that worked, then a press that cannot open it: amber, with why.
        auto pNavigator = std::make_unique<CSerialDevice>(m_dir, kNavPort);
        Core().OpenNavigator(kNavPort);
        ASSERT_EQ(Colour(ELink::Navigator), CLR_LINK_OPEN);
        pNavigator.reset();
        CConsoleOutput again;
        Core().OpenNavigator(kNavPort);
        again.Take();
        EXPECT_EQ(Colour(ELink::Navigator), CLR_LINK_AMBER);
        EXPECT_NE(again.Out().find("tarvel: Kearfott Port: cannot open"), std::string::npos)
            << again.Out();
        EXPECT_NE(Summary(ELink::Navigator).find("No such file or directory"), std::string::npos)
            << Summary(ELink::Navigator);
        ExpectNoSpin(std::string("connect and failed press, ") + row.name);
    }
}

// The status file is rewritten once a second and tells each link's state.
TEST_F(FaultTest, StatusFileTellsEveryLink) {
    m_settings.statusFile = (m_dir / "status.json").string();
    CSerialDevice navigator(m_dir, kNavPort);
    Core().OpenNavigator(kNavPort);
    navigator.Write(NavFrame(1));
    ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Navigator) > 0; }));
    Ticks(1);
    std::string status = ReadFile(m_settings.statusFile);
    EXPECT_NE(status.find("\"kearfott\": {\"state\": \"live\""), std::string::npos) << status;
    EXPECT_NE(status.find("\"depth\": {\"state\": \"closed\""), std::string::npos) << status;
    EXPECT_NE(status.find("\"frames_logged\": 1"), std::string::npos) << status;
    Ticks(2 * kTicksPerSecond);
    status = ReadFile(m_settings.statusFile);
    EXPECT_NE(status.find("\"kearfott\": {\"state\": \"silent\""), std::string::npos) << status;
}

}  // namespace
}  // namespace faults
