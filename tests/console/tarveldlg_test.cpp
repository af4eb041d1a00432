// The dialog's start state, OK, the poll cycle and the navigation display.
#include "console/tarveldlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/controlids.h"
#include "console/depthlistline.h"
#include "tests/console/consolefixture.h"

namespace {

using testpeer::CFd;
using testpeer::CPtyPort;
using testpeer::CTcpListener;

TEST_F(ConsoleTest, StartState) {
    m_settings.resonIp = "127.0.0.21";
    m_settings.rockIp = "127.0.0.22";
    m_settings.threeDatDepthIp = "127.0.0.23";
    CtarvelDlg& dlg = Dialog();

    const CClrButton* buttons[] = {&dlg.m_btnKearfott, &dlg.m_btnParosci, &dlg.m_btnWinfrog,
                                   &dlg.m_btnReson,    &dlg.m_btnRock,    &dlg.m_btn3DatDepth};
    for (const CClrButton* pButton : buttons) {
        EXPECT_EQ(BackOf(*pButton), CLR_LINK_CLOSED) << pButton->GetWindowText();
        EXPECT_EQ(TextOf(*pButton), 0u) << pButton->GetWindowText();
    }

    struct ListRow {
        const CListView* pList;
        const char* title;
    };
    const ListRow lists[] = {{dlg.m_pListNav.get(), "GPS Data"},
                             {dlg.m_pListDepth.get(), "Parosci Data"},
                             {dlg.m_pListWinfrog.get(), "Winfrog Data"}};
    for (const ListRow& row : lists) {
        ASSERT_NE(row.pList, nullptr) << row.title;
        EXPECT_EQ(row.pList->GetColumnTitle(), row.title);
        EXPECT_EQ(row.pList->GetItemCount(), 0) << row.title;
    }

    struct TextRow {
        int id;
        const char* text;
    };
    const TextRow combos[] = {
        {kIdKearfottPortList, "1"}, {kIdParosciPortList, "4001"}, {kIdWinfrogPortList, "8"}};
    for (const TextRow& row : combos) {
        CComboBox list;
        list.Bind(dlg, row.id);
        EXPECT_EQ(list.GetText(), row.text) << row.id;
    }
    const TextRow addresses[] = {{kIdResonAddress, "127.0.0.21"},
                                 {kIdRockAddress, "127.0.0.22"},
                                 {kId3DatDepthAddress, "127.0.0.23"}};
    for (const TextRow& row : addresses) {
        CIpAddressCtrl control;
        control.Bind(dlg, row.id);
        EXPECT_EQ(control.GetAddress(), row.text) << row.id;
    }

    EXPECT_FALSE(dlg.m_chkGpsAid.IsChecked());
    EXPECT_FALSE(dlg.m_chkLatLonValid.IsChecked());
    EXPECT_EQ(dlg.m_bKearfottOpen + dlg.m_bDepthOpen + dlg.m_bWinfrogOpen + dlg.m_bCtdOpen, 0);
    EXPECT_EQ(dlg.m_bDepthValid + dlg.m_bWinfrogFixValid + dlg.m_bSalinityValid, 0);
    EXPECT_EQ(dlg.m_bResetOrigin, 1);
    EXPECT_EQ(dlg.m_depth, 0.0);
    EXPECT_EQ(dlg.m_ctd[0], 0.0f);
    EXPECT_EQ(dlg.m_salinity, 0.0);
    EXPECT_FALSE(dlg.m_pKearfott || dlg.m_pReson || dlg.m_pRockSock || dlg.m_pDepthSock ||
                 dlg.m_p3DatDepthSock || dlg.m_pCtdSock);
}

TEST_F(ConsoleTest, CheckOptionsTickTheirBoxes) {
    m_settings.bCheckGpsAid = true;
    m_settings.bCheckLatLonValid = true;
    EXPECT_TRUE(Dialog().m_chkGpsAid.IsChecked());
    EXPECT_TRUE(Dialog().m_chkLatLonValid.IsChecked());
}

int g_exitCode = -1;
void RecordExit(int code) {
    g_exitCode = code;
}

TEST_F(ConsoleTest, OkReleasesTheRawLogAndExitsWithOne) {
    CtarvelDlg& dlg = Dialog();
    dlg.SetExitFunction(RecordExit);
    dlg.OnBnClickedKearfottPort();
    ASSERT_TRUE(dlg.m_pKearfott && dlg.m_pKearfott->RawLog().IsLogging());
    g_exitCode = -1;

    dlg.OnBnClickedOk();

    EXPECT_EQ(g_exitCode, 1);
    EXPECT_FALSE(dlg.m_pKearfott);
    // The log is held exclusively while open: another link can take it only once the
    // first has closed it.
    CSerialPort port;
    CKearfottLink next(&port);
    EXPECT_TRUE(next.RawLog().IsLogging());
}

// Cancel ends the dialog, whose destruction closes the serial ports it opened.
TEST_F(ConsoleTest, ClosingTheDialogReleasesBothSerialPorts) {
    CPtyPort navigator(m_dir, 1);
    CPtyPort winfrog(m_dir, 8);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedKearfottPort();
    dlg.OnBnClickedWinfrogPort();
    ASSERT_EQ(dlg.m_bWinfrogOpen, 1);
    CSerialPort other;
    // A port has one opener at a time.
    ASSERT_EQ(other.Open(1, 9600, 0, 8, 0), 0);

    m_pDlg.reset();

    CSerialPort navigatorAgain;
    CSerialPort winfrogAgain;
    EXPECT_EQ(navigatorAgain.Open(1, 9600, 0, 8, 0), 1);
    EXPECT_EQ(winfrogAgain.Open(8, 9600, 0, 8, 0), 1);
}

TEST_F(ConsoleTest, CommandCycleRunsOnThe21stAnd42ndTick) {
    CtarvelDlg& dlg = Dialog();
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE(cycle);
        Tick(20);
        EXPECT_EQ(dlg.m_bDopAidEnable, 0);
        EXPECT_EQ(CtarvelDlg::s_tickCount, 20);
        Tick(1);
        EXPECT_EQ(dlg.m_bDopAidEnable, 1);
        EXPECT_EQ(dlg.m_bDopPingEnable, 1);
        EXPECT_EQ(CtarvelDlg::s_tickCount, 0);
        dlg.m_bDopAidEnable = 0;
        dlg.m_bDopPingEnable = 0;
    }
    // With no link open nothing was listed.
    EXPECT_EQ(dlg.m_pListDepth->GetItemCount() + dlg.m_pListNav->GetItemCount() +
                  dlg.m_pListWinfrog->GetItemCount(),
              0);
}

// The ID 4 frame of each command cycle, read at the navigator's end of the line.
TEST_F(ConsoleTest, OperationalInputCarriesOneShotFlagsAndGpsAid) {
    CPtyPort navigator(m_dir, 3);
    CtarvelDlg& dlg = Dialog();
    SetPortList(kIdKearfottPortList, "3");
    dlg.OnBnClickedKearfottPort();
    ASSERT_EQ(BackOf(dlg.m_btnKearfott), CLR_LINK_OPEN);
    // The depth feed stands open on an endpoint that never delivers, so only the
    // values set below count.
    dlg.m_pDepthSock = std::make_unique<CNetSocket>();
    dlg.m_bDepthOpen = 1;

    struct Row {
        const char* name;
        bool bGpsAid;
        int bFixValid;
        int bDepthValid;
        double depth;
        uint8_t validFlags;
        uint8_t cmdFlags;
    };
    const Row rows[] = {
        {"nothing_valid", false, 0, 0, 0.0, 0x11, 0x05},
        {"gps_aid_checked", true, 0, 0, 0.0, 0x11, 0x0D},
        {"fix_valid", false, 1, 0, 0.0, 0x91, 0x05},
        {"depth_valid", false, 0, 1, 12.5, 0x50, 0x05},
        {"all_valid", true, 1, 1, 3.0, 0xD0, 0x0D},
        {"flags_were_cleared", false, 0, 0, 3.0, 0x11, 0x05},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dlg.m_chkGpsAid.SetChecked(row.bGpsAid);
        dlg.m_bWinfrogFixValid = row.bFixValid;
        dlg.m_winfrogLat = 45.5;
        dlg.m_winfrogLon = -30.25;
        dlg.m_bDepthValid = row.bDepthValid;
        dlg.m_depth = row.depth;
        const int listed = dlg.m_pListDepth->GetItemCount();
        Tick(21);
        std::vector<uint8_t> frame = testpeer::ReadBytes(navigator.Master(), 25);
        ASSERT_EQ(frame.size(), 25u);
        EXPECT_EQ(frame[0], 0xAA);
        EXPECT_EQ(frame[1], 4);
        EXPECT_EQ(frame[3], row.validFlags);
        EXPECT_EQ(frame[4], row.cmdFlags);
        EXPECT_EQ(dlg.m_bWinfrogFixValid + dlg.m_bDepthValid + dlg.m_bSalinityValid, 0);
        if (row.bDepthValid) {
            ASSERT_EQ(dlg.m_pListDepth->GetItemCount(), listed + 1);
            EXPECT_EQ(dlg.m_pListDepth->GetItemText(0), DepthListLine(row.depth));
        } else {
            EXPECT_EQ(dlg.m_pListDepth->GetItemCount(), listed);
        }
    }
    EXPECT_EQ(dlg.m_pListDepth->GetItemText(0), "3.000000");
    EXPECT_EQ(dlg.m_pListDepth->GetItemText(1), "12.500000");
}

// The salinity is valid for the navigator only when a CTD record was read on the very
// tick of the command cycle.
// Salinity is one-shot, as the depth: a record read since the previous command cycle
// makes it valid in the next message, whichever tick it came on.
TEST_F(ConsoleTest, SalinityValidAfterAnyRecordSinceTheLastMessage) {
    CTcpListener depthPeer(m_address, 0);
    CTcpListener ctdPeer(m_address, 5014);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedKearfottPort();  // no device: the message is built, not sent
    SetPortList(kIdParosciPortList, std::to_string(depthPeer.Port()));
    dlg.OnBnClickedParosciPort();
    CFd ctd = ctdPeer.Accept();
    ASSERT_EQ(dlg.m_bCtdOpen, 1);

    auto readRecord = [&] {
        const char record[] = "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n";
        ASSERT_EQ(write(ctd.Get(), record, sizeof(record) - 1),
                  static_cast<ssize_t>(sizeof(record) - 1));
        ASSERT_TRUE(testpeer::WaitReadable(dlg.m_pCtdSock->Handle()));
        ASSERT_EQ(dlg.PollCtdFeed(), 1);
        EXPECT_EQ(dlg.m_bSalinityValid, 1);
        EXPECT_EQ(dlg.m_salinityForNav, dlg.m_salinity);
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
        const OpInput& sent = dlg.m_pKearfott->m_opInput;
        if (row.bValidInMessage) {
            EXPECT_NEAR(sent.salinity, 3500, 1);
        } else {
            EXPECT_EQ(sent.salinity, 3422);
        }
        EXPECT_EQ(dlg.m_bSalinityValid, 0);
    }
    EXPECT_NEAR(dlg.m_salinity, 35.0, 1e-4);
    EXPECT_EQ(dlg.m_ctd[6], 4.0f);
}

TEST_F(ConsoleTest, NavigationDisplayTexts) {
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedKearfottPort();
    ASSERT_TRUE(dlg.m_pKearfott);
    NavData& nav = dlg.m_pKearfott->m_nav;
    DvlData& dvl = dlg.m_pKearfott->m_dvl;

    struct Row {
        const char* name;
        std::function<void()> set;
        int id;
        const char* text;
    };
    const Row rows[] = {
        {"mode_go_no_go", [&] { nav.mode = 10; }, 1012, "Go/No Go"},
        {"mode_unknown", [&] { nav.mode = 11; }, 1012, "Unknown"},
        {"monitor_padded", [&] { nav.monitor = 0x05; }, 1058, "0x 5"},
        {"zupt_process_set", [&] { nav.monitor = 0x05; }, 1018, "True"},
        {"gps_reject_clear", [&] { nav.monitor = 0x05; }, 1015, "False"},
        {"lat_degrees", [&] { nav.lat = 0.5; }, 1028, "           28.647890"},
        {"north_velocity_cm", [&] { nav.VN = 0.25f; }, 1033, "           25.000000"},
        {"nav_counter_unsigned", [&] { nav.cntr = 65535; }, kIdNavCycle, "65535"},
        {"dvl_counter_unsigned", [&] { dvl.cntr = 65535; }, kIdDvlCycle, "65535"},
        {"dvl_velocity_unscaled", [&] { dvl.xvel = -12; }, 1068, "          -12.000000"},
        {"top_seconds_single_precision",
         [&] {
             dvl.topSec = 59;
             dvl.topHsec = 99;
         },
         1078, "           59.990002"},
        {"time_source_never_written", [] {}, 1023, ""},
    };
    for (const Row& row : rows) {
        row.set();
        Tick(21);
        EXPECT_EQ(dlg.GetDlgItemText(row.id), row.text) << row.name;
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

}  // namespace
