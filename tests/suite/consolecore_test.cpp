// The core's start state, its command cycle and the aiding message it sends, and what
// its end releases. The instruments play at the far end of pseudo-terminals and loopback
// connections; the core is read through its typed state and what its view was told.
#include "suite/consolecore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nav/kearfottlink.h"
#include "tests/suite/corefixture.h"
#include "tests/suite/farend.h"

namespace {

using farend::Put;
using testpeer::CFd;
using testpeer::CPtyPort;
using testpeer::CTcpListener;

// A whole position sentence: 45 degrees 30 minutes north, 30 degrees 15 minutes west.
const std::string kSentence = "$USBL1,123456.00,4530.00,N,03015.00,W,1.0,2.0,3.0,4.0,5.0,60.2\r\n";

TEST_F(CoreTest, StartState) {
    const CConsoleCore& core = Core();
    for (const LinkRow& row : kLinks) {
        EXPECT_EQ(core.State(row.link), ELinkState::Closed) << row.key;
        EXPECT_EQ(core.Health(row.link).Count(), 0) << row.key;
    }
    EXPECT_FALSE(core.AnyLinkOpen());
    EXPECT_FALSE(core.Navigator().IsMade());
    EXPECT_EQ(core.Kearfott(), nullptr);
    EXPECT_FALSE(core.IsDepthOpen() || core.IsCtdOpen() || core.IsPositionOpen() ||
                 core.IsSonarMade());
    const ConsoleState& state = core.State();
    EXPECT_EQ(state.m_bDepthValid + state.m_bWinfrogFixValid + state.m_bSalinityValid, 0);
    EXPECT_EQ(state.m_depth, 0.0);
    for (const float value : state.m_ctd) EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(state.m_salinity, 0.0);
}

TEST_F(CoreTest, CommandCycleRunsOnThe21stAnd42ndTick) {
    const CConsoleCore& core = Core();
    for (size_t cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE(cycle);
        Tick(20);
        EXPECT_EQ(m_view.cycles.size(), cycle - 1);
        EXPECT_EQ(CConsoleCore::s_tickCount, 20);
        Tick(1);
        ASSERT_EQ(m_view.cycles.size(), cycle);
        EXPECT_EQ(CConsoleCore::s_tickCount, 0);
        // Every message asks for Doppler aiding and pinging.
        EXPECT_EQ(core.State().m_bDopAidEnable, 1);
        EXPECT_EQ(core.State().m_bDopPingEnable, 1);
        EXPECT_FALSE(m_view.cycles.back().bAidingSent) << "no navigator link, nothing sent";
    }
    // With no link open nothing was listed.
    EXPECT_TRUE(m_view.navTexts.empty());
    EXPECT_TRUE(m_view.positionSentences.empty());
    EXPECT_TRUE(m_view.depthsListed.empty());
}

// The ID 4 frame of each command cycle, read at the navigator's end of the line: the fix
// and the depth are valid in the one message after they arrived, then cleared.
TEST_F(CoreTest, AidingMessageCarriesOneShotFlagsAndGpsAid) {
    CPtyPort navigator(m_dir, 3);
    CPtyPort position(m_dir, 8);
    CTcpListener depthPeer(m_address, 0);
    CConsoleCore& core = Core();
    core.SetLatLonValid(true);
    core.OpenNavigator(3);
    core.OpenPositionLine(8);
    core.OpenSensorFeeds(depthPeer.Port());
    CFd depth = depthPeer.Accept();
    ASSERT_EQ(core.State(ELink::Navigator), ELinkState::Live);
    ASSERT_TRUE(core.IsPositionOpen() && core.IsDepthOpen());

    struct Row {
        const char* name;
        bool bGpsAid;
        bool bFix;              // a position sentence arrives before the cycle
        const char* depthLine;  // null: none arrives
        uint8_t validFlags;
        uint8_t cmdFlags;
    };
    const Row rows[] = {
        {"nothing_valid", false, false, nullptr, 0x11, 0x05},
        {"gps_aid_checked", true, false, nullptr, 0x11, 0x0D},
        {"fix_valid", false, true, nullptr, 0x91, 0x05},
        {"depth_valid", false, false, "*0001 2.2\r\n", 0x50, 0x05},
        {"all_valid", true, true, "*0001 1.27\r\n", 0xD0, 0x0D},
        {"flags_were_cleared", false, false, nullptr, 0x11, 0x05},
    };
    std::vector<double> freshDepths;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        core.SetGpsAid(row.bGpsAid);
        if (row.bFix) {
            const long long before = core.Health(ELink::Position).Count();
            ASSERT_TRUE(Put(position.Master(), kSentence));
            ASSERT_TRUE(ServeDeliveries(ELink::Position, before));
            EXPECT_EQ(core.State().m_bWinfrogFixValid, 1);
            EXPECT_EQ(core.State().m_winfrogLat, 45.5);
            EXPECT_EQ(core.State().m_winfrogLon, -30.25);
        }
        if (row.depthLine != nullptr) {
            const long long before = core.Health(ELink::Depth).Count();
            ASSERT_TRUE(Put(depth.Get(), row.depthLine));
            ASSERT_TRUE(ServeDeliveries(ELink::Depth, before));
            EXPECT_EQ(core.State().m_bDepthValid, 1);
            freshDepths.push_back(core.State().m_depth);
        }
        Tick(21);
        std::vector<uint8_t> frame = testpeer::ReadBytes(navigator.Master(), 25);
        ASSERT_EQ(frame.size(), 25u);
        EXPECT_EQ(frame[0], 0xAA);
        EXPECT_EQ(frame[1], 4);
        EXPECT_EQ(frame[3], row.validFlags);
        EXPECT_EQ(frame[4], row.cmdFlags);
        const ConsoleState& state = core.State();
        EXPECT_EQ(state.m_bWinfrogFixValid + state.m_bDepthValid + state.m_bSalinityValid, 0);
        ASSERT_FALSE(m_view.cycles.empty());
        EXPECT_TRUE(m_view.cycles.back().bAidingSent);
        // A cycle lists the depth only when a fresh one came since the last.
        EXPECT_EQ(m_view.depthsListed, freshDepths);
    }
    ASSERT_EQ(freshDepths.size(), 2u);
    EXPECT_NEAR(freshDepths[0], 12.209, 0.001);
    EXPECT_NEAR(freshDepths[1], 2.978, 0.001);
}

// Salinity is one-shot, as the depth: a record read since the previous command cycle
// makes it valid in the next message, whichever tick it came on.
TEST_F(CoreTest, SalinityValidAfterAnyRecordSinceTheLastMessage) {
    CTcpListener depthPeer(m_address, 0);
    CTcpListener ctdPeer(m_address, 5014);
    CConsoleCore& core = Core();
    core.OpenNavigator(1);  // no device: the message is built, not sent
    core.OpenSensorFeeds(depthPeer.Port());
    CFd ctd = ctdPeer.Accept();
    ASSERT_TRUE(core.IsCtdOpen());

    auto readRecord = [&] {
        const long long before = core.Health(ELink::Ctd).Count();
        ASSERT_TRUE(Put(ctd.Get(), "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n"));
        ASSERT_TRUE(ServeDeliveries(ELink::Ctd, before));
        EXPECT_EQ(core.State().m_bSalinityValid, 1);
        EXPECT_EQ(core.State().m_salinityForNav, core.State().m_salinity);
    };
    struct Row {
        const char* name;
        int recordOnTick;  // 1 to 21, or 0 for none
        bool bValidInMessage;
    };
    const Row rows[] = {
        {"record_on_the_command_tick", 21, true},
        {"record_just_after_the_last_message", 1, true},
        {"no_record", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int tick = 1; tick <= 21; ++tick) {
            if (tick == row.recordOnTick)
                readRecord();
            Tick(1);
        }
        ASSERT_NE(core.Kearfott(), nullptr);
        const OpInput& sent = core.Kearfott()->m_opInput;
        if (row.bValidInMessage) {
            EXPECT_NEAR(sent.salinity, 3500, 1);
        } else {
            EXPECT_EQ(sent.salinity, 3422);
        }
        EXPECT_EQ(core.State().m_bSalinityValid, 0);
    }
    EXPECT_NEAR(core.State().m_salinity, 35.0, 1e-4);
    EXPECT_EQ(core.State().m_ctd[6], 4.0f);
}

// The end completes the raw log and lets it go: another link can take it only once the
// first has closed it, since the log is held exclusively while open.
TEST_F(CoreTest, EndReleasesTheRawLog) {
    CPtyPort navigator(m_dir, 1);  // the raw log opens once the navigator's port is open
    CConsoleCore& core = Core();
    core.OpenNavigator(1);
    ASSERT_TRUE(core.Kearfott() != nullptr && core.Kearfott()->RawLog().IsLogging());

    core.End();

    EXPECT_EQ(core.Kearfott(), nullptr);
    CKearfottLink next;
    EXPECT_TRUE(next.RawLog().IsLogging());
}

// The core's end closes the serial ports it opened.
TEST_F(CoreTest, DestroyingTheCoreReleasesBothSerialPorts) {
    CPtyPort navigator(m_dir, 1);
    CPtyPort position(m_dir, 8);
    CConsoleCore& core = Core();
    core.OpenNavigator(1);
    core.OpenPositionLine(8);
    ASSERT_TRUE(core.IsPositionOpen());
    CSerialPort other;
    // A port has one opener at a time.
    ASSERT_EQ(other.Open(1, 9600, 0, 8, 0), 0);

    m_pCore.reset();

    CSerialPort navigatorAgain;
    CSerialPort positionAgain;
    EXPECT_EQ(navigatorAgain.Open(1, 9600, 0, 8, 0), 1);
    EXPECT_EQ(positionAgain.Open(8, 9600, 0, 8, 0), 1);
}

}  // namespace
