// Links that stop working, seen and healed: a silent navigator turns its button amber and
// greys the display; peers that leave are reconnected with no press; a device that goes
// away is reopened; a connect never holds the window; a press that fails never turns a
// button red again; the status file tells it all.
#include <sys/socket.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/faults/faultrig.h"

namespace faults {
namespace {

constexpr int kNavPort = 1;
constexpr int kTicksPerSecond = 1000 / kTickMs;

// The navigator falls silent: within its silence limit and one tick its button turns
// amber and the navigation fields are greyed, as frozen values; the next frame makes both
// live again.
TEST_F(FaultTest, SilentNavigatorTurnsAmberAndGreysTheDisplay) {
    CSerialDevice navigator(m_dir, kNavPort);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedKearfottPort();
    ASSERT_EQ(BackOf(dlg.m_btnKearfott), CLR_LINK_OPEN);
    CConsoleOutput output;

    auto sendFrame = [&](int i) {
        navigator.Write(NavFrame(i));
        ASSERT_TRUE(WaitFor([&] { return dlg.m_kearfottPort.BytesWaiting() > 0; }));
        Ticks(1);
    };
    sendFrame(1);
    EXPECT_EQ(dlg.m_kearfottHealth.Count(), 1);
    const int latId = 1028;  // "Lat (deg)"
    // Silence for exactly the limit: still live.
    Ticks(kTicksPerSecond - 1);
    EXPECT_EQ(BackOf(dlg.m_btnKearfott), CLR_LINK_OPEN);
    EXPECT_TRUE(dlg.IsDlgItemEnabled(latId));
    // One tick past it: amber, and the display greyed.
    Ticks(1);
    EXPECT_EQ(BackOf(dlg.m_btnKearfott), CLR_LINK_AMBER);
    EXPECT_EQ(TextOf(dlg.m_btnKearfott), 0u) << "black text on amber";
    EXPECT_FALSE(dlg.IsDlgItemEnabled(latId));
    EXPECT_FALSE(dlg.IsDlgItemEnabled(1078)) << "the DVL fields too";
    Ticks(2 * kTicksPerSecond);
    EXPECT_EQ(BackOf(dlg.m_btnKearfott), CLR_LINK_AMBER);

    sendFrame(2);
    EXPECT_EQ(BackOf(dlg.m_btnKearfott), CLR_LINK_OPEN);
    EXPECT_TRUE(dlg.IsDlgItemEnabled(latId));
    EXPECT_NE(dlg.GetDlgItemToolTip(kIdKearfottPort).find("navigator: live"), std::string::npos)
        << dlg.GetDlgItemToolTip(kIdKearfottPort);
    output.Take();
    ExpectNoSpin("silent navigator");
}

// Each input link stays green while it delivers within its silence limit (position
// sentences 3 s, depth lines 2 s, CTD records 5 s) and turns amber one tick past it.
TEST_F(FaultTest, EveryInputTurnsAmberPastItsSilenceLimit) {
    CPeers peers(m_address);
    CSerialDevice position(m_dir, 8);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedWinfrogPort();
    OpenPeers(peers, false);
    CConsoleOutput output;
    const std::string sentence =
        "$USBL1,123456.00,4510.00,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,60.2\r\n";
    struct Row {
        const char* name;
        std::function<void()> deliver;
        std::function<COLORREF()> colour;
        int silenceSeconds;
    };
    const Row rows[] = {
        {"position sentences",
         [&] {
             position.Write(sentence);
             ASSERT_TRUE(WaitFor([&] { return dlg.m_winfrogPort.BytesWaiting() > 0; }));
         },
         [&] { return BackOf(dlg.m_btnWinfrog); }, 3},
        {"depth lines",
         [&] {
             ASSERT_TRUE(SendText(peers.depth, "*0001 11.97\r\n"));
             ASSERT_TRUE(Arrived(*dlg.m_pDepthSock));
         },
         // The depth and CTD links share a button: the CTD keeps talking meanwhile.
         [&] { return LinkColour(dlg.m_depthHealth, TestNow()); }, 2},
        {"CTD records",
         [&] {
             ASSERT_TRUE(SendText(peers.ctd, "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n"));
             ASSERT_TRUE(Arrived(*dlg.m_pCtdSock));
         },
         [&] { return LinkColour(dlg.m_ctdHealth, TestNow()); }, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Deliveries a second apart for a few seconds: green throughout.
        for (int second = 0; second < 4; ++second) {
            row.deliver();
            Ticks(1);
            EXPECT_EQ(row.colour(), CLR_LINK_OPEN) << "second " << second;
            Ticks(kTicksPerSecond - 1);
        }
        row.deliver();
        Ticks(1);
        Ticks(row.silenceSeconds * kTicksPerSecond - 1);
        EXPECT_EQ(row.colour(), CLR_LINK_OPEN) << "at the limit";
        Ticks(1);
        EXPECT_EQ(row.colour(), CLR_LINK_AMBER) << "a tick past it";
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
    CtarvelDlg& dlg = Dialog();
    OpenPeers(peers, true);
    ASSERT_EQ(BackOf(dlg.m_btnParosci), CLR_LINK_OPEN);
    ASSERT_EQ(BackOf(dlg.m_btn3DatDepth), CLR_LINK_OPEN);
    CConsoleOutput output;

    peers.depth = testpeer::CFd();
    peers.ctd = testpeer::CFd();
    peers.lidar = testpeer::CFd();
    ASSERT_TRUE(WaitFor([&] {
        Ticks(1);
        return !dlg.m_pDepthSock && !dlg.m_pCtdSock && !dlg.m_p3DatDepthSock;
    })) << "the links did not see their peers go";
    EXPECT_EQ(BackOf(dlg.m_btnParosci), CLR_LINK_AMBER);
    EXPECT_EQ(BackOf(dlg.m_btn3DatDepth), CLR_LINK_AMBER);
    EXPECT_EQ(dlg.m_depthHealth.State(TestNow()), ELinkState::Failed);

    // The peers are still listening: the first try, a second later, finds them.
    Ticks(kTicksPerSecond + 1);
    peers.Accept(true);
    ASSERT_GE(peers.depth.Get(), 0);
    ASSERT_GE(peers.ctd.Get(), 0);
    ASSERT_GE(peers.lidar.Get(), 0);
    ASSERT_TRUE(SendText(peers.depth, "*0001 11.97\r\n"));
    ASSERT_TRUE(SendText(peers.ctd, "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n"));
    ASSERT_TRUE(Arrived(*dlg.m_pDepthSock));
    ASSERT_TRUE(Arrived(*dlg.m_pCtdSock));
    Ticks(1);
    EXPECT_EQ(testpeer::ReadBytes(peers.lidar.Get(), 27).size(), 27u) << "the lidar unit is fed";
    EXPECT_EQ(BackOf(dlg.m_btnParosci), CLR_LINK_OPEN);
    EXPECT_EQ(BackOf(dlg.m_btn3DatDepth), CLR_LINK_OPEN);
    EXPECT_EQ(dlg.m_depthHealth.Reconnects(), 1);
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
    auto pPeer = std::make_unique<testpeer::CTcpListener>(m_address, 2003);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClicked3DatDepth();
    testpeer::CFd lidar = pPeer->Accept();
    ASSERT_GE(lidar.Get(), 0);
    CConsoleOutput output;
    pPeer.reset();  // the unit is gone, listener and all
    lidar = testpeer::CFd();
    ASSERT_TRUE(WaitFor([&] {
        Ticks(1);
        return !dlg.m_p3DatDepthSock;
    }));
    // Count the tries by the sockets made: a refused try leaves its socket closed.
    std::vector<int> triesAt;  // ticks after the loss
    const CNetSocket* pLast = nullptr;
    for (int tick = 1; tick <= 40 * kTicksPerSecond; ++tick) {
        Ticks(1);
        if (dlg.m_p3DatDepthSock && dlg.m_p3DatDepthSock.get() != pLast) {
            pLast = dlg.m_p3DatDepthSock.get();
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
    EXPECT_EQ(BackOf(dlg.m_btn3DatDepth), CLR_LINK_AMBER);
    ExpectNoSpin("lidar unit away");
}

// A connect whose peer never answers (its accept queue full) holds nothing: the press
// returns with the link connecting, the window's timer gives it up after 3 s, and the
// connect lines are printed then. A press that fails on a link that worked turns its
// button amber, never red, and its tool tip says why.
TEST_F(FaultTest, ConnectNeverHoldsTheWindowAndAFailedPressIsNeverRed) {
    testpeer::CFd listener(testpeer::BoundSocket(SOCK_STREAM, m_address, 2003));
    listen(listener.Get(), 0);
    testpeer::CFd filler(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(2003);
    inet_pton(AF_INET, m_address.c_str(), &a.sin_addr);
    ASSERT_EQ(connect(filler.Get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

    CtarvelDlg& dlg = Dialog();
    CConsoleOutput output;
    dlg.OnBnClicked3DatDepth();
    EXPECT_EQ(dlg.m_3DatDepthHealth.State(TestNow()), ELinkState::Connecting);
    EXPECT_EQ(BackOf(dlg.m_btn3DatDepth), CLR_LINK_CLOSED);
    Ticks(3 * kTicksPerSecond + 1);
    EXPECT_EQ(dlg.m_3DatDepthHealth.State(TestNow()), ELinkState::Failed);
    EXPECT_EQ(BackOf(dlg.m_btn3DatDepth), CLR_LINK_CLOSED) << "never open: still red";
    output.Take();
    EXPECT_EQ(output.Out(), "SS: Error, attach to IP address and port failed (errno=" +
                                std::to_string(ETIMEDOUT) +
                                ").\nSS: Attach failed to client stream!\n");
    EXPECT_NE(dlg.GetDlgItemToolTip(kId3DatDepth).find("Connection timed out"), std::string::npos)
        << dlg.GetDlgItemToolTip(kId3DatDepth);

    // A navigator line that worked, then a press that cannot open it: amber, with why.
    auto pNavigator = std::make_unique<CSerialDevice>(m_dir, kNavPort);
    dlg.OnBnClickedKearfottPort();
    ASSERT_EQ(BackOf(dlg.m_btnKearfott), CLR_LINK_OPEN);
    pNavigator.reset();
    CConsoleOutput again;
    dlg.OnBnClickedKearfottPort();
    again.Take();
    EXPECT_EQ(BackOf(dlg.m_btnKearfott), CLR_LINK_AMBER);
    EXPECT_NE(again.Out().find("tarvel: Kearfott Port: cannot open"), std::string::npos)
        << again.Out();
    EXPECT_NE(dlg.GetDlgItemToolTip(kIdKearfottPort).find("No such file or directory"),
              std::string::npos)
        << dlg.GetDlgItemToolTip(kIdKearfottPort);
    ExpectNoSpin("connect and failed press");
}

// The status file is rewritten once a second and tells each link's state.
TEST_F(FaultTest, StatusFileTellsEveryLink) {
    m_settings.statusFile = (m_dir / "status.json").string();
    CSerialDevice navigator(m_dir, kNavPort);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedKearfottPort();
    navigator.Write(NavFrame(1));
    ASSERT_TRUE(WaitFor([&] { return dlg.m_kearfottPort.BytesWaiting() > 0; }));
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
