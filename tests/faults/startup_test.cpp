// A console started before its instruments: devices and peers that appear after the start
// are opened with no press, and the raw log waits for the navigator's port.
#include <filesystem>
#include <string>

#include "nav/kearfottlink.h"
#include "tests/faults/faultrig.h"

namespace faults {
namespace {

constexpr int kNavPort = 1;
constexpr int kWinfrogPort = 8;
constexpr int kDepthPort = 4001;

// Every link is opened at the start, when no device and no peer is there yet: each input
// link and the lidar unit are connecting and their buttons red. Half a second later the
// pseudo-terminals and peers appear; within the next second every link is open, with no
// press, each said once on standard error, and data flows through all of them.
TEST_F(FaultTest, LinksOpenOnceTheirDevicesAndPeersAppear) {
    const ELink waiting[] = {ELink::Navigator, ELink::Position, ELink::Depth, ELink::Ctd,
                             ELink::Lidar};
    m_settings.parosciPort = kDepthPort;
    Core().SetLatLonValid(true);
    CConsoleOutput output;
    Core().OpenLinks(kAllLinks);
    for (ELink link : waiting) {
        SCOPED_TRACE(LinkFacts(link).role);
        EXPECT_EQ(Core().State(link), ELinkState::Connecting);
        EXPECT_EQ(Colour(link), CLR_LINK_CLOSED);
    }
    Ticks(kTicksPerSecond / 2);
    for (ELink link : waiting) EXPECT_EQ(Core().State(link), ELinkState::Connecting);

    CSerialDevice navigator(m_dir, kNavPort);
    CSerialDevice position(m_dir, kWinfrogPort);
    CPeers peers(m_address, 0, kDepthPort);
    Ticks(kTicksPerSecond);
    peers.Accept(true);
    ASSERT_GE(peers.depth.Get(), 0);
    ASSERT_GE(peers.ctd.Get(), 0);
    ASSERT_GE(peers.lidar.Get(), 0);
    for (ELink link : waiting) {
        SCOPED_TRACE(LinkFacts(link).role);
        EXPECT_GE(Core().Descriptor(link), 0);
        EXPECT_EQ(Core().State(link), ELinkState::Live);
        EXPECT_EQ(Colour(link), CLR_LINK_OPEN);
    }

    // What each device and peer sends now goes through, and out to the sonar host, the
    // robotics peer and the lidar unit.
    const Bytes frame = NavFrame(1);
    const std::string sentence =
        "$USBL1,123456.00,4512.75,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,60.2\r\n";
    navigator.Write(frame);
    position.Write(sentence);
    ASSERT_TRUE(SendText(peers.ctd, "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n"));
    ASSERT_TRUE(SendText(peers.depth, "*0001 1.97\r\n"));
    ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Navigator) > 0; }));
    ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Position) > 0; }));
    ASSERT_TRUE(Arrived(ELink::Ctd));
    ASSERT_TRUE(Arrived(ELink::Depth));
    Ticks(1);
    EXPECT_EQ(ReadFile(m_dir / kKearfottRawLogName), std::string(frame.begin(), frame.end()));
    EXPECT_EQ(m_view.positionSentences, std::vector<std::string>{sentence});
    EXPECT_NEAR(Core().State().m_salinity, 35.0, 1e-3);
    const std::vector<uint32_t> sonar = peers.SonarRecords();
    EXPECT_EQ(std::count(sonar.begin(), sonar.end(), kResonPosition), 1);
    EXPECT_EQ(std::count(sonar.begin(), sonar.end(), kResonDepth), 1);
    EXPECT_EQ(peers.poseLines, 1);
    EXPECT_EQ(testpeer::ReadBytes(peers.lidar.Get(), 27).size(), 27u) << "the lidar unit is fed";

    output.Take();
    const std::string& err = output.Err();
    const std::string opened[] = {
        "tarvel: navigator " + (m_dir / "COM1").string() + " is open\n",
        "tarvel: position line " + (m_dir / "COM8").string() + " is open\n",
        "tarvel: depth feed " + m_address + ":4001 is connected\n",
        "tarvel: CTD feed " + m_address + ":5014 is connected\n",
        "tarvel: lidar unit " + m_address + ":2003 is connected\n",
    };
    for (const std::string& line : opened) EXPECT_EQ(CountOf(err, line), 1) << line << err;
    ExpectNoSpin("links opened once their devices and peers appear");
}

// The raw log is not created while the navigator's port cannot open, however long that
// lasts: an empty log would say the navigator sent nothing. With reconnecting on, the
// device is looked for once a second and the log is created when it appears; with it
// off, the next press that opens the port creates it.
TEST_F(FaultTest, RawLogCreatedOnlyOnceTheNavigatorsPortOpens) {
    struct Row {
        const char* name;
        bool bReconnect;
    };
    const Row rows[] = {{"reconnect on", true}, {"reconnect off", false}};
    const std::filesystem::path log = m_dir / kKearfottRawLogName;
    const CoreSettings defaults = m_settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        std::filesystem::remove(log);
        m_settings = defaults;
        m_settings.bReconnect = row.bReconnect;
        CConsoleOutput output;
        Core().OpenNavigator(kNavPort);
        Ticks(3 * kTicksPerSecond);
        EXPECT_FALSE(std::filesystem::exists(log)) << "created while the port cannot open";

        CSerialDevice navigator(m_dir, kNavPort);
        Ticks(kTicksPerSecond + 1);
        if (row.bReconnect) {
            EXPECT_EQ(Core().State(ELink::Navigator), ELinkState::Live);
        } else {
            EXPECT_EQ(Core().State(ELink::Navigator), ELinkState::Failed);
            EXPECT_FALSE(std::filesystem::exists(log)) << "the port is not open yet";
            Core().OpenNavigator(kNavPort);
        }
        ASSERT_TRUE(std::filesystem::exists(log));
        EXPECT_EQ(std::filesystem::file_size(log), 0u);

        const Bytes frame = NavFrame(1);
        navigator.Write(frame);
        ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Navigator) > 0; }));
        Ticks(1);
        EXPECT_EQ(ReadFile(log), std::string(frame.begin(), frame.end()));
        output.Take();
        ExpectNoSpin(std::string("raw log waits for the navigator's port, ") + row.name);
    }
}

}  // namespace
}  // namespace faults
