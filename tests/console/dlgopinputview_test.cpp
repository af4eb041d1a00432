// The "Operational Input Message" group says what is sent: boxes the console never reads
// are disabled, the two Doppler boxes ticked and disabled, and the six fields show what
// the message of the last command cycle carried.
#include <gtest/gtest.h>

#include "console/controlids.h"
#include "nav/opinput.h"
#include "tests/console/consolefixture.h"

namespace {

using testpeer::CPtyPort;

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
        CCheckBox box;
        box.Bind(dlg, row.id);
        EXPECT_EQ(box.IsChecked(), row.bChecked);
        // A greyed box says why it is greyed.
        EXPECT_EQ(dlg.GetDlgItemToolTip(row.id).empty(), row.bEnabled);
    }
    // The Doppler boxes stay what every message sends, and the message stays as it was.
    EXPECT_EQ(dlg.GetDlgItemText(kIdDopAidEnable), "Dop Aid Enable");
    Tick(21);
    EXPECT_EQ(dlg.m_bDopAidEnable, 1);
    EXPECT_EQ(dlg.m_bDopPingEnable, 1);
}

// The fields after each command cycle, against the frame the navigator received.
TEST_F(ConsoleTest, OperationalInputFieldsShowTheMessageJustSent) {
    const int fieldIds[] = {1052, 1053, 1054, 1055, 1056, 1057};
    CPtyPort navigator(m_dir, 2);
    CtarvelDlg& dlg = Dialog();
    Tick(21);
    for (const int id : fieldIds) {
        EXPECT_EQ(dlg.GetDlgItemText(id), "") << "no link, nothing sent: " << id;
    }
    SetPortList(kIdKearfottPortList, "2");
    dlg.OnBnClickedKearfottPort();
    ASSERT_EQ(BackOf(dlg.m_btnKearfott), CLR_LINK_OPEN);

    struct Row {
        const char* name;
        int bFixValid;
        double lat, lon;
        int bDepthValid;
        double depth;
        const char* texts[6];
        uint8_t validFlags;
    };
    const Row rows[] = {
        {"all_valid",
         1,
         45.5,
         -30.25,
         1,
         12.34,
         {"45.5000000", "-30.2500000", "12.34", "34.22", "20000", "0"},
         0xD0},
        {"nothing_new",
         0,
         0.0,
         0.0,
         0,
         0.0,
         {"", "", "", "34.22", "", "0"},
         kOpValidSalinity | kOpDepthNotValid},
        {"depth_only",
         0,
         0.0,
         0.0,
         1,
         -0.5,
         {"", "", "-0.50", "34.22", "", "0"},
         kOpValidDepth | kOpValidSalinity},
        {"fix_only",
         1,
         -33.8688197,
         151.2092955,
         0,
         0.0,
         // Counts are truncated toward zero: the field shows what was sent.
         {"-33.8688197", "151.2092954", "", "34.22", "20000", "0"},
         kOpValidPosition | kOpValidSalinity | kOpDepthNotValid},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dlg.m_bWinfrogFixValid = row.bFixValid;
        dlg.m_winfrogLat = row.lat;
        dlg.m_winfrogLon = row.lon;
        dlg.m_bDepthValid = row.bDepthValid;
        dlg.m_depth = row.depth;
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
