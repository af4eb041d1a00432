// A site's links: serial devices named by their paths, port list entries chosen by the
// settings, what each link says when it fails, and the datagram senders' sockets.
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

std::string ListText(CtarvelDlg& dlg, int id) {
    CComboBox list;
    list.Bind(dlg, id);
    return list.GetText();
}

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
void SendNavFrames(CSerialDevice& navigator, CtarvelDlg& dlg, int first, int count,
                   const std::function<void()>& tick) {
    for (int i = first; i < first + count; ++i) {
        navigator.Write(NavFrame(i));
        ASSERT_TRUE(WaitFor([&] { return dlg.m_kearfottPort.BytesWaiting() > 0; }));
        tick();
        usleep(2000);
    }
}

// The navigator and the position line on devices named by their own paths, with no COM<N>
// link to them: each path joins its port list, is selected at start-up, and carries the
// line's bytes. A COM<N> device on the list's number is there too and is passed over: the
// path wins over the number and the serial-device folder.
TEST_F(FaultTest, DevicesNamedByPathCarryTheirLines) {
    struct Row {
        const char* name;
        std::string ConsoleSettings::*device;
        int listId;
        int portNumber;  // the list's own start-up number, a COM link beside the path
        unsigned button;
        // Sends on `line` and checks that the console took it.
        std::function<void(CSerialDevice& line, CtarvelDlg& dlg)> carry;
    };
    const Row rows[] = {
        {"navigator", &ConsoleSettings::kearfottDevice, kIdKearfottPortList, kNavPort,
         kLinkKearfott,
         [&](CSerialDevice& line, CtarvelDlg& dlg) {
             const Bytes frame = NavFrame(7);
             line.Write(frame);
             ASSERT_TRUE(WaitFor([&] { return dlg.m_kearfottPort.BytesWaiting() > 0; }));
             Ticks(1);
             EXPECT_EQ(dlg.m_kearfottHealth.Count(), 1);
             EXPECT_EQ(ReadFile(m_dir / "kearfottRaw.out"),
                       std::string(frame.begin(), frame.end()));
         }},
        {"position line", &ConsoleSettings::winfrogDevice, kIdWinfrogPortList, kWinfrogPort,
         kLinkWinfrog,
         [&](CSerialDevice& line, CtarvelDlg& dlg) {
             line.Write(kSentence);
             ASSERT_TRUE(WaitFor([&] { return dlg.m_winfrogPort.BytesWaiting() > 0; }));
             Ticks(1);
             ASSERT_EQ(dlg.m_pListWinfrog->GetItemCount(), 1);
             EXPECT_EQ(dlg.m_pListWinfrog->GetItemText(0),
                       kSentence.substr(0, kSentence.size() - 2));
             EXPECT_NEAR(dlg.m_winfrogLat, 45.0 + 11.0 / 60.0, 1e-5);
         }},
    };
    const ConsoleSettings defaults = m_settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        CSerialDevice named;
        CSerialDevice numbered(m_dir, row.portNumber);
        m_settings = defaults;
        m_settings.bCheckLatLonValid = true;
        m_settings.*(row.device) = named.Path();
        CtarvelDlg& dlg = Dialog();
        EXPECT_EQ(ListText(dlg, row.listId), named.Path()) << "selected at start-up";
        CConsoleOutput output;
        dlg.PressLinkButtons(row.button);
        row.carry(named, dlg);
        output.Take();
        EXPECT_EQ(output.Err(), "");
        EXPECT_TRUE(numbered.Drain().empty());
    }
}

// kearfott-port, winfrog-port and parosci-port choose the entries the lists show at
// start-up, and the links open on them, by a press as by --open.
TEST_F(FaultTest, PortSettingsSelectTheListEntries) {
    struct Row {
        const char* name;
        int ConsoleSettings::*port;
        int value;
        int listId;
        unsigned button;
        int CtarvelDlg::*openFlag;
    };
    const Row rows[] = {
        {"kearfott-port", &ConsoleSettings::kearfottPort, 3, kIdKearfottPortList, kLinkKearfott,
         nullptr},
        {"winfrog-port", &ConsoleSettings::winfrogPort, 5, kIdWinfrogPortList, kLinkWinfrog,
         &CtarvelDlg::m_bWinfrogOpen},
        {"parosci-port", &ConsoleSettings::parosciPort, 4005, kIdParosciPortList, kLinkParosci,
         &CtarvelDlg::m_bDepthOpen},
    };
    const ConsoleSettings defaults = m_settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        m_settings = defaults;
        m_settings.*(row.port) = row.value;
        std::optional<CSerialDevice> serial;
        std::optional<testpeer::CTcpListener> depth;
        if (row.button == kLinkParosci) {
            depth.emplace(m_address, row.value);
        } else {
            serial.emplace(m_dir, row.value);
        }
        CtarvelDlg& dlg = Dialog();
        EXPECT_EQ(ListText(dlg, row.listId), std::to_string(row.value));
        CConsoleOutput output;
        dlg.PressLinkButtons(row.button);
        if (depth) {
            EXPECT_GE(depth->Accept().Get(), 0) << "the depth feed connects to its port";
        }
        Ticks(1);
        output.Take();
        if (row.openFlag != nullptr) {
            EXPECT_EQ(dlg.*(row.openFlag), 1);
        }
        if (serial) {
            EXPECT_TRUE(row.button == kLinkKearfott ? dlg.m_kearfottPort.IsOpen()
                                                    : dlg.m_winfrogPort.IsOpen());
        }
    }
}

// Every link that fails says so in one line on standard error that names the link, its
// address or device, and the reason in words; the "SS:" lines of a refused connect stay
// on standard output as they always were.
TEST_F(FaultTest, EveryFailureLineNamesLinkAddressAndReason) {
    struct Row {
        const char* name;
        std::function<void(ConsoleSettings&)> configure;
        // Makes the link fail; the console is made and its output captured.
        std::function<void(CtarvelDlg&)> fail;
        std::string link;
        std::string where;
        std::string reason;
        bool bSsLines;  // the connect's "SS:" lines on standard output
    };
    const std::string address = m_address;
    std::optional<CSerialDevice> navigator;
    const auto sendFrames = [&](CtarvelDlg& dlg) {
        SendNavFrames(*navigator, dlg, 1, 12, [&] { Ticks(1); });
    };
    const std::string refused = std::strerror(ECONNREFUSED);
    const std::string missing = std::strerror(ENOENT);
    const Row rows[] = {
        {"navigator", [](ConsoleSettings&) {},
         [](CtarvelDlg& dlg) { dlg.OnBnClickedKearfottPort(); }, "navigator",
         (m_dir / "COM1").string(), missing, false},
        {"navigator by path", [](ConsoleSettings& s) { s.kearfottDevice = "/nonexistent/ttyUSB0"; },
         [](CtarvelDlg& dlg) { dlg.OnBnClickedKearfottPort(); }, "navigator",
         "/nonexistent/ttyUSB0", missing, false},
        {"position line", [](ConsoleSettings&) {},
         [](CtarvelDlg& dlg) { dlg.OnBnClickedWinfrogPort(); }, "position line",
         (m_dir / "COM8").string(), missing, false},
        {"depth feed", [](ConsoleSettings&) {},
         [](CtarvelDlg& dlg) { dlg.OnBnClickedParosciPort(); }, "depth feed", address + ":4001",
         refused, true},
        {"CTD feed", [](ConsoleSettings&) {}, [](CtarvelDlg& dlg) { dlg.OnBnClickedParosciPort(); },
         "CTD feed", address + ":5014", refused, true},
        {"lidar unit", [](ConsoleSettings&) {}, [](CtarvelDlg& dlg) { dlg.OnBnClicked3DatDepth(); },
         "lidar unit", address + ":2003", refused, true},
        {"sonar host", [](ConsoleSettings&) {},
         [&](CtarvelDlg& dlg) {
             navigator.emplace(m_dir, kNavPort);
             dlg.PressLinkButtons(kLinkKearfott | kLinkReson);
             sendFrames(dlg);
         },
         "sonar host", address + ":7000", refused, false},
        {"robotics peer", [](ConsoleSettings&) {},
         [&](CtarvelDlg& dlg) {
             navigator.emplace(m_dir, kNavPort);
             dlg.PressLinkButtons(kLinkKearfott | kLinkRock);
             sendFrames(dlg);
         },
         "robotics peer", address + ":7000", refused, false},
    };
    const ConsoleSettings defaults = m_settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        navigator.reset();
        m_settings = defaults;
        row.configure(m_settings);
        CtarvelDlg& dlg = Dialog();
        CConsoleOutput output;
        row.fail(dlg);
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
    CtarvelDlg& dlg = Dialog();
    CConsoleOutput output;
    dlg.PressLinkButtons(kLinkKearfott | kLinkRock);
    const std::string refused =
        std::string("pose lines are refused: ") + std::strerror(ECONNREFUSED);
    SendNavFrames(navigator, dlg, 1, 6, [&] { Ticks(1); });
    ASSERT_EQ(dlg.m_rockHealth.LastError(), refused);

    testpeer::CUdpReceiver rock(m_address, 7000);
    for (int i = 0; i < CNetSocket::kSendsToRecover - 1; ++i) {
        SCOPED_TRACE(i);
        SendNavFrames(navigator, dlg, 10 + i, 1, [&] {
            errno = 0;  // what a call that succeeded may leave
            Ticks(1);
        });
        EXPECT_FALSE(rock.Receive().empty()) << "the peer is back and gets its pose line";
        EXPECT_EQ(dlg.m_rockHealth.LastError(), refused);
    }
    output.Take();
}

// The sonar host's and the robotics peer's senders are connected to their peer: a datagram
// from anyone else is not taken (the kernel finds no socket for it and says so to its
// sender), while the sends still reach the peer from the same port.
TEST_F(FaultTest, SendersTakeNoDatagramsFromOthers) {
    testpeer::CFd peer(testpeer::BoundSocket(SOCK_DGRAM, m_address, 7000));
    CSerialDevice navigator(m_dir, kNavPort);
    CtarvelDlg& dlg = Dialog();
    dlg.PressLinkButtons(kLinkKearfott | kLinkReson | kLinkRock);
    SendNavFrames(navigator, dlg, 1, 1, [&] { Ticks(1); });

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
