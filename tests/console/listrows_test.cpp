// What the three lists show: one row per entry, led by the UTC time it arrived, with no
// line end drawn, so every row is one line of text.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/controlids.h"
#include "nav/kearfottmsg.h"
#include "tests/console/consolefixture.h"

namespace {

using testpeer::CPtyPort;

constexpr int64_t kArrival = 1700000000;  // 22:13:20 UTC

// Writes `bytes` at the far end of `pty` and waits, bounded, until `port` has them queued.
bool Queue(const CPtyPort& pty, CSerialPort& port, const std::string& bytes) {
    const int before = port.BytesWaiting();
    if (write(pty.Master(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return false;
    for (int guard = 0; guard < 1000; ++guard) {
        if (port.BytesWaiting() >= before + static_cast<int>(bytes.size()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::string TextFrame(const std::string& text) {
    KearfottMsg msg{};
    msg.id = 7;
    msg.byteCnt = static_cast<uint8_t>(text.size() + 1);  // the sender's terminator
    std::copy(text.begin(), text.end(), msg.data);
    msg.checksum = KearfottChecksum(msg);
    uint8_t frame[kKearfottMaxFrame];
    const size_t size = BuildKearfottFrame(msg, frame);
    return std::string(reinterpret_cast<const char*>(frame), size);
}

TEST_F(ConsoleTest, ListRowsCarryTheirTimeAndNoLineEnds) {
    m_settings.bCheckLatLonValid = true;
    CPtyPort navigator(m_dir, 1);
    CPtyPort winfrog(m_dir, 8);
    CtarvelDlg& dlg = Dialog();
    for (CListView* pList :
         {dlg.m_pListNav.get(), dlg.m_pListWinfrog.get(), dlg.m_pListDepth.get()}) {
        pList->SetClock([] { return kArrival; });
    }
    dlg.OnBnClickedKearfottPort();
    dlg.OnBnClickedWinfrogPort();
    ASSERT_EQ(dlg.m_bWinfrogOpen, 1);

    const std::string sentence =
        "$USBL1,123456.00,4511.00,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,60.2\r\n";
    ASSERT_TRUE(Queue(winfrog, dlg.m_winfrogPort, sentence));
    ASSERT_TRUE(Queue(navigator, dlg.m_kearfottPort, TextFrame("ALIGN COMPLETE\r\nNAV READY")));
    // The depth list gets the depth of the command cycle.
    dlg.m_pDepthSock = std::make_unique<CNetSocket>();
    dlg.m_bDepthOpen = 1;
    dlg.m_bDepthValid = 1;
    dlg.m_depth = 12.5;
    Tick(21);

    struct Row {
        const char* name;
        const CListView* pList;
        std::string text;
    };
    const Row rows[] = {
        {"Winfrog Data", dlg.m_pListWinfrog.get(), sentence.substr(0, sentence.size() - 2)},
        {"GPS Data", dlg.m_pListNav.get(), "ALIGN COMPLETE | NAV READY"},
        {"Parosci Data", dlg.m_pListDepth.get(), "12.500000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.pList->GetItemCount(), 1) << "one row per entry";
        EXPECT_EQ(row.pList->GetItemTime(0), "22:13:20");
        EXPECT_EQ(row.pList->GetItemText(0), row.text);
    }
}

}  // namespace
