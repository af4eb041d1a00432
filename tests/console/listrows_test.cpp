// What the three lists show: one row per entry, led by the UTC time it arrived, with no
// line end drawn, so every row is one line of text.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "console/controlids.h"
#include "console/depthlistline.h"
#include "tests/console/consolefixture.h"
#include "tests/suite/farend.h"

namespace {

using testpeer::CFd;
using testpeer::CPtyPort;
using testpeer::CTcpListener;

// "hh:mm:ss" of UTC time `t`.
std::string UtcTimeOfDay(std::time_t t) {
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

TEST_F(ConsoleTest, ListRowsCarryTheirTimeAndNoLineEnds) {
    m_settings.bCheckLatLonValid = true;
    CPtyPort navigator(m_dir, 1);
    CPtyPort winfrog(m_dir, 8);
    CTcpListener depthPeer(m_address, 0);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedKearfottPort();
    dlg.OnBnClickedWinfrogPort();
    ASSERT_EQ(BackOf(kIdWinfrogPort), CLR_LINK_OPEN);
    SetPortList(kIdParosciPortList, std::to_string(depthPeer.Port()));
    dlg.OnBnClickedParosciPort();
    CFd depth = depthPeer.Accept();
    ASSERT_GE(depth.Get(), 0);

    const std::time_t first = std::time(nullptr);
    const std::string sentence =
        "$USBL1,123456.00,4511.00,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,60.2\r\n";
    ASSERT_TRUE(farend::Put(winfrog.Master(), sentence));
    ASSERT_TRUE(ServeDeliveries(ELink::Position, 0));
    ASSERT_TRUE(farend::Put(navigator.Master(), farend::TextFrame("ALIGN COMPLETE\r\nNAV READY")));
    ASSERT_TRUE(ServeDeliveries(ELink::Navigator, 0));
    // The depth list gets the depth of the command cycle.
    ASSERT_TRUE(farend::Put(depth.Get(), "*0001 1.97\r\n"));
    ASSERT_TRUE(ServeDeliveries(ELink::Depth, 0));
    Tick(21);
    const std::time_t last = std::time(nullptr);

    struct Row {
        const char* name;
        int id;
        std::string text;
    };
    const Row rows[] = {
        {"Winfrog Data", kIdListWinfrog, sentence.substr(0, sentence.size() - 2)},
        {"GPS Data", kIdListNav, "ALIGN COMPLETE | NAV READY"},
        {"Parosci Data", kIdListDepth, DepthListLine(Core().State().m_depth)},
    };
    EXPECT_EQ(rows[2].text.rfind("9.925", 0), 0u) << rows[2].text;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CListView list = List(row.id);
        ASSERT_EQ(list.GetItemCount(), 1) << "one row per entry";
        // Stamped while the test ran: the second it began or any until it ended.
        const std::string time = list.GetItemTime(0);
        bool bWhileRunning = false;
        for (std::time_t t = first; t <= last; ++t) bWhileRunning |= time == UtcTimeOfDay(t);
        EXPECT_TRUE(bWhileRunning) << time;
        EXPECT_EQ(list.GetItemText(0), row.text);
    }
}

}  // namespace
