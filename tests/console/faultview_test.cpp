// What the fault tests (tests/faults, on the console's core alone) leave to the window:
// the navigation fields greyed and the navigator button's pixels while the navigator is
// silent, the port lists' start-up entries and what a press opens from them, and the
// lists' caps over a long dive. The dialog is the core's view here, as in the console:
// everything it shows comes through the core from pseudo-terminals and loopback peers.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/serialport.h"
#include "console/controlids.h"
#include "console/depthlistline.h"
#include "console/palettes.h"
#include "console/tarveldlg.h"
#include "nav/kearfottmsg.h"
#include "nav/kearfotttext.h"
#include "nav/navpayload.h"
#include "platform/application.h"
#include "tests/suite/corefixture.h"

namespace {

constexpr int kTicksPerSecond = 1000 / CConsoleCore::kTickPeriodMs;
constexpr int kCommandCycleTicks = CConsoleCore::kCommandCycleTick + 1;
constexpr int kNavPort = 1;
constexpr int kWinfrogPort = 8;

using Bytes = std::vector<uint8_t>;

Bytes FrameOf(uint8_t id, const Bytes& payload) {
    KearfottMsg msg{};
    msg.id = id;
    msg.byteCnt = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), msg.data);
    msg.checksum = KearfottChecksum(msg);
    uint8_t frame[kKearfottMaxFrame];
    return Bytes(frame, frame + BuildKearfottFrame(msg, frame));
}

Bytes NavFrame(int i) {
    RawNav raw{};
    raw.cntr = static_cast<uint16_t>(i);
    raw.lat = i;
    Bytes payload(kNavPayloadSize);
    EncodeNavPayload(raw, payload.data());
    return FrameOf(kNavMsgId, payload);
}

std::string Sentence(int i) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "$USBL1,%02d%02d%02d.00,4512.%04d,N,00330.5000,W,1.0,2.0,3.0,4.0,5.0,150.2\r\n",
                  i / 3600 % 24, i / 60 % 60, i % 60, i % 10000);
    return text;
}

void Write(int fd, const std::string& text) {
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}
void Write(int fd, const Bytes& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Waits, within the guard, until descriptor `fd` has bytes (whole lines, on a line read
// by lines) queued.
bool Queued(int fd) {
    for (int waited = 0; waited < testpeer::kGuardMs * 10; ++waited) {
        int queued = 0;
        if (fd >= 0 && ioctl(fd, FIONREAD, &queued) == 0 && queued > 0)
            return true;
        usleep(100);
    }
    return false;
}

// The core (CoreTest) with the console's dialog as its view, built offscreen without
// showing it. The dialog is made on first use, after the core, with the settings as the
// test left them; it goes before the core.
class FaultViewTest : public CoreTest {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char arg0[] = "tarvel_test";
        static char* argv[] = {arg0, nullptr};
        // Lives until the process ends, as the console's own application does.
        static CApplication* s_pApp = new CApplication(argc, argv, true);
        (void)s_pApp;
    }
    void TearDown() override {
        m_pDlg.reset();
        CoreTest::TearDown();
    }

    CtarvelDlg& Dialog() {
        if (!m_pDlg) {
            ConsoleSettings settings;
            static_cast<CoreSettings&>(settings) = m_settings;
            settings.bCheckLatLonValid = m_bLatLonValid;
            settings.bNightPalette = m_bNight;
            m_pDlg = std::make_unique<CtarvelDlg>(settings, Core());
            m_pDlg->Create();
        }
        return *m_pDlg;
    }
    void Restart() {
        m_pDlg.reset();
        m_pCore.reset();
        CConsoleCore::s_tickCount = 0;
    }

    std::string ListText(int id) {
        CComboBox list;
        list.Bind(Dialog(), id);
        return list.GetText();
    }

    bool m_bLatLonValid = false;
    bool m_bNight = false;
    std::unique_ptr<CtarvelDlg> m_pDlg;
};

// The navigator falls silent: one tick past its silence limit its button turns amber with
// black text and the navigation and DVL fields are greyed, as frozen values; the next
// frame makes them live again.
TEST_F(FaultViewTest, SilentNavigatorGreysTheNavigationFields) {
    testpeer::CPtyPort navigator(m_dir, kNavPort);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedKearfottPort();
    const int latId = 1028;  // "Lat (deg)"
    const int dvlId = 1078;  // a DVL field
    auto sendFrame = [&](int i) {
        Write(navigator.Master(), NavFrame(i));
        ASSERT_TRUE(Queued(Core().Descriptor(ELink::Navigator)));
        Tick(1);
    };
    // The button as drawn: its face beside its caption's first letter, and the darkest of
    // its caption's pixels.
    struct Drawn {
        QRgb back;
        QRgb darkest;
    };
    auto drawn = [&] {
        const std::string path = (m_dir / "window.png").string();
        EXPECT_TRUE(dlg.SaveScreenshot(path));
        const CRect rc = dlg.GetDlgItemRect(kIdKearfottPort);
        const QImage image =
            QImage(QString::fromStdString(path)).copy(rc.left, rc.top, rc.Width(), rc.Height());
        Drawn d{image.pixel(1, image.height() / 2), qRgb(255, 255, 255)};
        for (int y = 5; y < image.height() - 5; ++y) {
            for (int x = 5; x < image.width() - 5; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qGray(p) < qGray(d.darkest))
                    d.darkest = p;
            }
        }
        return d;
    };
    // The face is filled with the button's colour, exactly.
    auto near = [](QRgb drawnRgb, RgbColour c) { return (drawnRgb & 0xFFFFFF) == c; };

    sendFrame(1);
    Tick(kTicksPerSecond - 1);
    EXPECT_TRUE(dlg.IsDlgItemEnabled(latId));
    EXPECT_TRUE(near(drawn().back, CLR_LINK_OPEN));
    Tick(1);
    EXPECT_FALSE(dlg.IsDlgItemEnabled(latId));
    EXPECT_FALSE(dlg.IsDlgItemEnabled(dvlId)) << "the DVL fields too";
    const Drawn amber = drawn();
    EXPECT_TRUE(near(amber.back, CLR_LINK_AMBER));
    EXPECT_LT(qGray(amber.darkest), 64) << "black text on amber";

    sendFrame(2);
    EXPECT_TRUE(dlg.IsDlgItemEnabled(latId));
    EXPECT_TRUE(dlg.IsDlgItemEnabled(dvlId));
    EXPECT_TRUE(near(drawn().back, CLR_LINK_OPEN));
    EXPECT_NE(dlg.GetDlgItemToolTip(kIdKearfottPort).find("navigator: live"), std::string::npos)
        << dlg.GetDlgItemToolTip(kIdKearfottPort);
}

// A stale value is marked by more than grey, in both palettes: as the window draws it, its
// text turns italic (its pixels change) and stays legible (the ink at least 4.5:1 against
// the field), and the group says how old the values are.
TEST_F(FaultViewTest, StaleValuesInItalicsWithTheirAge) {
    for (const bool bNight : {false, true}) {
        SCOPED_TRACE(bNight ? "night" : "day");
        Restart();
        m_bNight = bNight;
        testpeer::CPtyPort navigator(m_dir, kNavPort);
        CtarvelDlg& dlg = Dialog();
        dlg.OnBnClickedKearfottPort();
        const int latId = 1028;  // "Lat (deg)"
        // The field as the window draws it.
        const auto field = [&] {
            const std::string path = (m_dir / "window.png").string();
            EXPECT_TRUE(dlg.SaveScreenshot(path));
            const CRect rc = dlg.GetDlgItemRect(latId);
            return QImage(QString::fromStdString(path))
                .copy(rc.left, rc.top, rc.Width(), rc.Height());
        };
        Write(navigator.Master(), NavFrame(1));
        ASSERT_TRUE(Queued(Core().Descriptor(ELink::Navigator)));
        Tick(kCommandCycleTicks);
        const QImage live = field();
        EXPECT_EQ(dlg.GetDlgItemText(kIdNavStale), "");

        Tick(kTicksPerSecond);
        ASSERT_EQ(Core().State(ELink::Navigator), ELinkState::Silent);
        const QImage stale = field();
        EXPECT_NE(stale, live) << "drawn otherwise than a live value";
        EXPECT_TRUE(dlg.IsDlgItemItalic(latId));
        EXPECT_EQ(dlg.GetDlgItemText(kIdNavStale).rfind("stale: last navigator frame 1.", 0), 0u)
            << dlg.GetDlgItemText(kIdNavStale);
        // The field's background is at its left end (its text is right-aligned); the ink is
        // the pixel that stands out most from it.
        const QRgb back = stale.pixel(4, stale.height() / 2);
        const auto rgb = [](QRgb p) { return static_cast<RgbColour>(p & 0xFFFFFF); };
        // In the palette chosen, not the one before it.
        EXPECT_EQ(rgb(back), PaletteOf(bNight ? EPalette::Night : EPalette::Day).window.base);
        double best = 1.0;
        for (int y = 3; y < stale.height() - 3; ++y)
            for (int x = 3; x < stale.width() - 3; ++x)
                best = std::max(best, ContrastRatio(rgb(stale.pixel(x, y)), rgb(back)));
        EXPECT_GE(best, 4.5) << "legible when stale";

        Write(navigator.Master(), NavFrame(2));
        ASSERT_TRUE(Queued(Core().Descriptor(ELink::Navigator)));
        Tick(1);
        EXPECT_FALSE(dlg.IsDlgItemItalic(latId));
        EXPECT_EQ(dlg.GetDlgItemText(kIdNavStale), "");
    }
}

// kearfott-port, winfrog-port and parosci-port choose the entries the port lists show at
// start-up; a device named by its path joins its list and is selected instead, ahead of a
// COM<N> device on the list's number. A press opens what its list shows.
TEST_F(FaultViewTest, PortListsShowTheSettingsEntriesAndAPressOpensThem) {
    struct Row {
        const char* name;
        std::function<void(CoreSettings&, const std::string& namedPath)> configure;
        int listId;
        int comPort;  // the COM<N> device made; 0 for a TCP port
        bool bByPath;
        ELink link;
        std::function<void(CtarvelDlg&)> press;
    };
    const auto pressNavigator = [](CtarvelDlg& dlg) { dlg.OnBnClickedKearfottPort(); };
    const auto pressPosition = [](CtarvelDlg& dlg) { dlg.OnBnClickedWinfrogPort(); };
    const Row rows[] = {
        {"kearfott-port", [](CoreSettings& s, const std::string&) { s.kearfottPort = 3; },
         kIdKearfottPortList, 3, false, ELink::Navigator, pressNavigator},
        {"winfrog-port", [](CoreSettings& s, const std::string&) { s.winfrogPort = 5; },
         kIdWinfrogPortList, 5, false, ELink::Position, pressPosition},
        {"parosci-port", [](CoreSettings& s, const std::string&) { s.parosciPort = 4005; },
         kIdParosciPortList, 0, false, ELink::Depth,
         [](CtarvelDlg& dlg) { dlg.OnBnClickedParosciPort(); }},
        {"kearfott-device",
         [](CoreSettings& s, const std::string& path) { s.kearfottDevice = path; },
         kIdKearfottPortList, kNavPort, true, ELink::Navigator, pressNavigator},
        {"winfrog-device", [](CoreSettings& s, const std::string& path) { s.winfrogDevice = path; },
         kIdWinfrogPortList, kWinfrogPort, true, ELink::Position, pressPosition},
    };
    const CoreSettings defaults = m_settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        testpeer::CPtyPort named;
        std::optional<testpeer::CPtyPort> numbered;
        std::optional<testpeer::CTcpListener> depthServer;
        m_settings = defaults;
        row.configure(m_settings, named.Path());
        if (row.comPort > 0)
            numbered.emplace(m_dir, row.comPort);
        else
            depthServer.emplace(m_address, m_settings.parosciPort);
        const std::string shown =
            row.bByPath ? named.Path()
                        : std::to_string(row.listId == kIdParosciPortList ? m_settings.parosciPort
                                                                          : row.comPort);
        EXPECT_EQ(ListText(row.listId), shown) << "selected at start-up";

        row.press(Dialog());
        if (depthServer) {
            const testpeer::CFd connection = depthServer->Accept();
            EXPECT_GE(connection.Get(), 0) << "the depth feed connects to its port";
            EXPECT_TRUE(Core().IsDepthOpen());
            continue;
        }
        // The console's end is the device's that was meant: what that device sends is
        // queued there.
        const testpeer::CPtyPort& meant = row.bByPath ? named : *numbered;
        Write(meant.Master(), row.link == ELink::Navigator ? NavFrame(1) : Bytes{'$', '\n'});
        EXPECT_TRUE(Queued(Core().Descriptor(row.link)));
    }
}

// Each of the three lists keeps its newest lines only, kListMaxRows of them, over a dive
// long enough to pass that: navigator texts, position sentences and the depths the
// command cycles list, each come through the core.
TEST_F(FaultViewTest, ListsKeepTheirNewestLines) {
    constexpr int kMax = CtarvelDlg::kListMaxRows;
    testpeer::CPtyPort navigator(m_dir, kNavPort);
    testpeer::CPtyPort winfrog(m_dir, kWinfrogPort);
    testpeer::CTcpListener depthServer(m_address, 0);
    m_bLatLonValid = true;
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedKearfottPort();
    dlg.OnBnClickedWinfrogPort();
    Core().OpenSensorFeeds(depthServer.Port());
    const testpeer::CFd depth = depthServer.Accept();
    ASSERT_GE(depth.Get(), 0);

    struct Row {
        const char* name;
        int listId;
        // Brings line `i` through the core into the list; the text it is listed as.
        std::function<std::string(int i)> bring;
    };
    const Row rows[] = {
        {"GPS Data", kIdListNav,
         [&](int i) {
             const std::string text = "TEXT " + std::to_string(i);
             Bytes payload(text.begin(), text.end());
             payload.push_back(0);  // the text's last place, its terminator's
             Write(navigator.Master(), FrameOf(kTextMsg7Id, payload));
             EXPECT_TRUE(Queued(Core().Descriptor(ELink::Navigator)));
             Tick(1);
             navigator.Drain();  // the aiding messages
             return text;
         }},
        {"Winfrog Data", kIdListWinfrog,
         [&](int i) {
             const std::string sentence = Sentence(i);
             Write(winfrog.Master(), sentence);
             EXPECT_TRUE(Queued(Core().Descriptor(ELink::Position)));
             m_reactor.ServeReady();
             return sentence.substr(0, sentence.size() - 2);
         }},
        {"Parosci Data", kIdListDepth,
         [&](int i) {
             const std::string line = "*0001 " + std::to_string(1.0 + i % 1000 / 100.0) + "\r\n";
             EXPECT_EQ(send(depth.Get(), line.data(), line.size(), 0),
                       static_cast<ssize_t>(line.size()));
             EXPECT_TRUE(testpeer::WaitReadable(Core().Descriptor(ELink::Depth)));
             Tick(kCommandCycleTicks);
             navigator.Drain();
             return DepthListLine(Core().State().m_depth);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CListView list;
        list.Bind(dlg, row.listId);
        ASSERT_EQ(list.GetItemCount(), 0);
        std::vector<std::string> listed;
        for (int i = 0; i < kMax; ++i) listed.push_back(row.bring(i));
        ASSERT_EQ(list.GetItemCount(), kMax);
        EXPECT_EQ(list.GetItemText(0), listed.back());
        EXPECT_EQ(list.GetItemText(kMax - 1), listed.front());

        listed.push_back(row.bring(kMax));
        EXPECT_EQ(list.GetItemCount(), kMax);
        EXPECT_EQ(list.GetItemText(0), listed.back());
        EXPECT_EQ(list.GetItemText(kMax - 1), listed[1]) << "the oldest line went";
    }
}

}  // namespace
