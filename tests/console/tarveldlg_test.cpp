// What the dialog shows at the start and of the navigator's record, its check boxes handed
// to the core, and OK.
#include "console/tarveldlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/controlids.h"
#include "console/depthlistline.h"
#include "nav/angles.h"
#include "nav/kearfottlink.h"
#include "tests/console/consolefixture.h"
#include "tests/suite/farend.h"

namespace {

using testpeer::CFd;
using testpeer::CPtyPort;
using testpeer::CTcpListener;

constexpr int kLinkButtons[] = {kIdKearfottPort, kIdParosciPort, kIdWinfrogPort,
                                kIdResonIp,      kIdRockIp,      kId3DatDepth};

TEST_F(ConsoleTest, StartState) {
    m_settings.resonIp = "127.0.0.21";
    m_settings.rockIp = "127.0.0.22";
    m_settings.threeDatDepthIp = "127.0.0.23";
    CtarvelDlg& dlg = Dialog();

    for (const int id : kLinkButtons) {
        EXPECT_EQ(BackOf(id), CLR_LINK_CLOSED) << dlg.GetDlgItemText(id);
        EXPECT_EQ(TextOf(id), 0u) << dlg.GetDlgItemText(id);
    }

    struct ListRow {
        int id;
        const char* title;
    };
    const ListRow lists[] = {
        {kIdListNav, "GPS Data"}, {kIdListDepth, "Parosci Data"}, {kIdListWinfrog, "Winfrog Data"}};
    for (const ListRow& row : lists) {
        const CListView list = List(row.id);
        EXPECT_EQ(list.GetColumnTitle(), row.title);
        EXPECT_EQ(list.GetItemCount(), 0) << row.title;
    }

    struct TextRow {
        int id;
        const char* text;
    };
    const TextRow combos[] = {
        {kIdKearfottPortList, "1"}, {kIdParosciPortList, "4001"}, {kIdWinfrogPortList, "8"}};
    for (const TextRow& row : combos) EXPECT_EQ(PortListText(row.id), row.text) << row.id;
    const TextRow addresses[] = {{kIdResonAddress, "127.0.0.21"},
                                 {kIdRockAddress, "127.0.0.22"},
                                 {kId3DatDepthAddress, "127.0.0.23"}};
    for (const TextRow& row : addresses) {
        CIpAddressCtrl control;
        control.Bind(dlg, row.id);
        EXPECT_EQ(control.GetAddress(), row.text) << row.id;
    }

    EXPECT_FALSE(IsChecked(kIdGpsAidEnable));
    EXPECT_FALSE(IsChecked(kIdLatLonValid));
}

// The options tick their boxes, and each box is what the core takes: the GPS aiding bit
// of the message, the position sentences taken as fixes and listed.
TEST_F(ConsoleTest, CheckBoxesAreWhatTheCoreTakes) {
    m_settings.bCheckGpsAid = true;
    m_settings.bCheckLatLonValid = true;
    CtarvelDlg& dlg = Dialog();
    EXPECT_TRUE(IsChecked(kIdGpsAidEnable));
    EXPECT_TRUE(IsChecked(kIdLatLonValid));
    Tick(21);
    EXPECT_EQ(Core().State().m_bGpsAidEnable, 1);

    CCheckBox gpsAid;
    gpsAid.Bind(dlg, kIdGpsAidEnable);
    gpsAid.SetChecked(false);
    Tick(21);
    EXPECT_EQ(Core().State().m_bGpsAidEnable, 0);

    CPtyPort position(m_dir, 8);
    dlg.OnBnClickedWinfrogPort();
    const std::string sentence =
        "$USBL1,123456.00,4530.00,N,03015.00,W,1.0,2.0,3.0,4.0,5.0,60.2\r\n";
    for (const bool bLatLonValid : {true, false}) {
        SCOPED_TRACE(bLatLonValid ? "lat_lon_valid" : "lat_lon_not_valid");
        CCheckBox latLon;
        latLon.Bind(dlg, kIdLatLonValid);
        latLon.SetChecked(bLatLonValid);
        const int listed = List(kIdListWinfrog).GetItemCount();
        const long long before = Core().Health(ELink::Position).Count();
        ASSERT_TRUE(farend::Put(position.Master(), sentence));
        ASSERT_TRUE(ServeDeliveries(ELink::Position, before));
        EXPECT_EQ(Core().State().m_bWinfrogFixValid, bLatLonValid ? 1 : 0);
        EXPECT_EQ(List(kIdListWinfrog).GetItemCount(), listed + (bLatLonValid ? 1 : 0));
        Tick(21);
    }
}

int g_exitCode = -1;
void RecordExit(int code) {
    g_exitCode = code;
}

// OK ends the core, which completes the raw log and lets it go, and ends with exit code 1.
TEST_F(ConsoleTest, OkEndsTheCoreAndExitsWithOne) {
    CPtyPort navigator(m_dir, 1);  // the raw log opens once the navigator's port is open
    CtarvelDlg& dlg = Dialog();
    dlg.SetExitFunction(RecordExit);
    dlg.OnBnClickedKearfottPort();
    ASSERT_TRUE(Core().Kearfott() != nullptr && Core().Kearfott()->RawLog().IsLogging());
    g_exitCode = -1;

    dlg.OnBnClickedOk();

    EXPECT_EQ(g_exitCode, 1);
    EXPECT_EQ(Core().Kearfott(), nullptr);
    // The log is held exclusively while open: another link can take it only once the
    // first has closed it.
    CKearfottLink next;
    EXPECT_TRUE(next.RawLog().IsLogging());
}

// The "Navigation Data" and "DVL Data" fields after a command cycle, from frames the
// navigator sent.
TEST_F(ConsoleTest, NavigationDisplayTexts) {
    CPtyPort navigator(m_dir, 1);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedKearfottPort();
    ASSERT_EQ(BackOf(kIdKearfottPort), CLR_LINK_OPEN);

    using Frame = std::function<std::vector<uint8_t>()>;
    const auto nav = [](std::function<void(RawNav&)> set) -> Frame {
        return [set] {
            RawNav raw{};
            set(raw);
            return farend::NavFrame(raw);
        };
    };
    const auto dvl = [](std::function<void(DvlData&)> set) -> Frame {
        return [set] {
            DvlData data{};
            set(data);
            return farend::DvlFrame(data);
        };
    };
    struct Row {
        const char* name;
        Frame frame;
        int id;
        const char* text;
    };
    const Row rows[] = {
        {"mode_go_no_go", nav([](RawNav& r) { r.mode = 10; }), 1012, "Go/No Go"},
        {"mode_unknown", nav([](RawNav& r) { r.mode = 11; }), 1012, "Unknown"},
        {"monitor_padded", nav([](RawNav& r) { r.monitor = 0x05; }), 1058, "0x 5"},
        {"zupt_process_set", nav([](RawNav& r) { r.monitor = 0x05; }), 1018, "True"},
        {"gps_reject_clear", nav([](RawNav& r) { r.monitor = 0x05; }), 1015, "False"},
        {"lat_degrees", nav([](RawNav& r) {
             r.lat = static_cast<int32_t>(std::lround(RadToDeg(0.5) / kNavLatLonScale));
         }),
         1028, "           28.647890"},
        {"north_velocity_cm", nav([](RawNav& r) { r.VN = 256; }), 1033, "           25.000000"},
        {"nav_counter_unsigned", nav([](RawNav& r) { r.cntr = 65535; }), kIdNavCycle, "65535"},
        // The DVL rows below with the DVL flagged valid; DvlMarkedNotValid shows the rest.
        {"dvl_flagged_valid", nav([](RawNav& r) { r.monitor = kMonitorValidDvl; }), 1020, "True"},
        {"dvl_counter_unsigned", dvl([](DvlData& d) { d.cntr = 65535; }), kIdDvlCycle, "65535"},
        {"dvl_velocity_unscaled", dvl([](DvlData& d) { d.xvel = -12; }), 1068,
         "          -12.000000"},
        {"top_seconds_single_precision", dvl([](DvlData& d) {
             d.topSec = 59;
             d.topHsec = 99;
         }),
         1078, "           59.990002"},
        {"time_source_never_written", nav([](RawNav&) {}), 1023, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const long long before = Core().Health(ELink::Navigator).Count();
        ASSERT_TRUE(farend::Put(navigator.Master(), row.frame()));
        ASSERT_TRUE(ServeDeliveries(ELink::Navigator, before));
        Tick(21);
        EXPECT_EQ(dlg.GetDlgItemText(row.id), row.text);
    }
}

TEST(DepthListLine, WholeTextHoweverLong) {
    struct Row {
        const char* name;
        double depth;
        std::string text;
    };
    const Row rows[] = {
        {"ordinary", 12.5, "12.500000"},
        {"negative", -0.25, "-0.250000"},
        {"nineteen_characters", 123456789012.0, "123456789012.000000"},
        {"beyond_twenty_bytes", 1e15, "1000000000000000.000000"},
        {"huge", 1e300, ""},
    };
    for (const Row& row : rows) {
        const std::string line = DepthListLine(row.depth);
        if (!row.text.empty()) {
            EXPECT_EQ(line, row.text) << row.name;
        } else {
            EXPECT_EQ(line.size(), 301u + 7u) << row.name;
            EXPECT_EQ(line.substr(0, 2), "10") << row.name;
            EXPECT_EQ(line.substr(line.size() - 7), ".000000") << row.name;
        }
    }
}

// While the navigator flags the DVL not valid, every DVL field says so after its value,
// from the first display on; a navigation message that flags it valid again clears it.
TEST_F(ConsoleTest, DvlMarkedNotValid) {
    CPtyPort navigator(m_dir, 1);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedKearfottPort();
    Tick(21);
    EXPECT_EQ(dlg.GetDlgItemText(1068), "0.000000 (not valid)") << "the cleared record";
    EXPECT_EQ(dlg.GetDlgItemText(kIdDvlCycle), "0 (not valid)");

    DvlData data{};
    data.xvel = -12;
    data.cntr = 7;
    struct Row {
        const char* name;
        uint8_t monitor;
        const char* velocity;
        const char* counter;
    };
    const Row rows[] = {
        {"not_valid", 0x00, "-12.000000 (not valid)", "7 (not valid)"},
        {"valid", kMonitorValidDvl, "          -12.000000", "7"},
        {"other_bits_only", 0xFE, "-12.000000 (not valid)", "7 (not valid)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RawNav raw{};
        raw.monitor = row.monitor;
        const long long before = Core().Health(ELink::Navigator).Count();
        ASSERT_TRUE(farend::Put(navigator.Master(), farend::NavFrame(raw)));
        ASSERT_TRUE(farend::Put(navigator.Master(), farend::DvlFrame(data)));
        ASSERT_TRUE(ServeDeliveries(ELink::Navigator, before, 2));
        Tick(21);
        EXPECT_EQ(dlg.GetDlgItemText(1068), row.velocity);
        EXPECT_EQ(dlg.GetDlgItemText(kIdDvlCycle), row.counter);
        EXPECT_EQ(dlg.GetDlgItemText(1028), "            0.000000") << "navigation fields unmarked";
    }
}

// The time the window shows, on the core's clocks: the UTC clock, the aiding messages sent
// and when the last went out, and the ages of the last fix and the last depth, renewed
// each second and after each command cycle.
UtcTime FixedUtc() {
    return UtcTime{2026, 351, 12, 34, 56, 789};
}

TEST_F(ConsoleTest, TimesOnTheCoresClock) {
    CPtyPort navigator(m_dir, 1);
    CPtyPort position(m_dir, 8);
    CTcpListener depthPeer(m_address, 0);
    CtarvelDlg& dlg = Dialog();
    Core().SetUtcClock(FixedUtc);
    Tick(1);
    AdvanceClock(std::chrono::seconds(1));
    Tick(1);
    EXPECT_EQ(dlg.GetDlgItemText(kIdUtcClock), "12:34:56");
    EXPECT_EQ(dlg.GetDlgItemText(kIdAidingSent), "none sent");
    EXPECT_EQ(dlg.GetDlgItemText(kIdFixAge), "never");
    EXPECT_EQ(dlg.GetDlgItemText(kIdDepthAge), "never");

    dlg.OnBnClickedKearfottPort();
    dlg.OnBnClickedWinfrogPort();
    SetPortList(kIdParosciPortList, std::to_string(depthPeer.Port()));
    dlg.OnBnClickedParosciPort();
    CFd depth = depthPeer.Accept();
    ASSERT_GE(depth.Get(), 0);
    Tick(21 - CConsoleCore::s_tickCount);
    EXPECT_EQ(dlg.GetDlgItemText(kIdAidingSent), "1 sent, last 0.0 s ago");

    const long long fixes = Core().Health(ELink::Position).Count();
    ASSERT_TRUE(farend::Put(position.Master(),
                            std::string("$USBL1,123456.00,4530.00,N,03015.00,W,1.0,2.0,3.0,4.0,"
                                        "5.0,60.2\r\n")));
    ASSERT_TRUE(ServeDeliveries(ELink::Position, fixes));
    AdvanceClock(std::chrono::milliseconds(1975));
    const long long depths = Core().Health(ELink::Depth).Count();
    ASSERT_TRUE(farend::Put(depth.Get(), std::string("*0001 2.2135\r\n")));
    ASSERT_TRUE(ServeDeliveries(ELink::Depth, depths));
    AdvanceClock(std::chrono::seconds(90));
    Tick(1);  // 25 ms more, and past a second: the ages are renewed
    EXPECT_EQ(dlg.GetDlgItemText(kIdFixAge), "1 min 32 s ago");
    EXPECT_EQ(dlg.GetDlgItemText(kIdDepthAge), "1 min 30 s ago");
    EXPECT_EQ(dlg.GetDlgItemText(kIdAidingSent).substr(0, 13), "1 sent, last ");
}

}  // namespace
