// The "Operational Input Message" group says what is sent: boxes the console never reads
// are disabled, the two Doppler boxes ticked and disabled, and the six fields show what
// the message of the last command cycle carried.
#include <gtest/gtest.h>

#include "console/controlids.h"
#include "nav/opinput.h"
#include "tests/console/consolefixture.h"
#include "tests/suite/farend.h"

namespace {

using testpeer::CFd;
using testpeer::CPtyPort;
using testpeer::CTcpListener;

TEST_F(ConsoleTest, CheckBoxesShowWhatTheMessageTakesFromThem) {
    struct Row {
        int id;
        bool bEnabled;
        bool bChecked;
    };
    const Row rows[] = {
        {kIdLatLonValid, true, false},  {kIdGpsAidEnable, true, false},
        {kIdDopAidEnable, false, true}, {kIdDopPingEnable, false, true},
        {1032, false, false},           {1036, false, false},
        {1037, false, false},           {1038, false, false},
        {1039, false, false},           {1046, false, false},
        {1047, false, false},           {1050, false, false},
        {1059, false, false},           {1060, false, false},
        {1061, false, false},           {1062, false, false},
        {1063, false, false},
    };
    CtarvelDlg& dlg = Dialog();
    for (const Row& row : rows) {
        SCOPED_TRACE(dlg.GetDlgItemText(row.id));
        EXPECT_EQ(dlg.IsDlgItemEnabled(row.id), row.bEnabled);
        EXPECT_EQ(IsChecked(row.id), row.bChecked);
        // A greyed box says why it is greyed.
        EXPECT_EQ(dlg.GetDlgItemToolTip(row.id).empty(), row.bEnabled);
    }
    // The Doppler boxes stay what every message sends, and the message stays as it was.
    EXPECT_EQ(dlg.GetDlgItemText(kIdDopAidEnable), "Dop Aid Enable");
    Tick(21);
    EXPECT_TRUE(IsChecked(kIdDopAidEnable) && IsChecked(kIdDopPingEnable));
    EXPECT_EQ(Core().State().m_bDopAidEnable, 1);
    EXPECT_EQ(Core().State().m_bDopPingEnable, 1);
}

// The fields after each command cycle, against the frame the navigator received; the fix
// and the depth come from their feeds.
TEST_F(ConsoleTest, OperationalInputFieldsShowTheMessageJustSent) {
    const int fieldIds[] = {1052, 1053, 1054, 1055, 1056, 1057};
    m_settings.bCheckLatLonValid = true;
    CPtyPort navigator(m_dir, 2);
    CPtyPort position(m_dir, 8);
    CTcpListener depthPeer(m_address, 0);
    CtarvelDlg& dlg = Dialog();
    Tick(21);
    for (const int id : fieldIds) {
        EXPECT_EQ(dlg.GetDlgItemText(id), "") << "no link, nothing sent: " << id;
    }
    SetPortList(kIdKearfottPortList, "2");
    dlg.OnBnClickedKearfottPort();
    ASSERT_EQ(BackOf(kIdKearfottPort), CLR_LINK_OPEN);
    dlg.OnBnClickedWinfrogPort();
    ASSERT_EQ(BackOf(kIdWinfrogPort), CLR_LINK_OPEN);
    SetPortList(kIdParosciPortList, std::to_string(depthPeer.Port()));
    dlg.OnBnClickedParosciPort();
    CFd depth = depthPeer.Accept();
    ASSERT_GE(depth.Get(), 0);

    struct Row {
        const char* name;
        const char* sentence;   // null: no fix arrives before the cycle
        const char* depthLine;  // null: no depth arrives
        std::string texts[6];
        uint8_t validFlags;
    };
    // A value the message flags not valid, and the default salinity, as their fields show
    // them: the last fix stays in view, marked, instead of blanking the field.
    const auto notValid = [](const char* value) { return std::string(value) + " (not valid)"; };
    const std::string defaultSalinity = "34.22 (default)";
    const Row rows[] = {
        {"all_valid",
         "$USBL1,123456.00,4530.00,N,03015.00,W,1.0,2.0,3.0,4.0,5.0,60.2\r\n",
         "*0001 2.2135\r\n",  // 12.3427 m
         {"45.5000000", "-30.2500000", "12.34", defaultSalinity, "20000", "0"},
         0xD0},
        {"nothing_new",
         nullptr,
         nullptr,
         {notValid("45.5000000"), notValid("-30.2500000"), notValid("0.00"), defaultSalinity,
          notValid("20000"), "0"},
         kOpValidSalinity | kOpDepthNotValid},
        // Centimetres are truncated toward zero: -0.4963 m is sent as -49 cm.
        {"depth_only",
         nullptr,
         "*0001 0.92\r\n",
         {notValid("45.5000000"), notValid("-30.2500000"), "-0.49", defaultSalinity,
          notValid("20000"), "0"},
         kOpValidDepth | kOpValidSalinity},
        // Counts are truncated toward zero too: rounded, they would show -33.8688317 and
        // 151.2091675. The field shows what was sent.
        {"fix_only",
         "$USBL1,123456.00,3352.13,S,15112.55,E,1.0,2.0,3.0,4.0,5.0,60.2\r\n",
         nullptr,
         {"-33.8688316", "151.2091674", notValid("0.00"), defaultSalinity, "20000", "0"},
         kOpValidPosition | kOpValidSalinity | kOpDepthNotValid},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.sentence != nullptr) {
            const long long before = Core().Health(ELink::Position).Count();
            ASSERT_TRUE(farend::Put(position.Master(), std::string(row.sentence)));
            ASSERT_TRUE(ServeDeliveries(ELink::Position, before));
        }
        if (row.depthLine != nullptr) {
            const long long before = Core().Health(ELink::Depth).Count();
            ASSERT_TRUE(farend::Put(depth.Get(), std::string(row.depthLine)));
            ASSERT_TRUE(ServeDeliveries(ELink::Depth, before));
        }
        Tick(21);
        const std::vector<uint8_t> frame = testpeer::ReadBytes(navigator.Master(), 25);
        ASSERT_EQ(frame.size(), 25u);
        EXPECT_EQ(frame[3], row.validFlags);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(dlg.GetDlgItemText(fieldIds[i]), row.texts[i]) << fieldIds[i];
        }
    }
    // Between command cycles the fields keep the last message.
    Tick(20);
    EXPECT_EQ(dlg.GetDlgItemText(1053), rows[3].texts[1]);
}

}  // namespace
