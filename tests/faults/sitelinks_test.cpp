// A site's links: serial devices named by their paths, the port numbers the settings
// choose, what each link says when it fails, and the datagram senders' sockets. (What
// the port lists show at start-up is the window's: tests/console/faultview_test.cpp.)
#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/faults/faultrig.h"

namespace faults {
namespace {

constexpr int kNavPort = 1;
constexpr int kWinfrogPort = 8;

// A whole position sentence, 45 degrees 11 minutes north.
const std::string kSentence = "$USBL1,123456.00,4511.00,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,60.2\r\n";

// The lines of `text` that hold every one of `parts`.
std::vector<std::string> LinesWith(const std::string& text, const std::vector<std::string>& parts) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        bool bAll = true;
        for (const std::string& part : parts) bAll = bAll && line.find(part) != std::string::npos;
        if (bAll)
            found.push_back(line);
    }
    return found;
}

// Sends navigation frames one at a time, each served by a tick, a little apart so that
// what the network reports on one datagram comes back before the next is sent.
void SendNavFrames(CSerialDevice& navigator, CConsoleCore& core, int first, int count,
                   const std::function<void()>& tick) {
    for (int i = first; i < first + count; ++i) {
        navigator.Write(NavFrame(i));
        ASSERT_TRUE(WaitFor([&] { return BytesQueued(core.Descriptor(ELink::Navigator)) > 0; }));
        tick();
        usleep(2000);
    }
}

// The navigator and the position line on devices named by their own paths, with no COM<N>
// link to them: each opens by its path and carries the line's bytes. A COM<N> device on
// the port number the settings give is there too and is passed over: the path wins over
// the number and the serial-device folder.
TEST_F(FaultTest, DevicesNamedByPathCarryTheirLines) {
    struct Row {
        const char* name;
        std::string CoreSettings::*device;
        int portNumber;  // the start-up port number, a COM link beside the path
        LinkSet links;
        // Sends on `line` and checks that the console took it.
        std::function<void(CSerialDevice& line)> carry;
    };
    const Row rows[] = {
        {"navigator", &CoreSettings::kearfottDevice, kNavPort, kNavigatorLink,
         [&](CSerialDevice& line) {
             const Bytes frame = NavFrame(7);
             line.Write(frame);
             ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Navigator) > 0; }));
             Ticks(1);
             EXPECT_EQ(Core().Health(ELink::Navigator).Count(), 1);
             EXPECT_EQ(ReadFile(m_dir / "kearfottRaw.out"),
                       std::string(frame.begin(), frame.end()));
         }},
        {"position line", &CoreSettings::winfrogDevice, kWinfrogPort, kPositionLine,
         [&](CSerialDevice& line) {
             line.Write(kSentence);
             ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Position) > 0; }));
             Ticks(1);
             EXPECT_EQ(m_view.positionSentences, std::vector<std::string>{kSentence});
             EXPECT_NEAR(Core().State().m_winfrogLat, 45.0 + 11.0 / 60.0, 1e-5);
         }},
    };
    const CoreSettings defaults = m_settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        CSerialDevice named;
        CSerialDevice numbered(m_dir, row.portNumber);
        m_settings = defaults;
        m_settings.*(row.device) = named.Path();
        Core().SetLatLonValid(true);
        CConsoleOutput output;
        Core().OpenLinks(row.links);
        row.carry(named);
        output.Take();
        EXPECT_EQ(output.Err(), "");
        EXPECT_TRUE(numbered.Drain().empty());
    }
}

// kearfott-port, winfrog-port and parosci-port choose the ports the links open on.
TEST_F(FaultTest, PortSettingsChooseThePortsOpened) {
    struct Row {
        const char* name;
        int CoreSettings::*port;
        int value;
        ELink link;
    };
    const Row rows[] = {
        {"kearfott-port", &CoreSettings::kearfottPort, 3, ELink::Navigator},
        {"winfrog-port", &CoreSettings::winfrogPort, 5, ELink::Position},
        {"parosci-port", &CoreSettings::parosciPort, 4005, ELink::Depth},
    };
    const CoreSettings defaults = m_settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        m_settings = defaults;
        m_settings.*(row.port) = row.value;
        std::optional<CSerialDevice> serial;
        std::optional<testpeer::CTcpListener> depth;
        if (row.link == ELink::Depth) {
            depth.emplace(m_address, row.value);
        } else {
            serial.emplace(m_dir, row.value);
        }
        CConsoleOutput output;
        Core().OpenLinks(LinkBit(row.link));
        testpeer::CFd connection;
        if (depth) {
            connection = depth->Accept();
            EXPECT_GE(connection.Get(), 0) << "the depth feed connects to its port";
        }
        Ticks(1);
        output.Take();
        EXPECT_EQ(Core().State(row.link), ELinkState::Live);
        if (row.link == ELink::Depth) {
            EXPECT_TRUE(Core().IsDepthOpen());
        }
        if (row.link == ELink::Position) {
            EXPECT_TRUE(Core().IsPositionOpen());
        }
        if (serial) {
            EXPECT_GE(Core().Descriptor(row.link), 0) << "COM" << row.value << " is open";
        }
    }
}

// Every link that fails says so in one line on standard error that names the link, its
// address or device, and the reason in words; the "SS:" lines of a refused connect stay
// on standard output as they always were.
TEST_F(FaultTest, EveryFailureLineNamesLinkAddressAndReason) {
    struct Row {
        const char* name;
        std::function<void(CoreSettings&)> configure;
        // Makes the link fail; its output is captured.
        std::function<void()> fail;
        std::string link;
        std::string where;
        std::string reason;
        bool bSsLines;  // the connect's "SS:" lines on standard output
    };
    const std::string address = m_address;
    std::optional<CSerialDevice> navigator;
    const auto sendFrames = [&] { SendNavFrames(*navigator, Core(), 1, 12, [&] { Ticks(1); }); };
    const std::string refused = std::strerror(ECONNREFUSED);
    const std::string missing = std::strerror(ENOENT);
    const Row rows[] = {
        {"navigator", [](CoreSettings&) {}, [&] { Core().OpenLinks(kNavigatorLink); }, "navigator",
         (m_dir / "COM1").string(), missing, false},
        {"navigator by path", [](CoreSettings& s) { s.kearfottDevice = "/nonexistent/ttyUSB0"; },
         [&] { Core().OpenLinks(kNavigatorLink); }, "navigator", "/nonexistent/ttyUSB0", missing,
         false},
        {"position line", [](CoreSettings&) {}, [&] { Core().OpenLinks(kPositionLine); },
         "position line", (m_dir / "COM8").string(), missing, false},
        {"depth feed", [](CoreSettings&) {}, [&] { Core().OpenLinks(kSensorFeeds); }, "depth feed",
         address + ":4001", refused, true},
        {"CTD feed", [](CoreSettings&) {}, [&] { Core().OpenLinks(kSensorFeeds); }, "CTD feed",
         address + ":5014", refused, true},
        {"lidar unit", [](CoreSettings&) {}, [&] { Core().OpenLinks(kLidarLink); }, "lidar unit",
         address + ":2003", refused, true},
        {"sonar host", [](CoreSettings&) {},
         [&] {
             navigator.emplace(m_dir, kNavPort);
             Core().OpenLinks(kNavigatorLink | kSonarLink);
             sendFrames();
         },
         "sonar host", address + ":7000", refused, false},
        {"robotics peer", [](CoreSettings&) {},
         [&] {
             navigator.emplace(m_dir, kNavPort);
             Core().OpenLinks(kNavigatorLink | kPoseLink);
             sendFrames();
         },
         "robotics peer", address + ":7000", refused, false},
    };
    const CoreSettings defaults = m_settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        navigator.reset();
        m_settings = defaults;
        row.configure(m_settings);
        CConsoleOutput output;
        row.fail();
        output.Take();
        const std::vector<std::string> lines =
            LinesWith(output.Err(), {"tarvel: " + row.link + " ", row.where, row.reason});
        EXPECT_EQ(lines.size(), 1u) << output.Err();
        if (row.bSsLines) {
            EXPECT_NE(output.Out().find("SS: Error, attach to IP address and port failed (errno=" +
                                        std::to_string(ECONNREFUSED) +
                                        ").\nSS: Attach failed to client stream!\n"),
                      std::string::npos)
                << output.Out();
        }
    }
}

// After the robotics peer refused pose lines and came back, the link's last error is the
// refusal's, for as long as the run of failures is not over: never the errno that some
// later, successful call left behind.
TEST_F(FaultTest, LastErrorIsThatOfTheLastFailure) {
    CSerialDevice navigator(m_dir, kNavPort);
    CConsoleOutput output;
    Core().OpenLinks(kNavigatorLink | kPoseLink);
    const std::string refused =
        std::string("pose lines are refused: ") + std::strerror(ECONNREFUSED);
    SendNavFrames(navigator, Core(), 1, 6, [&] { Ticks(1); });
    ASSERT_EQ(Core().Health(ELink::Pose).LastError(), refused);

    testpeer::CUdpReceiver rock(m_address, 7000);
    for (int i = 0; i < CNetSocket::kSendsToRecover - 1; ++i) {
        SCOPED_TRACE(i);
        SendNavFrames(navigator, Core(), 10 + i, 1, [&] {
            errno = 0;  // what a call that succeeded may leave
            Ticks(1);
        });
        EXPECT_FALSE(rock.Receive().empty()) << "the peer is back and gets its pose line";
        EXPECT_EQ(Core().Health(ELink::Pose).LastError(), refused);
    }
    output.Take();
}

// The sonar host's and the robotics peer's senders are connected to their peer: a datagram
// from anyone else is not taken (the kernel finds no socket for it and says so to its
// sender), while the sends still reach the peer from the same port.
TEST_F(FaultTest, SendersTakeNoDatagramsFromOthers) {
    testpeer::CFd peer(testpeer::BoundSocket(SOCK_DGRAM, m_address, 7000));
    CSerialDevice navigator(m_dir, kNavPort);
    Core().OpenLinks(kNavigatorLink | kSonarLink | kPoseLink);
    SendNavFrames(navigator, Core(), 1, 1, [&] { Ticks(1); });

    // The source of each kind of datagram: pose lines are text in brackets.
    std::map<std::string, sockaddr_in> sources;
    uint8_t buf[2048];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ssize_t n;
    while (testpeer::WaitReadable(peer.Get(), 1000) &&
           (n = recvfrom(peer.Get(), buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from),
                         &length)) > 0) {
        sources[buf[0] == '[' ? "pose lines" : "sonar records"] = from;
        length = sizeof from;
    }
    ASSERT_EQ(sources.size(), 2u);
    for (const auto& [name, source] : sources) {
        SCOPED_TRACE(name);
        testpeer::CFd stranger(testpeer::BoundSocket(SOCK_DGRAM, m_address, 0));
        ASSERT_EQ(
            connect(stranger.Get(), reinterpret_cast<const sockaddr*>(&source), sizeof source), 0);
        ASSERT_EQ(send(stranger.Get(), "x", 1, 0), 1);
        ASSERT_TRUE(testpeer::WaitReadable(stranger.Get(), 1000)) << "the datagram was taken";
        EXPECT_EQ(recv(stranger.Get(), buf, sizeof buf, 0), -1);
        EXPECT_EQ(errno, ECONNREFUSED);
    }
}

}  // namespace
}  // namespace faults
