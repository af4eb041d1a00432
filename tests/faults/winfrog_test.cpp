// Position sentences cut off mid-line on their serial line.
#include <string>
#include <vector>

#include "tests/faults/faultrig.h"

namespace faults {
namespace {

constexpr int kWinfrogPort = 8;

// A whole sentence whose latitude is 45 degrees and `minutes` minutes north.
std::string Sentence(int minutes) {
    return "$USBL1,123456.00,45" + std::to_string(10 + minutes) +
           ".00,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,60.2\r\n";
}

// A sentence stops part way. The console keeps what came of it without waiting: when its
// rest comes later the sentence is whole and listed; when the next '$' comes first the
// cut sentence is dropped without a word. The sentences before and after it are listed
// either way and give the position.
TEST_F(FaultTest, PositionSentenceCutOffMidLine) {
    struct Row {
        const char* name;
        size_t cutAfter;    // bytes of the cut sentence that arrive
        bool bRestArrives;  // its rest comes a tick late, in front of the next sentence
    };
    const Row rows[] = {
        {"the line falls silent", 30, false},
        {"the rest comes a tick late", 30, true},
        {"cut right after its '$'", 1, false},
    };
    m_settings.bCheckLatLonValid = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        CSerialDevice winfrog(m_dir, kWinfrogPort);
        CtarvelDlg& dlg = Dialog();
        dlg.OnBnClickedWinfrogPort();
        ASSERT_EQ(dlg.m_bWinfrogOpen, 1);

        CConsoleOutput output;
        // Queues `text` at the console's end of the line, then runs one tick.
        auto tickWith = [&](const std::string& text) {
            const size_t queued = static_cast<size_t>(dlg.m_winfrogPort.BytesWaiting());
            winfrog.Write(text);
            ASSERT_TRUE(WaitFor([&] {
                return static_cast<size_t>(dlg.m_winfrogPort.BytesWaiting()) >=
                       queued + text.size();
            }));
            Ticks(1);
        };
        const std::string before = Sentence(1);
        const std::string cut = Sentence(2);
        const std::string after = Sentence(3);
        tickWith(before);
        tickWith(cut.substr(0, row.cutAfter));
        tickWith((row.bRestArrives ? cut.substr(row.cutAfter) : "") + after);
        output.Take();

        std::vector<std::string> listed;
        for (int i = 0; i < dlg.m_pListWinfrog->GetItemCount(); ++i)
            listed.push_back(dlg.m_pListWinfrog->GetItemText(i));
        // Each row shows its sentence without the line end.
        auto shown = [](const std::string& sentence) {
            return sentence.substr(0, sentence.size() - 2);
        };
        const std::vector<std::string> expected =
            row.bRestArrives ? std::vector<std::string>{shown(after), shown(cut), shown(before)}
                             : std::vector<std::string>{shown(after), shown(before)};
        EXPECT_EQ(listed, expected);
        EXPECT_NEAR(dlg.m_winfrogLat, 45.0 + 13.0 / 60.0, 1e-5);
        EXPECT_EQ(dlg.m_bWinfrogFixValid, 1);
        EXPECT_EQ(output.Out(), "");
        EXPECT_EQ(output.Err(), "");
        ExpectNoSpin(std::string("position sentence cut off, ") + row.name);
    }
}

// At 9600 baud a sentence trickles in a few bytes at a time. Its first bytes wake the
// console; the rest waits for the timer's next tick instead of waking it byte by byte. The
// line stays watched meanwhile: a device that goes away mid-sentence is seen at once,
// without a tick.
TEST_F(FaultTest, TricklingSentenceIsTakenOnTicksAndHangUpStillWakes) {
    m_settings.bCheckLatLonValid = true;
    CSerialDevice winfrog(m_dir, kWinfrogPort);
    CtarvelDlg& dlg = Dialog();
    dlg.OnBnClickedWinfrogPort();
    ASSERT_EQ(dlg.m_bWinfrogOpen, 1);
    CConsoleOutput output;
    // Queues `text` at the console's end of the line, then lets the window serve what woke.
    auto arrive = [&](const std::string& text) {
        winfrog.Write(text);
        ASSERT_TRUE(WaitFor([&] { return dlg.m_winfrogPort.BytesWaiting() > 0; }));
        CApplication::ProcessEvents(0);
    };
    const std::string sentence = Sentence(4);
    arrive(sentence.substr(0, 7));
    EXPECT_EQ(dlg.m_winfrogPort.BytesWaiting(), 0) << "the sentence's start wakes the console";
    for (size_t at = 7; at < sentence.size(); at += 20) {
        arrive(sentence.substr(at, 20));
        EXPECT_GT(dlg.m_winfrogPort.BytesWaiting(), 0) << "woken mid-sentence at byte " << at;
        Ticks(1);
        EXPECT_EQ(dlg.m_winfrogPort.BytesWaiting(), 0) << "the tick takes the bytes";
    }
    ASSERT_EQ(dlg.m_pListWinfrog->GetItemCount(), 1);
    EXPECT_EQ(dlg.m_pListWinfrog->GetItemText(0), sentence.substr(0, sentence.size() - 2));

    arrive(Sentence(5).substr(0, 30));
    EXPECT_EQ(dlg.m_winfrogPort.BytesWaiting(), 0) << "the next sentence wakes the console";
    winfrog.Vanish();
    ASSERT_TRUE(WaitFor([&] {
        CApplication::ProcessEvents(0);
        return !dlg.m_winfrogPort.IsOpen();
    })) << "a hang-up mid-sentence wakes the console";
    output.Take();
    EXPECT_EQ(CountOf(output.Err(), " lost: the device has gone"), 1) << output.Err();
    ExpectNoSpin("position sentence trickling in");
}

}  // namespace
}  // namespace faults
