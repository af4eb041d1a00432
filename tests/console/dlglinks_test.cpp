// The six link buttons against loopback peers and pseudo-terminals, and what the poll
// cycle relays once they are open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "comm/lebytes.h"
#include "console/controlids.h"
#include "tests/console/consolefixture.h"

namespace {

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
    std::optional<CTcpListener> datDepth;
    std::optional<CPtyPort> serial;
};

TEST_F(ConsoleTest, LinkButtonOutcomes) {
    using Arrange = std::function<void(Peers&, CtarvelDlg&)>;
    struct Row {
        const char* name;
        Arrange arrange;
        void (CtarvelDlg::*press)();
        CClrButton CtarvelDlg::*button;
        COLORREF colour;
        int CtarvelDlg::*flag;  // null: no flag to check
        int flagValue;
    };
    const std::string& address = m_address;
    const std::filesystem::path& dir = m_dir;
    const Row rows[] = {
        {"kearfott_missing_device_still_flags_the_link", [](Peers&, CtarvelDlg&) {},
         &CtarvelDlg::OnBnClickedKearfottPort, &CtarvelDlg::m_btnKearfott, CLR_LINK_CLOSED,
         &CtarvelDlg::m_bKearfottOpen, 1},
        {"kearfott_device", [&](Peers& p, CtarvelDlg&) { p.serial.emplace(dir, 1); },
         &CtarvelDlg::OnBnClickedKearfottPort, &CtarvelDlg::m_btnKearfott, CLR_LINK_OPEN,
         &CtarvelDlg::m_bKearfottOpen, 1},
        {"winfrog_missing_device", [](Peers&, CtarvelDlg&) {}, &CtarvelDlg::OnBnClickedWinfrogPort,
         &CtarvelDlg::m_btnWinfrog, CLR_LINK_CLOSED, &CtarvelDlg::m_bWinfrogOpen, 0},
        {"winfrog_device", [&](Peers& p, CtarvelDlg&) { p.serial.emplace(dir, 8); },
         &CtarvelDlg::OnBnClickedWinfrogPort, &CtarvelDlg::m_btnWinfrog, CLR_LINK_OPEN,
         &CtarvelDlg::m_bWinfrogOpen, 1},
        {"winfrog_port_text_not_a_number",
         [&](Peers& p, CtarvelDlg&) {
             p.serial.emplace(dir, 8);
             SetPortList(kIdWinfrogPortList, "abc");
         },
         &CtarvelDlg::OnBnClickedWinfrogPort, &CtarvelDlg::m_btnWinfrog, CLR_LINK_CLOSED,
         &CtarvelDlg::m_bWinfrogOpen, 0},
        {"parosci_refused", [](Peers&, CtarvelDlg&) {}, &CtarvelDlg::OnBnClickedParosciPort,
         &CtarvelDlg::m_btnParosci, CLR_LINK_CLOSED, &CtarvelDlg::m_bDepthOpen, 0},
        // The button shows the worse of the depth and CTD links: amber while only one
        // works, green when both do.
        {"parosci_typed_port_depth_only",
         [&](Peers& p, CtarvelDlg&) {
             p.depth.emplace(address, 0);
             SetPortList(kIdParosciPortList, " " + std::to_string(p.depth->Port()) + "x");
         },
         &CtarvelDlg::OnBnClickedParosciPort, &CtarvelDlg::m_btnParosci, CLR_LINK_AMBER,
         &CtarvelDlg::m_bDepthOpen, 1},
        {"parosci_depth_and_ctd",
         [&](Peers& p, CtarvelDlg&) {
             p.depth.emplace(address, 0);
             p.ctd.emplace(address, 5014);
             SetPortList(kIdParosciPortList, std::to_string(p.depth->Port()));
         },
         &CtarvelDlg::OnBnClickedParosciPort, &CtarvelDlg::m_btnParosci, CLR_LINK_OPEN,
         &CtarvelDlg::m_bCtdOpen, 1},
        {"parosci_port_beyond_range_is_not_wrapped",
         [&](Peers& p, CtarvelDlg&) {
             p.depth.emplace(address, 0);
             SetPortList(kIdParosciPortList, std::to_string(p.depth->Port() + 65536));
         },
         &CtarvelDlg::OnBnClickedParosciPort, &CtarvelDlg::m_btnParosci, CLR_LINK_CLOSED,
         &CtarvelDlg::m_bDepthOpen, 0},
        {"parosci_ctd_only", [&](Peers& p, CtarvelDlg&) { p.ctd.emplace(address, 5014); },
         &CtarvelDlg::OnBnClickedParosciPort, &CtarvelDlg::m_btnParosci, CLR_LINK_AMBER,
         &CtarvelDlg::m_bCtdOpen, 1},
        {"reson", [](Peers&, CtarvelDlg&) {}, &CtarvelDlg::OnBnClickedResonIp,
         &CtarvelDlg::m_btnReson, CLR_LINK_OPEN, nullptr, 0},
        {"rock_resets_the_origin", [](Peers&, CtarvelDlg& dlg) { dlg.m_bResetOrigin = 0; },
         &CtarvelDlg::OnBnClickedRockIp, &CtarvelDlg::m_btnRock, CLR_LINK_OPEN,
         &CtarvelDlg::m_bResetOrigin, 1},
        {"3datdepth_refused", [](Peers&, CtarvelDlg&) {}, &CtarvelDlg::OnBnClicked3DatDepth,
         &CtarvelDlg::m_btn3DatDepth, CLR_LINK_CLOSED, nullptr, 0},
        {"3datdepth_listening", [&](Peers& p, CtarvelDlg&) { p.datDepth.emplace(address, 2003); },
         &CtarvelDlg::OnBnClicked3DatDepth, &CtarvelDlg::m_btn3DatDepth, CLR_LINK_OPEN, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_pDlg.reset();
        CtarvelDlg& dlg = Dialog();
        Peers peers;
        row.arrange(peers, dlg);
        (dlg.*row.press)();
        EXPECT_EQ(BackOf(dlg.*row.button), row.colour);
        EXPECT_EQ(TextOf(dlg.*row.button), 0u);
        if (row.flag != nullptr) {
            EXPECT_EQ(dlg.*row.flag, row.flagValue);
        }
    }
}

TEST_F(ConsoleTest, SecondPressReleasesWhatItReplaces) {
    CTcpListener depthPeer(m_address, 0);
    CTcpListener ctdPeer(m_address, 5014);
    CTcpListener datDepthPeer(m_address, 2003);
    CtarvelDlg& dlg = Dialog();
    SetPortList(kIdParosciPortList, std::to_string(depthPeer.Port()));

    dlg.OnBnClickedParosciPort();
    dlg.OnBnClicked3DatDepth();
    dlg.OnBnClickedKearfottPort();
    CFd depth1 = depthPeer.Accept();
    CFd ctd1 = ctdPeer.Accept();
    CFd datDepth1 = datDepthPeer.Accept();
    ASSERT_TRUE(depth1.Get() >= 0 && ctd1.Get() >= 0 && datDepth1.Get() >= 0);

    dlg.OnBnClickedParosciPort();
    dlg.OnBnClicked3DatDepth();
    dlg.OnBnClickedKearfottPort();
    CFd depth2 = depthPeer.Accept();
    CFd ctd2 = ctdPeer.Accept();
    CFd datDepth2 = datDepthPeer.Accept();

    EXPECT_TRUE(SeesEof(depth1));
    EXPECT_TRUE(SeesEof(ctd1));
    EXPECT_TRUE(SeesEof(datDepth1));
    EXPECT_TRUE(depth2.Get() >= 0 && ctd2.Get() >= 0 && datDepth2.Get() >= 0);
    EXPECT_EQ(dlg.m_bDepthOpen + dlg.m_bCtdOpen, 2);
    // The replaced navigator link gave the raw log up to the new one.
    EXPECT_TRUE(dlg.m_pKearfott->RawLog().IsLogging());
}

// A fresh depth goes to the sonar host as record 1008 and then to the 3DatDepth unit,
// but only while a sonar client exists.
TEST_F(ConsoleTest, FreshDepthIsRelayedOnlyWithASonarClient) {
    for (bool bSonar : {true, false}) {
        SCOPED_TRACE(bSonar ? "with_sonar_client" : "without_sonar_client");
        m_pDlg.reset();
        CTcpListener depthPeer(m_address, 0);
        CTcpListener datDepthPeer(m_address, 2003);
        CUdpReceiver sonar(m_address, 7000);
        CtarvelDlg& dlg = Dialog();
        SetPortList(kIdParosciPortList, std::to_string(depthPeer.Port()));
        dlg.OnBnClickedParosciPort();
        if (bSonar)
            dlg.OnBnClickedResonIp();
        dlg.OnBnClicked3DatDepth();
        CFd depth = depthPeer.Accept();
        CFd datDepth = datDepthPeer.Accept();
        ASSERT_TRUE(depth.Get() >= 0 && datDepth.Get() >= 0);

        const char line[] = "*0001 1.97\r\n";
        ASSERT_EQ(write(depth.Get(), line, sizeof(line) - 1),
                  static_cast<ssize_t>(sizeof(line) - 1));
        ASSERT_TRUE(testpeer::WaitReadable(dlg.m_pDepthSock->Handle()));
        ASSERT_EQ(dlg.PollDepthFeed(), 1);
        ASSERT_EQ(dlg.m_bDepthValid, 1);
        EXPECT_NEAR(dlg.m_depth, 9.926, 0.001);
        const double depthSent = dlg.m_depth;

        if (bSonar) {
            std::vector<uint8_t> record = sonar.Receive();
            ASSERT_EQ(record.size(), 112u);
            EXPECT_EQ(GetLe32(&record[68]), 1008u);
            EXPECT_EQ(GetLeF32(&record[104]), static_cast<float>(depthSent));
            std::vector<uint8_t> msg = testpeer::ReadBytes(datDepth.Get(), 27);
            ASSERT_EQ(msg.size(), 27u);
            EXPECT_EQ(msg[0], 0x03);
            EXPECT_EQ(msg[1], 0x3D);
            EXPECT_EQ(msg[2], 0x01);
            EXPECT_EQ(GetLeF64(&msg[19]), depthSent);
        } else {
            // Closing the console ends the connection: whatever it sent comes first.
            m_pDlg.reset();
            EXPECT_TRUE(SeesEof(datDepth));
        }
    }
}

}  // namespace

namespace {

// A pressure depth that is not a number, or lies outside -50 m to 12,000 m, is no fix: it
// is not valid for aiding, not relayed to the sonar host or the lidar unit, and said once
// per run of such lines on standard error; the last good depth is kept.
TEST_F(ConsoleTest, ImplausibleDepthIsNeitherValidNorRelayed) {
    CTcpListener depthPeer(m_address, 0);
    CTcpListener datDepthPeer(m_address, 2003);
    CUdpReceiver sonar(m_address, 7000);
    CtarvelDlg& dlg = Dialog();
    SetPortList(kIdParosciPortList, std::to_string(depthPeer.Port()));
    dlg.OnBnClickedParosciPort();
    dlg.OnBnClickedResonIp();
    dlg.OnBnClicked3DatDepth();
    CFd depth = depthPeer.Accept();
    CFd datDepth = datDepthPeer.Accept();
    ASSERT_TRUE(depth.Get() >= 0 && datDepth.Get() >= 0);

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
        ASSERT_EQ(write(depth.Get(), row.line, std::strlen(row.line)),
                  static_cast<ssize_t>(std::strlen(row.line)));
        ASSERT_TRUE(testpeer::WaitReadable(dlg.m_pDepthSock->Handle()));
        EXPECT_EQ(dlg.PollDepthFeed(), row.bValid ? 1 : 0);
        EXPECT_EQ(dlg.m_bDepthValid, row.bValid ? 1 : 0);
        if (row.bValid)
            lastGood = dlg.m_depth;
        EXPECT_EQ(dlg.m_depth, lastGood) << "the last good depth is kept";
    }
    const std::string err = TakeCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("is not a finite number"), std::string::npos) << err;
    EXPECT_NE(err.find("outside -50 to 12000 m"), std::string::npos) << err;

    // Only the two good depths reached the sonar host and the lidar unit, in order: a bad
    // one relayed between them would come first.
    for (double expected : {9.926, 1000.099}) {
        const std::vector<uint8_t> record = sonar.Receive();
        ASSERT_EQ(record.size(), 112u);
        EXPECT_NEAR(GetLeF32(&record[104]), expected, 0.01);
        const std::vector<uint8_t> msg = testpeer::ReadBytes(datDepth.Get(), 27);
        ASSERT_EQ(msg.size(), 27u);
        EXPECT_NEAR(GetLeF64(&msg[19]), expected, 0.01);
    }
}

}  // namespace
