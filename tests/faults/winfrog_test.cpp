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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        CSerialDevice winfrog(m_dir, kWinfrogPort);
        Core().SetLatLonValid(true);
        Core().OpenPositionLine(kWinfrogPort);
        ASSERT_TRUE(Core().IsPositionOpen());

        CConsoleOutput output;
        // Sends `text` down the line, then runs one tick. The console reads the line by
        // whole lines: the text is awaited up to its last line feed, after which nothing
        // of it can be read yet.
        auto tickWith = [&](const std::string& text) {
            winfrog.Write(text);
            if (text.find('\n') != std::string::npos) {
                ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Position) > 0; }));
            }
            Ticks(1);
        };
        const std::string before = Sentence(1);
        const std::string cut = Sentence(2);
        const std::string after = Sentence(3);
        tickWith(before);
        tickWith(cut.substr(0, row.cutAfter));
        tickWith((row.bRestArrives ? cut.substr(row.cutAfter) : "") + after);
        output.Take();

        // Listed in the order they came, each whole.
        const std::vector<std::string> expected = row.bRestArrives
                                                      ? std::vector<std::string>{before, cut, after}
                                                      : std::vector<std::string>{before, after};
        EXPECT_EQ(m_view.positionSentences, expected);
        EXPECT_NEAR(Core().State().m_winfrogLat, 45.0 + 13.0 / 60.0, 1e-5);
        EXPECT_EQ(Core().State().m_bWinfrogFixValid, 1);
        EXPECT_EQ(output.Out(), "");
        EXPECT_EQ(output.Err(), "");
        ExpectNoSpin(std::string("position sentence cut off, ") + row.name);
    }
}

// At 9600 baud a sentence trickles in a few bytes at a time. The console is woken once
// for it, when its line feed comes, and takes it then, without a tick; sentences that
// come together are taken together. A device that goes away mid-sentence is seen at once.
TEST_F(FaultTest, SentenceWakesTheConsoleOnceWhole) {
    CSerialDevice winfrog(m_dir, kWinfrogPort);
    Core().SetLatLonValid(true);
    Core().OpenPositionLine(kWinfrogPort);
    ASSERT_TRUE(Core().IsPositionOpen());
    CConsoleOutput output;
    auto listed = [&] { return m_view.positionSentences.size(); };
    auto readable = [&](int waitMs) {
        pollfd p{Core().Descriptor(ELink::Position), POLLIN, 0};
        return poll(&p, 1, waitMs) == 1;
    };

    const std::string sentence = Sentence(4);
    for (size_t at = 0; at + 20 < sentence.size(); at += 20) {
        winfrog.Write(sentence.substr(at, 20));
        EXPECT_FALSE(readable(50)) << "woken mid-sentence at byte " << at;
    }
    winfrog.Write(sentence.substr(sentence.size() / 20 * 20));
    ASSERT_TRUE(readable(testpeer::kGuardMs));
    m_reactor.ServeReady();
    ASSERT_EQ(listed(), 1u) << "taken by its one wake-up";
    EXPECT_EQ(m_view.positionSentences[0], sentence);

    winfrog.Write(Sentence(5) + Sentence(6));
    ASSERT_TRUE(readable(testpeer::kGuardMs));
    m_reactor.ServeReady();
    EXPECT_EQ(listed(), 3u) << "two sentences, one wake-up";
    EXPECT_NEAR(Core().State().m_winfrogLat, 45.0 + 16.0 / 60.0, 1e-5);

    winfrog.Write(Sentence(7).substr(0, 30));
    winfrog.Vanish();
    ASSERT_TRUE(WaitFor([&] {
        m_reactor.ServeReady();
        return Core().Descriptor(ELink::Position) < 0;
    })) << "a hang-up mid-sentence wakes the console";
    output.Take();
    EXPECT_EQ(CountOf(output.Err(), " lost: the device has gone"), 1) << output.Err();
    EXPECT_EQ(listed(), 3u);
}

}  // namespace
}  // namespace faults
